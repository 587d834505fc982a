/*
 * Feeds keys to the input fields inside the dialog boxes and checks the text shown, the text
 * stored, the cursor and the key that ended the input. A dialog has to be shown first, because the
 * fields write only their own positions into the box already on the screen. Enter or Esc ends a
 * field, Tab switches between the two row fields, and F1 opens help and comes back to the same
 * place. Since the cursor is hidden again at the end, the state during input is recorded from a
 * hook that runs before each key is read.
 */
#include "dialog_fixture.h"

#include "files/command_line_chart.h"

#include "services/key_input.h"
#include "testing/key_dispatch.h"
#include "testing/probes.h"
#include "ui/dialogs.h"
#include "ui/prompt_field.h"
#include "ui/side_panel.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<KeyCode> typed(const std::string& s) {
    // The iterators can't convert to KeyCode, so the braces choose the range constructor: one key
    // for each character of the string.
    return {s.begin(), s.end()};
}
// The left side is a copy, so shared sequences such as kBackspace can be joined again and again
// without changing.
std::vector<KeyCode> operator+(std::vector<KeyCode> a, const std::vector<KeyCode>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
const std::vector<KeyCode> kBackspace{key::Backspace};

// What the field shows while it waits for the key after the given ones.
struct Waiting {
    std::string line3, line4;
    int cursorX = 0, cursorY = 0;
    bool cursorVisible = false;
};

// Adds the recording of a field while it waits, and the checks that hold after any finished input.
// A test that sets its own hook on local variables must have it cleared before they go out of
// scope.
class PromptFieldTest : public DialogTest {
  protected:
    // Queues the keys and then Enter; records the box as the field waits for the Enter.
    void queueThenEnter(const std::vector<KeyCode>& k) {
        for (KeyCode c : k)
            keys.queue(c);
        keys.queue(key::Enter);
        keys.beforeEachKey = [this] {
            // The hook runs while the coming key is still in the queue. For "abc" and Enter the
            // count goes 4, 3, 2, 1, and at 1 only the Enter is left, so the typed text is
            // complete.
            if (keys.pending() != 1) return;
            waiting = {boxText(22), boxText(23), cursorColumn(), cursorLine(),
                       console.cursorVisible};
        };
    }
    // Common state after Enter or Esc: the ending key is both returned and left in lastKey, the
    // cursor is hidden, the dialog window is still selected and no key is left unread.
    void expectDoneInTheDialogWindow(int result, KeyCode k) {
        EXPECT_EQ(result, k);
        EXPECT_EQ(lastKey, k);
        EXPECT_FALSE(console.cursorVisible);
        EXPECT_EQ(console.window, kDialogWindow);
        EXPECT_EQ(keys.pending(), 0u);
        // Drops a hook that may refer to variables of the calling test and keeps it from recording
        // in the next round.
        keys.beforeEachKey = nullptr;
    }
    Waiting waiting;
};

TEST_F(PromptFieldTest, FindDialogAndItsField) {
    showDialog(dialog::Find);
    const BoxLine drawn[] = {
        {20, " │   Find  │▄ ", "phhhhhhhhhhhss"}, {21, "  ▀▀▀▀▀▀▀▀▀▀▀ ", "ssssssssssssss"},
        {22, "  Enter text  ", "pppppppppppppp"}, {23, "[············]", "pppppppppppppp"},
        {24, " ──────────── ", "pppppppppppppp"}, {25, " ESC cancels  ", "pppppppppppppp"},
    };
    expectLines(drawn);
    // One more than the field's length, for the closing NUL.
    char buffer[kFindField.maxLength + 1];
    keys.queueText("abc");
    EXPECT_TRUE(stillWaiting([&] { readPromptField(buffer, kFindField); }));
    expectLines({
        {20, " │   Find  │▄ ", "phhhhhhhhhhhss"},
        {21, "  ▀▀▀▀▀▀▀▀▀▀▀ ", "ssssssssssssss"},
        {22, "  Enter text  ", "pppppppppppppp"},
        {23, "[abc·········]", "pppppppppppppp"},
        {24, " ──────────── ", "pppppppppppppp"},
        {25, " ESC cancels  ", "pppppppppppppp"},
    });
    EXPECT_EQ(cursorColumn(), 5);
    EXPECT_EQ(cursorLine(), 4);
    EXPECT_TRUE(console.cursorVisible);
    EXPECT_EQ(lastKey, 'c');
}

struct FieldCase {
    const char* what;
    int dialog;
    PromptField field;
    std::vector<KeyCode> keys;
    const char* shown; // window line 4 before Enter
    const char* stored;
    // Window column while the field waits for Enter: the field's x plus the number of characters
    // stored. Save as starts at 4, so "ABC" gives 7 and a full name of 8 gives 12.
    int cursorX;
};

TEST_F(PromptFieldTest, CharacterRules) {
    // Refused keys take up no position, so what follows them moves up. In the full Find field the
    // 'm' is ignored, Backspace removes the 'l', 'x' takes its place and 'y' is ignored again. In
    // Go to, the position and not the history decides: after Backspace to the start a letter is
    // required as at first.
    const FieldCase cases[] = {
        {"Save as stores upper case", dialog::SaveAs, kSaveAsField, typed("abc"), "  [ABC·····]  ",
         "ABC", 7},
        {"Find stores as typed", dialog::Find, kFindField, typed("abc"), "[abc·········]", "abc",
         5},
        {"Find takes 12, the 13th is ignored", dialog::Find, kFindField, typed("aB c~!@#$%^&*"),
         "[aB c~!@#$%^&]", "aB c~!@#$%^&", 14},
        {"Backspace at the start does nothing", dialog::Find, kFindField, kBackspace,
         "[············]", "", 2},
        {"Backspace after three puts the placeholder back", dialog::Find, kFindField,
         typed("abc") + kBackspace, "[ab··········]", "ab", 4},
        {"Backspace makes room in a full field", dialog::Find, kFindField,
         typed("abcdefghijklm") + kBackspace + typed("xy"), "[abcdefghijkx]", "abcdefghijkx", 14},
        {"keys outside 32 to 126 do nothing", dialog::Find, kFindField,
         std::vector<KeyCode>{'a', key::Tab, key::Del, key::Left, key::Home, key::F2, 127, 200, 7,
                              key::Right, 'b'},
         "[ab··········]", "ab", 4},
        {"Go to refuses a digit first", dialog::GoTo, kGoToField, typed("1"), "    [···]     ", "",
         6},
        {"Go to: the letter upper case, the later ones as typed", dialog::GoTo, kGoToField,
         typed("1bc"), "    [Bc·]     ", "Bc", 8},
        {"Go to: after Backspace to the start a letter is needed again", dialog::GoTo, kGoToField,
         typed("b") + kBackspace + typed("9#d12"), "    [D12]     ", "D12", 9},
        {"Go to: digits and signs after the letter", dialog::GoTo, kGoToField, typed("a1 "),
         "    [A1 ]     ", "A1 ", 9},
        {"New path stores upper case, separators allowed", dialog::NewPath, kNewPathField,
         typed("c:\\charts/x."), "[C:\\CHARTS/X.]", "C:\\CHARTS/X.", 14},
        {"Save as refuses what cannot stand in a bare file name", dialog::SaveAs, kSaveAsField,
         typed("../a b\\c:d*e?f\"g<h>i|j.k"), "  [ABCDEFGH]  ", "ABCDEFGH", 12},
        {"Save as keeps digits and other name characters", dialog::SaveAs, kSaveAsField,
         typed("x-1_~$"), "  [X-1_~$··]  ", "X-1_~$", 10},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.what);
        drawSidePanel();
        showDialog(c.dialog);
        // Kept so that the check below shows the field leaves the line above it alone.
        const std::string line3 = boxText(22);
        char buffer[16];
        // Without a NUL written by the field itself, the 'z' fill would turn up in the comparison
        // with c.stored.
        std::memset(buffer, 'z', sizeof buffer);
        queueThenEnter(c.keys);
        const int result = readPromptField(buffer, c.field);
        EXPECT_EQ(waiting.line4, c.shown);
        EXPECT_EQ(waiting.line3, line3);
        EXPECT_EQ(boxColours(23), "pppppppppppppp");
        EXPECT_EQ(waiting.cursorX, c.cursorX);
        EXPECT_EQ(waiting.cursorY, 4);
        EXPECT_TRUE(waiting.cursorVisible);
        EXPECT_EQ(std::string(buffer), c.stored);
        expectDoneInTheDialogWindow(result, key::Enter);
        EXPECT_EQ(boxText(23), c.shown); // Enter draws nothing
    }
}

