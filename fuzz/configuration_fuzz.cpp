// QLW.CNF: any bytes as the configuration, on a colour or a monochrome display. The
// values read must fit their storage and the scheme must be one of the two.
//
// Input: a byte choosing the display (odd: monochrome), then the file.

#include "fuzz_support.h"

#include "os/files.h"
#include "os/printer_device.h"
#include "services/colour_scheme.h"
#include "services/configuration.h"

#include <cstring>

namespace {

FuzzBackend backend;

bool same(const ColourScheme& a, const ColourScheme& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    const bool monochromeDisplay = in.byte() & 1;
    const ScratchDirectory scratch;
    resetProgram(backend);
    backend.mode = monochromeDisplay ? 7 : 3;
    {
        const OsFile file = osOpen("QLW.CNF", OpenMode::Write);
        const std::string bytes = in.rest();
        osWrite(file, bytes.data(), bytes.size());
        osClose(file);
    }
    readConfiguration();
    const char* device = configuration.printerDevice;
    const std::size_t length = ::strnlen(device, sizeof configuration.printerDevice);
    if (length >= sizeof configuration.printerDevice)
        fuzzFailure("configuration", "the printer device runs past its storage");
    if (length == 0) fuzzFailure("configuration", "an empty printer device");
    const bool monochrome = configuration.monochrome != 0;
    if (!same(colourScheme, monochrome ? kMonochromeScheme : kColourScheme))
        fuzzFailure("configuration", "the colour scheme does not follow the monochrome value");
    // Whatever the device is called, it never leads out of the current directory.
    const PrinterTarget target = printerTarget(device);
    if (target.kind == PrinterKind::File && std::strchr(device, '/'))
        fuzzFailure("configuration", "a printer file outside the current directory");
    checkInvariants("after the configuration");
    return 0;
}
