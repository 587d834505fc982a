/*
 * Turns the bytes a program prints into a grid of comparable cells, with libvterm doing the
 * parsing. While feed() runs, libvterm calls back through EmulatorCallbacks to hand query replies
 * to answer_ and to record cursor visibility. snapshot() copies cells, cursor and pen into a plain
 * struct, whose cells looksDifferent() can compare. Nothing here locks, so feed() and snapshot()
 * on one object must not overlap.
 */
#include "emulator.h"

#include <vterm.h>

namespace {

bool isBlank(const Cell& c) {
    return c.chars[0] == 0 || (c.chars[0] == U' ' && c.chars[1] == 0);
}

// The colours a cell shows, after reverse video.
std::pair<int, int> shownColours(const Pen& p) {
    return p.reverse ? std::pair{p.bg, p.fg} : std::pair{p.fg, p.bg};
}

// A colour as a palette index, or the default it stands for. libvterm may hand out
// indexed colours as RGB; those are matched against the palette, its first 16 first.
int colourIndex(VTermState* state, const VTermColor& c, int fallback) {
    // Tested first because a default colour also carries concrete values and would otherwise pass
    // for a palette or RGB colour.
    if (VTERM_COLOR_IS_DEFAULT_FG(&c) || VTERM_COLOR_IS_DEFAULT_BG(&c)) return fallback;
    if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
    for (int i = 0; i < 256; ++i) {
        VTermColor p;
        vterm_state_get_palette_color(state, i, &p);
        vterm_state_convert_color_to_rgb(state, &p);
        if (p.rgb.red == c.rgb.red && p.rgb.green == c.rgb.green && p.rgb.blue == c.rgb.blue)
            return i;
    }
    // The offset keeps RGB colours apart from palette indices and the negative defaults, and
    // colourParameter() subtracts it again: red 1, green 2, blue 3 gives 1000 + 66051 = 67051.
    return 1000 + (c.rgb.red << 16 | c.rgb.green << 8 | c.rgb.blue);
}

} // namespace

bool looksDifferent(const Cell& a, const Cell& b) {
    const bool blankA = isBlank(a), blankB = isBlank(b);
    if (blankA != blankB) return true;
    if (!blankA && a.chars != b.chars) return true;
    const auto [fgA, bgA] = shownColours(a.pen);
    const auto [fgB, bgB] = shownColours(b.pen);
    // These show even on a blank. A reversed blank with fg 4 matches a plain one with bg 4, since
    // both show background 4.
    if (bgA != bgB || a.pen.underline != b.pen.underline || a.pen.strike != b.pen.strike)
        return true;
    if (blankA) return false;
    return fgA != fgB || a.pen.bold != b.pen.bold || a.pen.italic != b.pen.italic;
}

struct EmulatorCallbacks {
    static int settermprop(VTermProp prop, VTermValue* value, void* user) {
        if (prop == VTERM_PROP_CURSORVISIBLE)
            static_cast<Emulator*>(user)->cursorVisible_ = value->boolean != 0;
        // libvterm keeps a property change only when the callback returns nonzero, so the ones
        // ignored here, such as the switch to the alternate screen, are accepted too.
        return 1;
    }
    static void output(const char* bytes, size_t length, void* user) {
        static_cast<Emulator*>(user)->answer_(std::string(bytes, length));
    }
};

namespace {
// Static because libvterm keeps the pointer, not a copy; callbacks left null are skipped.
constexpr VTermScreenCallbacks kCallbacks = [] {
    VTermScreenCallbacks c{};
    c.settermprop = EmulatorCallbacks::settermprop;
    return c;
}();
} // namespace

Emulator::Emulator(std::function<void(const std::string&)> answer, int rows, int columns)
    : vt_(vterm_new(rows, columns)), rows_(rows), columns_(columns), answer_(std::move(answer)) {
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(vt_, EmulatorCallbacks::output, this);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_set_callbacks(screen_, &kCallbacks, this);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
    state_ = vterm_obtain_state(vt_);
    // Bold must not shift colours: bold palette colour 1 stays 1 rather than turning into 9.
    vterm_state_set_bold_highbright(state_, 0);
}

Emulator::~Emulator() {
    // Also frees the screen and state, which belong to vt_.
    vterm_free(vt_);
}

void Emulator::feed(const char* bytes, std::size_t length) {
    vterm_input_write(vt_, bytes, length);
}

Snapshot Emulator::snapshot() const {
    Snapshot s;
    s.rows = rows_;
    s.columns = columns_;
    s.cells.resize(std::size_t(rows_ * columns_));
    for (int row = 0; row < rows_; ++row)
        for (int column = 0; column < columns_; ++column) {
            VTermScreenCell v{};
            vterm_screen_get_cell(screen_, VTermPos{row, column}, &v);
            Cell& c = s.cells[std::size_t(row * columns_ + column)];
            // A cell that fills all six places has no terminating 0, so readers must stop at the
            // array's end too.
            for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && i < 6 && v.chars[i]; ++i)
                c.chars[std::size_t(i)] = v.chars[i];
            c.width = v.width > 0 ? v.width : 1;
            c.pen.fg = colourIndex(state_, v.fg, kDefaultForeground);
            c.pen.bg = colourIndex(state_, v.bg, kDefaultBackground);
            c.pen.bold = v.attrs.bold;
            c.pen.underline = v.attrs.underline != 0;
            c.pen.italic = v.attrs.italic;
            c.pen.reverse = v.attrs.reverse;
            c.pen.strike = v.attrs.strike;
        }
    VTermPos pos;
    vterm_state_get_cursorpos(state_, &pos);
    s.cursorRow = pos.row;
    s.cursorColumn = pos.col;
    s.cursorVisible = cursorVisible_;
    VTermValue value;
    // value is a union that each call overwrites, so the member fitting the attribute is read
    // before the next query.
    vterm_state_get_penattr(state_, VTERM_ATTR_FOREGROUND, &value);
    s.pen.fg = colourIndex(state_, value.color, kDefaultForeground);
    vterm_state_get_penattr(state_, VTERM_ATTR_BACKGROUND, &value);
    s.pen.bg = colourIndex(state_, value.color, kDefaultBackground);
    vterm_state_get_penattr(state_, VTERM_ATTR_BOLD, &value);
    s.pen.bold = value.boolean;
    vterm_state_get_penattr(state_, VTERM_ATTR_UNDERLINE, &value);
    s.pen.underline = value.number != 0;
    vterm_state_get_penattr(state_, VTERM_ATTR_ITALIC, &value);
    s.pen.italic = value.boolean;
    vterm_state_get_penattr(state_, VTERM_ATTR_REVERSE, &value);
    s.pen.reverse = value.boolean;
    vterm_state_get_penattr(state_, VTERM_ATTR_STRIKE, &value);
    s.pen.strike = value.boolean;
    return s;
}
