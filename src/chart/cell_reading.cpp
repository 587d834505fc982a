#include "chart/cell_reading.h"

#include "chart/cell_composition.h"
#include "chart/earlier_symbols.h"
#include "chart/symbols.h"
#include "chart/word_lines.h"
#include "console/cp437.h"
#include "services/settings.h"

#include <cstring>
#include <utility>

namespace {

// The window positions of a symbol's text field, and its lines.
void readField(const SymbolRecord* symbol, CellReading& r, bool (&field)[kCellWindowSize]) {
    if (!symbol || symbol->textLength <= 0) return;
    const int length = symbol->textLength;
    r.fieldX = symbol->textX;
    r.fieldY = symbol->textY;
    r.fieldWidth = fieldLineWidth(length);
    for (int p = 0; p < length; ++p) {
        const int line = p / r.fieldWidth, x = r.fieldX + p % r.fieldWidth;
        const int y = r.fieldY + line;
        if (y > kCellHeight || x > kCellWidth) continue;
        field[(y - 1) * kCellWidth + x - 1] = true;
        if (line + 1 > r.fieldLines) r.fieldLines = line + 1;
    }
}

// The cell read against one library's record of its symbol (nullptr: none).
CellReading readAgainst(const CellRecord& cell, const SymbolRecord* symbol) {
    CellReading r;
    // The text a cell holds right after the symbol is placed, in window order.
    unsigned char picture[kCellWindowSize];
    std::memset(picture, ' ', sizeof picture);
    if (symbol) {
        const std::string placed = placedPicture(*symbol);
        std::memcpy(picture, placed.data(), placed.size());
    }
    bool field[kCellWindowSize] = {};
    readField(symbol, r, field);

    const std::string_view text = cellText(cell);
    for (int i = 0; i < kCellWindowSize; ++i) {
        const auto c = i < static_cast<int>(text.size()) ? static_cast<unsigned char>(text[i])
                                                         : static_cast<unsigned char>(' ');
        r.glyph[i] = c == 0 ? ' ' : c;
        if (r.glyph[i] == ' ')
            r.kind[i] = CellChar::Blank;
        else if (r.glyph[i] == picture[i])
            r.kind[i] = CellChar::Picture;
        else if (field[i] && picture[i] == ' ')
            r.kind[i] = CellChar::Typed;
        else
            r.kind[i] = CellChar::Other;
        r.others += r.kind[i] == CellChar::Other;
    }
    for (int line = 0; line < r.fieldLines; ++line) {
        std::string typed;
        for (int p = 0; p < r.fieldWidth; ++p) {
            const int at = (r.fieldY - 1 + line) * kCellWidth + r.fieldX - 1 + p;
            if (r.fieldX + p > kCellWidth || at >= kCellWindowSize || !field[at]) continue;
            typed += r.kind[at] == CellChar::Typed ? static_cast<char>(r.glyph[at]) : ' ';
        }
        r.typedLines.push_back(typed);
    }
    return r;
}

std::string trimmedLine(const std::string& s) {
    const auto from = s.find_first_not_of(' ');
    if (from == std::string::npos) return "";
    return s.substr(from, s.find_last_not_of(' ') - from + 1);
}

// Whether a field line that runs to its end stops at a word there: only where the
// words were laid out (wrap = words) and the line breaks between words of its own.
bool endsAtAWord(const std::string& line) {
    return settings.wrap == WrapSetting::Words && !line.empty() && line.back() != ' ' &&
           trimmedLine(line).find(' ') != std::string::npos;
}

// How badly a reading explains its cell: the characters it cannot explain, then
// whether its text does not start where typing starts, at the field's first place.
std::pair<int, bool> misfit(const CellReading& r) {
    const bool typedFirst =
        !r.typedLines.empty() && !r.typedLines[0].empty() && r.typedLines[0][0] != ' ';
    return {r.others, !typedFirst};
}

} // namespace

CellReading readCell(const CellRecord& cell) {
    CellReading reading = readAgainst(cell, symbolRecord(cell.symbol));
    if (const SymbolRecord* earlier = earlierSymbolRecord(cell.symbol);
        earlier && misfit(reading) > std::pair{0, false}) {
        CellReading other = readAgainst(cell, earlier);
        other.earlier = true;
        if (misfit(other) < misfit(reading)) return other;
    }
    return reading;
}

std::vector<std::string> reflowedText(const CellReading& r) {
    std::string stream;
    for (std::size_t i = 0; i < r.typedLines.size(); ++i) {
        if (i > 0 && endsAtAWord(r.typedLines[i - 1])) stream += ' ';
        stream += r.typedLines[i];
    }
    std::vector<std::string> lines = wordLines(stream, static_cast<std::size_t>(r.fieldWidth));
    if (static_cast<int>(lines.size()) <= r.fieldLines) return lines;
    lines.clear();
    for (const std::string& line : r.typedLines)
        if (!trimmedLine(line).empty()) lines.push_back(trimmedLine(line));
    return lines;
}

std::vector<std::string> nodeTextLines(const CellRecord& cell) {
    std::vector<std::string> lines;
    for (const std::string& line : reflowedText(readCell(cell)))
        lines.push_back(cp437::glyphText(line));
    return lines;
}
