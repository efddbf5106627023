#!/bin/sh
# Runs the Windows build under Wine and compares it with the Linux build (scripts/windows.sh
# --test calls it once both are built). As a station's PC has it: a standard user, not an
# administrator (a Linux user of its own, VELMORA_WINE_USER, by default velmora-wine), for whom
# C:\ is not writable, whose %TEMP% and %APPDATA% are Cyrillic (C:\users\Петренко\...), under
# an English Windows (code page 1252) and a Russian one (1251):
# - the Windows test programs (tests/Windows.cmake), their tables written and read back by pxlib
#   on the Linux side and their workbooks read by openpyxl there (the pxlib bridge);
# - every code page's 256 characters as velmora-codepages.exe and velmora-codepages decode them;
# - velmora-sql.exe against build/bin/velmora-sql on every table of the shared fixtures and the
#   demo database: standard output byte for byte, the error line and the exit status;
# - velmora-report.exe against build/bin/velmora-report for the demo week, from and into folders
#   with Cyrillic names: each workbook cell for cell, the quota summary's and its evidence's
#   workbooks cell for cell and their CSV files byte for byte;
# - the window on a virtual screen in Russian, Ukrainian and English, chosen by the locale Wine
#   is given: it lists the demo's dates and makes a report, which a stand-in viewer records and
#   which is compared with the Linux build's; the Ukrainian window's picture is kept;
# - the setup program and the first start: scripts/windows/wine-setup-test.sh.
# Usage: scripts/windows/wine-test.sh BUILD-WIN64 ZIP-FOLDER SETUP.EXE
# VELMORA_WINE_PARTS, when set, names the parts to run: tests codepages sql report window setup.
# Run as root, it prepares the user, the locales and the prefix, then runs itself as that user.
set -eu
build=$1
folder=$2
setup=$3
top=$(cd "$(dirname "$0")/../.." && pwd)
linux=$top/build/bin
work=$build/wine-test
fixtures=${VELMORA_FIXTURES_DIR:-$top/../shared/fixtures/paradox}
[ -d "$fixtures" ] || { echo "The shared fixtures are missing: $fixtures (set VELMORA_FIXTURES_DIR)" >&2; exit 1; }
export WINEPREFIX="$build/wine-prefix"
# The Windows user's folder: %TEMP% and %APPDATA% lie in it, outside code page 1252.
profile='C:\users\Петренко'

