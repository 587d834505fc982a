#pragma once
// The recovery file: when the program has to end with changes it did not choose to drop
// (a hang-up, a terminating signal, Alt+X twice from the small-window notice), the chart
// is written to its name with the extension .SAV beside the save path, byte for byte as
// a chart file, so that it opens like any chart. The autosave writes the same file.
// A link of that name is replaced, never followed, and a recovery file this process
// did not write (an earlier session's) is never replaced: the next free name of
// .SA1 to .SA9 is taken instead.

#include <string>
#include <vector>

struct RecoveryOutcome {
    enum Result { NothingUnsaved, Written, Failed } result = NothingUnsaved;
    std::string path;      // where the chart was written, or was to be written
    int error = 0;         // the system's error number when it failed
    bool allTaken = false; // failed because every recovery name holds an earlier file
};

// How the last run ended for the recovery file; start-up's caller reports it once the
// terminal is given back.
extern RecoveryOutcome recoveryOutcome;

// PLAN.FLW gives PLAN.SAV; a name without an extension gets one. number 1 to 9 gives
// PLAN.SA1 to PLAN.SA9.
std::string recoveryFileName(const std::string& chartName, int number = 0);
// The line for standard error that tells where the unsaved changes went ("" when
// nothing was unsaved); names show bytes outside 32..126 as '?'.
std::string recoveryReport(const RecoveryOutcome& outcome);
// Writes the chart bytes to the recovery file of the current chart. No message is
// shown and no key is read: nobody may be there to answer.
RecoveryOutcome keepInRecoveryFile(const std::string& bytes);
// Writes the recovery file when the chart has unsaved changes.
RecoveryOutcome writeRecoveryFile();
// The recovery file this process wrote last, while it is still the one written; "" when
// there is none.
std::string recoveryFileWritten();
// Removes the recovery file this process wrote (the chart was saved, or its changes
// given up). An earlier session's file stays. The recovery file follows the current
// name again.
void giveUpRecoveryFile();
// Save as is about to give the chart a new name: the recovery file keeps the old one
// until a save under the new name succeeds (giveUpRecoveryFile).
void holdRecoveryName();
// A recovery file of the current chart that this run did not write.
struct EarlierRecoveryFile {
    std::string name; // PLAN.SAV, PLAN.SA1, ...
    long holder = 0;  // the process id of the run that holds it while it goes on, or 0
    long long modifiedNs = 0;
};
// The recovery files beside the current chart that this run did not write, whatever
// their age: those another run still holds (holder) and those whose run is gone, newest
// first. The chart itself, opened from a recovery file, is none of them.
std::vector<EarlierRecoveryFile> earlierRecoveryFiles();
// Whether every recovery name of the current chart holds a file this run did not
// write, so that none can be written.
bool recoveryNamesAllTaken();
// For tests: forgets which recovery file this process wrote.
void forgetRecoveryFile();
