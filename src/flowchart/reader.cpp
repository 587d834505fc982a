#include "flowchart/reader.h"

#include "console/cp437.h"
#include "flowchart/shapes.h"
#include "os/ascii.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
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
    {"quot", U'"'},   {"amp", U'&'},    {"lt", U'<'},     {"gt", U'>'},    {"nbsp", U' '},
    {"apos", U'\''},  {"copy", U'©'},   {"reg", U'®'},    {"deg", U'°'},   {"plusmn", U'±'},
    {"middot", U'·'}, {"hellip", U'…'}, {"mdash", U'—'},  {"ndash", U'–'}, {"times", U'×'},
    {"divide", U'÷'}, {"pound", U'£'},  {"euro", U'€'},   {"laquo", U'«'}, {"raquo", U'»'},
    {"eacute", U'é'}, {"egrave", U'è'}, {"auml", U'ä'},   {"ouml", U'ö'},  {"uuml", U'ü'},
    {"szlig", U'ß'},  {"ntilde", U'ñ'}, {"ccedil", U'ç'},
};

// Where an entity at written[i] (`#name;`, `&name;`, `#35;`, `&#35;`, `&#x23;`) ends
// and the character it stands for; 0 where none stands there.
char32_t entityAt(std::string_view written, std::size_t i, std::size_t& end) {
    end = written.find(';', i);
    if (end == std::string_view::npos || end - i > 9) return 0;
    std::string_view name = written.substr(i + 1, end - i - 1);
    if (written[i] == '&' && name.starts_with('#')) name.remove_prefix(1);
    for (const Entity& e : kEntities)
        if (e.name == name) return e.character;
    const bool hex = written[i] == '&' && name.size() > 1 && (name[0] == 'x' || name[0] == 'X');
    if (hex) name.remove_prefix(1);
    if (name.empty() || name.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") !=
                            std::string_view::npos)
        return 0;
    const unsigned long code = std::stoul(std::string(name), nullptr, hex ? 16 : 10);
    return code > 0 && code < 0x110000 ? static_cast<char32_t>(code) : 0;
}

bool isIdCharacter(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' ||
           u >= 0x80;
}

