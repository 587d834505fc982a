#include "editing/find.h"

#include "chart/grid.h"
#include "console/keys.h"
#include "editing/cursor.h"
#include "editing/view.h"
#include "services/messages.h"
#include "ui/dialogs.h"
#include "ui/prompt_field.h"

#include <cstring>
#include <string_view>

static_assert(kFindField.maxLength == kFindTextLength, "the Find field holds a search text");

char findText[kFindTextLength + 1] = {};

void findCommand() {
    // The field has a buffer of its own, so Esc leaves the previous search text.
    char field[kFindTextLength + 1];
    showDialog(dialog::Find);
    if (readPromptField(field, kFindField) != key::Enter) return;
    std::memcpy(findText, field, sizeof findText);
    repeatFind();
}

void repeatFind() {
    const std::string_view wanted(findText, ::strnlen(findText, sizeof findText));
    constexpr int kCells = kChartColumns * kChartRows;
    // Reading order: cell number row * 6 + column, starting after the cursor's own.
    for (int n = chartCursor.row * kChartColumns + chartCursor.column + 1; n < kCells; ++n) {
        const int column = n % kChartColumns, row = n / kChartColumns;
        const CellRecord* cell = cellAt(column, row);
        if (!cell || cellText(*cell).find(wanted) == std::string_view::npos) continue;
        chartCursor.column = static_cast<std::int16_t>(column);
        chartCursor.row = static_cast<std::int16_t>(row);
        scrollToCursor();
        return;
    }
    showMessage(msg::NoMatch);
}
