#pragma once
// quillow --check CHART.FLW: the chart's flow problems (chart/flow_check.h) on standard
// output, one line each, "CHART.FLW:B5: a line that leads nowhere", in reading order.

#include <string>

// The exit code: 0 for a chart without problems, 1 when it has any or cannot be read.
int checkCommand(const std::string& chart);
