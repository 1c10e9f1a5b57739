#!/usr/bin/env bash
# The launcher's Windows Installer package under Wine, in a fresh 64-bit
# prefix of its own, as an administrator deploys it (msiexec /qn /l*v):
# installed, its shortcut resolved and started (the window shows the
# installed texts), its Apps & features entry, the major upgrade to the next
# version, the lower version refused, the same version again changing
# nothing, and the removal leaving nothing the package made but the product
# log the launcher wrote; then a product package's texts beside the
# launcher's. Where Wine's msiexec differs from Windows, the test checks what
# Windows does and names the difference.
#   msi_test.sh <tools/wine/run> <link_target.exe> <package> <next version's package>
set -euo pipefail
wine_run=$(realpath "$1") link_target=$(realpath "$2") package=$(realpath "$3") next=$(realpath -m "$4")
for file in "$package" "$next" "$link_target"; do
  if [ ! -f "$file" ]; then
    echo "$file is missing: build the msi and msi_next_version targets" \
      "(cmake --build --preset windows-x86 --target msi msi_next_version)"
    exit 77
  fi
done
stage=$(dirname "$package")/msi/stage
next_stage=$(dirname "$next")/msi/stage
program_dir="Orlix Software/Orlix Manual/Launcher"

work=$(mktemp -d)
prefix=$work/prefix
xvfb=""
cleanup() {
  WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1 || true
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  # ORLIX_TEST_KEEP=1 keeps the prefix and the logs to look at.
  if [ -n "${ORLIX_TEST_KEEP:-}" ]; then
    echo "Kept: $work"
  else
    rm -rf "$work"
  fi
}
trap cleanup EXIT
trap 'exit 143' TERM INT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
expect_eq() {
  [ "$2" = "$3" ] || fail "$1: '$2', expected '$3'"
}
# What Windows does and Wine does not: said, not failed.
wine_differs() {
  echo "Wine differs from Windows: $*"
}

