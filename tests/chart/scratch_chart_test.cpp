#include "chart/scratch_chart.h"
#include "os/record_pool.h"
#include "testing/record_pool_limits.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// A record of the chart's own with `text` and every byte after it the same.
void put(ChartGrid& chart, FlowCell c, const char* text) {
    CellRecord* record = allocateCellRecord(chart);
    ASSERT_NE(record, nullptr);
    record->symbol = 1;
    std::strcpy(record->text, text);
    putCell(chart, c, record);
}

TEST(ScratchChart, ItsRecordsAreItsOwnAndNoneOfThePool) {
    const int pool = osRecordsInUse();
    const auto chart = std::make_unique<ScratchChart>();
    int had = 0;
    forEachCell([&](FlowCell c) {
        if (CellRecord* record = allocateCellRecord(chart->grid)) {
            putCell(chart->grid, c, record);
            ++had;
        }
    });
    EXPECT_EQ(had, kChartCells);
    EXPECT_EQ(allocateCellRecord(chart->grid), nullptr);
    EXPECT_EQ(osRecordsInUse(), pool);
    // A record given back is handed out again.
    emptyCell(chart->grid, {3, 50});
    CellRecord* again = allocateCellRecord(chart->grid);
    EXPECT_NE(again, nullptr);
    EXPECT_FALSE(osRecordInUse(again));
    putCell(chart->grid, {3, 50}, again);
}

TEST(ScratchChart, ACopyHoldsTheSameBytesInRecordsOfItsOwn) {
    const auto original = std::make_unique<ScratchChart>();
    put(original->grid, {0, 0}, "first");
    put(original->grid, {5, 98}, "last");
    const auto copy = std::make_unique<ScratchChart>(*original);
    forEachCell([&](FlowCell c) {
        const CellRecord* a = cellAt(original->grid, c);
        const CellRecord* b = cellAt(copy->grid, c);
        ASSERT_EQ(a == nullptr, b == nullptr);
        if (!a) return;
        EXPECT_NE(a, b);
        EXPECT_EQ(std::memcmp(a, b, sizeof *a), 0);
    });
    // The copy goes its own way, and so does a chart assigned from it.
    emptyCell(copy->grid, {0, 0});
    EXPECT_NE(cellAt(original->grid, {0, 0}), nullptr);
    *original = *copy;
    EXPECT_EQ(cellAt(original->grid, {0, 0}), nullptr);
    EXPECT_STREQ(cellAt(original->grid, {5, 98})->text, "last");
}

TEST(ScratchChart, CopiedIntoAChartShortOfRecordsLeavesItEmpty) {
    const auto full = std::make_unique<ScratchChart>();
    forEachCell([&](FlowCell c) { put(full->grid, c, "x"); });
    const auto target = std::make_unique<ScratchChart>();
    // One of its records is held elsewhere: a whole chart's worth is one short.
    CellRecord* held = allocateCellRecord(target->grid);
    EXPECT_FALSE(copyChart(full->grid, target->grid));
    forEachCell([&](FlowCell c) { EXPECT_EQ(cellAt(target->grid, c), nullptr); });
    freeCellRecord(target->grid, held);
    EXPECT_TRUE(copyChart(full->grid, target->grid));
}

} // namespace
