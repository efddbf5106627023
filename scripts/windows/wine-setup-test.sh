#!/bin/sh
# Tries under Wine, in a Wine prefix of its own made afresh, what a station's administrator and a
# first start meet (scripts/windows/wine-test.sh calls it; it runs alone as well):
# - setup: the setup program refuses Windows 7 and a bad /TASKHOUR; an older version (the same
#   files under version 0.0, plus a file and a folder the new one dropped) installed with its
#   daily task at 05:15; the new one refusing while velmora.exe runs, then installed silently over
#   it (the older one's files gone, the task's hour kept); its programs' version information and
#   icon; the installed velmora.exe opening its window; the registered quiet uninstall, which
#   waits and leaves no file, folder, Start-menu entry, registration or task, and keeps the
#   user's settings;
# - first: the zip unpacked with no settings file opens on the settings tab with the station's
#   fields empty, on C:\Orvantis when it holds the suite's tables (made from the demo), else on
#   the demo; what the window saves is read back;
# - excel: the report handed to the program registered for .xltx (a stand-in that writes down
#   its arguments) as a template, and, with none registered, to LibreOffice (a stand-in on PATH)
#   with -n and the .xlsx;
# - qttexts: Qt's own texts in Russian and Ukrainian from translations\ (tst_qttexts.exe).
# The parts but setup need the real programs (not stand-ins for them).
# Usage: scripts/windows/wine-setup-test.sh BUILD-WIN64 ZIP-FOLDER SETUP.EXE
# VELMORA_SETUP_PARTS names the parts to run (default: setup first excel qttexts).
set -eu
build=$(cd "$1" && pwd)
folder=$(cd "$2" && pwd)
setup=$3
top=$(cd "$(dirname "$0")/../.." && pwd)
work=$build/wine-setup-test
# Emptied, not removed: its parent may be the administrator's, the folder the tests' user's.
mkdir -p "$work"
find "$work" -mindepth 1 -delete

