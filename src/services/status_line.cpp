#include "services/status_line.h"

#include "console/screen.h"
#include "os/directory.h"
#include "os/errors.h"
#include "os/printable_name.h"
#include "services/colour_scheme.h"
#include "services/resting_state.h"

std::string statusLine;
std::string savePath;

namespace {

// The directory of the last successful rebuild: the save path always joins it with
// the name passed in, so a failed rebuild can never leave Save on the previous name.
std::string lastDirectory;
std::string lastName;

std::string joinPath(const std::string& directory, const std::string& name) {
    return directory == "/" ? "/" + name : directory + "/" + name;
}

} // namespace

int statusLineWidth() {
    return screenWidth() - (kScreenWidth - kStatusLineWidth);
}
int statusTextWidth() {
    return statusLineWidth() - 1;
}

std::string formatStatusLine(const std::string& directory, const std::string& name) {
    const std::string dir = printableName(directory);
    const std::string full = joinPath(dir, name);
    const int width = statusTextWidth();
    if (static_cast<int>(full.size()) <= width) return full;
    // Room for "..." and the directory's tail, before "/" and the name.
    const int room = width - static_cast<int>(name.size()) - 1 - 3;
    if (room <= 0) return full.substr(full.size() - static_cast<std::size_t>(width));
    std::string tail = dir.substr(dir.size() - static_cast<std::size_t>(room));
    // Keep whole components where one fits.
    const auto slash = tail.find('/');
    if (slash != std::string::npos && slash + 1 < tail.size()) tail = tail.substr(slash);
    return "..." + tail + "/" + name;
}

void showStatusLine(const std::string& name) {
    lastName = name;
    std::string directory;
    if (osGetCurrentDirectory(directory)) {
        lastDirectory = directory;
    } else {
        // The directory is gone (removed under the program): the line keeps the last
        // one known, with the name it now saves to, so the two never disagree.
        osResetError();
    }
    if (!lastDirectory.empty()) savePath = joinPath(lastDirectory, name);
    redrawStatusLine();
}

void redrawStatusLine() {
    if (!lastDirectory.empty()) statusLine = formatStatusLine(lastDirectory, lastName);
    setWindow(1, screenHeight(), statusLineWidth(), screenHeight());
    setAttribute(statusColours());
    clearWindow();
    writeText(statusLine);
    returnToRestingState();
}

void resetStatusLine() {
    lastName.clear();
    statusLine.clear();
    savePath.clear();
    lastDirectory.clear();
}
