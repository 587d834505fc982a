// QLW.SYM: any bytes as the symbol library, then symbols placed and text typed into
// them. Besides the invariants, the current cell's window may never hold a colour byte
// that reads as a character among the cells a cell keeps: typing or a picture that
// scrolled the window would carry the marker's colours into the cell's text. The chart's
// figure, read against this library, is sound.
//
// Input: the library as a piece (two length bytes, then the bytes), then the keys.

#include "fuzz_support.h"

#include "chart/grid.h"
#include "editing/cursor.h"
#include "os/files.h"
#include "shell/startup.h"
#include "testing/probes.h"

namespace {

// Placing, typing and moving; nothing that draws over the chart.
const std::vector<KeyCode> kKeys = {
    key::AltT,        key::Enter,       key::Esc,         key::Left,        key::Right,
    key::Up,          key::Down,        key::Backspace,   key::Del,         key::Home,
    key::End,         key::PgUp,        key::PgDn,        key::CtrlHome,    key::CtrlEnd,
    key::altDigit(1), key::altDigit(2), key::altDigit(3), key::altDigit(4), key::altDigit(5),
    key::altDigit(6), key::altDigit(7), key::altDigit(8), key::altDigit(9), key::altDigit(0),
    key::AltT,        key::AltT,        key::Enter,
};

class LibraryBackend : public FuzzBackend {
  public:
    KeyCode waitKey() override {
        checkCellColours();
        return FuzzBackend::waitKey();
    }

  private:
    // Only the current cell's window is ever written by placing and typing.
    static void checkCellColours() {
        if (!chartCursorIsSet()) return;
        const ScreenRect r = currentCellRect();
        for (int n = 0; n < kCellTextLength; ++n) {
            const std::uint8_t a = screenCell(r.left + n % kCellWidth, r.top + n / kCellWidth).attr;
            if (a >= 32 && a <= 126)
                fuzzFailure("waiting for a key",
                            "a cell window's kept cells hold a printable colour");
        }
    }
};

LibraryBackend backend;

void writeFile(const char* name, const std::string& bytes) {
    const OsFile file = osOpen(name, OpenMode::Write);
    if (file == kNoFile) fuzzFailure("set-up", "cannot write a data file");
    osWrite(file, bytes.data(), bytes.size());
    osClose(file);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    const ScratchDirectory scratch;
    resetProgram(backend);
    writeFile("QLW.CNF", "0 0 \x0f LPT1");
    writeFile("QLW.SYM", in.piece(32 * 135));
    backend.queue(' ');
    for (KeyCode k : keysFrom(in.rest(), kKeys))
        backend.queue(k);
    runQuillow(1, std::vector<const char*>{"quillow", nullptr}.data());
    checkInvariants("after the keys");
    checkFigure("the figure with this library");
    return 0;
}
