// "links": the mission's links, created in file order (link ids 1, 2, ...
// in that order, which is the order every link query lists them in).
// Each entry: "flavor" (a name), "from" and "to" (objects), and optional
// "data": a text (stored with its terminator, read back as text) or an
// array of bytes 0..255 (read back as bytes).
#include <vector>

#include "sections.h"
#include "sim/host.h"

namespace brackle_sim {

namespace {

std::vector<uint8_t> ReadBytes(const Json& value, const std::string& path) {
    std::vector<uint8_t> bytes;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const std::string itemPath = IndexPath(path, i);
        const int32_t byte = ReadInt32(value[i], itemPath);
        if (byte < 0 || byte > 255) throw MissionError(itemPath, "a byte is 0 to 255, not " + std::to_string(byte));
        bytes.push_back(static_cast<uint8_t>(byte));
    }
    return bytes;
}

}  // namespace

void ReadLinksSection(const Json& value, const std::string& path, MissionContext& context) {
    ReadArray(value, path);
    sim::World& world = context.host.world;
    for (std::size_t i = 0; i < value.size(); ++i) {
        JsonFields fields(value[i], IndexPath(path, i));
        const std::string flavorName = fields.RequiredString("flavor");
        if (flavorName.empty()) throw MissionError(fields.PathOf("flavor"), "a flavor needs a name");
        int flavor = world.FlavorNumber(flavorName);
        if (flavor == 0) flavor = world.AddFlavor(flavorName);
        const int from = ResolveObject(fields.Required("from"), fields.PathOf("from"), context);
        const int to = ResolveObject(fields.Required("to"), fields.PathOf("to"), context);
        const Json* data = fields.Take("data");
        if (data == nullptr) {
            world.AddLink(flavor, from, to);
        } else if (data->is_string()) {
            world.AddTextLink(flavor, from, to, data->get<std::string>());
        } else if (data->is_array()) {
            world.AddBytesLink(flavor, from, to, ReadBytes(*data, fields.PathOf("data")));
        } else {
            throw MissionError(fields.PathOf("data"),
                               "expected a text or an array of bytes, found " + DescribeJsonType(*data));
        }
        fields.Finish();
    }
}

}  // namespace brackle_sim
