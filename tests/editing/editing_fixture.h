#pragma once
// The program at rest on A1 (the dialog fixture: shipped symbols, a help file whose page n
// is filled with 'A' + n), with cells put straight into the grid by name, the chart listed
// as text, and keys fed to the real command loop.

#include "ui/dialog_fixture.h"

#include "chart/grid.h"
#include "editing/cursor.h"
#include "editing/view.h"
#include "services/key_input.h"
#include "services/messages.h"
#include "shell/command_loop.h"
#include "testing/key_dispatch.h"

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

struct CellName {
    int column, row;
};

// "B12" -> column 1, row 11.
inline CellName cellNamed(const std::string& name) {
    return {name[0] - 'A', std::stoi(name.substr(1)) - 1};
}
inline std::string nameOf(int column, int row) {
    return std::string(1, static_cast<char>('A' + column)) + std::to_string(row + 1);
}

class EditingTest : public DialogTest {
  protected:
    // Back to a fresh start-up, for the next case of a table.
    void freshChart() {
        restart();
        start();
        ASSERT_EQ(run(), kInputEnded);
    }
    static CellRecord* putText(const std::string& cell, const std::string& text, int symbol = 31) {
        const CellName at = cellNamed(cell);
        CellRecord* r = allocateCellRecord();
        r->symbol = static_cast<std::int16_t>(symbol);
        std::strcpy(r->text, text.c_str());
        putCell(at.column, at.row, r);
        return r;
    }
    // Every slot, occupied or not, with all 128 bytes of its record.
    static std::string chartBytes() {
        std::string out;
        for (int column = 0; column < kChartColumns; ++column)
            for (int row = 0; row < kChartRows; ++row) {
                const CellRecord* r = cellAt(column, row);
                out += r ? '1' : '0';
                if (r) out.append(reinterpret_cast<const char*>(r), sizeof *r);
            }
        return out;
    }
    // Puts the named cells ("A1 B7 F99"), each holding its own name, and redraws.
    static void putCells(const std::string& names) {
        std::istringstream in(names);
        for (std::string name; in >> name;)
            putText(name, name);
        drawChart();
    }
    // Every occupied slot in column order as "slot:text": "A1:B1 A2:A2".
    static std::string listing() {
        std::string out;
        for (int column = 0; column < kChartColumns; ++column)
            for (int row = 0; row < kChartRows; ++row)
                if (const CellRecord* r = cellAt(column, row))
                    out += (out.empty() ? "" : " ") + nameOf(column, row) + ":" + r->text;
        return out;
    }
    static int occupiedSlots() {
        int n = 0;
        for (int column = 0; column < kChartColumns; ++column)
            for (int row = 0; row < kChartRows; ++row)
                n += cellAt(column, row) != nullptr;
        return n;
    }
    // Puts the cursor on the cell, the way a jump does.
    static void cursorTo(const std::string& cell) {
        const CellName at = cellNamed(cell);
        chartCursor.column = static_cast<std::int16_t>(at.column);
        chartCursor.row = static_cast<std::int16_t>(at.row);
        scrollToCursor();
    }
    static std::string cursorName() { return nameOf(chartCursor.column, chartCursor.row); }
    // The marker as it stands on the current cell's bottom line, 8 characters.
    static std::string marker() {
        const ScreenRect r = currentCellRect();
        return text(r.bottom, r.left + 12, r.left + 19);
    }

    // Feeds the keys to the command loop, which runs until they run out; a message shown
    // on the way takes the next key.
    void press(const std::vector<KeyCode>& k) {
        for (KeyCode c : k)
            keys.queue(c);
        keys.bottomLines.clear();
        lastKey = 0;
        stillWaiting([] { commandLoop(); });
    }
    // The numbers of the messages that waited for a key meanwhile, in order.
    std::vector<int> messagesShown() const {
        std::vector<int> shown;
        for (const std::string& line : keys.bottomLines)
            for (int n = 1; n <= kMessageCount; ++n)
                if (*messageText(n) && line.rfind(messageText(n), 0) == 0) shown.push_back(n);
        return shown;
    }
    // The help page on screen each time a key was awaited while the keys ran; -1 if none.
    int helpPageSeenDuring(const std::vector<KeyCode>& k) {
        int seen = -1;
        keys.beforeEachKey = [&] {
            for (int n = 0; n < 19; ++n)
                if (showsHelpPage(n)) seen = n;
        };
        press(k);
        keys.beforeEachKey = nullptr;
        return seen;
    }
};

inline std::vector<KeyCode> typed(const std::string& s) {
    return {s.begin(), s.end()};
}
inline std::vector<KeyCode> operator+(std::vector<KeyCode> a, const std::vector<KeyCode>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
