#pragma once
// A described flowchart laid out on the chart: its nodes placed in layers, their texts
// re-flowed into the symbols' fields, every edge laid as line pieces by the line
// router.

#include "files/flowchart_reader.h"

#include <string>
#include <vector>

// Lays the description out on the emptied chart, with the texts re-flowed into the
// symbols' fields and the edges laid. The problems name each node that did not fit,
// each text cut and each edge the router could not lay; the rest of the chart stays.
std::vector<std::string> layOutFlowchart(const FlowDescription& description);
