#pragma once
// For tests: runs the key map's command for lastKey once, as the command loop would.

// False when the chart does not act on lastKey.
bool dispatchKey();
