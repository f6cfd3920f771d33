#include "module/own_image.h"

#include <cstring>

namespace {

// The header records, by their places. The DOS header is read only for
// where the PE header starts; the optional header only for the image's and
// the headers' sizes.
constexpr uint32_t kDosHeaderSize = 64;
constexpr uint32_t kFirstPageSize = 4096;
constexpr uint32_t kDosMagic = 0x5A4D;          // "MZ"
constexpr uint32_t kDosNewHeaderOffset = 0x3C;  // e_lfanew
constexpr uint32_t kPeSignature = 0x00004550;   // "PE\0\0"
constexpr uint32_t kFileHeaderOffset = 4;       // after the signature
constexpr uint32_t kFileHeaderSize = 20;
constexpr uint32_t kNumberOfSectionsOffset = 2;  // in the file header
constexpr uint32_t kOptionalHeaderSizeOffset = 16;
constexpr uint32_t kPe32Magic = 0x10B;
constexpr uint32_t kSizeOfImageOffset = 56;  // in the optional header
constexpr uint32_t kSizeOfHeadersOffset = 60;
constexpr uint32_t kSectionHeaderSize = 40;
constexpr uint32_t kSectionNameSize = 8;
constexpr uint32_t kSectionVirtualSizeOffset = 8;
constexpr uint32_t kSectionAddressOffset = 12;

// Little-endian fields of `bytes[0, limit)`; a read that does not fit
// answers false. At() is for bytes a Fits() has already answered for.
class HeaderReader {
public:
    HeaderReader(const unsigned char* bytes, uint32_t limit) : m_bytes(bytes), m_limit(limit) {}

    bool Fits(uint32_t offset, uint32_t size) const { return offset <= m_limit && size <= m_limit - offset; }

    bool U16(uint32_t offset, uint32_t* value) const {
        if (!Fits(offset, 2)) return false;
        *value = uint32_t(m_bytes[offset]) | uint32_t(m_bytes[offset + 1]) << 8;
        return true;
    }

    bool U32(uint32_t offset, uint32_t* value) const {
        uint32_t low = 0;
        uint32_t high = 0;
        if (!U16(offset, &low) || !U16(offset + 2, &high)) return false;
        *value = low | high << 16;
        return true;
    }

    const unsigned char* At(uint32_t offset) const { return m_bytes + offset; }

private:
    const unsigned char* m_bytes;
    uint32_t m_limit;
};

}  // namespace

bool FindImageSection(const unsigned char* image, const char* name, sImageSection* section) {
    const HeaderReader dos(image, kDosHeaderSize);
    uint32_t magic = 0;
    uint32_t peOffset = 0;
    if (!dos.U16(0, &magic) || magic != kDosMagic || !dos.U32(kDosNewHeaderOffset, &peOffset)) return false;

    // The PE header's start and the fields that size the rest, read within
    // the first page (every loader maps at least that much of the headers);
    // the section table then within the headers' own size.
    const HeaderReader firstPage(image, kFirstPageSize);
    const uint32_t fileHeader = peOffset + kFileHeaderOffset;
    const uint32_t optionalHeader = fileHeader + kFileHeaderSize;
    uint32_t signature = 0;
    uint32_t sectionCount = 0;
    uint32_t optionalSize = 0;
    uint32_t optionalMagic = 0;
    uint32_t imageSize = 0;
    uint32_t headersSize = 0;
    if (!firstPage.U32(peOffset, &signature) || signature != kPeSignature ||
        !firstPage.U16(fileHeader + kNumberOfSectionsOffset, &sectionCount) ||
        !firstPage.U16(fileHeader + kOptionalHeaderSizeOffset, &optionalSize) ||
        !firstPage.U16(optionalHeader, &optionalMagic) || optionalMagic != kPe32Magic ||
        !firstPage.U32(optionalHeader + kSizeOfImageOffset, &imageSize) ||
        !firstPage.U32(optionalHeader + kSizeOfHeadersOffset, &headersSize) || headersSize > imageSize) {
        return false;
    }
    const HeaderReader headers(image, headersSize);

    // The signature lies in the first page, so every offset from here on is
    // below 2^22 (a page and two 16-bit counts of small records): no sum
    // wraps.
    const size_t nameLength = std::strlen(name);
    const size_t compared = nameLength < kSectionNameSize ? nameLength : kSectionNameSize;
    const uint32_t table = optionalHeader + optionalSize;
    for (uint32_t i = 0; i < sectionCount; ++i) {
        const uint32_t entry = table + i * kSectionHeaderSize;
        uint32_t size = 0;
        uint32_t address = 0;
        if (!headers.Fits(entry, kSectionHeaderSize) || !headers.U32(entry + kSectionVirtualSizeOffset, &size) ||
            !headers.U32(entry + kSectionAddressOffset, &address)) {
            return false;
        }
        // The field is NUL-padded when the name is shorter than it.
        const unsigned char* field = headers.At(entry);
        if (std::memcmp(field, name, compared) != 0 || (compared < kSectionNameSize && field[compared] != 0)) continue;
        if (address > imageSize || size > imageSize - address) return false;
        section->start = image + address;
        section->size = size;
        return true;
    }
    return false;
}
