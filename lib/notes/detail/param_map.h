// tParamMap: one object's own design-note parameters, name to value.
//
// Owns the parsed copies of the note texts it was filled from; names and
// values point into them, so a value's address stays valid as long as the
// map lives (moving the map keeps it valid too). At most one entry per name
// (names equal without regard to ASCII case); the first entry added for a
// name wins. Entries are kept sorted by stringless_nocase in one flat
// array, so a lookup is a binary search that allocates nothing.
#ifndef BRACKLE_LIB_NOTES_DETAIL_PARAM_MAP_H
#define BRACKLE_LIB_NOTES_DETAIL_PARAM_MAP_H

#include <memory>
#include <string_view>
#include <vector>

class tParamMap {
public:
    struct sEntry {
        std::string_view name;
        const char* value;  // null: the hiding mark
    };

    tParamMap() = default;
    tParamMap(tParamMap&&) noexcept = default;
    tParamMap& operator=(tParamMap&&) noexcept = default;
    tParamMap(const tParamMap&) = delete;
    tParamMap& operator=(const tParamMap&) = delete;

    // The entry of that name, or null. Allocates nothing.
    const sEntry* Find(std::string_view name) const;
    size_t Size() const { return m_entries.size(); }
    bool Empty() const { return m_entries.empty(); }
    const std::vector<sEntry>& Entries() const { return m_entries; }

    // Filling, as the parser does it: AdoptText keeps a writable copy of a
    // note; Stage adds entries whose texts lie inside an adopted copy, in
    // note order; Commit sorts them in, keeping the first of each name
    // (entries already in the map come before staged ones).
    char* AdoptText(const char* text);
    void Stage(const char* name, const char* value) { m_entries.push_back(sEntry{name, value}); }
    void Commit();

private:
    std::vector<std::unique_ptr<char[]>> m_texts;
    std::vector<sEntry> m_entries;
    size_t m_committed = 0;
};

#endif
