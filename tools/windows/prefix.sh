#!/usr/bin/env bash
# Builds the static cross prefix for Parlune on Windows from Debian's own
# source packages: zlib, libpng, libjpeg-turbo, ICU (its libraries, and its
# data cut down to what the program reads), wxWidgets for MSW with the IE
# web view, and libcurl for parlune-register's check. Usage: prefix.sh SOURCES BUILD PREFIX
#   SOURCES  a folder holding the .dsc files and their tarballs
#   BUILD    a scratch folder, removed afterwards
#   PREFIX   where the headers and static libraries go
# Each library logs to BUILD/NAME.log; only its end is shown on failure.
set -euo pipefail
sources=$1 build=$2 prefix=$3
host=x86_64-w64-mingw32
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CC=$host-gcc-posix CXX=$host-g++-posix AR=$host-ar RANLIB=$host-ranlib \
  RC=$host-windres WINDRES=$host-windres STRIP=$host-strip
export CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib"
export CFLAGS="-O2" CXXFLAGS="-O2"
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH=
mkdir -p "$build" "$prefix/include" "$prefix/lib"

step() {
  local name=$1 started=$SECONDS; shift
  echo "windows: building $name"
  # Not in an if: there errexit would not stop the step at its first failure.
  local status=0
  set +e
  ( set -ex; "$@" ) >"$build/$name.log" 2>&1
  status=$?
  set -e
  if [ $status -ne 0 ]; then
    echo "windows: building $name failed; the end of $build/$name.log:" >&2
    tail -n 30 "$build/$name.log" | cut -c1-300 >&2
    exit 1
  fi
  echo "windows: $name built in $(( SECONDS - started )) s"
}

# Unpacks a source package with Debian's patches applied; prints its folder.
unpack() {
  local dsc dir
  dsc=$(ls "$sources/$1"_*.dsc)
  dir=$build/$1
  rm -rf "$dir"
  dpkg-source --no-check -x "$dsc" "$dir" >/dev/null
  echo "$dir"
}

# Debian's zlib source has no Windows makefile; the library is a handful of
# C files.
zlib() {
  local dir; dir=$(unpack zlib)
  cd "$dir"
  local files=(adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback
               inffast inflate inftrees trees uncompr zutil)
  for file in "${files[@]}"; do "$CC" $CFLAGS -c "$file.c" -o "$file.o" & done
  wait
  "$AR" rcs libz.a "${files[@]/%/.o}"
  install -m 644 zlib.h zconf.h "$prefix/include/"
  install -m 644 libz.a "$prefix/lib/"
}

libpng() {
  local dir; dir=$(unpack libpng1.6)
  cd "$dir"
  ./configure --host=$host --prefix="$prefix" --disable-shared --enable-static \
    --disable-tools
  make -j "$jobs"
  make install
}

libjpeg() {
  local dir; dir=$(unpack libjpeg-turbo)
  cmake -S "$dir" -B "$dir/build" -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_SYSTEM_PROCESSOR=AMD64 \
    -DCMAKE_C_COMPILER="$CC" -DCMAKE_RC_COMPILER="$RC" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
    -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF -DWITH_JPEG8=OFF
  cmake --build "$dir/build" -j "$jobs" --target jpeg-static
  install -m 644 "$dir"/build/jconfig.h "$dir"/jerror.h "$dir"/jmorecfg.h \
    "$dir"/jpeglib.h "$prefix/include/"
  install -m 644 "$dir"/build/libjpeg.a "$prefix/lib/"
}

