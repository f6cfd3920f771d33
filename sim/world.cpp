#include "sim/world.h"

namespace sim {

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

int World::AddFlavor(const std::string& name, LinkDataFormat format) {
    auto found = flavors.find(name);
    int number = 0;
    if (found != flavors.end()) {
        number = found->second;
    } else {
        for (const auto& entry : flavors) number = entry.second > number ? entry.second : number;
        ++number;
        flavors[name] = number;
    }
    flavorFormats[number] = format;
    return number;
}

int World::FlavorNumber(const std::string& name) const {
    auto found = flavors.find(name);
    return found == flavors.end() ? 0 : found->second;
}

std::string World::FlavorName(int number) const {
    for (const auto& entry : flavors) {
        if (entry.second == number) return entry.first;
    }
    return "";
}

LinkDataFormat World::FlavorFormat(int number) const {
    auto found = flavorFormats.find(number);
    return found == flavorFormats.end() ? LinkDataFormat{} : found->second;
}

WorldLink& World::AddLink(int flavor, int source, int dest) {
    WorldLink link;
    link.id = nextLinkId++;
    link.flavor = flavor;
    link.source = source;
    link.dest = dest;
    links.push_back(std::move(link));
    return links.back();
}

WorldLink& World::AddTextLink(int flavor, int source, int dest, const std::string& text) {
    WorldLink& link = AddLink(flavor, source, dest);
    link.hasData = true;
    link.dataIsText = true;
    link.data.assign(text.begin(), text.end());
    link.data.push_back(0);
    return link;
}

WorldLink& World::AddBytesLink(int flavor, int source, int dest, const std::vector<uint8_t>& bytes) {
    WorldLink& link = AddLink(flavor, source, dest);
    link.hasData = true;
    link.data = bytes;
    return link;
}

WorldLink* World::FindLink(int id) {
    for (auto& link : links) {
        if (link.id == id) return &link;
    }
    return nullptr;
}

const WorldLink* World::FindLink(int id) const {
    for (const auto& link : links) {
        if (link.id == id) return &link;
    }
    return nullptr;
}

bool World::RemoveLink(int id) {
    for (auto it = links.begin(); it != links.end(); ++it) {
        if (it->id == id) {
            links.erase(it);
            return true;
        }
    }
    return false;
}

bool World::LinkMatches(const WorldLink& link, int flavor, int source, int dest) {
    return (flavor == 0 || link.flavor == flavor) && (source == 0 || link.source == source) &&
           (dest == 0 || link.dest == dest);
}

}  // namespace sim
