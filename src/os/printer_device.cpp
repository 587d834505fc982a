/*
 * Sorts a configured name into a printer kind and port by table lookup, and separately turns a
 * port into a device path by probing the file system. Sorting a name touches no file.
 */
#include "os/printer_device.h"

#include "os/ascii.h"

#include <sys/stat.h>

namespace {

struct PrinterName {
    const char* name;
    PrinterTarget target;
};

constexpr PrinterName kPrinterNames[] = {
    {"LPT1", {PrinterKind::Parallel, 0}}, {"LPT2", {PrinterKind::Parallel, 1}},
    {"LPT3", {PrinterKind::Parallel, 2}}, {"PRN", {PrinterKind::Parallel, 0}},
    {"LP", {PrinterKind::Spooler, 0}},
};

// Where the parallel printers' device files live, in the order they are looked for.
constexpr const char* kParallelDirectories[] = {"/dev/usb/lp", "/dev/lp"};

std::string deviceRoot;

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

} // namespace

PrinterTarget printerTarget(const std::string& name) {
    // The table is tried before the file rules, so "prn" gives port 0 just as LPT1 does, and a
    // file called LP cannot be named as a print file.
    for (const PrinterName& p : kPrinterNames)
        if (asciiSameIgnoringCase(name, p.name)) return p.target;
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        return {PrinterKind::Invalid, 0};
    return {PrinterKind::File, 0};
}

std::string parallelPrinterPath(int port) {
    for (const char* directory : kParallelDirectories) {
        // The port number follows the prefix directly: port 1 is tried as /dev/usb/lp1, then
        // /dev/lp1, both under deviceRoot.
        const std::string path = deviceRoot + directory + std::to_string(port);
        if (exists(path)) return path;
    }
    return deviceRoot + kParallelDirectories[0] + std::to_string(port);
}

void setPrinterDeviceRoot(const std::string& root) {
    deviceRoot = root;
}