# ICU's own cross build wants a native build of its tools beside it; the
# libraries alone need none of them, so a stand-in that names Debian's tools
# is enough. The data is Debian's prebuilt archive, cut with icupkg and turned
# into the static data library with genccode.
icu() {
  local dir cross; dir=$(unpack icu)
  cross=$build/icu-native
  mkdir -p "$cross/config" "$cross/bin"
  for tool in icupkg genccode gencmn pkgdata genrb; do
    ln -sf "$(command -v $tool)" "$cross/bin/$tool"
  done
  printf '%s\n' 'CROSS_ICU_VERSION=72.1' 'TOOLEXEEXT=' 'TOOLBINDIR=$(cross_buildroot)/bin' \
    'TOOLLIBDIR=/usr/lib/x86_64-linux-gnu' 'INVOKE=' 'PKGDATA_INVOKE=' >"$cross/config/icucross.mk"
  echo 'CURR_FULL_DIR=/usr/lib/x86_64-linux-gnu' >"$cross/config/icucross.inc"
  mkdir -p "$dir/out"
  cd "$dir/out"
  ../source/configure --host=$host --with-cross-build="$cross" --prefix="$prefix" \
    --enable-static --disable-shared --disable-tools --disable-tests --disable-samples \
    --disable-extras --disable-icuio --disable-layoutex --with-data-packaging=static \
    CPPFLAGS="-DU_STATIC_IMPLEMENTATION -DU_USING_ICU_NAMESPACE=0"
  mkdir -p lib bin
  make -j "$jobs" -C stubdata
  make -j "$jobs" -C common
  make -j "$jobs" -C i18n
  make -C common install
  make -C i18n install
  # Only what the program asks ICU for: the converters of the code pages
  # Windows has as its ANSI code page, and of the character sets a browser's
  # bookmark file can declare, and the locales, calendars and time zones that
  # dates are written with, with the currency tree that every number format
  # behind a date opens; the rest is dropped. The cut archive keeps its name:
  # icupkg names the items after the file it writes.
  local dat=$dir/source/data/in/icudt72l.dat
  local converters='ibm-943_P15A-2003|ibm-943_P130-1999|ibm-1386_P100-2001|ibm-1363_P11B-1998|ibm-1373_P100-2002|windows-(874|936|949|950)-2000|ibm-53(4[6-9]|5[0-4])_P100-199[78]'
  # What ICU opens for the labels of the Encoding Standard, as the importer
  # hands them over: ISO-8859-2 to -15, IBM866, KOI8-R and -U, Mac Roman and
  # Cyrillic, EUC-JP, EUC-KR, GB2312, GB18030, Big5-HKSCS, and the tables
  # ISO-2022-KR and -CN load (ISO-2022-JP and HZ use CP932's and GBK's).
  local bookmarks='ibm-(866|912|914|915|920|921|1089)_P100-1995|ibm-913_P100-2000|ibm-923_P100-1998|ibm-878_P100-1996|ibm-1168_P100-2002|ibm-5012_P100-1999|ibm-9005_X110-2007|ibm-(9447|9449)_P100-2002|ibm-9448_X100-2005|iso-8859_(10|14)-1998|iso-8859_11-2001|macos-(0_2|7_3)-10\.2|euc-jp-2007|ibm-970_P110_P110-2006_U2|ibm-5478_P100-1995|ibm-1383_P110-1999|gb18030|ibm-1375_P100-2008|ibm-949_P11[0A]-1999|iso-ir-165|cns-11643-1992'
  icupkg -l "$dat" | grep -Ev "^([^/]+\.res|[^/]+\.nrm|(ucase|uprops|ubidi|ulayout|pnames|uemoji|cnvalias)\.icu|($converters|$bookmarks)\.cnv|curr/.*)\$" \
    >"$dir/drop.lst"
  icupkg -r "$dir/drop.lst" "$dat" "$dir/icudt72l.dat"
  genccode -e icudt72 -a gcc-mingw64 -d "$dir" "$dir/icudt72l.dat"
  "$CC" -c -o "$dir/icudt72l_dat.o" "$dir"/icudt72l_dat.S
  rm -f "$prefix/lib/libsicudt.a"
  "$AR" rcs "$prefix/lib/libsicudt.a" "$dir/icudt72l_dat.o"
  ls -l "$dat" "$dir/icudt72l.dat"
}

# With precompiled headers the library builds in half the time on two
# cores, from the same sources and settings; the headers it precompiles take
# a gigabyte and more of the scratch folder while it builds.
wxwidgets() {
  local dir; dir=$(unpack wxwidgets3.2)
  mkdir -p "$dir/out"
  cd "$dir/out"
  ../configure --host=$host --prefix="$prefix" --with-msw --disable-shared \
    --enable-unicode --enable-webview --enable-webviewie --disable-webviewedge \
    --with-zlib=sys --with-libpng=sys --with-libjpeg=sys --without-libtiff \
    --without-expat --disable-xrc --disable-html --disable-richtext \
    --disable-stc --disable-aui --disable-propgrid --disable-ribbon --disable-mediactrl \
    --disable-sound --without-opengl --disable-glcanvasegl --without-liblzma \
    --without-libcurl --disable-webrequest --disable-tests --without-regex \
    --disable-compat30 --enable-precomp-headers
  make -j "$jobs"
  make install
}

# HTTP and HTTPS alone, over Windows' own TLS (Schannel, with the system's
# certificate store), and none of the optional libraries: a check asks only
# for status lines.
curl() {
  local dir; dir=$(unpack curl)
  cmake -S "$dir" -B "$dir/out" -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_SYSTEM_PROCESSOR=AMD64 \
    -DCMAKE_C_COMPILER="$CC" -DCMAKE_RC_COMPILER="$RC" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="/usr/$host" \
    -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=ONLY -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY \
    -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=ONLY -DCMAKE_FIND_ROOT_PATH_MODE_PROGRAM=NEVER \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DENABLE_MANUAL=OFF \
    -DPICKY_COMPILER=OFF -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF \
    -DCURL_CA_BUNDLE=none -DCURL_CA_PATH=none -DHTTP_ONLY=ON \
    -DCURL_DISABLE_LDAP=ON -DCURL_DISABLE_LDAPS=ON -DCURL_USE_LIBPSL=OFF \
    -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBSSH=OFF -DUSE_LIBIDN2=OFF -DUSE_WIN32_IDN=OFF \
    -DUSE_NGHTTP2=OFF -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DUSE_LIBRTMP=OFF \
    -DCMAKE_DISABLE_FIND_PACKAGE_ZLIB=ON -DCMAKE_DISABLE_FIND_PACKAGE_Perl=ON \
    -DENABLE_UNICODE=ON -DENABLE_THREADED_RESOLVER=ON
  cmake --build "$dir/out" -j "$jobs"
  cmake --install "$dir/out"
}

step zlib zlib
step libpng libpng
step libjpeg libjpeg
step icu icu
step wxwidgets wxwidgets
step curl curl
