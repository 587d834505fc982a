// Lines that follow, as a property: a chart drawn with the line tool and edited with
// Shift+arrow, Alt+M, Alt+I, Alt+D, the line tool, undo and redo, every choice (cells,
// symbols, edits, the answer to the connectors question) taken from the fuzzer's bytes.
// After each edit the flow keeps every link and label (the moved symbols' where they
// went), every line into a symbol ends with its arrow, a move that did not happen
// changed nothing, and undo and redo give the charts before and after byte for byte
// (testing/flow_property.h); the grid's invariants hold before every key.
//
// Input: the bytes of the choices, one a choice (0 once they run out).

#include "fuzz_support.h"

#include "os/data_files.h"
#include "shell/startup.h"
#include "testing/flow_property.h"

namespace {

constexpr int kEdits = 20;

class ByteChoices : public FlowChoices {
  public:
    explicit ByteChoices(FuzzInput& in) : in_(in) {}
    int below(int n) override { return in_.byte() % n; }

  private:
    FuzzInput& in_;
};

FuzzBackend backend;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    const ScratchDirectory scratch;
    resetProgram(backend);
    osSetDataDirectory(QUILLOW_FUZZ_DATA_DIR);
    backend.queue(' ');
    const char* argv[] = {"quillow", nullptr};
    runQuillow(1, argv);
    ByteChoices choose(in);
    const std::string failure = checkFlowEdits(backend, choose, kEdits);
    if (!failure.empty()) fuzzFailure("lines that follow", failure.c_str());
    checkInvariants("after the edits");
    checkFlowGraph("after the edits");
    return 0;
}
