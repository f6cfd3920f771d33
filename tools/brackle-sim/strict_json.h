// The mission file's JSON, read strictly: comments are allowed, and a key
// written twice in one object is an error (the JSON library alone would
// keep the last one silently). Cost is linear in the text: one set
// insertion per key; placing an error costs one more pass over the text
// before it.
#ifndef BRACKLE_TOOLS_SIM_STRICT_JSON_H
#define BRACKLE_TOOLS_SIM_STRICT_JSON_H

#include <string>

#include "json_fields.h"

namespace brackle_sim {

// The document in `text`. Throws MissionError (with no file, which the
// caller adds) placed as "line L, column C: ..." for a syntax error or for
// a key written twice (placed at the second one's opening quote).
Json ParseStrictJson(const std::string& text);

}  // namespace brackle_sim

#endif
