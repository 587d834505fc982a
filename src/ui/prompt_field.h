#pragma once
// Prompt fields: typed input on a line of the dialog just drawn. The user types, Backspace
// takes back the last character, F1 shows the field's help page, Enter or Esc ends.
// There is no editing inside a field: other keys do nothing.

#include "ui/help_pages.h"

// Which characters a field takes and how it stores them. Every rule takes only the
// codes 32 to 126.
enum class FieldRule {
    AsTyped,     // stored unchanged
    UpperCase,   // a to z stored and shown as A to Z
    LetterFirst, // the first must be a letter, stored upper case; the later ones as typed
    FileName,    // as UpperCase, without the characters a bare file name cannot hold
    Digits,      // 0 to 9 only
};

// A single field of a dialog: its first window column on line 4, how many characters
// it holds, its rule and its help page. Its buffer needs maxLength + 1 chars.
struct PromptField {
    int x;
    int maxLength;
    FieldRule rule;
    int helpPage;
};

inline constexpr PromptField kFindField{2, 12, FieldRule::AsTyped, helpPage::Find};
inline constexpr PromptField kGoToField{6, 3, FieldRule::LetterFirst, helpPage::GoTo};
inline constexpr PromptField kSaveAsField{4, 8, FieldRule::FileName, helpPage::SaveAs};
inline constexpr PromptField kNewPathField{2, 12, FieldRule::UpperCase, helpPage::NewPath};

// The two fields of the Set rows dialog, each 2 digits; buffers need 3 chars.
inline constexpr int kRowFieldLength = 2;

// Whether a field under `rule` takes key k at position n, and the character it stores
// and shows for it; 0 when the key is refused.
char fieldCharacter(FieldRule rule, int n, int k);

// Reads one field on line 4 of the dialog just drawn (call right after showDialog).
// buffer (field.maxLength + 1 chars) is emptied first and on return holds the characters
// entered and a NUL. Returns 13 for Enter or 27 for Esc; lastKey is that key, the
// cursor is hidden and the output window is still the dialog window.
int readPromptField(char* buffer, const PromptField& field);

// Reads the two digit fields of the Set rows dialog (call right after
// showDialog(dialog::SetRows)); Tab switches between them and typing then overwrites
// the other field from its start. first and last (3 chars each) are emptied first; on
// return each holds its field's text up to its first NUL. Same result as readPromptField.
int readRowFields(char* first, char* last);
