/*
 * Keeps a chart's cells as pointers to records, one slot a cell with null for an empty one, and
 * moves, copies and frees those records. A chart with its own store draws records from it, and one
 * without takes them from the system's record pool. Moving a cell or a whole line passes pointers
 * between slots, while copying between charts copies the records' contents, so no two charts share
 * a record. The overloads without a chart argument work on the global chart.
 */
#include "chart/grid.h"

#include "os/record_pool.h"

#include <cstring>
#include <new>
#include <vector>

ChartGrid chartGrid;

namespace {

// Reuses the record given back last before handing out a fresh one; null once all kChartCells are
// out and none has come back.
void* ownRecord(OwnRecords& own) {
    if (own.freeCount > 0) return &own.records[own.freeList[--own.freeCount]];
    if (own.handedOut == kChartCells) return nullptr;
    return &own.records[own.handedOut++];
}

// The free list holds indices, so the record must come from this same store.
void giveBack(OwnRecords& own, CellRecord* record) {
    own.freeList[own.freeCount++] = static_cast<std::int16_t>(record - own.records);
}

} // namespace

CellRecord* cellAt(int column, int row) {
    return cellAt(chartGrid, {column, row});
}

CellRecord* allocateCellRecord(ChartGrid& chart) {
    void* memory = chart.own ? ownRecord(*chart.own) : osAllocateRecord();
    if (!memory) return nullptr;
    // Fresh records hold a pattern, not zeros, so that nothing can come to rely on a
    // record being clear before it is filled.
    std::memset(memory, 0xA5, kRecordSize);
    return new (memory) CellRecord;
}

CellRecord* allocateCellRecord() {
    return allocateCellRecord(chartGrid);
}

// Overwrites the slot without freeing what it held: empty or take the cell first, or that record
// is lost.
void putCell(ChartGrid& chart, FlowCell c, CellRecord* record) {
    chart.slots[c] = record;
}

void putCell(int column, int row, CellRecord* record) {
    putCell(chartGrid, {column, row}, record);
}

void freeCellRecord(ChartGrid& chart, CellRecord* record) {
    if (!record) return;
    if (chart.own)
        giveBack(*chart.own, record);
    else
        osFreeRecord(record);
}

void freeCellRecord(CellRecord* record) {
    freeCellRecord(chartGrid, record);
}

void emptyCell(ChartGrid& chart, FlowCell c) {
    CellRecord*& slot = chart.slots[c];
    if (!slot) return;
    freeCellRecord(chart, slot);
    slot = nullptr;
}

void emptyCell(int column, int row) {
    emptyCell(chartGrid, {column, row});
}

// The record leaves the chart unfreed and is the caller's to put back or free; null for an empty
// cell.
CellRecord* takeCell(int column, int row) {
    CellRecord* record = chartGrid.slots[{column, row}];
    chartGrid.slots[{column, row}] = nullptr;
    return record;
}

void moveCell(ChartGrid& chart, FlowCell from, FlowCell to) {
    // Without this, emptying the target would free the very record being moved.
    if (from == to) return;
    emptyCell(chart, to);
    chart.slots[to] = chart.slots[from];
    chart.slots[from] = nullptr;
}

void moveCell(int fromColumn, int fromRow, int toColumn, int toRow) {
    moveCell(chartGrid, {fromColumn, fromRow}, {toColumn, toRow});
}

namespace {

FlowCell along(bool rows, int line, int i) {
    return rows ? FlowCell{i, line} : FlowCell{line, i};
}

void moveLine(ChartGrid& chart, bool rows, int from, int to) {
    const int across = rows ? kChartColumns : kChartRows;
    for (int i = 0; i < across; ++i)
        moveCell(chart, along(rows, from, i), along(rows, to, i));
}

void emptyLine(ChartGrid& chart, bool rows, int line) {
    const int across = rows ? kChartColumns : kChartRows;
    for (int i = 0; i < across; ++i)
        emptyCell(chart, along(rows, line, i));
}

} // namespace

void closeLine(ChartGrid& chart, bool rows, int line) {
    const int last = (rows ? kChartRows : kChartColumns) - 1;
    for (int l = line; l < last; ++l)
        moveLine(chart, rows, l + 1, l); // frees the closed line's records on the first one
    // Needed when the closed line is the last one: the loop then moves nothing.
    emptyLine(chart, rows, last);
}

void closeLine(bool rows, int line) {
    closeLine(chartGrid, rows, line);
}

// Drops the last line's cells, then shifts from the far end back so that no line is overwritten
// before it has moved; `line` itself ends up empty.
void openLine(ChartGrid& chart, bool rows, int line) {
    const int last = (rows ? kChartRows : kChartColumns) - 1;
    emptyLine(chart, rows, last);
    for (int l = last; l > line; --l)
        moveLine(chart, rows, l - 1, l);
}

void openLine(bool rows, int line) {
    openLine(chartGrid, rows, line);
}

void emptyChart(ChartGrid& chart) {
    for (int column = 0; column < kChartColumns; ++column)
        for (int row = 0; row < kChartRows; ++row)
            emptyCell(chart, {column, row});
}

void emptyChart() {
    emptyChart(chartGrid);
}

// Expects `to` empty, since putCell frees nothing. If records run out, `to` is left wholly empty.
bool copyChart(const ChartGrid& from, ChartGrid& to) {
    bool copied = true;
    forEachCell([&](FlowCell c) {
        const CellRecord* cell = cellAt(from, c);
        if (!cell || !copied) return;
        CellRecord* copy = allocateCellRecord(to);
        if (!copy) {
            copied = false;
            return;
        }
        *copy = *cell;
        putCell(to, c, copy);
    });
    if (!copied) emptyChart(to);
    return copied;
}

// Makes `to` equal to `from`, or returns false with `to` untouched: all records it may lack are
// allocated before the first change.
bool writeCellsInto(const ChartGrid& from, ChartGrid& to) {
    int fills = 0, empties = 0;
    forEachCell([&](FlowCell c) {
        fills += cellAt(from, c) && !cellAt(to, c);
        empties += !cellAt(from, c) && cellAt(to, c);
    });
    std::vector<CellRecord*> spare;
    // Cells about to be emptied supply records too: with 5 fills and 3 empties only 2 are
    // allocated; with 3 and 5 none, and 2 are freed at the end.
    for (int i = empties; i < fills; ++i) {
        CellRecord* r = allocateCellRecord(to);
        if (!r) {
            for (CellRecord* got : spare)
                freeCellRecord(to, got);
            return false;
        }
        spare.push_back(r);
    }
    // A separate pass before the filling, so that the spares suffice whatever order the cells come
    // in.
    forEachCell([&](FlowCell c) {
        if (cellAt(to, c) && !cellAt(from, c)) {
            spare.push_back(to.slots[c]);
            to.slots[c] = nullptr;
        }
    });
    forEachCell([&](FlowCell c) {
        const CellRecord* cell = cellAt(from, c);
        if (!cell) return;
        if (!to.slots[c]) {
            to.slots[c] = spare.back();
            spare.pop_back();
        }
        if (std::memcmp(to.slots[c], cell, sizeof(CellRecord)) != 0) *to.slots[c] = *cell;
    });
    for (CellRecord* left : spare)
        freeCellRecord(to, left);
    return true;
}
