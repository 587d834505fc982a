#!/usr/bin/env bash
# The descriptions of tests/flowchart/descriptions, each as people keep them: Mermaid's
# own tool renders it; --import lays it out with every edge (the import reads the
# chart's flow back and refuses it otherwise); the chart's --mermaid export renders in
# Mermaid's tool too; and that export imported and exported again gives the same graph
# (nodes by their texts, edges with their labels). A description listed in
# refused.txt must be refused whole: exit 1, nothing written, its last line saying why.
set -euo pipefail

program=$(realpath "$1")
descriptions=$(realpath "$2")
mmdc=${3:-}
chromium=${4:-}
source "$(dirname "$0")/../export/program_lib.sh"
[ -n "$mmdc" ] && [ -x "$mmdc" ] ||
    fail "Mermaid's mmdc not found: run .ci/run, or PUPPETEER_SKIP_DOWNLOAD=1 npm i @mermaid-js/mermaid-cli in .cache/mermaid"
[ -n "$chromium" ] && [ -x "$chromium" ] || fail "chromium not found: install chromium"
# No sandbox: CI runs as root, where chromium's sandbox cannot start.
printf '{"executablePath": "%s", "args": ["--no-sandbox"]}\n' "$chromium" > puppeteer.json

render() {
    "$mmdc" -q -p puppeteer.json -i "$1" -o out.svg > mmdc.log 2>&1 || fail "$2: mmdc refused it: $(cat mmdc.log)"
}

# The graph of an export: "node TEXT" and "edge TEXT > TEXT LABEL" lines, sorted.
graph_of() {
    python3 - "$1" <<'PY'
import re, sys
nodes, out = {}, []
lines = open(sys.argv[1], encoding="utf-8").read().splitlines()
for line in lines:
    m = re.match(r'\s+([A-F][0-9]+)\S*?"(.*)"', line)
    if m and "-->" not in line and "---" not in line:
        nodes[m.group(1)] = m.group(2).replace("<br/>", " ")
for line in lines:
    m = re.match(r'\s+([A-F][0-9]+) (-->|---)(?:\|"(.*)"\|)? ([A-F][0-9]+)$', line)
    if m:
        out.append(f"edge {nodes[m.group(1)]} > {nodes[m.group(4)]} {m.group(3) or ''}")
out += [f"node {t}" for t in nodes.values()]
print("\n".join(sorted(out)))
PY
}

checked=0
for description in "$descriptions"/*.mmd; do
    name=$(basename "$description" .mmd)
    cp "$description" "$name.mmd"
    render "$name.mmd" "$name.mmd"
    run --import "$name.mmd" "$name.FLW"
    if grep -qx "$name" "$descriptions/refused.txt"; then
        [ "$rc" -eq 1 ] || fail "$name: imported, though listed as refused"
        [ ! -e "$name.FLW" ] || fail "$name: refused, yet $name.FLW was written"
        tail -n 1 err | grep -q "nothing laid out" || fail "$name: refused without saying so: $(cat err)"
        echo "refused as listed: $name: $(tail -n 1 err)"
        continue
    fi
    [ "$rc" -eq 0 ] || fail "$name: --import: exit code $rc: $(cat err)"
    run --mermaid "$name.FLW"
    [ "$rc" -eq 0 ] || fail "$name: --mermaid: exit code $rc"
    cp out "$name-1.mmd"
    render "$name-1.mmd" "$name: the export"
    run --import "$name-1.mmd" "$name-1.FLW"
    [ "$rc" -eq 0 ] || fail "$name: the export imported again: exit code $rc: $(cat err)"
    run --mermaid "$name-1.FLW"
    cp out "$name-2.mmd"
    [ "$(graph_of "$name-1.mmd")" = "$(graph_of "$name-2.mmd")" ] ||
        fail "$name: import, export, import changed the graph:
$(diff <(graph_of "$name-1.mmd") <(graph_of "$name-2.mmd"))"
    checked=$((checked + 1))
    echo "ok: $name"
done
echo "checked $checked descriptions"
