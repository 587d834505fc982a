#include "services/configuration.h"

#include "console/screen.h"
#include "os/data_files.h"
#include "os/errors.h"
#include "os/files.h"
#include "os/process.h"
#include "services/messages.h"

#include <cstring>
#include <string>

Configuration configuration;

namespace {

// Reads of QLW.CNF stop here; the file holds a few values.
constexpr std::size_t kMostConfigurationBytes = 4096;

int isMonochromeDisplay() {
    return videoMode() == 7 ? 1 : 0;
}

// Reads the values "%d %d %c %s" from text. Reading stops at the first value that does
// not match; the values not read keep what they hold.
class ConfigReader {
  public:
    explicit ConfigReader(const std::string& text) : text_(text) {}

    void skipBlanks() {
        while (pos_ < text_.size() && isBlank(text_[pos_]))
            ++pos_;
    }

    bool readInt(int& value) {
        skipBlanks();
        std::size_t p = pos_;
        bool negative = false;
        if (p < text_.size() && (text_[p] == '-' || text_[p] == '+')) negative = text_[p++] == '-';
        const std::size_t digits = p;
        long v = 0;
        while (p < text_.size() && text_[p] >= '0' && text_[p] <= '9') {
            if (v < 100000000) v = v * 10 + (text_[p] - '0');
            ++p;
        }
        if (p == digits) return false;
        value = static_cast<int>(negative ? -v : v);
        pos_ = p;
        return true;
    }

    bool readChar(std::uint8_t& value) {
        skipBlanks();
        if (pos_ >= text_.size()) return false;
        value = static_cast<std::uint8_t>(text_[pos_++]);
        return true;
    }

    bool readWord(std::string& word) {
        skipBlanks();
        const std::size_t start = pos_;
        while (pos_ < text_.size() && !isBlank(text_[pos_]))
            ++pos_;
        word = text_.substr(start, pos_ - start);
        return !word.empty();
    }

  private:
    static bool isBlank(char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    }
    const std::string& text_;
    std::size_t pos_ = 0;
};

void parseConfiguration(const std::string& text) {
    ConfigReader reader(text);
    if (!reader.readInt(configuration.monochrome)) return;
    if (!reader.readInt(configuration.directVideo)) return;
    if (!reader.readChar(configuration.printerInitChar)) return;
    std::string device;
    if (!reader.readWord(device)) return;
    // A device word that does not fit its four characters is refused, not cut; so is one
    // holding a control byte: a NUL would cut it short (LP<NUL>T would name the spooler).
    for (char c : device)
        if (static_cast<unsigned char>(c) < 32 || c == 127) return;
    if (device.size() <= 4) std::strcpy(configuration.printerDevice, device.c_str());
}

} // namespace

void readConfiguration() {
    configuration = Configuration{};
    configuration.monochrome = isMonochromeDisplay();
    std::string text;
    if (osReadWholeFile(osDataFile("QLW.CNF"), kMostConfigurationBytes, text) ==
        OsReadEnd::NotOpened) {
        colourScheme.highlightText = kMonochromeScheme.highlightText;
        colourScheme.highlightBackground = kMonochromeScheme.highlightBackground;
        showMessage(msg::NoConfiguration);
        configuration.monochrome = isMonochromeDisplay();
        osResetError();
    } else {
        osResetError();
        parseConfiguration(text);
    }
    // NO_COLOR set and not empty asks every program for no colours, whatever its own
    // files say.
    if (const char* noColour = osGetEnvironment("NO_COLOR"); noColour && noColour[0] != '\0')
        configuration.monochrome = 1;
    setDirectVideo(configuration.directVideo);
    if (configuration.monochrome != 0) {
        colourScheme = kMonochromeScheme;
    } else {
        setColourTextMode();
        colourScheme = kColourScheme;
    }
}
