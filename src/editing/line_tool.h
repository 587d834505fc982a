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
