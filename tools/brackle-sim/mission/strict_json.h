// The mission file's JSON, read strictly: comments are allowed, and a key
// written twice in one object is an error (the JSON library alone would
// keep the last one silently). Cost: one pass over the text, each key
// placed once in its object (the insertion that builds the document also
// finds a repeat); placing an error costs one more pass over the text
// before it. One array of the root may be streamed to a receiver, element
// by element, instead of being kept.
#ifndef BRACKLE_TOOLS_BRACKLE_SIM_MISSION_STRICT_JSON_H
#define BRACKLE_TOOLS_BRACKLE_SIM_MISSION_STRICT_JSON_H

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "tools/brackle-sim/mission/json_fields.h"

namespace brackle_sim {

// Receives the elements of a streamed array, one at a time, in order, each
// as soon as it is complete: its index and its value, the receiver's to
// keep or drop. Must not throw: the rest of the text is still to be read,
// and its syntax errors come first.
using ElementSink = std::function<void(std::size_t index, Json element)>;

// A field of the root object whose array is streamed, and its receiver.
struct StreamedArray {
    std::string field;
    ElementSink sink;
};

// The document in `text`. Throws MissionError (with no file, which the
// caller adds) placed as "line L, column C: ..." for a syntax error or for
// a key written twice (placed at the second one's opening quote).
//
// The elements of each root field named in `streamed` (when the root is an
// object and that field an array) go to its sink instead of into the
// document, where the field is left an empty array: a mission's long lists
// of objects and links never need to sit in memory whole.
Json ParseStrictJson(const std::string& text, const std::vector<StreamedArray>& streamed = {});

}  // namespace brackle_sim

#endif
