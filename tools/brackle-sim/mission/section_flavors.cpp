// "flavors": link flavors and how their links carry data: "text", "none",
// or a byte count (the link manager's add copies that many bytes). New
// flavors are numbered in the order of their names (the JSON reader keeps
// an object's fields sorted), after any flavor already known. A flavor
// that only "links" names becomes a text flavor. The engine's own flavors
// (sim::World::kEngineFlavors) are in every world already: naming one here
// gives it the format written, under the number it has. Flavor names are
// compared without regard to case: two that differ only in letter case are
// refused.
#include <iterator>

#include "tools/brackle-sim/mission/sections.h"
#include "sim/host.h"

namespace brackle_sim {

void ReadFlavorsSection(const Json& value, const std::string& path, MissionContext& context) {
    ReadObject(value, path);
    sim::World& world = context.host.world;
    world.ReserveFlavors(value.size());
    // Which engine flavors this section named already (by number - 1): a
    // second name for one of them is a case twin, as for any other flavor.
    bool engineNamed[std::size(sim::World::kEngineFlavors)] = {};
    for (auto it = value.begin(); it != value.end(); ++it) {
        const std::string itemPath = MemberPath(path, it.key());
        if (it.key().empty()) throw MissionError(path, "a flavor needs a name");
        const int known = world.FlavorNumber(it.key());
        const bool engine = sim::World::IsEngineFlavor(known);
        if (known != 0 && (!engine || engineNamed[known - 1])) {
            throw CaseTwinError(itemPath, "flavors", it.key(), world.FlavorName(known));
        }
        sim::LinkDataFormat format;
        if (it.value().is_string() && it.value().get<std::string>() == "text") {
            format.kind = sim::LinkDataKind::Text;
        } else if (it.value().is_string() && it.value().get<std::string>() == "none") {
            format.kind = sim::LinkDataKind::None;
        } else if (it.value().is_number()) {
            const int32_t bytes = ReadInt32(it.value(), itemPath);
            if (bytes <= 0) throw MissionError(itemPath, "a byte count must be at least 1");
            format.kind = sim::LinkDataKind::Bytes;
            format.bytes = static_cast<std::size_t>(bytes);
        } else {
            throw MissionError(itemPath,
                               "expected \"text\", \"none\" or a byte count, found " + DescribeJsonType(it.value()));
        }
        world.AddFlavor(it.key(), format);
        if (engine) engineNamed[known - 1] = true;
    }
}

}  // namespace brackle_sim
