#!/bin/sh
# Copies into FOLDER every DLL that its programs and DLLs (FOLDER/*.exe, *.dll, */*.dll)
# import, and what those import in turn, found in the folders named after it. A DLL found in none
# is Windows' own (KERNEL32, USER32, ...) and stays out.
# Usage: scripts/windows/dlls.sh FOLDER SEARCH-FOLDER...
set -eu
folder=$1
shift
imports() { x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^\tDLL Name: //p'; }
find_dll() { # NAME: its path in the search folders, ignoring letter case; empty when none
    for dir in $search; do
        # A folder this user may not read (another user's cache) holds nothing for it.
        found=$(find "$dir" -maxdepth 1 -iname "$1" -print -quit 2>/dev/null || true)
        [ -n "$found" ] && { echo "$found"; return 0; }
    done
    return 0
}
search="$*"
queue=$(ls "$folder"/*.exe "$folder"/*.dll "$folder"/*/*.dll 2>/dev/null || true)
while [ -n "$queue" ]; do
    next=""
    for binary in $queue; do
        for dll in $(imports "$binary"); do
            [ -e "$folder/$dll" ] && continue
            path=$(find_dll "$dll")
            [ -n "$path" ] || continue
            cp "$path" "$folder/$dll"
            next="$next $folder/$dll"
        done
    done
    queue=$next
done
