#include "output/print_command.h"

#include "console/screen.h"
#include "files/chart_file.h"
#include "files/current_file.h"
#include "os/ascii.h"
#include "os/errors.h"
#include "os/file_replace.h"
#include "os/print_sink.h"
#include "os/signals.h"
#include "output/print_range.h"
#include "output/print_text.h"
#include "services/configuration.h"
#include "services/key_input.h"
#include "services/messages.h"
#include "ui/dialogs.h"
#include "ui/help_pages.h"
#include "ui/modal.h"
#include "ui/side_panel.h"

namespace {

constexpr char kFormFeed = 12;

// Whether a failure needs no message of its own: the critical-error handler has shown
// one since the count was taken, or a signal is ending the program.
bool alreadyTold(int criticalErrorsBefore) {
    return osCriticalErrorCount() != criticalErrorsBefore || osTerminationSignal() != 0;
}

// Ends a printout on the printer; one that did not get through is message 10, unless
// a key stopped it. A printer file that failed while printing (a full disk) is a
// printer that failed: message 1.
void closePrinter(PrintSink& sink, int criticalErrorsBefore) {
    const bool failedWhilePrinting = sink.failed && !sink.stopped && sink.spooler == 0;
    const bool delivered = osClosePrinter(sink) || sink.stopped;
    const bool told = alreadyTold(criticalErrorsBefore);
    osResetError();
    if (!delivered && !told)
        showMessage(failedWhilePrinting ? msg::CheckPrinter : msg::NoPrinterPort);
}

// A key waiting stops what is sent to the printer; it is left for the command loop.
bool openPrinter(PrintSink& sink) {
    if (osOpenPrinter(configuration.printerDevice, sink)) {
        osResetError();
        sink.stopWaiting = keyAvailable;
        return true;
    }
    showMessage(msg::NoPrinterPort);
    osResetError();
    return false;
}

// Writes the print range to a new file beside the print file, which takes the old one's
// place only when every line is on the disk.
bool writePrintFile(const std::string& name) {
    // A chart that is itself named .ASC would be overwritten by its own printout.
    if (asciiSameIgnoringCase(name, currentFileName)) return false;
    OsReplacement out;
    // The new file is abandoned on every way out, also a signal while a message waits.
    const OsReplacementGuard guard{out};
    // A new print file is as private as the chart it prints.
    if (!osBeginReplace(name, out, chartFilePermissions())) return false;
    PrintSink sink = osFileSink(out.file);
    for (int row = printFirstRow; row < printEndRow; ++row) {
        if (!printRow(sink, row)) {
            osAbandonReplace(out);
            return false;
        }
    }
    return osCommitReplace(out);
}

// Writes the print range to the print file, replacing an old one only once the new one
// is whole.
void printToFile() {
    const int before = osCriticalErrorCount();
    const bool written = writePrintFile(printFileName(currentFileName));
    const bool told = alreadyTold(before);
    osResetError();
    if (!written && !told) showMessage(msg::CannotSave);
}

// Sends the print range to the configured printer; a waiting key stops it between rows
// and is left for the command loop.
void printToPrinter() {
    const int before = osCriticalErrorCount();
    PrintSink sink;
    if (!openPrinter(sink)) return;
    const char start[] = {static_cast<char>(configuration.printerInitChar), '\r'};
    if (!osPrint(sink, start, sizeof start)) {
        closePrinter(sink, before);
        return;
    }
    showDialog(dialog::Wait);
    for (int row = printFirstRow; row < printEndRow; ++row) {
        // The key is not read: it stays for the command loop.
        if (keyAvailable()) break;
        if (!printRow(sink, row)) break;
    }
    closePrinter(sink, before);
}

struct PrintChoice {
    KeyCode key;
    void (*run)();
};

constexpr PrintChoice kPrintChoices[] = {
    {'P', printToPrinter},
    {'p', printToPrinter},
    {'F', printToFile},
    {'f', printToFile},
};

const PrintChoice* findChoice(KeyCode k) {
    for (const PrintChoice& c : kPrintChoices)
        if (c.key == k) return &c;
    return nullptr;
}

} // namespace

std::string printFileName(const std::string& chartName) {
    // A DOS name has one extension, of any length up to 3: it is replaced.
    return chartName.substr(0, chartName.find('.')) + ".ASC";
}

void printCommand() {
    showDialog(dialog::PrintTo);
    runModal({helpPage::Print, false}, [](KeyCode k) {
        const PrintChoice* choice = findChoice(k);
        if (!choice) return false;
        choice->run();
        lastKey = key::Esc;
        return true;
    });
    drawSidePanel();
}

void advancePaper() {
    const int before = osCriticalErrorCount();
    PrintSink sink;
    if (!openPrinter(sink)) return;
    osPrint(sink, &kFormFeed, 1);
    closePrinter(sink, before);
}