export WINEPREFIX="$work/prefix"
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEDEBUG=-all
export DISPLAY=:${VELMORA_SETUP_XVFB_DISPLAY:-78}
failures=0
fail() {
    printf 'FAIL: %s\n' "$*" >&2
    failures=$((failures + 1))
}
pass() { printf 'ok: %s\n' "$*"; }
. "$top/scripts/windows/page.sh"
part() { case " ${VELMORA_SETUP_PARTS:-setup first excel qttexts} " in *" $1 "*) true ;; *) false ;; esac; }
Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
win() { LANG=${lang:-C.UTF-8} LC_ALL=${lang:-C.UTF-8} wine "$@"; }
restart() { # a new Wine session (a new locale needs one)
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
}
win wineboot -i >/dev/null 2>&1
wineserver -w
version=$(sed -n 's/^project(Velmora VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")
# The real programs, or stand-ins with the same names for the setup program's logic alone.
real=no
[ "$(stat -c %s "$folder/velmora.exe")" -gt 200000 ] && real=yes

# Little Windows programs, one file: a command line run as Windows' list of programs runs one,
# waited for; a program that only waits (given VELMORA_RUNNING_MARK), to be "velmora.exe
# running"; one that writes down its command line (a stand-in for Excel or LibreOffice); one
# that prints an exe's version and icon count.
tools=$work/tools
mkdir -p "$tools"
cat >"$tools/tools.c" <<'EOF'
#include <windows.h>
#include <shellapi.h>
#include <stdio.h>
static int run(wchar_t *line) {
    STARTUPINFOW si = {sizeof si};
    PROCESS_INFORMATION pi;
    DWORD code = 102;
    if (!CreateProcessW(NULL, line, NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi))
        return 101;
    WaitForSingleObject(pi.hProcess, INFINITE);
    GetExitCodeProcess(pi.hProcess, &code);
    return (int)code;
}
/* Its own name and its arguments as Windows split them, in UTF-8, a tab between each. */
static int record(int argc, wchar_t **argv) {
    FILE *log = _wgetenv(L"VELMORA_STANDIN_LOG") ? _wfopen(_wgetenv(L"VELMORA_STANDIN_LOG"), L"ab") : NULL;
    for (int i = 0; log && i < argc; ++i) {
        char text[4096];
        const wchar_t *name = i ? argv[i] : wcsrchr(argv[0], L'\\') ? wcsrchr(argv[0], L'\\') + 1 : argv[0];
        WideCharToMultiByte(CP_UTF8, 0, name, -1, text, sizeof text, NULL, NULL);
        fprintf(log, i + 1 < argc ? "%s\t" : "%s\n", text);
    }
    return log ? fclose(log) : 1;
}
static int version(const wchar_t *file) {
    DWORD ignored, size = GetFileVersionInfoSizeW(file, &ignored);
    static char data[65536];
    wchar_t *text;
    UINT length;
    char out[1024];
    if (!size || size > sizeof data || !GetFileVersionInfoW(file, 0, sizeof data, data))
        return 1;
    const wchar_t *keys[] = {L"ProductName", L"ProductVersion", L"FileDescription"};
    for (int i = 0; i < 3; ++i) {
        wchar_t path[128];
        swprintf(path, 128, L"\\StringFileInfo\\040904B0\\%ls", keys[i]);
        if (!VerQueryValueW(data, path, (void **)&text, &length))
            text = L"";
        WideCharToMultiByte(CP_UTF8, 0, text, -1, out, sizeof out, NULL, NULL);
        printf("%s\n", out);
    }
    printf("%u\n", ExtractIconExW(file, -1, NULL, NULL, 0));
    return 0;
}
int wmain(int argc, wchar_t **argv) {
    wchar_t name[MAX_PATH];
    GetModuleFileNameW(NULL, name, MAX_PATH);
    const wchar_t *mark = _wgetenv(L"VELMORA_RUNNING_MARK");
    if (mark) {
        FILE *out = _wfopen(mark, L"wb");
        if (out)
            fputs("running\n", out), fclose(out);
        Sleep(600000);
        return 0;
    }
    if (_wgetenv(L"VELMORA_STANDIN_LOG"))
        return record(argc, argv);
    if (argc == 3 && !wcscmp(argv[1], L"run"))
        return run(argv[2]);
    if (argc == 3 && !wcscmp(argv[1], L"version"))
        return version(argv[2]);
    return 100;
}
EOF
x86_64-w64-mingw32-gcc-posix -municode -O2 -o "$tools/tools.exe" "$tools/tools.c" -lversion -lshell32
cp "$tools/tools.exe" "$tools/record.exe"
mkdir -p "$tools/running"
cp "$tools/tools.exe" "$tools/running/velmora.exe"

until_file() { # FILE: waits for it, at most 30 s
    for _ in $(seq 30); do
        [ -s "$1" ] && return 0
        sleep 1
    done
    return 1
}

# The window's geometry as wine-test.sh measures it: the page below the tab bar, inside Wine's
# frame. click X Y clicks at a point of the page.
click() {
    eval "$(xdotool getwindowgeometry --shell "$window")"
    page_geometry
    xdotool mousemove --window "$window" $((frame + $1)) $((page + $2)) click 1
}
open_window() { # TITLE COMMAND...: starts the command and waits for its window
    title=$1
    shift
    "$@" >/dev/null 2>&1 &
    window=""
    for _ in $(seq 60); do
        window=$(xdotool search --name "^$title\$" 2>/dev/null | head -n 1) && [ -n "$window" ] && break
        sleep 1
    done
    sleep 3
    [ -n "$window" ]
}

ru_title="Вывод информации из плейлиста"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmora'
regvalue() { # NAME: the value of the uninstall key
    win reg query "$key" /v "$1" 2>/dev/null | sed -n "s/^ *$1 *REG_[A-Z]* *//p" | tr -d '\r'
}
programs="$WINEPREFIX/drive_c/Program Files/Velmora"
tasks="$WINEPREFIX/drive_c/windows/system32/tasks"
files_of() { (cd "$1" 2>/dev/null && find . -type f ! -name velmora.ini ! -name uninstall.exe ! -name archive-task.xml | sort); }
task_hour() { # the hour in the installed task's definition
    iconv -f UTF-16 -t UTF-8 "$programs/archive-task.xml" 2>/dev/null |
        sed -n 's/.*<StartBoundary>[0-9-]*T\([0-9:]*\):00<.*/\1/p'
}

if part setup; then
echo "== the setup program"
# Wine here reports Windows 7 unless told otherwise.
win winecfg /v win7
wineserver -w
status=0
win "$setup" /S || status=$?
if [ "$status" = 2 ] && [ ! -e "$programs" ]; then
    pass "setup /S on Windows 7: refused (exit status 2), nothing installed"
else
    fail "setup /S on Windows 7: exit status $status, $(ls "$programs" 2>/dev/null | wc -l) files"
fi
win winecfg /v win10
wineserver -w
for hour in 24:00 6:00 06:60 ab:cd 06-00; do
    status=0
    win "$setup" /S /TASKHOUR=$hour || status=$?
    [ "$status" = 2 ] && [ ! -e "$programs" ] || fail "setup /S /TASKHOUR=$hour: exit status $status"
done
pass "setup /S refused each bad /TASKHOUR"

# The older version: the same files, less a DLL's folder it lacked, plus a file and a folder
# that the new version dropped.
old=$work/velmora-0.0-win64
cp -r "$folder" "$old"
echo obsolete >"$old/obsolete.dll"
mkdir -p "$old/imageformats/old"
echo obsolete >"$old/imageformats/old/qold.dll"
"$top/scripts/windows/make-setup.sh" "$old" 0.0 "$work/velmora-0.0-setup.exe" >/dev/null 2>&1
win "$work/velmora-0.0-setup.exe" /S /TASKHOUR=05:15
if [ "$(files_of "$programs")" = "$(files_of "$old")" ] && [ "$(regvalue DisplayVersion)" = 0.0 ] &&
    [ "$(task_hour)" = 05:15 ] && [ -f "$tasks/Velmora archive" ]; then
    pass "version 0.0 installed with its daily task at 05:15"
else
    fail "version 0.0: $(files_of "$programs" | wc -l) files, version $(regvalue DisplayVersion), task at $(task_hour)"
fi
# A user's settings, which no setup program touches.
appdata=$(win cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')
settings_file="$(winepath -u "$appdata")/Velmora/velmora.ini"
mkdir -p "$(dirname "$settings_file")"
printf '[Parms]\r\nTRK=Mine\r\n' >"$settings_file"

# A running Velmora holds its files: the setup program does not go on.
VELMORA_RUNNING_MARK="$(winepath -w "$work/running")" win "$tools/running/velmora.exe" &
waiter=$!
until_file "$work/running" || fail "the stand-in velmora.exe did not start"
status=0
win "$setup" /S || status=$?
if [ "$status" = 2 ] && [ "$(regvalue DisplayVersion)" = 0.0 ] && [ -f "$programs/obsolete.dll" ]; then
    pass "setup /S while velmora.exe runs: refused (exit status 2), version 0.0 untouched"
else
    fail "setup /S while velmora.exe runs: exit status $status, version $(regvalue DisplayVersion)"
fi
kill "$waiter" 2>/dev/null || true
wait "$waiter" 2>/dev/null || true
restart

# The new version over the old one, silently: the old one's uninstaller ran first.
status=0
win "$setup" /S || status=$?
if [ "$status" = 0 ] && [ "$(files_of "$programs")" = "$(files_of "$folder")" ]; then
    pass "setup /S over version 0.0: the files of version $version alone, the dropped file and folder gone"
else
    fail "setup /S over version 0.0 (exit status $status): $(files_of "$programs" | tr '\n' ' ')"
fi
[ -f "$programs/uninstall.exe" ] || fail "no uninstaller installed"
[ "$(regvalue DisplayVersion)" = "$version" ] || fail "registered version: $(regvalue DisplayVersion)"
if [ "$(task_hour)" = 05:15 ] && [ "$(regvalue ArchiveTask)" = 05:15 ] && [ -f "$tasks/Velmora archive" ]; then
    pass "the daily task registered again at the hour the older install had"
else
    fail "the daily task: at $(task_hour), registered $(regvalue ArchiveTask)"
fi
# What the task runs, as Task Scheduler reads it (Wine keeps no trigger or action of it).
python3 - "$programs/archive-task.xml" <<'EOF' || fail "the task's definition: see above"
import sys, xml.etree.ElementTree as ET
ns = {"t": "http://schemas.microsoft.com/windows/2004/02/mit/task"}
task = ET.fromstring(open(sys.argv[1], encoding="utf-16").read())
command = task.find("t:Actions/t:Exec/t:Command", ns).text
assert command == r"C:\Program Files\Velmora\velmora-report.exe", command
assert task.find("t:Actions/t:Exec/t:Arguments", ns).text == "--catch-up"
assert task.find("t:Principals/t:Principal/t:GroupId", ns).text == "S-1-5-4"
assert task.find("t:Triggers/t:CalendarTrigger/t:ScheduleByDay/t:DaysInterval", ns).text == "1"
assert task.find("t:Settings/t:StartWhenAvailable", ns).text == "true"
EOF
find "$WINEPREFIX/drive_c" -iname 'Velmora.lnk' | grep -q . || fail "no Start-menu entry"
for exe in velmora.exe velmora-report.exe velmora-sql.exe; do
    info=$(win "$tools/tools.exe" version "C:\\Program Files\\Velmora\\$exe" | tr -d '\r' | tr '\n' '|')
    # Product, version, description, and the window's icon.
    case "$exe|$info" in
    velmora.exe"|Velmora|$version|Velmora: "*"|0|") fail "$exe carries no icon: $info" ;;
    *"|Velmora|$version|Velmora: "*) pass "$exe: $info" ;;
    *) fail "$exe carries no version information: $info" ;;
    esac
