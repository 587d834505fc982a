#pragma once
// The colour scheme: eight colours chosen once at start-up, read by everything that
// draws. Attributes are background x 16 + foreground.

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

// The attribute pairs the screens use.
std::uint8_t chartColours();     // chartBackground, normalText
std::uint8_t statusColours();    // itemBackground, normalText (also menu titles)
std::uint8_t highlightColours(); // highlightBackground, highlightText
std::uint8_t panelColours();     // panelBackground, panelText
std::uint8_t shadowColours();    // panelBackground, shadowColour
// Messages: the highlight, or black on light grey while no scheme is chosen yet (a
// message of the first moments of start-up would otherwise be black on black).
std::uint8_t messageColours();
