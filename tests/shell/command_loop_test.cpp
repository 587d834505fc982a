#include "harness.h"

#include "chart/modified.h"
#include "shell/services/key_input.h"
#include "shell/startup.h"
#include "testing/key_dispatch.h"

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
    EXPECT_EQ(run(), kInputEnded);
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

} // namespace
