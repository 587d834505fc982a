#pragma once
// The box that lists the chart's flow problems over the foot of the chart area: a line
// each, "B5  a line that leads nowhere", ten in view. Up and Down pick one, Enter chooses
// it, Esc closes; F1 shows its help page. What it covers is put back when it closes.

#include "chart/flow_check.h"

#include <vector>

// The problem chosen with Enter, or -1 for Esc (or none to choose).
int chooseProblem(const std::vector<FlowProblem>& problems);
