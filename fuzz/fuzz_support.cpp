/*
 * Turns a fuzzer's bytes into values, files and keys, puts the program in a known state, and
 * aborts the process when the chart, its flow graph, its exported forms or the console break a
 * rule. A target enters a scratch directory and resets the program before driving it, so that one
 * input leaves nothing for the next. FuzzBackend runs the invariant checks each time the program
 * asks for a key, which places damage close to the key that did it. The scratch path is the one
 * piece of state kept here between inputs. Every check reports through fuzzFailure, which does not
 * return, so later tests may rely on earlier ones.
 */
#include "fuzz_support.h"

#include "chart/flow_graph.h"
#include "chart/grid.h"
#include "console/backend.h"
#include "console/screen.h"
#include "editing/cursor.h"
#include "os/record_pool.h"
#include "output/chart_export.h"
#include "output/chart_figure.h"
#include "testing/probes.h"
#include "testing/program_reset.h"
#include "testing/record_pool_limits.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

// An input that has run out goes on giving 0, so targets can read their leading bytes without
// asking for the size first.
std::uint8_t FuzzInput::byte() {
    if (bytes_.empty()) return 0;
    const auto b = static_cast<std::uint8_t>(bytes_[0]);
    bytes_.remove_prefix(1);
    return b;
}

// The length comes low byte first: 0x2C 0x01 asks for 300 bytes. It is cut to the limit, then to
// what is left, so with a limit of 100 the piece is 100 bytes and the other 200 stay in the input
// for the next read.
std::string FuzzInput::piece(std::size_t limit) {
    std::size_t length = byte();
    length |= static_cast<std::size_t>(byte()) << 8;
    if (length > limit) length = limit;
    if (length > bytes_.size()) length = bytes_.size();
    std::string out(bytes_.substr(0, length));
    bytes_.remove_prefix(length);
    return out;
}

// The bytes are copied out before the view is emptied; a later byte() gives 0.
std::string FuzzInput::rest() {
    std::string out(bytes_);
    bytes_ = {};
    return out;
}

std::vector<KeyCode> keysFrom(const std::string& bytes, const std::vector<KeyCode>& table) {
    std::vector<KeyCode> keys;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // The table must not be empty, since its size is the divisor. With ten keys in it, byte 13
        // picks entry 3 and byte 200 entry 0. The unsigned copy keeps bytes from 128 up from
        // becoming negative.
        keys.push_back(b >= 32 && b <= 126 ? KeyCode(b) : table[b % table.size()]);
    }
    return keys;
}

namespace {

// Empty until the first ScratchDirectory has made the directory, then its path for the rest of the
// process.
std::string scratch;

// Runs at normal exit only: std::abort skips exit handlers, so after a failure the directory stays
// with the files of the failing input.
void removeScratch() {
    std::error_code ec;
    if (!scratch.empty()) fs::remove_all(scratch, ec);
}

} // namespace

ScratchDirectory::ScratchDirectory() {
    std::error_code ec;
    previous_ = fs::current_path(ec).string();
    if (scratch.empty()) {
        // TMPDIR when set, else in memory where the system has it: every save is flushed
        // to its disk.
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = tmp && *tmp                        ? tmp
                              : fs::is_directory("/dev/shm", ec) ? "/dev/shm"
                                                                 : "/tmp";
        pattern += "/quillow-fuzz-XXXXXX";
        // mkdtemp writes the name it chose over the six X's in place, so pattern holds the real
        // path afterwards. The shared path is set, and the removal registered, only once the
        // directory exists.
        if (!::mkdtemp(pattern.data())) fuzzFailure("set-up", "no scratch directory");
        scratch = pattern;
        std::atexit(removeScratch);
    }
    fs::current_path(scratch, ec);
    // Files of the input before would otherwise be read by this one, and a failure would not
    // repeat from its own bytes.
    for (const auto& entry : fs::directory_iterator(scratch, ec))
        fs::remove_all(entry.path(), ec);
}

// Only the current directory is put back. The scratch directory stays for the next input, whose
// constructor empties it.
ScratchDirectory::~ScratchDirectory() {
    std::error_code ec;
    fs::current_path(previous_, ec);
}

// The targets keep one static backend for all their inputs, so what the last run left in it is
// cleared before the program is given it again.
void resetProgram(ScriptBackend& backend) {
    resetProgramState();
    backend.clear();
    backend.bottomLines.clear();
    setConsoleBackend(&backend);
}

// The abort is what makes the fuzzer record the input as a crash.
void fuzzFailure(const char* where, const char* what) {
    std::fprintf(stderr, "invariant broken (%s): %s\n", where, what);
    std::abort();
}

