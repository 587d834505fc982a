// The whole program on the script backend: fuzzed QLW.CNF, QLW.SYM, QLW.HLP and a chart
// file, then any key stream, ending as the keys run out, by a hang-up, or by Alt+X twice
// from the small-window notice. The invariants are checked before every key; a
// recovery file written at the end must load back into the same cells, and undoing
// every step of the history must give the chart it started from, redoing them all the
// chart it ended with.
//
// With bit 5 a key byte 127 is a pause longer than the autosave's interval instead, so
// that the recovery file is written between keys; one written must load back into a
// chart that keeps every invariant.
//
// Input: a flags byte (bit 0 the chart named on the command line, bit 1 no data files,
// bit 2 record memory limited to the next byte's count, bits 3-4 how the run ends, bit 5
// pauses, bit 6 a larger window, bit 7 the setting quick-draw), the limit byte, four pieces (two
// length bytes, then the bytes): QLW.CNF, QLW.SYM, QLW.HLP, CHART.FLW, then the keys.

#include "fuzz_support.h"
#include "testing/record_pool_limits.h"

#include "chart/grid.h"
#include "chart/history.h"
#include "console/screen.h"
#include "files/autosave.h"
#include "files/current_file.h"
#include "files/load_save.h"
#include "files/recovery_file.h"
#include "os/files.h"
#include "os/printer_device.h"
#include "os/record_pool.h"
#include "services/configuration.h"
#include "services/settings.h"
#include "shell/startup.h"
#include "ui/help_viewer.h"

#include <csignal>
#include <cstring>
#include <map>

namespace {

// Every key the program knows, except F6 and F8: a new path or a command interpreter
// would take the run out of its own directory.
const std::vector<KeyCode> kKeys = {
    key::Enter,
    key::Esc,
    key::Tab,
    key::Backspace,
    key::F1,
    key::F2,
    key::F3,
    key::F4,
    key::F5,
    key::F7,
    key::F9,
    key::F10,
    key::Home,
    key::Up,
    key::PgUp,
    key::Left,
    key::Right,
    key::End,
    key::Down,
    key::PgDn,
    key::Ins,
    key::Del,
    key::CtrlHome,
    key::CtrlEnd,
    key::CtrlLeft,
    key::CtrlRight,
    key::AltE,
    key::AltR,
    key::AltT,
    key::AltU,
    key::AltI,
    key::AltP,
    key::AltA,
    key::AltS,
    key::AltD,
    key::AltF,
    key::AltG,
    key::AltJ,
    key::AltK,
    key::AltL,
    key::AltX,
    key::AltC,
    key::AltV,
    key::AltM,
    key::AltW,
    key::altDigit(1),
    key::altDigit(2),
    key::altDigit(3),
    key::altDigit(4),
    key::altDigit(5),
    key::altDigit(6),
    key::altDigit(7),
    key::altDigit(8),
    key::altDigit(9),
    key::altDigit(0),
    0x84,
    0xB3,
    key::Enter,
    key::Esc,
    key::AltT,
    key::AltU,
    key::AltE,
    key::AltJ,
    key::CtrlZ, // the stop, which a backend without a terminal passes over
    key::ShiftUp,
    key::ShiftDown,
    key::ShiftLeft,
    key::ShiftRight,
    key::MouseClick,
    key::WheelUp,
    key::WheelDown,
    key::Resize, // the window takes another size, smaller than 80 x 25 or far larger
};

class ProgramBackend : public FuzzBackend {
  public:
    KeyCode waitKey() override {
        // Every change of cells is a step, so while the history is empty the chart is
        // the one it starts from.
        if (undoableSteps() + redoableSteps() == 0) historyStart = cells();
        // Printouts go to a file here, never to a printer or a spooler of the machine.
        if (printerTarget(configuration.printerDevice).kind != PrinterKind::File &&
            printerTarget(configuration.printerDevice).kind != PrinterKind::Invalid)
            std::strcpy(configuration.printerDevice, "PRT");
        const KeyCode k = FuzzBackend::waitKey();
        // Mouse events land anywhere on the screen: cells, titles, items, boxes.
        if (key::isMouse(k)) {
            place = place * 1103515245u + 12345u;
            mousePosition = {int(place >> 8) % screenWidth() + 1,
                             int(place >> 20) % screenHeight() + 1};
        }
        if (k == key::Resize) {
            place = place * 1103515245u + 12345u;
            window = {60 + int(place >> 8) % 240, 20 + int(place >> 20) % 160};
        }
        return k;
    }
    std::map<int, std::string> historyStart;
    unsigned place = 1;
};

ProgramBackend backend;

void writeFile(const char* name, const std::string& bytes) {
    const OsFile file = osOpen(name, OpenMode::Write);
    if (file == kNoFile) fuzzFailure("set-up", "cannot write a file");
    osWrite(file, bytes.data(), bytes.size());
    osClose(file);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    const std::uint8_t flags = in.byte();
    const int limit = in.byte() % 64;
    const ScratchDirectory scratch;
    resetProgram(backend);
    const std::string cnf = in.piece(4096), sym = in.piece(32 * 135),
                      hlp = in.piece(kHelpPageCount * kHelpPageBytes + 100),
                      chart = in.piece(8 * 128);
    if (!(flags & 2)) {
        writeFile("QLW.CNF", cnf);
        writeFile("QLW.SYM", sym);
        writeFile("QLW.HLP", hlp);
    }
    writeFile("CHART.FLW", chart);
    switch ((flags >> 3) & 3) {
    case 1:
        backend.end = {InputEnded::Signal, SIGHUP};
        break;
    case 2:
        backend.end = {InputEnded::LeaveUnsaved, 0};
        break;
    default:
        backend.end = {};
    }
    if (flags & 4) osLimitAllocations(limit);
    // Half the runs start in a window larger than 80 x 25.
    backend.window = (flags & 0x40) ? WindowSize{80 + limit * 3, 25 + limit} : WindowSize{};
    settings.quickDraw = (flags & 0x80) != 0;
    backend.queue(' ');
    const std::string keyBytes = in.rest();
    const std::vector<KeyCode> keys = keysFrom(keyBytes, kKeys);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if ((flags & 0x20) && static_cast<unsigned char>(keyBytes[i]) == 127)
            backend.queuePause(static_cast<int>(kAutosaveIntervalMs) + 1000);
        else
            backend.queue(keys[i]);
    }
    std::vector<const char*> argv{"quillow"};
    if (flags & 1) argv.push_back("chart.flw");
    argv.push_back(nullptr);
    runQuillow(static_cast<int>(argv.size() - 1), argv.data());
    checkInvariants("after the run");
    checkFlowGraph("after the run");
    osLimitAllocations(-1);
    const std::string autosaved = recoveryFileWritten();

