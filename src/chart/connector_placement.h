#pragma once
// A flow carried by a pair of connectors where no line can be laid: a connector with
// the next free text beside a free side of each end, each joined to its end by the
// shortest line the router finds (or by stacking, a connector right below the start or
// right above the target), so that the graph reads one edge from the start to the
// target. The line tool, the moves and the import place pairs through this one
// function; the screen is not touched.

#include "chart/grid.h"

#include <string>
#include <string_view>

enum class ConnectorOutcome {
    Placed,
    NoRoomAtStart,  // no free side of the start takes a connector: nothing changed
    NoRoomAtTarget, // no free side of the target takes one: nothing changed
    NoMemory,       // no record for a cell: nothing changed
};

struct ConnectorPlacement {
    ConnectorOutcome outcome = ConnectorOutcome::NoRoomAtStart;
    FlowCell first{}, second{}; // the connector a line enters, the one a line leaves
    std::string text;
};

// The text of the next pair: the first of A to Z, then AA, AB, ... ZZ, that no
// connector of the chart holds.
std::string nextConnectorText(const ChartGrid& chart);

// Joins `from` (a symbol, or a cell of a line) to `to` (a symbol, a cell of a line or
// an empty cell) by a pair of connectors; a non-empty label is typed on the line into
// the first connector (on the line out of the second where the first is stacked right
// below the start). The graph then reads every edge it read before and the pair's.
ConnectorPlacement placeConnectorPair(ChartGrid& chart, FlowCell from, FlowCell to,
                                      std::string_view label = {});
