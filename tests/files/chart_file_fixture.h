#pragma once
// Chart files built byte by byte, cells placed directly, and the messages a call shows.

#include "harness.h"

#include "chart/grid.h"
#include "console/keys.h"

#include <cstring>
#include <string>
#include <vector>

inline std::string fileWord(int value) {
    return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

// One record as a chart file holds it; the text is padded with zero bytes (a text of
// 122 characters or more has no ending zero).
inline std::string fileRecord(int symbol, const std::string& text, int column, int row) {
    std::string field = text.substr(0, kCellTextSize);
    field.resize(kCellTextSize, '\0');
    return fileWord(symbol) + field + fileWord(column) + fileWord(row);
}

class ChartFileFixture : public ProgramTest {
  protected:
    // Start-up in the colour scheme, at rest with no keys left.
    void startAtRest(std::vector<std::string> args = {}) {
        writeFile("QLW.CNF", "0 0 \x0f LPT1");
        start();
        ASSERT_EQ(run(std::move(args)), kInputEnded);
    }

    static CellRecord* place(int column, int row, int symbol, const std::string& text) {
        CellRecord* cell = allocateCellRecord();
        cell->symbol = static_cast<std::int16_t>(symbol);
        std::memset(cell->text, 0, sizeof cell->text);
        std::memcpy(cell->text, text.data(), text.size());
        putCell(column, row, cell);
        return cell;
    }

    static std::string textAt(int column, int row) {
        const CellRecord* cell = cellAt(column, row);
        return cell ? std::string(cell->text, ::strnlen(cell->text, kCellTextSize)) : "(empty)";
    }

    // Runs f with keys ready for a few messages; the texts of the messages it showed.
    template <class F> std::vector<std::string> messagesShownBy(F f) {
        keys.clear();
        keys.bottomLines.clear();
        keys.queue({key::Enter, key::Enter, key::Enter});
        f();
        keys.clear();
        const std::string suffix = " Press any key to continue.";
        std::vector<std::string> shown;
        for (const std::string& line : keys.bottomLines) {
            const auto end = line.find(suffix);
            if (end != std::string::npos) shown.push_back(line.substr(0, end));
        }
        return shown;
    }
};
