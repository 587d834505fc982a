#include "output/chart_overview.h"

#include "chart/grid.h"
#include "chart/symbols.h"
#include "editing/view.h"
#include "output/print_range.h"
#include "services/colour_scheme.h"
#include "services/key_input.h"
#include "services/open_boxes.h"
#include "ui/help_viewer.h"

#include <string_view>

namespace {

constexpr int kLabelWidth = 6;
static_assert(3 + kChartColumns * kLabelWidth == kOverviewList.width(),
              "a list row fills the list's width, so each row wraps onto a line of its own");

// PgUp steps back from the row after the last one shown, over the page shown and the
// one before it.
constexpr int kBackStep = 2 * kOverviewPageRows;

// The label of the cell's symbol in exactly 6 characters, whatever the library holds,
// so that the rows keep to their lines. Bytes the console would act on show as blanks.
void writeLabel(const CellRecord* cell) {
    char slot[kLabelWidth] = {' ', ' ', ' ', ' ', ' ', ' '};
    const SymbolRecord* symbol = cell ? symbolRecord(cell->symbol) : nullptr;
    for (int i = 0; symbol && i < kLabelWidth && symbol->label[i] != '\0'; ++i) {
        const char c = symbol->label[i];
        const bool control = c == '\a' || c == '\b' || c == '\n' || c == '\r';
        slot[i] = control ? ' ' : c;
    }
    writeText(std::string_view(slot, kLabelWidth));
}

void writeListRow(int row) {
    writeFormat("%2d ", row + 1);
    for (int column = 0; column < kChartColumns; ++column)
        writeLabel(cellAt(column, row));
}

} // namespace

namespace {

void drawOverviewFrame() {
    setWindow(anchored(kOverviewWindow));
    setAttribute(panelColours());
    clearWindow();
    writeText(" PGDN-Foward  PGUP-Backup  ESC-Cancel\n\r");
    setAttribute(shadowColours());
    writeText("     A     B     C     D     E     F");
    setWindow(anchored(kOverviewList));
}

} // namespace

void viewChart() {
    drawOverviewFrame();
    int next = printFirstRow; // the first row not shown yet
    int shown = 0;            // rows on the page so far
    auto redraw = [&](BoxStep step) {
        if (step == BoxStep::Keep) return;
        drawOverviewFrame();
        for (int row = next - shown; row < next; ++row)
            writeListRow(row);
    };
    const OpenBox box(redraw);
    lastKey = key::PgDn; // the first round shows the first page
    while (lastKey != key::Esc) {
        if (lastKey == key::PgDn || lastKey == key::PgUp) {
            for (; next < printEndRow && shown < kOverviewPageRows; ++next, ++shown)
                writeListRow(next);
        }
        do {
            readKey();
        } while (lastKey == 0);
        if (lastKey == key::PgDn && next < printEndRow) {
            shown = 0;
            clearWindow();
        } else if (lastKey == key::PgUp && next > printFirstRow) {
            shown = 0;
            clearWindow();
            next = next - kBackStep > printFirstRow ? next - kBackStep : printFirstRow;
        } else if (lastKey == key::F1) {
            // Help puts back the list window and its colours with the screen.
            showHelpInPlace(helpPage::Overview);
        }
    }
    setAttribute(chartColours());
    drawChart();
}
