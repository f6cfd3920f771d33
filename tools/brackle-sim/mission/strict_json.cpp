#include "tools/brackle-sim/mission/strict_json.h"

#include <iterator>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace brackle_sim {

namespace {

// Where the parser stands after reading `bytesRead` bytes of `text`, as it
// counts: the line of the last byte read (the end of the text counts as
// one byte) and the bytes read on it, so that a newline read last stands at
// column 0 of the next line. For a byte at offset O, bytesRead is O + 1.
struct TextPlace {
    std::size_t line = 1;
    std::size_t column = 0;
};
TextPlace PlaceAfter(const std::string& text, std::size_t bytesRead) {
    const std::size_t end = bytesRead < text.size() ? bytesRead : text.size();
    TextPlace place;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++place.line;
            lineStart = i + 1;
        }
    }
    place.column = bytesRead - lineStart;
    return place;
}

// A syntax error placed and worded from the parser's own error data: the
// place from the bytes it had read, the reason from its message past the
// header it puts before every reason (its tag for the error's id, and the
// same place), the token it last read (a whole long value, maybe)
// shortened.
// A comma that ends a list or an object ("[1, 2, ]"): the parser stops at
// the bracket after it, but the designer's slip is the comma, so the error
// stands at the comma and says to remove it. The offset of that comma, when
// only blanks stand between it and the closing bracket the parser last read
// (the last byte it read).
std::optional<std::size_t> TrailingComma(const std::string& text, std::size_t bytesRead) {
    if (bytesRead == 0 || bytesRead > text.size()) return std::nullopt;
    std::size_t at = bytesRead - 1;  // the bracket
    if (text[at] != ']' && text[at] != '}') return std::nullopt;
    while (at > 0) {
        const char c = text[--at];
        if (c == ',') return at;
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return std::nullopt;
    }
    return std::nullopt;
}