void checkInvariants(const char* where) {
    // One place for each slot of the grid, so the list cannot overflow however full the chart is.
    const CellRecord* seen[kChartColumns * kChartRows];
    int occupied = 0;
    for (int column = 0; column < kChartColumns; ++column)
        for (int row = 0; row < kChartRows; ++row) {
            const CellRecord* cell = chartGrid.slots[{column, row}];
            if (!cell) continue;
            seen[occupied++] = cell;
            if (!osRecordInUse(cell)) fuzzFailure(where, "a slot holds a record not in use");
            // The search is bounded by the text's storage, so a text without its ending zero is
            // found without reading past the record.
            if (!std::memchr(cell->text, '\0', kCellTextSize))
                fuzzFailure(where, "a text runs past its 122 bytes");
        }
    // Sorting brings equal pointers side by side, where adjacent_find sees them.
    std::sort(seen, seen + occupied);
    if (std::adjacent_find(seen, seen + occupied) != seen + occupied)
        fuzzFailure(where, "two slots share a record");
    // The count is enough only after the tests above: with every held record in use and none held
    // twice, equal numbers mean the same records. Five slots against six records in use means one
    // was lost.
    if (occupied != osRecordsInUse()) fuzzFailure(where, "records in use that no slot holds");

    const ChartCursor& c = chartCursor;
    if (chartCursorIsSet()) {
        if (c.column < 0 || c.column >= kChartColumns || c.row < 0 || c.row >= kChartRows)
            fuzzFailure(where, "the cursor is off the grid");
        if (c.cellRight % kCellWidth != 0 || c.cellRight < kCellWidth ||
            c.cellRight > viewColumns() * kCellWidth || c.cellBottom % kCellHeight != 0 ||
            c.cellBottom < kCellHeight || c.cellBottom > viewRows() * kCellHeight)
            fuzzFailure(where, "the current cell's window is off the view");
        // The marker's right edge counts cells from 1: with firstColumn 2 and cellRight three cell
        // widths, the column must be 2 + 3 - 1 = 4. Rows work the same way.
        if (c.firstColumn + c.cellRight / kCellWidth - 1 != c.column ||
            c.firstRow + c.cellBottom / kCellHeight - 1 != c.row)
            fuzzFailure(where, "the view does not show the current cell where the marker is");
    }
    const TextWindow& w = console.window;
    if (!w.onScreen()) fuzzFailure(where, "the console window is off the screen");
    if (console.cursorX < 1 || console.cursorX > w.width() || console.cursorY < 1 ||
        console.cursorY > w.height())
        fuzzFailure(where, "the console cursor is outside its window");
}

void checkFlowGraph(const char* where) {
    const FlowGraph g = buildFlowGraph(chartGrid);
    // Tells a line piece, whose symbol has ports, from any other symbol. An empty slot is neither,
    // and a cell off the grid is refused before it is used as an index.
    const auto holds = [](FlowCell c, bool piece) {
        if (c.column < 0 || c.column >= kChartColumns || c.row < 0 || c.row >= kChartRows)
            return false;
        const CellRecord* cell = chartGrid.slots[c];
        return cell && (portsOf(cell->symbol) != 0) == piece;
    };
    const int nodes = static_cast<int>(g.nodes.size());
    for (int n = 0; n < nodes; ++n) {
        const FlowCell c = g.nodes[static_cast<std::size_t>(n)].cell;
        if (!holds(c, false)) fuzzFailure(where, "a node is no symbol's cell");
        if (g.nodeAt[c] != n) fuzzFailure(where, "nodeAt does not find a node");
    }
    for (const FlowEdge& e : g.edges) {
        if (e.from < 0 || e.from >= nodes || e.to < 0 || e.to >= nodes)
            fuzzFailure(where, "an edge does not join two nodes");
        if (!e.fromSide || !e.toSide) fuzzFailure(where, "an edge meets a node on no side");
        for (const FlowCell c : e.cells)
            if (!holds(c, true)) fuzzFailure(where, "an edge runs through a cell of no line");
    }
    for (const FlowEdge& e : g.flow) {
        if (e.from < 0 || e.from >= nodes || e.to < 0 || e.to >= nodes)
            fuzzFailure(where, "an edge of the flow does not join two nodes");
        if (g.nodes[static_cast<std::size_t>(e.from)].paired ||
            g.nodes[static_cast<std::size_t>(e.to)].paired)
            fuzzFailure(where, "an edge of the flow ends at a paired connector");
        // The cast keeps the comparison signed, so a negative pair passes instead of turning into
        // a huge unsigned number.
        if (e.pair >= static_cast<int>(g.pairs.size())) fuzzFailure(where, "an edge of no pair");
        for (const FlowCell c : e.labelCells)
            if (!holds(c, true)) fuzzFailure(where, "a label stands on no line piece");
    }
    for (const ConnectorPair& p : g.pairs)
        if (p.in < 0 || p.in >= nodes || p.out < 0 || p.out >= nodes || p.in == p.out ||
            g.nodes[static_cast<std::size_t>(p.in)].symbol != kConnectorSymbol ||
            g.nodes[static_cast<std::size_t>(p.out)].symbol != kConnectorSymbol)
            fuzzFailure(where, "a pair of what are not two connectors");
    for (const FlowDoubt& d : g.doubts)
        if (d.cell.column < 0 || d.cell.column >= kChartColumns || d.cell.row < 0 ||
            d.cell.row >= kChartRows)
            fuzzFailure(where, "a doubt off the chart");
    for (const FlowCell c : g.joins)
        if (!holds(c, true)) fuzzFailure(where, "a join is no line piece");
    for (const FlowDangling& d : g.dangling)
        if (!holds(d.cell, true)) fuzzFailure(where, "a dangling end is no line piece");
}

