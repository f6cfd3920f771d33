// A link as a mission names it: its flavor by name and the data it
// carries, checked against the flavor's format. The "links" section and
// the link events ("link", "unlink") read them with these, so both say the
// same of the same mistake. (section_links.cpp)
#ifndef BRACKLE_TOOLS_BRACKLE_SIM_MISSION_LINK_DATA_H
#define BRACKLE_TOOLS_BRACKLE_SIM_MISSION_LINK_DATA_H

#include <cstdint>
#include <string>
#include <vector>

#include "tools/brackle-sim/mission/json_fields.h"
#include "sim/world.h"

namespace brackle_sim {

// A link's data that fits its flavor: nothing, or the bytes a link of the
// flavor holds (a text with its NUL, or the flavor's byte count).
struct FittingLinkData {
    bool given = false;
    bool text = false;
    std::vector<uint8_t> bytes;
};

// `data` (null when absent) read as the data of a link of `flavor`; throws
// MissionError at `dataPath` when it does not fit the flavor's format.
FittingLinkData ReadLinkData(const sim::World& world, int flavor, const Json* data, const std::string& dataPath);

// The number of the flavor named `name`, which is made (a text flavor)
// when nothing named it before; throws MissionError at `path` for "".
int FlavorNamed(sim::World& world, const std::string& name, const std::string& path);

}  // namespace brackle_sim

#endif
