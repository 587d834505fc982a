#pragma once
// Connector pairs: two connectors (symbol 7) with the same text are one edge, from the
// symbol whose line enters the first to the symbol the second's line leads to; the
// edge's label is the label of the line into the first (or, where it has none, of the
// line out of the second). A group of connectors with one text pairs each one a line
// enters with each one a line leaves; a connector with lines both in and out, or with
// a text no other has, is no pair's and stays a node of the flow.

#include "chart/flow_types.h"

#include <string>

// The text of a connector as its pair reads it: the typed words, blanks run together.
std::string connectorText(const CellRecord& connector);

// Finds the connector pairs among the graph's nodes and edges and fills `flow`: every
// edge that touches no paired connector, then each pair's edges, by their nodes.
void pairConnectors(const ChartGrid& chart, FlowGraph& graph);
