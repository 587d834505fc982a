// Draws the editor's screen as a person sees it: runs the built program on a
// pseudo-terminal of 80 x 25 with a chart, types a few keys and writes what the terminal
// emulator then shows as an SVG picture, cell by cell in the screen's colours. Lines and
// blocks of the box-drawing characters are drawn as strokes and rectangles, so that
// they join whatever font shows the rest.
//
//   screen_picture PATH/TO/quillow CHART.FLW OUT.svg

#include "pty_session.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

using namespace std::chrono_literals;

namespace {

constexpr int kCellW = 10, kCellH = 20;

// The terminal's 16 colours as a PC's screen shows them.
constexpr const char* kPalette[16] = {
    "#000000", "#aa0000", "#00aa00", "#aa5500", "#0000aa", "#aa00aa", "#00aaaa", "#aaaaaa",
    "#555555", "#ff5555", "#55ff55", "#ffff55", "#5555ff", "#ff55ff", "#55ffff", "#ffffff",
};

std::string colour(int index, bool foreground) {
    if (index >= 0 && index < 16) return kPalette[index];
    return foreground ? kPalette[7] : kPalette[0];
}

std::string utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    return out;
}

std::string escaped(char32_t c) {
    switch (c) {
    case U'<':
        return "&lt;";
    case U'>':
        return "&gt;";
    case U'&':
        return "&amp;";
    default:
        return utf8(c);
    }
}

// A box-drawing character's arms: up, down, left, right; 2 for a double line.
struct Arms {
    char32_t c;
    int up, down, left, right;
};
constexpr Arms kBoxes[] = {
    {U'─', 0, 0, 1, 1}, {U'│', 1, 1, 0, 0}, {U'┌', 0, 1, 0, 1}, {U'┐', 0, 1, 1, 0},
    {U'└', 1, 0, 0, 1}, {U'┘', 1, 0, 1, 0}, {U'├', 1, 1, 0, 1}, {U'┤', 1, 1, 1, 0},
    {U'┬', 0, 1, 1, 1}, {U'┴', 1, 0, 1, 1}, {U'┼', 1, 1, 1, 1}, {U'═', 0, 0, 2, 2},
    {U'║', 2, 2, 0, 0}, {U'╔', 0, 2, 0, 2}, {U'╗', 0, 2, 2, 0}, {U'╚', 2, 0, 0, 2},
    {U'╝', 2, 0, 2, 0},
};

// One arm from the cell's middle to its edge; a double arm is two strokes beside it.
void arm(std::ostream& out, double cx, double cy, double ex, double ey, int kind,
         const std::string& fill) {
    if (kind == 0) return;
    const bool vertical = cx == ex;
    for (int k = 0; k < kind; ++k) {
        const double offset = kind == 2 ? (k == 0 ? -2.0 : 2.0) : 0.0;
        const double x0 = vertical ? cx + offset : cx, y0 = vertical ? cy : cy + offset;
        const double x1 = vertical ? ex + offset : ex, y1 = vertical ? ey : ey + offset;
        // Each stroke runs one line-width past the middle, so that corners close.
        const double pad = 0.75;
        out << "<line x1=\"" << x0 - (vertical ? 0 : (x1 > x0 ? pad : -pad)) << "\" y1=\""
            << y0 - (vertical ? (y1 > y0 ? pad : -pad) : 0) << "\" x2=\"" << x1 << "\" y2=\"" << y1
            << "\" stroke=\"" << fill << "\" stroke-width=\"1.5\"/>";
    }
}

bool drawnAsShape(std::ostream& out, const Cell& c, int row, int column, const std::string& fg) {
    const double x = column * kCellW, y = row * kCellH;
    const char32_t ch = c.chars[0];
    if (ch == U'▀' || ch == U'▄' || ch == U'█') {
        const double top = ch == U'▄' ? y + kCellH / 2.0 : y;
        const double height = ch == U'█' ? kCellH : kCellH / 2.0;
        out << "<rect x=\"" << x << "\" y=\"" << top << "\" width=\"" << kCellW << "\" height=\""
            << height << "\" fill=\"" << fg << "\"/>";
        return true;
    }
    for (const Arms& a : kBoxes) {
        if (a.c != ch) continue;
        const double cx = x + kCellW / 2.0, cy = y + kCellH / 2.0;
        arm(out, cx, cy, cx, y, a.up, fg);
        arm(out, cx, cy, cx, y + kCellH, a.down, fg);
        arm(out, cx, cy, x, cy, a.left, fg);
        arm(out, cx, cy, x + kCellW, cy, a.right, fg);
        return true;
    }
    return false;
}

