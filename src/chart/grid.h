#pragma once
// The chart in memory: 6 columns by 99 rows of slots, each empty or owning one
// 128-byte cell record. The record is also the unit of the chart file. The program's
// chart, chartGrid, takes its records from the record pool; a chart of its own (a
// scratch chart to try a layout on) takes them from records of its own, so that work
// on it leaves the pool alone. The flow core's functions take the grid they work on,
// with forms on chartGrid for the editing commands; the moves and shifts of cells work
// on chartGrid alone.

#include <cstdint>
#include <cstring>
#include <string_view>

inline constexpr int kChartColumns = 6;
inline constexpr int kChartRows = 99;
inline constexpr int kChartCells = kChartColumns * kChartRows;
inline constexpr int kCellTextSize = 122; // at most 121 characters and a NUL
inline constexpr int kCellTextLength = kCellTextSize - 1;
// A cell's window on the screen: 22 columns by 6 lines. A record keeps its first 121
// characters (line 6 up to column 11), and of those only the characters 32 to 126.
inline constexpr int kCellWidth = 22;
inline constexpr int kCellHeight = 6;
inline constexpr int kCellWindowSize = kCellWidth * kCellHeight;

struct CellRecord {
    std::int16_t symbol;      // 1..31, the symbol placed in the cell
    char text[kCellTextSize]; // the cell window's contents, NUL-terminated
    std::int16_t column;      // meaningful only in a chart file
    std::int16_t row;         // meaningful only in a chart file
};
static_assert(sizeof(CellRecord) == 128, "a cell record is 128 bytes");

// A cell of the chart, counted from 0: column 0 is A, row 0 is row 1.
struct FlowCell {
    int column = 0;
    int row = 0;
    friend bool operator==(FlowCell, FlowCell) = default;
};

inline bool onChart(FlowCell c) {
    return c.column >= 0 && c.column < kChartColumns && c.row >= 0 && c.row < kChartRows;
}

// One value for every cell of the chart, indexed by the cell; a cell off the chart has
// none, so callers ask onChart first.
template <typename T> struct CellMap {
    T values[kChartColumns][kChartRows]{};

    T& operator[](FlowCell c) { return values[c.column][c.row]; }
    const T& operator[](FlowCell c) const { return values[c.column][c.row]; }
    void fill(const T& value) {
        for (auto& column : values)
            for (T& v : column)
                v = value;
    }
};

// Calls f for every cell of the chart in reading order: row by row, left to right.
template <typename F> void forEachCell(F&& f) {
    for (int row = 0; row < kChartRows; ++row)
        for (int column = 0; column < kChartColumns; ++column)
            f(FlowCell{column, row});
}

// Records of a chart of its own: one for every cell. Those never handed out come in
// order, those given back from a free list.
struct OwnRecords {
    CellRecord records[kChartCells];
    std::int16_t freeList[kChartCells]; // indices into records
    int freeCount = 0;
    int handedOut = 0; // records[handedOut] on have never been handed out
};

struct ChartGrid {
    CellMap<CellRecord*> slots;
    OwnRecords* own = nullptr; // where its records come from; nullptr: the record pool
};

extern ChartGrid chartGrid;

// A record's text up to its NUL, or all 122 bytes when a record from a file has none.
inline std::string_view cellText(const CellRecord& cell) {
    return {cell.text, ::strnlen(cell.text, kCellTextSize)};
}

// The record in the slot at c, or nullptr for an empty cell; c is on the chart.
inline CellRecord* cellAt(ChartGrid& chart, FlowCell c) {
    return chart.slots[c];
}
inline const CellRecord* cellAt(const ChartGrid& chart, FlowCell c) {
    return chart.slots[c];
}
CellRecord* cellAt(int column, int row);
// A fresh record for the chart, or nullptr when none is left. Its contents are
// undefined until the caller fills them.
CellRecord* allocateCellRecord(ChartGrid& chart);
CellRecord* allocateCellRecord();
// Puts a record into an empty slot; the grid owns it from then on.
void putCell(ChartGrid& chart, FlowCell c, CellRecord* record);
void putCell(int column, int row, CellRecord* record);
// Empties a slot, freeing its record.
void emptyCell(ChartGrid& chart, FlowCell c);
void emptyCell(int column, int row);
// Empties a slot and hands its record (or nullptr) to the caller, who then owns it.
CellRecord* takeCell(int column, int row);
// Gives back a record of the chart that no slot holds.
void freeCellRecord(ChartGrid& chart, CellRecord* record);
void freeCellRecord(CellRecord* record);
// Hands the record of one slot (or its emptiness) to another slot, whose own record is
// freed first; the first slot ends empty. Nothing is allocated, so it cannot fail.
void moveCell(ChartGrid& chart, FlowCell from, FlowCell to);
void moveCell(int fromColumn, int fromRow, int toColumn, int toRow);
// A whole row (rows true) or column shifted out of or into the chart by handing records
// from slot to slot, so that neither can fail. Closing `line` frees its cells, moves every
// later line back by one and leaves the last one empty; opening `line` frees the last
// line's cells, moves every line from `line` on by one and leaves `line` empty.
void closeLine(ChartGrid& chart, bool rows, int line);
void closeLine(bool rows, int line);
void openLine(ChartGrid& chart, bool rows, int line);
void openLine(bool rows, int line);
// Empties every slot of the chart.
void emptyChart(ChartGrid& chart);
void emptyChart();
// Fills the empty chart `to` with a copy of every cell of `from`, byte for byte, each in
// a record of its own; false, and `to` left empty, when its records run short.
bool copyChart(const ChartGrid& from, ChartGrid& to);
// Makes `to` hold exactly the cells of `from`, byte for byte: records of cells that
// empty go to cells that fill, and the records still lacking are had first, so that
// false (records short) leaves `to` as it was.
bool writeCellsInto(const ChartGrid& from, ChartGrid& to);
