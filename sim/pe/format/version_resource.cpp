#include "sim/pe/format/version_resource.h"

#include <vector>

#include "sim/pe/format/file_bytes.h"
#include "sim/pe/format/pe_format.h"

namespace pe {

namespace {

constexpr uint32_t kResourceTypeVersion = 16;
constexpr uint32_t kFixedInfoSignature = 0xFEEF04BDu;
constexpr uint32_t kSubdirectoryBit = 0x80000000u;
constexpr uint32_t kDirectoryHeaderSize = 16;
constexpr uint32_t kEntrySize = 8;
constexpr uint32_t kDataEntrySize = 16;  // block RVA, block size, code page, reserved
constexpr uint32_t kFixedInfoPart = 16;  // signature, structure version, file version (two words)
// Resource trees are three levels deep (type, name, language); a deeper
// chain in a damaged file must not lead the walk in circles.
constexpr int kLevels = 3;

// One level of the tree: the target of the entry whose id is `typeId`
// (the first entry when `anyEntry`) in the directory at `directory` (an
// offset from the tree's start). 1 found, 0 absent, -1 damaged. The
// directory's entries are read as one bounds-checked block, so a damaged
// count costs no more than the file holds.
int FindEntry(const RvaReader& image, uint32_t treeRva, uint32_t directory, bool anyEntry, uint32_t typeId,
              uint32_t* target) {
    uint16_t named = 0, ids = 0;
    const uint32_t at = treeRva + directory;
    if (at < treeRva || !image.U16(at + 12, &named) || !image.U16(at + 14, &ids)) return -1;
    const uint32_t count = static_cast<uint32_t>(named) + ids;
    const uint8_t* entries = image.Bytes(at + kDirectoryHeaderSize, std::size_t{count} * kEntrySize);
    if (entries == nullptr) return -1;
    for (uint32_t i = 0; i < count; ++i) {
        if (anyEntry || Le32(entries + i * kEntrySize) == typeId) {
            *target = Le32(entries + i * kEntrySize + 4);
            return 1;
        }
    }
    return 0;
}

// Follows the version type's branch down the tree to its data entry (an
// offset from the tree's start). 1 found, 0 no version resource, -1 damaged.
int FindDataEntry(const RvaReader& image, uint32_t treeRva, uint32_t* dataEntry) {
    uint32_t directory = 0;
    for (int level = 0; level < kLevels; ++level) {
        uint32_t target = 0;
        const int found = FindEntry(image, treeRva, directory, level > 0, kResourceTypeVersion, &target);
        if (found <= 0) return found;
        const bool subdirectory = (target & kSubdirectoryBit) != 0;
        if (subdirectory != (level < kLevels - 1)) return -1;  // a leaf too early, or a tree too deep
        if (!subdirectory) {
            *dataEntry = target;
            return 1;
        }
        directory = target & ~kSubdirectoryBit;
    }
    return -1;
}

}  // namespace

bool ReadVersionResource(const uint8_t* data, std::size_t size, std::string* version, std::string* error) {
    version->clear();
    Headers headers;
    if (!ReadHeaders(data, size, &headers, error)) return false;
    const DataDirectory resources = headers.Dir(kDirResource);
    if (resources.rva == 0 || resources.size == 0) return true;
    const RvaReader image(data, size, headers, /*mapped=*/false);
    uint32_t dataEntry = 0;
    const int found = FindDataEntry(image, resources.rva, &dataEntry);
    if (found == 0) return true;
    if (found < 0) return Fail(error, "malformed version resource (its resource tree)");
    const uint8_t* entry = image.Bytes(resources.rva + dataEntry, kDataEntrySize);
    if (entry == nullptr) return Fail(error, "malformed version resource (its data entry)");
    const uint32_t blockSize = Le32(entry + 4);
    // The block is read as one span of the file: a size the file cannot
    // hold is refused before any of it is searched.
    const uint8_t* block = image.Bytes(Le32(entry), blockSize);
    if (block == nullptr) {
        return Fail(error, "malformed version resource (a block of " + std::to_string(blockSize) +
                               " bytes that the file does not hold)");
    }
    // The fixed part of the version block follows its UTF-16 key at a
    // 4-byte boundary; its signature marks it, whatever the key's padding.
    for (uint32_t at = 0; blockSize >= kFixedInfoPart && blockSize - at >= kFixedInfoPart; at += 4) {
        if (Le32(block + at) != kFixedInfoSignature) continue;
        const uint32_t high = Le32(block + at + 8), low = Le32(block + at + 12);
        *version = std::to_string(high >> 16) + "." + std::to_string(high & 0xFFFFu) + "." + std::to_string(low >> 16);
        if ((low & 0xFFFFu) != 0) *version += "." + std::to_string(low & 0xFFFFu);
        return true;
    }
    return Fail(error, "malformed version resource (no fixed version part)");
}

std::string ReadFileVersion(const uint8_t* data, std::size_t size) {
    std::string version;
    return ReadVersionResource(data, size, &version, nullptr) ? version : "";
}

std::string ReadFileVersion(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, &bytes, nullptr, 2) || bytes.size() < 2 || bytes[0] != 'M' || bytes[1] != 'Z') return "";
    if (!ReadFileBytes(path, &bytes, nullptr)) return "";
    return ReadFileVersion(bytes.data(), bytes.size());
}

}  // namespace pe