done

if [ "$real" = yes ]; then
    # The installed program opens its window, reading the user's settings from %APPDATA%.
    restart
    if lang=en_US.UTF-8 open_window 'Playlist information' win "$programs/velmora.exe"; then
        pass "the installed velmora.exe opened its window"
    else
        fail "the installed velmora.exe opened no window"
    fi
    restart
fi

# The quiet uninstall as Windows' list of programs registers it, started and waited for as a
# management tool would: when it returns, nothing is left.
quiet=$(regvalue QuietUninstallString)
status=0
win "$tools/tools.exe" run "$quiet" || status=$?
left=$(find "$programs" 2>/dev/null | head -n 5 | tr '\n' ' ')
if [ "$status" = 0 ] && [ -z "$left" ]; then
    pass "the quiet uninstall returned when done: no installed file or folder left"
else
    fail "the quiet uninstall (exit status $status) left: $left"
fi
find "$WINEPREFIX/drive_c" -iname 'Velmora.lnk' | grep -q . && fail "the Start-menu entry stayed"
win reg query "$key" >/dev/null 2>&1 && fail "the registration stayed in Windows' list of programs"
[ -e "$tasks/Velmora archive" ] && fail "the daily task stayed"
if [ "$(cat "$settings_file" 2>/dev/null)" = "$(printf '[Parms]\r\nTRK=Mine\r')" ]; then
    pass "the user's settings in %APPDATA%\\Velmora stayed"
