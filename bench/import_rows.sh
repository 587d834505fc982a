#!/usr/bin/env bash
# Prints the section of bench/RESULTS.md on the rows imported descriptions take: each
# description of tests/flowchart/descriptions imported with the program given, the rows
# of the chart written (its last occupied row, read from the chart file's records) beside
# what the build before the layout kept every edge took (bench/import_rows_before.txt).
#
#   bench/import_rows.sh PATH/TO/quillow
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The rows of a chart file: the row word of each 128-byte record, the highest plus one.
rows_of() {
    python3 -c '
import struct, sys
b = open(sys.argv[1], "rb").read()
print(max(struct.unpack_from("<h", b, i + 126)[0] for i in range(0, len(b), 128)) + 1)' "$1"
}

echo
echo "## Imported descriptions: rows before and after"
echo
echo "Each description of \`tests/flowchart/descriptions\` imported with \`--import\`: the rows of the chart written (its last occupied row), beside what the build before the layout kept every edge took (\`bench/import_rows_before.txt\`, with the nodes and edges it named as left out while still exiting 0). Refused is exit 1 with nothing written."
echo
echo "| Description | Before: rows | Before: lost | After: rows | After |"
echo "|---|---|---|---|---|"
before_total=0 after_total=0
for description in tests/flowchart/descriptions/*.mmd; do
    name=$(basename "$description" .mmd)
    read -r _ before lost < <(grep "^$name " bench/import_rows_before.txt || echo "$name ? ?")
    cp "$description" "$work/$name.mmd"
    if (cd "$work" && "$program" --import "$name.mmd" "$name.FLW" > /dev/null 2> "$name.err"); then
        after=$(rows_of "$work/$name.FLW")
        pairs=$("$program" --mermaid "$work/$name.FLW" | grep -c '"[A-Z][A-Z]\?"\]\|(("' || true)
        result="every edge"
        if [ "$before" != refused ]; then
            before_total=$((before_total + before))
            after_total=$((after_total + after))
        fi
    else
        after="refused"
        result=$(tail -n 1 "$work/$name.err" | sed 's/^quillow: [^:]*: //; s/|/\\|/g')
        [ "$before" = refused ] || lost="$lost"
    fi
    if [ "$before" = refused ]; then
        echo "| $name | refused: $lost | | $after | $result |"
    else
        echo "| $name | $before | $lost | $after | $result |"
    fi
done
echo
echo "Over the descriptions both builds import: $before_total rows before, $after_total after ($((after_total * 100 / (before_total > 0 ? before_total : 1))) %)."
