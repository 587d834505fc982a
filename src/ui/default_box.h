#pragma once
// The Default box: shows the symbol file's name until Enter or Esc.

// Shows dialog 11 with the symbol file name; Enter and Esc close it, F1 shows its help
// page and the box stays, other keys are ignored. Returns with the side panel redrawn
// (the chart's resting state) and lastKey 0.
void showDefaultBox();
