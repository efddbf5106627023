#!/bin/sh
# Makes the README's pictures again, from the demo database, on a virtual screen:
#   docs/window-report.png    the report tab, a date chosen
#   docs/window-settings.png  the settings tab
#   docs/window-quota.png     the quota tab
#   docs/report.png           the report that the button makes, as LibreOffice shows it
#   docs/summary.png          the quota summary of the demo week that velmora-report makes
#   docs/summary-items.png    its sheet of items, as the quota counted each
#   docs/summary-plays.png    its sheet of plays per song
#   docs/window-archive.png   the quota tab opened on the archive, caught up as the window starts
# The program runs as a user would run it: a settings file beside it, mouse clicks on the date,
# the tab and the button. It runs from a copy in a temporary folder, so the settings file of
# the build is never touched, and LibreOffice runs with a throw-away profile.
# Usage: scripts/screenshots.sh [build folder]   (default: build)
set -eu
cd "$(dirname "$0")/.."
top=$(pwd)
build=$(cd "${1:-$top/build}" 2>/dev/null && pwd || echo "${1:-$top/build}")

# The virtual screen, the window finder, the screenshot tool and the library that clicks; the
# window's font and what draws the icon, as the set-up installs them.
packages="xvfb x11-utils imagemagick libxtst6 libx11-6 python3 libreoffice-calc fonts-wine
    librsvg2-bin"
"$top/scripts/install-packages.sh" $packages

cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target velmora velmora-report demo-db >/dev/null

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
    [ -z "$app_pid" ] || kill "$app_pid" 2>/dev/null || true
    # LibreOffice was started by the program with the report of this run: only processes
    # naming this run's own folder are ours.
    for pid in $(pgrep -u "$(id -u)" -f -- "$work/" 2>/dev/null); do
        kill "$pid" 2>/dev/null || true
    done
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

# Russian dates as the station's computers show them; made here when the system lacks them.
if ! locale -a 2>/dev/null | grep -qix 'ru_RU.utf8'; then
    mkdir -p "$work/locale"
    localedef -i ru_RU -f UTF-8 "$work/locale/ru_RU.UTF-8" >/dev/null 2>&1 || true
    if [ -d "$work/locale/ru_RU.UTF-8" ]; then
        export LOCPATH="$work/locale"
    else
        echo "warning: no Russian locale; dates follow the system's" >&2
    fi
fi
export LC_ALL=ru_RU.UTF-8
export LANG=ru_RU.UTF-8
# The pictures show the original's Russian window, whatever language the desktop asks for.
export LANGUAGE=

# A home of its own: LibreOffice's profile starts fresh, without the first-start tips and
# without the bar that greets a new version.
export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config"
export TMPDIR="$work/tmp"
mkdir -p "$XDG_CONFIG_HOME/libreoffice/4/user" "$TMPDIR"
version=$(soffice --version 2>/dev/null | sed -n 's/^LibreOffice \([0-9]*\.[0-9]*\).*/\1/p')
cat > "$XDG_CONFIG_HOME/libreoffice/4/user/registrymodifications.xcu" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="ShowTipOfTheDay" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="FirstRun" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Setup/Office"><prop oor:name="ooSetupInstCompleted" oor:op="fuse"><value>true</value></prop></item>
<item oor:path="/org.openoffice.Setup/Product"><prop oor:name="ooSetupLastVersion" oor:op="fuse"><value>$version</value></prop></item>
</oor:items>
EOF

# The virtual screen, on the first free display.
Xvfb -displayfd 3 -screen 0 1100x800x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 50); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")"
export QT_QPA_PLATFORM=xcb

# Clicks at screen positions through the X test extension, one "x,y" per argument.
click() {
    python3 - "$@" <<'EOF'
import ctypes, sys, time
x11 = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
display = x11.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")
for point in sys.argv[1:]:
    x, y = (int(v) for v in point.split(","))
    xtst.XTestFakeMotionEvent(display, -1, x, y, 0)
    x11.XFlush(display)
    time.sleep(0.3)
    xtst.XTestFakeButtonEvent(display, 1, 1, 0)
    xtst.XTestFakeButtonEvent(display, 1, 0, 0)
    x11.XFlush(display)
    time.sleep(0.7)
EOF
}

# The id of the top-level window whose line in the window tree matches, once it is mapped.
find_window() {
    for _ in $(seq "$2"); do
        id=$(xwininfo -root -children 2>/dev/null | grep -E "$1" | awk '{print $1}' | while read -r w; do
            xwininfo -id "$w" 2>/dev/null | grep -q 'Map State: IsViewable' && echo "$w"
        done | head -n 1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.5
    done
    return 1
}

origin() { # "x y" of a window's top-left corner on the screen
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print x, y}'
}

