/*
 * Packs colour pairs from the shared colourScheme into one-byte text attributes. They are computed
 * anew on each call, so a changed scheme shows in the next attribute asked for.
 */
#include "services/colour_scheme.h"

ColourScheme colourScheme;

namespace {

constexpr std::uint8_t attributeOf(int background, int foreground) {
    // Background in the high four bits, foreground in the low four: 1 and 14 give 30.
    return static_cast<std::uint8_t>((background & 0x0F) * 16 + (foreground & 0x0F));
}

} // namespace

std::uint8_t chartColours() {
    return attributeOf(colourScheme.chartBackground, colourScheme.normalText);
}
std::uint8_t statusColours() {
    return attributeOf(colourScheme.itemBackground, colourScheme.normalText);
}
std::uint8_t highlightColours() {
    return attributeOf(colourScheme.highlightBackground, colourScheme.highlightText);
}
std::uint8_t panelColours() {
    return attributeOf(colourScheme.panelBackground, colourScheme.panelText);
}
std::uint8_t shadowColours() {
    return attributeOf(colourScheme.panelBackground, colourScheme.shadowColour);
}

std::uint8_t messageColours() {
    const std::uint8_t highlight = highlightColours();
    // Attribute 0 is black on black, which would make a message unreadable.
    if (highlight != 0) return highlight;
    return attributeOf(kMonochromeScheme.highlightBackground, kMonochromeScheme.highlightText);
}
