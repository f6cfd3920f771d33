// Typed, path-aware reading of mission JSON. Every reader names the place
// of what it reads in its error ("objects[0].id: expected an integer,
// found a string"), so a mission author can find the problem.
//
// JsonFields walks one JSON object: each field is taken at most once by
// name, and Finish() rejects any field nobody took, listing the fields
// that the reader knows. Readers throw MissionError; nothing else.
#ifndef BRACKLE_TOOLS_BRACKLE_SIM_MISSION_JSON_FIELDS_H
#define BRACKLE_TOOLS_BRACKLE_SIM_MISSION_JSON_FIELDS_H

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/brackle-sim/common/mission_error.h"

namespace brackle_sim {

using Json = nlohmann::json;

// "a string", "an integer", ... for error messages.
std::string DescribeJsonType(const Json& value);

// Paths: Member("objects", "id") is "objects.id"; Index("objects", 2) is
// "objects[2]". The root's path is "". Paths are for messages: a long key
// is shortened, one with control bytes quoted (Quoted()), so they stay one line.
std::string MemberPath(const std::string& path, const std::string& key);
std::string IndexPath(const std::string& path, std::size_t index);

// Each reads `value` as the type it names (a number without a fraction is
// an integer however it is written: 1e0 is 1) or throws MissionError at `path`.
int32_t ReadInt32(const Json& value, const std::string& path);
// True for a number without a fraction, however it is written (an integer).
bool IsWholeNumber(const Json& value);
uint32_t ReadUint32(const Json& value, const std::string& path);
bool ReadBool(const Json& value, const std::string& path);
std::string ReadString(const Json& value, const std::string& path);
// REQUIRES nothing; throws unless `value` is an array.
const Json& ReadArray(const Json& value, const std::string& path);
// Throws unless `value` is an object.
const Json& ReadObject(const Json& value, const std::string& path);

// The error for a name given twice in two spellings of letter case where
// the engine compares names without regard to case: `what` ("keys",
// "properties", ...) `later` and `earlier` differ only in letter case.
MissionError CaseTwinError(const std::string& path, const std::string& what, const std::string& later,
                           const std::string& earlier);

class JsonFields {
public:
    // Throws MissionError unless `object` is a JSON object.
    JsonFields(const Json& object, std::string path);

    const std::string& Path() const { return m_path; }
    std::string PathOf(const std::string& key) const { return MemberPath(m_path, key); }

    // The field's value, or null when absent; either way the field is known.
    const Json* Take(const std::string& key);
    // True when the field is present (it does not count as taken).
    bool Has(const std::string& key) const { return m_object.contains(key); }

    // Present-or-throw readers.
    const Json& Required(const std::string& key);
    int32_t RequiredInt32(const std::string& key) { return ReadInt32(Required(key), PathOf(key)); }
    std::string RequiredString(const std::string& key) { return ReadString(Required(key), PathOf(key)); }

    // Absent-is-empty readers.
    std::optional<int32_t> OptionalInt32(const std::string& key);
    std::optional<uint32_t> OptionalUint32(const std::string& key);
    std::optional<bool> OptionalBool(const std::string& key);
    std::optional<std::string> OptionalString(const std::string& key);

    // Throws for the first field (in name order) that nothing took.
    void Finish() const;

private:
    const Json& m_object;
    std::string m_path;
    std::set<std::string> m_known;  // every key asked for, present or not
};

}  // namespace brackle_sim

#endif
