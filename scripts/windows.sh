#!/bin/sh
# Builds Velmora for 64-bit Windows on Debian 12, a cross build with MinGW-w64, and makes in
# build-win64/ the folder a station unpacks (velmora-<version>-win64.zip) and the setup program
# (velmora-<version>-setup.exe). --test then runs the Windows programs under Wine against the
# Linux build (scripts/windows/wine-test.sh). Run as root, or as a user who may use sudo for the
# packages.
#
# The first run builds what Windows needs from Debian's own source packages into a cache outside
# the tree (VELMORA_WIN_CACHE, by default ~/.cache/velmora-windows): Qt's Core, Gui, Widgets and
# Test with the Windows platform plug-in and style (an hour or more on two cores), and
# libxlsxwriter with the minizip it bundles, and libzip. A later run builds only Velmora.
set -eu
cd "$(dirname "$0")/.."
top=$(pwd)

mode=${1:-}
case "$mode" in
"" | --test) ;;
*)
    echo "usage: $0 [--test]" >&2
    exit 2
    ;;
esac

cache=${VELMORA_WIN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/velmora-windows}
prefix=$cache/prefix
build=${VELMORA_WIN_BUILD:-$top/build-win64}
export VELMORA_WIN_PREFIX="$prefix"
toolchain=$top/scripts/windows/mingw-toolchain.cmake
jobs=$(nproc 2>/dev/null || echo 2)
say() { printf '== %s\n' "$*" >&2; }

# The cross compilers (the -posix ones: Qt needs std::thread), MinGW's zlib, NSIS, the host's Qt
# tools (moc, rcc, uic, lrelease serve the cross build) and what the Linux build needs: its demo
# database goes into the zip, and the test compares the Windows programs with it.
packages="g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    libz-mingw-w64-dev nsis ninja-build cmake pkg-config dpkg-dev xz-utils patch
    qt6-base-dev qt6-base-dev-tools qt6-l10n-tools qt6-tools-dev pxlib-dev libxlsxwriter-dev libzip-dev
    librsvg2-bin help2man g++ make qt6-translations-l10n python3"
if [ "$mode" = --test ]; then
    packages="$packages wine wine64 xvfb xdotool locales python3-openpyxl imagemagick"
fi
"$top/scripts/install-packages.sh" $packages

# apt-get source needs a deb-src entry for bookworm.
if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    say "adding Debian's source packages to apt's sources"
    mirror=$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n 1)
    sudo=""
    [ "$(id -u)" = 0 ] || sudo=sudo
    printf 'Types: deb-src\nURIs: %s\nSuites: bookworm\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
        "${mirror:-http://deb.debian.org/debian}" |
        $sudo tee /etc/apt/sources.list.d/velmora-deb-src.sources >/dev/null
    $sudo apt-get update
fi

mkdir -p "$cache/src" "$prefix"
source_of() { # PACKAGE: its .dsc and tarballs in $cache/src
    ls "$cache/src/$1"_*.dsc >/dev/null 2>&1 ||
        (cd "$cache/src" && apt-get source --download-only "$1")
}

