// "objects": the mission's objects. Two passes: every object's id and name
// first, then every object's other fields (object_fields.cpp), so a field
// may refer to any object of the mission, whatever their order. Names are
// looked up in the context's index (MissionContext::objectsByName), so
// reading is linear in the number of objects.

#include "object_fields.h"
#include "sim/host.h"

namespace brackle_sim {

int ResolveObject(const Json& nameOrId, const std::string& path, const MissionContext& context) {
    const sim::World& world = context.host.world;
    if (nameOrId.is_string()) {
        const std::string& name = nameOrId.get_ref<const std::string&>();
        const auto found = context.objectsByName.find(name);
        if (found != context.objectsByName.end()) return found->second;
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
    context.objectsByName.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        entries.emplace_back(value[i], IndexPath(path, i));
        JsonFields& fields = entries.back();
        const int id = fields.RequiredInt32("id");
        if (id == 0) throw MissionError(fields.PathOf("id"), "0 means no object; choose another id");
        // Missions list their objects mostly by ascending id: the hint makes
        // each such insertion constant time.
        const std::size_t before = world.objects.size();
        sim::WorldObject& object = world.objects.emplace_hint(world.objects.end(), id, sim::WorldObject{})->second;
        if (world.objects.size() == before) {
            throw MissionError(fields.PathOf("id"), "object " + std::to_string(id) + " appears twice");
        }
        object.id = id;
        if (auto name = fields.OptionalString("name")) {
            if (!name->empty()) {
                const auto named = context.objectsByName.emplace(*name, id);
                if (!named.second) {
                    const int other = named.first->second;
                    throw MissionError(fields.PathOf("name"), "object " + std::to_string(other) + " is already named " +
                                                                  Quoted(world.Find(other)->name));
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
