/*
 * Runs the whole program inside a test, with queued keys in place of a keyboard and a screen that
 * can be read back. Each test gets a temporary directory of its own as the current directory, so
 * files are named without a path. Program state is global, so it is reset before and after each
 * test, and restart() does the same between runs within one. The usual order is to queue keys with
 * start(), call run(), and then look at the screen or the files.
 */
#include "harness.h"

#include "console/backend.h"
#include "console/cp437.h"
#include "os/data_files.h"
#include "shell/startup.h"
#include "testing/program_reset.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

void ProgramTest::SetUp() {
    previousDir_ = std::filesystem::current_path().string();
    // mkdtemp() writes the real name over the X's, so the pattern must be an array that can be
    // changed.
    char pattern[] = "/tmp/quillow-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir = pattern;
    std::filesystem::current_path(dir);
    resetProgramState();
    setConsoleBackend(&keys);
    // Every run finds the shipped symbol library, as in the program's data directory,
    // unless a test takes it away.
    std::filesystem::create_directory(dir + "/.shipped");
    // Only the symbol library is copied here. A test that needs the other data files calls
    // useShippedData().
    writeFile(dir + "/.shipped/QLW.SYM", shippedFile("QLW.SYM"));
    osSetDataDirectory(dir + "/.shipped");
}

void ProgramTest::TearDown() {
    resetProgramState();
    setConsoleBackend(nullptr);
    // The directory is left before it is removed. Its permissions are restored first, in case a
    // test took them away, and errors are dropped so that cleaning up cannot throw.
    std::filesystem::current_path(previousDir_);
    std::error_code ec;
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(dir, ec);
}

// Carries the data directory over the reset, so a test's choice of data lasts. Files in the test's
// directory stay, but unread keys are dropped.
void ProgramTest::restart() {
    const std::string data = osDataDirectory();
    resetProgramState();
    osSetDataDirectory(data);
    keys.clear();
    setConsoleBackend(&keys);
}

// The pointers refer to the strings in args, which live until the run ends. The closing null is
// not counted: one argument gives three entries and a count of 2.
int ProgramTest::run(std::vector<std::string> args) {
    std::vector<const char*> argv{"quillow"};
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    argv.push_back(nullptr);
    return runQuillow(static_cast<int>(argv.size() - 1), argv.data());
}

// A blank is queued ahead of the given keys, so the program's first wait for a key takes that one.
void ProgramTest::start(std::initializer_list<KeyCode> k) {
    keys.queue(' ');
    keys.queue(k);
}

// True when f asked for a key after the queue had run out, which the backend reports by throwing
// InputEnded. False means that f returned by itself.
bool ProgramTest::stillWaiting(const std::function<void()>& f) {
    try {
        f();
    } catch (const InputEnded&) {
        return true;
    }
    return false;
}

// Columns are counted from x1 to x2 inclusive. The result is UTF-8, so it can have more bytes than
// columns, and a cell holding 0 reads as a blank.
std::string ProgramTest::text(int y, int x1, int x2) {
    std::string out;
    for (int x = x1; x <= x2; ++x) {
        const std::uint8_t c = screenCell(x, y).ch;
        out += c == 0 ? std::string(" ") : cp437::toUtf8(c);
    }
    return out;
}

// Compares characters and colours of the first rows, counted from 0. Consoles of different widths
// never match.
bool sameLines(const Console& a, const Console& b, int lines) {
    if (a.width != b.width) return false;
    for (int y = 0; y < lines; ++y)
        if (!std::equal(a.cells[y], a.cells[y] + a.width, b.cells[y])) return false;
    return true;
}

bool ProgramTest::allAttr(int x1, int y1, int x2, int y2, std::uint8_t a) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (screenCell(x, y).attr != a) return false;
    return true;
}

void ProgramTest::writeFile(const std::string& name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary);
    out << bytes;
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string ProgramTest::readFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string ProgramTest::shippedFile(const std::string& name) {
    return readFile(std::string(QUILLOW_TEST_DATA_DIR) + "/" + name);
}

void ProgramTest::useShippedData() {
    osSetDataDirectory(QUILLOW_TEST_DATA_DIR);
}
