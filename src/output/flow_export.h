#pragma once
// The chart's flow graph written for programs that draw graphs: a flowchart in
// Mermaid's syntax and a directed graph in Graphviz's DOT language. One node per symbol
// with its typed text and a shape for its kind, one edge per flow with its label.

#include <string>

std::string mermaidFlowchart();
// `name` is the graph's name, the chart's.
std::string dotGraph(const std::string& name);
