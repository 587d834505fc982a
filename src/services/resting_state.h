#pragma once
// The chart's resting state (its colours, the current cell's window for output) is the
// chart's to know; the floors below it return there through a hook that start-up
// registers once the chart exists. Until then returning does nothing.

void setRestingStateHook(void (*hook)());
void returnToRestingState();
