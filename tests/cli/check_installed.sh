#!/usr/bin/env bash
# Installs the build tree into a scratch prefix and runs parlune-register
# from there: it must find its Japanese catalogue beside itself, away from
# the build tree.
# Usage: check_installed.sh CMAKE BUILD_DIR BINDIR
set -euo pipefail
cmake=$1 build=$2 bindir=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix="/opt/parlune register test"
DESTDIR=$scratch/stage "$cmake" --install "$build" --prefix "$prefix" >/dev/null
program=$scratch/stage$prefix/$bindir/parlune-register

out=$(cd "$scratch" && env -i PATH=/usr/bin:/bin LANG=ja_JP.UTF-8 "$program" --help)
grep -q '使い方' <<<"$out" || { echo "FAIL: no Japanese help once installed: $out"; exit 1; }
out=$(cd "$scratch" && env -i PATH=/usr/bin:/bin LANG=en_US.UTF-8 "$program" --help)
grep -q '^Usage' <<<"$out" || { echo "FAIL: no English help once installed: $out"; exit 1; }
echo ok