TEST_F(PromptFieldTest, EscEndsTheFieldWithWhatWasTyped) {
    showDialog(dialog::GoTo);
    char buffer[kGoToField.maxLength + 1];
    keys.queue({'c', '7', key::Esc});
    const int result = readPromptField(buffer, kGoToField);
    // Esc doesn't empty the buffer, so a caller has to tell a cancelled input by the returned key
    // and not by the text.
    EXPECT_STREQ(buffer, "C7");
    EXPECT_EQ(boxText(23), "    [C7·]     ");
    expectDoneInTheDialogWindow(result, key::Esc);
}

TEST_F(PromptFieldTest, RuleOfEachCharacter) {
    struct Rule {
        // The rule, the position n counted from 0 and the key k are all that fieldCharacter is
        // given; the result is the character to store, or 0 when the key is refused.
        FieldRule rule;
        int n, k;
        char stored; // 0: refused
    };
    // Many of the keys lie right beside a permitted range: 31 and 127 beside 32 to 126, '@' and
    // '[' beside the capitals, '`' and '{' beside the small letters, '/' and ':' beside the
    // digits. LetterFirst is strict only at position 0 and takes 'q' unchanged at position 1.
    const Rule rules[] = {
        {FieldRule::AsTyped, 0, ' ', ' '},     {FieldRule::AsTyped, 3, '~', '~'},
        {FieldRule::AsTyped, 0, 31, 0},        {FieldRule::AsTyped, 0, 127, 0},
        {FieldRule::UpperCase, 0, 'z', 'Z'},   {FieldRule::UpperCase, 5, 'a', 'A'},
        {FieldRule::UpperCase, 1, '{', '{'},   {FieldRule::LetterFirst, 0, 'Z', 'Z'},
        {FieldRule::LetterFirst, 0, '@', 0},   {FieldRule::LetterFirst, 0, '[', 0},
        {FieldRule::LetterFirst, 0, '`', 0},   {FieldRule::LetterFirst, 0, '{', 0},
        {FieldRule::LetterFirst, 1, 'q', 'q'}, {FieldRule::LetterFirst, 2, '?', '?'},
        {FieldRule::FileName, 0, '/', 0},      {FieldRule::FileName, 3, '\\', 0},
        {FieldRule::FileName, 1, '.', 0},      {FieldRule::FileName, 1, ' ', 0},
        {FieldRule::FileName, 1, ':', 0},      {FieldRule::FileName, 1, '|', 0},
        {FieldRule::FileName, 0, 'm', 'M'},    {FieldRule::FileName, 7, '9', '9'},
        {FieldRule::Digits, 0, '0', '0'},      {FieldRule::Digits, 1, '9', '9'},
        {FieldRule::Digits, 0, 'a', 0},        {FieldRule::Digits, 1, '/', 0},
        {FieldRule::Digits, 0, ':', 0},        {FieldRule::UpperCase, 0, key::F1, 0},
    };
    for (const Rule& r : rules)
        EXPECT_EQ(fieldCharacter(r.rule, r.n, r.k), r.stored)
            << static_cast<int>(r.rule) << " position " << r.n << " key " << r.k;
}

