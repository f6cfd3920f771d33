/*
 * Builds a small PE32 DLL as a byte vector and offers helpers that patch, read and map the result.
 * Build fills a Writer, which holds one zeroed page per section and is addressed by RVA; each
 * table writer puts its structures there, notes their RVAs in the Layout and supplies the table's
 * size for the data directory. The relocation table comes last because the TLS table adds entries
 * to it. Only then are the headers written and the sections appended. The later helpers work on a
 * finished file, some finding their place through the pe reader and some by fixed header offsets.
 */
#include "tests/support/pe_builder.h"

#include <cstring>
#include <map>

#include "sim/pe/format/pe_format.h"

namespace petest {

namespace {

constexpr uint32_t kFileAlignment = 0x200;
// Both the room for one section and the section alignment in the header, so consecutive sections
// sit one page apart.
constexpr uint32_t kSectionSpan = 0x1000;
constexpr uint32_t kHeadersSize = 0x200;

struct SectionSpec {
    const char* name;
    uint32_t rva;
    uint32_t characteristics;
};
// The order is fixed: Writer turns an RVA into an index by its page, and Build pairs that index
// with the row here, so row i must have the RVA (i + 1) * 0x1000.
const SectionSpec kSections[] = {
    {".text", kText, 0x60000020u},                                     // code, execute, read
    {".rdata", kRdata, 0x40000040u},                                   // initialised data, read
    {".data", kData, 0xC0000040u},                                     // initialised data, read, write
    {".rsrc", kRsrc, 0x40000040u},   {".reloc", kReloc, 0x42000040u},  // discardable
};
constexpr int kSectionCount = 5;

// The image being built, section by section, written by RVA.
class Writer {
public:
    // The zero fill is relied on: list terminators, import hints, string padding and reserved
    // fields are mostly skipped over rather than written.
    Writer() {
        for (auto& bytes : m_sections) bytes.assign(kSectionSpan, 0);
    }
    // REQUIRES: an RVA from 0x1000 up, inside one of the sections, and data that ends within the
    // same page. RVA 0x2010 gives index 1, offset 0x10. m_used keeps the highest end reached, so
    // writes may come in any order.
    void Bytes(uint32_t rva, const void* data, std::size_t size) {
        const int index = static_cast<int>(rva / kSectionSpan) - 1;
        std::memcpy(m_sections[index].data() + (rva % kSectionSpan), data, size);
        const uint32_t end = rva % kSectionSpan + static_cast<uint32_t>(size);
        if (end > m_used[index]) m_used[index] = end;
    }
    void U16(uint32_t rva, uint16_t value) {
        const uint8_t bytes[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
        Bytes(rva, bytes, 2);
    }
    void U32(uint32_t rva, uint32_t value) {
        const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                                  static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
        Bytes(rva, bytes, 4);
    }
    // A NUL-terminated string at `rva`; answers the RVA after it, 2-aligned.
    uint32_t Text(uint32_t rva, const std::string& text) {
        Bytes(rva, text.c_str(), text.size() + 1);
        // Size + 1 bytes are written, then rounded up to even: from an even RVA, 8 characters
        // advance by 10 and 7 characters by 8.
        return (rva + static_cast<uint32_t>(text.size()) + 2) & ~1u;
    }
    // Rounds up to whole file blocks: 0x200 used bytes stay 0x200, 0x201 become 0x400, and an
    // untouched section gives 0. The result never exceeds the page, as a page is a multiple of the
    // block.
    uint32_t RawSize(int index) const { return (m_used[index] + kFileAlignment - 1) / kFileAlignment * kFileAlignment; }
    const std::vector<uint8_t>& Section(int index) const { return m_sections[index]; }

private:
    std::vector<uint8_t> m_sections[kSectionCount];
    uint32_t m_used[kSectionCount] = {};
};

// Writes the low `bytes` bytes of value, lowest first. It overwrites in place and never grows the
// file, so the range must already exist.
void PutLe(std::vector<uint8_t>& file, std::size_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) file[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Lays out the 40-byte directory, the function, name and ordinal lists, then the text. With two
// exports the lists start at +40, +48 and +56 and the text at +60. Names keep the caller's order,
// so a list meant for binary search must be given sorted.
void WriteExports(Writer& w, const Dll& dll, Layout* layout, uint32_t* size) {
    const uint32_t n = static_cast<uint32_t>(dll.exports.size());
    const uint32_t dir = kRdata, functions = dir + 40, names = functions + 4 * n, ordinals = names + 4 * n;
    uint32_t at = (ordinals + 2 * n + 3) & ~3u;  // the names' text follows the lists
    w.U32(dir + 12, at);
    at = w.Text(at, "test.dll");
    w.U32(dir + 16, 1);  // ordinal base
    w.U32(dir + 20, n);
    w.U32(dir + 24, n);
    w.U32(dir + 28, functions);
    w.U32(dir + 32, names);
    w.U32(dir + 36, ordinals);
    for (uint32_t i = 0; i < n; ++i) {
        w.U32(functions + 4 * i, dll.exports[i].second);
        w.U32(names + 4 * i, at);
        // The ordinal list holds plain indexes into the function list; the ordinal base of 1 is
        // not added here.
        w.U16(ordinals + 2 * i, static_cast<uint16_t>(i));
        at = w.Text(at, dll.exports[i].first);
    }
    layout->exportDirectory = dir;
    layout->exportFunctions = functions;
    *size = at - dir;
}

// Imports follow the export table in .rdata (which holds a few exports).
void WriteImports(Writer& w, const Dll& dll, Layout* layout, uint32_t* size) {
    // The fixed start means the export table, its text included, must fit in the first 0x100 bytes
    // of .rdata.
    const uint32_t descriptors = kRdata + 0x100;
    const uint32_t count = static_cast<uint32_t>(dll.imports.size());
    uint32_t at = descriptors + 20 * (count + 1);
    for (uint32_t d = 0; d < count; ++d) {
        const auto& names = dll.imports[d].second;
        // One entry more than there are names, left zero to end both the lookup list and the slot
        // list.
        const uint32_t entries = static_cast<uint32_t>(names.size()) + 1;
        const uint32_t lookup = at, slots = at + 4 * entries;
        at = slots + 4 * entries;
        for (std::size_t i = 0; i < names.size(); ++i) {
            // Both lists start out pointing at the same hint and name; a loader replaces the slots
            // with addresses, while the lookup list keeps the names.
            w.U32(lookup + 4 * static_cast<uint32_t>(i), at);
            w.U32(slots + 4 * static_cast<uint32_t>(i), at);
            at = w.Text(at + 2, names[i]);  // after a 16-bit hint of 0
        }
        w.U32(descriptors + 20 * d + 0, lookup);
        w.U32(descriptors + 20 * d + 12, at);
        w.U32(descriptors + 20 * d + 16, slots);
        // Text only aligns to 2, and the next DLL's lookup list needs 4.
        at = (w.Text(at, dll.imports[d].first) + 3) & ~3u;
        if (d == 0) layout->firstSlots = slots;
        layout->slots.push_back(slots);
    }
    w.U32(descriptors + 20 * count, 0);  // the terminator, all zero
    layout->importDescriptors = descriptors;
    *size = 20 * (count + 1);
}

// The directory's first four fields hold full addresses, not RVAs, so each includes the image base
// and needs a relocation. The zero-fill field is a plain size and gets none.
void WriteTls(Writer& w, const Dll& dll, Layout* layout, std::vector<uint32_t>* relocations) {
    const uint32_t dir = kData, data = kData + 0x20, index = kData + 0x40, callbacks = kData + 0x50;
    w.Bytes(data, "TLS-TEMPLATE-16!", 16);
    w.U32(dir + 0, kImageBase + data);
    w.U32(dir + 4, kImageBase + data + 16);
    w.U32(dir + 8, kImageBase + index);
    w.U32(dir + 12, kImageBase + callbacks);
    w.U32(dir + 16, dll.tlsZeroFill);
    w.U32(callbacks, dll.tlsCallback ? kImageBase + kText : 0);
    w.U32(callbacks + 4, 0);
    for (uint32_t field : {dir, dir + 4, dir + 8, dir + 12}) relocations->push_back(field);
    // Relocated only when set: a moved image would otherwise turn the terminating 0 into a
    // non-zero address.
    if (dll.tlsCallback) relocations->push_back(callbacks);
    layout->tlsDirectory = dir;
    layout->tlsIndex = index;
    layout->tlsCallbacks = callbacks;
}

// Type 16 -> id 1 -> language 0x409 -> the data entry -> the version block.
void WriteVersion(Writer& w, const std::string& version, Layout* layout, uint32_t* size) {
    // Missing parts stay 0: "1.2.3" gives 1, 2, 3, 0, stored as 0x00010002 and 0x00030000. Each
    // part must begin with a number that fits 16 bits; std::stoul throws on an empty part, as
    // after the dot in "1.".
    uint32_t numbers[4] = {};
    std::size_t start = 0;
    for (int i = 0; i < 4 && start <= version.size(); ++i) {
        numbers[i] = static_cast<uint32_t>(std::stoul(version.substr(start)));
        const std::size_t dot = version.find('.', start);
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    const uint32_t root = kRsrc;
    // Each level is a 16-byte header plus one 8-byte entry, so levels start at 0, 24 and 48 and
    // the data entry at 72. Offsets count from the root; the high bit marks a further directory,
    // so the last one lacks it.
    const uint32_t entries[3][2] = {{16, 0x80000000u | 24}, {1, 0x80000000u | 48}, {0x409, 72}};
    for (uint32_t level = 0; level < 3; ++level) {
        w.U16(root + 24 * level + 14, 1);  // one entry with an id
        w.U32(root + 24 * level + 16, entries[level][0]);
        w.U32(root + 24 * level + 20, entries[level][1]);
    }
    // The data entry takes 16 bytes, hence 88. The block's 40 is 6 bytes of header, 32 of key with
    // its NUL, and 2 of padding. The data entry stores the block's RVA, not an offset from the
    // root.
    const uint32_t block = root + 88, blockSize = 40 + 52;
    w.U32(root + 72, block);
    w.U32(root + 76, blockSize);
    w.U16(block, static_cast<uint16_t>(blockSize));
    w.U16(block + 2, 52);
    const char* key = "VS_VERSION_INFO";
    for (uint32_t i = 0; key[i] != '\0'; ++i) w.U16(block + 6 + 2 * i, static_cast<uint16_t>(key[i]));
    w.U32(block + 40, 0xFEEF04BDu);
    w.U32(block + 44, 0x00010000u);
    w.U32(block + 48, (numbers[0] << 16) | numbers[1]);
    w.U32(block + 52, (numbers[2] << 16) | numbers[3]);
    layout->versionDataEntry = root + 72;
    layout->versionBlock = block;
    *size = 88 + blockSize;
}

// Groups the fields by page, in ascending page order, one block per page: RVA 0x2104 becomes entry
// 0x3104 (type 3, offset 0x104) under page 0x2000. Seven entries are padded to eight, making a
// block of 8 + 16 = 24 bytes.
uint32_t WriteRelocations(Writer& w, const std::vector<uint32_t>& rvas, Layout* layout) {
    std::map<uint32_t, std::vector<uint16_t>> pages;
    for (uint32_t rva : rvas) pages[rva & ~0xFFFu].push_back(static_cast<uint16_t>(0x3000 | (rva & 0xFFF)));
    uint32_t at = kReloc;
    for (auto& [page, entries] : pages) {
        if (entries.size() % 2 != 0) entries.push_back(0);  // an absolute entry pads to 4 bytes
        const uint32_t blockSize = 8 + 2 * static_cast<uint32_t>(entries.size());
        w.U32(at, page);
        w.U32(at + 4, blockSize);
        for (std::size_t i = 0; i < entries.size(); ++i) w.U16(at + 8 + 2 * static_cast<uint32_t>(i), entries[i]);
        at += blockSize;
    }
    layout->relocationTable = kReloc;
    return at - kReloc;
}

}  // namespace

std::vector<uint8_t> Build(const Dll& dll, Layout* layoutOut) {
    Layout layout;
    Writer w;
    // RVA and size by PE directory number: 0 exports, 1 imports, 2 resources, 5 relocations, 9
    // TLS. A row left zero means the image has no such table.
    uint32_t directories[16][2] = {};
    // The first two instructions return 1 and pop three stdcall arguments, which suits a DLL entry
    // point or TLS callback; the lone ret is at offset 8.
    const uint8_t code[] = {0xB8, 0x01, 0x00, 0x00, 0x00, 0xC2, 0x0C, 0x00, 0xC3};  // mov $1,%eax; ret $12; ret
    w.Bytes(kText, code, sizeof code);
    // Written after the stub, so the caller's bytes may replace it, but before the tables, which
    // win any overlap.
    for (const auto& [rva, bytes] : dll.code) w.Bytes(rva, bytes.data(), bytes.size());
    if (!dll.exports.empty()) {
        WriteExports(w, dll, &layout, &directories[0][1]);
        directories[0][0] = kRdata;
    }
    if (!dll.imports.empty()) {
        WriteImports(w, dll, &layout, &directories[1][1]);
        directories[1][0] = layout.importDescriptors;
    }
    // A copy, because WriteTls appends its own fields. Only the caller's fields are filled with
    // their own address; doing that to the TLS fields as well would overwrite their pointers.
    std::vector<uint32_t> relocations = dll.relocations;
    for (uint32_t rva : dll.relocations) w.U32(rva, kImageBase + rva);
    if (dll.tls) {
        WriteTls(w, dll, &layout, &relocations);
        directories[9][0] = layout.tlsDirectory;
        directories[9][1] = 24;
    }
    if (!dll.version.empty()) {
        WriteVersion(w, dll.version, &layout, &directories[2][1]);
        directories[2][0] = kRsrc;
    }
    if (!relocations.empty()) {
        directories[5][1] = WriteRelocations(w, relocations, &layout);
        directories[5][0] = kReloc;
    }

    // The headers fill this block exactly: the section table starts at 0x40 + 4 + 20 + 224 =
    // 0x138, and five rows of 40 bytes end at 0x200. Another section would need a larger
    // kHeadersSize.
    std::vector<uint8_t> file(kHeadersSize, 0);
    file[0] = 'M';
    file[1] = 'Z';
    PutLe(file, 0x3c, 0x40, 4);
    std::memcpy(file.data() + 0x40, "PE\0\0", 4);
    PutLe(file, 0x44, dll.machine, 2);
    PutLe(file, 0x46, kSectionCount, 2);
    PutLe(file, 0x54, 224, 2);     // optional header size
    PutLe(file, 0x56, 0x2102, 2);  // a DLL, 32-bit, executable
    const uint32_t opt = kOptionalHeader;
    PutLe(file, opt + 0, 0x10b, 2);  // PE32
    PutLe(file, opt + 16, dll.entryPoint, 4);
    PutLe(file, opt + 28, kImageBase, 4);
    PutLe(file, opt + 32, kSectionSpan, 4);
    PutLe(file, opt + 36, kFileAlignment, 4);
    PutLe(file, opt + 56, kSizeOfImage, 4);
    PutLe(file, opt + 60, kHeadersSize, 4);
    PutLe(file, opt + 68, 2, 2);  // Windows GUI subsystem
    PutLe(file, opt + 92, 16, 4);
    for (int i = 0; i < 16; ++i) {
        PutLe(file, opt + 96 + 8 * i, directories[i][0], 4);
        PutLe(file, opt + 100 + 8 * i, directories[i][1], 4);
    }
    uint32_t raw = kHeadersSize;
    for (int i = 0; i < kSectionCount; ++i) {
        const uint32_t row = kSectionTable + 40 * static_cast<uint32_t>(i);
        // An untouched section still gets one block of zeros, so every row of the section table
        // has bytes in the file.
        const uint32_t rawSize = w.RawSize(i) == 0 ? kFileAlignment : w.RawSize(i);
        std::memcpy(file.data() + row, kSections[i].name, std::strlen(kSections[i].name));
        PutLe(file, row + 8, rawSize, 4);
        PutLe(file, row + 12, kSections[i].rva, 4);
        PutLe(file, row + 16, rawSize, 4);
        PutLe(file, row + 20, raw, 4);
        PutLe(file, row + 36, kSections[i].characteristics, 4);
        // Keeps raw equal to the file's size at the top of each pass, which is what makes the
        // offset stored in the row correct.
        file.insert(file.end(), w.Section(i).begin(), w.Section(i).begin() + rawSize);
        raw += rawSize;
    }
    if (layoutOut) *layoutOut = layout;
    return file;
}

Dll FullDll() {
    Dll dll;
    dll.exports = {{"Data", kData + 0x100}, {"ScriptModuleInit", kText + 8}};
    dll.imports = {{"KERNEL32.dll", {"GetVersion", "TlsAlloc"}}};
    // Clear of the TLS structures at the start of .data; the last field ends at 0x200, exactly
    // filling the section's first file block.
    dll.relocations = {kData + 0x100, kData + 0x104, kData + 0x1FC};
    dll.tls = true;
    dll.tlsCallback = true;
    dll.version = "1.2.3";
    return dll;
}

// Leaves the file unchanged when the headers cannot be read or the RVA has no file offset. The
// headers are read afresh on each call, so earlier damage to them affects later calls.
void Put32(std::vector<uint8_t>& file, uint32_t rva, uint32_t value) {
    pe::Headers headers;
    uint32_t at = 0;
    if (pe::ReadHeaders(file.data(), file.size(), &headers, nullptr) && pe::RvaToOffset(headers, rva, &at)) {
        PutLe(file, at, value, 4);
    }
}

// Answers 0 when the headers or the RVA cannot be resolved, which looks the same as a stored 0.
uint32_t Get32(const std::vector<uint8_t>& file, uint32_t rva) {
    pe::Headers headers;
    uint32_t at = 0, value = 0;
    if (pe::ReadHeaders(file.data(), file.size(), &headers, nullptr) && pe::RvaToOffset(headers, rva, &at)) {
        pe::Read32(file.data(), file.size(), at, &value);
    }
    return value;
}

// Writes at the offsets Build uses, without parsing, so it also works on headers already made
// unreadable. REQUIRES: index below 16.
void SetDirectory(std::vector<uint8_t>& file, unsigned index, uint32_t rva, uint32_t size) {
    PutLe(file, kOptionalHeader + 96 + 8 * index, rva, 4);
    PutLe(file, kOptionalHeader + 100 + 8 * index, size, 4);
}

// Here `offset` is a position in the file, not an RVA.
void PutHeader32(std::vector<uint8_t>& file, uint32_t offset, uint32_t value) { PutLe(file, offset, value, 4); }

// The image as laid out in memory, indexed by RVA; empty when the headers cannot be read.
std::vector<uint8_t> Mapped(const std::vector<uint8_t>& file) {
    pe::Headers headers;
    std::vector<uint8_t> image;
    if (!pe::ReadHeaders(file.data(), file.size(), &headers, nullptr)) return image;
    image.assign(headers.sizeOfImage, 0);
    pe::LayOut(file.data(), headers, image.data());
    return image;
}

}  // namespace petest
