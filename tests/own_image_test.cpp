// The module's look-up of its own sections (module/own_image.h), on a small
// mapped image built here: a name found as the image's eight-byte field
// holds it, and headers that do not add up answered with "not found"
// without a read past them. Portable: the image is a buffer.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "module/own_image.h"

namespace {

constexpr uint32_t kPeHeader = 0x40;
constexpr uint32_t kOptionalHeader = kPeHeader + 24;
constexpr uint32_t kSectionTable = kOptionalHeader + 224;
constexpr uint32_t kHeadersSize = 0x200;
constexpr uint32_t kImageSize = 0x3000;

void Put(std::vector<unsigned char>& image, uint32_t offset, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) image[offset + i] = static_cast<unsigned char>(value >> (8 * i));
}

// A section header row: its eight-byte name, size in memory and address.
void PutSection(std::vector<unsigned char>& image, uint32_t row, const char* name, uint32_t address, uint32_t size) {
    std::memcpy(&image[row], name, std::strlen(name) < 8 ? std::strlen(name) : 8);
    Put(image, row + 8, size, 4);
    Put(image, row + 12, address, 4);
}

// A mapped PE32 image of two sections: ".text" (0x1000, 0x100 bytes) and
// ".eh_frame" cut to its eight bytes (0x2000, 0x80 bytes), as linkers
// write that name into an image.
std::vector<unsigned char> MappedImage() {
    std::vector<unsigned char> image(kImageSize, 0);
    image[0] = 'M';
    image[1] = 'Z';
    Put(image, 0x3c, kPeHeader, 4);
    std::memcpy(&image[kPeHeader], "PE\0\0", 4);
    Put(image, kPeHeader + 4, 0x014c, 2);
    Put(image, kPeHeader + 6, 2, 2);  // sections
    Put(image, kPeHeader + 20, 224, 2);
    Put(image, kOptionalHeader, 0x10b, 2);
    Put(image, kOptionalHeader + 56, kImageSize, 4);
    Put(image, kOptionalHeader + 60, kHeadersSize, 4);
    PutSection(image, kSectionTable, ".text", 0x1000, 0x100);
    PutSection(image, kSectionTable + 40, ".eh_frame", 0x2000, 0x80);
    return image;
}

TEST(OwnImage, FindsASectionByTheNameItsHeaderHolds) {
    const std::vector<unsigned char> image = MappedImage();
    struct Case {
        const char* name;
        bool found;
        uint32_t address;
        uint32_t size;
    };
    const Case cases[] = {
        {".text", true, 0x1000, 0x100},
        {".eh_frame", true, 0x2000, 0x80},  // compared by its first eight bytes
        {".eh_fram", true, 0x2000, 0x80},
        {".eh_frax", false, 0, 0},  // all eight bytes count, the last one too
        {".eh_fra", false, 0, 0},   // a shorter name must meet the field's end
        {".tex", false, 0, 0},      // a name's start is not the name
        {".text2", false, 0, 0},
        {".bss", false, 0, 0},
    };
    for (const Case& c : cases) {
        sImageSection section{nullptr, 0};
        EXPECT_EQ(FindImageSection(image.data(), c.name, &section), c.found) << c.name;
        if (!c.found) continue;
        EXPECT_EQ(section.start, image.data() + c.address) << c.name;
        EXPECT_EQ(section.size, c.size) << c.name;
    }
}

TEST(OwnImage, HeadersThatDoNotAddUpFindNothing) {
    struct Case {
        const char* what;
        std::function<void(std::vector<unsigned char>&)> damage;
    };
    const Case cases[] = {
        {"no MZ", [](auto& image) { image[0] = 'X'; }},
        {"no PE signature", [](auto& image) { image[kPeHeader] = 'X'; }},
        // Well formed, but beyond what the look-up may read before it knows
        // the headers' size.
        {"PE header past the first page",
         [](auto& image) {
             std::memcpy(&image[0x1000], &image[kPeHeader], kHeadersSize - kPeHeader);
             Put(image, 0x3c, 0x1000, 4);
             Put(image, 0x1000 + 24 + 60, 0x1000 + kHeadersSize, 4);
         }},
        {"PE header offset that wraps", [](auto& image) { Put(image, 0x3c, 0xFFFFFFF8u, 4); }},
        {"a 64-bit optional header", [](auto& image) { Put(image, kOptionalHeader, 0x20b, 2); }},
        {"headers larger than the image", [](auto& image) { Put(image, kOptionalHeader + 60, kImageSize + 1, 4); }},
        {"the section past the image's end",
         [](auto& image) { PutSection(image, kSectionTable + 40, ".eh_frame", 0x2000, kImageSize - 0x2000 + 1); }},
        {"the section starting past the image's end",
         [](auto& image) { PutSection(image, kSectionTable + 40, ".eh_frame", kImageSize + 0x1000, 0); }},
        // A third row would lie past the headers' end: it is not read, even
        // when the bytes there look like the row asked for.
        {"a section table longer than the headers",
         [](auto& image) {
             Put(image, kPeHeader + 6, 3, 2);
             Put(image, kOptionalHeader + 60, kSectionTable + 80, 4);
             PutSection(image, kSectionTable, ".text", 0x1000, 0x100);
             PutSection(image, kSectionTable + 40, ".data", 0x2000, 0x80);
             PutSection(image, kSectionTable + 80, ".eh_frame", 0x2000, 0x80);
         }},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> image = MappedImage();
        c.damage(image);
        sImageSection section{nullptr, 0};
        EXPECT_FALSE(FindImageSection(image.data(), ".eh_frame", &section)) << c.what;
    }
}

}  // namespace
