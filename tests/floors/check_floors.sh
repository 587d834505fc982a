#!/usr/bin/env bash
# Refuses an include that climbs with "../" anywhere in the sources, and an include in
# src/ of a floor the including file's floor does not see. The floors and what each
# sees are read from the build's own list (QUILLOW_FLOORS in CMakeLists.txt, bottom up,
# and any QUILLOW_FLOOR_BELOW_<floor> that narrows what a floor sees); src/testing and
# src/main.cpp may include every floor.
# usage: check_floors.sh SOURCE_ROOT
set -euo pipefail
cd "$1"

read -r -a floors < <(sed -nE 's/^set\(QUILLOW_FLOORS (.*)\)$/\1/p' CMakeLists.txt)
[ ${#floors[@]} -gt 0 ] || { echo "FAIL: no QUILLOW_FLOORS in CMakeLists.txt" >&2; exit 1; }
declare -A sees
below=()
for floor in "${floors[@]}"; do
    narrowed=$(sed -nE "s/^set\\(QUILLOW_FLOOR_BELOW_$floor( (.*))?\\)$/\\2/p" CMakeLists.txt)
    if grep -qE "^set\\(QUILLOW_FLOOR_BELOW_$floor[ )]" CMakeLists.txt; then
        sees[$floor]=" $floor ${narrowed//\"/} "
    else
        sees[$floor]=" $floor ${below[*]} "
    fi
    below+=("$floor")
done
sees[testing]=" ${floors[*]} testing "
sees[.]=" ${floors[*]} testing "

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
        if [ -z "${sees[$own]:-}" ]; then
            refuse "$file:$line" "src/$own is not a floor of the build"
            continue
        fi
        folder=${target%%/*}
        if [ "$folder" = "$target" ] || [ -z "${sees[$folder]:-}" ]; then
            refuse "$file:$line" "#include \"$target\" names no floor of src/"
        elif [[ ${sees[$own]} != *" $folder "* ]]; then
            refuse "$file:$line" "#include \"$target\": src/$own does not see $folder"
        fi
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
done

if [ "$failures" -gt 0 ]; then
    echo "FAIL: $failures include(s) against the floors" >&2
    exit 1
fi
echo "floor check: ${#sources[@]} files, no include climbs or reaches a floor it does not see"
