#include "strict_json.h"

#include <iterator>
#include <unordered_set>
#include <vector>

namespace brackle_sim {

namespace {

// "line 3, column 5: syntax error ..." from the parser's message, which
// begins with the parser's own tag and "parse error at ". The token the
// parser last read may be a whole long value: it is shortened.
std::string SyntaxProblem(const nlohmann::json::parse_error& error) {
    const std::string text = error.what();
    const std::string marker = "parse error at ";
    const std::size_t at = text.find(marker);
    std::string problem = at == std::string::npos ? text : text.substr(at + marker.size());
    const std::string tokenMarker = "last read: '";
    const std::size_t tokenStart = problem.find(tokenMarker);
    if (tokenStart == std::string::npos) return problem;
    const std::size_t from = tokenStart + tokenMarker.size();
    std::size_t to = problem.rfind("'; expected ");
    if (to == std::string::npos || to < from) to = problem.rfind('\'');
    if (to == std::string::npos || to < from) return problem;
    return problem.substr(0, from) + Shortened(problem.substr(from, to - from)) + problem.substr(to);
}

// Reads the text one byte at a time for the parser and remembers how far it
// got, so an event the parser reports can be placed in the file.
class CountingReader {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    CountingReader(const char* at, const char** consumed) : m_at(at), m_consumed(consumed) {}
    reference operator*() const { return *m_at; }
    CountingReader& operator++() {
        *m_consumed = ++m_at;
        return *this;
    }
    bool operator==(const CountingReader& other) const { return m_at == other.m_at; }
    bool operator!=(const CountingReader& other) const { return m_at != other.m_at; }

private:
    const char* m_at;
    const char** m_consumed;
};

// Builds the document as the library's own builder does, and watches the
// keys of each open object: a key written twice is an error, placed at the
// second one. Each key costs one set insertion, whatever the file's size.
class StrictBuilder : public nlohmann::detail::json_sax_dom_parser<Json> {
public:
    StrictBuilder(Json& root, const char* text, const char** consumed)
        : json_sax_dom_parser(root), m_text(text), m_consumed(consumed) {}

    bool start_object(std::size_t elements) {
        if (++m_depth > m_keys.size()) m_keys.emplace_back();
        m_keys[m_depth - 1].clear();
        return json_sax_dom_parser::start_object(elements);
    }
    bool end_object() {
        --m_depth;
        return json_sax_dom_parser::end_object();
    }
    bool key(string_t& name) {
        if (!m_keys[m_depth - 1].insert(name).second) {
            throw MissionError("", Place(KeyStart()) + "field " + Quoted(name) + " appears twice in one object");
        }
        return json_sax_dom_parser::key(name);
    }

private:
    // The parser has just read the key's closing quote; its opening quote
    // is the nearest quote before it with an even number of backslashes
    // before that (a key holds no other unescaped quote).
    std::size_t KeyStart() const {
        std::size_t at = static_cast<std::size_t>(*m_consumed - m_text) - 1;
        while (at > 0) {
            --at;
            if (m_text[at] != '"') continue;
            std::size_t backslashes = 0;
            while (backslashes < at && m_text[at - 1 - backslashes] == '\\') ++backslashes;
            if (backslashes % 2 == 0) break;
        }
        return at;
    }
    // "line 3, column 5: " for the byte at `offset` (columns count bytes from 1).
    std::string Place(std::size_t offset) const {
        std::size_t line = 1;
        std::size_t lineStart = 0;
        for (std::size_t i = 0; i < offset; ++i) {
            if (m_text[i] == '\n') {
                ++line;
                lineStart = i + 1;
            }
        }
        return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1) + ": ";
    }

    const char* m_text;
    const char** m_consumed;
    std::vector<std::unordered_set<std::string>> m_keys;  // per open object; reused as objects close
    std::size_t m_depth = 0;
};

}  // namespace

Json ParseStrictJson(const std::string& text) {
    Json parsed;
    const char* consumed = text.data();
    StrictBuilder builder(parsed, text.data(), &consumed);
    try {
        Json::sax_parse(CountingReader(text.data(), &consumed), CountingReader(text.data() + text.size(), &consumed),
                        &builder, nlohmann::detail::input_format_t::json, /*strict=*/true,
                        /*ignore_comments=*/true);
    } catch (const nlohmann::json::parse_error& error) {
        throw MissionError("", SyntaxProblem(error));
    }
    return parsed;
}

}  // namespace brackle_sim