TEST_F(PromptFieldTest, SaveAsTakesExactlyWhatAFileNameMayHold) {
    // A name typed in Save as can be opened again from the command line and the list.
    for (int k = 32; k <= 126; ++k) {
        const bool typed = fieldCharacter(FieldRule::FileName, 1, k) != 0;
        // The leading "A" makes a name that differs only in the tested character, which is also
        // why position 1 is asked for above.
        EXPECT_EQ(typed, isDosFileName(std::string("A") + static_cast<char>(k)))
            << "character " << static_cast<char>(k);
    }
    // The loop above only shows that the two checks agree; these characters are named so that both
    // can't come to accept them together.
    for (const char refused : std::string("+,;=[]"))
        EXPECT_EQ(fieldCharacter(FieldRule::FileName, 1, refused), 0) << refused;
}

struct RowCase {
    const char* what;
    std::vector<KeyCode> keys;
    const char* line3;
    const char* line4;
    // With the leftover '2' on the screen after Backspace, the shown line and this value can
    // differ.
    const char* first; // the fields' values, up to their first NUL
    const char* last;
    int cursorX, cursorY;
};

TEST_F(PromptFieldTest, SetRowsFields) {
    const std::vector<KeyCode> tab{key::Tab};
    // Tab goes to the start of the other field without clearing it. After "12", Tab, Tab, the '3'
    // replaces only the '1', which gives "32". Backspace then puts a placeholder over the 3 and a
    // NUL in its place, so the screen reads "·2" while the value is empty.
    const RowCase cases[] = {
        {"letters are ignored; 1, Tab, 5", typed("a1x") + tab + typed("Q5"), "First row [1·]",
         " Last row [5·]", "1", "5", 13, 4},
        {"1, 2, Tab, Tab, 3 overwrites from the start", typed("12") + tab + tab + typed("3"),
         "First row [32]", " Last row [··]", "32", "", 13, 3},
        {"... and Backspace leaves the 2 on the screen",
         typed("12") + tab + tab + typed("3") + kBackspace, "First row [·2]", " Last row [··]", "",
         "", 12, 3},
        {"two digits at most", typed("1234"), "First row [12]", " Last row [··]", "12", "", 14, 3},
        {"Backspace at the start does nothing", kBackspace + tab + kBackspace, "First row [··]",
         " Last row [··]", "", "", 12, 4},
        {"Tab keeps what a field holds", typed("4") + tab + typed("77") + tab, "First row [4·]",
         " Last row [77]", "4", "77", 12, 3},
        {"other keys do nothing",
         std::vector<KeyCode>{'8', key::Del, key::Right, ' ', '-', key::F2}, "First row [8·]",
         " Last row [··]", "8", "", 13, 3},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.what);
        drawSidePanel();
        showDialog(dialog::SetRows);
        // Filled with 'x' so that a field never typed in passes only if the function ends it with
        // a NUL itself.
        char first[kRowFieldLength + 1] = {'x', 'x', 'x'};
        char last[kRowFieldLength + 1] = {'x', 'x', 'x'};
        queueThenEnter(c.keys);
        const int result = readRowFields(first, last);
        EXPECT_EQ(waiting.line3, c.line3);
        EXPECT_EQ(waiting.line4, c.line4);
        // Both fields start at window column 12, so the column is 12 plus the position in the
        // current field, and the line, 3 or 4, tells which field that is.
        EXPECT_EQ(waiting.cursorX, c.cursorX);
        EXPECT_EQ(waiting.cursorY, c.cursorY);
        EXPECT_TRUE(waiting.cursorVisible);
        EXPECT_EQ(std::string(first), c.first);
        EXPECT_EQ(std::string(last), c.last);
        expectDoneInTheDialogWindow(result, key::Enter);
    }
}