if [ "$(id -u)" = 0 ]; then
    # Wine's Windows takes its language, code page and date format from glibc's locale.
    missing=""
    for l in ru_RU uk_UA en_US; do
        locale -a 2>/dev/null | grep -qi "^$l\.utf-\?8$" || missing="$missing $l"
    done
    if [ -n "$missing" ]; then
        for l in $missing; do
            sed -i "s/^# *\($l\.UTF-8 UTF-8\)/\1/" /etc/locale.gen
        done
        locale-gen >/dev/null
    fi
    user=${VELMORA_WINE_USER:-velmora-wine}
    id "$user" >/dev/null 2>&1 || useradd --create-home --shell /bin/sh "$user"
    home=$(getent passwd "$user" | cut -d: -f6)
    # What the user writes is the user's; what the programs read, it may read.
    mkdir -p "$work" "$WINEPREFIX" "$build/wine-setup-test"
    chown -R "$user:" "$work" "$WINEPREFIX" "$build/wine-setup-test"
    # The test programs run where they were built, beside the programs some of them start, with
    # every DLL and plug-in those need (Qt's own from the cache, which only root may read).
    cp "$folder"/*.dll "$build/bin/"
    mkdir -p "$build/bin/platforms" "$build/bin/styles"
    cp "$folder"/platforms/*.dll "$build/bin/platforms/"
    cp "$folder"/styles/*.dll "$build/bin/styles/"
    cp "$VELMORA_WIN_PREFIX"/plugins/platforms/*.dll "$build/bin/platforms/" 2>/dev/null || true
    "$top/scripts/windows/dlls.sh" "$build/bin" "$VELMORA_WIN_PREFIX/bin" \
        "$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")" \
        /usr/x86_64-w64-mingw32/lib
    exec runuser -u "$user" -- env HOME="$home" USER="$user" LOGNAME="$user" PATH="$PATH" \
        VELMORA_FIXTURES_DIR="$fixtures" VELMORA_WINE_PARTS="${VELMORA_WINE_PARTS:-}" \
        VELMORA_WIN_PREFIX="${VELMORA_WIN_PREFIX:-}" VELMORA_XVFB_DISPLAY="${VELMORA_XVFB_DISPLAY:-}" \
        "$0" "$build" "$folder" "$setup"
fi

find "$work" -mindepth 1 -delete 2>/dev/null || true
mkdir -p "$work"
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=-all
export TZ=UTC
failures=0
fail() {
    printf 'FAIL: %s\n' "$*" >&2
    failures=$((failures + 1))
}
pass() { printf 'ok: %s\n' "$*"; }
. "$top/scripts/windows/page.sh"
display=:${VELMORA_XVFB_DISPLAY:-77}
xvfb=""
screen() { # the virtual screen, started once
    [ -n "$xvfb" ] && return 0
    Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    trap 'kill $xvfb 2>/dev/null || true' EXIT
    sleep 2
}
settings() { # FILE FOLDER: the demo settings naming the tables' folder
    "$top/scripts/demo-settings.sh" "$1" "$2"
}
part() { case " ${VELMORA_WINE_PARTS:-tests codepages sql report window setup} " in *" $1 "*) true ;; *) false ;; esac; }

drive_c=$WINEPREFIX/drive_c
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "== making the Wine prefix"
    LANG=C.UTF-8 wine wineboot -i >/dev/null 2>&1
    wineserver -w
fi
if [ ! -f "$WINEPREFIX/velmora-profile" ]; then
    # The user's %TEMP% and %APPDATA% under a Cyrillic name, where Windows keeps them.
    mkdir -p "$drive_c/users/Петренко/Temp" "$drive_c/users/Петренко/AppData/Roaming" \
        "$drive_c/users/Петренко/AppData/Local"
    environment='HKCU\Environment'
    LANG=C.UTF-8 wine reg add "$environment" /v TEMP /t REG_SZ /d "$profile\\Temp" /f >/dev/null 2>&1
    LANG=C.UTF-8 wine reg add "$environment" /v TMP /t REG_SZ /d "$profile\\Temp" /f >/dev/null 2>&1
    folders='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer'
    for key in "User Shell Folders" "Shell Folders"; do
        LANG=C.UTF-8 wine reg add "$folders\\$key" /v AppData /t REG_SZ \
            /d "$profile\\AppData\\Roaming" /f >/dev/null 2>&1
        LANG=C.UTF-8 wine reg add "$folders\\$key" /v 'Local AppData' /t REG_SZ \
            /d "$profile\\AppData\\Local" /f >/dev/null 2>&1
    done
    wineserver -w
    touch "$WINEPREFIX/velmora-profile"
fi
# C:\ and Program Files are not the user's to write; the setup part writes Program Files as an
# administrator would.
chmod 555 "$drive_c" "$drive_c/Program Files"
# What a Windows program finds in its environment, in UTF-8 (cmd's echo writes the console's
# code page).
helpers=$work/helpers
mkdir -p "$helpers"
cat >"$helpers/getenv.c" <<'EOF'
#include <windows.h>
#include <stdio.h>
int wmain(int argc, wchar_t **argv) {
    char text[4096];
    const wchar_t *value = argc > 1 ? _wgetenv(argv[1]) : NULL;
    if (!value || !WideCharToMultiByte(CP_UTF8, 0, value, -1, text, sizeof text, NULL, NULL))
        return 1;
    fputs(text, stdout);
    return 0;
}
EOF
x86_64-w64-mingw32-gcc-posix -municode -O2 -o "$helpers/getenv.exe" "$helpers/getenv.c"
windows_env() { wine "$helpers/getenv.exe" "$1" 2>/dev/null; }
for name in TEMP APPDATA; do
    got=$(LANG=en_US.UTF-8 windows_env "$name" || true)
    case "$got" in
    "$profile"*) ;;
    *) fail "%$name% is \"$got\", not in $profile" ;;
    esac
done
if (: >"$drive_c/velmora-probe") 2>/dev/null; then
    rm -f "$drive_c/velmora-probe"
    fail "C:\\ is writable: the tests do not run as a standard user"
fi

# The Linux build's reports of the demo week, to compare with. Russian on both sides: their short
# date format is the same (Windows' Ukrainian one has a four-digit year where glibc's has two),
# and it names the files.
report=$work/report
week=2006-06-13..2006-06-19
mkdir -p "$report/linux"
settings "$report/linux.ini" "$top/build/demo"
(cd "$report" && LC_ALL=ru_RU.UTF-8 "$linux/velmora-report" --ini linux.ini --out linux --summary "$week" \
    >linux.out 2>linux.err) || fail "velmora-report failed: $(cat "$report/linux.err")"
# A new locale needs a new Wine session.
winerun() { # LANG PROGRAM ARGUMENTS...: the program under Wine in that locale
    lang=$1
    shift
    if [ "$lang" != "${wine_lang:-}" ]; then
        wineserver -k 2>/dev/null || true
        wineserver -w 2>/dev/null || true
        wine_lang=$lang
    fi
    LANG=$lang LC_ALL=$lang wine "$@"
}

tests=$build/bin
if part tests; then
echo "== the Windows test programs"
# pxlib and openpyxl answer them from the Linux side.
platform=offscreen
[ -f "$tests/platforms/qoffscreen.dll" ] || { platform=windows; screen; }
export QT_QPA_PLATFORM=$platform VELMORA_REQUIRE_FIXTURES=1
export VELMORA_PXLIB_BRIDGE="$linux/velmora-pxlib-bridge"
# Each test program's windows inside a desktop of Wine's own: on a bare X screen no window
# manager hands them the focus, and the window tests wait for their window to be active, as on
# Windows. The programs under test keep their own windows, which the window part below finds.
for t in "$tests"/tst_*.exe; do
    LANG=C.UTF-8 wine reg add "HKCU\\Software\\Wine\\AppDefaults\\$(basename "$t")\\Explorer" \
        /v Desktop /t REG_SZ /d Default /f >/dev/null 2>&1
done
LANG=C.UTF-8 wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /t REG_SZ \
    /d 1024x768 /f >/dev/null 2>&1
# Under a Russian Windows, as ctest runs them under ru_RU, then under an English one. QtTest's own
# output reaches no Unix file under Wine: it goes to a file of its own.
for lang in ru_RU.UTF-8 en_US.UTF-8; do
    for t in "$tests"/tst_*.exe; do
        name=$(basename "$t" .exe)
        log=$work/$name-$lang.txt
        cd "$work"
        if DISPLAY=$display winerun "$lang" "$t" -o "$(winepath -w "$log")",txt \
            >"$work/$name-$lang.out" 2>&1; then
            pass "$name under $lang: $(grep '^Totals' "$log")"
        else
            fail "$name under $lang: $(grep -A3 '^FAIL' "$log" 2>/dev/null | head -n 8)"
        fi
        cd "$top"
    done
done
unset QT_QPA_PLATFORM VELMORA_REQUIRE_FIXTURES VELMORA_PXLIB_BRIDGE
fi

if part codepages; then
echo "== every code page's characters, velmora-codepages.exe and velmora-codepages"
"$linux/velmora-codepages" >"$work/codepages.linux"
for lang in ru_RU.UTF-8 en_US.UTF-8; do
    winerun "$lang" "$build/bin/velmora-codepages.exe" 2>/dev/null | tr -d '\r' >"$work/codepages.$lang"
    if [ -s "$work/codepages.linux" ] && cmp -s "$work/codepages.linux" "$work/codepages.$lang"; then
        pass "all 256 bytes of $(($(wc -l <"$work/codepages.linux") - 2)) code pages decode alike under $lang"
    else
        fail "the code pages decode otherwise under $lang (see $work/codepages.*)"
    fi
done
fi

if part sql; then
echo "== velmora-sql.exe and velmora-sql"
# One statement per table, named by a relative path so that the error lines name it alike.
sql=$work/sql
mkdir -p "$sql/tables"
cp "$fixtures"/* "$sql/tables/"
cp "$top"/build/demo/* "$sql/tables/"
compare_sql() { # NAME STATEMENT
    (cd "$sql" && LC_ALL=ru_RU.UTF-8 "$linux/velmora-sql" "$2" >"$1.linux.out" 2>"$1.linux.err") &&
        echo 0 >"$sql/$1.linux.status" || echo $? >"$sql/$1.linux.status"
    (cd "$sql" && winerun ru_RU.UTF-8 "$folder/velmora-sql.exe" "$2" >"$1.win.out" 2>"$1.win.err") &&
        echo 0 >"$sql/$1.win.status" || echo $? >"$sql/$1.win.status"
    for part in out err status; do
        if ! cmp -s "$sql/$1.linux.$part" "$sql/$1.win.$part"; then
            fail "velmora-sql: $1: standard $part differs (see $sql/$1.*.$part)"
            return
        fi
    done
    pass "velmora-sql: $1 ($(wc -c <"$sql/$1.win.out") bytes, status $(cat "$sql/$1.win.status"))"
}
for table in "$sql"/tables/*; do
    case "$table" in
    *.db | *.DB) ;;
    *) continue ;;
    esac
    name=$(basename "$table")
    compare_sql "$name" "SELECT * FROM \"tables/$name\""
done
compare_sql dates 'SELECT DISTINCT FDate FROM "tables/PlayList.db" ORDER BY FDate DESC'
compare_sql one-date 'SELECT * FROM "tables/PlayList.db" WHERE FDate = "19.06.2006" ORDER BY FTime'
compare_sql missing-table 'SELECT * FROM "tables/Nothing.db"'
compare_sql bad-statement 'SELECT FROM WHERE'
# Line ends are LF, as on Linux: no carriage return where the values hold none.
if grep -q "$(printf '\r')" "$sql/dates.win.out" "$sql/PlayList.db.win.out"; then
    fail "velmora-sql.exe ended its lines with CR LF"
fi
fi

if part report; then
echo "== velmora-report.exe and velmora-report, in folders with Cyrillic names"
# The tables in a Cyrillic folder, the reports into another, %TEMP% Cyrillic: under a Russian
# Windows the files equal the Linux build's; under an English one (code page 1252, its dates
# M/d/yyyy in the files' names) as many files, each read by openpyxl.
tables="$report/Бази даних/Плейлист"
mkdir -p "$tables"
cp "$top"/build/demo/* "$tables/"
settings "$report/win.ini" "$(winepath -w "$tables" 2>/dev/null)"
(cd "$report/linux" && ls) >"$report/linux.files"
for lang in ru_RU.UTF-8 en_US.UTF-8; do
    out="Звіти ${lang%%_*}"
    mkdir -p "$report/$out"
    if ! (cd "$report" && winerun "$lang" "$folder/velmora-report.exe" --ini win.ini --out "$out" \
        --summary "$week" >"win-$lang.out" 2>"win-$lang.err"); then
        fail "velmora-report.exe under $lang failed: $(cat "$report/win-$lang.err")"
        continue
    fi
    (cd "$report/$out" && ls) >"$report/win-$lang.files"
    count=0
    case $lang in
    ru*)
        if ! cmp -s "$report/linux.files" "$report/win-$lang.files"; then
            fail "velmora-report under $lang: other files: $(diff "$report/linux.files" "$report/win-$lang.files" | tr '\n' ' ')"
        fi
        while IFS= read -r f; do
            case "$f" in
            *.xlsx)
                if d=$("$top/scripts/windows/same_workbooks.py" "$report/linux/$f" "$report/$out/$f" 2>&1); then
                    count=$((count + 1))
                else
                    fail "velmora-report under $lang: $f differs: $d"
                fi
                ;;
            *.csv)
                if cmp -s "$report/linux/$f" "$report/$out/$f"; then
                    count=$((count + 1))
                else
                    fail "velmora-report under $lang: $f differs byte for byte"
                fi
                ;;
            esac
        done <"$report/linux.files"
        pass "velmora-report under $lang: $count files of $(wc -l <"$report/linux.files") equal to the Linux build's (workbooks cell for cell, CSV byte for byte)"
        ;;
    *)
        [ "$(wc -l <"$report/win-$lang.files")" = "$(wc -l <"$report/linux.files")" ] ||
            fail "velmora-report under $lang made $(wc -l <"$report/win-$lang.files") files, the Linux build $(wc -l <"$report/linux.files")"
        while IFS= read -r f; do
            case "$f" in
            *.xlsx)
                if python3 "$top/tests/support/dump_workbook.py" "$report/$out/$f" 0 >/dev/null 2>&1; then
                    count=$((count + 1))
                else
                    fail "velmora-report under $lang: openpyxl cannot read $f"
                fi
                ;;
            esac
        done <"$report/win-$lang.files"
        pass "velmora-report under $lang: $(wc -l <"$report/win-$lang.files") files, $count workbooks read by openpyxl"
        ;;
    esac
    grep -q 'Квота' "$report/win-$lang.files" || fail "velmora-report.exe under $lang wrote no quota summary"
done
fi

if part window; then
echo "== the window on a virtual screen"
# A stand-in for LibreOffice on Wine's PATH records what the window hands over.
standin=$work/standin
mkdir -p "$standin"
cat >"$standin/soffice.c" <<'EOF'
#include <windows.h>
#include <stdio.h>
int main(void) {
    char line[8192];
    const wchar_t *log = _wgetenv(L"VELMORA_STANDIN_LOG");
    WideCharToMultiByte(CP_UTF8, 0, GetCommandLineW(), -1, line, sizeof line, NULL, NULL);
    FILE *out = log ? _wfopen(log, L"ab") : NULL;
    if (!out)
        return 1;
    fprintf(out, "%s\n", line);
    fclose(out);
    return 0;
}
EOF
x86_64-w64-mingw32-gcc-posix -O2 -o "$standin/soffice.exe" "$standin/soffice.c"
app=$work/app
cp -r "$folder" "$app"
settings "$app/velmora.ini" "$(winepath -w "$top/build/demo" 2>/dev/null)"
screen
for lang in ru_RU.UTF-8 uk_UA.UTF-8 en_US.UTF-8; do
    case $lang in
    ru*) title="Вывод информации из плейлиста" ;;
    uk*) title="Виведення інформації з плейлиста" ;;
    en*) title="Playlist information" ;;
    esac
    log=$work/handed-$lang.txt
    rm -f "$log"
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    wine_lang=$lang
    DISPLAY=$display LANG=$lang LC_ALL=$lang WINEPATH="$(winepath -w "$standin")" \
        VELMORA_STANDIN_LOG="$(winepath -w "$log")" wine "$app/velmora.exe" >"$work/window-$lang.log" 2>&1 &
    window=""
    for _ in $(seq 60); do
        window=$(DISPLAY=$display xdotool search --name "^$title\$" 2>/dev/null | head -n 1) && [ -n "$window" ] && break
        sleep 1
    done
    if [ -z "$window" ]; then
        fail "the window in $lang: no window titled \"$title\""
        continue
    fi
    sleep 3
    # The button "Run" lies at (64, 436) on the report tab, 265 by 41: its middle, below the
    # tab bar.
    eval "$(DISPLAY=$display xdotool getwindowgeometry --shell "$window")"
    page_geometry
    border=$frame
    # The first date of the list (the newest), then the button.
    DISPLAY=$display xdotool mousemove --window "$window" $((border + 40)) $((page + 6)) click 1
    sleep 1
    DISPLAY=$display xdotool mousemove --window "$window" $((border + 64 + 132)) \
        $((page + 436 + 20)) click 1
    for _ in $(seq 30); do
        [ -s "$log" ] && break
        sleep 1
    done
    sleep 2
    DISPLAY=$display import -window "$window" "$work/window-$lang.png" 2>/dev/null || true
    if [ ! -s "$log" ]; then
        fail "the window in $lang: no report handed over (picture: $work/window-$lang.png)"
    else
        handed=$(sed -n 's/.*-n "\?\([^"]*\.xlsx\)"\?.*/\1/p' "$log" | head -n 1)
        file=$(winepath -u "$handed" 2>/dev/null)
        # The date in the file's name, in Windows' short format: d.M.y, or M/d/y in English
        # (the slashes made dashes in the name). The Linux build's report of that date is the
        # one made above; an English date reads as the Russian one there.
        set -- $(basename "$file" .xlsx | sed -n 's/.* \([0-9]*\)[^0-9]\([0-9]*\)[^0-9]\([0-9]\{4\}\).*/\1 \2 \3/p') "" "" ""
        replace=""
        case $lang in
        en*)
            day=$(printf %02d "$2") month=$(printf %02d "$1") year=$3
            replace="--replace $1/$2/$3 $day.$month.$year --replace $1-$2-$3 $day.$month.$year"
            replace="$replace --replace $(date +%-m/%-d/%Y) $(date +%d.%m.%Y)"
            ;;
        *) day=$1 month=$2 year=$3 ;;
        esac
        linux_file="$report/linux/Отчет за $day.$month.$year.xlsx"
        if [ -f "$file" ] && [ -f "$linux_file" ] &&
            out=$("$top/scripts/windows/same_workbooks.py" $replace "$file" "$linux_file" 2>&1); then
            pass "the window in $lang: titled \"$title\", handed over the report of $day.$month.$year, equal to the Linux build's"
        else
            fail "the window in $lang: the report handed over ($handed) is not the Linux build's: ${out:-no such report}"
        fi
    fi
    DISPLAY=$display xdotool windowclose "$window" 2>/dev/null || true
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
done
[ -s "$work/window-uk_UA.UTF-8.png" ] && cp "$work/window-uk_UA.UTF-8.png" "$work/window.png"
fi

part setup && { "$top/scripts/windows/wine-setup-test.sh" "$build" "$folder" "$setup" || fail "the setup program or the first start (above)"; }

if [ "$failures" -gt 0 ]; then
    echo "$failures checks failed under Wine" >&2
    exit 1
fi
echo "Every check passed under Wine."