else
    fail "the user's settings went or changed"
fi
restart
fi

if part first && [ "$real" = yes ]; then
echo "== the first start of the unpacked zip"
restart
lang=ru_RU.UTF-8
orvantis="$WINEPREFIX/drive_c/Orvantis"
for case in orvantis demo; do
    rm -rf "$orvantis" "$work/first"
    if [ "$case" = orvantis ]; then
        mkdir -p "$orvantis"
        cp "$folder/demo/"* "$orvantis/"
        expected='C:\Orvantis'
    else
        expected=$(winepath -w "$work/first/demo")
    fi
    cp -r "$folder" "$work/first"
    rm -f "$work/first/velmora.ini"
    if ! open_window "$ru_title" win "$work/first/velmora.exe"; then
        fail "first start ($case): no window"
        continue
    fi
    # "Save" on the settings tab (112, 232, 105 by 25): only that tab has a button there, so the
    # settings file it writes shows the tab was open, and holds what the fields held.
    click 164 244
    if until_file "$work/first/velmora.ini"; then
        saved=$(iconv -f WINDOWS-1251 -t UTF-8 "$work/first/velmora.ini" | tr -d '\r')
        station=$(printf '%s\n' "$saved" | sed -n 's/^\(TRK\|Freq\|Town\|FIO\)=\(..*\)$/\1=\2/p')
        if printf '%s\n' "$saved" | grep -qxF "Path=$expected" && [ -z "$station" ]; then
            pass "first start ($case): the settings tab, on $expected, the station's fields empty"
        else
            fail "first start ($case): saved $(printf '%s' "$saved" | tr '\n' ' ')"
        fi
    else
        fail "first start ($case): not on the settings tab (\"Save\" wrote no settings file)"
    fi
    restart