TEST_F(PromptFieldTest, BackspaceStoresTheNulWhereTheFieldShrank) {
    showDialog(dialog::SetRows);
    char first[3], last[3];
    keys.queue({'1', '2', key::Tab, key::Tab, '3', key::Backspace, key::Esc});
    expectDoneInTheDialogWindow(readRowFields(first, last), key::Esc);
    // The array goes from '1','2' to '3','2' and then to NUL,'2': Backspace writes only at the
    // position it steps back to, and the old second digit stays behind the NUL.
    EXPECT_EQ(first[0], '\0');
    EXPECT_EQ(first[1], '2');
}

TEST_F(PromptFieldTest, HelpInAFieldReturnsToTheSameField) {
    showDialog(dialog::Find);
    const Console before = console;
    bool sawHelp = false, cursorHiddenInHelp = false;
    // The help page is closed again before the field returns, so it has to be caught while it
    // waits for a key.
    keys.beforeEachKey = [&] {
        if (showsHelpPage(helpPage::Find)) {
            sawHelp = true;
            cursorHiddenInHelp = !console.cursorVisible;
        }
    };
    char buffer[kFindField.maxLength + 1];
    // PgDn moves the viewer to another page first, so Esc has to bring back the field from a page
    // other than the one F1 opened.
    keys.queue({'a', 'b', key::F1, key::PgDn, key::Esc});
    EXPECT_TRUE(stillWaiting([&] { readPromptField(buffer, kFindField); }));
    EXPECT_TRUE(sawHelp);
    EXPECT_TRUE(cursorHiddenInHelp);
    // Back on the field: the screen under the help window is back, the field as it was.
    EXPECT_TRUE(sameLines(before, console, 19));
    EXPECT_EQ(boxText(23), "[ab··········]");
    EXPECT_EQ(console.window, kDialogWindow);
    EXPECT_EQ(currentAttribute(), kPanel);
    // Two characters were typed from column 2 on, so the cursor is back at 4, ready for the third.
    EXPECT_EQ(cursorColumn(), 4);
    EXPECT_EQ(cursorLine(), 4);
    EXPECT_TRUE(console.cursorVisible);
    // The Esc that closed the help must not be taken for an Esc in the field, which would end the
    // input.
    EXPECT_EQ(lastKey, 0);

    keys.beforeEachKey = nullptr;
    drawSidePanel();
    showDialog(dialog::Find);
    // The same again, but typing goes on after the help: the 'c' has to land at the third
    // position.
    keys.queue({'a', 'b', key::F1, key::Esc, 'c', key::Enter});
    expectDoneInTheDialogWindow(readPromptField(buffer, kFindField), key::Enter);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(boxText(23), "[abc·········]");
    EXPECT_EQ(boxColours(23), "pppppppppppppp");
}

