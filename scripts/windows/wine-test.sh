#!/bin/sh
# Runs the Windows build under Wine and compares it with the Linux build (scripts/windows.sh
# --test calls it once both are built):
# - the Windows test programs that need no window (tests/Windows.cmake);
# - velmora-sql.exe against build/bin/velmora-sql on every table of the shared fixtures and the
#   demo database: standard output byte for byte, the error line and the exit status;
# - velmora-report.exe against build/bin/velmora-report for the demo week: each workbook cell for
#   cell, the quota summary's workbook cell for cell and its CSV byte for byte;
# - the window on a virtual screen in Russian, Ukrainian and English, chosen by the locale Wine
#   is given: it lists the demo's dates and makes a report, which a stand-in viewer records and
#   which is compared with the Linux build's; the Ukrainian window's picture is kept;
# - the setup program and the first start: scripts/windows/wine-setup-test.sh.
# Usage: scripts/windows/wine-test.sh BUILD-WIN64 ZIP-FOLDER SETUP.EXE
# VELMORA_WINE_PARTS, when set, names the parts to run: tests sql report window setup.
set -eu
build=$1
folder=$2
setup=$3
top=$(cd "$(dirname "$0")/../.." && pwd)
linux=$top/build/bin
work=$build/wine-test
fixtures=${VELMORA_FIXTURES_DIR:-$top/../shared/fixtures/paradox}
[ -d "$fixtures" ] || { echo "The shared fixtures are missing: $fixtures (set VELMORA_FIXTURES_DIR)" >&2; exit 1; }
rm -rf "$work"
mkdir -p "$work"

export WINEPREFIX="$build/wine-prefix"
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=-all
export TZ=UTC
failures=0
fail() {
    printf 'FAIL: %s\n' "$*" >&2
    failures=$((failures + 1))
}
pass() { printf 'ok: %s\n' "$*"; }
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
part() { case " ${VELMORA_WINE_PARTS:-tests sql report window setup} " in *" $1 "*) true ;; *) false ;; esac; }

# Wine's Windows takes its language, code page and date format from glibc's locale.
missing=""
for l in ru_RU uk_UA en_US; do
    locale -a 2>/dev/null | grep -qi "^$l\.utf-\?8$" || missing="$missing $l"
done
if [ -n "$missing" ]; then
    sudo=""
    [ "$(id -u)" = 0 ] || sudo=sudo
    for l in $missing; do
        $sudo sed -i "s/^# *\($l\.UTF-8 UTF-8\)/\1/" /etc/locale.gen
    done
    $sudo locale-gen >/dev/null
fi

if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "== making the Wine prefix"
    LANG=C.UTF-8 wine wineboot -i >/dev/null 2>&1
    wineserver -w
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

if part tests; then
echo "== the Windows test programs"
tests=$work/tests
mkdir -p "$tests"
cp "$folder"/*.dll "$tests/"
cp -r "$folder/platforms" "$tests/"
for t in "$build"/bin/tst_*.exe; do
    cp "$t" "$tests/"
done
"$top/scripts/windows/dlls.sh" "$tests" "$VELMORA_WIN_PREFIX/bin" \
    "$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")" \
    /usr/x86_64-w64-mingw32/lib
for t in "$tests"/tst_*.exe; do
    name=$(basename "$t" .exe)
    # Under a Russian Windows, as ctest runs them under ru_RU. QtTest's own output reaches no
    # Unix file under Wine: it goes to a file of its own.
    lang=ru_RU.UTF-8
    log=$work/$name.txt
    if (cd "$tests" && winerun "$lang" "$t" -o "$(winepath -w "$log")",txt >/dev/null 2>&1); then
        pass "$name under $lang: $(grep '^Totals' "$log")"
    else
        fail "$name under $lang: $(grep -A3 '^FAIL' "$log" 2>/dev/null | head -n 8)"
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
echo "== velmora-report.exe and velmora-report"
mkdir -p "$report/win"
settings "$report/win.ini" "$(winepath -w "$top/build/demo" 2>/dev/null)"
(cd "$report" && winerun ru_RU.UTF-8 "$folder/velmora-report.exe" --ini win.ini --out win --summary "$week" \
    >win.out 2>win.err) || fail "velmora-report.exe failed: $(cat "$report/win.err")"
(cd "$report/linux" && ls) >"$report/linux.files"
(cd "$report/win" && ls) >"$report/win.files"
if ! cmp -s "$report/linux.files" "$report/win.files"; then
    fail "velmora-report: other files: $(diff "$report/linux.files" "$report/win.files" | tr '\n' ' ')"
fi
count=0
while IFS= read -r f; do
    case "$f" in
    *.xlsx)
        if out=$("$top/scripts/windows/same_workbooks.py" "$report/linux/$f" "$report/win/$f" 2>&1); then
            count=$((count + 1))
        else
            fail "velmora-report: $f differs: $out"
        fi
        ;;
    *.csv)
        if cmp -s "$report/linux/$f" "$report/win/$f"; then
            count=$((count + 1))
        else
            fail "velmora-report: $f differs byte for byte"
        fi
        ;;
    esac
done <"$report/linux.files"
pass "velmora-report: $count files of $(wc -l <"$report/linux.files") equal (workbooks cell for cell, CSV byte for byte)"
grep -q 'Квота' "$report/linux.files" || fail "velmora-report wrote no quota summary"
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
    # tab bar. The X window may hold Wine's own frame around the client area.
    eval "$(DISPLAY=$display xdotool getwindowgeometry --shell "$window")"
    border=$(((WIDTH - 381) / 2))
    tabs=22
    page=$((HEIGHT - border - (513 + 20) + tabs))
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
