#!/usr/bin/env bash
# Refuses an include that climbs with "../" anywhere in the sources, and an include in
# src/ of a floor above the including file's own. The floors, bottom up: console and os
# (side by side, neither sees the other), shell/services, ui, chart, files, output, and
# the top of shell. src/testing and src/main.cpp may include every floor.
# usage: check_floors.sh SOURCE_ROOT
set -euo pipefail
cd "$1"

floor_of_folder() { # folder below src/ -> rank; nothing for a folder that is no floor
    case "$1" in
        console | os) echo 0 ;;
        shell/services) echo 1 ;;
        ui) echo 2 ;;
        chart) echo 3 ;;
        files) echo 4 ;;
        output) echo 5 ;;
        shell) echo 6 ;;
        testing | .) echo 7 ;;
    esac
}

# The floor folder an included path lies in: shell/services before shell.
folder_of_include() {
    case "$1" in
        shell/services/*) echo shell/services ;;
        */*) echo "${1%%/*}" ;;
    esac
}

failures=0
refuse() {
    echo "$1: $2" >&2
    failures=$((failures + 1))
}

mapfile -t sources < <(find src tests fuzz bench tools -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
for file in "${sources[@]}"; do
    own=""
    if [[ $file == src/* ]]; then
        own=$(dirname "${file#src/}")
    fi
    while IFS=: read -r line text; do
        target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1/' <<< "$text")
        if [[ $target == ../* || $target == */../* ]]; then
            refuse "$file:$line" "#include \"$target\" climbs with ../; name the file from its floor"
            continue
        fi
        [ -n "$own" ] || continue
        own_rank=$(floor_of_folder "$own")
        if [ -z "$own_rank" ]; then
            refuse "$file:$line" "src/$own is not a floor of the build"
            continue
        fi
        folder=$(folder_of_include "$target")
        rank=$(floor_of_folder "${folder:-none}")
        if [ -z "$folder" ] || [ -z "$rank" ] || [ "$folder" = . ]; then
            refuse "$file:$line" "#include \"$target\" names no floor of src/"
        elif [ "$rank" -gt "$own_rank" ]; then
            refuse "$file:$line" "#include \"$target\": $folder is a floor above $own"
        elif [ "$rank" -eq 0 ] && [ "$own_rank" -eq 0 ] && [ "$folder" != "$own" ]; then
            refuse "$file:$line" "#include \"$target\": console and os do not include each other"
        fi
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
done

if [ "$failures" -gt 0 ]; then
    echo "FAIL: $failures include(s) against the floors" >&2
    exit 1
fi
echo "floor check: ${#sources[@]} files, no include climbs or reaches a floor above"
