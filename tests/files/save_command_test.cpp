#include "files/chart_file_fixture.h"

#include "chart/modified.h"
#include "files/current_file.h"
#include "shell/services/key_input.h"
#include "shell/services/status_line.h"
#include "testing/key_dispatch.h"

namespace {

namespace fs = std::filesystem;

class SaveCommandTest : public ChartFileFixture {
  protected:
    int chartFilesOnDisk() const {
        int n = 0;
        for (const auto& e : fs::directory_iterator(dir))
            n += e.path().extension() == ".FLW";
        return n;
    }
};

TEST_F(SaveCommandTest, F2SavesANamedChart) {
    writeFile("QLW.CNF", "0 0 \x0f LPT1");
    writeFile("PLAN.FLW", fileRecord(1, "start", 0, 0));
    start({'2', key::F2});
    ASSERT_EQ(run({"PLAN.FLW"}), kInputEnded);
    const std::string saved = readFile("PLAN.FLW");
    ASSERT_EQ(saved.size(), 128u);
    EXPECT_EQ(saved.substr(0, 2), fileWord(2));
    EXPECT_EQ(std::string(saved.c_str() + 2), cellAt(0, 0)->text);
    EXPECT_EQ(saved.substr(124), fileWord(0) + fileWord(0));
    EXPECT_EQ(chartModified, 0);
}

TEST_F(SaveCommandTest, F2OnTheUnnamedChartAsksForAName) {
    writeFile("QLW.CNF", "0 0 \x0f LPT1");
    start({'2', key::F2, 'p', 'l', 'a', 'n', key::Enter});
    ASSERT_EQ(run(), kInputEnded);
    EXPECT_EQ(readFile("PLAN.FLW").size(), 128u);
    EXPECT_EQ(chartFilesOnDisk(), 1);
    EXPECT_EQ(currentFileName, "PLAN.FLW");
    EXPECT_EQ(chartModified, 0);
}

TEST_F(SaveCommandTest, F2RedrawsTheSidePanel) {
    startAtRest();
    currentFileName = "PLAN.FLW";
    showStatusLine(currentFileName);
    const std::string panel = text(2, 67, 80);
    setWindow(67, 1, 80, 25);
    clearWindow();
    lastKey = key::F2;
    ASSERT_TRUE(dispatchKey());
    EXPECT_EQ(text(2, 67, 80), panel);
    EXPECT_EQ(chartFilesOnDisk(), 1);
}

} // namespace
