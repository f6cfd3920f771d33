/*
 * Looks up a DLL's export by name and checks that an RVA can be called. FindExport reads the
 * directory through ReadExportDirectory, checks that its three lists lie inside the image, then
 * goes from a name to its ordinal entry to a function RVA. CheckCallable is a separate step, since
 * FindExport does not look at which section the result lies in.
 */
#include "sim/pe/format/pe_records.h"

namespace pe {

namespace {

// Offsets in the export directory (40 bytes).
constexpr uint32_t kExpFunctionCount = 20;
constexpr uint32_t kExpNameCount = 24;
constexpr uint32_t kExpFunctions = 28;
constexpr uint32_t kExpNames = 32;
constexpr uint32_t kExpOrdinals = 36;
constexpr uint32_t kExportDirectorySize = 40;

// Whether the NUL-terminated name at `rva` is `name`: 1 yes, 0 no, -1 it
// runs out of the image. Reads at most name.size() + 1 bytes.
int NameIs(const RvaReader& image, uint32_t rva, const std::string& name) {
    // The loop includes the terminator, so looking for "Foo" in "FooBar" fails on the fourth byte,
    // 'B' against 0.
    for (std::size_t i = 0; i <= name.size(); ++i) {
        const uint32_t at = rva + static_cast<uint32_t>(i);
        // at < rva means the 32-bit sum wrapped round, which counts as running out of the image.
        const uint8_t* byte = at < rva ? nullptr : image.Bytes(at, 1);
        if (byte == nullptr) return -1;
        const uint8_t wanted = i < name.size() ? static_cast<uint8_t>(name[i]) : 0;
        if (*byte != wanted) return 0;
    }
    return 1;
}

}  // namespace

bool ReadExportDirectory(const RvaReader& image, const Headers& headers, ExportDirectory* out, std::string* error) {
    const DataDirectory dir = headers.Dir(kDirExport);
    if (dir.rva == 0) return Fail(error, "the DLL exports nothing");
    // InImage goes first so that the field offsets added to dir.rva below cannot wrap.
    if (!InImage(headers, dir.rva, kExportDirectorySize) ||
        !image.U32(dir.rva + kExpFunctionCount, &out->functionCount) ||
        !image.U32(dir.rva + kExpNameCount, &out->nameCount) || !image.U32(dir.rva + kExpFunctions, &out->functions) ||
        !image.U32(dir.rva + kExpNames, &out->names) || !image.U32(dir.rva + kExpOrdinals, &out->ordinals)) {
        return Fail(error, "malformed export table (the directory lies outside the image)");
    }
    return true;
}

bool FindExport(const RvaReader& image, const Headers& headers, const std::string& name, uint32_t* rva,
                std::string* error) {
    ExportDirectory exports;
    if (!ReadExportDirectory(image, headers, &exports, error)) {
        // A DLL without an export table gets the message that names the wanted function; for a
        // malformed table the reason already set is kept.
        return headers.Dir(kDirExport).rva == 0 ? Fail(error, "the DLL does not export " + name) : false;
    }
    // The products are 64-bit because 4 * 0x40000000 names would wrap to 0 in 32 bits and pass the
    // check.
    if (!InImage(headers, exports.names, uint64_t{4} * exports.nameCount) ||
        !InImage(headers, exports.ordinals, uint64_t{2} * exports.nameCount) ||
        !InImage(headers, exports.functions, uint64_t{4} * exports.functionCount)) {
        return Fail(error, "malformed export table (its lists lie outside the image)");
    }
    // The names are compared one by one, so the search does not depend on their being sorted.
    for (uint32_t i = 0; i < exports.nameCount; ++i) {
        uint32_t nameRva = 0;
        if (!image.U32(exports.names + 4 * i, &nameRva)) return Fail(error, "malformed export table (a name)");
        const int match = NameIs(image, nameRva, name);
        if (match < 0) return Fail(error, "malformed export table (a name lies outside the image)");
        if (match == 0) continue;
        uint16_t index = 0;
        // The name and ordinal lists run in parallel, and the ordinal entry indexes the function
        // list: if name 2 has entry 5, its RVA is at functions + 20.
        if (!image.U16(exports.ordinals + 2 * i, &index) || index >= exports.functionCount ||
            !image.U32(exports.functions + 4 * index, rva)) {
            return Fail(error, "malformed export table (the ordinal of " + name + ")");
        }
        const DataDirectory dir = headers.Dir(kDirExport);
        // An RVA inside the export directory's own range points to a forwarder text, not to code.
        if (*rva >= dir.rva && *rva - dir.rva < dir.size) return Fail(error, name + " is forwarded to another DLL");
        return true;
    }
    return Fail(error, "the DLL does not export " + name);
}

bool CheckCallable(const Headers& headers, uint32_t rva, const std::string& what, std::string* error) {
    if (!InImage(headers, rva, 1)) return Fail(error, what + " lies outside the image (RVA " + Hex(rva) + ")");
    const Section* section = SectionOf(headers, rva);
    // An RVA in the headers or in a gap between sections has no section, hence the null test.
    if (section == nullptr || (section->characteristics & kSectionExecute) == 0) {
        return Fail(error, what + " lies outside the image's executable sections (RVA " + Hex(rva) + ")");
    }
    return true;
}

}  // namespace pe
