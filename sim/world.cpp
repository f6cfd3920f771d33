#include "sim/world.h"

#include <cctype>

namespace sim {

bool NoCaseLess::operator()(const std::string& a, const std::string& b) const {
    const size_t common = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < common; ++i) {
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb;
    }
    return a.size() < b.size();
}

WorldObject* World::Find(int id) {
    auto found = objects.find(id);
    return found == objects.end() ? nullptr : &found->second;
}

const WorldObject* World::Find(int id) const {
    auto found = objects.find(id);
    return found == objects.end() ? nullptr : &found->second;
}

WorldObject& World::Ensure(int id) {
    WorldObject& object = objects[id];
    object.id = id;
    return object;
}

}  // namespace sim
