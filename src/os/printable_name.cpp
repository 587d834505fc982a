#include "os/printable_name.h"

std::string printableName(const std::string& name) {
    std::string shown = name;
    for (char& c : shown) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 32 || b > 126) c = '?';
    }
    return shown;
}