# Qt, once. ICU stays off: the tables' code pages are decoded through a table compiled in
# (codepage/). The tablet feature needs wintab.h, which Debian's source lacks; OpenGL
# is not used, and dynamicgl must go with it. Nor are Direct2D (a second build of the platform
# plug-in), FreeType (Windows draws text with DirectWrite) or the JPEG and GIF plug-ins.
if [ ! -f "$prefix/lib/cmake/Qt6Widgets/Qt6WidgetsConfig.cmake" ]; then
    source_of qt6-base
    if [ ! -f "$cache/qt-src/CMakeLists.txt" ]; then
        say "unpacking Qt's source"
        rm -rf "$cache/qt-src" && mkdir -p "$cache/qt-src"
        tar -xJf "$cache/src"/qt6-base_*.orig.tar.xz -C "$cache/qt-src" --strip-components=1
        # Qt 6.4 builds its DirectWrite font engine only with Direct2D, but its platform plug-in
        # asks for it without: the plug-in then takes the GDI font database.
        sed -i 's/^#if QT_CONFIG(directwrite3)$/#if QT_CONFIG(directwrite3) \&\& QT_CONFIG(direct2d)/' \
            "$cache/qt-src/src/plugins/platforms/windows/qwindowsintegration.cpp"
    fi
    say "building Qt for Windows (an hour or more; logs in $cache/qt-build)"
    mkdir -p "$cache/qt-build"
    start=$(date +%s)
    (cd "$cache/qt-build" &&
        cmake -G Ninja -S "$cache/qt-src" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
            -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
            -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
            -DQT_QMAKE_TARGET_MKSPEC=win32-g++ -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
            -DBUILD_WITH_PCH=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_opengl=OFF \
            -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF \
            -DFEATURE_xml=OFF -DFEATURE_system_zlib=OFF -DFEATURE_testlib=ON \
            -DFEATURE_tabletevent=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_icu=OFF \
            -DFEATURE_direct2d=OFF -DFEATURE_freetype=OFF -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF \
            >configure.log 2>&1 &&
        nice ninja -j "$jobs" >build.log 2>&1 &&
        ninja install >install.log 2>&1) ||
        { echo "The Qt build failed: see $cache/qt-build/*.log" >&2; exit 1; }
    echo "Qt built in $(($(date +%s) - start)) s" | tee "$cache/qt-time.txt" >&2
fi

# libxlsxwriter, once, with the minizip it bundles and MinGW's zlib. On MinGW it would open its
# file through the C library's fopen, by a name in the system's code page; built as for MSVC it
# opens it by a UTF-8 name (office/XlsxWriter.cpp hands it one), so any folder will do. Its
# scratch files too: their folder's UTF-8 name is opened through the wide-character functions
# (xlsxwriter-utf8-tmpfile.patch), or a user's Cyrillic %TEMP% on an English Windows could not be
# written. Its numbers are printed by MinGW's own printf, which writes exponents as Linux does.
# The stamp marks a build with every one of these changes; one without it is built again.
xlsxwriter_stamp=$prefix/lib/velmora-xlsxwriter-utf8-tmpfile
if [ ! -f "$prefix/lib/pkgconfig/xlsxwriter.pc" ] || [ ! -f "$xlsxwriter_stamp" ]; then
    source_of libxlsxwriter
    say "building libxlsxwriter for Windows"
    rm -rf "$cache/xlsxwriter-src" "$cache/xlsxwriter-build"
    mkdir -p "$cache/xlsxwriter-src"
    tar -xzf "$cache/src"/libxlsxwriter_*.orig.tar.gz -C "$cache/xlsxwriter-src" --strip-components=1
    (cd "$cache/xlsxwriter-src" &&
        sed -i '/^#ifdef __MINGW32__$/{N;N;/#undef _WIN32/d}' src/packager.c src/utility.c &&
        sed -i 's/^    if(MSVC)$/    if(WIN32)/' CMakeLists.txt &&
        patch -p1 --quiet <"$top/scripts/windows/xlsxwriter-utf8-tmpfile.patch")
    cmake -G Ninja -S "$cache/xlsxwriter-src" -B "$cache/xlsxwriter-build" \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=ON \
        -DCMAKE_C_FLAGS="-D__USE_MINGW_ANSI_STDIO=1" >/dev/null
    cmake --build "$cache/xlsxwriter-build" -j "$jobs"
    cmake --install "$cache/xlsxwriter-build" >/dev/null
    touch "$xlsxwriter_stamp"
fi

