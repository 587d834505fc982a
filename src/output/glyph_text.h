#pragma once
// Chart text for other programs: bytes outside 32 to 126, which only a chart written
// elsewhere holds, as their code page 437 glyphs in UTF-8, as the screen shows them.

#include <string>
#include <string_view>

std::string glyphText(std::string_view bytes);
