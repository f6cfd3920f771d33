/*
 * Turns the bytes of a PE32 file into a Headers record, then uses that record to find file bytes
 * by RVA or to lay the image out in memory. ReadHeaders has to succeed first: it checks the header
 * and section ranges against the file and image sizes, and LayOut copies by those ranges without
 * testing them again. RvaReader serves reads by RVA from either form, the raw file or a laid-out
 * image, with m_mapped telling which.
 */
#include "sim/pe/format/pe_format.h"

#include <cstring>

namespace pe {

namespace {

constexpr uint16_t kMagicPe32 = 0x10b;
constexpr uint16_t kMagicPe32Plus = 0x20b;
constexpr std::size_t kSectionHeaderSize = 40;
// Offsets in the PE32 optional header.
constexpr std::size_t kOptEntryPoint = 16;
constexpr std::size_t kOptImageBase = 28;
constexpr std::size_t kOptSectionAlignment = 32;
constexpr std::size_t kOptSizeOfImage = 56;
constexpr std::size_t kOptSizeOfHeaders = 60;
constexpr std::size_t kOptDllCharacteristics = 70;
constexpr std::size_t kOptNumberOfRvaAndSizes = 92;
constexpr std::size_t kOptDirectories = 96;

}  // namespace

// Returns false so that a failed check can set its reason and return in one statement; a null
// `error` drops the reason.
bool Fail(std::string* error, const std::string& reason) {
    if (error) *error = reason;
    return false;
}

// Writes eight digits, the highest four bits first, so leading zeros stay: 0x1a2b gives
// "0x00001a2b".
std::string Hex(uint32_t value) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text = "0x";
    for (int shift = 28; shift >= 0; shift -= 4) text += kDigits[(value >> shift) & 0xFu];
    return text;
}

// `length` is 64-bit so that callers can pass a count times an entry size without wrapping. With
// sizeOfImage 0x3000, rva 0x2ff0 leaves room for 0x10 bytes; rva 0x3000 passes only with length 0.
bool InImage(const Headers& headers, uint32_t rva, uint64_t length) {
    return rva <= headers.sizeOfImage && headers.sizeOfImage - rva >= length;
}

// REQUIRES: `headers` was filled by ReadHeaders from this `data`, and `image` has room for
// sizeOfImage bytes. Bytes that no copy reaches keep what the caller put there.
void LayOut(const uint8_t* data, const Headers& headers, uint8_t* image) {
    // An empty image has no storage at all: copy nothing rather than pass null.
    if (headers.sizeOfHeaders != 0) std::memcpy(image, data, headers.sizeOfHeaders);
    for (const Section& section : headers.sections) {
        // A section's file bytes beyond its virtual size are padding.
        const uint32_t copy =
            section.rawSize < section.virtualSize || section.virtualSize == 0 ? section.rawSize : section.virtualSize;
        // With rawSize 0x200, a virtualSize of 0x1a4 copies 0x1a4 bytes, and one of 0x1000 copies
        // 0x200.
        if (copy != 0) std::memcpy(image + section.virtualAddress, data + section.rawOffset, copy);
    }
}

bool Read16(const uint8_t* data, std::size_t size, std::size_t at, uint16_t* value) {
    if (at > size || size - at < 2) return false;
    *value = static_cast<uint16_t>(data[at] | (data[at + 1] << 8));
    return true;
}

bool Read32(const uint8_t* data, std::size_t size, std::size_t at, uint32_t* value) {
    if (at > size || size - at < 4) return false;
    *value = Le32(data + at);
    return true;
}

bool LooksLikePe(const uint8_t* data, std::size_t size) {
    uint32_t peOffset = 0;
    // The size test covers both letters and the offset field, which ends at 0x3c + 4 = 64.
    if (size < 64 || data[0] != 'M' || data[1] != 'Z' || !Read32(data, size, 0x3c, &peOffset)) return false;
    return peOffset <= size && size - peOffset >= 4 && std::memcmp(data + peOffset, "PE\0\0", 4) == 0;
}

