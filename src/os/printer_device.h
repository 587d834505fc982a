#pragma once
// What a configured printer device name stands for on this system: LPT1 to LPT3 and PRN
// are the parallel printers, LP the print spooler, any other name a file of that name
// in the current directory. Names are matched regardless of case.

#include <string>

enum class PrinterKind {
    Parallel, // a printer port of the system
    Spooler,  // the system's print spooler, fed through a pipe
    File,     // a file (or named pipe) in the current directory
    Invalid,  // a name that is no bare file name: it never leaves the current directory
};

struct PrinterTarget {
    PrinterKind kind = PrinterKind::Invalid;
    int port = 0; // 0 to 2 for a parallel printer
};

PrinterTarget printerTarget(const std::string& name);

// The device file of parallel printer `port`: the USB printer class device where it
// exists, else the classic parallel port device, which then may not exist either.
std::string parallelPrinterPath(int port);
// Tests put the device directories under a directory of their own ("" for /).
void setPrinterDeviceRoot(const std::string& root);
