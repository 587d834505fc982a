#include "chart/grid.h"

#include "os/record_pool.h"

#include <cstring>
#include <new>

ChartGrid chartGrid;

namespace {

void* ownRecord(OwnRecords& own) {
    if (own.freeCount > 0) return &own.records[own.freeList[--own.freeCount]];
    if (own.handedOut == kChartCells) return nullptr;
    return &own.records[own.handedOut++];
}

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

CellRecord* takeCell(int column, int row) {
    CellRecord* record = chartGrid.slots[{column, row}];
    chartGrid.slots[{column, row}] = nullptr;
    return record;
}

void moveCell(int fromColumn, int fromRow, int toColumn, int toRow) {
    if (fromColumn == toColumn && fromRow == toRow) return;
    emptyCell(toColumn, toRow);
    CellRecord*& from = chartGrid.slots[{fromColumn, fromRow}];
    chartGrid.slots[{toColumn, toRow}] = from;
    from = nullptr;
}

namespace {

void moveLine(bool rows, int from, int to) {
    const int across = rows ? kChartColumns : kChartRows;
    for (int i = 0; i < across; ++i) {
        if (rows)
            moveCell(i, from, i, to);
        else
            moveCell(from, i, to, i);
    }
}

void emptyLine(bool rows, int line) {
    const int across = rows ? kChartColumns : kChartRows;
    for (int i = 0; i < across; ++i) {
        if (rows)
            emptyCell(i, line);
        else
            emptyCell(line, i);
    }
}

} // namespace

void closeLine(bool rows, int line) {
    const int last = (rows ? kChartRows : kChartColumns) - 1;
    for (int l = line; l < last; ++l)
        moveLine(rows, l + 1, l); // frees the closed line's records on the first one
    emptyLine(rows, last);
}

void openLine(bool rows, int line) {
    const int last = (rows ? kChartRows : kChartColumns) - 1;
    emptyLine(rows, last);
    for (int l = last; l > line; --l)
        moveLine(rows, l - 1, l);
}

void emptyChart(ChartGrid& chart) {
    for (int column = 0; column < kChartColumns; ++column)
        for (int row = 0; row < kChartRows; ++row)
            emptyCell(chart, {column, row});
}

void emptyChart() {
    emptyChart(chartGrid);
}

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
