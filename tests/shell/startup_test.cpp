#include "directory_reads.h"
#include "harness.h"

#include "chart/modified.h"
#include "editing/cursor.h"
#include "files/current_file.h"
#include "os/errors.h"
#include "output/print_range.h"
#include "services/configuration.h"
#include "shell/startup.h"

namespace {

class StartupTest : public ProgramTest {};

TEST_F(StartupTest, TitleScreenWaitsForAKey) {
    EXPECT_EQ(run(), kInputEnded); // no key: the run ends at the title screen
    EXPECT_EQ(text(1, 1, 26), "Welcome to QUILLOW ver 1.0");
    EXPECT_EQ(text(6, 1, 51), "Press any key to proceed after reading the message.");
    EXPECT_EQ(text(2), std::string(80, ' '));
    EXPECT_FALSE(console.cursorVisible);
}

TEST_F(StartupTest, MissingConfigurationShowsMessage11InBlackOnGrey) {
    // One key passes the title screen; the message then finds none, so the run ends with it still
    // shown.
    keys.queue(' '); // title
    EXPECT_EQ(run(), kInputEnded);
    EXPECT_EQ(text(25, 1, 56), "Configuration file not found. Press any key to continue.");
    EXPECT_EQ(attr(1, 25), 0x70);
    EXPECT_EQ(attr(56, 25), 0x70);
    // The title screen is still there above the message until the scheme is chosen.
    EXPECT_EQ(text(1, 1, 7), "Welcome");
}

// What one QLW.CNF, or none, must lead to. displayMode decides the scheme only when no first value
// can be read: mode 7 then gives monochrome 1, yet "0 1 X COM1" in mode 7 gives 0.
struct SchemeCase {
    const char* what;
    const char* config; // nullptr: no QLW.CNF
    int displayMode;
    int monochrome;
    std::uint8_t statusAttr, highlightAttr;
    int directVideo;
    std::uint8_t initChar;
    const char* device;
};

TEST_F(StartupTest, ConfigurationCasesChooseTheScheme) {
    // Values are taken in order, and reading stops at a bad one, which leaves it and those after
    // it at their defaults. "0 0 Y PRINTER1" keeps its Y and loses only the device.
    const SchemeCase cases[] = {
        {"missing, mode 7", nullptr, 7, 1, 0x07, 0x70, 0, 15, "LPT1"},
        {"missing, colour display", nullptr, 3, 0, 0x17, 0x47, 0, 15, "LPT1"},
        {"first value 2", "2 0 \x0f LPT1\n", 3, 2, 0x07, 0x70, 0, 15, "LPT1"},
        {"0 1 X COM1", "0 1 X COM1", 7, 0, 0x17, 0x47, 1, 'X', "COM1"},
        {"CR LF line ends", "0\r\n1\r\nZ\r\nLPT2\r\n", 3, 0, 0x17, 0x47, 1, 'Z', "LPT2"},
        {"only the first value", "1", 3, 1, 0x07, 0x70, 0, 15, "LPT1"},
        {"malformed: nothing read", "mono", 7, 1, 0x07, 0x70, 0, 15, "LPT1"},
        {"stops at the bad value", "0 x", 3, 0, 0x17, 0x47, 0, 15, "LPT1"},
        {"device too long is refused", "0 0 Y PRINTER1", 3, 0, 0x17, 0x47, 0, 'Y', "LPT1"},
    };
    for (const SchemeCase& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        // An earlier case may have left its file, which a case without one must not read.
        std::filesystem::remove("QLW.CNF");
        if (c.config) writeFile("QLW.CNF", c.config);
        keys.mode = c.displayMode;
        keys.queue(' ');
        if (!c.config) keys.queue(' '); // message 11
        EXPECT_EQ(run(), kInputEnded);
        EXPECT_EQ(configuration.monochrome, c.monochrome);
        EXPECT_EQ(configuration.directVideo, c.directVideo);
        EXPECT_EQ(configuration.printerInitChar, c.initChar);
        EXPECT_STREQ(configuration.printerDevice, c.device);
        EXPECT_EQ(console.directVideo, c.directVideo);
        EXPECT_EQ(attr(1, 25), c.statusAttr);
        EXPECT_EQ(attr(66, 25), c.statusAttr);
        EXPECT_EQ(highlightColours(), c.highlightAttr);
        // The title screen and any message are gone: the chart area is blank.
        EXPECT_EQ(text(1, 1, 66), std::string(66, ' '));
        EXPECT_EQ(text(6, 1, 66), "            A1" + std::string(52, ' ')); // only the marker
        EXPECT_EQ(osErrorIndicator(), 0);
    }
    // A device word with a control byte in it is refused whole: cut at its NUL it would
    // name the spooler, or nothing at all.
    for (const std::string& device :
         {std::string("LP\0T", 4), std::string("\0", 1), std::string("P\x01")}) {
        restart();
        // The strings holding a NUL are built with an explicit length, so that the byte really
        // reaches the file.
        writeFile("QLW.CNF", "0 0 Y " + device);
        keys.queue(' ');
        EXPECT_EQ(run(), kInputEnded);
        EXPECT_STREQ(configuration.printerDevice, "LPT1");
        EXPECT_EQ(configuration.printerInitChar, 'Y');
    }
}

// While the title waits, the directory's names are read in pieces: a key typed meanwhile
// is answered before the listing is complete, and so is the next. In a large directory
// an earlier session is told once the listing is complete, at rest after a key.
TEST_F(StartupTest, KeysTypedWhileTheDirectoryIsReadGoFirst) {
    constexpr long kFiles = 3000;
    for (long i = 0; i < kFiles; ++i)
        writeFile("N" + std::to_string(i) + ".FLW", "");
    writeFile("QLW.CNF", "0 0 \x0f LPT1");
    writeFile("NONAME.SAV", ""); // an earlier session's, newer than the chart (there is none)
    struct Wait {
        long entries;
        std::string bottom;
        int column;
    };
    std::vector<Wait> waits;
    keys.beforeEachKey = [&] {
        waits.push_back({directory_reads::entries(), text(25), chartCursor.column});
    };
    keys.queueBusy(2); // the title key comes while the first pieces are read
    keys.queue(' ');
    keys.queue(key::Right); // typed at once
    keys.queuePause(1);     // then the program waits, with time for the rest
    keys.queue(key::Left);
    keys.queue(' '); // after the notice
    directory_reads::reset();
    ASSERT_EQ(run(), kInputEnded);
    ASSERT_EQ(waits.size(), 5u);
    const auto told = [](const std::string& bottom) {
        return bottom.rfind("Unsaved changes from ", 0) == 0 &&
               bottom.find(" are in NONAME.SAV.") != std::string::npos;
    };
    // The title key waited for two pieces of the listing, no more.
    EXPECT_GT(waits[0].entries, 0);
    EXPECT_LT(waits[0].entries, kFiles);
    // Answered (the chart drawn, its name on the bottom line) with the listing unfinished.
    EXPECT_NE(waits[1].bottom.find("NONAME.FLW"), std::string::npos);
    EXPECT_LT(waits[1].entries, kFiles);
    // Right answered at once as well; the rest was read while the program waited.
    EXPECT_EQ(waits[2].column, 1);
    EXPECT_GE(waits[2].entries, kFiles);
    EXPECT_LT(waits[4].entries, 2 * kFiles); // read once
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(told(waits[static_cast<std::size_t>(i)].bottom)) << i;
    EXPECT_TRUE(told(waits[3].bottom)) << waits[3].bottom;
    EXPECT_EQ(waits[3].column, 0);
}

TEST_F(StartupTest, UnnamedChartAndDefaults) {
    writeFile("QLW.CNF", "0 0 \x0f LPT1");
    start();
    run();
    EXPECT_EQ(currentFileName, "NONAME.FLW");
    EXPECT_EQ(chartModified, 0);
    EXPECT_EQ(printFirstRow, 0);
    EXPECT_EQ(printEndRow, 99);
    // /NONAME.FLW adds 11 characters. The comparison holds while dir has at most 54, as a line of
    // up to 65 is shown whole.
    EXPECT_EQ(text(25, 1, static_cast<int>(dir.size()) + 11), dir + "/NONAME.FLW");
    EXPECT_FALSE(console.cursorVisible);
}

TEST_F(StartupTest, ExitLeavesAPlainScreenAndCodeZero) {
    writeFile("QLW.CNF", "0 0 \x0f LPT1");
    // The 'q' does nothing at the chart, so it is AltX that ends the run, with 0 instead of
    // kInputEnded.
    start({'q', key::AltX});
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(allAttr(1, 1, 80, 25, 0x07));
    for (int y = 1; y <= 25; ++y)
        EXPECT_EQ(text(y), std::string(80, ' ')) << y;
    EXPECT_TRUE(console.cursorVisible);
    EXPECT_EQ(keys.pending(), 0u);
}

} // namespace
