#include "shell/services/status_line.h"

#include "console/screen.h"
#include "os/directory.h"
#include "os/errors.h"
#include "shell/services/colour_scheme.h"
#include "shell/services/resting_state.h"

std::string statusLine;
std::string savePath;

namespace {

// The directory of the last successful rebuild: the save path always joins it with
// the name passed in, so a failed rebuild can never leave Save on the previous name.
std::string lastDirectory;

// Each byte of a path outside 32..126 is shown as '?': a control byte would move the
// cursor or garble the line.
std::string printable(const std::string& path) {
    std::string shown = path;
    for (char& c : shown) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 32 || b > 126) c = '?';
    }
    return shown;
}

std::string joinPath(const std::string& directory, const std::string& name) {
    return directory == "/" ? "/" + name : directory + "/" + name;
}

} // namespace

std::string formatStatusLine(const std::string& directory, const std::string& name) {
    const std::string dir = printable(directory);
    const std::string full = joinPath(dir, name);
    if (static_cast<int>(full.size()) <= kStatusTextWidth) return full;
    // Room for "..." and the directory's tail, before "/" and the name.
    const int room = kStatusTextWidth - static_cast<int>(name.size()) - 1 - 3;
    if (room <= 0) return full.substr(full.size() - kStatusTextWidth);
    std::string tail = dir.substr(dir.size() - static_cast<std::size_t>(room));
    // Keep whole components where one fits.
    const auto slash = tail.find('/');
    if (slash != std::string::npos && slash + 1 < tail.size()) tail = tail.substr(slash);
    return "..." + tail + "/" + name;
}

void showStatusLine(const std::string& name) {
    std::string directory;
    if (osGetCurrentDirectory(directory)) {
        lastDirectory = directory;
        statusLine = formatStatusLine(directory, name);
    } else {
        osResetError();
    }
    if (!lastDirectory.empty()) savePath = joinPath(lastDirectory, name);
    setWindow(1, kScreenHeight, kStatusLineWidth, kScreenHeight);
    setAttribute(statusColours());
    clearWindow();
    writeText(statusLine);
    returnToRestingState();
}

void resetStatusLine() {
    statusLine.clear();
    savePath.clear();
    lastDirectory.clear();
}