std::string picture(const Snapshot& s) {
    std::ostringstream out;
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << s.columns * kCellW
        << "\" height=\"" << s.rows * kCellH << "\" viewBox=\"0 0 " << s.columns * kCellW << " "
        << s.rows * kCellH << "\">\n";
    out << "<title>The QUILLOW editor on an 80 x 25 terminal</title>\n";
    // Backgrounds, as runs of one colour along each line.
    for (int row = 0; row < s.rows; ++row) {
        int start = 0;
        for (int column = 1; column <= s.columns; ++column) {
            const auto bg = [&](int c) {
                const Pen& p = s.at(row, c).pen;
                return colour(p.reverse ? p.fg : p.bg, p.reverse);
            };
            if (column < s.columns && bg(column) == bg(start)) continue;
            out << "<rect x=\"" << start * kCellW << "\" y=\"" << row * kCellH << "\" width=\""
                << (column - start) * kCellW << "\" height=\"" << kCellH << "\" fill=\""
                << bg(start) << "\"/>";
            start = column;
        }
        out << "\n";
    }
    out << "<g font-family=\"DejaVu Sans Mono, Liberation Mono, monospace\" font-size=\"16\" "
           "text-anchor=\"middle\">\n";
    for (int row = 0; row < s.rows; ++row) {
        for (int column = 0; column < s.columns; ++column) {
            const Cell& c = s.at(row, column);
            if (c.chars[0] == 0 || c.chars[0] == U' ') continue;
            const std::string fg = colour(c.pen.reverse ? c.pen.bg : c.pen.fg, !c.pen.reverse);
            if (drawnAsShape(out, c, row, column, fg)) continue;
            out << "<text x=\"" << column * kCellW + kCellW / 2.0 << "\" y=\"" << row * kCellH + 15
                << "\" fill=\"" << fg << "\"" << (c.pen.bold ? " font-weight=\"bold\"" : "") << ">"
                << escaped(c.chars[0]) << "</text>";
        }
        out << "\n";
    }
    out << "</g>\n</svg>\n";
    return out.str();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: screen_picture PATH/TO/quillow CHART.FLW OUT.svg\n");
        return 2;
    }
    const std::string quillow = std::filesystem::absolute(argv[1]).string();
    char path[] = "/tmp/quillow-picture-XXXXXX";
    if (!::mkdtemp(path)) return 1;
    // The bottom line shortens a directory from the left, whole components kept: one
    // longer than the line's room hides the temporary part, and the picture shows a
    // user's charts, ".../home/ann/charts/DECISION.FLW".
    const std::string dir = std::string(path) + "/" + std::string(60, 'x') + "/home/ann/charts";
    std::filesystem::create_directories(dir);
    const std::string chart = std::filesystem::path(argv[2]).filename().string();
    std::filesystem::copy_file(argv[2], dir + "/" + chart);
    int status = 1;
    {
        PtySession session({{quillow, chart}, dir, {}});
        if (session.ok() && session.waitFor("Press any key", 10s)) {
            session.settle(150ms, 10s);
            // Past the title, onto the decision of the example.
            for (const char* keys : {" ", "\x1b[B", "\x1b[B"}) {
                session.type(keys);
                session.settle(150ms, 10s);
            }
            std::ofstream(argv[3], std::ios::binary) << picture(session.screen());
            status = 0;
            session.type("\x1bx");
            session.finish(10s);
        }
    }
    std::filesystem::remove_all(path);
    if (status) std::fprintf(stderr, "screen_picture: the program did not start\n");
    return status;
}
