#pragma once
// What the fuzz targets share: reading a fuzzer's input piece by piece, a directory of
// their own for the files the program reads and writes, the program started on the
// script backend, and the invariants checked after every key and every input.

#include "console/keys.h"
#include "testing/script_backend.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// The fuzzer's bytes, taken from the front.
class FuzzInput {
  public:
    FuzzInput(const std::uint8_t* data, std::size_t size)
        : bytes_(reinterpret_cast<const char*>(data), size) {}
    bool empty() const { return bytes_.empty(); }
    std::uint8_t byte();
    // A piece of at most `limit` bytes, its length in the two bytes before it.
    std::string piece(std::size_t limit);
    std::string rest();

  private:
    std::string_view bytes_;
};

// Keys for the bytes of a stream: a printable byte is its own key, any other byte picks
// a key of the table.
std::vector<KeyCode> keysFrom(const std::string& bytes, const std::vector<KeyCode>& table);

// For one input: makes the process's own scratch directory, emptied, the current one,
// and goes back afterwards, so that the fuzzer's relative paths keep working.
class ScratchDirectory {
  public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  private:
    std::string previous_;
};
// The program-wide state as before start-up, on the given backend.
void resetProgram(ScriptBackend& backend);

// Stops the fuzzer with a report when the chart grid or the console is not sound: every
// occupied slot owns a record of the pool, no two slots share one, every text ends within
// its 122 bytes, the records in use are exactly the occupied slots (none outside the grid,
// none lost), and the cursor, the view and the console window agree.
void checkInvariants(const char* where);

// Stops the fuzzer when the flow graph of the chart is not sound: every edge joins two
// nodes, each a cell holding a symbol that is no line piece, through cells of line
// pieces only; every node is where nodeAt says; every join and dangling end is a piece;
// the flow's edges join nodes that are no paired connectors, their labels standing on
// pieces; every pair is two connectors; every doubt is on the chart.
void checkFlowGraph(const char* where);

// Stops the fuzzer when the chart's figure (both themes) is not sound XML as the figure
// writes it: every '<' opens one of its elements, every '&' one of its escapes, no
// control byte but the line feed, and each text element closed.
void checkFigure(const char* where);

// Every occupied cell as "symbol:text", keyed by column * 100 + row, to compare charts.
std::map<int, std::string> cells();
[[noreturn]] void fuzzFailure(const char* where, const char* what);

// A backend that ends the run as a terminal would, with a signal or Alt+X from the
// notice, once the keys run out, and checks the invariants before every key.
class FuzzBackend : public ScriptBackend {
  public:
    KeyCode waitKey() override;
    void present(const Console&) override {} // nothing is shown, nothing kept
    InputEnded end;
};
