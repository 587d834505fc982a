#pragma once
// The chart's flow graph written as a directed graph in Graphviz's DOT language: one
// node per symbol with its typed text and a shape for its kind, one edge per flow with
// its label.

#include <string>

// `name` is the graph's name, the chart's.
std::string dotGraph(const std::string& name);
