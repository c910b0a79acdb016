#!/usr/bin/env bash
# Installs a build tree into a scratch prefix and checks that menus, icon
# themes and software centres would find what they look for.
# Usage: check_install.sh CMAKE BUILD_DIR APP_ID BINDIR DATADIR MANDIR SOURCE_DIR
set -uo pipefail
cmake=$1 build=$2 id=$3 bindir=$4 datadir=$5 mandir=$6 source=$7

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Staged under DESTDIR so that a rule with an absolute destination lands in
# the scratch folder, where it is caught, instead of on this machine; the
# space in the prefix catches unquoted paths.
stage=$scratch/stage
prefix="/opt/parlune test"
root=$stage$prefix

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if ! DESTDIR=$stage "$cmake" --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1; then
  cat "$scratch/install.log"
  echo "FAIL: cmake --install"
  exit 1
fi

while IFS= read -r -d '' file; do
  case $file in "$root"/*) ;; *) fail "installed outside the prefix: ${file#"$stage"}" ;; esac
done < <(find "$stage" -type f -print0)

desktop=$root/$datadir/applications/$id.desktop
metainfo=$root/$datadir/metainfo/$id.metainfo.xml
icons=$root/$datadir/icons/hicolor

[ -x "$root/$bindir/parlune" ] || fail "no executable $bindir/parlune"

if [ -f "$desktop" ]; then
  # Hints are advice; warnings and errors mean some menu may skip the entry.
  out=$(desktop-file-validate "$desktop" 2>&1); rc=$?
  if [ $rc -ne 0 ] || grep -qE ': (error|warning): ' <<<"$out"; then
    fail "desktop-file-validate: $out"
  fi
  key() { sed -n "s/^$1=//p" "$desktop"; }
  # The launcher runs Exec through PATH, which holds the prefix's bin folder.
  for name in "$(key TryExec)" "$(key Exec | cut -d' ' -f1)"; do
    [ -x "$root/$bindir/$name" ] || fail "desktop entry runs '$name', which is not in $bindir"
  done
  [ "$(key Icon)" = "$id" ] || fail "desktop entry icon is '$(key Icon)', not $id"
else
  fail "no desktop entry $datadir/applications/$id.desktop"
fi

if [ -f "$metainfo" ]; then
  appstreamcli validate --no-net "$metainfo" >"$scratch/as.log" 2>&1 || { cat "$scratch/as.log"; fail "appstreamcli validate"; }
  grep -q "<id>$id</id>" "$metainfo" || fail "metainfo id is not $id"
  # The tree check is what notices a launchable with no desktop entry.
  appstreamcli validate-tree --no-net "$root" >"$scratch/tree.log" 2>&1 || { cat "$scratch/tree.log"; fail "appstreamcli validate-tree"; }
  # The screenshot is the repository's own picture; software centres lay
  # out its box from the size given, which goes stale when it is redrawn.
  image=$(grep -o '<image type="source"[^<]*' "$metainfo")
  picture=$source/${image#*/parlune/parlune/main/}
  if [ -f "$picture" ]; then
    size=$(od -An -tu1 -j16 -N8 "$picture" | awk '{print $3*256+$4 "x" $7*256+$8}')
    given=$(sed -E 's/.*width="([0-9]+)" height="([0-9]+)".*/\1x\2/' <<<"$image")
    [ "$size" = "$given" ] || fail "metainfo gives the screenshot as $given, ${picture#"$source/"} is $size"
  else
    fail "the metainfo's screenshot is not in the repository: ${picture#"$source/"}"
  fi
else
  fail "no metainfo $datadir/metainfo/$id.metainfo.xml"
fi

# A theme takes the folder name for the icon's size, so the picture must
# really be 32x32: width and height are the big-endian words at 16 and 20.
png=$icons/32x32/apps/$id.png
if [ -f "$png" ]; then
  header=$(od -An -tx1 -N24 "$png" | tr -d ' \n')
  [ "${header:0:16}" = 89504e470d0a1a0a ] || fail "$id.png is not a PNG"
  [ "${header:32:16}" = 0000002000000020 ] || fail "$id.png is not 32x32"
else
  fail "no icon hicolor/32x32/apps/$id.png"
fi
svg=$icons/scalable/apps/$id.svg
if [ -f "$svg" ]; then
  grep -q '<svg[ >]' "$svg" || fail "$id.svg is not an SVG picture"
else
  fail "no icon hicolor/scalable/apps/$id.svg"
fi

# Every page installed, the companion program's too, is read as man and
# lintian read it: groff's warnings show markup that renders wrong, and a page
# whose NAME line lexgrog cannot parse is missing from whatis and man -k.
[ -f "$root/$mandir/man1/parlune.1.gz" ] || fail "no manual page $mandir/man1/parlune.1.gz"
while IFS= read -r -d '' page; do
  short=${page#"$root/"}
  gzip -t "$page" 2>/dev/null || { fail "$short is not gzip-compressed"; continue; }
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
             man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$short renders with warnings: $warnings"
  lexgrog "$page" >/dev/null 2>&1 || fail "$short has no NAME line that whatis can read"
done < <(find "$root/$mandir" -type f -print0 2>/dev/null)

[ $failures -eq 0 ] || exit 1
echo "installed layout under $prefix:"
(cd "$root" && find . -type f | sort)
