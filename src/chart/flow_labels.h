#pragma once
// The labels of the flow's edges: the text typed on their line pieces, wherever a piece
// holds it (a chart drawn when the pieces' text fields lay elsewhere keeps its labels).

#include "chart/flow_runs.h"

#include <string>
#include <vector>

// The text typed on one line piece as a label reads it: its words, each run of blanks
// one blank.
std::string pieceLabel(const CellRecord& piece);
// The label of a line through these cells, which no other edge shares: the words
// typed on its pieces, in reading order.
std::string edgeLabel(const ChartGrid& chart, const std::vector<FlowCell>& cells);

// Gives each edge the labels typed on its pieces (traces[k] is edges[k]'s way): a piece
// only one edge passes is that edge's; one that several share belongs to the branch
// it stands on (a tee's text to the edges through its stem), else to the edge that
// goes straight on through the join beside it.
void labelEdges(const ChartGrid& chart, const FlowRuns& runs, const std::vector<EdgeTrace>& traces,
                std::vector<FlowEdge>& edges);
