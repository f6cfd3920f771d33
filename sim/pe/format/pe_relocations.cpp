#include "sim/pe/format/pe_records.h"

#include <cstring>

namespace pe {

namespace {

constexpr uint32_t kBlockHeaderSize = 8;  // page RVA, block size
constexpr uint16_t kRelAbsolute = 0;      // padding: nothing to do
constexpr uint16_t kRelHighLow = 3;       // a 32-bit address

bool ReadBlock(const RvaReader& image, uint32_t at, RelocationBlock* out) {
    return image.U32(at, &out->page) && image.U32(at + 4, &out->size);
}

// Checks the entries of `block` (at `at`) and applies them with `delta`.
bool ApplyBlock(const RvaReader& reader, uint8_t* image, const Headers& headers, uint32_t at,
                const RelocationBlock& block, uint32_t delta, std::string* error) {
    for (uint32_t entry = kBlockHeaderSize; entry + 2 <= block.size; entry += 2) {
        uint16_t value = 0;
        if (!reader.U16(at + entry, &value)) return Fail(error, "malformed base relocations (an entry)");
        const uint16_t type = value >> 12;
        if (type == kRelAbsolute) continue;
        if (type != kRelHighLow) return Fail(error, "unsupported base relocation (type " + std::to_string(type) + ")");
        const uint32_t offset = value & 0xFFFu;
        const uint64_t target = uint64_t{block.page} + offset;
        if (target > UINT32_MAX || !InImage(headers, static_cast<uint32_t>(target), 4)) {
            return Fail(error, "a base relocation lies outside the image (at RVA " + Hex(block.page) + " + " +
                                   std::to_string(offset) + ")");
        }
        if (delta == 0) continue;
        uint32_t word = 0;
        std::memcpy(&word, image + target, 4);
        word += delta;
        std::memcpy(image + target, &word, 4);
    }
    return true;
}

}  // namespace

bool ApplyRelocations(uint8_t* image, std::size_t size, const Headers& headers, uint32_t delta, std::string* error) {
    const DataDirectory dir = headers.Dir(kDirBaseReloc);
    if ((headers.characteristics & kFileRelocsStripped) != 0 || dir.rva == 0) {
        if (delta == 0) return true;
        return Fail(error, "the DLL cannot be moved from its preferred base (no base relocations)");
    }
    if (!InImage(headers, dir.rva, dir.size) || size < headers.sizeOfImage) {
        return Fail(error, "malformed base relocations (the table lies outside the image)");
    }
    const RvaReader reader(image, size, headers, /*mapped=*/true);
    const uint32_t end = dir.rva + dir.size;  // no wrap: the table lies in the image
    for (uint32_t at = dir.rva; end - at >= kBlockHeaderSize;) {
        RelocationBlock block;
        if (!ReadBlock(reader, at, &block)) return Fail(error, "malformed base relocations (a block)");
        // Every block moves the walk forward and stays in the table, so a
        // damaged size can neither loop nor wander.
        if (block.size < kBlockHeaderSize || block.size > end - at) {
            return Fail(error, "malformed base relocations (a block of " + std::to_string(block.size) +
                                   " bytes at RVA " + Hex(at) + ")");
        }
        if (!ApplyBlock(reader, image, headers, at, block, delta, error)) return false;
        at += block.size;
    }
    return true;
}

}  // namespace pe
