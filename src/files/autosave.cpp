#include "files/autosave.h"

#include "chart/modified.h"
#include "files/chart_file.h"
#include "files/current_file.h"
#include "files/recovery_file.h"
#include "os/clock.h"
#include "os/errors.h"
#include "services/bottom_note.h"
#include "services/messages.h"

#include <algorithm>
#include <string>

namespace {

constexpr long long kNever = -1;

struct AutosaveState {
    std::string heldBytes;           // the chart as the recovery file holds it
    std::string heldPath;            // that recovery file
    long long changeSeenAt = kNever; // when a change it does not hold was first seen
    long long lastAttemptAt = kNever;
    bool namesTaken = false; // the last attempt found every recovery name taken
    bool namesTakenTold = false;
    bool failing = false; // the last attempt failed
    // How the autosave's fortune changed, for the bottom line: a first failure
    // (msg::AutosaveFailed) or a success after failures (msg::AutosaveWorks); 0 for none.
    int note = 0;
    std::string noteFile, noteReason;
};
AutosaveState state;

bool holdsTheChart() {
    if (state.heldPath.empty() || recoveryFileWritten() != state.heldPath) return false;
    return chartFileBytes() == state.heldBytes;
}

// Once when a run of failures starts, and once when it ends; every recovery name taken
// has a message of its own (takeNamesTakenNotice).
void noteChangeOfFortune(const RecoveryOutcome& outcome) {
    const bool failed = outcome.result != RecoveryOutcome::Written;
    if (failed == state.failing) return;
    state.failing = failed;
    state.note = failed ? (outcome.allTaken ? 0 : msg::AutosaveFailed) : msg::AutosaveWorks;
    state.noteFile = outcome.path.substr(outcome.path.find_last_of('/') + 1);
    state.noteReason = outcome.error ? osErrorText(outcome.error) : "";
}

} // namespace

long long autosaveDueIn() {
    if (chartModified == 0) {
        state.changeSeenAt = kNever;
        return -1;
    }
    const long long now = osMilliseconds();
    if (state.changeSeenAt == kNever) {
        if (holdsTheChart()) return -1;
        state.changeSeenAt = now;
    }
    long long due = state.changeSeenAt + kAutosaveIntervalMs;
    if (state.lastAttemptAt != kNever)
        due = std::max(due, state.lastAttemptAt + kAutosaveIntervalMs);
    return std::max(0LL, due - now);
}

void autosaveNow() {
    const int indicator = osErrorIndicator();
    const std::string bytes = chartFileBytes();
    state.lastAttemptAt = osMilliseconds();
    // A failure is tried again after the interval; the user is not interrupted.
    const RecoveryOutcome outcome = keepInRecoveryFile(bytes);
    if (outcome.result == RecoveryOutcome::Written) {
        state.heldBytes = bytes;
        state.heldPath = recoveryFileWritten();
        state.changeSeenAt = kNever;
    }
    noteChangeOfFortune(outcome);
    state.namesTaken = outcome.allTaken;
    if (!state.namesTaken) state.namesTakenTold = false;
    osSetError(indicator);
}

void tellAutosaveFortune() {
    if (state.note == 0 || !bottomLineFreeForNote()) return;
    showNoteNaming(state.note, state.noteFile, state.noteReason);
    state.note = 0;
}

void autosaveAndTell() {
    autosaveNow();
    tellAutosaveFortune();
}

bool takeNamesTakenNotice() {
    if (!state.namesTaken || state.namesTakenTold) return false;
    state.namesTakenTold = true;
    return true;
}

void noteNamesTakenTold() {
    state.namesTakenTold = true;
}

void resetAutosave() {
    state = AutosaveState{};
}
