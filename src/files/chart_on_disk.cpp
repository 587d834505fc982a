#include "files/chart_on_disk.h"

#include "os/directory.h"
#include "os/errors.h"
#include "os/file_replace.h"
#include "os/files.h"
#include "services/status_line.h"
#include "ui/dialogs.h"
#include "ui/side_panel.h"
#include "ui/yes_no.h"

#include <string>

namespace {

struct ChartOnDisk {
    std::string savePath; // the save path it belongs to
    std::string path;     // the entry as it is spelled on disk
    OsEntryId id;
};
ChartOnDisk known;

} // namespace

void rememberChartOnDisk() {
    const int indicator = osErrorIndicator();
    known.savePath = savePath;
    known.path = osResolveName(osReachablePath(savePath));
    known.id = osFileIdentity(known.path);
    osSetError(indicator);
}

void forgetChartOnDisk() {
    known = ChartOnDisk{};
}

bool mayOverwriteChartOnDisk() {
    // A save elsewhere (New path, Save as) has nothing of this run's to compare with.
    if (!known.id.exists || known.savePath != savePath) return true;
    const OsEntryId now = osFileIdentity(known.path);
    // Gone meanwhile: nothing to overwrite.
    if (!now.exists || sameContents(now, known.id)) return true;
    const KeyCode answer = askYesOrNo(dialog::ChangedOnDisk);
    drawSidePanel();
    return isYes(answer);
}
