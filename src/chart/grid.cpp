#include "chart/grid.h"

#include "chart/cursor.h"
#include "os/record_pool.h"

#include <cstring>
#include <new>

ChartGrid chartGrid;

CellRecord* cellAt(int column, int row) {
    return chartGrid.slots[column][row];
}

CellRecord* allocateCellRecord() {
    void* memory = osAllocateRecord();
    if (!memory) return nullptr;
    // Fresh records hold a pattern, not zeros, so that nothing can come to rely on a
    // record being clear before it is filled.
    std::memset(memory, 0xA5, kRecordSize);
    return new (memory) CellRecord;
}

void putCell(int column, int row, CellRecord* record) {
    chartGrid.slots[column][row] = record;
}

void emptyCell(int column, int row) {
    CellRecord*& slot = chartGrid.slots[column][row];
    if (!slot) return;
    osFreeRecord(slot);
    slot = nullptr;
}

CellRecord* takeCell(int column, int row) {
    CellRecord* record = chartGrid.slots[column][row];
    chartGrid.slots[column][row] = nullptr;
    return record;
}

void freeCellRecord(CellRecord* record) {
    osFreeRecord(record);
}

void moveCell(int fromColumn, int fromRow, int toColumn, int toRow) {
    if (fromColumn == toColumn && fromRow == toRow) return;
    emptyCell(toColumn, toRow);
    CellRecord*& from = chartGrid.slots[fromColumn][fromRow];
    chartGrid.slots[toColumn][toRow] = from;
    from = nullptr;
}

void clearChart() {
    for (int column = 0; column < kChartColumns; ++column)
        for (int row = 0; row < kChartRows; ++row)
            emptyCell(column, row);
    resetChartCursor();
}

CellRecord* currentCell() {
    return cellAt(chartCursor.column, chartCursor.row);
}

int ensureCurrentCell() {
    if (currentCell()) return 1;
    CellRecord* record = allocateCellRecord();
    if (!record) return 0;
    putCell(chartCursor.column, chartCursor.row, record);
    return 1;
}
