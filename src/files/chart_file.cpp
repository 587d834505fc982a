#include "files/chart_file.h"

#include "chart/cursor.h"
#include "chart/history.h"
#include "chart/modified.h"
#include "chart/saved_point.h"
#include "chart/view.h"
#include "console/screen.h"
#include "files/chart_on_disk.h"
#include "files/current_file.h"
#include "files/recovery_file.h"
#include "os/directory.h"
#include "os/errors.h"
#include "os/file_replace.h"
#include "os/files.h"
#include "shell/services/colour_scheme.h"
#include "shell/services/messages.h"
#include "shell/services/status_line.h"

#include <cerrno>
#include <cstring>

namespace {

constexpr int kTextAt = 2;
constexpr int kColumnWordAt = kTextAt + kCellTextSize;
constexpr int kRowWordAt = kColumnWordAt + 2;
static_assert(kRowWordAt + 2 == kChartRecordSize);

void putWord(unsigned char* at, std::int16_t value) {
    const auto bits = static_cast<std::uint16_t>(value);
    at[0] = static_cast<unsigned char>(bits & 0xFF);
    at[1] = static_cast<unsigned char>(bits >> 8);
}

std::int16_t getWord(const unsigned char* at) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(at[0] | (at[1] << 8)));
}

} // namespace

void encodeCellRecord(const CellRecord& cell, unsigned char bytes[kChartRecordSize]) {
    putWord(bytes, cell.symbol);
    std::memcpy(bytes + kTextAt, cell.text, kCellTextSize);
    putWord(bytes + kColumnWordAt, cell.column);
    putWord(bytes + kRowWordAt, cell.row);
}

bool decodeCellRecord(const unsigned char bytes[kChartRecordSize], int rowOffset,
                      CellRecord& cell) {
    const int column = getWord(bytes + kColumnWordAt);
    const int row = getWord(bytes + kRowWordAt) + rowOffset;
    if (column < 0 || column >= kChartColumns || row < 0 || row >= kChartRows) return false;
    cell.symbol = getWord(bytes);
    std::memcpy(cell.text, bytes + kTextAt, kCellTextSize);
    if (!std::memchr(cell.text, '\0', kCellTextSize)) cell.text[kCellTextLength] = '\0';
    cell.column = static_cast<std::int16_t>(column);
    cell.row = static_cast<std::int16_t>(row);
    return true;
}

OsFile openChartFile(const std::string& name) {
    // Only a regular file is read: a pipe or device of that name could block the
    // program, a directory holds no chart.
    OsEntryInfo info;
    if (!osEntryInfo(name, info)) return kNoFile;
    if (info.kind != OsEntryKind::Regular) {
        osSetError(info.kind == OsEntryKind::Missing ? ENOENT : info.isDirectory ? EISDIR : 0);
        return kNoFile;
    }
    return osOpen(info.path, OpenMode::Read);
}

ChartReadEnd readChartRecords(OsFile file, int rowOffset) {
    for (;;) {
        unsigned char bytes[kChartRecordSize];
        const long got = osRead(file, bytes, sizeof bytes);
        if (got < 0) return ChartReadEnd::ReadError;
        // A trailing piece shorter than a record is no record.
        if (got < kChartRecordSize) return ChartReadEnd::EndOfFile;
        CellRecord scratch;
        if (!decodeCellRecord(bytes, rowOffset, scratch)) continue;
        CellRecord* cell = cellAt(scratch.column, scratch.row);
        if (!cell) {
            cell = allocateCellRecord();
            if (!cell) return ChartReadEnd::NoRoom;
            putCell(scratch.column, scratch.row, cell);
        }
        // A later record for the same place replaces the earlier one whole.
        *cell = scratch;
    }
}

int chartFilePermissions() {
    OsEntryInfo info;
    const int indicator = osErrorIndicator();
    const bool known = !savePath.empty() && osEntryInfo(osReachablePath(savePath), info);
    osSetError(indicator);
    if (!known || info.kind != OsEntryKind::Regular) return kNewFilePermissions;
    return static_cast<int>(info.permissions);
}

std::string chartFileBytes() {
    std::string bytes;
    for (int column = 0; column < kChartColumns; ++column) {
        for (int row = 0; row < kChartRows; ++row) {
            CellRecord* cell = cellAt(column, row);
            if (!cell) continue;
            cell->column = static_cast<std::int16_t>(column);
            cell->row = static_cast<std::int16_t>(row);
            unsigned char record[kChartRecordSize];
            encodeCellRecord(*cell, record);
            bytes.append(reinterpret_cast<const char*>(record), sizeof record);
        }
    }
    return bytes;
}

bool writeChartFile(const std::string& path) {
    OsReplacement out;
    const OsReplacementGuard guard{out};
    if (!osBeginReplace(path, out)) return false;
    for (int column = 0; column < kChartColumns; ++column) {
        for (int row = 0; row < kChartRows; ++row) {
            CellRecord* cell = cellAt(column, row);
            if (!cell) continue;
            cell->column = static_cast<std::int16_t>(column);
            cell->row = static_cast<std::int16_t>(row);
            unsigned char bytes[kChartRecordSize];
            encodeCellRecord(*cell, bytes);
            if (osWrite(out.file, bytes, sizeof bytes) != kChartRecordSize) {
                osAbandonReplace(out);
                return false;
            }
        }
    }
    return osCommitReplace(out);
}

void saveChart() {
    if (!savePath.empty() && !mayOverwriteChartOnDisk()) return;
    if (savePath.empty() || !writeChartFile(osReachablePath(savePath))) {
        osResetError();
        showMessage(msg::CannotSave);
        return;
    }
    rememberChartOnDisk();
    markSavedPoint();
    chartModified = 0;
    giveUpRecoveryFile();
}

int loadChart(const std::string& name) {
    const OsFile file = openChartFile(name);
    if (file == kNoFile) {
        osResetError();
        showMessage(msg::CannotAccessFile);
        return 1;
    }
    int rowOffset = 0;
    if (mergeMode)
        rowOffset = chartCursor.row;
    else
        clearChart();
    const ChartReadEnd end = readChartRecords(file, rowOffset);
    // A loaded chart starts its own history; a merge is one step of the current one.
    if (!mergeMode) startHistory();
    switch (end) {
    case ChartReadEnd::EndOfFile:
        break;
    case ChartReadEnd::ReadError:
        osResetError();
        showMessage(msg::ReadError);
        break;
    case ChartReadEnd::NoRoom:
        showMessage(msg::NoRoomForCells);
        break;
    }
    osClose(file);
    osResetError();

    setAttribute(chartColours());
    drawChart();
    if (mergeMode) {
        chartModified = 1;
    } else if (end != ChartReadEnd::EndOfFile) {
        // No file holds these cells: no undo can bring the chart back to a saved state.
        forgetSavedPoint();
        giveUpRecoveryFile();
        forgetChartOnDisk();
        currentFileName = kUnnamedChart;
        showStatusLine(currentFileName);
        chartModified = 1;
    } else {
        giveUpRecoveryFile();
        currentFileName = name;
        showStatusLine(currentFileName);
        rememberChartOnDisk();
        chartModified = 0;
    }
    return 0;
}
