#!/bin/sh
# Makes the setup program (scripts/windows/velmora.nsi) that installs every file of FOLDER but
# its settings file, velmora.ini: an install in Program Files keeps each user's settings in
# %APPDATA%\Velmora instead. The files and the folders they make are listed for the script from
# FOLDER itself, so the uninstaller removes exactly what the setup installed.
# Usage: scripts/windows/make-setup.sh FOLDER VERSION SETUP.EXE
set -eu
folder=$(cd "$1" && pwd)
version=$2
out=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
nsi=$(cd "$(dirname "$0")" && pwd)/velmora.nsi
list=$out.files.nsh
(cd "$folder" && find . -type f ! -name velmora.ini | sort | sed 's|^\./||' |
    while IFS= read -r file; do
        case "$file" in
        */*) dir=${file%/*} ;;
        *) dir=. ;;
        esac
        # NSIS takes Windows' separator only.
        printf '${VelmoraEntry} "%s" "%s"\n' "$(echo "$dir" | tr / '\\')" "${file##*/}"
    done) >"$list.new"
# Every folder a file lies in, with the folders above it, the deepest first.
(cd "$folder" && find . -type f ! -name velmora.ini | sed -n 's|^\./\(.*\)/[^/]*$|\1|p' |
    while IFS= read -r dir; do
        while :; do
            echo "$dir"
            case "$dir" in
            */*) dir=${dir%/*} ;;
            *) break ;;
            esac
        done
    done | sort -u -r | tr / '\\' | sed 's|.*|${VelmoraFolder} "&"|') >>"$list.new"
mv "$list.new" "$list"
makensis -V2 -DVERSION="$version" -DSOURCE="$folder" -DFILES="$list" \
    -DSIZE_KB="$(du -sk --exclude=velmora.ini "$folder" | cut -f1)" -DOUTFILE="$out" "$nsi"
