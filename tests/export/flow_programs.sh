#!/usr/bin/env bash
# The --mermaid and --dot exports of every example chart and of the charts in
# tests/export/charts, fed to the real programs: Graphviz's dot lays each out and lists
# its edges, Mermaid's command-line tool renders each in chromium, and both must give
# exactly the edges flow_edges.txt lists, each with its label (every chart given there
# must be found). flow_edges_of.py reads the edges out of what each program made.
set -euo pipefail

program=$(realpath "$1")
examples=$(realpath "$2")
charts=$(realpath "$3")
edges=$(realpath "$4")
dot=${5:-}
mmdc=${6:-}
chromium=${7:-}
source "$(dirname "$0")/program_lib.sh"
[ -n "$dot" ] && [ -x "$dot" ] || fail "dot not found: install graphviz"
[ -n "$mmdc" ] && [ -x "$mmdc" ] ||
    fail "Mermaid's mmdc not found: run .ci/run, or PUPPETEER_SKIP_DOWNLOAD=1 npm i @mermaid-js/mermaid-cli in .cache/mermaid"
[ -n "$chromium" ] && [ -x "$chromium" ] || fail "chromium not found: install chromium"
command -v python3 >/dev/null || fail "python3 not found: install python3"
edges_of=$(realpath "$(dirname "$0")/flow_edges_of.py")
# No sandbox: CI runs as root, where chromium's sandbox cannot start.
printf '{"executablePath": "%s", "args": ["--no-sandbox"]}\n' "$chromium" > puppeteer.json

checked=0
while read -r name list; do
    case "$name" in '' | '#'*) continue ;; esac
    chart="$examples/$name"
    [ -e "$chart" ] || chart="$charts/$name"
    [ -e "$chart" ] || fail "$name: no such chart"
    # The edges as "FROM TO LABEL", one a line, sorted.
    want=$(for e in $list; do
        label=""
        case "$e" in *\'*) label=${e#*\'} label=${label%\'} ;; esac
        e=${e%%\'*}
        echo "${e%%>*} ${e#*>} $label" | sed 's/ $//'
    done | sort)

    "$program" --dot "$chart" > graph.dot || fail "$name: --dot failed"
    "$dot" -Tsvg graph.dot > graph.svg 2> dot.err || fail "$name: dot refused it: $(cat dot.err)"
    "$dot" -Tjson graph.dot > graph.json || fail "$name: dot could not lay it out"
    got=$(python3 "$edges_of" dot graph.json | sort)
    [ "$got" = "$want" ] || fail "$name: dot's edges differ:
$got
wanted:
$want"

    "$program" --mermaid "$chart" > chart.mmd || fail "$name: --mermaid failed"
    "$mmdc" -q -p puppeteer.json -i chart.mmd -o chart.svg > mmdc.log 2>&1 ||
        fail "$name: mmdc refused it: $(cat mmdc.log)"
    got=$(python3 "$edges_of" mermaid chart.svg | sort)
    [ "$got" = "$want" ] || fail "$name: Mermaid's edges differ:
$got
wanted:
$want"
    checked=$((checked + 1))
    echo "ok: $name"
done < "$edges"
# Every example is in the list, so a new one cannot be left out.
for chart in "$examples"/*.FLW; do
    grep -q "^$(basename "$chart") " "$edges" || fail "$(basename "$chart") has no line in flow_edges.txt"
done
# Texts each format must quote come out of both programs as typed (in the SVG's own
# escapes): quotes, brackets, |, %%, markup characters and reserved words.
"$program" --dot "$charts/TEXTS.FLW" | "$dot" -Tsvg > texts-dot.svg 2> dot.err ||
    fail "TEXTS.FLW: dot refused it: $(cat dot.err)"
"$program" --mermaid "$charts/TEXTS.FLW" > chart.mmd
"$mmdc" -q -p puppeteer.json -i chart.mmd -o texts-mermaid.svg > mmdc.log 2>&1 ||
    fail "TEXTS.FLW: mmdc refused it: $(cat mmdc.log)"
for text in 'say &quot;hi&quot;|say "hi"' 'x|y' 'end' 'graph' 'subgraph' 'node' 'a[b]{c}' \
    '%% no comment' 'a&lt;b&gt;&amp;c#1\' '`tick`' '&#45;&#45;&gt; edge|--&gt; edge'; do
    in_dot=${text%%|*} in_mermaid=${text#*|}
    [ "$text" = 'x|y' ] && in_dot='x|y' in_mermaid='x|y'
    grep -qF ">$in_dot</text>" texts-dot.svg || fail "TEXTS.FLW: dot does not show $in_dot"
    grep -qF "<p>$in_mermaid</p>" texts-mermaid.svg || fail "TEXTS.FLW: Mermaid does not show $in_mermaid"
done
# Every node shape, as TEXTS.FLW holds one of each, in one table: the cell, its symbol,
# the elements Graphviz draws its node with, and the one Mermaid draws its outline with
# (stored data is no oval, which would read as a start or an end).
shapes='A1 process polygon rect
A2 decision polygon polygon
A3 terminator path path
A4 data polygon polygon
A5 predefined polygon,polygon polygon
A6 document polygon,polyline,polyline path
B1 preparation polygon polygon
B2 manual-input polygon path
B3 loop-start polygon path
B4 off-page polygon path
B5 connector ellipse circle
C1 disk path,path path
C2 stored-data path,path path
C3 loop-end polygon path
C4 annotation - path
C5 text - rect'
drawn=$(python3 - texts-dot.svg texts-mermaid.svg <<'PY'
import re, sys
dot, mermaid = open(sys.argv[1]).read(), open(sys.argv[2]).read()
graphviz = {m.group(1): ','.join(re.findall(r'<(polygon|ellipse|path|polyline)\b', m.group(2))) or '-'
            for m in re.finditer(r'<g id="node\d+" class="node">\s*<title>([^<]*)</title>(.*?)</g>', dot, re.S)}
parts = re.split(r'<g class="node [^"]*" id="[^"]*flowchart-([A-Z][0-9]+)-\d+"', mermaid)
first = {parts[i]: (re.findall(r'<(rect|polygon|path|circle|ellipse)\b', parts[i + 1]) or ['-'])[0]
         for i in range(1, len(parts), 2)}
for cell in sorted(graphviz):
    print(cell, graphviz[cell], first.get(cell, '?'))
PY
)
while read -r cell kind in_dot in_mermaid; do
    got=$(grep "^$cell " <<< "$drawn") || fail "TEXTS.FLW: no node $cell ($kind) in the drawings"
    [ "$got" = "$cell $in_dot $in_mermaid" ] ||
        fail "TEXTS.FLW: the $kind is drawn as '${got#* }', not '$in_dot $in_mermaid'"
done <<< "$shapes"
echo "checked $checked charts"
