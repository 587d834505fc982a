/*
 * Selects the full window and plain attribute before clearing, then presents the finished screen
 * last.
 */
#include "services/screen_handback.h"

#include "console/backend.h"
#include "console/screen.h"
#include "services/text_cursor.h"

void giveScreenBack() {
    setWindow(1, 1, screenWidth(), screenHeight());
    setAttribute(kPlainTextAttribute);
    clearWindow();
    showCursor();
    consoleBackend().present(console);
}
