/*
 * Looks names up by binary search in the sorted, committed front of one entry array. New entries
 * are appended behind that front and stay invisible to Find until Commit sorts, deduplicates and
 * moves the boundary.
 */
#include "lib/notes/detail/param_map.h"

#include <algorithm>
#include <cstring>

#include "host/engine_text.h"

namespace {
bool EntryLess(const tParamMap::sEntry& a, const tParamMap::sEntry& b) { return CompareNoCase(a.name, b.name) < 0; }
bool EntrySameName(const tParamMap::sEntry& a, const tParamMap::sEntry& b) { return EqualNoCase(a.name, b.name); }
}  // namespace

const tParamMap::sEntry* tParamMap::Find(std::string_view name) const {
    auto found =
        std::lower_bound(m_entries.begin(), m_entries.begin() + static_cast<std::ptrdiff_t>(m_committed), name,
                         [](const sEntry& entry, std::string_view key) { return CompareNoCase(entry.name, key) < 0; });
    // The search yields the first entry not below the name, which may be another one: with "a" and
    // "c" stored, "b" lands on "c" and must give null.
    if (found == m_entries.begin() + static_cast<std::ptrdiff_t>(m_committed) || !EqualNoCase(found->name, name)) {
        return nullptr;
    }
    return &*found;
}

char* tParamMap::AdoptText(const char* text) {
    const size_t size = std::strlen(text) + 1;
    auto copy = std::make_unique<char[]>(size);
    std::memcpy(copy.get(), text, size);
    // Growth of m_texts moves only the owning pointers, so addresses handed out earlier stay
    // valid.
    m_texts.push_back(std::move(copy));
    return m_texts.back().get();
}

void tParamMap::Commit() {
    // Stable: among equal names the committed entries, then the staged ones
    // in note order, so the first entry of each name is the one kept.
    std::stable_sort(m_entries.begin(), m_entries.end(), EntryLess);
    m_entries.erase(std::unique(m_entries.begin(), m_entries.end(), EntrySameName), m_entries.end());
    m_committed = m_entries.size();
}
