#!/usr/bin/env bash
# Cross-builds Parlune for 64-bit Windows on Debian 12 and runs its tests
# under Wine, headless. Run from anywhere in the tree, as root:
#   1. installs the cross compiler, Wine and the rest (tools/packages/windows.txt);
#   2. fetches Debian's source packages of the libraries through an apt
#      configuration of its own, so the machine's own sources stay as they are;
#   3. builds the static prefix from them (tools/windows/prefix.sh) once for
#      each set of versions, in $PARLUNE_WINDOWS_CACHE (/var/cache/parlune-windows)
#      outside the clone, and reuses it afterwards;
#   4. builds the tree in build-windows/ and runs its tests there under Wine;
#   5. puts the programs for users into build-windows/parlune-VERSION-windows-x64.zip.
# Exits 0 only when all of it worked and every test passed. Each stage says
# how long it took, and one that runs for minutes says every minute how far
# it has got; the tools' own output goes to build-windows/windows.log (and the
# prefix's to a log per library), whose end is shown when a stage fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cache=${PARLUNE_WINDOWS_CACHE:-/var/cache/parlune-windows}
build=$root/build-windows
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
started=$SECONDS
mkdir -p "$build" "$cache"
log=$build/windows.log
: >"$log"

say() { echo "windows: $*"; }
failed() {
  echo "windows: $1 failed; the end of $log:" >&2
  tail -n 25 "$log" | cut -c1-300 >&2
  exit 1
}
took() { echo "$(( SECONDS - $1 )) s"; }

