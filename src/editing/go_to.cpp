#include "editing/go_to.h"

#include "chart/grid.h"
#include "console/keys.h"
#include "editing/cursor.h"
#include "editing/view.h"
#include "ui/dialogs.h"
#include "ui/prompt_field.h"

#include <algorithm>
#include <cstdlib>

void goToCell() {
    char field[kGoToField.maxLength + 1];
    showDialog(dialog::GoTo);
    if (readPromptField(field, kGoToField) != key::Enter || field[0] == '\0') return;
    // The field's rule makes the first character a capital letter.
    const int column = std::clamp(field[0] - 'A', 0, kChartColumns - 1);
    // Blanks, a sign, then digits up to the first other character; no digits give 0.
    const long number = std::strtol(field + 1, nullptr, 10);
    const long row = std::clamp(number - 1, 0L, static_cast<long>(kChartRows - 1));
    chartCursor.column = static_cast<std::int16_t>(column);
    chartCursor.row = static_cast<std::int16_t>(row);
    scrollToCursor();
}
