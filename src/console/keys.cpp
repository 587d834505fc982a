#include "console/keys.h"

MousePosition mousePosition;

namespace key {

KeyCode altLetter(char letter) {
    // Scan codes of the letters on a PC keyboard, a to z.
    static constexpr unsigned char kScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                                49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    // The letter's place in the alphabet, in either case.
    const int place = letter >= 'a' && letter <= 'z'   ? letter - 'a'
                      : letter >= 'A' && letter <= 'Z' ? letter - 'A'
                                                       : -1;
    return place < 0 ? 0 : scan(kScan[place]);
}

} // namespace key
