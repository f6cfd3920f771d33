#include "tools/brackle-sim/mission/json_path_place.h"

#include <vector>

#include "tools/brackle-sim/mission/json_fields.h"

namespace brackle_sim {

namespace {

// The text as a bounded cursor: every read is checked against the end.
class Scan {
public:
    explicit Scan(const std::string& text) : m_text(text) {}

    bool AtEnd() const { return m_at >= m_text.size(); }
    char Peek() const { return AtEnd() ? '\0' : m_text[m_at]; }
    std::size_t At() const { return m_at; }
    void Step() {
        if (!AtEnd()) ++m_at;
    }

    // Past white space and comments ("// ..." to the end of the line,
    // "/* ... */"), as the mission's parser allows them.
    void SkipBlank() {
        while (!AtEnd()) {
            const char c = m_text[m_at];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                ++m_at;
            } else if (c == '/' && Next() == '/') {
                while (!AtEnd() && m_text[m_at] != '\n' && m_text[m_at] != '\r') ++m_at;
            } else if (c == '/' && Next() == '*') {
                const std::size_t close = m_text.find("*/", m_at + 2);
                m_at = close == std::string::npos ? m_text.size() : close + 2;
            } else {
                return;
            }
        }
    }

    // Past one string, from its opening quote; false when it never closes.
    bool SkipString() {
        ++m_at;
        while (!AtEnd()) {
            const char c = m_text[m_at++];
            if (c == '\\') {
                Step();
            } else if (c == '"') {
                return true;
            }
        }
        return false;
    }

    // Past one value of any kind, nested ones whole; false when the text
    // ends inside it.
    bool SkipValue() {
        std::size_t depth = 0;
        do {
            SkipBlank();
            if (AtEnd()) return false;
            const char c = m_text[m_at];
            if (c == '"') {
                if (!SkipString()) return false;
            } else if (c == '{' || c == '[') {
                ++depth;
                ++m_at;
            } else if (c == '}' || c == ']') {
                if (depth == 0) return false;
                --depth;
                ++m_at;
            } else if (c == ',' || c == ':') {
                if (depth == 0) return false;
                ++m_at;
            } else {
                // A number or a literal: up to the next delimiter.
                const std::size_t start = m_at;
                while (!AtEnd() && !IsDelimiter(m_text[m_at])) ++m_at;
                if (m_at == start) return false;
            }
        } while (depth > 0);
        return true;
    }

    // The key whose opening quote is here, decoded as JSON decodes it;
    // nothing when it is not a well-formed string.
    std::optional<std::string> Key() {
        const std::size_t start = m_at;
        if (Peek() != '"' || !SkipString()) return std::nullopt;
        const Json key = Json::parse(m_text.begin() + static_cast<std::ptrdiff_t>(start),
                                     m_text.begin() + static_cast<std::ptrdiff_t>(m_at), nullptr, false);
        if (!key.is_string()) return std::nullopt;
        return key.get<std::string>();
    }

    TextPosition PositionOf(std::size_t offset) const {
        TextPosition place;
        std::size_t lineStart = 0;
        for (std::size_t i = 0; i < offset && i < m_text.size(); ++i) {
            if (m_text[i] == '\n') {
                ++place.line;
                lineStart = i + 1;
            }
        }
        place.column = offset - lineStart + 1;
        return place;
    }

private:
    char Next() const { return m_at + 1 < m_text.size() ? m_text[m_at + 1] : '\0'; }
    static bool IsDelimiter(char c) {
        return c == ',' || c == ']' || c == '}' || c == ':' || c == '"' || c == '[' || c == '{' || c == ' ' ||
               c == '\t' || c == '\n' || c == '\r' || c == '/';
    }

    const std::string& m_text;
    std::size_t m_at = 0;
};

// True when the value at `outer` may hold the one at `path`: every path
// inside it is `outer` followed by "." or "[" (the root's members have no
// "." before them).
bool MayHold(const std::string& outer, const std::string& path) {
    if (outer.empty()) return true;
    return path.size() > outer.size() && path.compare(0, outer.size(), outer) == 0 &&
           (path[outer.size()] == '.' || path[outer.size()] == '[');
}

struct Open {
    bool object;
    std::string path;
    std::size_t next = 0;  // the index the next element of an array gets
};

}  // namespace

std::optional<TextPosition> PlaceOfJsonPath(const std::string& text, const std::string& path) {
    Scan scan(text);
    std::vector<Open> open;  // the containers entered, outermost first
    std::string valuePath;   // the path of the value that starts next
    for (;;) {
        scan.SkipBlank();
        if (scan.AtEnd()) return std::nullopt;
        if (valuePath == path) return scan.PositionOf(scan.At());
        const char c = scan.Peek();
        if ((c == '{' || c == '[') && MayHold(valuePath, path)) {
            open.push_back(Open{c == '{', valuePath});
            scan.Step();
        } else if (!scan.SkipValue()) {
            return std::nullopt;
        }
        // What follows a value or an opening: a separator, a closing, or the
        // next member or element, whose path is made here.
        for (;;) {
            scan.SkipBlank();
            if (open.empty() || scan.AtEnd()) return std::nullopt;
            const char after = scan.Peek();
            if (after == '}' || after == ']') {
                open.pop_back();
                scan.Step();
                continue;
            }
            if (after == ',') {
                scan.Step();
                scan.SkipBlank();
            }
            Open& inner = open.back();
            if (!inner.object) {
                valuePath = IndexPath(inner.path, inner.next++);
                break;
            }
            const std::optional<std::string> key = scan.Key();
            if (!key) return std::nullopt;
            scan.SkipBlank();
            if (scan.Peek() != ':') return std::nullopt;
            scan.Step();
            valuePath = MemberPath(inner.path, *key);
            break;
        }
    }
}

}  // namespace brackle_sim
