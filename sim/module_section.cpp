/*
 * Tells a PE32 image from an ELF file by its leading signature and hands it to that format's
 * search, which reports where the first section of the wanted name lies in the file. The ELF
 * search reads the header fields itself through Le, while the PE search leaves parsing and range
 * checks to pe::ReadHeaders. *at and *length are written only when a section is found, and *error
 * only when the file is refused.
 */
#include "sim/module_section.h"

#include <cstring>

#include "sim/pe/format/pe_format.h"

namespace sim {

namespace {

// Little-endian fields at `at`, false when they lie outside the bytes.
bool Le(const uint8_t* data, std::size_t size, uint64_t at, unsigned bytes, uint64_t* value) {
    // Subtracting after the first test cannot wrap, whereas at + bytes could for a huge 64-bit
    // offset taken from the file.
    if (at > size || size - at < bytes) return false;
    uint64_t v = 0;
    for (unsigned i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(data[at + i]) << (8 * i);
    *value = v;
    return true;
}

eSectionFind Damaged(std::string* error, const char* why) {
    if (error != nullptr) *error = why;
    return eSectionFind::kNotModule;
}

// The layout of an ELF file's section headers, by its class (32 or 64 bits).
struct ElfLayout {
    unsigned word;        // bytes of an address or offset
    uint64_t shoffAt;     // where e_shoff lies in the file header
    uint64_t shentAt;     // e_shentsize (then e_shnum, e_shstrndx)
    uint64_t nameAt = 0;  // sh_name in a section header
    uint64_t offsetAt;    // sh_offset
    uint64_t sizeAt;      // sh_size
    uint64_t entryMin;    // the least section header size that holds these
};

// e_shoff follows two address-sized fields that start at 0x18: 0x18 + 2 * 4 = 0x20 here, and 0x18
// + 2 * 8 = 0x28 for 64 bits.
constexpr ElfLayout kElf32{4, 0x20, 0x2E, 0, 0x10, 0x14, 0x28};
constexpr ElfLayout kElf64{8, 0x28, 0x3A, 0, 0x18, 0x20, 0x40};

eSectionFind FindElfSection(const uint8_t* data, std::size_t size, const std::string& name, std::size_t* at,
                            std::size_t* length, std::string* error) {
    // The size test must come first: it makes byte 4 (the class, 1 for 32 bits and 2 for 64) and
    // byte 5 (the byte order) readable.
    if (size < 0x40 || (data[4] != 1 && data[4] != 2)) return Damaged(error, "an ELF file of no known class");
    if (data[5] != 1) return Damaged(error, "a big-endian ELF file");
    const ElfLayout& l = data[4] == 1 ? kElf32 : kElf64;
    uint64_t shoff = 0, shent = 0, shnum = 0, shstrndx = 0;
    if (!Le(data, size, l.shoffAt, l.word, &shoff) || !Le(data, size, l.shentAt, 2, &shent) ||
        !Le(data, size, l.shentAt + 2, 2, &shnum) || !Le(data, size, l.shentAt + 4, 2, &shstrndx)) {
        return Damaged(error, "a truncated ELF header");
    }
    // Must precede the next test, where shstrndx >= 0 would hold and report a file without section
    // headers as damaged.
    if (shnum == 0) return eSectionFind::kNone;
    // Testing shent against entryMin first rules out a division by zero. With 200 bytes left after
    // shoff and 40-byte headers, 200 / 40 = 5 sections fit.
    if (shent < l.entryMin || shstrndx >= shnum || shoff > size || (size - shoff) / shent < shnum) {
        return Damaged(error, "ELF section headers outside the file");
    }
    const auto field = [&](uint64_t index, uint64_t offset, unsigned bytes, uint64_t* value) {
        return Le(data, size, shoff + index * shent + offset, bytes, value);
    };
    uint64_t namesAt = 0, namesSize = 0;
    if (!field(shstrndx, l.offsetAt, l.word, &namesAt) || !field(shstrndx, l.sizeAt, l.word, &namesSize) ||
        namesAt > size || size - namesAt < namesSize) {
        return Damaged(error, "the ELF section names lie outside the file");
    }
    for (uint64_t i = 0; i < shnum; ++i) {
        uint64_t nameOffset = 0, offset = 0, bytes = 0;
        if (!field(i, l.nameAt, 4, &nameOffset) || !field(i, l.offsetAt, l.word, &offset) ||
            !field(i, l.sizeAt, l.word, &bytes)) {
            return Damaged(error, "a truncated ELF section header");
        }
        // The name and its NUL must both fit: ".text" needs 6 bytes from nameOffset. A header
        // whose name has less room is passed over, not reported.
        if (nameOffset >= namesSize || namesSize - nameOffset <= name.size()) continue;
        const char* shown = reinterpret_cast<const char*>(data + namesAt + nameOffset);
        // Without the NUL test, ".text" would also match ".text.hot".
        if (std::memcmp(shown, name.data(), name.size()) != 0 || shown[name.size()] != '\0') continue;
        // Only the matching section's range is checked, so a bad range in an earlier header does
        // not end the search.
        if (offset > size || size - offset < bytes) return Damaged(error, "an ELF section outside the file");
        *at = static_cast<std::size_t>(offset);
        *length = static_cast<std::size_t>(bytes);
        return eSectionFind::kFound;
    }
    return eSectionFind::kNone;
}

eSectionFind FindPeSection(const uint8_t* data, std::size_t size, const std::string& name, std::size_t* at,
                           std::size_t* length, std::string* error) {
    pe::Headers headers;
    std::string why;
    if (!pe::ReadHeaders(data, size, &headers, &why)) {
        if (error != nullptr) *error = why;
        return eSectionFind::kNotModule;
    }
    // Cut to what the header's 8-byte name field can hold: ".longname" is looked for as
    // ".longnam".
    const std::string shortName = name.substr(0, 8);
    for (const pe::Section& section : headers.sections) {
        if (section.name != shortName) continue;
        // ReadHeaders has checked that the section's file bytes lie in the
        // file; a virtual size below the file size drops the alignment's
        // padding.
        uint32_t bytes = section.rawSize;
        // With rawSize 0x200 and virtualSize 0x1A4 the length is 0x1A4; a virtualSize of 0 leaves
        // it at 0x200.
        if (section.virtualSize != 0 && section.virtualSize < bytes) bytes = section.virtualSize;
        *at = section.rawOffset;
        *length = bytes;
        return eSectionFind::kFound;
    }
    return eSectionFind::kNone;
}

}  // namespace

eSectionFind FindModuleSection(const uint8_t* data, std::size_t size, const std::string& name, std::size_t* at,
                               std::size_t* length, std::string* error) {
    if (pe::LooksLikePe(data, size)) return FindPeSection(data, size, name, at, length, error);
    if (size >= 4 && data[0] == 0x7F && data[1] == 'E' && data[2] == 'L' && data[3] == 'F') {
        return FindElfSection(data, size, name, at, length, error);
    }
    return Damaged(error, "neither a PE32 image nor an ELF file");
}

}  // namespace sim
