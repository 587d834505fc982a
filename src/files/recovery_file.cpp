#include "files/recovery_file.h"

#include "chart/modified.h"
#include "files/chart_file.h"
#include "files/current_file.h"
#include "os/errors.h"
#include "shell/services/status_line.h"

RecoveryOutcome recoveryOutcome;

std::string recoveryFileName(const std::string& chartName) {
    const auto dot = chartName.find_last_of('.');
    return (dot == std::string::npos ? chartName : chartName.substr(0, dot)) + ".SAV";
}

RecoveryOutcome writeRecoveryFile() {
    RecoveryOutcome outcome;
    if (chartModified == 0) return outcome;
    // A device failure now has no one to tell: it fails like any other.
    osSetCriticalErrorHook(nullptr);
    osResetError();
    const auto slash = savePath.find_last_of('/');
    const std::string name = recoveryFileName(currentFileName);
    outcome.path = slash == std::string::npos ? name : savePath.substr(0, slash + 1) + name;
    if (writeChartFile(outcome.path)) {
        outcome.result = RecoveryOutcome::Written;
    } else {
        outcome.result = RecoveryOutcome::Failed;
        outcome.error = osErrorIndicator();
    }
    osResetError();
    return outcome;
}
