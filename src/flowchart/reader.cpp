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
std::string chartText(std::string_view written) {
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

struct Link {
    bool arrow = true;
    bool invisible = false; // ~~~: lays nodes out, draws nothing
    std::string label;
};

class Reader {
  public:
    explicit Reader(std::string_view text) : text_(text) {}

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
    std::size_t p_ = 0;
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
        return fail(lineNumber_, static_cast<int>(p_) + 1, std::move(expected));
    }

    bool atEnd() const { return p_ >= line_.size(); }
    char peek(std::size_t ahead = 0) const {
        return p_ + ahead < line_.size() ? line_[p_ + ahead] : '\0';
    }
    bool startsWith(std::string_view s) const { return line_.substr(p_).starts_with(s); }
    void skipBlanks() {
        while (!atEnd() && isBlank(line_[p_]))
            ++p_;
    }
    bool atStatementEnd() {
        skipBlanks();
        return atEnd() || peek() == ';' || startsWith("%%");
    }

    std::string_view word() const {
        std::size_t q = p_;
        while (q < line_.size() && isIdCharacter(line_[q]))
            ++q;
        return line_.substr(p_, q - p_);
    }

    void readLine(bool& header) {
        p_ = 0;
        while (!failed_) {
            skipBlanks();
            if (atEnd() || startsWith("%%")) return;
            if (peek() == ';') {
                ++p_;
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
        p_ += keyword.size();
        skipBlanks();
        if (atEnd() || peek() == ';' || startsWith("%%")) return true;
        const std::string_view given = word();
        for (const Direction& d : kDirections) {
            if (given != d.word) continue;
            out_.direction = d.direction;
            if (d.turned)
                warn(std::string("direction ") + std::string(given) + " drawn as " +
                     (d.direction == FlowDirection::TopDown ? "TD" : "LR"));
            p_ += given.size();
            return true;
        }
        return fail("expected a direction: TD, TB, BT, LR or RL");
    }

    // A statement that does not change the graph, skipped up to its end.
    bool skippedStatement() {
        const std::string_view keyword = word();
        bool known = false;
        for (std::string_view k : kSkippedStatements)
            known |= keyword == k;
        if (!known) return false;
        const std::size_t after = p_ + keyword.size();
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
        p_ = semicolon == std::string_view::npos ? line_.size() : semicolon;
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
            for (int a : left)
                for (int b : right)
                    if (!link.invisible) out_.edges.push_back({a, b, link.label, link.arrow});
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
            ++p_;
        }
    }

    int nodeFor(const std::string& id) {
        const auto [it, added] = ids_.try_emplace(id, static_cast<int>(out_.nodes.size()));
        if (added) out_.nodes.push_back({id, 1, chartText(id)});
        return it->second;
    }

    bool readNode(int& node) {
        const std::string_view id = word();
        if (id.empty()) return fail("expected a node id");
        p_ += id.size();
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
            out_.nodes[node].text = chartText(written);
        }
        if (startsWith(":::")) {
            p_ += 3;
            const std::string_view name = word();
            if (name.empty()) return fail("expected a class name");
            p_ += name.size();
            warn("class " + std::string(name) + " of " + std::string(id) + " skipped");
        }
        return true;
    }

    // The longest opening bracket at the cursor, and the closings that may end it.
    bool readBracketShape(int& symbol, std::string& written) {
        std::string_view open;
        for (std::span<const FlowShape> table : kShapeTables)
            for (const FlowShape& s : table)
                if (!s.open.empty() && s.open.size() > open.size() && startsWith(s.open))
                    open = s.open;
        if (open.empty()) return true;
        const std::size_t shapeStart = p_;
        p_ += open.size();
        std::size_t textEnd = std::string_view::npos;
        std::size_t closeAt = std::string_view::npos;
        if (peek() == '"') {
            if (!readQuoted(written)) return false;
            textEnd = p_;
        }
        const FlowShape* shape = nullptr;
        for (std::span<const FlowShape> table : kShapeTables)
            for (const FlowShape& s : table) {
                if (s.open != open) continue;
                std::size_t at = textEnd != std::string_view::npos
                                     ? (line_.substr(p_).starts_with(s.close) ? p_ : line_.npos)
                                     : line_.find(s.close, p_);
                if (at < closeAt) {
                    closeAt = at;
                    shape = &s;
                }
            }
        if (!shape) {
            std::string expected;
            for (std::span<const FlowShape> table : kShapeTables)
                for (const FlowShape& s : table)
                    if (s.open == open)
                        expected += (expected.empty() ? "`" : " or `") + std::string(s.close) + "`";
            if (textEnd == std::string_view::npos) p_ = line_.size();
            return fail("expected " + expected + " to close `" + std::string(open) +
                        "` at column " + std::to_string(shapeStart + 1));
        }
        if (textEnd == std::string_view::npos)
            written = std::string(line_.substr(p_, closeAt - p_));
        p_ = closeAt + shape->close.size();
        symbol = shape->symbol;
        return true;
    }

    // The text between the " at the cursor and the next ", the cursor after it.
    bool readQuoted(std::string& text) {
        const std::size_t quoteEnd = line_.find('"', p_ + 1);
        if (quoteEnd == std::string_view::npos) {
            p_ = line_.size();
            return fail("expected a closing \"");
        }
        text = std::string(line_.substr(p_ + 1, quoteEnd - p_ - 1));
        p_ = quoteEnd + 1;
        return true;
    }

    // A quoted value or one up to the next , or }.
    bool readPropertyValue(std::string& value) {
        skipBlanks();
        if (peek() == '"') return readQuoted(value);
        const std::size_t start = p_;
        while (!atEnd() && peek() != ',' && peek() != '}')
            ++p_;
        value = std::string(trimmed(line_.substr(start, p_ - start)));
        return true;
    }

    bool readShapeProperties(const std::string& id, int& symbol, std::string& written) {
        p_ += 2;
        std::string shape;
        bool labelled = false;
        while (true) {
            skipBlanks();
            if (peek() == '}') {
                ++p_;
                break;
            }
            const std::string_view key = word();
            if (key.empty()) return fail("expected a property name or `}`");
            p_ += key.size();
            skipBlanks();
            if (peek() != ':') return fail("expected `:`");
            ++p_;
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
                ++p_;
            } else if (peek() != '}') {
                return fail("expected `,` or `}`");
            }
        }
        symbol = 1;
        if (!shape.empty()) {
            bool known = false;
            for (std::span<const FlowShape> table : kShapeTables)
                for (const FlowShape& s : table)
                    if (!known && s.name == shape) {
                        symbol = s.symbol;
                        known = true;
                    }
            if (!known) warn("shape " + shape + " of " + id + " drawn as a process");
        }
        if (!labelled) written = id;
        return true;
    }

    // The stroke of a link: `--`, `-.` or `==` and what follows, with its text either
    // between the strokes (`-- yes -->`) or after them (`-->|yes|`).
    bool readLink(Link& link, bool& found) {
        const std::size_t start = p_;
        if (peek() == '~' && peek(1) == '~' && peek(2) == '~') {
            while (peek() == '~')
                ++p_;
            link.invisible = found = true;
            return true;
        }
        const bool bothEnds = peek() == '<' || peek() == 'o' || peek() == 'x';
        if (bothEnds) ++p_;
        const char c = peek();
        const char next = peek(1);
        std::string_view textEnds[2];
        if (c == '-' && next == '-') {
            std::size_t n = 0;
            while (peek() == '-') {
                ++p_;
                ++n;
            }
            if (peek() == '>' || peek() == 'o' || peek() == 'x') {
                if (peek() == '>' || isBlank(peek(1))) {
                    if (peek() != '>') warn("a circle or cross end drawn as an arrow");
                    ++p_;
                } else if (n < 3) {
                    textEnds[0] = "-->", textEnds[1] = "---";
                } else {
                    link.arrow = false;
                }
            } else if (n >= 3) {
                link.arrow = false;
            } else {
                textEnds[0] = "-->", textEnds[1] = "---";
            }
        } else if (c == '-' && next == '.') {
            p_ += 2;
            while (peek() == '.')
                ++p_;
            if (peek() == '-') {
                ++p_;
                link.arrow = peek() == '>';
                if (link.arrow) ++p_;
            } else {
                textEnds[0] = ".->", textEnds[1] = ".-";
            }
        } else if (c == '=' && next == '=') {
            std::size_t n = 0;
            while (peek() == '=') {
                ++p_;
                ++n;
            }
            if (peek() == '>') {
                ++p_;
            } else if (n >= 3) {
                link.arrow = false;
            } else {
                textEnds[0] = "==>", textEnds[1] = "===";
            }
        } else {
            p_ = start;
            found = false;
            return true;
        }
        found = true;
        if (bothEnds) warn("a link with a head at both ends drawn with one, at its end");
        if (!textEnds[0].empty()) {
            std::size_t at = line_.npos;
            std::string_view end;
            for (std::string_view e : textEnds) {
                const std::size_t where = line_.find(e, p_);
                if (where < at) {
                    at = where;
                    end = e;
                }
            }
            if (at == line_.npos) {
                p_ = line_.size();
                return fail("expected `" + std::string(textEnds[0]) + "` after the link's text");
            }
            link.label = chartText(trimmed(line_.substr(p_, at - p_)));
            p_ = at + end.size();
            const char stroke = end.front() == '.' ? '-' : end.front();
            while (peek() == stroke)
                ++p_;
            link.arrow = end.back() == '>' || peek() == '>';
            if (peek() == '>') ++p_;
        }
        skipBlanks();
        if (peek() == '|') {
            std::size_t from = p_ + 1;
            while (from < line_.size() && isBlank(line_[from]))
                ++from;
            // A quoted label may hold a |.
            if (from < line_.size() && line_[from] == '"') {
                const std::size_t quoteEnd = line_.find('"', from + 1);
                if (quoteEnd != line_.npos) from = quoteEnd;
            }
            const std::size_t close = line_.find('|', from);
            if (close == line_.npos) {
                p_ = line_.size();
                return fail("expected `|` after the link's text");
            }
            std::string_view label = trimmed(line_.substr(p_ + 1, close - p_ - 1));
            if (label.size() >= 2 && label.front() == '"' && label.back() == '"')
                label = label.substr(1, label.size() - 2);
            link.label = chartText(label);
            p_ = close + 1;
        }
        return true;
    }
};

} // namespace

DescriptionReading readFlowDescription(std::string_view text) {
    return Reader(text).read();
}
