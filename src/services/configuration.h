#pragma once
// The configuration read from QLW.CNF at start-up; it selects the colour scheme.

#include "services/colour_scheme.h"

#include <cstdint>

struct Configuration {
    int monochrome = 0;
    int directVideo = 0;
    std::uint8_t printerInitChar = 15;
    char printerDevice[5] = "LPT1";
};

extern Configuration configuration;

void readConfiguration();
