#include "editing/editing_fixture.h"

#include "testing/flow_property.h"

namespace {

// Random charts drawn with the line tool and edited at random with lines that follow,
// each edit checked (testing/flow_property.h), from fixed seeds so every run is the same.
TEST_F(EditingTest, RandomEditsKeepTheFlowAndUndoGivesTheChartBack) {
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(seed);
        freshChart();
        SeededChoices choose(seed);
        EXPECT_EQ(checkFlowEdits(keys, choose, 40), "");
    }
}

} // namespace
