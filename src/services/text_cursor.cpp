/*
 * Turns the text cursor on, in one fixed shape, or off.
 */
#include "services/text_cursor.h"

#include "console/screen.h"

void showCursor() {
    setCursorShape(6, 7);
}
void hideCursor() {
    setCursorOff();
}
