// Fixture for design-note tests: a library fixture plus helpers that build
// objects with names, archetypes, metaproperties and notes in the simulated
// world, and reach the services that serve them.
#ifndef BRACKLE_TESTS_SUPPORT_NOTE_WORLD_H
#define BRACKLE_TESTS_SUPPORT_NOTE_WORLD_H

#include <optional>
#include <string>
#include <vector>

#include "lib/notes/param_cache_global.h"
#include "sim/services/object_srv.h"
#include "sim/managers/property_manager.h"
#include "sim/managers/sim_manager.h"
#include "sim/managers/trait_manager.h"
#include "tests/support/library_fixture.h"

class NoteWorldTest : public LibraryTest {
protected:
    // The cache holds two references for its life: give them back first.
    void TearDown() override {
        ReleaseParamCache();
        LibraryTest::TearDown();
    }

    // An object; metaproperties listed in the order they were added.
    void AddObject(int id, const std::string& name = "", int archetype = 0, std::vector<int> metas = {}) {
        sim::WorldObject& object = host.world.Ensure(id);
        object.name = name;
        object.archetype = archetype;
        object.metaProperties = std::move(metas);
    }
    // Writes obj's own note as the game would (listeners are told).
    void SetNote(int obj, const std::optional<std::string>& text) { Notes().Write(obj, text); }
    // obj's own note in the world, or nullopt.
    std::optional<std::string> NoteOf(int obj) {
        const sim::WorldObject* object = host.world.Find(obj);
        if (object == nullptr) return std::nullopt;
        auto found = object->properties.find("DesignNote");
        if (found == object->properties.end()) return std::nullopt;
        return found->second.text;
    }

    sim::SimDesignNoteProperty& Notes() { return host.Manager<sim::SimPropertyManager>()->DesignNote(); }
    sim::SimSimManager& SimManager() { return *host.Manager<sim::SimSimManager>(); }
    sim::SimTraitManager& Traits() { return *host.Manager<sim::SimTraitManager>(); }
    sim::SimObjectSrv& Objects() { return *host.Service<sim::SimObjectSrv>(); }

    // A copy of a cache value (null stays null), for comparisons.
    static std::optional<std::string> Text(const char* value) {
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
};

#endif