bool ReadHeaders(const uint8_t* data, std::size_t size, Headers* out, std::string* error) {
    if (!LooksLikePe(data, size)) return Fail(error, "not a PE file (no MZ header with a PE signature)");
    uint32_t pe = 0;
    Read32(data, size, 0x3c, &pe);
    // Cannot wrap or pass the end, as LooksLikePe found the four signature bytes at this offset
    // inside the file.
    const std::size_t coff = pe + 4;
    uint16_t sectionCount = 0, optionalSize = 0, magic = 0;
    if (!Read16(data, size, coff, &out->machine) || !Read16(data, size, coff + 2, &sectionCount) ||
        !Read16(data, size, coff + 16, &optionalSize) || !Read16(data, size, coff + 18, &out->characteristics)) {
        return Fail(error, "truncated PE file (in the file header)");
    }
    const std::size_t opt = coff + 20;
    if (!Read16(data, size, opt, &magic)) return Fail(error, "truncated PE file (no optional header)");
    // The magic is judged before other optional header fields are read, because PE32+ places some
    // of them at other offsets.
    if (magic == kMagicPe32Plus) return Fail(error, "a 64-bit PE file (PE32+); the engine loads 32-bit modules only");
    if (magic != kMagicPe32)
        return Fail(error, "not a PE32 image (optional header magic " + std::to_string(magic) + ")");
    uint32_t directoryCount = 0;
    if (optionalSize < kOptDirectories || opt + optionalSize > size ||
        !Read32(data, size, opt + kOptEntryPoint, &out->entryPoint) ||
        !Read32(data, size, opt + kOptImageBase, &out->imageBase) ||
        !Read32(data, size, opt + kOptSectionAlignment, &out->sectionAlignment) ||
        !Read32(data, size, opt + kOptSizeOfImage, &out->sizeOfImage) ||
        !Read32(data, size, opt + kOptSizeOfHeaders, &out->sizeOfHeaders) ||
        !Read16(data, size, opt + kOptDllCharacteristics, &out->dllCharacteristics) ||
        !Read32(data, size, opt + kOptNumberOfRvaAndSizes, &directoryCount)) {
        return Fail(error, "truncated PE file (in the optional header)");
    }
    // An optional header of 224 bytes leaves 224 - 96 = 128 bytes, room for 16 directories of 8
    // bytes. The test before this one keeps the subtraction from going below zero.
    if (directoryCount > (optionalSize - kOptDirectories) / 8)
        return Fail(error, "malformed PE file (data directories)");
    // The list reaches at least index kDirIat; entries the file does not give stay zero, which
    // ReadExportDirectory takes to mean no table.
    out->directories.assign(directoryCount < kDirIat + 1 ? kDirIat + 1 : directoryCount, DataDirectory{});
    for (uint32_t i = 0; i < directoryCount; ++i) {
        // The results need no test: the count fits the optional header, which was found to lie
        // inside the file.
        Read32(data, size, opt + kOptDirectories + std::size_t{8} * i, &out->directories[i].rva);
        Read32(data, size, opt + kOptDirectories + std::size_t{8} * i + 4, &out->directories[i].size);
    }
    const std::size_t table = opt + optionalSize;
    if (table + sectionCount * kSectionHeaderSize > size)
        return Fail(error, "truncated PE file (in the section table)");
    // LayOut relies on both halves: it copies sizeOfHeaders bytes out of the file and into the
    // image.
    if (out->sizeOfHeaders > size || out->sizeOfImage < out->sizeOfHeaders) {
        return Fail(error, "malformed PE file (header or image size)");
    }
    out->sections.clear();
    for (uint16_t i = 0; i < sectionCount; ++i) {
        const uint8_t* row = data + table + i * kSectionHeaderSize;
        Section section;
        // A name that fills all 8 bytes has no NUL, so the length is bounded by the field.
        section.name.assign(reinterpret_cast<const char*>(row), strnlen(reinterpret_cast<const char*>(row), 8));
        const std::size_t at = table + i * kSectionHeaderSize;
        Read32(data, size, at + 8, &section.virtualSize);
        Read32(data, size, at + 12, &section.virtualAddress);
        Read32(data, size, at + 16, &section.rawSize);
        Read32(data, size, at + 20, &section.rawOffset);
        Read32(data, size, at + 36, &section.characteristics);
        // A section without file bytes is accepted whatever its rawOffset says, since nothing is
        // read from there.
        if (section.rawSize != 0 && (section.rawOffset > size || size - section.rawOffset < section.rawSize)) {
            return Fail(error, "truncated PE file (section " + section.name + " ends past the end of the file)");
        }
        // The larger size has to fit, so whichever of the two LayOut copies stays inside the
        // image.
        const uint32_t span = section.virtualSize > section.rawSize ? section.virtualSize : section.rawSize;
        if (section.virtualAddress > out->sizeOfImage || out->sizeOfImage - section.virtualAddress < span) {
            return Fail(error, "malformed PE file (section " + section.name + " lies outside the image)");
        }
        out->sections.push_back(section);
    }
    return true;
}

