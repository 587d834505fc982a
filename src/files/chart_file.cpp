#include "files/chart_file.h"

#include "os/directory.h"
#include "os/errors.h"
#include "os/file_replace.h"
#include "os/files.h"
#include "services/status_line.h"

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

namespace {

// A whole chart and one record more, so that a chart file comes in one read; a longer
// file (later records for a place replace earlier ones) takes more.
constexpr std::size_t kReadRecords = kChartColumns * kChartRows + 1;
unsigned char readBuffer[kReadRecords * kChartRecordSize];

// Puts one record into the chart; false when no record memory was left for it.
bool placeRecord(const unsigned char bytes[kChartRecordSize], int rowOffset,
                 ChartReadFaults& faults) {
    CellRecord scratch;
    if (!decodeCellRecord(bytes, rowOffset, scratch)) {
        ++faults.outsideGrid;
        return true;
    }
    CellRecord* cell = cellAt(scratch.column, scratch.row);
    if (!cell) {
        cell = allocateCellRecord();
        if (!cell) return false;
        putCell(scratch.column, scratch.row, cell);
    }
    // A later record for the same place replaces the earlier one whole.
    *cell = scratch;
    return true;
}

} // namespace

ChartReadEnd readChartRecords(OsFile file, int rowOffset, ChartReadFaults* faults) {
    ChartReadFaults passed;
    ChartReadFaults& counted = faults ? *faults : passed;
    counted = ChartReadFaults{};
    // A piece shorter than a record read at one time waits for the rest in the next.
    std::size_t kept = 0;
    for (;;) {
        const long got = osRead(file, readBuffer + kept, sizeof readBuffer - kept);
        if (got < 0) return ChartReadEnd::ReadError;
        // Only a read that gives nothing is the end of the file (a short one may have
        // stopped at an error that the next read meets); a trailing piece shorter than
        // a record is no record.
        if (got == 0) {
            counted.trailingBytes = kept;
            return ChartReadEnd::EndOfFile;
        }
        const std::size_t have = kept + static_cast<std::size_t>(got);
        std::size_t at = 0;
        for (; at + kChartRecordSize <= have; at += kChartRecordSize)
            if (!placeRecord(readBuffer + at, rowOffset, counted)) return ChartReadEnd::NoRoom;
        kept = have - at;
        std::memmove(readBuffer, readBuffer + at, kept);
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

// The records are written with the place each cell stands in; the chart's own records
// are left as they are, so that an undo gives back their bytes exactly.
std::string chartFileBytes() {
    std::string bytes;
    for (int column = 0; column < kChartColumns; ++column) {
        for (int row = 0; row < kChartRows; ++row) {
            const CellRecord* cell = cellAt(column, row);
            if (!cell) continue;
            CellRecord placed = *cell;
            placed.column = static_cast<std::int16_t>(column);
            placed.row = static_cast<std::int16_t>(row);
            unsigned char record[kChartRecordSize];
            encodeCellRecord(placed, record);
            bytes.append(reinterpret_cast<const char*>(record), sizeof record);
        }
    }
    return bytes;
}

// The whole file in one write: a write that stops short (a full disk) leaves the old file.
bool writeChartFile(const std::string& path, ChartWrite how) {
    const std::string bytes = chartFileBytes();
    OsReplacement out;
    const OsReplacementGuard guard{out};
    const bool begun =
        how == ChartWrite::NewFile ? osBeginCreate(path, out) : osBeginReplace(path, out);
    if (!begun) return false;
    if (!bytes.empty() &&
        osWrite(out.file, bytes.data(), bytes.size()) != static_cast<long>(bytes.size())) {
        osAbandonReplace(out);
        return false;
    }
    return osCommitReplace(out);
}
