#!/usr/bin/env bash
# Installs the Debian 12 packages Parlune needs to build, run and test.
set -euo pipefail
cd "$(dirname "$0")"
mapfile -t wanted < <(cat packages/*.txt | grep -v '^#')
missing=()
for package in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=; [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
