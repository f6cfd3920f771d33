// "objects": the mission's objects, read as the parser hands them over
// (ObjectsReader, object_fields.h): every object's id, name and own fields
// at once, the fields that name other objects once all are known, so a
// field may refer to any object of the mission, whatever their order.
// Names are looked up in the context's index (MissionContext::objectsByName),
// so reading is linear in the number of objects.

#include <algorithm>
#include <cassert>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "tools/brackle-sim/common/nearest_name.h"
#include "tools/brackle-sim/mission/object_fields.h"
#include "sim/host.h"

namespace brackle_sim {

int ResolveObject(const Json& nameOrId, const std::string& path, const MissionContext& context) {
    const sim::World& world = context.host.world;
    if (nameOrId.is_string()) {
        const std::string& name = nameOrId.get_ref<const std::string&>();
        const auto found = context.objectsByName.find(name);
        if (found != context.objectsByName.end()) return found->second;
        std::vector<std::string_view> names;
        names.reserve(context.objectsByName.size());
        for (const auto& entry : context.objectsByName) names.push_back(entry.first);
        // In id order, so that of two names as near, the same one is
        // offered whatever the map's order.
        std::sort(names.begin(), names.end(), [&](std::string_view a, std::string_view b) {
            return context.objectsByName.at(std::string(a)) < context.objectsByName.at(std::string(b));
        });
        const std::optional<std::string> meant = NearestName(name, names);
        throw MissionError(
            path, "no object is named " + Quoted(name) + (meant ? ": did you mean " + Quoted(*meant) + "?" : ""));
    }
    if (nameOrId.is_number_integer()) {
        const int id = ReadInt32(nameOrId, path);
        if (world.Find(id) == nullptr) throw MissionError(path, "no object has the id " + std::to_string(id));
        return id;
    }
    throw MissionError(path, "expected an object id or name, found " + DescribeJsonType(nameOrId));
}

ObjectsReader::ObjectsReader(MissionContext& context, std::string path) : m_context(context), m_path(std::move(path)) {}

void ObjectsReader::ReadIdAndName(JsonFields& fields) {
    sim::World& world = m_context.host.world;
    const int id = fields.RequiredInt32("id");
    if (id == 0) throw MissionError(fields.PathOf("id"), "0 means no object; choose another id");
    const auto placed = world.objects.try_emplace(id);
    if (!placed.second) throw MissionError(fields.PathOf("id"), "object " + std::to_string(id) + " appears twice");
    sim::WorldObject& object = placed.first->second;
    object.id = id;
    if (auto name = fields.OptionalString("name")) {
        if (!name->empty()) {
            const auto named = m_context.objectsByName.emplace(*name, id);
            if (!named.second) {
                const int other = named.first->second;
                throw MissionError(fields.PathOf("name"), "object " + std::to_string(other) + " is already named " +
                                                              Quoted(world.Find(other)->name));
            }
        }
        object.name = std::move(*name);
    }
}

void ObjectsReader::Take(std::size_t index, Json element) {
    // The first error of an id or a name comes before any other of the
    // section; a later object cannot come before one in an earlier
    // object's fields.
    if (m_idOrNameError) return;
    ObjectEntry entry{0, IndexPath(m_path, index), index};
    try {
        JsonFields fields(element, entry.path);
        ReadIdAndName(fields);
        entry.id = fields.Take("id")->get<int>();
    } catch (const MissionError& error) {
        m_idOrNameError = error;
        return;
    } catch (const nlohmann::json::exception& error) {
        m_idOrNameError = MissionError("", error.what());
        return;
    }
    if (m_fieldError) return;

    std::size_t row = 0;
    bool namesObjects = true;  // kept when its own fields fail: those that name objects come first
    try {
        JsonFields fields(element, entry.path);
        fields.Take("id");
        fields.Take("name");
        namesObjects = ReadObjectFields(fields, entry, m_context, ObjectFieldKind::Own, kObjectFieldRows, &row);
    } catch (const MissionError& error) {
        m_fieldError = error;
    } catch (const nlohmann::json::exception& error) {
        m_fieldError = MissionError("", error.what());
    }
    if (m_fieldError) {
        m_fieldErrorIndex = index;
        m_fieldErrorRow = row;
    }
    if (namesObjects) m_later.push_back(Later{index, std::move(entry), std::move(element)});
}

void ObjectsReader::Inherit(const ObjectEntry&, int item, int ancestor) {
    m_inheritance.push_back(sim::InheritanceEdge{m_later[m_reading].entry.id, ancestor});
    m_inheritancePlaces.push_back(Place{m_reading, item});
}

void ObjectsReader::RefuseInheritanceLoops() const {
    const std::size_t looping = sim::FirstLoopingEdge(m_inheritance);
    if (looping == m_inheritance.size()) return;
    const sim::InheritanceEdge& edge = m_inheritance[looping];
    const Place& place = m_inheritancePlaces[looping];
    const std::string& entryPath = m_later[place.later].entry.path;
    const std::string path =
        place.item < 0 ? MemberPath(entryPath, "archetype")
                       : IndexPath(MemberPath(entryPath, "metaproperties"), static_cast<std::size_t>(place.item));
    throw MissionError(path, "object " + std::to_string(edge.ancestor) + " already inherits from object " +
                                 std::to_string(edge.obj) + ": the inheritance would loop");
}

void ObjectsReader::Finish() {
    if (m_idOrNameError) throw *m_idOrNameError;
    // The fields that name objects, each object's before its own fields'
    // error when it has one; what they inherit is checked for loops up to
    // the first error, which the loop would have come before.
    std::optional<MissionError> error;
    for (m_reading = 0; m_reading < m_later.size() && !error; ++m_reading) {
        Later& later = m_later[m_reading];
        const std::size_t before =
            m_fieldError && later.index == m_fieldErrorIndex ? m_fieldErrorRow : kObjectFieldRows;
        std::size_t row = 0;
        try {
            JsonFields fields(later.element, later.entry.path);
            ReadObjectFields(fields, later.entry, m_context, ObjectFieldKind::NamingObjects, before, &row);
        } catch (const MissionError& thrown) {
            error = thrown;
        } catch (const nlohmann::json::exception& thrown) {
            error = MissionError("", thrown.what());
        }
    }
    RefuseInheritanceLoops();
    if (error) throw *error;
    if (m_fieldError) throw *m_fieldError;

    std::vector<ObjectEntry> containers;
    containers.reserve(m_later.size());
    for (Later& later : m_later) containers.push_back(std::move(later.entry));
    m_later.clear();
    RefuseContainmentLoops(containers, m_context.host.world);
}

void ReadObjectsSection(const Json& value, const std::string& path, MissionContext& context) {
    ReadArray(value, path);
    // The elements went to the reader as the file was parsed.
    assert(context.objects != nullptr);
    context.objects->Finish();
}

}  // namespace brackle_sim
