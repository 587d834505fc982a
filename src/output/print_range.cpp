#include "output/print_range.h"

#include "console/keys.h"
#include "ui/dialogs.h"
#include "ui/prompt_field.h"

int printFirstRow = 0;
int printEndRow = 99;

namespace {

// The digits of a row field as a number; an empty field is 0.
int fieldNumber(const char* digits) {
    int n = 0;
    for (; *digits; ++digits)
        n = n * 10 + (*digits - '0');
    return n;
}

} // namespace

void resetPrintRange() {
    printFirstRow = 0;
    printEndRow = 99;
}

void setPrintRows() {
    showDialog(dialog::SetRows);
    char first[kRowFieldLength + 1];
    char last[kRowFieldLength + 1];
    if (readRowFields(first, last) != key::Enter) return;
    // Two digits each: the range never reaches past the chart's 99 rows.
    const int firstRow = fieldNumber(first) - 1;
    printFirstRow = firstRow > 0 ? firstRow : 0;
    printEndRow = fieldNumber(last);
}
