#include "files/recovery_file.h"

#include "chart/modified.h"
#include "files/chart_file.h"
#include "files/current_file.h"
#include "os/directory.h"
#include "os/errors.h"
#include "os/file_hold.h"
#include "os/file_replace.h"
#include "os/files.h"
#include "os/printable_name.h"
#include "services/status_line.h"

#include <algorithm>
#include <cerrno>

RecoveryOutcome recoveryOutcome;

namespace {

constexpr int kRecoveryNames = 10; // .SAV, then .SA1 to .SA9

// The recovery file this process wrote last, as it was when written.
struct WrittenFile {
    std::string path;
    OsEntryId id;
};
WrittenFile written;
// The chart name the recovery file is named after while a Save as under a new name has
// not yet succeeded; "" when it follows the current name.
std::string heldName;

bool stillOurs() {
    return !written.path.empty() && sameEntry(osEntryIdentity(written.path), written.id);
}

// The recovery file's path for a number, beside the save path, as it is on disk.
std::string recoveryPath(int number) {
    const auto slash = savePath.find_last_of('/');
    const std::string name =
        recoveryFileName(heldName.empty() ? currentFileName : heldName, number);
    return osResolveName(
        osReachablePath(slash == std::string::npos ? name : savePath.substr(0, slash + 1) + name));
}

} // namespace

std::string recoveryFileName(const std::string& chartName, int number) {
    const auto dot = chartName.find_last_of('.');
    const std::string stem = dot == std::string::npos ? chartName : chartName.substr(0, dot);
    return stem + (number == 0 ? ".SAV" : ".SA" + std::to_string(number));
}

std::string recoveryReport(const RecoveryOutcome& outcome) {
    const std::string path = printableName(outcome.path);
    switch (outcome.result) {
    case RecoveryOutcome::NothingUnsaved:
        break;
    case RecoveryOutcome::Written:
        return "quillow: the unsaved changes are kept in " + path + "\n";
    case RecoveryOutcome::Failed:
        if (outcome.allTaken)
            return "quillow: the unsaved changes could not be kept in " + path +
                   ": it and .SA1 to .SA9 hold earlier files\n";
        return "quillow: the unsaved changes could not be kept in " + path +
               (outcome.error ? ": " + osErrorText(outcome.error) : "") + "\n";
    }
    return "";
}

namespace {

// Writes bytes as the recovery file at path: over this run's own file there, or where
// the name is free, keeping it free of a file that appears there meanwhile (EEXIST).
bool writeRecoveryAt(const std::string& path, const std::string& bytes, bool ours) {
    OsReplacement out;
    const OsReplacementGuard guard{out};
    // As private as the chart it keeps.
    if (!osBeginReplaceEntry(path, out, chartFilePermissions(), ours) ||
        osWrite(out.file, bytes.data(), bytes.size()) != static_cast<long>(bytes.size()) ||
        !osCommitReplace(out))
        return false;
    // One recovery file at a time: one under the chart's earlier name goes.
    if (written.path != path && stillOurs()) osRemoveFile(written.path);
    written = {path, out.written};
    // Held while this run goes on, so that another run can tell the chart is open here.
    osHoldFile(path);
    return true;
}

} // namespace

RecoveryOutcome keepInRecoveryFile(const std::string& bytes) {
    RecoveryOutcome outcome;
    const CriticalErrorHook hook = osCriticalErrorHook();
    // A device failure now has no one to tell: it fails like any other.
    osSetCriticalErrorHook(nullptr);
    osResetError();
    outcome.result = RecoveryOutcome::Failed;
    outcome.path = recoveryPath(0);
    outcome.allTaken = true;
    outcome.error = EEXIST;
    for (int number = 0; number < kRecoveryNames; ++number) {
        const std::string candidate = recoveryPath(number);
        const OsEntryId there = osEntryIdentity(candidate);
        const bool ours = candidate == written.path && sameEntry(there, written.id);
        if (there.exists && !ours) continue;
        outcome.path = candidate;
        outcome.allTaken = false;
        osResetError();
        if (writeRecoveryAt(candidate, bytes, ours)) {
            outcome.result = RecoveryOutcome::Written;
            outcome.error = 0;
            break;
        }
        outcome.error = osErrorIndicator();
        // Taken since it was looked at: the next free name will do.
        if (outcome.error != EEXIST || ours) break;
        outcome.allTaken = true;
    }
    if (outcome.allTaken) outcome.path = recoveryPath(0);
    osResetError();
    osSetCriticalErrorHook(hook);
    return outcome;
}

RecoveryOutcome writeRecoveryFile() {
    if (chartModified == 0) return RecoveryOutcome{};
    // Nothing may ask anyone anything from here on.
    osSetCriticalErrorHook(nullptr);
    return keepInRecoveryFile(chartFileBytes());
}

std::string recoveryFileWritten() {
    return stillOurs() ? written.path : std::string();
}

void giveUpRecoveryFile() {
    if (stillOurs()) {
        const int indicator = osErrorIndicator();
        osRemoveFile(written.path);
        osSetError(indicator);
    }
    osReleaseHeldFile();
    written = WrittenFile{};
    heldName.clear();
}

void holdRecoveryName() {
    if (heldName.empty()) heldName = currentFileName;
}

std::vector<EarlierRecoveryFile> earlierRecoveryFiles() {
    const OsEntryId chart = osEntryIdentity(osResolveName(osReachablePath(savePath)));
    std::vector<EarlierRecoveryFile> found;
    for (int number = 0; number < kRecoveryNames; ++number) {
        const std::string path = recoveryPath(number);
        const OsEntryId id = osEntryIdentity(path);
        if (!id.regular || (written.path == path && sameEntry(id, written.id))) continue;
        // A recovery file opened as the chart is no earlier session of itself.
        if (sameEntry(id, chart)) continue;
        // Whatever its age: a run killed after another saved the chart left changes
        // that are older than the chart, and still nowhere else.
        const long holder = osFileHolder(path);
        const auto slash = path.find_last_of('/');
        found.push_back(
            {slash == std::string::npos ? path : path.substr(slash + 1), holder, id.modifiedNs});
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const EarlierRecoveryFile& a, const EarlierRecoveryFile& b) {
                         return a.modifiedNs > b.modifiedNs;
                     });
    return found;
}

bool recoveryNamesAllTaken() {
    for (int number = 0; number < kRecoveryNames; ++number) {
        const std::string path = recoveryPath(number);
        const OsEntryId there = osEntryIdentity(path);
        if (!there.exists || (path == written.path && sameEntry(there, written.id))) return false;
    }
    return true;
}

void forgetRecoveryFile() {
    osReleaseHeldFile();
    written = WrittenFile{};
    heldName.clear();
}
