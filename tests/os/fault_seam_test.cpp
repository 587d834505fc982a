/*
 * Checks that an injected fault can let a number of matching calls pass, fails the next one and is
 * then used up.
 */
#include "harness.h"
#include "testing/fault_injection.h"

#include "os/errors.h"
#include "os/files.h"

#include <cerrno>

namespace {

class FaultSeamTest : public ProgramTest {};

TEST_F(FaultSeamTest, AFaultCanLetTheFirstCallsPass) {
    writeFile("DATA.BIN", "0123456789");
    const OsFile f = osOpen("DATA.BIN", OpenMode::Read);
    // With 2 as the count, the first two reads succeed and the third fails.
    osInjectFault(OsCall::Read, EACCES, "DATA", 2);
    char c;
    EXPECT_EQ(osRead(f, &c, 1), 1);
    EXPECT_EQ(osRead(f, &c, 1), 1);
    EXPECT_EQ(osRead(f, &c, 1), -1);
    EXPECT_EQ(osErrorIndicator(), EACCES);
    EXPECT_EQ(osRead(f, &c, 1), 1); // taken once
    osClose(f);
}

} // namespace
