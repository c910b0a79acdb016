#!/usr/bin/env bash
# Runs tools/setup.sh against stand-ins for the package tools, as a user who
# is not root: what it prints, what it keeps in its log, and what reaches
# apt-get through sudo. Usage: check_setup.sh SOURCE_DIR
set -uo pipefail
source_dir=$1

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A copy of the tools, so the log goes to the scratch tree's build/.
mkdir -p "$scratch/tree/tools"
cp -r "$source_dir/tools/setup.sh" "$source_dir/tools/packages" "$scratch/tree/tools/"
fakes=$scratch/bin
mkdir -p "$fakes"
cat >"$fakes/id" <<'FAKE'
#!/bin/sh
echo 1000
FAKE
# sudo clears the environment as the real one does by default.
cat >"$fakes/sudo" <<'FAKE'
#!/bin/sh
exec env -i PATH="$PATH" FAKE_STATE="$FAKE_STATE" "$@"
FAKE
cat >"$fakes/dpkg-query" <<'FAKE'
#!/bin/sh
[ -e "$FAKE_STATE/installed" ] && printf 'install ok installed'
exit 0
FAKE
# Reports its progress on the descriptor it is given, a little at a time as
# the real one does, and notes when it has reported the last of it.
cat >"$fakes/apt-get" <<'FAKE'
#!/bin/bash
echo "$* DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-}" >>"$FAKE_STATE/calls"
case $* in *update*) exit 0 ;; esac
seq 3000 | sed 's/^/Unpacking noise /'
if [[ $* == *APT::Status-Fd=3* ]]; then
  for i in $(seq 0 20); do
    echo "dlstatus:$i:$((i * 5)).0000:Retrieving file $i of 20" >&3
    sleep 0.05
  done
  for i in $(seq 0 20); do
    echo "pmstatus:pkg$i:$((i * 5)).0000:Installing pkg$i (amd64)" >&3
    sleep 0.05
  done
  date +%s.%N >"$FAKE_STATE/reported"
fi
if [ -e "$FAKE_STATE/broken" ]; then
  echo "E: Unable to locate package no-such-package"
  exit 100
fi
echo "0 upgraded, 42 newly installed, 0 to remove and 0 not upgraded."
FAKE
chmod +x "$fakes"/*

run() {  # run STATE-FLAGS...: fresh state, then setup.sh; sets out, err, rc
  export FAKE_STATE=$scratch/state
  rm -rf "$FAKE_STATE" && mkdir -p "$FAKE_STATE"
  for flag in "$@"; do touch "$FAKE_STATE/$flag"; done
  # Each line of output is stamped with the time it arrived.
  PATH=${path:-$fakes:$PATH} "$scratch/tree/tools/setup.sh" 2>"$scratch/err" |
    while IFS= read -r line; do echo "$(date +%s.%N) $line"; done >"$scratch/stamped"
  rc=${PIPESTATUS[0]}
  out=$(cut -d' ' -f2- "$scratch/stamped") err=$(cat "$scratch/err")
}
log=$scratch/tree/build/setup.log

run installed
[ $rc -eq 0 ] || fail "nothing missing: exit $rc: $err"
grep -q 'nothing was missing' <<<"$out" || fail "nothing missing: says '$out'"
[ ! -e "$FAKE_STATE/calls" ] || fail "nothing missing: apt-get was run: $(cat "$FAKE_STATE/calls")"

run
[ $rc -eq 0 ] || fail "install: exit $rc: $err"
lines=$(printf '%s\n%s\n' "$out" "$err" | grep -c .)
[ "$lines" -le 30 ] || fail "install: printed $lines lines, not a short report"
grep -q 'downloading, 50%' <<<"$out" || fail "install: no download progress: $out"
grep -q 'installing, 100%' <<<"$out" || fail "install: no installation progress: $out"
first=$(grep -m1 'setup: downloading' "$scratch/stamped" | cut -d' ' -f1)
reported=$(cat "$FAKE_STATE/reported" 2>/dev/null || echo 0)
# The fake takes two seconds over its report: the first line must not wait for its end.
(( $(echo "${first:-$reported} < $reported - 1" | bc) )) ||
  fail "install: progress reached the screen only at the end"
grep -q '42 new' <<<"$out" || fail "install: summary does not count what was pulled in: $out"
grep -q 'cmake' <<<"$out" || fail "install: summary does not name what was missing: $out"
grep -q 'Unpacking noise 3000' "$log" || fail "install: apt-get's output is not in the log"
while read -r call; do
  [[ $call == *DEBIAN_FRONTEND=noninteractive ]] || fail "install: apt-get ran interactive: $call"
done <"$FAKE_STATE/calls"
grep -q 'install -y .*cmake' "$FAKE_STATE/calls" || fail "install: cmake not asked for"

run broken
[ $rc -ne 0 ] || fail "failed install: exit status 0"
grep -q 'Unable to locate package no-such-package' <<<"$err" ||
  fail "failed install: the cause is not shown: $err"
[ "$(grep -c 'Unpacking noise' <<<"$err")" -lt 50 ] || fail "failed install: shows more than the log's end"

# A user who is not root on a machine without sudo is told what to run.
nosudo=$scratch/nosudo
mkdir -p "$nosudo"
for tool in bash sh env cat sed grep mkdir tail tr dirname cut date locale; do
  ln -s "$(command -v "$tool")" "$nosudo/$tool"
done
ln -s "$fakes/id" "$fakes/dpkg-query" "$fakes/apt-get" "$nosudo/"
path=$nosudo run
unset path
[ $rc -ne 0 ] || fail "no sudo: exit status 0"
grep -q 'needs root' <<<"$err" || fail "no sudo: does not say it needs root: $err"
grep -q "su -c" <<<"$err" || fail "no sudo: does not say what to run: $err"
grep -q 'command not found' <<<"$err" && fail "no sudo: a shell error reached the user: $err"
[ ! -e "$FAKE_STATE/calls" ] || fail "no sudo: apt-get was run"

[ $failures -eq 0 ] || exit 1
echo "set-up: summary, log and failure report as expected"
