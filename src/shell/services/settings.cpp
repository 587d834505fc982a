/*
 * Holds the shared settings; a reset restores the struct's own defaults.
 */
#include "shell/services/settings.h"

Settings settings;

void resetSettings() {
    settings = Settings{};
}
