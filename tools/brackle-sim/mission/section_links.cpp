// "links": the mission's links, created in file order (link ids 1, 2, ...
// in that order, which is the order every link query lists them in).
// Each entry: "flavor" (a name), "from" and "to" (objects), and optional
// "data", which must fit the flavor's format: a text on a text flavor
// (stored with its terminator, read back as text), an array of exactly
// the flavor's byte count of bytes 0..255 on a byte flavor (read back as
// bytes), nothing on a flavor without data.
#include <cassert>
#include <vector>

#include "tools/brackle-sim/mission/link_data.h"
#include "tools/brackle-sim/mission/sections.h"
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

// "the flavor "Position" carries 4 byte(s)" and the like, for data that does not fit.
std::string FlavorCarries(const std::string& flavorName, const sim::LinkDataFormat& format) {
    const std::string flavor = "the flavor " + Quoted(flavorName) + " carries ";
    switch (format.kind) {
        case sim::LinkDataKind::None:
            return flavor + "no data";
        case sim::LinkDataKind::Bytes:
            return flavor + std::to_string(format.bytes) + " byte(s)";
        case sim::LinkDataKind::Text:
            break;
    }
    return flavor + "a text";
}

}  // namespace

FittingLinkData ReadLinkData(const sim::World& world, int flavor, const Json* data, const std::string& dataPath) {
    FittingLinkData fitting;
    if (data == nullptr) return fitting;
    const sim::LinkDataFormat format = world.FlavorFormat(flavor);
    const std::string carries = FlavorCarries(world.FlavorName(flavor), format);
    if (format.kind == sim::LinkDataKind::None) throw MissionError(dataPath, carries + ": give no \"data\"");
    fitting.given = true;
    if (format.kind == sim::LinkDataKind::Text) {
        if (!data->is_string()) throw MissionError(dataPath, carries + ", found " + DescribeJsonType(*data));
        const std::string& text = data->get_ref<const std::string&>();
        fitting.text = true;
        fitting.bytes.assign(text.begin(), text.end());
        fitting.bytes.push_back(0);
        return fitting;
    }
    if (!data->is_array()) throw MissionError(dataPath, carries + ", found " + DescribeJsonType(*data));
    if (data->size() != format.bytes) {
        throw MissionError(dataPath, carries + ", found " + std::to_string(data->size()) + " byte(s)");
    }
    fitting.bytes = ReadBytes(*data, dataPath);
    return fitting;
}

int FlavorNamed(sim::World& world, const std::string& name, const std::string& path) {
    if (name.empty()) throw MissionError(path, "a flavor needs a name");
    const int flavor = world.FlavorNumber(name);
    return flavor != 0 ? flavor : world.AddFlavor(name);
}

namespace {

// Adds the link with `data` (may be null), which must fit `flavor`'s format.
void AddLinkWithData(sim::World& world, int flavor, int from, int to, const Json* data, const std::string& dataPath) {
    const FittingLinkData fitting = ReadLinkData(world, flavor, data, dataPath);
    if (!fitting.given) {
        world.AddLink(flavor, from, to);
    } else if (fitting.text) {
        sim::WorldLink& link = world.AddLink(flavor, from, to);
        link.hasData = true;
        link.dataIsText = true;
        link.data = fitting.bytes;
    } else {
        world.AddBytesLink(flavor, from, to, fitting.bytes);
    }
}

// One link from its element, any form, at `path` ("links[3]").
void ReadLink(const Json& element, const std::string& path, MissionContext& context) {
    JsonFields fields(element, path);
    const int flavor = FlavorNamed(context.host.world, fields.RequiredString("flavor"), fields.PathOf("flavor"));
    const int from = ResolveObject(fields.Required("from"), fields.PathOf("from"), context);
    const int to = ResolveObject(fields.Required("to"), fields.PathOf("to"), context);
    AddLinkWithData(context.host.world, flavor, from, to, fields.Take("data"), fields.PathOf("data"));
    fields.Finish();
}

// True for the fields of the usual form.
bool IsLinkField(const std::string& key) { return key == "flavor" || key == "from" || key == "to" || key == "data"; }

}  // namespace

void LinksReader::Take(std::size_t, Json element) {
    Kept kept;
    bool usual = element.is_object() && element.contains("flavor") && element["flavor"].is_string() &&
                 element.contains("from") && element.contains("to");
    if (usual) {
        for (const auto& field : element.items()) usual = usual && IsLinkField(field.key());
    }
    if (!usual) {
        kept.element = std::move(element);
        m_kept.push_back(std::move(kept));
        return;
    }
    kept.usual = true;
    auto& fields = element.get_ref<Json::object_t&>();
    kept.flavor = std::move(fields["flavor"].get_ref<std::string&>());
    kept.from = std::move(fields["from"]);
    kept.to = std::move(fields["to"]);
    const auto data = fields.find("data");
    if (data != fields.end()) {
        kept.hasData = true;
        kept.data = std::move(data->second);
    }
    m_kept.push_back(std::move(kept));
}

void LinksReader::Read(const std::string& path, MissionContext& context) const {
    sim::World& world = context.host.world;
    for (std::size_t i = 0; i < m_kept.size(); ++i) {
        const Kept& kept = m_kept[i];
        const std::string linkPath = IndexPath(path, i);
        if (!kept.usual) {
            ReadLink(kept.element, linkPath, context);
            continue;
        }
        // The steps of ReadLink, on the values kept.
        const int flavor = FlavorNamed(world, kept.flavor, MemberPath(linkPath, "flavor"));
        const int from = ResolveObject(kept.from, MemberPath(linkPath, "from"), context);
        const int to = ResolveObject(kept.to, MemberPath(linkPath, "to"), context);
        AddLinkWithData(world, flavor, from, to, kept.hasData ? &kept.data : nullptr, MemberPath(linkPath, "data"));
    }
}

void ReadLinksSection(const Json& value, const std::string& path, MissionContext& context) {
    ReadArray(value, path);
    // The elements went to the reader as the file was parsed.
    assert(context.links != nullptr);
    context.links->Read(path, context);
}

}  // namespace brackle_sim
