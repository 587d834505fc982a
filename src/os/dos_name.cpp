#include "os/dos_name.h"

#include "os/ascii.h"

#include <cstring>

namespace {

// Besides letters and digits, the characters a DOS name may hold.
constexpr const char* kDosNameMarks = "!#$%&'()-@^_`{}~";

} // namespace

bool isDosNameCharacter(int c) {
    if (isAsciiLetter(c) || isAsciiDigit(c)) return true;
    return c > 0 && c < 127 && std::strchr(kDosNameMarks, c) != nullptr;
}