MissionError SyntaxError(const std::string& text, std::size_t bytesRead, const std::string& lastToken,
                         const nlohmann::json::parse_error& error) {
    if (const std::optional<std::size_t> comma = TrailingComma(text, bytesRead)) {
        const std::string bracket(1, text[bytesRead - 1]);
        const TextPlace at = PlaceAfter(text, *comma + 1);
        std::size_t end = *comma + 1;
        while (end < text.size() && (text[end] == ' ' || text[end] == '\t' || text[end] == '\r')) ++end;
        const bool endsLine = end >= text.size() || text[end] == '\n';
        const std::string reason = endsLine ? "remove the comma at the end of line " + std::to_string(at.line) +
                                                  ": no value follows it before \"" + bracket + "\""
                                            : "remove the comma before \"" + bracket + "\": no value follows it";
        return MissionError::AtText(at.line, at.column, reason);
    }
    const TextPlace place = PlaceAfter(text, bytesRead);
    const std::string header = "[json.exception.parse_error." + std::to_string(error.id) + "] parse error at line " +
                               std::to_string(place.line) + ", column " + std::to_string(place.column) + ": ";
    const std::string message = error.what();
    std::string reason = message.compare(0, header.size(), header) == 0 ? message.substr(header.size()) : message;
    const std::string quotedToken = "'" + lastToken + "'";
    const std::size_t token = lastToken.size() > kErrorValueBytes ? reason.find(quotedToken) : std::string::npos;
    if (token != std::string::npos) reason.replace(token + 1, lastToken.size(), Shortened(lastToken));
    return MissionError::AtText(place.line, place.column, reason);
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

// Builds a document from the parser's events, as the library's own
// builder does, but refuses a key that its object already has: the key
// goes into the object's map at once, so a repeat is found by that same
// insertion, whatever the object's size, at no cost of its own.
class DomBuilder {
public:
    using string_t = Json::string_t;

    explicit DomBuilder(Json& root) : m_root(root) {}

    bool null() { return Put(nullptr); }
    bool boolean(bool value) { return Put(value); }
    bool number_integer(Json::number_integer_t value) { return Put(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return Put(value); }
    bool number_float(Json::number_float_t value, const string_t&) { return Put(value); }
    bool string(string_t& value) { return Put(std::move(value)); }
    bool binary(Json::binary_t& value) { return Put(std::move(value)); }
    bool start_object(std::size_t) {
        m_open.push_back(Place(Json(Json::value_t::object)));
        return true;
    }
    bool start_array(std::size_t) {
        m_open.push_back(Place(Json(Json::value_t::array)));
        return true;
    }
    bool end_object() {
        m_open.pop_back();
        return true;
    }
    bool end_array() {
        m_open.pop_back();
        return true;
    }
    // False, changing nothing, when the open object has `name` already.
    bool key(const string_t& name) {
        const auto placed = m_open.back()->get_ref<Json::object_t&>().try_emplace(name);
        if (!placed.second) return false;
        m_slot = &placed.first->second;
        return true;
    }

private:
    template <class Value>
    bool Put(Value&& value) {
        Place(Json(std::forward<Value>(value)));
        return true;
    }
    // Where a new value goes: the root, the end of the open array, or the
    // slot of the key just read. An open container's address stays valid:
    // nothing is added to its parent until it closes.
    Json* Place(Json value) {
        if (m_open.empty()) {
            m_root = std::move(value);
            return &m_root;
        }
        Json& parent = *m_open.back();
        if (parent.is_array()) {
            Json::array_t& items = parent.get_ref<Json::array_t&>();
            items.push_back(std::move(value));
            return &items.back();
        }
        *m_slot = std::move(value);
        return m_slot;
    }

    Json& m_root;
    std::vector<Json*> m_open;  // the containers open, innermost last
    Json* m_slot = nullptr;     // the value of the key just read
};

// Builds the document and refuses a key written twice in one object,
// placed at the second one. The elements of the streamed array are each
// built apart, by a builder of their own, and handed to the sink when
// complete.
class StrictBuilder {
    using Builder = DomBuilder;

public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    StrictBuilder(Json& root, const std::string& text, const char** consumed,
                  const std::vector<StreamedArray>& streamed)
        : m_document(root), m_text(text), m_consumed(consumed), m_streamed(streamed) {}

    bool null() {
        return Value([](Builder& to) { return to.null(); });
    }
    bool boolean(bool value) {
        return Value([&](Builder& to) { return to.boolean(value); });
    }
    bool number_integer(number_integer_t value) {
        return Value([&](Builder& to) { return to.number_integer(value); });
    }
    bool number_unsigned(number_unsigned_t value) {
        return Value([&](Builder& to) { return to.number_unsigned(value); });
    }
    bool number_float(number_float_t value, const string_t& text) {
        return Value([&](Builder& to) { return to.number_float(value, text); });
    }
    bool string(string_t& value) {
        return Value([&](Builder& to) { return to.string(value); });
    }
    bool binary(binary_t& value) {
        return Value([&](Builder& to) { return to.binary(value); });
    }

    bool start_object(std::size_t elements) {
        if (m_depth == 0) m_rootIsObject = true;
        const bool done = Open().start_object(elements);
        ++m_depth;
        return done;
    }
    bool end_object() {
        return Close([](Builder& to) { return to.end_object(); });
    }
    bool start_array(std::size_t elements) {
        // The streamed array itself stays in the document, empty.
        const ElementSink* sink = m_rootIsObject && m_depth == 1 ? SinkOf(m_rootKey) : nullptr;
        const bool done = Open().start_array(elements);
        ++m_depth;
        if (sink != nullptr) {
            m_streaming = true;
            m_sink = sink;
            m_handed = 0;
        }
        return done;
    }
    bool end_array() {
        if (m_streaming && m_depth == 2) {
            m_streaming = false;
            --m_depth;
            return m_document.end_array();
        }
        return Close([](Builder& to) { return to.end_array(); });
    }
    bool key(string_t& name) {
        if (!Current().key(name)) {
            const TextPlace place = PlaceAfter(m_text, KeyStart() + 1);
            throw MissionError::AtText(place.line, place.column,
                                       "field " + Quoted(name) + " appears twice in one object");
        }
        if (m_depth == 1) m_rootKey = name;
        return true;
    }
    // A syntax error becomes the mission's error, placed by the parser's
    // count of bytes read; any other error of the parser (a number out of
    // range) is thrown as the parser's own, of its own type.
    bool parse_error(std::size_t bytesRead, const std::string& lastToken, const nlohmann::json::parse_error& error) {
        throw SyntaxError(m_text, bytesRead, lastToken, error);
    }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& error) {
        throw error;
    }

private:
    // The parser has just read the key's closing quote; its opening quote
    // is the nearest quote before it with an even number of backslashes
    // before that (a key holds no other unescaped quote).
    std::size_t KeyStart() const {
        std::size_t at = static_cast<std::size_t>(*m_consumed - m_text.data()) - 1;
        while (at > 0) {
            --at;
            if (m_text[at] != '"') continue;
            std::size_t backslashes = 0;
            while (backslashes < at && m_text[at - 1 - backslashes] == '\\') ++backslashes;
            if (backslashes % 2 == 0) break;
        }
        return at;
    }
    // The builder of the element being built in the streamed array, or of
    // the document.
    Builder& Current() { return m_element ? *m_element : m_document; }
    // The builder that takes a container opening at the current depth: a
    // new element's own builder when the container is one of the streamed
    // array's elements.
    Builder& Open() {
        if (m_streaming && m_depth == 2) {
            m_elementValue = Json();
            m_element = std::make_unique<Builder>(m_elementValue);
        }
        return Current();
    }
    // Closes a container; an element of the streamed array, once closed,
    // goes to the sink.
    template <class Step>
    bool Close(Step step) {
        const bool done = step(Current());
        --m_depth;
        if (m_streaming && m_depth == 2) Hand();
        return done;
    }
    // A value that is no container: directly in the streamed array, it is
    // a whole element.
    template <class Step>
    bool Value(Step step) {
        if (m_streaming && m_depth == 2) {
            m_elementValue = Json();
            m_element = std::make_unique<Builder>(m_elementValue);
            const bool done = step(*m_element);
            Hand();
            return done;
        }
        return step(Current());
    }
    void Hand() {
        m_element.reset();
        (*m_sink)(m_handed++, std::move(m_elementValue));
        m_elementValue = Json();
    }
    // The receiver of the root field `field`'s elements, or null.
    const ElementSink* SinkOf(const std::string& field) const {
        for (const StreamedArray& each : m_streamed) {
            if (each.field == field && each.sink) return &each.sink;
        }
        return nullptr;
    }

    Builder m_document;
    const std::string& m_text;
    const char** m_consumed;
    const std::vector<StreamedArray>& m_streamed;
    const ElementSink* m_sink = nullptr;  // of the array being streamed
    std::size_t m_depth = 0;              // objects and arrays open
    bool m_rootIsObject = false;
    std::string m_rootKey;               // the root's field being read
    bool m_streaming = false;            // inside the streamed array
    std::unique_ptr<Builder> m_element;  // while an element of it is being built
    Json m_elementValue;
    std::size_t m_handed = 0;
};

}  // namespace

Json ParseStrictJson(const std::string& text, const std::vector<StreamedArray>& streamed) {
    Json parsed;
    const char* consumed = text.data();
    StrictBuilder builder(parsed, text, &consumed, streamed);
    Json::sax_parse(CountingReader(text.data(), &consumed), CountingReader(text.data() + text.size(), &consumed),
                    &builder, nlohmann::detail::input_format_t::json, /*strict=*/true,
                    /*ignore_comments=*/true);
    return parsed;
}

}  // namespace brackle_sim
