#!/usr/bin/env bash
# Builds the Debian package from the package's build tree (configured with
# ORLIX_DEBIAN_BUILD_FLAGS) into a throwaway folder, unpacks it into a
# throwaway root and checks its layout, its dependencies, its maintainer
# scripts (run against that root), the hardening of both binaries, and the
# verdicts of lintian and of the desktop entry's and the AppStream
# metadata's validators.
#   package_test.sh <build folder> <work folder>
set -euo pipefail
build=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Packed twice, a second apart, from one tree: the same bytes, whose times
# are SOURCE_DATE_EPOCH's (./run sets it from the last commit).
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(date +%s)}
for out in out again; do
  [ "$out" = out ] || sleep 1
  cpack --config "$build/CPackConfig.cmake" -B "$work/$out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack"; }
done
debs=("$work"/out/orlix-manuals_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no single package in $work/out"
deb=${debs[0]}
cmp "$deb" "$work"/again/orlix-manuals_*.deb || fail "two packings of one tree differ"

root=$work/root
dpkg-deb -x "$deb" "$root"
program="opt/Orlix Software/Orlix Manual/Launcher"
id=com.orlix.ManualLauncher
for file in "$program/orlix-manuals" "$program/orlix-qt-host.so" \
    "$program/LOCALIZE.XML" "$program/VERINFO.OSI" \
    "usr/share/applications/$id.desktop" "usr/share/metainfo/$id.metainfo.xml" \
    "usr/share/icons/hicolor/scalable/apps/$id.svg" \
    usr/share/man/man1/orlix-manuals.1.gz \
    usr/share/doc/orlix-manuals/copyright usr/share/doc/orlix-manuals/changelog.gz \
    usr/share/lintian/overrides/orlix-manuals; do
  [ -f "$root/$file" ] && [ -s "$root/$file" ] || fail "$file is not in the package"
done
for size in 16 24 32 48 64 96 128 256; do
  [ -s "$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png" ] ||
    fail "the ${size}x${size} icon is not in the package"
done
[ -x "$root/$program/orlix-manuals" ] || fail "the program is not executable"
# The texts in all 48 languages of the launcher, each of the 25 complete.
texts=$root/$program/LOCALIZE.XML
xmllint --noout "$texts" || fail "LOCALIZE.XML is not well-formed"
for n in $(seq 0 24); do
  count=$(xmllint --xpath "count(/LOCALIZE/STR$n/*[normalize-space()])" "$texts")
  [ "$count" = 48 ] || fail "STR$n holds $count languages"
done
grep -q $'^DriverVer=[0-9/]*,[0-9.]*\r$' "$root/$program/VERINFO.OSI" || fail "VERINFO.OSI holds no version"
# The installed system's own link: absolute, into /opt.
[ "$(readlink "$root/usr/bin/orlix-manuals")" = "/$program/orlix-manuals" ] ||
  fail "usr/bin/orlix-manuals links to $(readlink "$root/usr/bin/orlix-manuals")"
# The folders the program writes are made on installation, not shipped.
if [ -e "$root/etc" ] || [ -e "$root/var" ]; then
  fail "the package ships etc or var"
fi

# The maker as the version dialog and the metadata name it.
maintainer=$(dpkg-deb -f "$deb" Maintainer)
[ "$maintainer" = "ORLIX Corporation <support@orlix.example>" ] ||
  fail "the package's maintainer is $maintainer"

# A package named in a relation field, also as an alternative.
has() {
  grep -Eq "(^|, | \| )$2( |,|$)" <<<"$1"
}
depends=$(dpkg-deb -f "$deb" Depends)
recommends=$(dpkg-deb -f "$deb" Recommends)
for package in libqt6gui6 libqt6widgets6 libxml2; do
  has "$depends" "$package" || fail "Depends lacks $package: $depends"
done
# Run-time plugins, translations and fonts the launcher does without.
for package in qt6-wayland libqt6svg6 qt6-svg-plugins qt6-translations-l10n fonts-noto-cjk; do
  ! has "$depends" "$package" || fail "Depends holds $package: $depends"
done
for package in qt6-wayland libqt6svg6 qt6-translations-l10n fonts-noto-cjk pdf-viewer; do
  has "$recommends" "$package" || fail "Recommends lacks $package: $recommends"
done
[ "$(dpkg-deb -f "$deb" Package)" = orlix-manuals ] || fail "package name"

control=$work/control
dpkg-deb -e "$deb" "$control"
for script in postinst postrm; do
  [ -x "$control/$script" ] || fail "$script missing or not executable"
done

# The scripts against the throwaway root: its folders in place of the system's.
target=$work/target
mkdir -p "$target"
for script in postinst postrm; do
  sed -e "s#\"/etc/opt#\"$target/etc/opt#g" -e "s#\"/var/opt#\"$target/var/opt#g" \
    "$control/$script" >"$work/$script"
  grep -q "$target" "$work/$script" || fail "$script names no folder"
done
store="$target/etc/opt/ORLIX/ORLIX Manual Launcher"
logs="$target/var/opt/ORLIX/ORLIX Manual Launcher"
(umask 077 && sh "$work/postinst" configure)
[ "$(stat -c %a "$store")" = 755 ] || fail "store folder mode $(stat -c %a "$store")"
[ "$(stat -c %a "$logs")" = 1777 ] || fail "log folder mode $(stat -c %a "$logs")"
sh "$work/postinst" configure # again, as an upgrade runs it
# Removal keeps everything; purge keeps only the product log.
printf 'XP-100' >"$logs/MODELLOG.TXT"
sh "$work/postrm" remove
[ -d "$store" ] || fail "remove took the store folder"
sh "$work/postrm" purge
[ ! -e "$target/etc/opt/ORLIX" ] || fail "purge left the store folder"
[ "$(cat "$logs/MODELLOG.TXT")" = XP-100 ] || fail "purge took the product log"
# A product still registered stays, and so does its folder.
sh "$work/postinst" configure
mkdir "$store/XP-200"
sh "$work/postrm" purge
[ -d "$store/XP-200" ] || fail "purge took a product's registration"
# Without a product log nothing is left at all.
rm -rf "$store/XP-200" "$logs/MODELLOG.TXT"
sh "$work/postrm" purge
[ -z "$(find "$target" -mindepth 3)" ] || fail "purge left folders behind"

# Both binaries as Debian hardens them. The module calls memcpy, memmove
# and memset only with sizes known at run time, which leaves _FORTIFY_SOURCE
# nothing to check there and hardening-check nothing to find; that its code
# was compiled with it, the compile commands tell.
hardening-check "$root/$program/orlix-manuals" >"$work/hardening.log" 2>&1 ||
  { cat "$work/hardening.log" >&2; fail "hardening-check on the program"; }
hardening-check --nofortify "$root/$program/orlix-qt-host.so" >"$work/hardening.log" 2>&1 ||
  { cat "$work/hardening.log" >&2; fail "hardening-check on the Qt module"; }
commands=$build/compile_commands.json
[ -f "$commands" ] || fail "no compile commands in $build"
if grep '"command":' "$commands" | grep -v -- '-D_FORTIFY_SOURCE=[23] '; then
  fail "compiled without _FORTIFY_SOURCE"
fi
if grep '"command":' "$commands" | grep -v -- ' -fstack-clash-protection'; then
  fail "compiled without stack clash protection"
fi

# An /opt package carries dir-or-file-in-opt by nature, overridden with its
# reason; nothing else may show. Shown overrides count for lintian's status.
lintian --pedantic -I -E --show-overrides --tag-display-limit 0 "$deb" \
  >"$work/lintian.log" 2>"$work/lintian.err" || true
if grep -Ev '^(N: |O: orlix-manuals: dir-or-file-in-opt )' "$work/lintian.log"; then
  fail "lintian tags"
fi
grep -q '^O: orlix-manuals: dir-or-file-in-opt ' "$work/lintian.log" ||
  { cat "$work/lintian.log" "$work/lintian.err" >&2; fail "lintian did not run"; }

# The installed desktop files, each by this distribution's validator.
entry=$root/usr/share/applications/$id.desktop
desktop-file-validate "$entry" >"$work/desktop.log" 2>&1 && [ ! -s "$work/desktop.log" ] ||
  { cat "$work/desktop.log" >&2; fail "desktop-file-validate"; }
appstreamcli validate --pedantic --no-net "$root/usr/share/metainfo/$id.metainfo.xml" \
  >"$work/appstream.log" 2>&1 || { cat "$work/appstream.log" >&2; fail "appstreamcli validate"; }
echo "package checked: $(basename "$deb")"
