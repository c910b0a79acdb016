#!/usr/bin/env bash
# Builds Parlune in build/ and makes its Debian package there, then shows
# the package's control fields and contents.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/build.sh --package
rm -f build/parlune_*.deb
(cd build && cpack -G DEB >/dev/null)
deb=$(ls build/parlune_*.deb)
dpkg -I "$deb"
dpkg -c "$deb"
# dpkg-shlibdeps finds no dependency when it fails quietly; a package that
# then installs without its libraries is caught here.
depends=$(dpkg-deb -f "$deb" Depends)
# bubblewrap and xdg-dbus-proxy are run by the engine, not linked, so no
# tool finds them.
for needed in libwxgtk3.2-1 libwxgtk-webview3.2-1 libwebkit2gtk-4.0-37 libicu72 \
              libgtk-3-0 'fonts-noto-cjk | fonts-ipafont-gothic' bubblewrap xdg-dbus-proxy \
              libcurl4 wx3.2-i18n; do
  if ! grep -qF -- "$needed" <<<"$depends"; then
    echo "package.sh: $deb does not depend on $needed" >&2
    exit 1
  fi
done
# The changelog's newest entry is the version Debian's tools show for the
# installed package; it must be the one built.
logged=$(dpkg-parsechangelog -l packaging/changelog -S Version)
version=$(dpkg-deb -f "$deb" Version)
if [ "$logged" != "$version" ]; then
  echo "package.sh: packaging/changelog's newest entry is $logged, the package is $version" >&2
  exit 1
fi
echo "$deb"
