#pragma once
// Runs the real program in-process on the script backend: keys are queued, the run
// starts from start-up, and the screen buffer and the files written are read back.

#include "console/screen.h"
#include "shell/startup.h"
#include "testing/script_backend.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

// Whether the first `lines` lines of two screens hold the same cells.
bool sameLines(const Console& a, const Console& b, int lines);

class ProgramTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Program state back to before start-up, for the next case of a table.
    void restart();
    // Runs the program with the queued keys until Exit or until the keys run out.
    int run(std::vector<std::string> args = {});
    // Queues the key that dismisses the title screen, then these keys.
    void start(std::initializer_list<KeyCode> keys = {});
    // Runs f with the keys queued; true when it was still waiting for a key as they ran out.
    static bool stillWaiting(const std::function<void()>& f);

    // Screen text of line y, columns x1..x2, as UTF-8.
    static std::string text(int y, int x1 = 1, int x2 = kScreenWidth);
    static std::uint8_t attr(int x, int y) { return screenCell(x, y).attr; }
    static std::uint8_t ch(int x, int y) { return screenCell(x, y).ch; }
    // Whether every cell of the rectangle has attribute a.
    static bool allAttr(int x1, int y1, int x2, int y2, std::uint8_t a);

    // Files in the test's own current directory.
    static void writeFile(const std::string& name, const std::string& bytes);
    static std::string readFile(const std::string& name);
    // Puts the shipped QLW.CNF, QLW.SYM and QLW.HLP where the program finds them.
    static void useShippedData();
    static std::string shippedFile(const std::string& name);

    std::string dir; // the test's current directory
    ScriptBackend keys;

  private:
    std::string previousDir_;
};
