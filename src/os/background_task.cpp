/*
 * Keeps the one registered task as a pair of functions, runs it when due and shortens waits so
 * that they end by then.
 */
#include "os/background_task.h"

#include <climits>

namespace {

long long (*taskDueIn)() = nullptr;
void (*taskRun)() = nullptr;

long long osBackgroundTaskDueIn() {
    return taskDueIn && taskRun ? taskDueIn() : -1;
}

} // namespace

void osSetBackgroundTask(long long (*dueIn)(), void (*run)()) {
    taskDueIn = dueIn;
    taskRun = run;
}

void osRunBackgroundTaskWhenDue() {
    if (osBackgroundTaskDueIn() == 0) taskRun();
}

int osWaitWithin(int sliceMs) {
    const long long due = osBackgroundTaskDueIn();
    if (due < 0) return sliceMs;
    const int capped = due > INT_MAX ? INT_MAX : static_cast<int>(due);
    // Due in 300 ms, a slice of 1000 or of -1 gives 300, a slice of 50 stays 50.
    return sliceMs < 0 || capped < sliceMs ? capped : sliceMs;
}