# The program, from a copy with the demo's settings file, as the demo start writes it.
mkdir -p "$work/app"
cp "$build/bin/velmora" "$work/app/velmora"
"$top/scripts/demo-settings.sh" "$work/app/velmora.ini" "$build/demo"
# Starts the copy and finds its window: the original's 381 x 513 and the status bar below it.
start_window() {
    "$work/app/velmora" >"$work/velmora.log" 2>&1 &
    app_pid=$!
    window=$(find_window '381x5[0-9][0-9]\+' 60) || { echo "the window did not open" >&2; cat "$work/velmora.log" >&2; exit 1; }
    set -- $(origin "$window")
    wx=$1
    wy=$2
}
start_window
sleep 1

# Places within the window: the tab bar on top, then the page; the first date of the list
# near the page's top-left corner and the button below the memo.
page_top=$((wy + 26))
click "$((wx + 40)),$((page_top + 10))"
mkdir -p "$top/docs"
import -window "$window" "$top/docs/window-report.png"

click "$((wx + 150)),$((wy + 12))"
import -window "$window" "$top/docs/window-settings.png"

click "$((wx + 215)),$((wy + 12))"
import -window "$window" "$top/docs/window-quota.png"

click "$((wx + 60)),$((wy + 12))" "$((wx + 196)),$((page_top + 456))"

# The program wrote the report into its folder of shown workbooks and started LibreOffice.
for _ in $(seq 60); do
    report=$(find "$TMPDIR" -name '*.xlsx' 2>/dev/null | head -n 1)
    [ -n "$report" ] && break
    sleep 0.5
done
[ -n "$report" ] || { echo "no report was made" >&2; cat "$work/velmora.log" >&2; exit 1; }
calc=$(find_window 'LibreOffice Calc' 240) || { echo "LibreOffice did not show the report" >&2; exit 1; }
sleep 8
import -window "$calc" "$top/docs/report.png"

# The quota summary of the demo week, opened beside the report in the same LibreOffice.
"$build/bin/velmora-report" --ini "$work/app/velmora.ini" --out "$work/summary" --summary-only \
    2006-06-13..2006-06-19 >"$work/summary.log" 2>&1 || { cat "$work/summary.log" >&2; exit 1; }
# Under a name of plain letters, which the window finder reads whatever the title's encoding.
cp "$(find "$work/summary" -name '*.xlsx' | head -n 1)" "$work/quota-summary.xlsx"
soffice -o "$work/quota-summary.xlsx" >/dev/null 2>&1 &
shown=$(find_window 'quota-summary' 240) || { echo "LibreOffice did not show the summary" >&2; exit 1; }
sleep 8
import -window "$shown" "$top/docs/summary.png"

# Its items and its plays: copies of the same workbook that open at the second and at the third
# sheet. Only which sheet the spreadsheet opens at is changed, in the file's own text.
for sheet in items:2 plays:3; do
    name="quota-${sheet%:*}"
    python3 - "$work/quota-summary.xlsx" "$work/$name.xlsx" "${sheet#*:}" <<'EOF'
import re, sys, zipfile
source, target, sheet = sys.argv[1], sys.argv[2], int(sys.argv[3])
with zipfile.ZipFile(source) as zin, zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as zout:
    for item in zin.infolist():
        data = zin.read(item.filename)
        if item.filename == "xl/workbook.xml":
            data = re.sub(rb'\s*activeTab="\d+"', b"", data)
            data = data.replace(b"<workbookView ", b'<workbookView activeTab="%d" ' % (sheet - 1))
        elif item.filename.startswith("xl/worksheets/sheet"):
            data = data.replace(b' tabSelected="1"', b"")
            if item.filename == "xl/worksheets/sheet%d.xml" % sheet:
                data = data.replace(b"<sheetView ", b'<sheetView tabSelected="1" ', 1)
        zout.writestr(item, data)
EOF
    soffice -o "$work/$name.xlsx" >/dev/null 2>&1 &
    shown=$(find_window "$name" 240) || { echo "LibreOffice did not show $name" >&2; exit 1; }
    sleep 8
    import -window "$shown" "$top/docs/summary-${sheet%:*}.png"
done

# The morning view: the program again, with an archive folder in its settings file and the report
# command beside it; it catches the archive up over the demo as it starts.
kill "$app_pid" 2>/dev/null || true
cp "$build/bin/velmora-report" "$work/app/velmora-report"
printf '[Archive]\r\nFolder=%s\r\n' "$work/archive" >>"$work/app/velmora.ini"
start_window
for _ in $(seq 240); do
    [ "$(grep -c ',archived,' "$work/archive/index.csv" 2>/dev/null)" = 7 ] && break
    sleep 0.5
done
sleep 2
click "$((wx + 215)),$((wy + 12))"
import -window "$window" "$top/docs/window-archive.png"

echo "Pictures written: docs/window-report.png docs/window-settings.png docs/window-quota.png docs/report.png docs/summary.png docs/summary-items.png docs/summary-plays.png docs/window-archive.png"
