#!/usr/bin/env python3
"""Prints the edges a real program made of an export, one "FROM TO LABEL" a line
(LABEL empty for an edge without one).

usage: flow_edges_of.py dot GRAPH.json   (what `dot -Tjson` wrote)
       flow_edges_of.py mermaid CHART.svg (what Mermaid's mmdc rendered)
"""

import html
import json
import re
import sys


def dot_edges(path):
    with open(path, encoding="utf-8") as f:
        graph = json.load(f)
    names = {o["_gvid"]: o["name"] for o in graph.get("objects", [])}
    return [(names[e["tail"]], names[e["head"]], e.get("label", "")) for e in graph.get("edges", [])]


# Each edge's label element carries the edge's id, L_FROM_TO_N, and its text in <p>.
MERMAID_LABEL = re.compile(
    r'data-id="L_([A-F][0-9]+)_([A-F][0-9]+)_[0-9]+".*?<span class="edgeLabel">(.*?)</span>', re.S
)


def mermaid_edges(path):
    with open(path, encoding="utf-8") as f:
        svg = f.read()
    edges = []
    for tail, head, inner in MERMAID_LABEL.findall(svg):
        text = re.sub(r"<[^>]+>", "", inner)
        edges.append((tail, head, html.unescape(text)))
    return edges


def main():
    kind, path = sys.argv[1], sys.argv[2]
    edges = dot_edges(path) if kind == "dot" else mermaid_edges(path)
    for line in sorted(f"{a} {b} {label}".rstrip() for a, b, label in edges):
        print(line)


if __name__ == "__main__":
    main()
