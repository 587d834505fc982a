#include "ui/prompt_field.h"

#include "console/cp437.h"
#include "console/screen.h"
#include "os/ascii.h"
#include "os/dos_name.h"
#include "services/key_input.h"
#include "services/open_boxes.h"
#include "services/text_cursor.h"
#include "ui/modal.h"

#include <cstring>

namespace {

bool printable(int k) {
    return k >= 32 && k <= 126;
}

struct CharacterRule {
    bool (*first)(int); // what position 0 takes
    bool (*later)(int); // what the positions after it take
    bool upperFirst, upperLater;
};

// By FieldRule. A typed file name takes what a file name on the command line and in the
// file list may hold, so that every chart saved can be opened again.
constexpr CharacterRule kRules[] = {
    {printable, printable, false, false},                 // AsTyped
    {printable, printable, true, true},                   // UpperCase
    {isAsciiLetter, printable, true, false},              // LetterFirst
    {isDosNameCharacter, isDosNameCharacter, true, true}, // FileName
    {isAsciiDigit, isAsciiDigit, false, false},           // Digits
};
static_assert(sizeof kRules / sizeof kRules[0] == static_cast<int>(FieldRule::Digits) + 1,
              "one character rule for each FieldRule");

// "·" marks a free position again; the cursor ends on it.
constexpr auto kTakeBack = "\b·\b"_cp;

struct FieldInput {
    char* buffer;
    int x, line;
    int maxLength;
    FieldRule rule;
    int n = 0; // characters entered; the next goes to buffer[n] at column x + n
};

void takeBack(FieldInput& f) {
    if (f.n == 0) return;
    writeText(kTakeBack);
    --f.n;
    f.buffer[f.n] = '\0';
}

void type(FieldInput& f, KeyCode k) {
    if (f.n >= f.maxLength) return;
    const char c = fieldCharacter(f.rule, f.n, k);
    if (c == 0) return;
    writeChar(static_cast<std::uint8_t>(c));
    f.buffer[f.n++] = c;
}

// Reads keys into the fields until Enter or Esc. Tab moves to the next field, whose
// input starts again at its first position over what it holds.
int readFields(FieldInput* fields, int count, int helpPage) {
    int current = 0;
    moveTo(fields[0].x, fields[0].line);
    showCursor();
    // The dialog moves with what was typed into it; the cursor goes back on its field.
    auto redraw = [&](BoxStep step) {
        if (step == BoxStep::Keep) return;
        moveTo(fields[current].x + fields[current].n, fields[current].line);
        showCursor();
    };
    const OpenBox box(redraw);
    // Help puts back the dialog window, the colours and the visible cursor on the
    // field's next position.
    const KeyCode ended = runModal({helpPage, true}, [&](KeyCode k) {
        FieldInput& f = fields[current];
        if (k == key::Backspace) {
            takeBack(f);
        } else if (k == key::Tab) {
            if (count < 2) return false;
            current = (current + 1) % count;
            fields[current].n = 0;
            moveTo(fields[current].x, fields[current].line);
        } else {
            type(f, k);
        }
        return false;
    });
    hideCursor();
    return ended;
}

constexpr int kFieldLine = 4;
constexpr int kRowFieldX = 12;
constexpr int kFirstRowLine = 3, kLastRowLine = 4;

} // namespace

char fieldCharacter(FieldRule rule, int n, int k) {
    const CharacterRule& r = kRules[static_cast<int>(rule)];
    const bool first = n == 0;
    if (!printable(k) || !(first ? r.first : r.later)(k)) return 0;
    return (first ? r.upperFirst : r.upperLater) ? asciiUpper(static_cast<char>(k))
                                                 : static_cast<char>(k);
}

int readPromptField(char* buffer, const PromptField& field) {
    const int maxLength = field.maxLength < 0 ? 0 : field.maxLength;
    std::memset(buffer, 0, static_cast<std::size_t>(maxLength) + 1);
    FieldInput input{buffer, field.x, kFieldLine, maxLength, field.rule};
    return readFields(&input, 1, field.helpPage);
}

int readRowFields(char* first, char* last) {
    std::memset(first, 0, kRowFieldLength + 1);
    std::memset(last, 0, kRowFieldLength + 1);
    FieldInput fields[] = {
        {first, kRowFieldX, kFirstRowLine, kRowFieldLength, FieldRule::Digits},
        {last, kRowFieldX, kLastRowLine, kRowFieldLength, FieldRule::Digits},
    };
    return readFields(fields, 2, helpPage::SetRows);
}
