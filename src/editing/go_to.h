#pragma once
// Go to: the cursor jumps to a cell named by a letter and a row number.

// Asks for the cell in the Go to dialog. The letter gives the column (G to Z: F), the
// characters after it the row, read as a decimal number (at least row 1).
void goToCell();
