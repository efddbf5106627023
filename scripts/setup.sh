#!/bin/sh
# Sets Velmora up on a Debian 12 machine and then starts it on the demo database (--run) or
# runs every test (--test). Run as root, or as a user who may use sudo for the packages.
set -eu
cd "$(dirname "$0")/.."
top=$(pwd)

mode=${1:---run}
# libzip-dev: the Excel template made of a written workbook. fonts-wine: the outline face with
# the metrics the window was laid out for. librsvg2-bin: draws the icon's sizes.
# desktop-file-utils: the install test checks the desktop entry with it.
# help2man: the commands' man pages. dpkg-dev and file: the Debian package's dependencies, found
# by dpkg-shlibdeps. lintian: the package test checks the package with it. qt6-l10n-tools and
# qt6-tools-dev: lupdate and lrelease, and their CMake package, for the window's translations.
# qt6-translations-l10n: Qt's own texts (the boxes' buttons, the folder picker) in the window's
# language. poppler-utils: pdftotext, which measures the words of a printed summary.
# fonts-crosextra-carlito: the workbooks' default font's widths, as on the stations' computers,
# so that LibreOffice lays out and prints their columns as wide as they were sized.
packages="qt6-base-dev pxlib-dev libxlsxwriter-dev libzip-dev libreoffice-calc python3-openpyxl fonts-wine
    librsvg2-bin desktop-file-utils help2man dpkg-dev file lintian qt6-l10n-tools qt6-tools-dev
    qt6-translations-l10n poppler-utils fonts-crosextra-carlito"
# Build tools: on the machine already, installed only where missing.
tools="cmake g++ make pkg-config"

# The test command also fuzzes with clang's libFuzzer.
if [ "$mode" = --test ]; then
    tools="$tools clang libfuzzer-14-dev"
fi

"$top/scripts/install-packages.sh" $packages $tools

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$top/build" -j "$jobs"

case "$mode" in
--run)
    ini="$top/build/bin/velmora.ini"
    # The settings file beside the program, pointing at the demo database; never replaced.
    [ -e "$ini" ] || "$top/scripts/demo-settings.sh" "$ini" "$top/build/demo"
    exec "$top/build/bin/velmora"
    ;;
--test)
    export QT_QPA_PLATFORM=offscreen
    ctest --test-dir "$top/build" --output-on-failure -j "$jobs"
    # Every reader of outside input is tested once more under the sanitizers (the test programs
    # named in tests/CMakeLists.txt), and the fuzz corpora are replayed there too.
    cmake -S "$top" -B "$top/build-asan" -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON \
        -DVELMORA_BENCH=OFF >/dev/null
    cmake --build "$top/build-asan" -j "$jobs" --target velmora_sanitized
    ctest --test-dir "$top/build-asan" --output-on-failure -j "$jobs" -L 'sanitize|fuzz'
    # Each fuzz target then runs for a minute under libFuzzer, where clang is installed.
    if command -v clang++ >/dev/null 2>&1; then
        CC=clang CXX=clang++ cmake -S "$top" -B "$top/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DVELMORA_LIBFUZZER=ON -DVELMORA_SANITIZE=ON -DVELMORA_BENCH=OFF >/dev/null
        cmake --build "$top/build-fuzz" -j "$jobs" --target fuzz_table fuzz_memo fuzz_statement \
            fuzz_settings fuzz_typed_input
        "$top/fuzz/run.sh" "$top/build-fuzz" 60
    else
        echo "clang is not installed: the fuzz targets ran their corpora only." >&2
    fi
    ;;
*)
    echo "usage: $0 [--run | --test]" >&2
    exit 2
    ;;
esac
