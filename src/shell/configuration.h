#pragma once
// The configuration read from QLW.CNF at start-up and the colour scheme it selects.

#include <cstdint>

struct ColourScheme {
    std::uint8_t chartBackground = 0;
    std::uint8_t panelText = 0;
    std::uint8_t itemBackground = 0;
    std::uint8_t shadowColour = 0;
    std::uint8_t panelBackground = 0;
    std::uint8_t normalText = 0;
    std::uint8_t highlightBackground = 0;
    std::uint8_t highlightText = 0;
};

inline constexpr ColourScheme kMonochromeScheme{0, 0, 0, 0, 7, 7, 7, 0};
inline constexpr ColourScheme kColourScheme{0, 1, 1, 0, 7, 7, 4, 7};

extern ColourScheme colourScheme;

struct Configuration {
    int monochrome = 0;
    int directVideo = 0;
    std::uint8_t printerInitChar = 15;
    char printerDevice[5] = "LPT1";
};

extern Configuration configuration;

constexpr std::uint8_t attributeOf(int background, int foreground) {
    return static_cast<std::uint8_t>((background & 0x0F) * 16 + (foreground & 0x0F));
}
// The attribute pairs the screens use.
std::uint8_t chartColours();     // chartBackground, normalText
std::uint8_t statusColours();    // itemBackground, normalText (also menu titles)
std::uint8_t highlightColours(); // highlightBackground, highlightText
std::uint8_t panelColours();     // panelBackground, panelText
std::uint8_t shadowColours();    // panelBackground, shadowColour

int isMonochromeDisplay();
void readConfiguration();
void resetConfiguration();
