#!/usr/bin/env bash
# --import with the built program, without a terminal: the chart written under the
# default name or the one given, never over an existing file; every example chart
# exported, imported and exported again with the same graph; the skipped statements
# and what could not be laid named on standard error; a syntax error as FILE:LINE:COLUMN
# with exit code 1 and nothing written; the command lines that are not understood.
set -euo pipefail

program=$(realpath "$1")
examples=$(realpath "$2")
source "$(dirname "$0")/program_lib.sh"

cat > order.mmd <<'MMD'
%% an order, checked until it is right
flowchart TD
    start([Start]) --> read[/Read order/]
    read --> check{Kind of order?}
    check -->|small| pack[Pack it]
    check -->|large| crate[Crate it]
    check -->|broken| fix[Repair the order]
    fix --> read
    pack & crate --> ship[Ship] --> stop([End])
    style ship fill:#f9f
MMD

run --import order.mmd
[ "$rc" -eq 0 ] || fail "--import: exit code $rc: $(cat err)"
[ -s ORDER.FLW ] || fail "--import: no ORDER.FLW beside the description"
[ "$(cat err)" = "quillow: order.mmd:10: style skipped" ] || fail "--import: standard error: $(cat err)"
run --print ORDER.FLW
for text in Start "Read order" "Kind of order?" "Pack it" "Crate it" "Repair the order" Ship End small large broken; do
    grep -qF "$text" out || fail "--import: \"$text\" is not in the chart"
done
run --svg ORDER.FLW
[ "$rc" -eq 0 ] || fail "--svg of the imported chart: exit code $rc"
# The chart's own flow, as --mermaid gives it, is the description's graph.
run --mermaid ORDER.FLW
[ "$rc" -eq 0 ] || fail "--mermaid of the imported chart: exit code $rc"
awk '
    /-->/ {
        label = ""
        if (match($0, /\|"[^"]*"\|/)) label = ":" substr($0, RSTART + 2, RLENGTH - 4)
        edges[n++] = $1 " " $NF label
        next
    }
    /"/ { id = $1; sub(/[^A-Z0-9].*/, "", id); t = $0; sub(/^[^"]*"/, "", t); sub(/".*$/, "", t); text[id] = t }
    END { for (i = 0; i < n; i++) { split(edges[i], e, " "); l = e[2]; sub(/^[A-Z0-9]*/, "", l); to = e[2]; sub(/:.*/, "", to); print text[e[1]] " > " text[to] l } }
' out | sort > graph
sort > expected <<'EDGES'
Start > Read order
Read order > Kind of order?
Kind of order? > Pack it:small
Kind of order? > Crate it:large
Kind of order? > Repair the order:broken
Repair the order > Read order
Pack it > Ship
Crate it > Ship
Ship > End
EDGES
diff expected graph > /dev/null || fail "--mermaid of the imported chart: $(diff expected graph)"

# Every example chart exported with --mermaid, imported and exported again: the same
# nodes (shapes and texts, wherever their lines break) and edges (directions and
# labels), whatever the cells.
graph_of() {
    awk '
        BEGIN { n = 0 }
        { gsub(/<br\/>/, " ") }
        /-->/ {
            label = ""
            if (match($0, /\|"[^"]*"\|/)) label = " " substr($0, RSTART + 1, RLENGTH - 2)
            from[n] = $1; to[n] = $NF; labels[n++] = label
            next
        }
        /^    / { id = $1; sub(/[^A-Z0-9].*/, "", id); node = $0; sub(/^ *[A-Z0-9]*/, "", node); nodes[id] = node }
        END {
            for (id in nodes) print "node " nodes[id]
            for (i = 0; i < n; i++) print "edge " nodes[from[i]] " > " nodes[to[i]] labels[i]
        }
    ' "$1" | sort
}
for chart in "$examples"/*.FLW; do
    name=$(basename "$chart" .FLW)
    "$program" --mermaid "$chart" > "$name.mmd" || fail "--mermaid $chart"
    "$program" --import "$name.mmd" "AGAIN$name.FLW" 2> err || fail "--import of $name's export: $(cat err)"
    [ ! -s err ] || fail "--import of $name's export: $(cat err)"
    "$program" --mermaid "AGAIN$name.FLW" > again.mmd
    diff <(graph_of "$name.mmd") <(graph_of again.mmd) > /dev/null ||
        fail "$name exported, imported and exported again: $(diff <(graph_of "$name.mmd") <(graph_of again.mmd))"
    [ "$(graph_of again.mmd | grep -c '^edge')" -gt 0 ] || fail "$name: no edges compared"
done

# An existing chart is never replaced, whatever the case of its name.
cp ORDER.FLW before.FLW
run --import order.mmd
[ "$rc" -eq 1 ] || fail "--import over ORDER.FLW: exit code $rc"
[ "$(cat err)" = "quillow: ORDER.FLW exists: not replaced" ] || fail "--import over ORDER.FLW: $(cat err)"
cmp -s ORDER.FLW before.FLW || fail "--import changed the existing ORDER.FLW"
run --import order.mmd before.flw
[ "$rc" -eq 1 ] || fail "--import over before.FLW (named in another case): exit code $rc"

# The chart's name given, in another directory.
mkdir charts
run --import order.mmd charts/PLAN.FLW
[ "$rc" -eq 0 ] && cmp -s charts/PLAN.FLW ORDER.FLW || fail "--import to charts/PLAN.FLW: $rc $(cat err)"

# A syntax error: FILE:LINE:COLUMN, exit code 1, nothing written.
printf 'flowchart TD\n  A --> B\n  B --> C{Done?\n' > broken.mmd
run --import broken.mmd
[ "$rc" -eq 1 ] || fail "syntax error: exit code $rc"
[ "$(cat err)" = 'quillow: broken.mmd:3:16: expected `}` to close `{` at column 10' ] ||
    fail "syntax error: $(cat err)"
[ ! -e BROKEN.FLW ] || fail "syntax error: BROKEN.FLW was written"

# A file that cannot be read, and the command lines that are not understood.
run --import missing.mmd
[ "$rc" -eq 1 ] && grep -q "cannot read missing.mmd" err || fail "missing file: $rc $(cat err)"
[ ! -e MISSING.FLW ] || fail "missing file: MISSING.FLW was written"
run --import
[ "$rc" -eq 2 ] && grep -q "^quillow: --import takes a description" err &&
    grep -q "^usage: quillow" err || fail "--import alone: $rc $(cat err)"
run --import a.mmd B.FLW C.FLW
[ "$rc" -eq 2 ] || fail "--import with three arguments: $rc"
run --help
grep -q -- "--import FILE.mmd" out || fail "--help does not name --import"

# A description in place of a chart with a syntax error: the editor does not start.
run broken.mmd
[ "$rc" -eq 1 ] && grep -q "broken.mmd:3:16:" err || fail "quillow broken.mmd: $rc $(cat err)"
# One that reads: its notes come before the editor starts (which needs a terminal here).
cp order.mmd "long order.mmd"
run "long order.mmd"
grep -qF "quillow: LONG ORDER.FLW is no DOS name: the chart opens unnamed" err ||
    fail "quillow \"long order.mmd\": $(cat err)"
grep -qF "quillow: long order.mmd:10: style skipped" err || fail "quillow \"long order.mmd\": $(cat err)"
echo "import: all checks passed"
