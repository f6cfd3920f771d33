// Where, in a mission's text, the value named by a JSON path starts: the
// place of an error that the mission's readers name by its path
// ("objects[0].contents[0]: an object cannot contain itself"), so an editor
// can put its cursor there as it does for a syntax error's line and column.
//
// The readers work on the parsed document, which keeps no places; this
// locator finds one afterwards, in one pass over the text, building paths
// with MemberPath and IndexPath (json_fields.h), the functions that name
// them in messages, so a path and its place can never be spelled apart.
// Only containers on the way to the path are entered; the rest is skipped
// byte by byte. Cost: linear in the text, with memory for one path per
// level of nesting on the way.
#ifndef BRACKLE_TOOLS_BRACKLE_SIM_MISSION_JSON_PATH_PLACE_H
#define BRACKLE_TOOLS_BRACKLE_SIM_MISSION_JSON_PATH_PLACE_H

#include <cstddef>
#include <optional>
#include <string>

namespace brackle_sim {

// A place in a text: line and column from 1, columns counting bytes (as a
// syntax error's place counts them).
struct TextPosition {
    std::size_t line = 1;
    std::size_t column = 1;
};

// The first byte of the value at `path` ("" the root) in the mission text
// `text` (JSON with the comments a mission may have), or nothing when no
// value there has that path. REQUIRES nothing of `text`: a text that is
// not well-formed gives nothing (or a place the scan reached), never a
// read outside it.
std::optional<TextPosition> PlaceOfJsonPath(const std::string& text, const std::string& path);

}  // namespace brackle_sim

#endif
