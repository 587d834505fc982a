// The .FLW loader: any bytes as a chart file, loaded into an empty chart or merged over
// a chart at any cursor row, with the record memory limited or not. The chart's figure
// is sound, and the chart saved again and loaded back must give the same cells.
//
// Input: a flags byte (bit 0 merge, bit 1 cells already in the chart, bit 2 record memory
// limited to the next byte's count), the cursor's row and column bytes, a limit byte,
// then the file.

#include "fuzz_support.h"
#include "testing/record_pool_limits.h"

#include "chart/grid.h"
#include "editing/cursor.h"
#include "editing/view.h"
#include "files/chart_file.h"
#include "files/current_file.h"
#include "files/load_save.h"
#include "os/files.h"
#include "os/record_pool.h"

#include <cstring>
#include <map>

namespace {

FuzzBackend backend;

void writeFile(const char* name, const std::string& bytes) {
    const OsFile file = osOpen(name, OpenMode::Write);
    if (file == kNoFile) fuzzFailure("set-up", "cannot write the chart file");
    osWrite(file, bytes.data(), bytes.size());
    osClose(file);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    const std::uint8_t flags = in.byte();
    const int row = in.byte() % kChartRows;
    const int column = in.byte() % kChartColumns;
    const int limit = in.byte() % 64;
    const ScratchDirectory scratch;
    resetProgram(backend);
    for (int i = 0; i < 8; ++i)
        backend.queue(key::Enter); // for the messages the loader may show
    clearChart();
    if (flags & 2) {
        // A few cells where the merged records may land.
        for (int r = row; r < kChartRows && r < row + 3; ++r) {
            CellRecord* cell = allocateCellRecord();
            cell->symbol = 1;
            std::memset(cell->text, 0, sizeof cell->text);
            std::memcpy(cell->text, "old", 3);
            putCell(column, r, cell);
        }
    }
    chartCursor.column = static_cast<std::int16_t>(column);
    chartCursor.row = static_cast<std::int16_t>(row);
    scrollToCursor();
    writeFile("FUZZ.FLW", in.rest());
    if (flags & 4) osLimitAllocations(limit);
    mergeMode = flags & 1;
    try {
        loadChart("FUZZ.FLW");
    } catch (const InputEnded&) {
    }
    checkInvariants("after loading");
    checkFlowGraph("after loading");
    osLimitAllocations(-1);
    checkFigure("the loaded chart's figure");

    const auto loaded = cells();
    if (!writeChartFile("BACK.FLW")) fuzzFailure("saving", "the chart could not be saved");
    mergeMode = 0;
    backend.clear();
    if (loadChart("BACK.FLW") != 0) fuzzFailure("loading back", "the saved chart is missing");
    checkInvariants("after loading back");
    if (cells() != loaded) fuzzFailure("loading back", "the saved chart has other cells");
    return 0;
}
