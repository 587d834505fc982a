#include "output/print_range.h"

int printFirstRow = 0;
int printEndRow = 99;

void resetPrintRange() {
    printFirstRow = 0;
    printEndRow = 99;
}