export WINEDEBUG=-all
win() { "$wine_run" "$prefix" "$@"; }
windows_path() { local path=${1//\//\\}; printf 'Z:%s' "$path"; }
# C:\... as the Linux path inside the prefix.
linux_path() {
  local path=${1#[Cc]:\\}
  printf '%s/drive_c/%s' "$prefix" "${path//\\//}"
}
drive=$prefix/drive_c
programs=$drive/Program\ Files\ \(x86\)
installed=$programs/$program_dir

# msiexec with its verbose log in the work folder; sets status and seconds.
status=0
seconds=0
msiexec() {
  local log=$1
  shift
  local start end
  start=$(date +%s.%N)
  status=0
  win msiexec "$@" /qn /l*v "$(windows_path "$work/$log")" >"$work/$log.out" 2>&1 || status=$?
  end=$(date +%s.%N)
  seconds=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.1f", e - s }')
  echo "msiexec $* /qn: exit $status in ${seconds} s"
  [ -s "$work/$log" ] || fail "msiexec $*: no log written"
}

property() { msiinfo export "$1" Property | tr -d '\r' | awk -F'\t' -v n="$2" '$1 == n { print $2 }'; }
code=$(property "$package" ProductCode)
next_code=$(property "$next" ProductCode)
version=$(property "$package" ProductVersion)
next_version=$(property "$next" ProductVersion)
[ "$code" != "$next_code" ] || fail "both versions have the product code $code"
[ "$(property "$package" UpgradeCode)" = "$(property "$next" UpgradeCode)" ] ||
  fail "the versions' upgrade codes differ"

# A 32-bit package's entry is in the registry's 32-bit view.
uninstall_key='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall'
entry() {
  local text
  text=$(win reg query "$uninstall_key\\$1" "/reg:${2:-32}" 2>/dev/null) || return 0
  printf '%s\n' "$text" | tr -d '\r'
}
entry_value() { entry "$1" | sed -n -E "s/^ +$2 +REG_[A-Z_]+ *(.*)$/\1/p"; }
# Every file below the installation folder with its size, time and content.
tree_state() {
  (cd "$installed" 2>/dev/null && find . -type f -printf '%p %s %T@\n' -exec sha256sum {} + | sort) || true
}
# The prefix's files and registry as they rest on disk, without the times
# Wine keeps beside each key and what any Windows run changes anyway.
# What Wine writes for any program on any display: the display's devices
# and the fonts a 32-bit program's start registers.
registry_noise='^system[.]reg \[System.{2}CurrentControlSet.{2}(Enum|Control.{2}(Class|Video|DeviceClasses))|CurrentVersion.{2}Fonts\]'
snapshot() {
  # Wine's desktop process may keep the server up; its end writes the hives.
  WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1 || true
  WINEPREFIX=$prefix wineserver -w
  (cd "$drive" && find . -path './users/*/AppData/Local/Temp' -prune -o -path './windows/temp' -prune \
    -o -path './windows/Installer' -prune -o -print | sort) >"$work/$1.files"
  # One line per value, with its hive and key: keys without values, the
  # containers Windows Installer keeps its books in, are on Windows before
  # any package comes.
  local hive
  for hive in system.reg user.reg userdef.reg; do
    awk -v hive="$hive" '
      /^\[/ { key = $0; sub(/\] [0-9]+$/, "]", key); next }
      /^#/ || /^$/ || /^;;/ || /^WINE REGISTRY/ { next }
      key != "" { print hive " " key " " $0 }' "$prefix/$hive"
  done | grep -Ev "$registry_noise" | sort >"$work/$1.reg"
}

echo "== a fresh prefix"
win cmd /c exit >/dev/null 2>&1
# A display of its own, which only holders of its cookie may reach.
fifo=$work/display
mkfifo "$fifo"
export XAUTHORITY=$work/Xauthority
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
xauth -q add :0 . "$cookie" 2>/dev/null
Xvfb -displayfd 3 -auth "$XAUTHORITY" -nolisten tcp -screen 0 1280x1024x24 3>"$fifo" >/dev/null 2>&1 &
xvfb=$!
read -r display <"$fifo"
xauth -q add ":$display" . "$cookie"
export DISPLAY=:$display
snapshot before
echo "package: $(stat -c %s "$package") bytes"

echo "== install $version"
msiexec install.log /i "$(windows_path "$package")"
expect_eq "the installation's exit" "$status" 0
diff -r "$stage/$program_dir" "$installed" >/dev/null || fail "the installed files are not the staged ones"

# The all-users Start menu, where Windows puts a per-machine shortcut.
all_users_link="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/ORLIX Manuals.lnk"
link=$all_users_link
if [ ! -f "$link" ]; then
  link=$(find "$drive/users" -path '*/Start Menu/Programs/ORLIX Manuals.lnk' | head -n 1)
  [ -n "$link" ] && wine_differs "the all-users shortcut is in the user's Start menu ($link)"
fi
if [ -z "$link" ] || [ ! -f "$link" ]; then
  fail "no Start-menu shortcut ORLIX Manuals.lnk"
else
  win "$link_target" "$(windows_path "$link")" "$(windows_path "$work/link.txt")" >/dev/null 2>&1 ||
    fail "link_target could not read $link"
  mapfile -t shortcut < <(tr -d '\r' <"$work/link.txt")
  expect_eq "the shortcut's target" "${shortcut[0]:-}" \
    'C:\Program Files (x86)\Orlix Software\Orlix Manual\Launcher\orlix-manuals.exe'
  expect_eq "the shortcut's arguments" "${shortcut[1]:-}" "/FR STARTMENU"
  expect_eq "the shortcut's working folder" "${shortcut[2]%\\}" \
    'C:\Program Files (x86)\Orlix Software\Orlix Manual\Launcher'
  icon=${shortcut[3]%,*}
  [ -n "$icon" ] && [ -f "$(linux_path "$icon")" ] || fail "the shortcut's icon $icon is no file"
fi

echo "== the installed program, started through the shortcut, in French"
# A registered product with two manuals in French, so that the window shows.
win reg add 'HKLM\SOFTWARE\ORLIX\ORLIX Manual Launcher\A' /reg:64 /f >/dev/null 2>&1
for category in opeg useg; do
  folder="$programs/Orlix Software/Orlix Manual/A/$category/FR"
  mkdir -p "$folder"
  printf '%s\n' '<?xml version="1.0" encoding="UTF-8"?>' '<ManualInfo><DeviceID>A</DeviceID>' \
    '<DriverName>ORLIX A</DriverName><ManualType>UG</ManualType><Language>FR</Language>' \
    "<FileName>A-$category.pdf</FileName></ManualInfo>" >"$folder/MANUINFO.XML"
  printf '%%PDF-1.4\n%%%%EOF\n' >"$folder/A-$category.pdf"
done
french_title=$(xmllint --xpath 'string(//STR2/FR)' "$installed/LOCALIZE.XML")
[ -n "$french_title" ] && [ "$french_title" != "ORLIX Manuals" ] ||
  fail "the installed texts have no French text 2 of their own"
# Starts the shortcut's target with its arguments and more; waits for the
# window titled with the installed French text 2 and closes it.
start_through_shortcut() {
  local target arguments window="" pid
  target=$(linux_path "${shortcut[0]}")
  read -ra arguments <<<"${shortcut[1]}"
  env LANG=fr_FR.UTF-8 LC_ALL=fr_FR.UTF-8 "$wine_run" "$prefix" "$target" "${arguments[@]}" "$@" \
    >"$work/launcher.log" 2>&1 &
  pid=$!
  for _ in $(seq 300); do
    window=$(xdotool search --name "^${french_title}\$" 2>/dev/null | head -n 1) || true
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$window" ]; then
    fail "no window titled '$french_title' ($*): $(cat "$work/launcher.log")"
    kill "$pid" 2>/dev/null || true
  fi
  # A window just mapped may not take keys yet: Escape again until it ends.
  for _ in $(seq 20); do
    kill -0 "$pid" 2>/dev/null || break
    [ -z "$window" ] || xdotool windowfocus --sync "$window" key Escape 2>/dev/null || true
    sleep 0.5
  done
  if kill -0 "$pid" 2>/dev/null; then
    fail "the launcher did not end on Escape"
    kill "$pid" 2>/dev/null || true
  fi
  wait "$pid" 2>/dev/null || true
}
if [ ${#shortcut[@]} -ge 2 ]; then
  start_through_shortcut
  # The product named on the command line is the one the launcher remembers.
  start_through_shortcut /DRV A
fi
product_log="$drive/ProgramData/ORLIX/ORLIX Manual Launcher/MODELLOG.TXT"
expect_eq "the product log the launcher wrote" "$(cat "$product_log" 2>/dev/null)" "A"

echo "== the Apps & features entry"
expect_eq "its name" "$(entry_value "$code" DisplayName)" "ORLIX Manuals"
expect_eq "its publisher" "$(entry_value "$code" Publisher)" "ORLIX Corporation"
expect_eq "its version" "$(entry_value "$code" DisplayVersion)" "$version"
expect_eq "its homepage" "$(entry_value "$code" URLInfoAbout)" "https://www.orlix.example/manual-launcher/"
expect_eq "its Modify" "$(entry_value "$code" NoModify)" "0x1"
expect_eq "its removal" "$(entry_value "$code" UninstallString)" "MsiExec.exe /X$code"
display_icon=$(entry_value "$code" DisplayIcon)
if [ -z "$display_icon" ]; then
  # Windows writes DisplayIcon from ARPPRODUCTICON; Wine keeps the icon
  # only as the product's ProductIcon.
  wine_differs "the entry has no DisplayIcon"
elif [ ! -f "$(linux_path "$display_icon")" ]; then
  fail "the entry's icon $display_icon is no file"
fi
[ -z "$(entry "$code" 64)" ] ||
  fail "the 32-bit package's entry is in the 64-bit view"

echo "== upgrade to $next_version"
msiexec upgrade.log /i "$(windows_path "$next")"
expect_eq "the upgrade's exit" "$status" 0
[ -z "$(entry "$code")" ] || fail "the entry of $version stays after the upgrade"
expect_eq "the upgraded entry's version" "$(entry_value "$next_code" DisplayVersion)" "$next_version"
diff -r "$next_stage/$program_dir" "$installed" >/dev/null ||
  fail "the upgrade did not put the files of $next_version in place"
cmp -s "$stage/$program_dir/orlix-manuals.exe" "$installed/orlix-manuals.exe" &&
  fail "the program of $version stays after the upgrade"

echo "== $version again, below $next_version"
before=$(tree_state)
msiexec downgrade.log /i "$(windows_path "$package")"
# ERROR_INSTALL_FAILURE, 1603; a Linux exit status keeps its low byte.
case "$status" in
  1603 | 67) ;;
  *) fail "the lower version's exit: $status, expected 1603" ;;
esac
grep -aq "WIX_DOWNGRADE_DETECTED = $next_code" "$work/downgrade.log" ||
  fail "the log does not name the later version installed"
if ! grep -aq "A later version of ORLIX Manuals is already installed." "$work/downgrade.log"; then
  wine_differs "the failed launch condition's message is not in the log"
fi
expect_eq "the files after the refusal" "$(tree_state)" "$before"
expect_eq "the entry after the refusal" "$(entry_value "$next_code" DisplayVersion)" "$next_version"
[ -z "$(entry "$code")" ] || fail "the refused version has an entry"

echo "== $next_version again"
msiexec again.log /i "$(windows_path "$next")"
expect_eq "the same version's exit" "$status" 0
expect_eq "the files after the same version" "$(tree_state)" "$before"
expect_eq "the entry after the same version" "$(entry_value "$next_code" DisplayVersion)" "$next_version"

echo "== removal"
# The product is the maker's, gone before the launcher.
win reg delete 'HKLM\SOFTWARE\ORLIX' /reg:64 /f >/dev/null 2>&1
rm -rf "$programs/Orlix Software/Orlix Manual/A"
msiexec remove.log /x "$(windows_path "$next")"
expect_eq "the removal's exit" "$status" 0
[ -z "$(entry "$next_code")" ] || fail "the entry stays after the removal"
snapshot after
# The product log and its folders are the launcher's, not the package's.
expected_files=$work/expected.files
{
  cat "$work/before.files"
  printf '%s\n' ./ProgramData/ORLIX "./ProgramData/ORLIX/ORLIX Manual Launcher" \
    "./ProgramData/ORLIX/ORLIX Manual Launcher/MODELLOG.TXT"
} | sort >"$expected_files"
diff "$expected_files" "$work/after.files" >"$work/files.diff" ||
  fail "the removal left or took files: $(cat "$work/files.diff")"
diff "$work/before.reg" "$work/after.reg" >"$work/reg.diff" ||
  fail "the removal left registry keys or values: $(cat "$work/reg.diff")"

echo "== a product package's texts beside the launcher's"
# A maker's product package that brings its own LOCALIZE.XML into the
# launcher's folder, as a component of its own.
product=$work/product
mkdir -p "$product"
printf '%s\n' '<?xml version="1.0" encoding="UTF-8"?>' \
  '<LocalizedTexts><STR2><EN>ORLIX Product Manuals</EN></STR2></LocalizedTexts>' \
  >"$product/LOCALIZE.XML"
cat >"$product/product.wxs" <<'WXS'
<?xml version="1.0" encoding="utf-8"?>
<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">
  <Product Id="{0B7E2A41-5C3D-4E8F-9A10-2B3C4D5E6F70}" Name="ORLIX Product" Language="1033"
           Version="2.0.0" Manufacturer="ORLIX Corporation"
           UpgradeCode="{0B7E2A41-5C3D-4E8F-9A10-2B3C4D5E6F71}">
    <Package InstallerVersion="500" Compressed="yes" InstallScope="perMachine"/>
    <MediaTemplate EmbedCab="yes"/>
    <Directory Id="TARGETDIR" Name="SourceDir">
      <Directory Id="ProgramFilesFolder">
        <Directory Id="Software" Name="Orlix Software">
          <Directory Id="Manual" Name="Orlix Manual">
            <Directory Id="Launcher" Name="Launcher">
              <Component Id="Texts" Guid="{0B7E2A41-5C3D-4E8F-9A10-2B3C4D5E6F72}">
                <File Id="Texts" Name="LOCALIZE.XML" Source="LOCALIZE.XML" KeyPath="yes"/>
              </Component>
            </Directory>
          </Directory>
        </Directory>
      </Directory>
    </Directory>
    <Feature Id="Product" Level="1"><ComponentRef Id="Texts"/></Feature>
  </Product>
</Wix>
WXS
# Its component counts itself among the file's shared users
# (SharedDllRefCount, 8), as the README asks of a product package; wixl
# knows no such attribute.
(cd "$product" && wixl -a x86 -o product.msi product.wxs &&
  msibuild product.msi -q "UPDATE \`Component\` SET \`Attributes\` = 8 WHERE \`Component\` = 'Texts'") ||
  fail "wixl could not build the product package"
product_msi=$(windows_path "$product/product.msi")
product_texts() { cmp -s "$product/LOCALIZE.XML" "$installed/LOCALIZE.XML"; }
step() {
  local log=$1
  shift
  msiexec "$log" "$@"
  expect_eq "msiexec $*" "$status" 0
}
# Windows keeps a file while another package still counts it
# (SharedDllRefCount); Wine's msiexec counts, but removes it all the same.
keeps_count="Wine removes a shared file whose count stays above zero"

# After the launcher: the product's file takes the place of the launcher's.
step product1.log /i "$(windows_path "$package")"
step product2.log /i "$product_msi"
product_texts || fail "the product package's texts did not replace the launcher's"
step product3.log /i "$(windows_path "$next")"
product_texts || wine_differs "the launcher's upgrade replaced the product's texts ($keeps_count)"
step product4.log /x "$(windows_path "$next")"
product_texts || wine_differs "the launcher's removal took the product's texts ($keeps_count)"
step product5.log /x "$product_msi"

# Before the launcher: the launcher never puts its own over them.
step product6.log /i "$product_msi"
step product7.log /i "$(windows_path "$package")"
product_texts || fail "the launcher's installation put its texts over the product's"
step product8.log /x "$(windows_path "$package")"
product_texts || wine_differs "the launcher's removal took the product's texts ($keeps_count)"
step product9.log /x "$product_msi"

if [ "$failures" -ne 0 ]; then
  echo "$failures checks failed; the logs:" >&2
  for log in "$work"/*.log; do
    echo "== $log" >&2
    tail -n 30 "$log" >&2
  done
  exit 1
fi
echo "All checks passed."
