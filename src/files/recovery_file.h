#pragma once
// The recovery file: when the program has to end with changes it did not choose to drop
// (a hang-up, a terminating signal, Alt+X twice from the small-window notice), the chart
// is written to its name with the extension .SAV beside the save path, byte for byte as
// a chart file, so that it opens like any chart.

#include <string>

struct RecoveryOutcome {
    enum Result { NothingUnsaved, Written, Failed } result = NothingUnsaved;
    std::string path; // where the chart was written, or was to be written
    int error = 0;    // the system's error number when it failed
};

// How the last run ended for the recovery file; start-up's caller reports it once the
// terminal is given back.
extern RecoveryOutcome recoveryOutcome;

// PLAN.FLW gives PLAN.SAV; a name without an extension gets one.
std::string recoveryFileName(const std::string& chartName);
// Writes the recovery file when the chart has unsaved changes. No message is shown and
// no key is read: nobody may be there to answer.
RecoveryOutcome writeRecoveryFile();
