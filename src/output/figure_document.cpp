#include "output/figure_document.h"

#include "output/figure_font.h"
#include "output/figure_text.h"
#include "output/svg_path.h"
#include "services/colour_scheme.h"

namespace {

// The sixteen text colours as red, green and blue, for the screen's colours.
constexpr const char* kPalette[16] = {
    "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
    "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF"};
constexpr const char* kPaper = "#FFFFFF";
constexpr const char* kInk = "#222222";
constexpr double kStrokeWidth = 1.6;

// A name for the title: characters outside 32 to 126 shown as '?'.
std::string titleText(const std::string& name) {
    std::string plain;
    for (const char c : name)
        plain += c >= 32 && c <= 126 ? c : '?';
    return xmlText(plain);
}

// What the groups' own elements look like beyond the strokes: texts, arrow heads and
// the dots where lines join (circles) filled with ink, and where the figure has them,
// labels set from their start, a comment's lines dashed, text in place in a monospace
// face.
std::string styleSheet(const std::vector<FigureGroup>& groups, const std::string& ink) {
    bool comments = false, labels = false, placed = false;
    for (const FigureGroup& group : groups) {
        comments = comments || !group.dashed.empty() || group.cls.ends_with(" comment");
        labels = labels || group.texts.find("<text class=\"label\"") != std::string::npos;
        placed = placed || group.texts.find("<text class=\"place\"") != std::string::npos;
    }
    std::string style =
        "<style>text,.head,circle{fill:" + ink + "}text,circle{stroke:none}.head{stroke-width:1}";
    if (labels) style += ".label{text-anchor:start}";
    if (comments)
        style +=
            ".comment path,path.comment{stroke-dasharray:5 4}.comment .head{stroke-dasharray:none}";
    if (placed)
        style += ".place{font-family:monospace;font-size:" + std::to_string(kPlaceTextSize) + "px}";
    return style + "</style>\n";
}

std::string groupText(const FigureGroup& group) {
    std::string out = "<g id=\"" + group.id + "\" class=\"" + group.cls + "\">";
    if (!group.strokes.empty()) out += "<path d=\"" + group.strokes.data() + "\"/>";
    if (!group.dashed.empty()) out += "<path class=\"comment\" d=\"" + group.dashed.data() + "\"/>";
    return out + group.marks + group.texts + "</g>\n";
}

} // namespace

std::string figureDocument(const std::vector<FigureGroup>& groups, const FigurePage& page) {
    const bool dark = page.dark;
    const std::string ink = dark ? kPalette[kColourScheme.normalText & 0x0F] : kInk;
    const std::string paper = dark ? kPalette[kColourScheme.chartBackground & 0x0F] : kPaper;
    const std::string width = std::to_string(page.width), height = std::to_string(page.height);
    const std::string size = "width=\"" + width + "\" height=\"" + height + "\"";
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" " +
                      size + " viewBox=\"0 0 " + width + " " + height + "\">\n";
    out += "<title>" + titleText(page.title) + "</title>\n";
    out += styleSheet(groups, ink);
    out += "<rect " + size + " fill=\"" + paper + "\"/>\n";
    if (!groups.empty()) {
        // Square-cut line ends: lines of two groups meet end to end at a cell's border,
        // where round ends would overlap and show darker.
        out += "<g fill=\"none\" stroke=\"" + ink + "\" stroke-width=\"" + svgNumber(kStrokeWidth) +
               "\" stroke-linecap=\"butt\" stroke-linejoin=\"round\" font-family=\"" +
               kFigureFontStack + "\" font-size=\"" + std::to_string(kTextSize) +
               "\" text-anchor=\"middle\" text-rendering=\"geometricPrecision\">\n";
        for (const FigureGroup& group : groups)
            out += groupText(group);
        out += "</g>\n";
    }
    out += "</svg>\n";
    return out;
}
