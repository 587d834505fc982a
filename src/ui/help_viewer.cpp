#include "ui/help_viewer.h"

#include "console/screen.h"
#include "os/data_files.h"
#include "os/errors.h"
#include "os/files.h"
#include "shell/command_loop.h"
#include "shell/configuration.h"
#include "shell/messages.h"
#include "shell/startup.h"

#include <cstdint>

namespace {

constexpr int kLeft = 10, kTop = 3, kRight = 55, kBottom = 19;
constexpr int kPageLeft = 11, kPageTop = 7, kPageRight = 54, kPageBottom = 18;
constexpr int kLastPage = kHelpPageCount - 1;

// Copies page `page` of the file into the page area; false when it cannot be read.
bool showPage(OsFile file, int page, std::uint8_t* buffer) {
    if (!osSeek(file, static_cast<long>(page) * kHelpPageBytes)) return false;
    if (osRead(file, buffer, kHelpPageBytes) != kHelpPageBytes) return false;
    restoreRect(kPageLeft, kPageTop, kPageRight, kPageBottom, buffer);
    return true;
}

} // namespace

void showHelp(int page) {
    const OsFile file = osOpen(osDataFile("QLW.HLP"), OpenMode::Read);
    if (file == kNoFile) {
        osResetError();
        showMessage(12);
        setAttribute(chartColours());
        lastKey = 0;
        return;
    }
    hideCursor();
    std::uint8_t saved[2 * (kRight - kLeft + 1) * (kBottom - kTop + 1)];
    saveRect(kLeft, kTop, kRight, kBottom, saved);
    setWindow(kLeft, kTop, kRight, kBottom);
    setAttribute(panelColours());
    clearWindow();
    writeText("             QUILLOW\n\r");
    writeText("\n\r   PGDN-Foward   PGUP-Backup   ESC-Cancel");

    std::uint8_t buffer[kHelpPageBytes];
    lastKey = key::PgDn; // the first round shows the page passed in
    for (;;) {
        if (lastKey == key::PgDn || lastKey == key::PgUp) {
            if (!showPage(file, page, buffer)) break;
        }
        do {
            readKey();
        } while (lastKey == 0);
        if (lastKey == key::PgDn) {
            if (page < kLastPage) ++page;
            else lastKey = 0;
        } else if (lastKey == key::PgUp) {
            if (page > 0) --page;
            else lastKey = 0;
        } else if (lastKey == key::Esc) {
            break;
        }
    }
    osClose(file);
    osResetError();
    restoreRect(kLeft, kTop, kRight, kBottom, saved);
    setAttribute(chartColours());
    lastKey = 0;
}
