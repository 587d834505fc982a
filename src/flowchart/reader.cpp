#include "flowchart/reader.h"

#include "console/cp437.h"
#include "flowchart/shapes.h"
#include "os/ascii.h"

#include <cstddef>
#include <span>
#include <string>
#include <unordered_map>

namespace {

// Every shape the reader knows: the written forms first, then the other spellings.
constexpr std::span<const FlowShape> kShapeTables[] = {kFlowShapes, kFlowShapeSpellings};

// Statements that do not change the graph; each is skipped with a warning.
constexpr std::string_view kSkippedStatements[] = {
    "subgraph",  "end",       "style",    "classDef", "class", "click",
    "linkStyle", "direction", "accTitle", "accDescr", "title",
};

struct Direction {
    std::string_view word;
    FlowDirection direction;
    bool turned; // drawn the other way round, with a warning
};
constexpr Direction kDirections[] = {
    {"TD", FlowDirection::TopDown, false},  {"TB", FlowDirection::TopDown, false},
    {"BT", FlowDirection::TopDown, true},   {"LR", FlowDirection::LeftRight, false},
    {"RL", FlowDirection::LeftRight, true},
};

struct Entity {
    std::string_view name;
    char32_t character;
};
constexpr Entity kEntities[] = {
    {"quot", U'"'}, {"amp", U'&'}, {"lt", U'<'}, {"gt", U'>'}, {"nbsp", U' '},
};

bool isIdCharacter(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' ||
           u >= 0x80;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

void appendCharacter(std::string& out, char32_t u) {
    if (u < 32 || u == 127) u = U' ';
    const int code = u < 0x80 ? static_cast<int>(u) : cp437::fromUnicode(u);
    const char byte = code <= 0 ? '?' : static_cast<char>(code);
    if (byte == ' ' && (out.empty() || out.back() == ' ')) return;
    out += byte;
}

// A text as written (UTF-8, entities, line breaks) in code page 437, its blanks
// collapsed and trimmed.
std::string codePageText(std::string_view written) {
    if (written.size() >= 2 && written.front() == '`' && written.back() == '`')
        written = written.substr(1, written.size() - 2);
    std::string out;
    std::size_t i = 0;
    while (i < written.size()) {
        if (written[i] == '<') {
            std::size_t end = written.find('>', i);
            std::string tag;
            if (end != std::string_view::npos)
                tag = std::string(written.substr(i + 1, end - i - 1));
            for (char& c : tag)
                c = asciiLower(c);
            if (tag == "br" || tag == "br/" || tag == "br /") {
                appendCharacter(out, U' ');
                i = end + 1;
                continue;
            }
        }
        if (written[i] == '#') {
            const std::size_t end = written.find(';', i);
            if (end != std::string_view::npos && end - i <= 9) {
                const std::string_view name = written.substr(i + 1, end - i - 1);
                char32_t found = 0;
                for (const Entity& e : kEntities)
                    if (e.name == name) found = e.character;
                if (!found && !name.empty() && name.find_first_not_of("0123456789") == name.npos)
                    found = static_cast<char32_t>(std::stoul(std::string(name)));
                if (found) {
                    appendCharacter(out, found);
                    i = end + 1;
                    continue;
                }
            }
        }
        const char32_t u = cp437::decodeUtf8(written, i);
        appendCharacter(out, u == 0xFFFFFFFF ? U'?' : u);
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// The strokes of a link, by the characters they open with. A stroke runs on with its
// run character; a dotted one must end with its close character. One of its heads ends
// it as an arrow (a circle or cross head only before a blank). Without a head, a stroke
// of at least openLength characters is an open line; a shorter one, or a dotted one
// without its close, is the first part of a stroke with a text inside it, which ends
// at the nearer of textEnds.
struct StrokeFamily {
    std::string_view opening;
    char run;
    char close; // 0: none needed
    std::string_view heads;
    std::size_t openLength;
    std::string_view textEnds[2];
};
constexpr StrokeFamily kStrokeFamilies[] = {
    {"--", '-', 0, ">ox", 3, {"-->", "---"}},
    {"-.", '.', '-', ">", 0, {".->", ".-"}},
    {"==", '=', 0, ">", 3, {"==>", "==="}},
};

struct Link {
    bool arrow = true;
    bool invisible = false; // ~~~: lays nodes out, draws nothing
    std::string label;
};

class DescriptionReader {
  public:
    explicit DescriptionReader(std::string_view text) : text_(text) {}

    DescriptionReading read() {
        DescriptionReading result;
        bool header = false;
        bool frontMatter = false;
        std::size_t start = 0;
        while (start <= text_.size() && !failed_) {
            std::size_t end = text_.find('\n', start);
            if (end == std::string_view::npos) end = text_.size();
            line_ = text_.substr(start, end - start);
            if (!line_.empty() && line_.back() == '\r') line_.remove_suffix(1);
            ++lineNumber_;
            const bool fence = trimmed(line_) == "---";
            if (!header && (frontMatter || fence)) {
                if (fence && !frontMatter) warn("front matter skipped");
                if (fence) frontMatter = !frontMatter;
            } else {
                readLine(header);
            }
            start = end + 1;
        }
        if (!failed_ && !header) fail(1, 1, "expected `flowchart` or `graph`");
        if (failed_) {
            result.error = error_;
            return result;
        }
        result.ok = true;
        result.description = std::move(out_);
        return result;
    }

  private:
    std::string_view text_;
    std::string_view line_;
    int lineNumber_ = 0;
    std::size_t cursor_ = 0;
    bool failed_ = false;
    DescriptionError error_;
    FlowDescription out_;
    std::unordered_map<std::string, int> ids_;

    void warn(std::string what) { out_.warnings.push_back({lineNumber_, std::move(what)}); }

    bool fail(int line, int column, std::string expected) {
        if (!failed_) error_ = {line, column, std::move(expected)};
        failed_ = true;
        return false;
    }
    bool fail(std::string expected) {
        return fail(lineNumber_, static_cast<int>(cursor_) + 1, std::move(expected));
    }

    bool atEnd() const { return cursor_ >= line_.size(); }
    char peek(std::size_t ahead = 0) const {
        return cursor_ + ahead < line_.size() ? line_[cursor_ + ahead] : '\0';
    }
    bool startsWith(std::string_view s) const { return line_.substr(cursor_).starts_with(s); }
    void skipBlanks() {
        while (!atEnd() && isBlank(line_[cursor_]))
            ++cursor_;
    }
    bool atStatementEnd() {
        skipBlanks();
        return atEnd() || peek() == ';' || startsWith("%%");
    }

    std::string_view word() const {
        std::size_t q = cursor_;
        while (q < line_.size() && isIdCharacter(line_[q]))
            ++q;
        return line_.substr(cursor_, q - cursor_);
    }

    void readLine(bool& header) {
        cursor_ = 0;
        while (!failed_) {
            skipBlanks();
            if (atEnd() || startsWith("%%")) return;
            if (peek() == ';') {
                ++cursor_;
                continue;
            }
            const bool wasHeader = !header;
            if (wasHeader) {
                if (!readHeader()) return;
                header = true;
            } else if (!readStatement()) {
                return;
            }
            if (!atStatementEnd())
                fail(wasHeader ? "expected `;` or the end of the line"
                               : "expected a link, `;` or the end of the line");
        }
    }

    bool readHeader() {
        const std::string_view keyword = word();
        if (keyword != "flowchart" && keyword != "graph")
            return fail("expected `flowchart` or `graph`");
        cursor_ += keyword.size();
        skipBlanks();
        if (atEnd() || peek() == ';' || startsWith("%%")) return true;
        const std::string_view given = word();
        for (const Direction& entry : kDirections) {
            if (given != entry.word) continue;
            out_.direction = entry.direction;
            if (entry.turned)
                warn(std::string("direction ") + std::string(given) + " drawn as " +
                     (entry.direction == FlowDirection::TopDown ? "TD" : "LR"));
            cursor_ += given.size();
            return true;
        }
        return fail("expected a direction: TD, TB, BT, LR or RL");
    }

    // A statement that does not change the graph, skipped up to its end.
    bool skippedStatement() {
        const std::string_view keyword = word();
        bool known = false;
        for (std::string_view skipped : kSkippedStatements)
            known |= keyword == skipped;
        if (!known) return false;
        const std::size_t after = cursor_ + keyword.size();
        if (after < line_.size()) {
            if (!isBlank(line_[after])) return false;
            std::size_t q = after;
            while (q < line_.size() && isBlank(line_[q]))
                ++q;
            // "end --> B" and "class & B" are nodes named like a keyword.
            if (q < line_.size() &&
                std::string_view("-=&.").find(line_[q]) != std::string_view::npos)
                return false;
        }
        warn(std::string(keyword) + " skipped");
        const std::size_t semicolon =
            keyword == "subgraph" ? std::string_view::npos : line_.find(';', after);
        cursor_ = semicolon == std::string_view::npos ? line_.size() : semicolon;
        return true;
    }

    bool readStatement() {
        if (skippedStatement()) return true;
        std::vector<int> left;
        if (!readGroup(left)) return false;
        while (true) {
            skipBlanks();
            Link link;
            bool found = false;
            if (!readLink(link, found)) return false;
            if (!found) return true;
            skipBlanks();
            std::vector<int> right;
            if (!readGroup(right)) return false;
            if (link.invisible) warn("invisible link skipped");
            for (int from : left)
                for (int to : right)
                    if (!link.invisible) out_.edges.push_back({from, to, link.label, link.arrow});
            left = std::move(right);
        }
    }

    bool readGroup(std::vector<int>& nodes) {
        while (true) {
            skipBlanks();
            int node = -1;
            if (!readNode(node)) return false;
            nodes.push_back(node);
            skipBlanks();
            if (peek() != '&') return true;
            ++cursor_;
        }
    }

    int nodeFor(const std::string& id) {
        const auto [it, added] = ids_.try_emplace(id, static_cast<int>(out_.nodes.size()));
        if (added) out_.nodes.push_back({id, 1, codePageText(id)});
        return it->second;
    }

    bool readNode(int& node) {
        const std::string_view id = word();
        if (id.empty()) return fail("expected a node id");
        cursor_ += id.size();
        node = nodeFor(std::string(id));
        int symbol = 0;
        std::string written;
        if (startsWith("@{")) {
            if (!readShapeProperties(std::string(id), symbol, written)) return false;
        } else if (!readBracketShape(symbol, written)) {
            return false;
        }
        if (symbol) {
            out_.nodes[node].symbol = symbol;
            out_.nodes[node].text = codePageText(written);
        }
        if (startsWith(":::")) {
            cursor_ += 3;
            const std::string_view name = word();
            if (name.empty()) return fail("expected a class name");
            cursor_ += name.size();
            warn("class " + std::string(name) + " of " + std::string(id) + " skipped");
        }
        return true;
    }

    // The longest opening bracket at the cursor, and the closings that may end it.
    bool readBracketShape(int& symbol, std::string& written) {
        std::string_view open;
        for (std::span<const FlowShape> table : kShapeTables)
            for (const FlowShape& candidate : table)
                if (!candidate.open.empty() && candidate.open.size() > open.size() &&
                    startsWith(candidate.open))
                    open = candidate.open;
        if (open.empty()) return true;
        const std::size_t shapeStart = cursor_;
        cursor_ += open.size();
        std::size_t textEnd = std::string_view::npos;
        std::size_t closeAt = std::string_view::npos;
        if (peek() == '"') {
            if (!readQuoted(written)) return false;
            textEnd = cursor_;
        }
        const FlowShape* shape = nullptr;
        for (std::span<const FlowShape> table : kShapeTables)
            for (const FlowShape& candidate : table) {
                if (candidate.open != open) continue;
                std::size_t at =
                    textEnd != std::string_view::npos
                        ? (line_.substr(cursor_).starts_with(candidate.close) ? cursor_
                                                                              : line_.npos)
                        : line_.find(candidate.close, cursor_);
                if (at < closeAt) {
                    closeAt = at;
                    shape = &candidate;
                }
            }
        if (!shape) {
            std::string expected;
            for (std::span<const FlowShape> table : kShapeTables)
                for (const FlowShape& candidate : table)
                    if (candidate.open == open)
                        expected +=
                            (expected.empty() ? "`" : " or `") + std::string(candidate.close) + "`";
            if (textEnd == std::string_view::npos) cursor_ = line_.size();
            return fail("expected " + expected + " to close `" + std::string(open) +
                        "` at column " + std::to_string(shapeStart + 1));
        }
        if (textEnd == std::string_view::npos)
            written = std::string(line_.substr(cursor_, closeAt - cursor_));
        cursor_ = closeAt + shape->close.size();
        symbol = shape->symbol;
        return true;
    }

    // The text between the " at the cursor and the next ", the cursor after it.
    bool readQuoted(std::string& text) {
        const std::size_t quoteEnd = line_.find('"', cursor_ + 1);
        if (quoteEnd == std::string_view::npos) {
            cursor_ = line_.size();
            return fail("expected a closing \"");
        }
        text = std::string(line_.substr(cursor_ + 1, quoteEnd - cursor_ - 1));
        cursor_ = quoteEnd + 1;
        return true;
    }

    // A quoted value or one up to the next , or }.
    bool readPropertyValue(std::string& value) {
        skipBlanks();
        if (peek() == '"') return readQuoted(value);
        const std::size_t start = cursor_;
        while (!atEnd() && peek() != ',' && peek() != '}')
            ++cursor_;
        value = std::string(trimmed(line_.substr(start, cursor_ - start)));
        return true;
    }

    bool readShapeProperties(const std::string& id, int& symbol, std::string& written) {
        cursor_ += 2;
        std::string shape;
        bool labelled = false;
        while (true) {
            skipBlanks();
            if (peek() == '}') {
                ++cursor_;
                break;
            }
            const std::string_view key = word();
            if (key.empty()) return fail("expected a property name or `}`");
            cursor_ += key.size();
            skipBlanks();
            if (peek() != ':') return fail("expected `:`");
            ++cursor_;
            std::string value;
            if (!readPropertyValue(value)) return false;
            if (key == "shape") {
                shape = value;
            } else if (key == "label") {
                written = value;
                labelled = true;
            } else {
                warn("property " + std::string(key) + " of " + id + " skipped");
            }
            skipBlanks();
            if (peek() == ',') {
                ++cursor_;
            } else if (peek() != '}') {
                return fail("expected `,` or `}`");
            }
        }
        symbol = 1;
        if (!shape.empty()) {
            bool known = false;
            for (std::span<const FlowShape> table : kShapeTables)
                for (const FlowShape& candidate : table)
                    if (!known && candidate.name == shape) {
                        symbol = candidate.symbol;
                        known = true;
                    }
            if (!known) warn("shape " + shape + " of " + id + " drawn as a process");
        }
        if (!labelled) written = id;
        return true;
    }

    // A link: its stroke, with its text either between the strokes (`-- yes -->`) or
    // after them (`-->|yes|`). found is false, the cursor unmoved, where none starts.
    bool readLink(Link& link, bool& found) {
        found = readInvisibleLink(link);
        if (found) return true;
        const std::size_t start = cursor_;
        const bool bothEnds = peek() == '<' || peek() == 'o' || peek() == 'x';
        if (bothEnds) ++cursor_;
        const StrokeFamily* family = strokeFamilyAtCursor();
        if (!family) {
            cursor_ = start;
            return true;
        }
        found = true;
        const bool textInside = !readStroke(*family, link);
        if (bothEnds) warn("a link with a head at both ends drawn with one, at its end");
        if (textInside && !readTextInsideStroke(*family, link)) return false;
        skipBlanks();
        return peek() != '|' || readLabelAfterStroke(link);
    }

    bool readInvisibleLink(Link& link) {
        if (peek() != '~' || peek(1) != '~' || peek(2) != '~') return false;
        while (peek() == '~')
            ++cursor_;
        link.invisible = true;
        return true;
    }

    const StrokeFamily* strokeFamilyAtCursor() const {
        for (const StrokeFamily& family : kStrokeFamilies)
            if (startsWith(family.opening)) return &family;
        return nullptr;
    }

    // The stroke at the cursor up to its head, if it has one; false when it stops short,
    // as the first part of a stroke with a text inside it does.
    bool readStroke(const StrokeFamily& family, Link& link) {
        const std::size_t strokeStart = cursor_;
        cursor_ += family.opening.size();
        while (peek() == family.run)
            ++cursor_;
        const std::size_t length = cursor_ - strokeStart;
        if (family.close) {
            if (peek() != family.close) return false;
            ++cursor_;
        }
        const bool head = family.heads.find(peek()) != std::string_view::npos;
        if (head && (peek() == '>' || isBlank(peek(1)))) {
            if (peek() != '>') warn("a circle or cross end drawn as an arrow");
            ++cursor_;
            return true;
        }
        if (length < family.openLength) return false;
        link.arrow = false;
        return true;
    }

    // The text after the first part of a stroke, up to the nearer of the family's two
    // ends, and the rest of the stroke after it.
    bool readTextInsideStroke(const StrokeFamily& family, Link& link) {
        std::size_t at = line_.npos;
        std::string_view end;
        for (std::string_view candidate : family.textEnds) {
            const std::size_t where = line_.find(candidate, cursor_);
            if (where < at) {
                at = where;
                end = candidate;
            }
        }
        if (at == line_.npos) {
            cursor_ = line_.size();
            return fail("expected `" + std::string(family.textEnds[0]) + "` after the link's text");
        }
        link.label = codePageText(trimmed(line_.substr(cursor_, at - cursor_)));
        cursor_ = at + end.size();
        const char stroke = end.front() == '.' ? '-' : end.front();
        while (peek() == stroke)
            ++cursor_;
        link.arrow = end.back() == '>' || peek() == '>';
        if (peek() == '>') ++cursor_;
        return true;
    }

    // The text between the | at the cursor and the next |, outside any quotes.
    bool readLabelAfterStroke(Link& link) {
        std::size_t from = cursor_ + 1;
        while (from < line_.size() && isBlank(line_[from]))
            ++from;
        // A quoted label may hold a |.
        if (from < line_.size() && line_[from] == '"') {
            const std::size_t quoteEnd = line_.find('"', from + 1);
            if (quoteEnd != line_.npos) from = quoteEnd;
        }
        const std::size_t close = line_.find('|', from);
        if (close == line_.npos) {
            cursor_ = line_.size();
            return fail("expected `|` after the link's text");
        }
        std::string_view label = trimmed(line_.substr(cursor_ + 1, close - cursor_ - 1));
        if (label.size() >= 2 && label.front() == '"' && label.back() == '"')
            label = label.substr(1, label.size() - 2);
        link.label = codePageText(label);
        cursor_ = close + 1;
        return true;
    }
};

} // namespace

DescriptionReading readFlowDescription(std::string_view text) {
    return DescriptionReader(text).read();
}
