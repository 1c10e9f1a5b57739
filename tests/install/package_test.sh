#!/usr/bin/env bash
# Builds the Debian package from a build tree into a throwaway folder,
# unpacks it into a throwaway root and checks its layout, its dependencies,
# its maintainer scripts (run against that root) and lintian's verdict.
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

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack"; }
debs=("$work"/out/orlix-manuals_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no single package in $work/out"
deb=${debs[0]}

root=$work/root
dpkg-deb -x "$deb" "$root"
program="opt/Orlix Software/Orlix Manual/Launcher"
id=com.orlix.ManualLauncher
for file in "$program/orlix-manuals" "$program/orlix-qt-host.so" \
    "usr/share/applications/$id.desktop" "usr/share/metainfo/$id.metainfo.xml" \
    "usr/share/icons/hicolor/scalable/apps/$id.svg" \
    usr/share/man/man1/orlix-manuals.1.gz \
    usr/share/doc/orlix-manuals/copyright usr/share/doc/orlix-manuals/changelog.gz; do
  [ -f "$root/$file" ] && [ -s "$root/$file" ] || fail "$file is not in the package"
done
for size in 16 24 32 48 64 96 128 256; do
  [ -s "$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png" ] ||
    fail "the ${size}x${size} icon is not in the package"
done
[ -x "$root/$program/orlix-manuals" ] || fail "the program is not executable"
# The installed system's own link: absolute, into /opt.
[ "$(readlink "$root/usr/bin/orlix-manuals")" = "/$program/orlix-manuals" ] ||
  fail "usr/bin/orlix-manuals links to $(readlink "$root/usr/bin/orlix-manuals")"
# The folders the program writes are made on installation, not shipped.
if [ -e "$root/etc" ] || [ -e "$root/var" ]; then
  fail "the package ships etc or var"
fi

depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6gui6 qt6-wayland libqt6svg6 qt6-translations-l10n libqt6widgets6 libxml2; do
  grep -Eq "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends lacks $package: $depends"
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

# An /opt package carries dir-or-file-in-opt by nature; no other error.
lintian --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || true
if grep '^E: ' "$work/lintian.log" | grep -v ' dir-or-file-in-opt '; then
  fail "lintian errors"
fi
grep -q '^E: .* dir-or-file-in-opt ' "$work/lintian.log" || { cat "$work/lintian.log" >&2; fail "lintian did not run"; }
echo "package checked: $(basename "$deb")"
