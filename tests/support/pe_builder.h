// Small PE32 DLLs built in memory for the tests of the PE reader (and the
// seeds of its fuzz target): headers, five sections at fixed RVAs, and
// whichever of exports, imports, base relocations, TLS and a version
// resource a test asks for. The layout is fixed so that a test can damage
// one record of a built file by its RVA and see that one damage refused.
#ifndef BRACKLE_TESTS_SUPPORT_PE_BUILDER_H
#define BRACKLE_TESTS_SUPPORT_PE_BUILDER_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace petest {

// Where things lie in every built image.
constexpr uint32_t kImageBase = 0x10000000;
constexpr uint32_t kText = 0x1000;   // code: read, execute
constexpr uint32_t kRdata = 0x2000;  // export and import tables: read
constexpr uint32_t kData = 0x3000;   // TLS records, words to relocate: read, write
constexpr uint32_t kRsrc = 0x4000;   // the version resource: read
constexpr uint32_t kReloc = 0x5000;  // base relocations: read
constexpr uint32_t kSizeOfImage = 0x6000;
constexpr uint32_t kOptionalHeader = 0x58;  // file offset of the optional header
constexpr uint32_t kSectionTable = 0x138;   // file offset of the section table

struct Dll {
    uint16_t machine = 0x014c;
    uint32_t entryPoint = kText;  // "mov $1, %eax; ret $12" is there
    // Exported names and their RVAs (kText + 8 is a "ret").
    std::vector<std::pair<std::string, uint32_t>> exports;
    // DLL name and the names imported from it.
    std::vector<std::pair<std::string, std::vector<std::string>>> imports;
    // RVAs of 32-bit words that hold addresses (each is set to kImageBase + its RVA).
    std::vector<uint32_t> relocations;
    bool tls = false;
    uint32_t tlsZeroFill = 0;
    bool tlsCallback = false;  // one callback, at kText
    std::string version;       // "1.2.3.4"; empty: no version resource
    // Machine code written into .text at these RVAs (from kText + 0x10 on:
    // the code above lies before it).
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> code;
};

// Where the records of a built image lie (RVAs; 0 when absent).
struct Layout {
    uint32_t exportDirectory = 0;
    uint32_t exportFunctions = 0;
    uint32_t importDescriptors = 0;
    uint32_t firstSlots = 0;      // the first descriptor's import address table
    std::vector<uint32_t> slots;  // each descriptor's, in the order of Dll::imports
    uint32_t relocationTable = 0;
    uint32_t tlsDirectory = 0;
    uint32_t tlsIndex = 0;
    uint32_t tlsCallbacks = 0;
    uint32_t versionDataEntry = 0;
    uint32_t versionBlock = 0;
};

std::vector<uint8_t> Build(const Dll& dll, Layout* layout = nullptr);

// A DLL with every record: exports ScriptModuleInit (in code) and Data
// (in .data), imports two names from KERNEL32.dll, relocations, TLS with a
// callback, version 1.2.3.
Dll FullDll();

// Edits of a built file: the 32-bit word at `rva`, a data directory, a
// section header's field (at `field`, an offset in its 40 bytes).
void Put32(std::vector<uint8_t>& file, uint32_t rva, uint32_t value);
uint32_t Get32(const std::vector<uint8_t>& file, uint32_t rva);
void SetDirectory(std::vector<uint8_t>& file, unsigned index, uint32_t rva, uint32_t size);
void PutHeader32(std::vector<uint8_t>& file, uint32_t offset, uint32_t value);

// The image laid out at its RVAs (sizeOfImage bytes), as a loader maps it.
std::vector<uint8_t> Mapped(const std::vector<uint8_t>& file);

}  // namespace petest

#endif