    if (!historyTrimmed()) {
        const auto ended = cells();
        const int done = undoableSteps();
        ChangedCell first;
        while (undoStep(first)) {
        }
        checkInvariants("after undoing every step");
        checkFlowGraph("after undoing every step");
        if (cells() != backend.historyStart)
            fuzzFailure("undo", "undoing every step does not give the chart it started from");
        // Steps undone before the end stay undone: the end lies that many steps back.
        for (int i = 0; i < done; ++i)
            if (!redoStep(first)) fuzzFailure("redo", "a step cannot be redone");
        checkInvariants("after redoing every step");
        checkFlowGraph("after redoing every step");
        if (cells() != ended)
            fuzzFailure("redo", "redoing every step does not give the chart it ended with");
    }

    if (recoveryOutcome.result == RecoveryOutcome::Written) {
        const auto ended = cells();
        const std::string path = recoveryOutcome.path;
        resetProgram(backend);
        backend.end = {};
        backend.queue({key::Enter, key::Enter});
        if (loadChart(path) != 0) fuzzFailure("recovery", "the recovery file cannot be opened");
        checkInvariants("after loading the recovery file");
        if (cells() != ended) fuzzFailure("recovery", "the recovery file holds other cells");
    } else if (recoveryOutcome.result == RecoveryOutcome::Failed) {
        fuzzFailure("recovery", "the recovery file could not be written");
    } else if (!autosaved.empty()) {
        resetProgram(backend);
        backend.end = {};
        backend.queue({key::Enter, key::Enter});
        if (loadChart(autosaved) != 0) fuzzFailure("autosave", "the autosave cannot be opened");
        checkInvariants("after loading the autosave");
    }
    return 0;
}
