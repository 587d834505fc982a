/*
 * Shows the help pages in a box over the chart and turns them until Esc. Each page is read from
 * the file when it is shown, as a ready screen image, while the frame around it is drawn once.
 * What lay under the box is saved before the frame is drawn and put back at the end. A layout
 * change in between goes through the redraw callback, which works on the same file, page and saved
 * image.
 */
#include "ui/help_viewer.h"

#include "console/screen.h"
#include "os/data_files.h"
#include "os/errors.h"
#include "os/files.h"
#include "services/colour_scheme.h"
#include "services/key_input.h"
#include "services/messages.h"
#include "services/open_boxes.h"
#include "services/text_cursor.h"

#include <cstdint>

namespace {

constexpr ScreenRect kHelpWindow{10, 3, 55, 19};
constexpr ScreenRect kPageArea{11, 7, 54, 18};
// Two bytes a cell: 44 columns by 12 lines are 528 cells, so a page takes 1056 bytes.
static_assert(2 * kPageArea.cells() == kHelpPageBytes, "a help page fills the page area");
constexpr int kLastPage = kHelpPageCount - 1;

// Copies page `page` of the file into the page area; false when it cannot be read.
bool showPage(OsFile file, int page) {
    std::uint8_t buffer[kHelpPageBytes];
    // Pages lie end to end without a header: page 3 starts at byte 3168.
    if (!osSeek(file, static_cast<long>(page) * kHelpPageBytes)) return false;
    // A short read counts as a failure, so part of a page is never shown.
    if (osRead(file, buffer, kHelpPageBytes) != kHelpPageBytes) return false;
    ScreenImage image;
    if (!makeScreenImage(anchored(kPageArea), buffer, image)) return false;
    restoreRect(image);
    return true;
}

} // namespace

namespace {

void drawHelpFrame() {
    setWindow(anchored(kHelpWindow));
    setAttribute(panelColours());
    clearWindow();
    writeText("             QUILLOW\n\r");
    writeText("\n\r   PGDN-Foward   PGUP-Backup   ESC-Cancel");
}

} // namespace

void showHelp(int page) {
    const OsFile file = osOpen(osDataFile("QLW.HLP"), OpenMode::Read);
    if (file == kNoFile) {
        // The failed open is reported by the message below, so its error must not linger for a
        // later check.
        osResetError();
        showMessage(msg::NoHelpFile);
        setAttribute(chartColours());
        lastKey = 0;
        return;
    }
    hideCursor();
    ScreenImage saved = saveRect(anchored(kHelpWindow));
    drawHelpFrame();
    // The page shown is `page` while a key is awaited.
    auto redraw = [&](BoxStep step) {
        // Keep takes the box off the screen; Place then saves what lies under its new position, so
        // that closing restores the right background.
        if (step == BoxStep::Keep) return restoreRect(saved);
        if (step == BoxStep::Place) saved = saveRect(anchored(kHelpWindow));
        drawHelpFrame();
        showPage(file, page);
        hideCursor();
    };
    // The callback holds page by reference, so a new layout shows the page turned to, not the one
    // first asked for.
    const OpenBox box(redraw);

    lastKey = key::PgDn; // the first round shows the page passed in
    for (;;) {
        if (lastKey == key::PgDn || lastKey == key::PgUp) {
            if (!showPage(file, page)) break;
        }
        do {
            readKey();
        } while (lastKey == 0);
        if (lastKey == key::PgDn) {
            // At either end lastKey becomes 0, so the next round skips showPage and just waits:
            // PgDn on page 18 leaves the screen as it is.
            if (page < kLastPage)
                ++page;
            else
                lastKey = 0;
        } else if (lastKey == key::PgUp) {
            if (page > 0)
                --page;
            else
                lastKey = 0;
        } else if (lastKey == key::Esc) {
            break;
        }
    }
    osClose(file);
    osResetError();
    restoreRect(saved);
    setAttribute(chartColours());
    lastKey = 0;
}

void showHelpInPlace(int page) {
    const ConsoleState state = saveConsoleState();
    // A count that differs after the help closes means a new layout came meanwhile, which makes
    // the saved console state out of date.
    const unsigned layouts = screenLayouts();
    showHelp(page);
    // After a new layout the window the caller had is elsewhere: the box below selects
    // its own again.
    if (screenLayouts() != layouts)
        resumeBelow();
    else
        restoreConsoleState(state);
}