// A - or . inside an id joins two of its parts (`end-1`, `node.x`); before another -
// or . it starts a link.
bool joinsId(std::string_view line, std::size_t q) {
    return (line[q] == '-' || line[q] == '.') && q > 0 && isIdCharacter(line[q - 1]) &&
           q + 1 < line.size() && isIdCharacter(line[q + 1]);
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// A text in code page 437, with the characters it has no place for.
struct CodePageText {
    std::string text;
    std::vector<char32_t> missing;
};

void appendCharacter(CodePageText& out, char32_t u) {
    if (u < 32 || u == 127) u = U' ';
    const int code = u < 0x80 ? static_cast<int>(u) : cp437::fromUnicode(u);
    if (code <= 0 && std::find(out.missing.begin(), out.missing.end(), u) == out.missing.end())
        out.missing.push_back(u);
    const char byte = code <= 0 ? '?' : static_cast<char>(code);
    if (byte == ' ' && (out.text.empty() || out.text.back() == ' ')) return;
    out.text += byte;
}

// Whether the markup character at written[i] (* or _) stands at the edge of a word,
// as emphasis does.
bool emphasisAt(std::string_view written, std::size_t i) {
    if (written[i] == '*') return true;
    const auto word = [&](std::size_t k) {
        return k < written.size() && isIdCharacter(written[k]) && written[k] != '_';
    };
    return written[i] == '_' && (i == 0 || !word(i - 1) || !word(i + 1));
}

// A text as written (UTF-8, entities, line breaks, a Markdown string's emphasis) in
// code page 437, its blanks collapsed and trimmed.
CodePageText codePageText(std::string_view written) {
    const bool markdown = written.size() >= 2 && written.front() == '`' && written.back() == '`';
    if (markdown) written = written.substr(1, written.size() - 2);
    CodePageText out;
    std::size_t i = 0;
    while (i < written.size()) {
        if (markdown && emphasisAt(written, i)) {
            ++i;
            continue;
        }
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
        std::size_t end = 0;
        if (written[i] == '#' || written[i] == '&') {
            if (const char32_t found = entityAt(written, i, end)) {
                appendCharacter(out, found);
                i = end + 1;
                continue;
            }
        }
        const char32_t u = cp437::decodeUtf8(written, i);
        appendCharacter(out, u == 0xFFFFFFFF ? U'?' : u);
    }
    while (!out.text.empty() && out.text.back() == ' ')
        out.text.pop_back();
    return out;
}

// A text without its quotes, where it is quoted whole.
std::string_view unquoted(std::string_view text) {
    return text.size() >= 2 && text.front() == '"' && text.back() == '"'
               ? text.substr(1, text.size() - 2)
               : text;
}

// The characters a bracket's text may not hold unquoted: a bracket there means the
// bracket before it was never closed.
constexpr std::string_view kBrackets = "[](){}";

// The number of " in a line, outside its %% comment.
std::size_t quotesIn(std::string_view line) {
    return static_cast<std::size_t>(
        std::count(line.begin(), line.begin() + std::min(line.find("%%"), line.size()), '"'));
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
        if (text_.starts_with("\xEF\xBB\xBF")) text_.remove_prefix(3);
        std::size_t start = 0;
        while (start <= text_.size() && !failed_) {
            const int lines = logicalLine(start);
            ++lineNumber_;
            const bool fence = trimmed(line_) == "---";
            if (!header && (frontMatter || fence)) {
                if (fence && !frontMatter) warn("front matter skipped");
                if (fence) frontMatter = !frontMatter;
            } else if (inBlock_) {
                inBlock_ = line_.find('}') == std::string_view::npos;
            } else {
                readLine(header);
            }
            lineNumber_ += lines - 1;
        }
        if (!failed_ && !header) fail(1, 1, "expected `flowchart` or `graph`");
        if (failed_) {
            result.error = error_;
            return result;
        }
        resolveSubgraphs();
        result.ok = true;
        result.description = std::move(out_);
        return result;
    }

    // The line from `start` (moved past it), joined with the lines after it while a
    // string opened on it is still open, so that a quoted text may run over several
    // lines; how many lines it took. A string never closed leaves the line alone.
    int logicalLine(std::size_t& start) {
        auto physical = [&](std::size_t& at) {
            std::size_t end = text_.find('\n', at);
            if (end == std::string_view::npos) end = text_.size();
            std::string_view line = text_.substr(at, end - at);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            at = end + 1;
            return line;
        };
        line_ = physical(start);
        joins_.clear();
        if (quotesIn(line_) % 2 == 0) return 1;
        joined_ = std::string(line_);
        std::size_t at = start;
        for (int lines = 2; at <= text_.size(); ++lines) {
            joined_ += ' ';
            const std::string_view next = physical(at);
            const std::string_view kept = trimmed(next);
            joins_.push_back({joined_.size(), static_cast<std::size_t>(
                                                  kept.empty() ? 0 : kept.data() - next.data())});
            joined_ += kept;
            if (quotesIn(joined_) % 2 == 0) {
                start = at;
                line_ = joined_;
                return lines;
            }
        }
        joins_.clear();
        return 1;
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
    std::string joined_; // a line joined with those a string runs on over
    // Where each line after the first begins in joined_, and the blanks cut before it.
    std::vector<std::pair<std::size_t, std::size_t>> joins_;
    bool inBlock_ = false; // in the braces of an accDescr { ... } over several lines

    struct Subgraph {
        std::string id;
        int first = -1; // the first node named inside it
        int line = 0;
    };
    std::vector<Subgraph> subgraphs_;
    std::vector<std::size_t> open_; // the subgraphs being read, innermost last

    void warn(std::string what) { out_.warnings.push_back({lineNumber_, std::move(what)}); }

    // A text in code page 437, with one warning naming what it has no place for.
    std::string text(std::string_view written) {
        CodePageText t = codePageText(written);
        if (!t.missing.empty()) {
            std::string names;
            for (char32_t u : t.missing) {
                char code[16];
                std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(u));
                names += (names.empty() ? "" : ", ") + std::string(code);
            }
            warn(names + " not in code page 437: written as ?");
        }
        return t.text;
    }

    // An edge to or from a subgraph goes to or from its first node, with one warning a
    // subgraph, and no node of the subgraph's own.
    void resolveSubgraphs() {
        for (const Subgraph& g : subgraphs_) {
            const auto it = ids_.find(g.id);
            if (g.id.empty() || g.first < 0 || it == ids_.end() || it->second == g.first) continue;
            const int phantom = it->second;
            const int first = g.first > phantom ? g.first - 1 : g.first;
            out_.warnings.push_back({g.line, "edges of subgraph " + g.id + " drawn to and from " +
                                                 out_.nodes[g.first].id + ", its first node"});
            out_.nodes.erase(out_.nodes.begin() + phantom);
            for (auto& [id, index] : ids_)
                if (index > phantom) --index;
            ids_.erase(it);
            for (Subgraph& other : subgraphs_)
                if (other.first > phantom) --other.first;
            for (DescribedEdge& e : out_.edges)
                for (int* end : {&e.from, &e.to})
                    *end = *end == phantom ? first : *end > phantom ? *end - 1 : *end;
        }
        std::stable_sort(out_.warnings.begin(), out_.warnings.end(),
                         [](const auto& a, const auto& b) { return a.line < b.line; });
    }

    bool fail(int line, int column, std::string expected) {
        if (!failed_) error_ = {line, column, std::move(expected)};
        failed_ = true;
        return false;
    }
    // At the cursor: on a line joined with those after it, the line and column there.
    bool fail(std::string expected) {
        int line = lineNumber_;
        std::size_t column = cursor_;
        for (std::size_t k = 0; k < joins_.size() && joins_[k].first <= cursor_; ++k) {
            line = lineNumber_ + static_cast<int>(k) + 1;
            column = cursor_ - joins_[k].first + joins_[k].second;
        }
        return fail(line, static_cast<int>(column) + 1, std::move(expected));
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
        while (q < line_.size() && (isIdCharacter(line_[q]) || joinsId(line_, q)))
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
        const bool accessible = keyword.starts_with("acc");
        if (after < line_.size()) {
            if (!isBlank(line_[after]) && !(accessible && line_[after] == ':')) return false;
            std::size_t q = after;
            while (q < line_.size() && isBlank(line_[q]))
                ++q;
            // "end --> B" and "class & B" are nodes named like a keyword.
            if (q < line_.size() &&
                std::string_view("-=&.").find(line_[q]) != std::string_view::npos)
                return false;
        }
        warn(std::string(keyword) + " skipped");
        if (keyword == "subgraph") {
            cursor_ = after;
            skipBlanks();
            open_.push_back(subgraphs_.size());
            subgraphs_.push_back(
                {std::string(peek() == '"' ? std::string_view{} : word()), -1, lineNumber_});
        } else if (keyword == "end" && !open_.empty()) {
            open_.pop_back();
        }
        inBlock_ = accessible && trimmed(line_.substr(after)).starts_with('{') &&
                   line_.find('}', after) == std::string_view::npos;
        const std::size_t semicolon =
            keyword == "subgraph" || accessible ? std::string_view::npos : line_.find(';', after);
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
        if (added) out_.nodes.push_back({id, 1, text(id)});
        for (std::size_t g : open_)
            if (subgraphs_[g].first < 0 && subgraphs_[g].id != id) subgraphs_[g].first = it->second;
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
            out_.nodes[node].text = text(written);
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
        // Unquoted, the text holds no bracket: one there means `open` was never closed.
        if (shape && textEnd == std::string_view::npos &&
            line_.substr(cursor_, closeAt - cursor_).find_first_of(kBrackets) != line_.npos)
            shape = nullptr;
        if (!shape) {
            std::string expected;
            for (std::span<const FlowShape> table : kShapeTables)
                for (const FlowShape& candidate : table)
                    if (candidate.open == open)
                        expected +=
                            (expected.empty() ? "`" : " or `") + std::string(candidate.close) + "`";
            cursor_ = shapeStart;
            return fail("expected " + expected + " to close `" + std::string(open) + "`");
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
        if (quoteEnd == std::string_view::npos)
            return fail("expected a closing \" for this string");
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
        // An edge id (`e1@-->`) names the edge for styling only.
        const std::string_view id = word();
        if (!id.empty() && peek(id.size()) == '@' && peek(id.size() + 1) != '{')
            cursor_ += id.size() + 1;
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
        if (textInside && !readTextInsideStroke(*family, link, start)) return false;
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
        const char after = peek(1);
        if (head && (peek() == '>' || isBlank(after) || after == '|' || after == '\0')) {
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
    bool readTextInsideStroke(const StrokeFamily& family, Link& link, std::size_t linkStart) {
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
            cursor_ = linkStart;
            return fail("expected `" + std::string(family.textEnds[0]) + "` after the link's text");
        }
        link.label = text(unquoted(trimmed(line_.substr(cursor_, at - cursor_))));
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
        link.label = text(unquoted(trimmed(line_.substr(cursor_ + 1, close - cursor_ - 1))));
        cursor_ = close + 1;
        return true;
    }
};

} // namespace

DescriptionReading readFlowDescription(std::string_view text) {
    return DescriptionReader(text).read();
}
