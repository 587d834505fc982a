#pragma once
// The program at rest in the colour scheme (with the dialog tests' lettered help file),
// for the printing and overview tests: cells are put straight into the grid, commands
// run from the key map with queued keys.

#include "ui/dialog_fixture.h"

#include "chart/grid.h"
#include "console/backend.h"
#include "services/key_input.h"
#include "testing/key_dispatch.h"

#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

// Hands everything to the test's script backend, but lets a test see and answer each
// poll for a waiting key: printing polls once before every chart row.
class PollingBackend : public ConsoleBackend {
  public:
    explicit PollingBackend(ScriptBackend& keys) : keys_(keys) {}
    void present(const Console& screen) override { keys_.present(screen); }
    KeyCode waitKey() override { return keys_.waitKey(); }
    bool keyWaiting() override {
        ++polls;
        return onPoll ? onPoll(polls) : keys_.keyWaiting();
    }
    int displayMode() override { return keys_.displayMode(); }

    // Called at poll n (from 1); its answer is whether a key is waiting.
    std::function<bool(int n)> onPoll;
    int polls = 0;

  private:
    ScriptBackend& keys_;
};

class OutputTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        setConsoleBackend(&polling);
    }

    // Occupies the cell with symbol `symbol` and exactly this text.
    static void putText(int column, int row, const std::string& text, int symbol = 1) {
        CellRecord* cell = cellAt(column, row);
        if (!cell) {
            cell = allocateCellRecord();
            putCell(column, row, cell);
        }
        cell->symbol = static_cast<std::int16_t>(symbol);
        std::memset(cell->text, 0, sizeof cell->text);
        std::memcpy(cell->text, text.data(), text.size());
    }

    // Runs the command of key `command` with these keys queued for it; true when it was
    // still waiting for a key as they ran out.
    bool command(KeyCode command, const std::vector<KeyCode>& k = {}) {
        for (KeyCode each : k)
            keys.queue(each);
        lastKey = command;
        return stillWaiting([] { dispatchKey(); });
    }

    // Set rows with these keys; Enter is added.
    void setRows(std::initializer_list<KeyCode> k) {
        keys.queue(k);
        ASSERT_FALSE(command(key::AltS, {key::Enter}));
    }

    // Prints to the file, with keys for any messages, and returns what the file holds.
    std::string printToFile(const std::string& name = "NONAME.ASC",
                            std::initializer_list<KeyCode> forMessages = {}) {
        std::vector<KeyCode> k{'f'};
        k.insert(k.end(), forMessages);
        EXPECT_FALSE(command(key::AltP, k));
        return readFile(name);
    }

    // The messages shown on the bottom line since the last call, in order.
    std::vector<std::string> messages() {
        std::vector<std::string> out;
        std::string last;
        for (const std::string& line : keys.bottomLines) {
            const auto end = line.find(" Press any key to continue.");
            if (end != std::string::npos && line != last) out.push_back(line.substr(0, end));
            last = line;
        }
        keys.bottomLines.clear();
        return out;
    }

    PollingBackend polling{keys};
};

// Splits printed text at its CR LF line ends; a missing last line end fails the test.
inline std::vector<std::string> printedLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t end = text.find("\r\n", from);
        if (end == std::string::npos) {
            ADD_FAILURE() << "text does not end with CR LF";
            break;
        }
        lines.push_back(text.substr(from, end - from));
        from = end + 2;
    }
    return lines;
}