# libzip, once, with MinGW's zlib and nothing else: the Excel template is made of a written
# workbook in memory (office/Template.cpp), so neither its file functions nor its encryption and
# other compressions are used.
if [ ! -f "$prefix/lib/pkgconfig/libzip.pc" ]; then
    source_of libzip
    say "building libzip for Windows"
    rm -rf "$cache/libzip-src" "$cache/libzip-build"
    mkdir -p "$cache/libzip-src"
    tar -xf "$(ls "$cache/src"/libzip_*.orig.tar.* | head -n 1)" -C "$cache/libzip-src" \
        --strip-components=1
    cmake -G Ninja -S "$cache/libzip-src" -B "$cache/libzip-build" \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=ON -DENABLE_BZIP2=OFF \
        -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF \
        -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF -DENABLE_WINDOWS_CRYPTO=OFF -DBUILD_TOOLS=OFF \
        -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF >/dev/null
    cmake --build "$cache/libzip-build" -j "$jobs"
    cmake --install "$cache/libzip-build" >/dev/null
fi

# The Linux build: the demo database (written with pxlib, which has no Windows build here) and,
# for the test, the programs the Windows ones are compared with, and the Linux side of the pxlib
# bridge through which the Windows test programs write their tables.
say "building the Linux programs and the demo database"
[ -f "$top/build/CMakeCache.txt" ] ||
    cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
linux_targets="demo-db velmora-sql velmora-report"
[ "$mode" = --test ] &&
    linux_targets="$linux_targets velmora-demo-db velmora-codepages velmora-pxlib-bridge"
cmake --build "$top/build" -j "$jobs" --target $linux_targets

say "building Velmora for Windows in $build"
PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig:/usr/x86_64-w64-mingw32/lib/pkgconfig \
    cmake -G Ninja -S "$top" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_BUILD_TYPE=Release -DVELMORA_WITH_PXLIB=OFF -DVELMORA_WINDOWS_TESTS=ON >/dev/null
cmake --build "$build" -j "$jobs"

version=$(sed -n 's/^project(Velmora VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")
name=velmora-$version-win64
folder=$build/$name
say "making $name.zip"
rm -rf "$folder"
mkdir -p "$folder/platforms" "$folder/styles" "$folder/demo"
cp "$build/bin/velmora.exe" "$build/bin/velmora-report.exe" "$build/bin/velmora-sql.exe" "$folder/"
cp "$prefix/plugins/platforms/qwindows.dll" "$folder/platforms/"
cp "$prefix/plugins/styles/qwindowsvistastyle.dll" "$folder/styles/"
cp "$top/build/demo/PlayList.db" "$top/build/demo/UseStyle.db" "$folder/demo/"
# Qt's own texts (a box's buttons, the folder picker) in Russian and Ukrainian, from Debian's Qt
# translations of the same Qt version: app/Languages.cpp looks for them in translations\.
mkdir -p "$folder/translations"
cp /usr/share/qt6/translations/qtbase_ru.qm /usr/share/qt6/translations/qtbase_uk.qm "$folder/translations/"
# No settings file: the first start opens on the settings tab with the station's fields empty,
# on C:\Orvantis where the suite keeps its tables there, else on the demo beside the programs
# (settings/SettingsPath.cpp). A station never reports under a name it did not enter.
# Every DLL that the programs and the plug-ins load, and what those load in turn.
"$top/scripts/windows/dlls.sh" "$folder" "$prefix/bin" \
    "$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")" \
    /usr/x86_64-w64-mingw32/lib
for f in "$folder"/*.exe "$folder"/*.dll "$folder"/*/*.dll; do
    x86_64-w64-mingw32-strip --strip-unneeded "$f"
done
rm -f "$build/$name.zip"
(cd "$build" && cmake -E tar cf "$name.zip" --format=zip "$name")
size=$(stat -c %s "$build/$name.zip")
[ "$size" -lt $((60 * 1024 * 1024)) ] || { echo "$name.zip is $size bytes, over 60 MB" >&2; exit 1; }

say "making velmora-$version-setup.exe"
"$top/scripts/windows/make-setup.sh" "$folder" "$version" "$build/velmora-$version-setup.exe"

echo "$build/$name.zip ($((size / 1024)) KiB)"
echo "$build/velmora-$version-setup.exe"

if [ "$mode" = --test ]; then
    exec "$top/scripts/windows/wine-test.sh" "$build" "$folder" "$build/velmora-$version-setup.exe"
fi