done
rm -rf "$orvantis"
fi

if part excel && [ "$real" = yes ]; then
echo "== the report handed to Excel, else LibreOffice"
lang=ru_RU.UTF-8
app=$work/excel
cp -r "$folder" "$app"
"$top/scripts/demo-settings.sh" "$app/velmora.ini" "$(winepath -w "$folder/demo")"
mkdir -p "$tools/path"
cp "$tools/record.exe" "$tools/path/soffice.exe"
for case in excel libreoffice; do
    log=$work/handed-$case.txt
    rm -f "$log"
    if [ "$case" = excel ]; then
        win reg add 'HKLM\Software\Classes\.xltx' /ve /d Velmora.TestTemplate /f >/dev/null
        win reg add 'HKLM\Software\Classes\Velmora.TestTemplate\shell\open\command' /ve \
            /d "\"$(winepath -w "$tools/record.exe")\" \"%1\"" /f >/dev/null
    else
        win reg delete 'HKLM\Software\Classes\.xltx' /f >/dev/null
        win reg delete 'HKLM\Software\Classes\Velmora.TestTemplate' /f >/dev/null
    fi
    restart
    WINEPATH=$(winepath -w "$tools/path")
    VELMORA_STANDIN_LOG=$(winepath -w "$log")
    export WINEPATH VELMORA_STANDIN_LOG
    if ! open_window "$ru_title" win "$app/velmora.exe"; then
        fail "$case: no window"
        continue
    fi
    # The newest date, then "Run" (64, 436, 265 by 41).
    click 40 6
    sleep 1
    click 196 456
    if until_file "$log"; then
        handed=$(head -n 1 "$log")
        case "$case|$handed" in
        excel"|record.exe	"*.xltx) pass "with a program for .xltx: it got the template ($handed)" ;;
        libreoffice"|soffice.exe	-n	"*.xlsx) pass "with none: LibreOffice got -n and the workbook ($handed)" ;;
        *) fail "$case: handed over $handed" ;;
        esac
        file=$(winepath -u "${handed##*	}")
        [ -s "$file" ] || fail "$case: the file handed over is not there: $file"
    else
        fail "$case: nothing handed over"
    fi
    restart
done
unset WINEPATH VELMORA_STANDIN_LOG
fi

if part qttexts && [ "$real" = yes ]; then
echo "== Qt's own texts from translations\\"
texts=$work/qttexts
cp -r "$folder" "$texts"
cp "$build/bin/window-tests/tst_qttexts.exe" "$texts/"
# The test programs' folder first: wine-test.sh gathered their DLLs there for the tests' user.
"$top/scripts/windows/dlls.sh" "$texts" "$build/bin" "$VELMORA_WIN_PREFIX/bin" \
    "$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")" /usr/x86_64-w64-mingw32/lib
log=$work/tst_qttexts.txt
lang=ru_RU.UTF-8
restart
if (cd "$texts" && win tst_qttexts.exe -o "$(winepath -w "$log")",txt >/dev/null 2>&1); then
    pass "tst_qttexts: $(grep '^Totals' "$log")"
else
    fail "tst_qttexts: $(grep -A3 '^FAIL' "$log" 2>/dev/null | head -n 8)"
fi
# Without the folder the box stays English: the test sees the difference.
rm -r "$texts/translations"
restart
if (cd "$texts" && win tst_qttexts.exe -o "$(winepath -w "$log.without")",txt >/dev/null 2>&1); then
    fail "tst_qttexts passed without translations\\: it cannot tell"
else
    pass "tst_qttexts fails without translations\\, as it should"
fi
fi
wineserver -k 2>/dev/null || true

[ "$real" = yes ] || echo "(stand-ins for the programs: the window's parts were not run)"
if [ "$failures" -gt 0 ]; then
    echo "$failures setup and first-start checks failed under Wine" >&2
    exit 1
fi
echo "Every setup and first-start check passed under Wine."
