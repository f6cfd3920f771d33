#include "sim/pe/format/pe_records.h"

namespace pe {

namespace {

// Offsets in an import descriptor (20 bytes; all zero ends the table).
constexpr uint32_t kImpLookup = 0;
constexpr uint32_t kImpName = 12;
constexpr uint32_t kImpSlots = 16;
constexpr uint32_t kImportDescriptorSize = 20;
constexpr uint32_t kImportByOrdinal = 0x80000000u;
constexpr uint32_t kHintSize = 2;  // a 16-bit hint precedes an imported name

bool ReadDescriptor(const RvaReader& image, const Headers& headers, uint32_t at, ImportDescriptor* out) {
    return InImage(headers, at, kImportDescriptorSize) && image.U32(at + kImpLookup, &out->lookup) &&
           image.U32(at + kImpName, &out->name) && image.U32(at + kImpSlots, &out->slots);
}

// The imports of one descriptor, appended to *out.
bool ReadDescriptorImports(const RvaReader& image, const Headers& headers, const ImportDescriptor& descriptor,
                           const std::string& dll, std::vector<Import>* out, std::string* error) {
    const uint32_t lookup = descriptor.lookup != 0 ? descriptor.lookup : descriptor.slots;
    for (uint32_t i = 0;; ++i) {
        const uint64_t offset = uint64_t{4} * i;
        uint32_t entry = 0;
        if (!InImage(headers, lookup, offset + 4) || !image.U32(lookup + static_cast<uint32_t>(offset), &entry)) {
            return Fail(error, "malformed import table (the list of " + dll + " runs out of the image)");
        }
        if (entry == 0) return true;
        if (!InImage(headers, descriptor.slots, offset + 4)) {
            return Fail(error, "malformed import table (the address table of " + dll + " lies outside the image)");
        }
        Import import{dll, "", descriptor.slots + static_cast<uint32_t>(offset)};
        if ((entry & kImportByOrdinal) != 0) {
            import.name = "#" + std::to_string(entry & 0xFFFFu);
        } else if (!image.String(entry + kHintSize, &import.name)) {
            return Fail(error, "malformed import table (a name imported from " + dll + ")");
        }
        out->push_back(std::move(import));
    }
}

}  // namespace

bool ReadImports(const RvaReader& image, const Headers& headers, std::vector<Import>* out, std::string* error) {
    out->clear();
    const DataDirectory dir = headers.Dir(kDirImport);
    if (dir.rva == 0) return true;
    for (uint64_t at = dir.rva;; at += kImportDescriptorSize) {
        ImportDescriptor descriptor;
        if (at > headers.sizeOfImage || !ReadDescriptor(image, headers, static_cast<uint32_t>(at), &descriptor)) {
            return Fail(error, "malformed import table (a descriptor lies outside the image)");
        }
        if (descriptor.name == 0 && descriptor.slots == 0) return true;
        std::string dll;
        if (!image.String(descriptor.name, &dll)) return Fail(error, "malformed import table (a DLL name)");
        if (!ReadDescriptorImports(image, headers, descriptor, dll, out, error)) return false;
    }
}

}  // namespace pe
