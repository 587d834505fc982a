#include "os/dos_name.h"

#include <cstring>

namespace {

// Besides letters and digits, the characters a DOS name may hold.
constexpr const char* kDosNameMarks = "!#$%&'()-@^_`{}~";

} // namespace

bool isDosNameCharacter(int c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    return c > 0 && c < 127 && std::strchr(kDosNameMarks, c) != nullptr;
}
