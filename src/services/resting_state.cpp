/*
 * Keeps a single hook to call: registering another replaces it, and nullptr removes it.
 */
#include "services/resting_state.h"

namespace {

void (*restingStateHook)() = nullptr;

} // namespace

void setRestingStateHook(void (*hook)()) {
    restingStateHook = hook;
}

void returnToRestingState() {
    if (restingStateHook) restingStateHook();
}
