#include "files/earlier_sessions.h"

#include "files/autosave.h"
#include "files/current_file.h"
#include "files/recovery_file.h"
#include "os/clock.h"
#include "services/messages.h"

#include <algorithm>

namespace {

// The recovery file's number: 0 for .SAV, 1 to 9 for .SA1 to .SA9.
int numberOf(const std::string& name) {
    // An empty name counts as 0, like .SAV, so back() is not called on an empty string.
    const char last = name.empty() ? 'V' : name.back();
    return last >= '1' && last <= '9' ? last - '0' : 0;
}

std::string extensionOf(const std::string& name) {
    const auto dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(dot);
}

// Tells of the first file another run holds, if any.
void tellOfHolder(const std::vector<EarlierRecoveryFile>& files) {
    for (const EarlierRecoveryFile& file : files) {
        if (file.holder == 0) continue;
        showMessageNaming(msg::OpenElsewhere, currentFileName, file.holder);
        return;
    }
}

// The bottom line's naming of several recovery files: how many, the newest, then the
// others by number, a run of three or more as its first and last ("3 in PLAN.SA2,
// .SAV, .SA1"; "10 in PLAN.SA9, .SAV-.SA8"). names: newest first.
std::string recoveryFileList(const std::vector<std::string>& names) {
    if (names.empty()) return "";
    std::string list = std::to_string(names.size()) + " in " + names.front();
    std::vector<std::string> rest(names.begin() + 1, names.end());
    std::sort(rest.begin(), rest.end(),
              [](const std::string& a, const std::string& b) { return numberOf(a) < numberOf(b); });
    for (std::size_t i = 0; i < rest.size();) {
        std::size_t last = i;
        // last stops at the end of a run of consecutive numbers: for .SAV, .SA1, .SA2, .SA5 it
        // goes from 0 to 2, and .SA5 is left for the next round.
        while (last + 1 < rest.size() && numberOf(rest[last + 1]) == numberOf(rest[last]) + 1)
            ++last;
        // Two neighbours are listed singly: for .SA1 and .SA2 the difference is 1.
        if (last - i >= 2) {
            list += ", " + extensionOf(rest[i]) + "-" + extensionOf(rest[last]);
            i = last + 1;
        } else {
            list += ", " + extensionOf(rest[i]);
            ++i;
        }
    }
    return list;
}

} // namespace

void tellOfEarlierSessions() {
    const std::vector<EarlierRecoveryFile> files = earlierRecoveryFiles();
    tellOfHolder(files);
    std::vector<std::string> unsaved;
    long long newest = 0;
    for (const EarlierRecoveryFile& file : files) {
        if (file.holder != 0) continue;
        if (unsaved.empty()) newest = file.modifiedNs;
        unsaved.push_back(file.name);
    }
    const std::string when = osFileTimeText(newest);
    if (unsaved.size() == 1) showMessageNaming(msg::EarlierChanges, when, unsaved.front());
    if (unsaved.size() > 1)
        showMessageNaming(msg::EarlierSessions, when, recoveryFileList(unsaved));
    if (recoveryNamesAllTaken()) tellOfNamesTaken();
}

void tellOfNamesTaken() {
    noteNamesTakenTold();
    showMessageNaming(msg::NoRecoveryName, recoveryFileName(currentFileName));
}

void tellOfOtherRun() {
    tellOfHolder(earlierRecoveryFiles());
}
