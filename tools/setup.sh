#!/usr/bin/env bash
# Installs the Debian 12 packages Parlune needs: with no option what building
# and running the program needs (tools/packages/program.txt), with --test also
# what the tests, benchmarks, companion program and package need
# (tools/packages/test.txt) and the locales the tests run in.
# The package manager's output goes to build/setup.log; only a summary, or
# the log's end when something fails, is shown.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
lists=("$root/tools/packages/program.txt")
locales=()
option=${1:-}
case $option in
  "") ;;
  --test) lists+=("$root/tools/packages/test.txt"); locales=(ja_JP.UTF-8 en_US.UTF-8 de_DE.UTF-8) ;;
  *) echo "usage: $0 [--test]" >&2; exit 2 ;;
esac

mkdir -p "$root/build"
log=$root/build/setup.log
: >"$log"
sudo=(); [ "$(id -u)" -eq 0 ] || sudo=(sudo)
# sudo resets the environment, so the setting is passed inside the command;
# without it debconf falls back to asking questions on the terminal.
as_root() { "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive "$@"; }
can_be_root() {
  [ ${#sudo[@]} -eq 0 ] || command -v sudo >/dev/null && return
  echo "setup: installing packages needs root, and sudo is not installed. Run, as root:" >&2
  echo "  su -c '$0${option:+ $option}'" >&2
  echo "or install sudo and add yourself to the sudo group, then run this again." >&2
  exit 1
}
# Turns apt-get's status lines into a line at each tenth of the download and
# of the installation, or on a terminal one line that rewrites itself.
show_progress() {
  local kind count percent message phase="" shown=-1 step line=""
  while IFS=: read -r kind count percent message; do
    case $kind in
      dlstatus) phase="downloading" ;;
      pmstatus) phase="installing" ;;
      *) continue ;;
    esac
    percent=${percent%%.*}
    if [ -t 1 ]; then
      line="setup: $phase, ${percent}% (${message})"
      printf '\r\033[K%s' "${line:0:$(( ${COLUMNS:-80} - 1 ))}"
      continue
    fi
    step=$(( percent / 10 ))
    [ "$phase:$step" != "$shown" ] || continue
    shown="$phase:$step"
    echo "setup: $phase, ${percent}% (${message})"
  done
  if [ -t 1 ] && [ -n "$phase" ]; then printf '\r\033[K'; fi
}
failed() {
  echo "setup: $1 failed; the end of $log:" >&2
  tail -n 25 "$log" >&2
  exit 1
}

mapfile -t wanted < <(cat "${lists[@]}" | sed 's/#.*//; s/[[:space:]]//g' | grep -v '^$')
missing=()
for package in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' || missing+=("$package")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]} (output in $log)"
  can_be_root
  echo "setup: reading Debian's package lists"
  as_root apt-get update >>"$log" 2>&1 || failed "apt-get update"
  # apt-get reports its progress on a descriptor of its own, opened inside
  # the root shell since sudo closes every descriptor past the standard ones.
  as_root sh -c 'exec "$@" 3>&1 >>"$0" 2>&1' "$log" \
    apt-get -o APT::Status-Fd=3 install -y "${missing[@]}" | show_progress ||
    failed "apt-get install"
  # apt's own count includes what the listed packages pull in.
  counts=$(sed -nE 's/^([0-9]+) upgraded, ([0-9]+) newly installed.*/\2 new and \1 upgraded in all/p' "$log" | tail -n 1)
  echo "setup: installed ${#missing[@]} listed packages${counts:+, $counts}"
else
  echo "setup: nothing was missing (${#wanted[@]} packages checked)"
fi

# Window and date tests switch between these locales; Debian generates only
# the ones named in /etc/locale.gen.
have=$(locale -a 2>/dev/null | tr '[:upper:]' '[:lower:]')
absent=()
for name in "${locales[@]}"; do
  short=$(tr '[:upper:]' '[:lower:]' <<<"${name/UTF-8/utf8}")
  grep -qxF "$short" <<<"$have" || absent+=("$name")
done
if [ ${#absent[@]} -gt 0 ]; then
  can_be_root
  for name in "${absent[@]}"; do
    line="$name UTF-8"
    if grep -qE "^# *$line\$" /etc/locale.gen 2>/dev/null; then
      as_root sed -i -E "s/^# *($line)\$/\\1/" /etc/locale.gen
    elif ! grep -qxF "$line" /etc/locale.gen 2>/dev/null; then
      echo "$line" | as_root tee -a /etc/locale.gen >/dev/null
    fi
  done
  as_root locale-gen >>"$log" 2>&1 || failed "locale-gen"
  echo "setup: generated the locales ${absent[*]}"
fi
