// "objects": the mission's objects. Two passes: every object's id and name
// first, then every object's other fields (object_fields.cpp), so a field
// may refer to any object of the mission, whatever their order.
#include <map>

#include "object_fields.h"
#include "sim/host.h"

namespace brackle_sim {

int ResolveObject(const Json& nameOrId, const std::string& path, const MissionContext& context) {
    const sim::World& world = context.host.world;
    if (nameOrId.is_string()) {
        const std::string name = nameOrId.get<std::string>();
        for (const auto& entry : world.objects) {
            if (!entry.second.name.empty() && EqualNoCase(entry.second.name, name)) return entry.first;
        }
        throw MissionError(path, "no object is named " + Quoted(name));
    }
    if (nameOrId.is_number_integer()) {
        const int id = ReadInt32(nameOrId, path);
        if (world.Find(id) == nullptr) throw MissionError(path, "no object has the id " + std::to_string(id));
        return id;
    }
    throw MissionError(path, "expected an object id or name, found " + DescribeJsonType(nameOrId));
}

void ReadObjectsSection(const Json& value, const std::string& path, MissionContext& context) {
    ReadArray(value, path);
    sim::World& world = context.host.world;

    std::vector<JsonFields> entries;
    entries.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        entries.emplace_back(value[i], IndexPath(path, i));
        JsonFields& fields = entries.back();
        const int id = fields.RequiredInt32("id");
        if (id == 0) throw MissionError(fields.PathOf("id"), "0 means no object; choose another id");
        if (world.Find(id) != nullptr) throw MissionError(fields.PathOf("id"), "object " + std::to_string(id) + " appears twice");
        sim::WorldObject& object = world.Ensure(id);
        if (auto name = fields.OptionalString("name")) {
            for (const auto& other : world.objects) {
                if (other.first != id && !name->empty() && EqualNoCase(other.second.name, *name)) {
                    throw MissionError(fields.PathOf("name"), "object " + std::to_string(other.first) +
                                                                  " is already named " + Quoted(other.second.name));
                }
            }
            object.name = *name;
        }
    }

    std::vector<ObjectEntry> read;
    read.reserve(entries.size());
    for (JsonFields& fields : entries) {
        read.push_back(ObjectEntry{fields.Take("id")->get<int>(), fields.Path()});
        ReadObjectFields(fields, read.back(), context);
    }
    RefuseContainmentLoops(read, world);
}

}  // namespace brackle_sim
