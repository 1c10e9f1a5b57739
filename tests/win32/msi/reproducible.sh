#!/usr/bin/env bash
# Packs the build's installation twice, a second apart, and compares: the
# package depends on the staged files and the sources' time alone, never on
# the clock or chance.
#   reproducible.sh <pack script> <its definitions>...
set -euo pipefail
script=$1
shift
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-1700000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake "$@" -DWORK_DIR="$work/first" -DOUTPUT="$work/first.msi" -P "$script"
sleep 1
cmake "$@" -DWORK_DIR="$work/second" -DOUTPUT="$work/second.msi" -P "$script"
if ! cmp "$work/first.msi" "$work/second.msi"; then
  echo "Two packs of one build differ ($(cmp -l "$work/first.msi" "$work/second.msi" | wc -l) bytes)" >&2
  exit 1
fi
echo "Two packs of one build are identical: $(stat -c %s "$work/first.msi") bytes"
