#!/usr/bin/env bash
# Builds the Windows installer of the next version from a copy of the
# sources with only the version of project() raised: the package a major
# upgrade installs over this one. Program and package only, no tests; the
# copy keeps the sources' times and its build folder stays, so a second run
# builds only what changed.
#   next_version.sh <sources> <work folder> <version> <artwork folder> [folder to leave out]
set -euo pipefail
sources=$1 work=$2 version=$3 artwork=$4 leave_out=${5:-}
copy=$work/source
excludes=(--exclude=./build --exclude=./.git)
# A build folder inside the sources but elsewhere than build/.
case "$leave_out" in
  "$sources"/*) excludes+=("--exclude=./${leave_out#"$sources"/}") ;;
esac
rm -rf "$copy"
mkdir -p "$copy"
tar -C "$sources" "${excludes[@]}" -cf - . | tar -C "$copy" -xf -
sed -E -i "s/^project\(orlix_manuals VERSION [0-9.]+/project(orlix_manuals VERSION $version/" \
  "$copy/CMakeLists.txt"
if ! grep -q "^project(orlix_manuals VERSION $version " "$copy/CMakeLists.txt"; then
  echo "CMakeLists.txt has no project(orlix_manuals VERSION ...) to raise" >&2
  exit 1
fi
# Its time stays the sources', so only a change there configures again.
touch -r "$sources/CMakeLists.txt" "$copy/CMakeLists.txt"
cmake -S "$copy" -B "$work/build" -G Ninja --toolchain "$copy/cmake/mingw-w64-i686.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DORLIX_BUILD_TESTS=OFF \
  "-DORLIX_HOST_ARTWORK_DIR=$artwork" >/dev/null
cmake --build "$work/build" --target msi
