#pragma once
// Find and Repeat: the next cell, in reading order after the cursor, whose text
// contains the search text.

inline constexpr int kFindTextLength = 12;

// The text every search looks for, NUL-terminated; empty at start-up. Only Enter in the
// Find field replaces it.
extern char findText[kFindTextLength + 1];

// Asks for the text in the Find dialog; Enter makes it the search text and searches.
void findCommand();
// Searches from the cell right of the cursor to F99, without wrapping; moves the cursor
// to the first match, or shows message 13.
void repeatFind();
