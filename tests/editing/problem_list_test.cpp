#include "chart/flow_fixture.h"
#include "ui/help_pages.h"

namespace {

class ProblemListTest : public FlowTest {
  protected:
    // The count's place on the side panel at 80 x 25.
    static std::string panelCount() { return text(18, 67, 80); }
    // Whether the box's top-left corner stands at the foot of the chart area.
    static bool boxShown() { return ch(1, 13) == 0xC9; }
    static std::string screenRows() {
        std::string rows;
        for (int y = 1; y <= kScreenHeight; ++y)
            rows += text(y) + "\n";
        return rows;
    }
};

// A start whose line leads nowhere, and a box that no flow reaches.
const std::vector<std::string> kBroken = {"3:Start", "19", ".", "1:Box"};

TEST_F(ProblemListTest, TheBoxListsTheProblemsAndEnterGoesToTheCellPicked) {
    drawRows(kBroken);
    press({});
    EXPECT_EQ(panelCount(), "   4 problems ");
    const std::string before = screenRows();
    std::string inBox;
    keys.beforeEachKey = [&] {
        if (boxShown()) inBox = text(14, 2, 40) + text(15, 2, 40) + text(16, 2, 40);
    };
    press({key::AltW, key::Esc});
    keys.beforeEachKey = nullptr;
    EXPECT_EQ(inBox, " A1   a symbol with no way out         "
                     " A2   a line that leads nowhere        "
                     " A4   no flow reaches this symbol      ");
    EXPECT_EQ(screenRows(), before);
    EXPECT_EQ(cursorName(), "A1");
    press({key::AltW, key::Down, key::Down, key::Up, key::Down, key::Enter});
    EXPECT_EQ(cursorName(), "A4");
    EXPECT_EQ(messagesShown(), std::vector<int>{});
}

TEST_F(ProblemListTest, TheListScrollsToProblemsOutOfView) {
    drawRows({"1:a 1:b 1:c", "", "1:d 1:e 1:f", "", "1:g 1:h 1:i", "", "1:j 1:k 1:l"});
    press({});
    EXPECT_EQ(panelCount(), "  12 problems ");
    std::string lastInView;
    keys.beforeEachKey = [&] {
        if (boxShown()) lastInView = text(23, 2, 8);
    };
    press(std::vector<KeyCode>{key::AltW} + std::vector<KeyCode>(11, key::Down) +
          std::vector<KeyCode>{key::Enter});
    keys.beforeEachKey = nullptr;
    EXPECT_EQ(lastInView, " C7   a");
    EXPECT_EQ(cursorName(), "C7");
}

TEST_F(ProblemListTest, TheCountFollowsEveryChangeAndGoesWithTheLastProblem) {
    drawRows({"3:Start", "8", "3:End", ".", "1:Stray"});
    press({});
    EXPECT_EQ(panelCount(), "   2 problems ");
    cursorTo("A5");
    press({key::Del});
    EXPECT_EQ(panelCount(), "              ");
    press({key::AltU});
    EXPECT_EQ(panelCount(), "   2 problems ");
    press({key::AltW, key::Enter});
    EXPECT_EQ(cursorName(), "A5");
}

TEST_F(ProblemListTest, WithoutProblemsTheBoxSaysSoAndEnterGoesNowhere) {
    drawRows({"3:Start", "8", "3:End"});
    std::string inBox;
    keys.beforeEachKey = [&] {
        if (boxShown()) inBox = text(14, 2, 27);
    };
    press({key::Down, key::AltW, key::Enter});
    keys.beforeEachKey = nullptr;
    EXPECT_EQ(inBox, " The flow has no problems.");
    EXPECT_EQ(cursorName(), "A2");
    EXPECT_EQ(helpPageSeenDuring({key::AltW, key::F1, key::Esc, key::Esc}), helpPage::OtherKeys);
}

} // namespace

namespace {

TEST_F(ProblemListTest, AResizeWithTheBoxOpenDrawsItAtItsNewPlace) {
    drawRows(kBroken);
    press({});
    std::vector<bool> shown;
    // The box's corner where each size puts it; off the screen (before the first resize
    // is laid out) it is not shown.
    const auto corner = [](int x, int y) {
        return x <= screenWidth() && y <= screenHeight() && ch(x, y) == 0xC9;
    };
    keys.beforeEachKey = [&] {
        shown.push_back(screenWidth() == 100 ? corner(21, 20) : corner(41, 28));
    };
    keys.queueResize(120, 40);
    keys.queue(key::AltW);
    keys.queueResize(100, 32);
    keys.queue(key::Down);
    press({});
    keys.beforeEachKey = nullptr;
    // Before each key: the resize, Alt+W, the resize with the box open, Down, the end.
    EXPECT_EQ(shown, (std::vector<bool>{false, false, true, true, true}));
}

} // namespace
