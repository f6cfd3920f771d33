// pe_damage INPUT KIND OUTPUT: writes a copy of the PE file INPUT with one
// damage of kind KIND (see kDamages), for the table of damaged modules that
// brackle-sim must refuse (pe_damage_cases.cmake), or one change it must
// take in its stride (a section padded to 100 MB). Records are found with
// the simulated host's own PE reader; exit status 1 when INPUT lacks what
// the damage needs.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "sim/pe/format/file_bytes.h"
#include "sim/pe/format/pe_format.h"
#include "sim/pe/format/pe_records.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct File {
    Bytes bytes;
    pe::Headers headers;
    uint32_t optionalHeader = 0;  // file offset
};

uint32_t Page(uint32_t size) { return (size + 0xFFFu) & ~0xFFFu; }

void Put32At(Bytes& bytes, std::size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Writes `value` at `rva` of the file; false when no section holds it.
bool Put32(File& file, uint32_t rva, uint32_t value) {
    uint32_t at = 0;
    if (!pe::RvaToOffset(file.headers, rva, &at) || at + 4 > file.bytes.size()) return false;
    Put32At(file.bytes, at, value);
    return true;
}

uint32_t Get32(const File& file, uint32_t rva) {
    uint32_t value = 0;
    pe::RvaReader(file.bytes.data(), file.bytes.size(), file.headers, false).U32(rva, &value);
    return value;
}

bool SetDirectorySize(File& file, unsigned index, uint32_t size) {
    Put32At(file.bytes, file.optionalHeader + 96 + 8 * index + 4, size);
    return true;
}

uint32_t Dir(const File& file, unsigned index) { return file.headers.Dir(index).rva; }

// The RVA of the function slot of ScriptModuleInit in the export table, or 0.
uint32_t ExportSlot(const File& file) {
    const pe::RvaReader reader(file.bytes.data(), file.bytes.size(), file.headers, false);
    pe::ExportDirectory exports;
    if (!pe::ReadExportDirectory(reader, file.headers, &exports, nullptr)) return 0;
    for (uint32_t i = 0; i < exports.nameCount; ++i) {
        std::string name;
        uint32_t nameRva = 0;
        uint16_t index = 0;
        if (reader.U32(exports.names + 4 * i, &nameRva) && reader.String(nameRva, &name) &&
            name == "ScriptModuleInit" && reader.U16(exports.ordinals + 2 * i, &index)) {
            return exports.functions + 4 * index;
        }
    }
    return 0;
}

uint32_t FirstDataSection(const File& file) {
    for (const pe::Section& section : file.headers.sections) {
        if ((section.characteristics & pe::kSectionExecute) == 0 &&
            (section.characteristics & pe::kSectionWrite) != 0) {
            return section.virtualAddress;
        }
    }
    return 0;
}

// The TLS directory's field at `offset`, moved by `change` from its value
// or set to `value` when `relative` is false.
bool TlsField(File& file, uint32_t offset, uint32_t value, bool relative = false) {
    const uint32_t dir = Dir(file, pe::kDirTls);
    if (dir == 0) return false;
    const uint32_t start = Get32(file, dir);
    return Put32(file, dir + offset, relative ? start + value : value);
}

// The version resource's data entry (type 16 -> first -> first).
uint32_t VersionDataEntry(const File& file) {
    const uint32_t tree = Dir(file, pe::kDirResource);
    if (tree == 0) return 0;
    uint32_t directory = 0;
    for (int level = 0; level < 3; ++level) {
        const uint32_t count =
            (Get32(file, tree + directory + 12) & 0xFFFF) + (Get32(file, tree + directory + 12) >> 16);
        uint32_t target = 0;
        bool found = false;
        for (uint32_t i = 0; i < count && !found; ++i) {
            const uint32_t entry = tree + directory + 16 + 8 * i;
            found = level > 0 || Get32(file, entry) == 16;
            target = Get32(file, entry + 4);
        }
        if (!found) return 0;
        if (level == 2) return tree + target;
        directory = target & 0x7FFFFFFFu;
    }
    return 0;
}

// The name of the first DLL the file imports from, renamed in place to one
// no process has: the first letter after its last digit or letter moved on.
bool RenameFirstImportedDll(File& file) {
    const uint32_t imports = Dir(file, pe::kDirImport);
    uint32_t at = 0;
    if (imports == 0 || !pe::RvaToOffset(file.headers, Get32(file, imports + 12), &at)) return false;
    std::size_t end = at;
    while (end < file.bytes.size() && file.bytes[end] != 0 && file.bytes[end] != '.') ++end;
    if (end == at || end >= file.bytes.size()) return false;
    file.bytes[end - 1] = file.bytes[end - 1] == 'Z' ? 'Y' : static_cast<uint8_t>(file.bytes[end - 1] + 1);
    return true;
}

// The section last in the file grown by `bytes` of zeros, in the file and
// in the image: a module that is mostly padding, to be loaded at the cost
// of reading it. REQUIRES: `bytes` is a multiple of the alignments.
bool PadLastSection(File& file, uint32_t bytes) {
    const pe::Section* last = nullptr;
    std::size_t row = 0;
    for (std::size_t i = 0; i < file.headers.sections.size(); ++i) {
        const pe::Section& section = file.headers.sections[i];
        if (last == nullptr || section.rawOffset > last->rawOffset) {
            last = &section;
            row = i;
        }
    }
    if (last == nullptr || last->rawOffset + last->rawSize != file.bytes.size() ||
        last->virtualAddress + Page(pe::Span(*last)) != file.headers.sizeOfImage) {
        return false;
    }
    uint16_t optionalSize = 0;
    pe::Read16(file.bytes.data(), file.bytes.size(), file.optionalHeader - 4, &optionalSize);
    const std::size_t header = file.optionalHeader + optionalSize + 40 * row;
    const uint32_t span = Page(pe::Span(*last)) + bytes;
    Put32At(file.bytes, header + 8, span);                    // virtual size
    Put32At(file.bytes, header + 16, last->rawSize + bytes);  // size in the file
    Put32At(file.bytes, file.optionalHeader + 56, file.headers.sizeOfImage + bytes);
    file.bytes.resize(file.bytes.size() + bytes, 0);
    return true;
}

struct Damage {
    const char* kind;
    std::function<bool(File&)> apply;
};

const Damage kDamages[] = {
    {"entry_far_outside",
     [](File& f) {
         Put32At(f.bytes, f.optionalHeader + 16, 0x7FFF0000);
         return true;
     }},
    {"export_far_outside", [](File& f) { return ExportSlot(f) != 0 && Put32(f, ExportSlot(f), 0x7FFF0000); }},
    {"export_in_data",
     [](File& f) {
         return ExportSlot(f) != 0 && FirstDataSection(f) != 0 && Put32(f, ExportSlot(f), FirstDataSection(f));
     }},
    {"tls_directory_outside",
     [](File& f) {
         if (Dir(f, pe::kDirTls) == 0) return false;
         Put32At(f.bytes, f.optionalHeader + 96 + 8 * pe::kDirTls, 0x7FFF0000);
         return true;
     }},
    {"tls_template_outside", [](File& f) { return TlsField(f, 0, 0x100) && TlsField(f, 4, 0x110); }},
    {"tls_index_outside", [](File& f) { return TlsField(f, 8, 0x20); }},
    {"tls_callbacks_outside", [](File& f) { return TlsField(f, 12, 0xFFFFFFF0); }},
    {"tls_end_256_before_start", [](File& f) { return TlsField(f, 4, static_cast<uint32_t>(-256), true); }},
    {"tls_end_4_before_start", [](File& f) { return TlsField(f, 4, static_cast<uint32_t>(-4), true); }},
    {"tls_zero_fill_256mb", [](File& f) { return TlsField(f, 16, 256u << 20); }},
    {"reloc_below_image",
     [](File& f) {
         const uint32_t table = Dir(f, pe::kDirBaseReloc);
         if (table == 0) return false;
         const uint32_t firstEntry = Get32(f, table + 8) & 0xFFF;
         return Put32(f, table, 0xFFFFFFFCu - firstEntry);
     }},
    {"reloc_directory_size_fffffff0",
     [](File& f) { return Dir(f, pe::kDirBaseReloc) != 0 && SetDirectorySize(f, pe::kDirBaseReloc, 0xFFFFFFF0); }},
    {"reloc_block_steps_back",
     [](File& f) {
         const uint32_t table = Dir(f, pe::kDirBaseReloc);
         const uint32_t first = Get32(f, table + 4);
         return table != 0 && Put32(f, table + first + 4, 0u - first);
     }},
    {"reloc_past_image_end",
     [](File& f) {
         const uint32_t table = Dir(f, pe::kDirBaseReloc);
         return table != 0 && Put32(f, table, f.headers.sizeOfImage - 2);
     }},
    {"iat_at_fffffffc",
     [](File& f) {
         const uint32_t imports = Dir(f, pe::kDirImport);
         return imports != 0 && Put32(f, imports + 16, 0xFFFFFFFC);
     }},
    {"version_block_4gb",
     [](File& f) { return VersionDataEntry(f) != 0 && Put32(f, VersionDataEntry(f) + 4, 0xFFFFFFFF); }},
    {"version_tree_loops",
     [](File& f) {
         const uint32_t tree = Dir(f, pe::kDirResource);
         return tree != 0 && Put32(f, tree + 20, 0x80000000u);  // the first entry names the root again
     }},
    {"import_dll_renamed", RenameFirstImportedDll},
    {"padded_100mb", [](File& f) { return PadLastSection(f, 100u << 20); }},
    {"truncated_in_headers",
     [](File& f) {
         f.bytes.resize(0x100);
         return true;
     }},
    {"truncated_in_sections",
     [](File& f) {
         f.bytes.resize(f.bytes.size() / 2);
         return true;
     }},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: pe_damage INPUT KIND OUTPUT\n");
        return 2;
    }
    File file;
    std::string error;
    if (!pe::ReadFileBytes(argv[1], &file.bytes, &error)) {
        std::fprintf(stderr, "pe_damage: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    if (!pe::ReadHeaders(file.bytes.data(), file.bytes.size(), &file.headers, &error)) {
        std::fprintf(stderr, "pe_damage: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    pe::Read32(file.bytes.data(), file.bytes.size(), 0x3c, &file.optionalHeader);
    file.optionalHeader += 24;
    for (const Damage& damage : kDamages) {
        if (std::strcmp(damage.kind, argv[2]) != 0) continue;
        if (!damage.apply(file)) {
            std::fprintf(stderr, "pe_damage: %s has nothing for the damage %s\n", argv[1], argv[2]);
            return 1;
        }
        std::ofstream out(argv[3], std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.bytes.data()), static_cast<std::streamsize>(file.bytes.size()));
        return out ? 0 : 1;
    }
    std::fprintf(stderr, "pe_damage: no damage called %s\n", argv[2]);
    return 2;
}
