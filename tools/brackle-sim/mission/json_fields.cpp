/*
 * Turns parsed JSON values into checked C++ values, or into a MissionError that carries the path
 * of the bad value. The free readers test the stored type first and the range second, before they
 * narrow a number. JsonFields runs them on the members of one object and records each key it is
 * asked for in m_known. Finish compares the object's keys with that record, so it has to come
 * after the last Take, Required or Optional call; a field read later would be rejected as unknown.
 */
#include "tools/brackle-sim/mission/json_fields.h"

#include "tools/brackle-sim/common/nearest_name.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

namespace brackle_sim {

namespace {

// A number the parser kept as floating point although it has no fraction:
// written with an exponent (1e0) or too long for 64 bits (a 30-digit
// integer). JSON has one kind of number, so it is read as the integer it is.
bool IsWholeFloat(const Json& value) {
    // Numbers stored as integers give false here; callers test for those separately.
    if (!value.is_number_float()) return false;
    const double number = value.get<double>();
    // Infinity equals its own truncation, so without the isfinite test it would pass as a whole
    // number.
    return std::isfinite(number) && std::trunc(number) == number;
}

}  // namespace

// is_number_integer holds for both the signed and the unsigned storage of the JSON library.
bool IsWholeNumber(const Json& value) { return value.is_number_integer() || IsWholeFloat(value); }

std::string DescribeJsonType(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "an integer";
        case Json::value_t::number_float:
            // 1e0 is "a number", 1.5 is "a number with a fraction", which tells the author why an
            // integer field refused it.
            return IsWholeFloat(value) ? "a number" : "a number with a fraction";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        default:
            return "an unsupported value";
    }
}

std::string MemberPath(const std::string& path, const std::string& key) {
    bool plain = true;
    // The unsigned type matters: as signed chars, UTF-8 bytes from 0x80 up would be negative, fail
    // the 0x20 test and get an ordinary accented key quoted.
    for (unsigned char c : key) plain = plain && c >= 0x20 && c != 0x7F;
    const std::string shown = plain ? Shortened(key) : Quoted(key);
    // A member of the root gets no leading dot: "objects", then "objects[0].id" further down.
    return path.empty() ? shown : path + "." + shown;
}

std::string IndexPath(const std::string& path, std::size_t index) { return path + "[" + std::to_string(index) + "]"; }

namespace {

// Being noreturn, it can end a reader that has a return type without a dummy return after it.
[[noreturn]] void WrongType(const Json& value, const std::string& path, const std::string& expected) {
    throw MissionError(path, "expected " + expected + ", found " + DescribeJsonType(value));
}

}  // namespace

int32_t ReadInt32(const Json& value, const std::string& path) {
    // Unsigned storage must be tested first, because is_number_integer is true for it too. Read as
    // int64_t, 18446744073709551615 would wrap to -1 and pass the range check below.
    if (value.is_number_unsigned()) {
        const auto number = value.get<uint64_t>();
        if (number > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
            throw MissionError(path, "integer " + value.dump() + " is outside the 32-bit signed range");
        }
        return static_cast<int32_t>(number);
    }
    if (value.is_number_integer()) {
        const auto number = value.get<int64_t>();
        if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max()) {
            throw MissionError(path, "integer " + value.dump() + " is outside the 32-bit signed range");
        }
        return static_cast<int32_t>(number);
    }
    if (IsWholeFloat(value)) {
        const double number = value.get<double>();
        // A double holds both int32_t limits exactly, so the comparison is exact: 2147483647.0
        // passes and 2147483648.0 throws. It must precede the cast, which is undefined for a value
        // out of range.
        if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max()) {
            throw MissionError(path, "the number is outside the 32-bit signed range");
        }
        return static_cast<int32_t>(number);
    }
    WrongType(value, path, "an integer");
}

uint32_t ReadUint32(const Json& value, const std::string& path) {
    if (value.is_number_unsigned()) {
        const auto number = value.get<uint64_t>();
        if (number > std::numeric_limits<uint32_t>::max()) {
            throw MissionError(path, "integer " + value.dump() + " is outside the 32-bit unsigned range");
        }
        return static_cast<uint32_t>(number);
    }
    // The parser stores an integer without a minus sign as unsigned, so what it leaves for this
    // line was written with one, such as -5.
    if (value.is_number_integer()) throw MissionError(path, "expected a non-negative integer, found " + value.dump());
    if (IsWholeFloat(value)) {
        const double number = value.get<double>();
        if (number < 0) throw MissionError(path, "expected a non-negative integer, found a negative number");
        // 4294967295.0 is the largest value accepted; the check again keeps the cast defined.
        if (number > std::numeric_limits<uint32_t>::max()) {
            throw MissionError(path, "the number is outside the 32-bit unsigned range");
        }
        return static_cast<uint32_t>(number);
    }
    WrongType(value, path, "a non-negative integer");
}