TEST_F(PromptFieldTest, HelpInTheSetRowsFieldsKeepsTheCurrentField) {
    showDialog(dialog::SetRows);
    bool sawHelp = false;
    keys.beforeEachKey = [&] { sawHelp = sawHelp || showsHelpPage(helpPage::SetRows); };
    char first[3], last[3];
    keys.queue({'4', key::Tab, '1', key::F1, key::Esc});
    EXPECT_TRUE(stillWaiting([&] { readRowFields(first, last); }));
    EXPECT_TRUE(sawHelp);
    EXPECT_EQ(console.window, kDialogWindow);
    EXPECT_EQ(currentAttribute(), kPanel);
    EXPECT_EQ(cursorColumn(), 13);
    EXPECT_EQ(cursorLine(), 4);
    EXPECT_TRUE(console.cursorVisible);
    keys.beforeEachKey = nullptr;

    showDialog(dialog::SetRows);
    // The '2' after the help joins the '1' in the second field, giving "12", and the first field
    // keeps its "4".
    keys.queue({'4', key::Tab, '1', key::F1, key::Esc, '2', key::Enter});
    expectDoneInTheDialogWindow(readRowFields(first, last), key::Enter);
    EXPECT_STREQ(first, "4");
    EXPECT_STREQ(last, "12");
    EXPECT_EQ(boxText(23), " Last row [12]");
}

TEST_F(PromptFieldTest, WithoutTheHelpFileTheFieldGoesOnAfterMessage12) {
    std::filesystem::remove("QLW.HLP");
    showDialog(dialog::SaveAs);
    keys.bottomLines.clear();
    char buffer[kSaveAsField.maxLength + 1];
    // The ' ' answers the message, after which 'a' and 'n' continue behind "PL".
    keys.queue({'p', 'l', key::F1, ' ', 'a', 'n', key::Enter});
    expectDoneInTheDialogWindow(readPromptField(buffer, kSaveAsField), key::Enter);
    EXPECT_STREQ(buffer, "PLAN");
    EXPECT_EQ(boxText(23), "  [PLAN····]  ");
    EXPECT_EQ(boxColours(23), "pppppppppppppp");
    bool sawMessage = false;
    // The message is no longer on the screen by now, so it is looked for among the recorded bottom
    // lines.
    for (const std::string& line : keys.bottomLines)
        sawMessage = sawMessage || line.rfind("Unable to find the help file.", 0) == 0;
    EXPECT_TRUE(sawMessage);
    EXPECT_EQ(text(25, 1, static_cast<int>(dir.size())), dir); // the status line is back
}

struct FieldPlace {
    int dialog;
    int x, line, length;
};

// Each field's window positions are the free positions "·" of its dialog's prompt.
TEST_F(PromptFieldTest, FieldsLieOnTheirPromptsPlaceholders) {
    const FieldPlace places[] = {
        {dialog::Find, kFindField.x, 4, kFindField.maxLength},
        {dialog::GoTo, kGoToField.x, 4, kGoToField.maxLength},
        {dialog::SaveAs, kSaveAsField.x, 4, kSaveAsField.maxLength},
        {dialog::NewPath, kNewPathField.x, 4, kNewPathField.maxLength},
        {dialog::SetRows, 12, 3, kRowFieldLength},
        {dialog::SetRows, 12, 4, kRowFieldLength},
    };
    for (const FieldPlace& p : places) {
        SCOPED_TRACE(p.dialog);
        const std::string_view prompt = dialogPrompt(p.dialog);
        const std::string_view line = prompt.substr(p.line == 3 ? 0 : 14, 14);
        std::string expected(14, '.');
        for (int i = 0; i < p.length; ++i)
            expected[p.x - 1 + i] = '*';
        std::string actual;
        // Code 250 is the "·" of code page 437. Plain char may be signed and would then hold it as
        // a negative number, hence the cast before comparing.
        for (char c : line)
            actual += static_cast<unsigned char>(c) == 250 ? '*' : '.';
        EXPECT_EQ(actual, expected);
    }
}

} // namespace
