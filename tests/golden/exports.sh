#!/usr/bin/env bash
# Every way a chart leaves the program without a terminal, compared byte for byte with
# what was recorded: --print, --svg (light and dark), --mermaid and --dot of each example
# and test chart, and --import of each description here (the chart written, what standard
# error said, and the imported chart's print and Mermaid). QUILLOW_UPDATE_GOLDEN=1 records
# them anew instead.
set -euo pipefail

program=$(realpath "$1")
source_dir=$(realpath "$2")
golden="$source_dir/tests/golden"
source "$source_dir/tests/export/program_lib.sh"

failures=0
# Compares file $1 with the recording $2, or records it.
check() {
    if [ "${QUILLOW_UPDATE_GOLDEN:-}" = 1 ]; then
        mkdir -p "$(dirname "$2")"
        cp "$1" "$2"
    elif ! cmp -s "$1" "$2"; then
        echo "FAIL: $(basename "$2") differs from the recording"
        diff <(od -An -c "$2") <(od -An -c "$1") | head -20 || true
        failures=$((failures + 1))
    fi
}

exports() {
    local chart=$1 name=$2
    run --print "$chart" && check out "$golden/exports/$name.print"
    run --svg "$chart" && check out "$golden/exports/$name.svg"
    run --svg --theme=dark "$chart" && check out "$golden/exports/$name.dark.svg"
    run --mermaid "$chart" && check out "$golden/exports/$name.mmd"
    run --dot "$chart" && check out "$golden/exports/$name.dot"
}

for chart in "$source_dir"/examples/*.FLW "$source_dir"/tests/export/charts/*.FLW \
    "$golden"/charts/*.FLW; do
    exports "$chart" "$(basename "$chart" .FLW)"
done

for description in "$golden"/descriptions/*.mmd; do
    name=$(basename "$description" .mmd)
    rm -f IMPORTED.FLW
    run --import "$description" IMPORTED.FLW
    echo "exit $rc" >> err
    sed "s|$golden/descriptions/||g" err > said
    check said "$golden/imports/$name.err"
    [ -f IMPORTED.FLW ] && check IMPORTED.FLW "$golden/imports/$name.FLW"
    [ -f IMPORTED.FLW ] && exports IMPORTED.FLW "import-$name"
done

[ "$failures" -eq 0 ] || fail "$failures outputs differ from the recordings"
echo "all outputs as recorded"
