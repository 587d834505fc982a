#pragma once
// Puts every program-wide value back to its state before start-up, so that a test
// can run the program again from the beginning in the same process.
void resetProgramState();
