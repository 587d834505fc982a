#pragma once
// The line tool: Alt+J marks the start of a flow line (as Alt+C marks a copy), Enter
// on another cell routes the line to it with the fewest corners, then the fewest cells,
// through empty cells, and lays its pieces. The line then stays pending from the
// target, so that a chain of symbols is laid one Enter each.

// Enter while a line is pending. Returns 1 when cells changed. On the cell the line is
// pending from, the line ends; on a neighbour of it nothing is laid and the line goes
// on from there. With no way through (a message) or record memory short (message 9)
// nothing changes and the line stays pending from where it was.
int layPendingLine();

// A symbol key while a line is pending, on an empty cell: symbol n (not a line piece)
// is placed there and the pending line laid to it, routed as Enter lays it, so the line
// goes on pending from the new symbol. Where no line can be laid the symbol stays and
// the line stays pending from where it was. Returns 1 (the symbol is placed).
int placeAndJoin(int n);

// With the setting quick-draw, after Enter ended the text typed on the symbol placed and
// joined last, while the line is pending from it: the cursor goes where the next step
// goes, two rows down, or further down to the first empty cell with an empty cell above
// it (flowcharts run down the page; a branch drawn to the side goes on down too).
void goOnToNextStep();
