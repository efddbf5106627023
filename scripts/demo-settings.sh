#!/bin/sh
# Writes the demo settings file: the demo database's folder, an invented station (name,
# frequency, town and the person responsible, in Ukrainian as the report is), the hours 6 to 9
# and Ukrainian ticked as a domestic language, so that the first report is a whole one. The file
# is Windows-1251 text with CR LF line ends, as the program reads it, and is written whole or
# not at all. The caller decides whether an existing file may be replaced.
# Usage: scripts/demo-settings.sh FILE DATABASE-FOLDER
set -eu
[ $# -eq 2 ] || { echo "usage: $0 FILE DATABASE-FOLDER" >&2; exit 2; }
file=$1
folder=$2
if ! printf '[Parms]\r\nPath=%s\r\nTRK=Радіо Хвиля\r\nFreq=104.5\r\nTown=Львів\r\nFIO=Петренко О.І.\r\nStartHour=6\r\nEndHour=9\r\n[Language]\r\nL1=Українська\r\n' \
    "$folder" | iconv -f UTF-8 -t WINDOWS-1251 > "$file.new"; then
    rm -f "$file.new"
    echo "The folder $folder has characters the settings file cannot hold." >&2
    exit 1
fi
mv "$file.new" "$file"
