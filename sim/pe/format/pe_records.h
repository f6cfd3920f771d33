// The records of a PE32 image that loading reads, each as a named type with
// one reader: the export directory, the import descriptors, the base
// relocation blocks and the TLS directory. Portable: they read an image
// laid out at its RVAs (LayOut, or the simulated host's mapping) through
// the bounds-checked RvaReader, and answer a reason for every damage they
// meet; nothing here maps memory or runs code. Every walk is bounded by the
// image's size, however its counts and sizes are set.
#ifndef BRACKLE_SIM_PE_FORMAT_PE_RECORDS_H
#define BRACKLE_SIM_PE_FORMAT_PE_RECORDS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/pe/format/pe_format.h"

namespace pe {

// ------------------------------------------------------------------ exports
struct ExportDirectory {
    uint32_t functionCount = 0;
    uint32_t nameCount = 0;
    uint32_t functions = 0;  // RVA of functionCount RVAs
    uint32_t names = 0;      // RVA of nameCount name RVAs, in the order of ordinals
    uint32_t ordinals = 0;   // RVA of nameCount 16-bit indexes into functions
};

// Reads the export directory; false with a reason when it is absent or
// does not lie in the image.
bool ReadExportDirectory(const RvaReader& image, const Headers& headers, ExportDirectory* out, std::string* error);

// The RVA of the export named `name` in *rva; false with a reason: the image
// exports no such name, the export is forwarded to another DLL, or the
// table is damaged. Says nothing of where the RVA points (see CheckCallable).
bool FindExport(const RvaReader& image, const Headers& headers, const std::string& name, uint32_t* rva,
                std::string* error);

// True when code at `rva` may be called: it lies in a section the image
// marks executable. False with a reason naming `what` ("the entry point",
// "ScriptModuleInit") and whether it lies outside the image altogether.
bool CheckCallable(const Headers& headers, uint32_t rva, const std::string& what, std::string* error);

// ------------------------------------------------------------------ imports
struct ImportDescriptor {
    uint32_t lookup = 0;  // RVA of the lookup table (0: use `slots`)
    uint32_t name = 0;    // RVA of the DLL's name
    uint32_t slots = 0;   // RVA of the import address table the loader fills
};

// One imported function and the 4-byte slot that receives its address.
struct Import {
    std::string dll;
    std::string name;  // "#12" for an import by ordinal
    uint32_t slotRva = 0;
};

// Every import of the image in table order; false with a reason when a
// descriptor, a name or a slot does not lie in the image.
bool ReadImports(const RvaReader& image, const Headers& headers, std::vector<Import>* out, std::string* error);

// -------------------------------------------------------------- relocations
struct RelocationBlock {
    uint32_t page = 0;  // RVA the block's 12-bit offsets add to
    uint32_t size = 0;  // bytes, this 8-byte header included
};

// Checks every base relocation of the image laid out in `image` (`size`
// bytes, at least sizeOfImage) and adds `delta` to each 32-bit word they
// name; with delta 0 nothing changes, but a damaged table is still refused.
// False with a reason: no relocations when delta is not 0, the table or a
// block outside the image, a relocation outside the image, a type other
// than absolute or 32-bit.
bool ApplyRelocations(uint8_t* image, std::size_t size, const Headers& headers, uint32_t delta, std::string* error);

// ---------------------------------------------------------------------- TLS
// The TLS directory as the file holds it: virtual addresses, relocated
// with the image.
struct TlsDirectory {
    uint32_t start = 0;      // the template's first byte
    uint32_t end = 0;        // one past its last
    uint32_t index = 0;      // the slot that receives the module's TLS index
    uint32_t callbacks = 0;  // a null-terminated list of callback addresses
    uint32_t zeroFill = 0;   // bytes of zeros after the template
};

// The most a thread's TLS block may hold (template and zero fill): far
// more than a script module's few variables, far less than a damaged
// count could ask for.
constexpr uint32_t kMaxTlsBlock = 1u << 20;

// What a loader needs of the TLS directory, as RVAs checked against the image.
struct TlsPlan {
    bool present = false;
    uint32_t templateRva = 0;
    uint32_t templateSize = 0;
    uint32_t zeroFill = 0;
    bool hasIndex = false;
    uint32_t indexRva = 0;            // in a writable section
    std::vector<uint32_t> callbacks;  // RVAs, each in an executable section
};

// Reads the TLS directory of the image mapped at `base` (the addresses in it
// are relative to that); false with a reason when the directory, the
// template, the index slot, the callback list or a callback lies outside
// the image, the template ends before it starts, or the block would exceed
// kMaxTlsBlock.
bool ReadTls(const RvaReader& image, const Headers& headers, uint32_t base, TlsPlan* out, std::string* error);

}  // namespace pe

#endif
