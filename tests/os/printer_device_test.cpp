/*
 * Runs a table of names through printerTarget and checks which kind of target and which port each
 * one yields.
 */
#include "os/printer_device.h"

#include <gtest/gtest.h>

namespace {

struct NameCase {
    const char* name;
    PrinterKind kind;
    // Counted from zero: LPT2 gives 1, and PRN shares 0 with LPT1. Kinds other than Parallel
    // expect 0 too.
    int port;
};

TEST(PrinterDeviceTest, WhatANameStandsFor) {
    // The ports end at LPT3, so LPT4 and a bare LPT are file names.
    const NameCase cases[] = {
        {"LPT1", PrinterKind::Parallel, 0}, {"lpt2", PrinterKind::Parallel, 1},
        {"Lpt3", PrinterKind::Parallel, 2}, {"PRN", PrinterKind::Parallel, 0},
        {"prn", PrinterKind::Parallel, 0},  {"LP", PrinterKind::Spooler, 0},
        {"lp", PrinterKind::Spooler, 0},    {"LPT4", PrinterKind::File, 0},
        {"LPT", PrinterKind::File, 0},      {"OUT", PrinterKind::File, 0},
        {"../X", PrinterKind::Invalid, 0},  {"/tmp", PrinterKind::Invalid, 0},
        {"..", PrinterKind::Invalid, 0},    {"", PrinterKind::Invalid, 0},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PrinterTarget t = printerTarget(c.name);
        EXPECT_EQ(t.kind, c.kind);
        EXPECT_EQ(t.port, c.port);
    }
}

} // namespace