// Takes the first match in section table order; the result points into `headers` and lives only as
// long as its section list stays unchanged.
const Section* SectionOf(const Headers& headers, uint32_t rva) {
    for (const Section& section : headers.sections) {
        if (rva >= section.virtualAddress && rva - section.virtualAddress < Span(section)) return &section;
    }
    return nullptr;
}

bool RvaToOffset(const Headers& headers, uint32_t rva, uint32_t* offset) {
    // The headers lie at the same place in the file and in the image, so their RVAs are file
    // offsets already.
    if (rva < headers.sizeOfHeaders) {
        *offset = rva;
        return true;
    }
    const Section* section = SectionOf(headers, rva);
    // The part of a section past its rawSize exists only in memory and has no file offset.
    // Otherwise, with virtualAddress 0x1000 and rawOffset 0x400, rva 0x1010 gives 0x410.
    if (section == nullptr || rva - section->virtualAddress >= section->rawSize) return false;
    *offset = section->rawOffset + (rva - section->virtualAddress);
    return true;
}

// In a laid-out image the RVA is itself the index into the data; in a raw file it is translated
// first. The pointer refers to the reader's data, not to a copy.
const uint8_t* RvaReader::Bytes(uint32_t rva, std::size_t length) const {
    uint32_t at = rva;
    if (!m_mapped && !RvaToOffset(m_headers, rva, &at)) return nullptr;
    if (at > m_size || m_size - at < length) return nullptr;
    return m_data + at;
}

bool RvaReader::U16(uint32_t rva, uint16_t* value) const {
    const uint8_t* bytes = Bytes(rva, 2);
    if (bytes == nullptr) return false;
    *value = static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
    return true;
}

bool RvaReader::U32(uint32_t rva, uint32_t* value) const {
    const uint8_t* bytes = Bytes(rva, 4);
    return bytes != nullptr && Read32(bytes, 4, 0, value);
}

bool RvaReader::String(uint32_t rva, std::string* value, std::size_t limit) const {
    value->clear();
    // Each byte is looked up by its own RVA, so a string that runs out of its section's file bytes
    // is not simply read on in file order. The NUL must come within `limit` bytes: with a limit of
    // 4, "abc" succeeds and "abcd" fails, leaving the bytes read so far in *value.
    for (std::size_t i = 0; i < limit; ++i) {
        const uint8_t* byte = Bytes(rva + static_cast<uint32_t>(i), 1);
        if (byte == nullptr) return false;
        if (*byte == 0) return true;
        value->push_back(static_cast<char>(*byte));
    }
    return false;
}

}  // namespace pe
