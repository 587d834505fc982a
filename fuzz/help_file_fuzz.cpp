// QLW.HLP: any bytes as the help file, shown from any page and paged with any keys. The
// viewer must put back every cell it covered, whatever the file holds.
//
// Input: the page byte, the file as a piece (two length bytes, then the bytes), then the
// keys; an Esc after them always closes the viewer.

#include "fuzz_support.h"

#include "console/screen.h"
#include "editing/cursor.h"
#include "os/files.h"
#include "services/colour_scheme.h"
#include "services/key_input.h"
#include "testing/key_dispatch.h"
#include "ui/help_viewer.h"

namespace {

const std::vector<KeyCode> kKeys = {key::PgDn, key::PgUp,  key::PgDn, key::PgUp, key::Esc,
                                    key::F1,   key::Enter, key::Up,   key::Down, 0};

FuzzBackend backend;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    const int page = in.byte() % kHelpPageCount;
    const ScratchDirectory scratch;
    resetProgram(backend);
    {
        const OsFile file = osOpen("QLW.HLP", OpenMode::Write);
        const std::string bytes = in.piece(kHelpPageCount * kHelpPageBytes + 100);
        osWrite(file, bytes.data(), bytes.size());
        osClose(file);
    }
    colourScheme = kColourScheme;
    // A screen of every character in every colour, with the chart's window selected.
    for (int y = 1; y <= kScreenHeight; ++y)
        for (int x = 1; x <= kScreenWidth; ++x)
            console.cells[y - 1][x - 1] = {static_cast<std::uint8_t>(x * 7 + y),
                                           static_cast<std::uint8_t>(x + y * 13)};
    resetChartCursor();
    selectCellWindow();
    const ScreenCells before = console.cells;
    for (KeyCode k : keysFrom(in.rest(), kKeys))
        backend.queue(k);
    backend.queue(key::Esc);
    try {
        showHelp(page);
    } catch (const InputEnded&) {
        // Only an Esc that closed the viewer early leaves keys unread; it never runs out.
        fuzzFailure("help", "the viewer read past its closing Esc");
    }
    if (!(before == console.cells))
        fuzzFailure("after help", "the screen under the viewer was not put back");
    if (lastKey != 0) fuzzFailure("after help", "lastKey is not 0");
    checkInvariants("after help");
    return 0;
}