# What a long stage is at, from the last line of its log: the file a
# compiler or linker is writing, or the line itself.
doing() {
  local line compiled
  line=$(tail -n 1 "$1" 2>/dev/null | tr -d '\r')
  compiled=$(grep -cE -- '(^| )-c |Building (C|CXX|RC) object' "$1" 2>/dev/null) || true
  if [[ $line =~ (^|\ )-o\ ([^ ]+) ]]; then
    line="writing ${BASH_REMATCH[2]##*/}"
  elif [[ $line =~ ^\[\ *[0-9]+%\]\ (.*)$ ]]; then
    line=${BASH_REMATCH[1]##*/}
  fi
  echo "${compiled:-0} files compiled, last: ${line:0:100}"
}
# Runs a command while a line a minute says how long it has run and what it
# is at; WATCH is its log, or a folder of logs of which the newest counts.
# The command's own output is its own business (see logged). The ticker is
# started from a command substitution, so that it is no job of this shell:
# bash 5.2 says "wait_for: No record of process" on exit after such a job.
ticker=""
with_progress() {
  local what=$1 watch=$2 since=$SECONDS status=0 console; shift 2
  exec {console}>&1
  ticker=$(
    (
      exec {console}>&-
      while sleep 60 </dev/null >/dev/null 2>&1; do
        file=$watch
        [ ! -d "$watch" ] || file=$(ls -t "$watch"/*.log 2>/dev/null | head -n 1)
        name=""; [ ! -d "$watch" ] || name="$(basename "$file" .log): "
        echo "windows: still $what after $(( (SECONDS - since) / 60 )) min${file:+ ($name$(doing "$file"))}"
      done
    ) >&$console 2>&1 &
    echo $!
  )
  # Only the ticker keeps a copy of the output: one left in a daemon would
  # hold a pipe reading it open after the script ends.
  exec {console}>&-
  "$@" || status=$?
  kill "$ticker" 2>/dev/null || true
  ticker=""
  return $status
}
logged() { "$@" >>"$log" 2>&1; }
# Whatever is left running goes with the script: the ticker of a stage that
# failed, and what the tests left in the Wine prefix.
wine_started=""
on_exit() {
  [ -z "$ticker" ] || kill "$ticker" 2>/dev/null || true
  [ -z "$wine_started" ] || wineserver -k 2>/dev/null || true
}
trap on_exit EXIT

# 1. Packages.
mapfile -t needed < <(sed 's/#.*//; s/[[:space:]]//g' "$root/tools/packages/windows.txt" | grep -v '^$')
missing=()
for package in "${needed[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  [ "$(id -u)" -eq 0 ] || { echo "windows: installing ${missing[*]} needs root" >&2; exit 1; }
  say "installing ${missing[*]}"
  since=$SECONDS
  apt-get update >>"$log" 2>&1 || failed "apt-get update"
  with_progress installing "$log" logged env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y --no-install-recommends "${missing[@]}" || failed "apt-get install"
  say "installed the packages in $(took $since)"
fi

# Wine takes the Unix locale for the ANSI code page and for the bytes of
# file names; in one Debian has not generated (it generates only those named
# in /etc/locale.gen) Japanese names cannot be made at all.
absent=()
for name in ja_JP.UTF-8 en_US.UTF-8; do
  locale -a 2>/dev/null | grep -qixF "${name/UTF-8/utf8}" || absent+=("$name")
done
if [ ${#absent[@]} -gt 0 ]; then
  [ "$(id -u)" -eq 0 ] || { echo "windows: generating ${absent[*]} needs root" >&2; exit 1; }
  for name in "${absent[@]}"; do
    if grep -qE "^# *$name UTF-8\$" /etc/locale.gen 2>/dev/null; then
      sed -i -E "s/^# *($name UTF-8)\$/\1/" /etc/locale.gen
    elif ! grep -qxF "$name UTF-8" /etc/locale.gen 2>/dev/null; then
      echo "$name UTF-8" >>/etc/locale.gen
    fi
  done
  locale-gen >>"$log" 2>&1 || failed "locale-gen"
  say "generated the locales ${absent[*]}"
fi

# 2. Which versions of the sources: the newest Debian has, or, where that
# one cannot be fetched (the security pool is not always reachable), the one
# in Debian's main pool.
apt_dir=$cache/apt
mkdir -p "$apt_dir/state/lists/partial" "$apt_dir/cache/archives/partial" \
  "$apt_dir/sources.list.d" "$apt_dir/preferences.d"
# The sources come from the archives this machine's own apt is set up with,
# whatever mirror that is: each Debian 12 entry of its lists, as deb-src.
machine_sources() {
  local file
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -e "$file" ] || continue
    awk 'BEGIN { RS = ""; FS = "\n" }
      {
        delete field
        for (i = 1; i <= NF; i++) {
          if ($i ~ /^#/ || $i !~ /:/) continue
          key = $i; sub(/:.*/, "", key)
          value = $i; sub(/^[^:]*: */, "", value)
          field[key] = value
        }
        if (field["Types"] !~ /(^| )deb( |$)/ || field["Enabled"] == "no") next
        signed = field["Signed-By"] != "" ? " [signed-by=" field["Signed-By"] "]" : ""
        n = split(field["URIs"], uris, " "); m = split(field["Suites"], suites, " ")
        for (a = 1; a <= n; a++)
          for (b = 1; b <= m; b++)
            print "deb-src" signed " " uris[a] " " suites[b] " " field["Components"]
      }' "$file"
  done
  cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null | sed -n 's/^deb[[:space:]]\+/deb-src /p'
}
machine_sources | grep -E ' bookworm(-[a-z]+)? ' | sort -u >"$apt_dir/sources.list" || true
[ -s "$apt_dir/sources.list" ] || failed "finding Debian 12 in this machine's apt sources"
cat >"$apt_dir/apt.conf" <<CONF
Dir::State "$apt_dir/state";
Dir::State::status "/var/lib/dpkg/status";
Dir::Cache "$apt_dir/cache";
Dir::Etc::SourceList "$apt_dir/sources.list";
Dir::Etc::SourceParts "$apt_dir/sources.list.d";
Dir::Etc::Preferences "$apt_dir/preferences";
Dir::Etc::PreferencesParts "$apt_dir/preferences.d";
CONF
export APT_CONFIG=$apt_dir/apt.conf
packages=(zlib libpng1.6 libjpeg-turbo icu wxwidgets3.2 curl)
toolchain=$(dpkg-query -W -f='${Package}=${Version} ' g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev)
recipe=$(sha256sum "$root/tools/windows/prefix.sh" | cut -c1-12)

exec 9>"$cache/lock"
if ! flock -n 9; then
  say "waiting for another run that holds $cache/lock"
  flock 9
fi
say "reading Debian's source lists"
since=$SECONDS
offline=""
if ! apt-get update >>"$log" 2>&1; then
  offline=yes
  say "Debian's source lists cannot be read; a prefix already built will do"
fi

# "name=version" of the newest version, and of main's as the fallback.
newest() { apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -n 1; }
in_main() {
  apt-cache madison "$1" 2>/dev/null | awk -F'|' '$3 ~ / bookworm\/main Sources/ { gsub(/ /, "", $2); print $2; exit }'
}

# Which versions a set of newest versions came to, once fetched, so that a
# later run with the same newest ones finds its prefix without fetching the
# sources again.
choices=$cache/choices
mkdir -p "$choices"
fetch=""
if [ -z "$offline" ]; then
  wanted=()
  for package in "${packages[@]}"; do
    version=$(newest "$package")
    [ -n "$version" ] || failed "finding the source of $package"
    wanted+=("$package=$version")
  done
  choice=$choices/$(printf '%s\n' "${wanted[@]}" "$toolchain" "$recipe" | sha256sum | cut -c1-16)
  versions=()
  [ ! -f "$choice" ] || mapfile -t versions <"$choice"
  key=$(printf '%s\n' "${versions[@]}" "$toolchain" "$recipe" | sha256sum | cut -c1-16)
  if [ ${#versions[@]} -eq 0 ] || [ ! -d "$cache/$key/prefix" ]; then
    fetch=$cache/fetch.$$
    rm -rf "$fetch"; mkdir -p "$fetch"
    say "fetching the sources of ${packages[*]}"
    versions=()
    for package in "${packages[@]}"; do
      version=$(newest "$package")
      if ! (cd "$fetch" && apt-get source --download-only "$package=$version" >>"$log" 2>&1); then
        fallback=$(in_main "$package")
        [ -n "$fallback" ] && [ "$fallback" != "$version" ] || failed "fetching the source of $package $version"
        say "$package $version cannot be fetched; taking $fallback from Debian's main pool"
        version=$fallback
        (cd "$fetch" && apt-get source --download-only "$package=$version" >>"$log" 2>&1) ||
          failed "fetching the source of $package $version"
      fi
      versions+=("$package=$version")
    done
    printf '%s\n' "${versions[@]}" >"$choice"
    key=$(printf '%s\n' "${versions[@]}" "$toolchain" "$recipe" | sha256sum | cut -c1-16)
  fi
  prefix=$cache/$key
else
  prefix=$(ls -d "$cache"/*/prefix 2>/dev/null | xargs -r ls -td | head -n 1 | xargs -r dirname)
  [ -n "$prefix" ] || failed "fetching the sources"
  key=$(basename "$prefix")
fi

say "sources ready in $(took $since)"

# 3. The prefix, built only when no run has built it for these versions.
if [ -d "$prefix/prefix" ]; then
  say "reusing the prefix $prefix ($(tr '\n' ' ' <"$prefix/versions.txt"))"
else
  say "building the prefix $prefix with $jobs jobs: ${versions[*]}"
  since=$SECONDS
  scratch=$cache/building.$$
  rm -rf "$scratch"
  mkdir -p "$scratch/build"
  with_progress building "$scratch/build" env CMAKE_BUILD_PARALLEL_LEVEL=$jobs \
    "$root/tools/windows/prefix.sh" "$fetch" "$scratch/build" "$scratch/prefix"
  printf '%s\n' "${versions[@]}" "$toolchain" "recipe $recipe" >"$scratch/versions.txt"
  mkdir -p "$prefix"
  mv "$scratch/prefix" "$scratch/versions.txt" "$prefix/"
  rm -rf "$scratch"
  say "prefix built in $(took $since)"
fi
[ -z "$fetch" ] || rm -rf "$fetch"
flock -u 9

# 4. The tree, built and tested. The Windows build has no manual pages, so
# it does not need scdoc, which the tests would otherwise ask for.
say "building build-windows with $jobs jobs"
since=$SECONDS
cmake -S "$root" -B "$build" --no-warn-unused-cli \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/WindowsToolchain.cmake" \
  -DPARLUNE_WINDOWS_PREFIX="$prefix/prefix" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPARLUNE_BUILD_TESTS=ON -DPARLUNE_BUILD_MAN=OFF >>"$log" 2>&1 ||
  failed "configuring build-windows"
with_progress building "$log" logged cmake --build "$build" -j "$jobs" ||
  failed "building build-windows"
say "built build-windows in $(took $since)"

# Wine keeps its own Windows in a folder of the build's, made on first use;
# no Mono or Gecko is installed into it (Debian packages neither).
export WINEPREFIX=$build/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
wine_started=yes
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  say "making the Wine prefix"
  since=$SECONDS
  wineboot --init >>"$log" 2>&1 || failed "wineboot"
  # wineboot returns while the new prefix is still being set up; a window
  # test started then found the system's list view empty.
  wineserver -w
  say "made the Wine prefix in $(took $since)"
fi
# With no window manager, Wine waits two seconds for one at each window that
# closes; here none is there to manage them.
# The first Wine program starts Wine's own services, which the tests must
# not race: wait until they are done.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >>"$log" 2>&1 ||
  failed "telling Wine there is no window manager"
wineserver -w
say "running the tests under Wine"
since=$SECONDS
# A zip left from an earlier run must not pass for this one's.
rm -f "$build"/parlune-*-windows-x64.zip
status=0
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
  ctest --test-dir "$build" --output-on-failure --no-tests=error || status=$?
say "tests ran in $(took $since)"
if [ $status -ne 0 ]; then
  say "some tests failed; no zip is made"
  say "done in $(( SECONDS - started )) s"
  exit $status
fi

# 5. The zip for users, once there is a program to put in it.
if [ -n "$(find "$build" -maxdepth 2 \( -name parlune.exe -o -name parlune-register.exe \) \
           -print -quit)" ]; then
  zip=$("$root/tools/windows/zip.py" "$root" "$build" 2>>"$log") || failed "making the zip"
  say "${zip#"$root"/} ($(( $(stat -c %s "$zip") / 1024 )) KiB): $(python3 -c \
    'import sys, zipfile; print(", ".join(zipfile.ZipFile(sys.argv[1]).namelist()))' "$zip")"
  # The stripped companion, as a user gets it, still starts.
  unpacked=$build/zip-check
  rm -rf "$unpacked"
  python3 -m zipfile -e "$zip" "$unpacked"
  if [ -f "$unpacked/parlune-register.exe" ]; then
    version=$(cd "$unpacked" && wine parlune-register.exe --version 2>>"$log" | tr -d '\r') ||
      failed "starting the zip's parlune-register.exe"
    [[ $version == "parlune-register "* ]] ||
      failed "starting the zip's parlune-register.exe (it said \"$version\")"
    say "the zip's parlune-register.exe starts: $version"
  fi
  rm -rf "$unpacked"
else
  say "no parlune.exe or parlune-register.exe built yet, so no zip"
fi
say "done in $(( SECONDS - started )) s"
