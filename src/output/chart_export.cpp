#include "output/chart_export.h"

#include "chart/grid.h"
#include "console/cp437.h"
#include "output/port_stubs.h"
#include "output/print_text.h"

#include <cstring>

#include <string_view>
#include <vector>

namespace {

// A copy of a node's record without the stubs of sides no line crosses: a stub's
// characters become blanks, and a + where the stub met the top or bottom of the outline
// becomes the outline's - again.
CellRecord withoutStubs(const CellRecord& cell, Ports open) {
    CellRecord copy = cell;
    const std::string_view text = cellText(cell);
    unsigned char glyph[kCellWindowSize];
    bool art[kCellWindowSize];
    for (int i = 0; i < kCellWindowSize; ++i) {
        glyph[i] = i < static_cast<int>(text.size()) ? static_cast<unsigned char>(text[i]) : ' ';
        art[i] = isDrawingChar(glyph[i]);
    }
    for (const FlowPort& port : kFlowPorts) {
        if (open & port.side) continue;
        bool stub[kCellWindowSize] = {};
        stubCells(glyph, art, port, stub);
        int inner = port.y * kCellWidth + port.x;
        for (int i = 0; i < kCellWindowSize; ++i)
            if (stub[i]) {
                copy.text[i] = ' ';
                inner = -1;
            }
        if (port.dx == 0 && inner < 0) {
            // The joint at the stub's inner end: the first character that is not stub.
            inner = (port.dy < 0 ? 1 : 4) * kCellWidth + port.x;
            while (inner >= 0 && inner < kCellWindowSize && copy.text[inner] == ' ')
                inner += port.dy < 0 ? kCellWidth : -kCellWidth;
        }
        if (port.dx == 0 && inner >= 0 && inner < static_cast<int>(text.size()) &&
            copy.text[inner] == '+' && inner % kCellWidth > 0 &&
            inner % kCellWidth < kCellWidth - 1 && std::strchr("-_.'", copy.text[inner - 1]) &&
            std::strchr("-_.'", copy.text[inner + 1]))
            copy.text[inner] = '-';
    }
    return copy;
}

// The printed lines of the occupied rows, trailing blanks cut, as bytes of the text;
// stubs that lead nowhere left out.
std::vector<std::string> exportLines() {
    int first = kChartRows, last = -1;
    for (int column = 0; column < kChartColumns; ++column)
        for (int row = 0; row < kChartRows; ++row)
            if (cellAt(column, row)) {
                if (row < first) first = row;
                if (row > last) last = row;
            }
    const FlowGraph graph = buildFlowGraph(chartGrid);
    CellMap<Ports> open;
    openSides(graph, open);
    std::vector<std::string> lines;
    for (int row = first; row <= last; ++row) {
        CellRecord copies[kChartColumns];
        const CellRecord* cells[kChartColumns] = {};
        for (int column = 0; column < kChartColumns; ++column) {
            const CellRecord* cell = cellAt(column, row);
            if (!cell) continue;
            copies[column] =
                graph.nodeAt[{column, row}] >= 0 ? withoutStubs(*cell, open[{column, row}]) : *cell;
            cells[column] = &copies[column];
        }
        for (int line = 0; line < kPrintLinesPerRow; ++line) {
            char text[kPrintLineMax];
            std::string_view piece(text, static_cast<std::size_t>(printLineOf(cells, line, text)));
            piece.remove_suffix(2); // the CR LF
            while (!piece.empty() && piece.back() == ' ')
                piece.remove_suffix(1);
            lines.emplace_back(piece);
        }
    }
    return lines;
}

} // namespace

std::string printLayoutText() {
    std::string out;
    for (const std::string& line : exportLines())
        out += cp437::glyphText(line) + "\n";
    return out;
}