KeyCode FuzzBackend::waitKey() {
    checkInvariants("waiting for a key");
    // The base class handles keys that simply ran out; any other reason set in end is thrown here
    // for the target or the program to catch.
    if (pending() == 0 && end.reason != InputEnded::KeysRanOut) throw end;
    return ScriptBackend::waitKey();
}

// Texts are copied, so the map stays good after the chart is cleared or loaded again. A cell in
// column 3, row 7 with symbol 1 and text "old" becomes 307 and "1:old".
std::map<int, std::string> cells() {
    std::map<int, std::string> out;
    for (int column = 0; column < kChartColumns; ++column)
        for (int row = 0; row < kChartRows; ++row)
            if (const CellRecord* cell = cellAt(column, row))
                out[column * 100 + row] =
                    std::to_string(cell->symbol) + ":" + std::string(cellText(*cell));
    return out;
}

void checkFigure(const char* where) {
    static constexpr const char* kTags[] = {"<?xml ",  "<svg ",    "</svg>",  "<title>", "</title>",
                                            "<style>", "</style>", "<rect ",  "<path ",  "<g ",
                                            "</g>",    "<text ",   "</text>", "<circle "};
    static constexpr const char* kEscapes[] = {"&amp;", "&lt;", "&gt;"};
    for (FigureTheme theme : {FigureTheme::Light, FigureTheme::Dark}) {
        const std::string svg = chartFigure({"FUZZ.FLW", theme});
        std::size_t opened = 0, closed = 0;
        for (std::size_t i = 0; i < svg.size(); ++i) {
            // Unsigned, so that the bytes of UTF-8 characters, 128 and up, are not taken for
            // control bytes.
            const auto c = static_cast<unsigned char>(svg[i]);
            if (c < 0x20 && c != '\n') fuzzFailure(where, "a control byte in the figure");
            auto startsOne = [&](const auto& list) {
                for (const char* each : list)
                    if (svg.compare(i, std::strlen(each), each) == 0) return true;
                return false;
            };
            if (c == '<' && !startsOne(kTags)) fuzzFailure(where, "a stray '<' in the figure");
            if (c == '&' && !startsOne(kEscapes)) fuzzFailure(where, "a stray '&' in the figure");
            if (svg.compare(i, 6, "<text ") == 0) ++opened;
            if (svg.compare(i, 7, "</text>") == 0) ++closed;
        }
        // The closing tag with its line feed is 7 bytes and must be the very end of the figure.
        if (opened != closed || svg.rfind("</svg>\n") != svg.size() - 7)
            fuzzFailure(where, "the figure's elements are not closed");
        // Path data and places are numbers a renderer takes. Only a path's own attribute:
        // a text may hold ' d="' too.
        for (std::size_t p = svg.find("<path "); p != std::string::npos;
             p = svg.find("<path ", p + 1)) {
            const std::size_t d = svg.find(" d=\"", p);
            if (d == std::string::npos || d > svg.find('>', p))
                fuzzFailure(where, "a path without its data");
            // Four characters on from d is the first byte of the data. strchr would also accept a
            // zero byte, but the scan above has already refused those.
            for (std::size_t i = d + 4; svg[i] != '"'; ++i)
                if (!std::strchr("MLHVQCTSAZmlhvqctsaz0123456789.- ", svg[i]))
                    fuzzFailure(where, "path data that is not numbers");
        }
        // One group for each symbol and each line, each with its name and class.
        for (std::size_t g = svg.find("<g id=\""); g != std::string::npos;
             g = svg.find("<g id=\"", g + 1))
            if (svg.compare(svg.find('"', g + 7), 9, "\" class=\"") != 0)
                fuzzFailure(where, "a group without its class");
    }
    // The exported text: the print layout's lines, each at most six pieces wide.
    const std::string text = printLayoutText();
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t end = text.find('\n', from);
        if (end == std::string::npos) {
            fuzzFailure(where, "exported text without its last line end");
            break;
        }
        // The limit is 396 bytes, not characters, and leaves out the line feed.
        if (end - from > 6 * 22 * 3) fuzzFailure(where, "an exported line too long");
        from = end + 1;
    }
}
