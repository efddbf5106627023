#!/bin/sh
# Sets Velmora up on a Debian 12 machine and then starts it on the demo database (--run) or
# runs every test (--test). Run as root, or as a user who may use sudo for the packages.
set -eu
cd "$(dirname "$0")/.."
top=$(pwd)

mode=${1:---run}
# fonts-wine: the outline face with the metrics the window was laid out for. librsvg2-bin: draws
# the icon's sizes. desktop-file-utils: the install test checks the desktop entry with it.
packages="qt6-base-dev pxlib-dev libxlsxwriter-dev libreoffice-calc python3-openpyxl fonts-wine
    librsvg2-bin desktop-file-utils"
# Build tools: on the machine already, installed only where missing.
tools="cmake g++ make pkg-config"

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
    # The engine reads untrusted files: its tests run once more under the sanitizers.
    cmake -S "$top" -B "$top/build-asan" -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON \
        -DVELMORA_BENCH=OFF >/dev/null
    cmake --build "$top/build-asan" -j "$jobs"
    ctest --test-dir "$top/build-asan" --output-on-failure -j "$jobs" -L engine
    ;;
*)
    echo "usage: $0 [--run | --test]" >&2
    exit 2
    ;;
esac
