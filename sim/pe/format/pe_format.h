// The PE32 file format, read from bytes: headers, sections, data
// directories and RVA-to-file-offset. Portable and free of any loading:
// the simulated host's loader maps images with it, and other readers (the
// export table, a version resource) can use it on a file's bytes alone.
#ifndef BRACKLE_SIM_PE_FORMAT_PE_FORMAT_H
#define BRACKLE_SIM_PE_FORMAT_PE_FORMAT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pe {

enum : uint16_t { kMachineI386 = 0x014c };
enum : uint16_t { kFileRelocsStripped = 0x0001, kFileDll = 0x2000 };
enum : uint32_t {
    kSectionExecute = 0x20000000u,
    kSectionRead = 0x40000000u,
    kSectionWrite = 0x80000000u,
};

// Data directory indexes.
enum Directory : unsigned {
    kDirExport = 0,
    kDirImport = 1,
    kDirResource = 2,
    kDirBaseReloc = 5,
    kDirTls = 9,
    kDirIat = 12,
};

struct Section {
    std::string name;  // at most 8 characters, as the header holds it (".eh_fram")
    uint32_t virtualAddress = 0;
    uint32_t virtualSize = 0;
    uint32_t rawOffset = 0;
    uint32_t rawSize = 0;
    uint32_t characteristics = 0;
};

struct DataDirectory {
    uint32_t rva = 0;
    uint32_t size = 0;
};

struct Headers {
    uint16_t machine = 0;
    uint16_t characteristics = 0;
    uint32_t imageBase = 0;
    uint32_t sizeOfImage = 0;
    uint32_t sizeOfHeaders = 0;
    uint32_t entryPoint = 0;  // RVA; 0: none
    uint32_t sectionAlignment = 0;
    uint16_t dllCharacteristics = 0;
    std::vector<DataDirectory> directories;  // always kDirIat + 1 or more entries
    std::vector<Section> sections;

    DataDirectory Dir(unsigned index) const {
        return index < directories.size() ? directories[index] : DataDirectory{};
    }
};

// True when `data` starts with an MZ header pointing at a "PE\0\0" signature.
bool LooksLikePe(const uint8_t* data, std::size_t size);

// Reads the headers of a 32-bit (PE32) image; false with a reason in *error
// for anything else: not a PE file, a 64-bit (PE32+) image, a truncated
// file, sections outside the file.
bool ReadHeaders(const uint8_t* data, std::size_t size, Headers* out, std::string* error);

// The file offset of `rva` in the image's file; false when no section (nor
// the headers) holds it in the file.
bool RvaToOffset(const Headers& headers, uint32_t rva, uint32_t* offset);

// The bytes a section spans in the image: its virtual size, or its file
// size when the virtual size is 0.
inline uint32_t Span(const Section& section) {
    return section.virtualSize != 0 ? section.virtualSize : section.rawSize;
}

// The section holding `rva`, or null.
const Section* SectionOf(const Headers& headers, uint32_t rva);

// The little-endian word at `at`. REQUIRES: 4 readable bytes there (the
// caller checked the span it reads from).
inline uint32_t Le32(const uint8_t* at) {
    return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) | (static_cast<uint32_t>(at[2]) << 16) |
           (static_cast<uint32_t>(at[3]) << 24);
}

// Little-endian reads that never leave [data, data + size): false past the end.
bool Read16(const uint8_t* data, std::size_t size, std::size_t at, uint16_t* value);
bool Read32(const uint8_t* data, std::size_t size, std::size_t at, uint32_t* value);

// The one way a reader of this format fails: `reason` in *error (when
// given), and false.
bool Fail(std::string* error, const std::string& reason);

// "0x1234abcd", for reasons that name an address.
std::string Hex(uint32_t value);

// True when [rva, rva + length) lies inside the image (0 to sizeOfImage),
// without wrapping around.
bool InImage(const Headers& headers, uint32_t rva, uint64_t length);

// Copies the headers and each section's file bytes to their RVAs in
// `image`. REQUIRES: ReadHeaders accepted `data` into `headers`; `image`
// holds headers.sizeOfImage bytes, zeroed.
void LayOut(const uint8_t* data, const Headers& headers, uint8_t* image);

// A view of an image's bytes, addressed by RVA: either the file as it lies
// on disk (RVAs translated through the section table) or an image already
// mapped at its RVAs. Every read is bounds-checked.
class RvaReader {
public:
    RvaReader(const uint8_t* data, std::size_t size, const Headers& headers, bool mapped)
        : m_data(data), m_size(size), m_headers(headers), m_mapped(mapped) {}
    bool U16(uint32_t rva, uint16_t* value) const;
    bool U32(uint32_t rva, uint32_t* value) const;
    // A NUL-terminated string at `rva` (at most `limit` characters); false if unterminated.
    bool String(uint32_t rva, std::string* value, std::size_t limit = 4096) const;
    // A pointer to `length` bytes at `rva`, or null.
    const uint8_t* Bytes(uint32_t rva, std::size_t length) const;

private:
    const uint8_t* m_data;
    std::size_t m_size;
    const Headers& m_headers;
    bool m_mapped;
};

}  // namespace pe

#endif
