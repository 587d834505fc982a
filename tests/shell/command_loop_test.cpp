#include "harness.h"

#include "chart/modified.h"
#include "shell/command_loop.h"
#include "shell/startup.h"

#include <cstring>

namespace {

class CommandLoopTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        writeFile("QLW.CNF", "0 0 \x0f LPT1");
    }
};

TEST_F(CommandLoopTest, KeysOutsideTheMapAreReadAndIgnored) {
    start();
    run();
    const Console before = console;
    restart();
    start({'q', key::Tab, key::F11, key::CtrlPgDn, 'Z', key::Ins});
    EXPECT_EQ(run(), kScriptEnded);
    EXPECT_EQ(std::memcmp(before.cells, console.cells, sizeof console.cells), 0);
    EXPECT_EQ(keys.bells, 0);
    EXPECT_EQ(lastKey, key::Ins);
}

TEST_F(CommandLoopTest, ReadKeyGivesCharacterOrScanCode) {
    keys.queue({'a', key::F1, key::altDigit(0)});
    EXPECT_EQ(readKey(), 'a');
    EXPECT_EQ(readKey(), 315);
    EXPECT_EQ(lastKey, 315);
    EXPECT_EQ(readKey(), 385);
}

int promptResult = 1;
KeyCode promptLeaves = 0;
int promptCalls = 0;
int fakePrompt() {
    ++promptCalls;
    lastKey = promptLeaves;
    return promptResult;
}

TEST_F(CommandLoopTest, TheUnsavedChangesGuard) {
    struct Case {
        int modified, result;
        KeyCode leaves;
        bool goesAhead;
        int calls;
    } cases[] = {
        {0, 0, 0, true, 0},          // nothing changed: no prompt
        {1, 0, key::Esc, false, 1},  // Esc at "Save file?"
        {1, 1, key::Esc, false, 1},  // Y, then Esc in Save as
        {1, 1, 'n', true, 1},        // N
        {1, 1, 0, true, 1},          // Y and a save that showed a message
    };
    askSaveChangesPrompt = fakePrompt;
    for (const Case& c : cases) {
        chartModified = c.modified;
        promptResult = c.result;
        promptLeaves = c.leaves;
        promptCalls = 0;
        EXPECT_EQ(unsavedChangesGuard(), c.goesAhead);
        EXPECT_EQ(promptCalls, c.calls);
    }
}

TEST_F(CommandLoopTest, ExitWithChangesStaysWhenThePromptIsCancelled) {
    askSaveChangesPrompt = fakePrompt;
    promptResult = 0;
    promptLeaves = key::Esc;
    start();
    run();
    chartModified = 1;
    lastKey = key::AltX;
    EXPECT_TRUE(dispatchKey()); // the guard said no: Exit returned
    promptResult = 1;
    promptLeaves = 'n';
    lastKey = key::AltX;
    EXPECT_THROW(dispatchKey(), ProgramExit);
}

} // namespace
