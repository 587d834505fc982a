#pragma once
// The .FLW chart file: one 128-byte record for each occupied cell, column by column
// and within a column row by row, with nothing else in the file. Words are 16 bits,
// least significant byte first; each record carries its cell's column and row.

#include "chart/grid.h"
#include "os/files.h"

#include <string>

inline constexpr int kChartRecordSize = 128;

// The record's bytes as the file holds them, its position words included.
void encodeCellRecord(const CellRecord& cell, unsigned char bytes[kChartRecordSize]);
// A record read from a file, its row moved down by rowOffset. False when its place
// falls outside the grid. A text without its ending zero is cut to 121 characters;
// everything else is taken as it stands.
bool decodeCellRecord(const unsigned char bytes[kChartRecordSize], int rowOffset, CellRecord& cell);

// Opens a chart file for reading: only a regular file, its name found case-blind.
// kNoFile when it cannot be read; the indicator then holds the reason (ENOENT for a
// missing file, EISDIR for a directory), or 0 for a pipe or device.
OsFile openChartFile(const std::string& name);

enum class ChartReadEnd { EndOfFile, ReadError, NoRoom };
// What a read passed over that a chart file never holds: a file with either is no chart
// (a text file named .FLW, say), though Load takes what it can of it.
struct ChartReadFaults {
    long outsideGrid = 0;          // records whose place falls outside the grid
    std::size_t trailingBytes = 0; // a piece after the last whole record
};
// Places the records of an open chart file into the grid, their rows moved down by
// rowOffset, until the end of the file (a trailing piece shorter than a record is
// ignored), a read error or no room for a record; records placed so far stay. A record
// replaces an occupied cell whole; one whose place falls outside the grid is skipped.
// Shows nothing. faults, when given, counts what was passed over.
ChartReadEnd readChartRecords(OsFile file, int rowOffset, ChartReadFaults* faults = nullptr);

// The permission bits of the chart's file at the save path, for the files that belong
// to it (recovery file, print file); kNewFilePermissions where it has no file yet.
int chartFilePermissions();
// The whole chart as a chart file holds it.
std::string chartFileBytes();
enum class ChartWrite {
    Replace, // the file at path, if any, is replaced
    NewFile, // path must be free up to the last step: a file there is kept (EEXIST)
};
// Writes the whole chart to the file at path. The old file is replaced only when every
// record is written and on the disk; false (old file as it was) otherwise.
bool writeChartFile(const std::string& path, ChartWrite how = ChartWrite::Replace);
