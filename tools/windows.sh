#!/usr/bin/env bash
# Cross-builds Parlune for 64-bit Windows on Debian 12 and runs its tests
# under Wine, headless. Run from anywhere in the tree, as root:
#   1. installs the cross compiler, Wine and the rest (tools/packages/windows.txt);
#   2. fetches Debian's source packages of the libraries through an apt
#      configuration of its own, so the machine's own sources stay as they are;
#   3. builds the static prefix from them (tools/windows/prefix.sh) once for
#      each set of versions, in $PARLUNE_WINDOWS_CACHE (/var/cache/parlune-windows)
#      outside the clone, and reuses it afterwards;
#   4. builds the tree in build-windows/ and runs its tests there under Wine.
# Exits 0 only when all of it worked and every test passed.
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

# 1. Packages.
mapfile -t needed < <(sed 's/#.*//; s/[[:space:]]//g' "$root/tools/packages/windows.txt" | grep -v '^$')
missing=()
for package in "${needed[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  [ "$(id -u)" -eq 0 ] || { echo "windows: installing ${missing[*]} needs root" >&2; exit 1; }
  say "installing ${missing[*]}"
  apt-get update >>"$log" 2>&1 || failed "apt-get update"
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}" \
    >>"$log" 2>&1 || failed "apt-get install"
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
packages=(zlib libpng1.6 libjpeg-turbo icu wxwidgets3.2)
toolchain=$(dpkg-query -W -f='${Package}=${Version} ' g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev)
recipe=$(sha256sum "$root/tools/windows/prefix.sh" | cut -c1-12)

exec 9>"$cache/lock"
flock 9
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

# 3. The prefix, built only when no run has built it for these versions.
if [ -d "$prefix/prefix" ]; then
  say "reusing the prefix $prefix ($(tr '\n' ' ' <"$prefix/versions.txt"))"
else
  say "building the prefix $prefix: ${versions[*]}"
  scratch=$cache/building.$$
  rm -rf "$scratch"
  mkdir -p "$scratch"
  CMAKE_BUILD_PARALLEL_LEVEL=$jobs "$root/tools/windows/prefix.sh" "$fetch" "$scratch/build" \
    "$scratch/prefix"
  printf '%s\n' "${versions[@]}" "$toolchain" "recipe $recipe" >"$scratch/versions.txt"
  mkdir -p "$prefix"
  mv "$scratch/prefix" "$scratch/versions.txt" "$prefix/"
  rm -rf "$scratch"
fi
[ -z "$fetch" ] || rm -rf "$fetch"
flock -u 9

# 4. The tree, built and tested.
say "building build-windows"
cmake -S "$root" -B "$build" --no-warn-unused-cli \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/WindowsToolchain.cmake" \
  -DPARLUNE_WINDOWS_PREFIX="$prefix/prefix" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPARLUNE_BUILD_TESTS=ON >>"$log" 2>&1 || failed "configuring build-windows"
cmake --build "$build" -j "$jobs" >>"$log" 2>&1 || failed "building build-windows"

# Wine keeps its own Windows in a folder of the build's, made on first use;
# no Mono or Gecko is installed into it (Debian packages neither).
export WINEPREFIX=$build/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  say "making the Wine prefix"
  wineboot --init >>"$log" 2>&1 || failed "wineboot"
fi
# Whatever the tests leave running in this prefix goes when they end.
trap 'wineserver -k 2>/dev/null || true' EXIT
say "running the tests under Wine"
status=0
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
  ctest --test-dir "$build" --output-on-failure --no-tests=error || status=$?
say "done in $(( SECONDS - started )) s"
exit $status