bool ReadBool(const Json& value, const std::string& path) {
    if (!value.is_boolean()) WrongType(value, path, "true or false");
    return value.get<bool>();
}

std::string ReadString(const Json& value, const std::string& path) {
    if (!value.is_string()) WrongType(value, path, "a string");
    return value.get<std::string>();
}

// Hands back the caller's own value, not a copy, so the result lives only as long as that value.
const Json& ReadArray(const Json& value, const std::string& path) {
    if (!value.is_array()) WrongType(value, path, "an array");
    return value;
}

const Json& ReadObject(const Json& value, const std::string& path) {
    if (!value.is_object()) WrongType(value, path, "an object");
    return value;
}

// Keeps a reference to the object, which must outlive this reader. The error uses m_path because
// the parameter has already been moved from.
JsonFields::JsonFields(const Json& object, std::string path) : m_object(object), m_path(std::move(path)) {
    if (!object.is_object()) {
        throw MissionError::InObject(m_path, "expected an object, found " + DescribeJsonType(object));
    }
}

const Json* JsonFields::Take(const std::string& key) {
    // Recorded before the lookup, so an absent optional field still appears among the known fields
    // that Finish lists.
    m_known.insert(key);
    auto found = m_object.find(key);
    // The pointer leads into the parsed object and is good only while that object lives unchanged.
    return found == m_object.end() ? nullptr : &*found;
}

const Json& JsonFields::Required(const std::string& key) {
    const Json* value = Take(key);
    if (value == nullptr) throw MissionError::InObject(m_path, "missing field \"" + key + "\"");
    return *value;
}

// Only a missing key gives an empty result. A key present with null reaches ReadInt32 and throws
// "expected an integer, found null"; the other Optional readers treat null the same way.
std::optional<int32_t> JsonFields::OptionalInt32(const std::string& key) {
    const Json* value = Take(key);
    if (value == nullptr) return std::nullopt;
    return ReadInt32(*value, PathOf(key));
}

std::optional<uint32_t> JsonFields::OptionalUint32(const std::string& key) {
    const Json* value = Take(key);
    if (value == nullptr) return std::nullopt;
    return ReadUint32(*value, PathOf(key));
}

std::optional<bool> JsonFields::OptionalBool(const std::string& key) {
    const Json* value = Take(key);
    if (value == nullptr) return std::nullopt;
    return ReadBool(*value, PathOf(key));
}

std::optional<std::string> JsonFields::OptionalString(const std::string& key) {
    const Json* value = Take(key);
    if (value == nullptr) return std::nullopt;
    return ReadString(*value, PathOf(key));
}

// An object whose keys were all asked for passes silently, as does an empty one.
void JsonFields::Finish() const {
    for (auto it = m_object.begin(); it != m_object.end(); ++it) {
        if (m_known.count(it.key()) != 0) continue;
        std::string known;
        // These views point into the strings of m_known, which stays unchanged while they are in
        // use.
        std::vector<std::string_view> names;
        for (const std::string& name : m_known) {
            // After "to", "from" and "flavor" were asked for, this builds "flavor, from, to": the
            // set iterates in sorted order, not in the order of the calls.
            known += (known.empty() ? "" : ", ") + name;
            names.push_back(name);
        }
        // With no near enough name the hint stays empty and the message goes straight on to the
        // known fields.
        const std::optional<std::string> meant = NearestName(it.key(), names);
        const std::string hint = meant ? ": did you mean " + Quoted(*meant) + "?" : "";
        throw MissionError::InObject(m_path,
                                     "unknown field " + Quoted(it.key()) + hint + " (known fields: " + known + ")");
    }
}

// Builds the error and returns it; throwing it is up to the caller.
MissionError CaseTwinError(const std::string& path, const std::string& what, const std::string& later,
                           const std::string& earlier) {
    return MissionError(path, what + " " + Quoted(later) + " and " + Quoted(earlier) +
                                  " differ only in letter case (names are compared without regard to case)");
}

}  // namespace brackle_sim
