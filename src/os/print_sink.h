#pragma once
// Where printed text goes: the printer device named in the configuration, or a file
// opened elsewhere (a print file being written). Nothing is held back: the bytes of
// every call are on their way to the device when it returns.

#include "os/files.h"

#include <cstddef>
#include <string>

struct PrintSink {
    OsFile file = kNoFile;
    bool device = false; // a character device or named pipe: its failures are printer faults
    int spooler = 0;     // the process id of the spooler fed through file, or 0
    bool failed = false; // a write failed: nothing more is sent
    // Text for people (a print file, the spooler): the printed text goes as UTF-8. A
    // parallel port and a device file get the bytes as a PC printer takes them.
    bool utf8 = false;
    // Asked while the device takes no bytes: true stops the printout at once (a key
    // waiting), so that a stalled printer never leaves the program deaf.
    bool (*stopWaiting)() = nullptr;
    bool stopped = false; // stopWaiting stopped it: no failure to report
};

// Opens the printer device by its configured name (see printer_device.h). A named pipe
// without a reader, a missing port, a spooler that cannot start and a name that would
// leave the current directory all fail as devices that cannot be opened (indicator
// set). Never waits for a reader; a printer port is opened, never created.
bool osOpenPrinter(const std::string& deviceName, PrintSink& sink);
// A sink writing UTF-8 to a disk file opened elsewhere in os/, which also closes it.
PrintSink osFileSink(OsFile file);
// Sends the bytes. False when they could not all be sent; the sink then sends nothing
// more. A write that has to wait for the device gives up when a signal asks the
// program to end, or when stopWaiting says so.
bool osPrint(PrintSink& sink, const void* bytes, std::size_t size);
// Closes a printer opened by osOpenPrinter (unless a critical error closed it already)
// and waits for the spooler, which stopWaiting can stop (it is then ended). False when
// the printout did not get through whole: a write failed, the stream did not close,
// or the spooler failed or was stopped. The sink is emptied but for `stopped`.
bool osClosePrinter(PrintSink& sink);
