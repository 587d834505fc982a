#include "editing/rows_columns.h"

#include "chart/grid.h"
#include "chart/history.h"
#include "editing/cursor.h"
#include "editing/lines_follow.h"
#include "services/key_input.h"
#include "services/messages.h"
#include "services/settings.h"
#include "ui/dialogs.h"
#include "ui/help_pages.h"
#include "ui/modal.h"
#include "ui/side_panel.h"

namespace {

// Rows and columns are the same operation along different axes: a line is a row or a
// column, numbered along the axis, and `i` counts the slots across it.
struct Axis {
    bool rows;
    int lines;       // 99 rows or 6 columns
    int across;      // the slots of one line
    int lostMessage; // why an insert is refused while the last line holds cells
};

constexpr Axis kRows{true, kChartRows, kChartColumns, msg::LastRowLost};
constexpr Axis kColumns{false, kChartColumns, kChartRows, msg::LastColumnLost};

struct Choice {
    KeyCode key;
    const Axis* axis;
};
constexpr Choice kChoices[] = {{'R', &kRows}, {'r', &kRows}, {'C', &kColumns}, {'c', &kColumns}};

int columnOf(const Axis& a, int line, int i) {
    return a.rows ? i : line;
}
int rowOf(const Axis& a, int line, int i) {
    return a.rows ? line : i;
}
int pivot(const Axis& a) {
    return a.rows ? chartCursor.row : chartCursor.column;
}

// With lines that follow, the shift is worked out with the lines kept and refused,
// nothing changed, where one cannot be.
bool shiftWithLines(const Axis& a, int pivotLine, bool opened) {
    const FollowResult shifted = shiftLineWithLines(a.rows, pivotLine, opened);
    tellWhyNotMoved(shifted);
    if (shifted.outcome != FollowOutcome::Moved) return false;
    noteShift(a.rows, pivotLine, opened);
    return true;
}

int deleteLine(const Axis& a, int pivotLine) {
    if (settings.followLines) return shiftWithLines(a, pivotLine, false);
    closeLine(a.rows, pivotLine);
    noteShift(a.rows, pivotLine, false);
    return 1;
}

int insertLine(const Axis& a, int pivotLine) {
    const int last = a.lines - 1;
    if (pivotLine == last) return 1;
    for (int i = 0; i < a.across; ++i) {
        if (cellAt(columnOf(a, last, i), rowOf(a, last, i))) {
            showMessage(a.lostMessage);
            return 0;
        }
    }
    if (settings.followLines) return shiftWithLines(a, pivotLine, true);
    openLine(a.rows, pivotLine);
    noteShift(a.rows, pivotLine, true);
    return 1;
}

// Shows dialog n and waits for R or C (either case); nullptr for Esc. F1 shows the help
// page over the box, which stays; every other key is ignored.
const Axis* chooseRowOrColumn(int n) {
    showDialog(n);
    const Axis* chosen = nullptr;
    runModal({helpPage::InsertDelete, false}, [&chosen](KeyCode k) {
        for (const Choice& c : kChoices)
            if (c.key == k) chosen = c.axis;
        return chosen != nullptr;
    });
    return chosen;
}

} // namespace

int deleteRowOrColumn() {
    const Axis* axis = chooseRowOrColumn(dialog::Delete);
    if (!axis) {
        drawSidePanel();
        return 0;
    }
    if (!deleteLine(*axis, pivot(*axis))) {
        drawSidePanel();
        return 0;
    }
    return 1;
}

int insertRowOrColumn() {
    const Axis* axis = chooseRowOrColumn(dialog::Insert);
    if (!axis) return 0;
    return insertLine(*axis, pivot(*axis));
}
