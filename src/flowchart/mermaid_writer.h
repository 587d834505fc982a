#pragma once
// The chart's flow graph written as a flowchart in Mermaid's syntax: one node per
// symbol with its typed text and the shape of its kind, one edge per flow with its
// label, so that the importer reads it back as the same graph.

#include <string>

std::string mermaidFlowchart();
