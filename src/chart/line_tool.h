#pragma once
// The line tool: Alt+J marks the start of a flow line (as Alt+C marks a copy), Enter
// on another cell lays the line to it and picks every piece from the sides it must
// connect. In the same row or column the line is straight; otherwise it runs from the
// start along the row to the target's column, turns once and runs into the target.

// Enter while a line is pending. Lays it through the cells between the start and the
// current cell and returns 1 when cells changed. Nothing changes, and the line stays
// pending, when a symbol other than a line piece is in the way (with a message) or
// record memory is short (message 9); start and target side by side, or one cell, end
// the pending line with nothing laid.
int layPendingLine();
