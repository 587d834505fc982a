#pragma once
// Alt+W: the chart's flow problems in a box; Enter on one puts the cursor on its cell.

void problemListCommand();
