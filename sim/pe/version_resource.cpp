#include "sim/pe/version_resource.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "sim/pe/pe_format.h"

namespace pe {

namespace {

constexpr uint32_t kResourceTypeVersion = 16;
constexpr uint32_t kFixedInfoSignature = 0xFEEF04BDu;
constexpr uint32_t kSubdirectoryBit = 0x80000000u;
constexpr std::size_t kDirectoryHeaderSize = 16;
constexpr std::size_t kEntrySize = 8;
// Resource trees are three levels deep (type, name, language); a deeper
// chain in a damaged file must not lead the walk in circles.
constexpr int kMaxDepth = 3;

// Follows the first matching entry down the resource tree: at the top level
// the entry whose id is `typeId`, below it the first entry. Answers the
// offset (from the tree's start) of the data entry reached, or false.
bool FindDataEntry(const RvaReader& image, uint32_t treeRva, uint32_t typeId, uint32_t* dataEntry) {
    uint32_t directory = 0;  // offset of the current directory in the tree
    for (int depth = 0; depth < kMaxDepth; ++depth) {
        uint16_t named = 0, ids = 0;
        if (!image.U16(treeRva + directory + 12, &named) || !image.U16(treeRva + directory + 14, &ids)) return false;
        const uint32_t count = static_cast<uint32_t>(named) + ids;
        bool found = false;
        uint32_t target = 0;
        for (uint32_t i = 0; i < count && !found; ++i) {
            const uint32_t entry = treeRva + directory + static_cast<uint32_t>(kDirectoryHeaderSize + i * kEntrySize);
            uint32_t name = 0;
            if (!image.U32(entry, &name) || !image.U32(entry + 4, &target)) return false;
            found = depth > 0 || name == typeId;
        }
        if (!found) return false;
        if ((target & kSubdirectoryBit) == 0) {
            *dataEntry = target;
            return depth == kMaxDepth - 1;
        }
        directory = target & ~kSubdirectoryBit;
    }
    return false;
}

}  // namespace

std::string ReadFileVersion(const uint8_t* data, std::size_t size) {
    Headers headers;
    if (!ReadHeaders(data, size, &headers, nullptr)) return "";
    const DataDirectory resources = headers.Dir(kDirResource);
    if (resources.rva == 0 || resources.size == 0) return "";
    const RvaReader image(data, size, headers, /*mapped=*/false);
    uint32_t dataEntry = 0, blockRva = 0, blockSize = 0;
    if (!FindDataEntry(image, resources.rva, kResourceTypeVersion, &dataEntry) ||
        !image.U32(resources.rva + dataEntry, &blockRva) || !image.U32(resources.rva + dataEntry + 4, &blockSize)) {
        return "";
    }
    // The fixed part of the version block follows its UTF-16 key at a
    // 4-byte boundary; its signature marks it, whatever the key's padding.
    for (uint32_t at = 0; at + 16 <= blockSize; at += 4) {
        uint32_t signature = 0, high = 0, low = 0;
        if (!image.U32(blockRva + at, &signature)) return "";
        if (signature != kFixedInfoSignature) continue;
        if (!image.U32(blockRva + at + 8, &high) || !image.U32(blockRva + at + 12, &low)) return "";
        std::string version = std::to_string(high >> 16) + "." + std::to_string(high & 0xFFFFu) + "." +
                              std::to_string(low >> 16);
        if ((low & 0xFFFFu) != 0) version += "." + std::to_string(low & 0xFFFFu);
        return version;
    }
    return "";
}

std::string ReadFileVersion(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char magic[2] = {};
    if (!in.read(magic, 2) || magic[0] != 'M' || magic[1] != 'Z') return "";
    in.seekg(0);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ReadFileVersion(bytes.data(), bytes.size());
}

}  // namespace pe
