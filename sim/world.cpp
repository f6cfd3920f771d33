/*
 * Holds the mission's objects, link flavors and links, and hands out references and pointers into
 * its own containers. Flavors get consecutive numbers from 1, with 0 left to mean "none" in
 * lookups and "any" in matching. Links get growing ids and are appended, and the binary search
 * behind FindLink and RemoveLink depends on that order.
 */
#include "sim/world.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace sim {

std::string WorldLink::Text() const {
    const char* bytes = reinterpret_cast<const char*>(data.data());
    // The length is capped at the data's size because bytes from AddBytesLink need not contain a
    // NUL.
    return data.empty() ? std::string() : std::string(bytes, strnlen(bytes, data.size()));
}

// ScriptParams links carry a text (a weight, a name); ControlDevice and
// PlayerFactory links carry nothing.
const World::EngineFlavor World::kEngineFlavors[3] = {
    {"ControlDevice", {LinkDataKind::None, 0}},
    {"PlayerFactory", {LinkDataKind::None, 0}},
    {"ScriptParams", {LinkDataKind::Text, 0}},
};

World::World() {
    // Table order fixes the numbers: on a new world the three flavors become 1, 2 and 3, which
    // IsEngineFlavor relies on.
    for (const EngineFlavor& flavor : kEngineFlavors) AddFlavor(flavor.name, flavor.format);
}

bool World::IsEngineFlavor(int number) {
    return number >= 1 && static_cast<std::size_t>(number) <= std::size(kEngineFlavors);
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
    // Indexing creates a missing object and returns an existing one unchanged, so repeated calls
    // do no harm.
    WorldObject& object = objects[id];
    object.id = id;
    return object;
}

int World::AddFlavor(const std::string& name, LinkDataFormat format) {
    // Emplace ignores the proposed number when the name is known. With three flavors present, a
    // new name gets 4 and a known one keeps its own.
    const auto made = flavors.emplace(name, static_cast<int>(flavorsByNumber.size()) + 1);
    if (made.second) flavorsByNumber.push_back(Flavor{name, format});
    const int number = made.first->second;
    // Also runs for a known name, so adding a flavor again replaces its data format but not its
    // number.
    flavorsByNumber[static_cast<std::size_t>(number) - 1].format = format;
    return number;
}

void World::ReserveFlavors(std::size_t more) {
    flavors.reserve(flavors.size() + more);
    flavorsByNumber.reserve(flavorsByNumber.size() + more);
}

int World::FlavorNumber(const std::string& name) const {
    auto found = flavors.find(name);
    return found == flavors.end() ? 0 : found->second;
}

namespace {
// The flavor of `number`, null for a number no flavor has.
const World::Flavor* FlavorOf(const std::vector<World::Flavor>& byNumber, int number) {
    // The test for values below 1 comes first, since a negative number cast to an unsigned type
    // would turn huge.
    if (number < 1 || static_cast<std::size_t>(number) > byNumber.size()) return nullptr;
    return &byNumber[static_cast<std::size_t>(number) - 1];
}
}  // namespace

std::string World::FlavorName(int number) const {
    const Flavor* flavor = FlavorOf(flavorsByNumber, number);
    return flavor == nullptr ? "" : flavor->name;
}

LinkDataFormat World::FlavorFormat(int number) const {
    const Flavor* flavor = FlavorOf(flavorsByNumber, number);
    return flavor == nullptr ? LinkDataFormat{} : flavor->format;
}

WorldLink& World::AddLink(int flavor, int source, int dest) {
    WorldLink link;
    // The id must keep growing with each append; a smaller one at the end would break the binary
    // search.
    link.id = nextLinkId++;
    link.flavor = flavor;
    link.source = source;
    link.dest = dest;
    links.push_back(std::move(link));
    // This refers to the element inside `links`, so finish with it before links are added or
    // removed.
    return links.back();
}

WorldLink& World::AddTextLink(int flavor, int source, int dest, const std::string& text) {
    WorldLink& link = AddLink(flavor, source, dest);
    link.hasData = true;
    link.dataIsText = true;
    link.data.assign(text.begin(), text.end());
    // The closing NUL is part of the data: "abc" is stored as 4 bytes, and Text() stops before the
    // last.
    link.data.push_back(0);
    return link;
}

WorldLink& World::AddBytesLink(int flavor, int source, int dest, const std::vector<uint8_t>& bytes) {
    WorldLink& link = AddLink(flavor, source, dest);
    // Set even for an empty byte list, so such a link has data of size 0, unlike a link from
    // AddLink alone.
    link.hasData = true;
    link.data = bytes;
    return link;
}

// Links are kept in ascending id (ids only grow and removal keeps the
// order), so a lookup is a binary search, whatever the mission's size.
namespace {
// A template so that the const and non-const FindLink share one search and each gets its matching
// iterator type.
template <class Links>
auto LinkPosition(Links& links, int id) {
    auto at = std::lower_bound(links.begin(), links.end(), id,
                               [](const WorldLink& link, int wanted) { return link.id < wanted; });
    // The search stops at the first id not below the wanted one, so equality must be checked:
    // among 2, 5 and 9, looking for 6 lands on 9 and counts as not found.
    return (at != links.end() && at->id == id) ? at : links.end();
}
}  // namespace

WorldLink* World::FindLink(int id) {
    auto at = LinkPosition(links, id);
    return at == links.end() ? nullptr : &*at;
}

const WorldLink* World::FindLink(int id) const {
    auto at = LinkPosition(links, id);
    return at == links.end() ? nullptr : &*at;
}

bool World::RemoveLink(int id) {
    auto at = LinkPosition(links, id);
    if (at == links.end()) return false;
    // Erasing closes the gap without reordering. The id is not handed out again, as nextLinkId is
    // not moved back.
    links.erase(at);
    return true;
}

bool World::LinkMatches(const WorldLink& link, int flavor, int source, int dest) {
    // Zero is a wildcard in each position: (0, 12, 0) matches every link that starts at object 12,
    // and three zeros match every link.
    return (flavor == 0 || link.flavor == flavor) && (source == 0 || link.source == source) &&
           (dest == 0 || link.dest == dest);
}

}  // namespace sim
