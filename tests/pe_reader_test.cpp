// The PE reader on its own (sim/pe/format/pe_format.h, pe_records.h,
// version_resource.h), on small DLLs the tests build in memory
// (tests/support/pe_builder.h): each record read from a good file, and
// each damage refused with its reason. Portable: nothing is mapped or run.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "sim/pe/format/pe_format.h"
#include "sim/pe/format/pe_records.h"
#include "sim/pe/format/version_resource.h"
#include "tests/support/pe_builder.h"

namespace {

using namespace petest;

// Reads the headers with EXPECT, not ASSERT, because a function that returns a value cannot use
// ASSERT. A failed read marks the test as failed and the caller still gets whatever was filled in.
// Tests that damage a table call this on the damaged file too, so their damage must leave the
// headers readable.
pe::Headers HeadersOf(const std::vector<uint8_t>& file) {
    pe::Headers headers;
    std::string error;
    EXPECT_TRUE(pe::ReadHeaders(file.data(), file.size(), &headers, &error)) << error;
    return headers;
}

// One damage of a good file, and the reason a reader must give for it.
struct DamageCase {
    const char* what;
    // Edits the file in place; ExpectEachRefused hands it a fresh copy each time.
    std::function<void(std::vector<uint8_t>&)> damage;
    // Looked for as a substring, so a case can name just the part of the message that tells its
    // damage from others.
    const char* reason;
};

// Each case's damage, made to a copy of `good`, makes `read` refuse it
// (false) with an error that holds the case's reason.
void ExpectEachRefused(const std::vector<uint8_t>& good, const std::vector<DamageCase>& cases,
                       const std::function<bool(const std::vector<uint8_t>& file, std::string* error)>& read) {
    // Starting again from the good file keeps damages from adding up, so an error can come from
    // one case alone. The checks are EXPECTs, so one failing case does not hide the ones after it.
    for (const DamageCase& c : cases) {
        std::vector<uint8_t> file = good;
        c.damage(file);
        std::string error;
        EXPECT_FALSE(read(file, &error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

// ------------------------------------------------------------------ headers
TEST(PeReader, ReadsTheHeadersAndSections) {
    const std::vector<uint8_t> file = Build(FullDll());
    const pe::Headers headers = HeadersOf(file);
    EXPECT_EQ(headers.machine, pe::kMachineI386);
    EXPECT_NE(headers.characteristics & pe::kFileDll, 0);
    EXPECT_EQ(headers.imageBase, kImageBase);
    EXPECT_EQ(headers.sizeOfImage, kSizeOfImage);
    EXPECT_EQ(headers.entryPoint, kText);
    ASSERT_EQ(headers.sections.size(), 5u);
    EXPECT_EQ(headers.sections[0].name, ".text");
    // Compares addresses, not contents: SectionOf returns a pointer into headers.sections, so the
    // result is usable only while that Headers object lives and its vector is unchanged.
    EXPECT_EQ(pe::SectionOf(headers, kData + 4), &headers.sections[2]);
    // The size of the image is the first RVA past its end, so it belongs to no section.
    EXPECT_EQ(pe::SectionOf(headers, kSizeOfImage), nullptr);
    uint32_t offset = 0;
    // The same 8 bytes into the section apply in both layouts: RVA kRdata + 8 becomes the
    // section's raw offset + 8.
    ASSERT_TRUE(pe::RvaToOffset(headers, kRdata + 8, &offset));
    EXPECT_EQ(offset, headers.sections[1].rawOffset + 8);
}

TEST(PeReader, RefusesDamagedHeadersWithTheReason) {
    const std::vector<uint8_t> good = Build(Dll());
    // Holds a whole file instead of an edit, since some cases are empty or cut short and not just
    // changed in one place.
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        const char* reason;
    };
    // PutHeader32 takes an offset in the file, whereas Put32, used on the tables further down,
    // takes an RVA. It writes four bytes, so an edit of a two-byte field such as the magic also
    // overwrites the two bytes after it.
    auto edited = [&](uint32_t offset, uint32_t value) {
        std::vector<uint8_t> file = good;
        PutHeader32(file, offset, value);
        return file;
    };
    const uint32_t opt = kOptionalHeader, firstSection = kSectionTable;
    // Large values are picked to catch sums that wrap in 32 bits. A directory count of 0x40000000
    // times 8 bytes each is 0x200000000, whose low 32 bits are 0, and a raw offset of 0xFFFFFF00
    // wraps once a size of 256 or more is added. The signature is at 0x40 and the file header at
    // 0x44, so the cut at 0x48 leaves four bytes of that header.
    const Case cases[] = {
        {"empty", {}, "not a PE file"},
        {"no MZ", edited(0, 0x5A4D0000), "not a PE file"},
        {"signature past the end", edited(0x3c, 0x7FFFFFF0), "not a PE file"},
        {"cut in the file header", std::vector<uint8_t>(good.begin(), good.begin() + 0x48), "truncated PE file"},
        {"64-bit", edited(opt, 0x20b), "a 64-bit PE file (PE32+)"},
        {"other magic", edited(opt, 0x107), "not a PE32 image"},
        {"directory count too large", edited(opt + 92, 0x40000000), "malformed PE file (data directories)"},
        {"cut in the section table", std::vector<uint8_t>(good.begin(), good.begin() + 0x150), "truncated PE file"},
        {"section past the end of the file", edited(firstSection + 20, 0xFFFFFF00), "section .text ends past the end"},
        {"section outside the image", edited(firstSection + 12, 0xFFFFF000), "section .text lies outside the image"},
        {"headers larger than the file", edited(opt + 60, 0x7FFFFFFF), "malformed PE file (header or image size)"},
        {"cut in a section", std::vector<uint8_t>(good.begin(), good.end() - 1), "truncated PE file"},
    };
    for (const Case& c : cases) {
        pe::Headers headers;
        std::string error;
        EXPECT_FALSE(pe::ReadHeaders(c.file.data(), c.file.size(), &headers, &error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

// ------------------------------------------------------------------ exports
struct ExportCase {
    const char* what;
    std::string name;
    // May be null, for a case that looks up a name in the undamaged file. The layout tells the
    // damage where the builder put the tables.
    std::function<void(std::vector<uint8_t>&, const Layout&)> damage;
    const char* reason;  // null: found and callable
};

TEST(PeReader, FindsExportsAndRefusesOnesTheHostMustNotCall) {
    Layout layout;
    const std::vector<uint8_t> good = Build(FullDll(), &layout);
    // RVA of one entry in the export address table, whose entries are 4 bytes each.
    // ScriptModuleInit has index 1 there, which is why the cases below overwrite functionOf(1).
    const auto functionOf = [&](uint32_t index) { return layout.exportFunctions + 4 * index; };
    // In the export directory, offset 20 holds the number of functions, 24 the number of names and
    // 32 the RVA of the name list. Cutting the functions to 1 leaves only index 0, so the export's
    // index 1 is past the end. The PE format marks a forwarded export by an address inside the
    // export directory's own range, which is what kRdata + 4 gives. The last case reads the list's
    // RVA first and then overwrites the first name's RVA in it.
    const std::vector<ExportCase> cases = {
        {"the module's export", "ScriptModuleInit", nullptr, nullptr},
        {"an absent name", "ScriptModuleInitX", nullptr, "the DLL does not export ScriptModuleInitX"},
        {"a prefix of a name", "Script", nullptr, "the DLL does not export Script"},
        {"data, not code", "Data", nullptr, "Data lies outside the image's executable sections"},
        {"far outside the image", "ScriptModuleInit", [&](auto& f, auto&) { Put32(f, functionOf(1), 0x7FFF0000); },
         "ScriptModuleInit lies outside the image"},
        {"in the headers", "ScriptModuleInit", [&](auto& f, auto&) { Put32(f, functionOf(1), 0x10); },
         "outside the image's executable sections"},
        {"forwarded", "ScriptModuleInit", [&](auto& f, auto&) { Put32(f, functionOf(1), kRdata + 4); },
         "ScriptModuleInit is forwarded to another DLL"},
        {"no export table", "ScriptModuleInit", [](auto& f, auto&) { SetDirectory(f, pe::kDirExport, 0, 0); },
         "the DLL does not export ScriptModuleInit"},
        {"the directory outside the image", "ScriptModuleInit",
         [](auto& f, auto&) { SetDirectory(f, pe::kDirExport, 0xFFFFFFF0, 40); }, "malformed export table"},
        {"a name count of 4 G", "ScriptModuleInit",
         [&](auto& f, auto& l) { Put32(f, l.exportDirectory + 24, 0xFFFFFFFF); }, "its lists lie outside the image"},
        {"an ordinal past the functions", "ScriptModuleInit",
         [&](auto& f, auto& l) { Put32(f, l.exportDirectory + 20, 1); }, "the ordinal of ScriptModuleInit"},
        {"a name outside the image", "ScriptModuleInit",
         [&](auto& f, auto& l) { Put32(f, Get32(f, l.exportDirectory + 32), 0xFFFFFFFE); },
         "a name lies outside the image"},
    };
    for (const ExportCase& c : cases) {
        std::vector<uint8_t> file = good;
        // Calling an empty std::function throws, so the cases without damage must skip this.
        if (c.damage) c.damage(file, layout);
        const pe::Headers headers = HeadersOf(file);
        const std::vector<uint8_t> image = Mapped(file);
        // The same lookup runs over the file as stored and over the image as mapped, and must give
        // the same result. The reader's last argument says which layout the bytes have; a wrong
        // flag would make it look up RVAs at the wrong places.
        for (bool mapped : {false, true}) {
            const pe::RvaReader reader(mapped ? image.data() : file.data(), mapped ? image.size() : file.size(),
                                       headers, mapped);
            uint32_t rva = 0;
            std::string error;
            // The order matters: CheckCallable judges the RVA that FindExport has just stored.
            // When the lookup fails, the && skips the second check, so the error stays the one
            // from the lookup.
            const bool ok = pe::FindExport(reader, headers, c.name, &rva, &error) &&
                            pe::CheckCallable(headers, rva, c.name, &error);
            if (c.reason == nullptr) {
                EXPECT_TRUE(ok) << c.what << ": " << error;
                EXPECT_EQ(rva, kText + 8) << c.what;
            } else {
                EXPECT_FALSE(ok) << c.what;
                EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
            }
        }
    }
}

TEST(PeReader, AnEntryPointMustLieInCode) {
    pe::Headers headers = HeadersOf(Build(Dll()));
    std::string error;
    EXPECT_TRUE(pe::CheckCallable(headers, headers.entryPoint, "the entry point", &error)) << error;
    // Two separate refusals with their exact text: an RVA past the image, and one inside the image
    // but in a section that is not executable.
    EXPECT_FALSE(pe::CheckCallable(headers, 0x7FFF0000, "the entry point", &error));
    EXPECT_EQ(error, "the entry point lies outside the image (RVA 0x7fff0000)");
    EXPECT_FALSE(pe::CheckCallable(headers, kRdata, "the entry point", &error));
    EXPECT_EQ(error, "the entry point lies outside the image's executable sections (RVA 0x00002000)");
}

// -------------------------------------------------------------- relocations
TEST(PeReader, RelocationsMoveEachAddressAndNothingElse) {
    const Dll dll = FullDll();
    const std::vector<uint8_t> file = Build(dll);
    const pe::Headers headers = HeadersOf(file);
    std::vector<uint8_t> image = Mapped(file);
    // Kept to compare against after both calls, since ApplyRelocations changes the image in place.
    const std::vector<uint8_t> before = image;
    std::string error;
    ASSERT_TRUE(pe::ApplyRelocations(image.data(), image.size(), headers, 0, &error)) << error;
    EXPECT_EQ(image, before) << "at the preferred base nothing moves";
    // The delta is the distance from the preferred base, not the new base. Its low 16 bits are
    // zero, as Windows places images on 64 KB boundaries, so a word 0x10003010 becomes 0x10233010.
    const uint32_t delta = 0x00230000;
    ASSERT_TRUE(pe::ApplyRelocations(image.data(), image.size(), headers, delta, &error)) << error;
    const pe::RvaReader reader(image.data(), image.size(), headers, true);
    std::size_t changed = 0;
    for (std::size_t i = 0; i < image.size(); ++i) changed += image[i] != before[i];
    // The builder stores at each listed RVA the address of that very word, so the expected value
    // follows from the RVA alone: preferred base, plus RVA, plus delta.
    for (uint32_t rva : dll.relocations) {
        uint32_t word = 0;
        ASSERT_TRUE(reader.U32(rva, &word));
        EXPECT_EQ(word, kImageBase + rva + delta);
    }
    // An upper bound of four bytes for each relocated word. The 5 extra words leave room for
    // absolute addresses beyond dll.relocations; the TLS data holds that many, four in its
    // directory and one callback.
    EXPECT_LE(changed, 4u * (dll.relocations.size() + 5)) << "only the relocated words change";
}

TEST(PeReader, RefusesDamagedRelocationsWithTheReason) {
    Dll dll;
    // The first relocation lies 0x10 into its page, and the damages below count on that offset.
    dll.relocations = {kData + 0x10, kData + 0x14};
    const std::vector<uint8_t> good = Build(dll);
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        // Zero in every case but the first: a damaged table must be refused even when nothing
        // would move. A missing table matters only for an image that has to move, so that case
        // needs a real distance.
        uint32_t delta;
        const char* reason;
    };
    // A block starts with its page RVA, then its size at 4, then two-byte entries from 8, with the
    // type in the top 4 bits and the page offset in the low 12. Page 0xFFFFFFFC plus 0x10 wraps to
    // 0x0C, which would look like a place inside the image. Page kSizeOfImage - 0x10 plus 0x10 is
    // exactly the image's end. Size 0xFFFFFFF8 is -8 when taken as signed, and 0xA010 is type 10
    // at offset 0x010.
    const Case cases[] = {
        {"none, yet moved", [](auto& f) { SetDirectory(f, pe::kDirBaseReloc, 0, 0); }, 0x10000,
         "cannot be moved from its preferred base"},
        {"the table 0xFFFFFFF0 bytes long", [](auto& f) { SetDirectory(f, pe::kDirBaseReloc, kReloc, 0xFFFFFFF0); }, 0,
         "the table lies outside the image"},
        {"the first relocation 4 bytes below the image", [](auto& f) { Put32(f, kReloc, 0xFFFFFFFC); }, 0,
         "a base relocation lies outside the image (at RVA 0xfffffffc + 16)"},
        {"a 32-bit relocation past the image's end", [](auto& f) { Put32(f, kReloc, kSizeOfImage - 0x10); }, 0,
         "a base relocation lies outside the image"},
        {"a block whose size steps back", [](auto& f) { Put32(f, kReloc + 4, 0xFFFFFFF8); }, 0,
         "malformed base relocations (a block of 4294967288 bytes"},
        {"a block shorter than its header", [](auto& f) { Put32(f, kReloc + 4, 4); }, 0,
         "malformed base relocations (a block of 4 bytes"},
        {"an unsupported type", [](auto& f) { Put32(f, kReloc + 8, 0xA010A010); }, 0,
         "unsupported base relocation (type 10)"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> file = good;
        c.damage(file);
        const pe::Headers headers = HeadersOf(file);
        // The damage is done in the file and the image is mapped from it afterwards, so the
        // relocation code meets the damage as it would in a loaded module.
        std::vector<uint8_t> image = Mapped(file);
        std::string error;
        EXPECT_FALSE(pe::ApplyRelocations(image.data(), image.size(), headers, c.delta, &error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

// ------------------------------------------------------------------ imports
TEST(PeReader, ReadsImportsAndRefusesDamagedTables) {
    Layout layout;
    Dll dll = FullDll();
    // A second DLL makes the reader go on past the first descriptor; FullDll's two KERNEL32.dll
    // imports come first in the result.
    dll.imports.push_back({"msvcrt.dll", {"malloc"}});
    const std::vector<uint8_t> good = Build(dll, &layout);
    {
        const pe::Headers headers = HeadersOf(good);
        const std::vector<uint8_t> image = Mapped(good);
        std::vector<pe::Import> imports;
        std::string error;
        ASSERT_TRUE(
            pe::ReadImports(pe::RvaReader(image.data(), image.size(), headers, true), headers, &imports, &error))
            << error;
        ASSERT_EQ(imports.size(), 3u);
        EXPECT_EQ(imports[0].dll + "!" + imports[0].name, "KERNEL32.dll!GetVersion");
        // The slot is the place in the address table where a loader writes the function's address.
        EXPECT_EQ(imports[0].slotRva, layout.firstSlots);
        EXPECT_EQ(imports[1].name, "TlsAlloc");
        EXPECT_EQ(imports[2].dll + "!" + imports[2].name, "msvcrt.dll!malloc");
    }
    // The first descriptor, the one for KERNEL32.dll. Offset 0 holds the RVA of its lookup table,
    // 12 that of the DLL name and 16 that of the address table.
    const uint32_t first = layout.importDescriptors;
    // An address table at 0xFFFFFFFC has a first slot that ends at exactly 4 GB, which wraps to 0
    // in 32 bits. The last case follows the lookup table and replaces its first entry; 0x7FFFFFF0
    // keeps the top bit clear, so the entry still means an import by name and not by ordinal.
    const std::vector<DamageCase> cases = {
        {"an address table at RVA 0xFFFFFFFC", [&](auto& f) { Put32(f, first + 16, 0xFFFFFFFC); },
         "the address table of KERNEL32.dll lies outside the image"},
        {"a lookup table outside the image", [&](auto& f) { Put32(f, first, 0xFFFFFFF8); },
         "the list of KERNEL32.dll runs out of the image"},
        {"descriptors outside the image", [](auto& f) { SetDirectory(f, pe::kDirImport, 0xFFFFFFF0, 20); },
         "a descriptor lies outside the image"},
        {"a DLL name outside the image", [&](auto& f) { Put32(f, first + 12, 0x7FFFFFFF); }, "a DLL name"},
        {"an imported name outside the image", [&](auto& f) { Put32(f, Get32(f, first), 0x7FFFFFF0); },
         "a name imported from KERNEL32.dll"},
    };
    ExpectEachRefused(good, cases, [](const std::vector<uint8_t>& file, std::string* error) {
        const pe::Headers headers = HeadersOf(file);
        const std::vector<uint8_t> image = Mapped(file);
        std::vector<pe::Import> imports;
        return pe::ReadImports(pe::RvaReader(image.data(), image.size(), headers, true), headers, &imports, error);
    });
}

// ---------------------------------------------------------------------- TLS
TEST(PeReader, ReadsTheTlsDirectoryAndRefusesDamagedOnes) {
    Layout layout;
    const std::vector<uint8_t> good = Build(FullDll(), &layout);
    {
        const pe::Headers headers = HeadersOf(good);
        const std::vector<uint8_t> image = Mapped(good);
        pe::TlsPlan tls;
        std::string error;
        // The TLS directory holds absolute addresses, unlike the RVAs in the import and export
        // tables. ReadTls therefore needs the base they are relative to, and returns RVAs.
        ASSERT_TRUE(
            pe::ReadTls(pe::RvaReader(image.data(), image.size(), headers, true), headers, kImageBase, &tls, &error))
            << error;
        EXPECT_TRUE(tls.present);
        EXPECT_EQ(tls.templateRva, kData + 0x20);
        EXPECT_EQ(tls.templateSize, 16u);
        EXPECT_TRUE(tls.hasIndex);
        EXPECT_EQ(tls.indexRva, layout.tlsIndex);
        // One callback at kText; the zero that ends the list in the image is not returned. The
        // braces make a list with one element, where parentheses would make kText elements.
        EXPECT_EQ(tls.callbacks, std::vector<uint32_t>{kText});
    }
    const uint32_t dir = layout.tlsDirectory;
    // The template's start as the directory stores it, base included; the cases that put the end
    // before the start count back from it.
    const uint32_t start = kImageBase + kData + 0x20;
    // The fields are the data's start at 0, its end at 4, the index slot at 8, the callback list
    // at 12 and the zero fill at 16. The fill counts towards the block: 256 MB is 268435456 bytes,
    // and the 16 bytes of template make it 268435472. An end before the start must be caught
    // before subtracting, as -4 in unsigned 32 bits is nearly 4 GB.
    const std::vector<DamageCase> cases = {
        {"the directory outside the image", [](auto& f) { SetDirectory(f, pe::kDirTls, 0x7FFF0000, 24); },
         "malformed TLS directory (it lies outside the image at RVA 0x7fff0000)"},
        {"the template outside the image",
         [&](auto& f) {
             // Both ends move together, so the range keeps its order and its 16 bytes, and its
             // place is the one thing wrong with it.
             Put32(f, dir, 0x100);
             Put32(f, dir + 4, 0x110);
         },
         "its data 0x00000100 to 0x00000110 lies outside the image"},
        {"the end 4 bytes before the start", [&](auto& f) { Put32(f, dir + 4, start - 4); },
         "its data ends 4 bytes before it starts"},
        {"the end 256 bytes before the start", [&](auto& f) { Put32(f, dir + 4, start - 256); },
         "its data ends 256 bytes before it starts"},
        {"a zero fill of 256 MB", [&](auto& f) { Put32(f, dir + 16, 256u << 20); },
         "a block of 268435472 bytes; the most is 1048576"},
        {"the index slot outside the image", [&](auto& f) { Put32(f, dir + 8, 0x20); },
         "its index slot 0x00000020 lies outside the image's writable sections"},
        {"the index slot in code", [&](auto& f) { Put32(f, dir + 8, kImageBase + kText); },
         "its index slot 0x10001000 lies outside the image's writable sections"},
        {"the callback list outside the image", [&](auto& f) { Put32(f, dir + 12, 0xFFFFFFF0); },
         "its callback list at 0xfffffff0 runs out of the image"},
        {"a callback outside the image", [&](auto& f) { Put32(f, layout.tlsCallbacks, 0x7FFF0000); },
         "a TLS callback lies outside the image"},
        {"a callback in data", [&](auto& f) { Put32(f, layout.tlsCallbacks, kImageBase + kData); },
         "a TLS callback lies outside the image's executable sections"},
    };
    ExpectEachRefused(good, cases, [](const std::vector<uint8_t>& file, std::string* error) {
        const pe::Headers headers = HeadersOf(file);
        const std::vector<uint8_t> image = Mapped(file);
        pe::TlsPlan tls;
        return pe::ReadTls(pe::RvaReader(image.data(), image.size(), headers, true), headers, kImageBase, &tls, error);
    });
}

// ---------------------------------------------------------- version resource
TEST(PeReader, ReadsTheVersionResource) {
    Dll dll;
    // The resource's fixed part has room for four numbers, yet a version given with three must
    // read back with three.
    for (const char* version : {"1.2.3", "4.0.1.7"}) {
        dll.version = version;
        const std::vector<uint8_t> file = Build(dll);
        EXPECT_EQ(pe::ReadFileVersion(file.data(), file.size()), version);
    }
    dll.version.clear();
    const std::vector<uint8_t> none = Build(dll);
    // Starts as "x" to show that the reader clears it. A DLL without a version resource is not an
    // error: the read succeeds with an empty version, which keeps it apart from a damaged one.
    std::string version = "x", error;
    EXPECT_TRUE(pe::ReadVersionResource(none.data(), none.size(), &version, &error)) << error;
    EXPECT_EQ(version, "");
}

TEST(PeReader, RefusesADamagedVersionResourceWithTheReason) {
    Dll dll;
    dll.version = "1.2.3";
    Layout layout;
    const std::vector<uint8_t> good = Build(dll, &layout);
    // Each of the tree's three directories is a 16-byte header and one 8-byte entry, so the data
    // entry lies at 72. The first entry's target is at 20: the top bit marks a directory, so
    // 0x80000000 points back to offset 0, the root, while a plain 72 is a leaf two levels early.
    // The upper half of the word at 12 counts the entries with numeric names. In the version
    // block, a 6-byte header and a 32-byte key are padded to 40, where the fixed part's signature
    // stands.
    const std::vector<DamageCase> cases = {
        {"a block of 4 GB", [&](auto& f) { Put32(f, layout.versionDataEntry + 4, 0xFFFFFFFF); },
         "a block of 4294967295 bytes that the file does not hold"},
        {"a tree whose first directory names itself", [](auto& f) { Put32(f, kRsrc + 20, 0x80000000u); },
         "its resource tree"},
        {"a tree with a leaf too early", [](auto& f) { Put32(f, kRsrc + 20, 72); }, "its resource tree"},
        {"a count of 65535 entries", [](auto& f) { Put32(f, kRsrc + 12, 0xFFFF0000u); }, "its resource tree"},
        {"no fixed part", [&](auto& f) { Put32(f, layout.versionBlock + 40, 0); }, "no fixed version part"},
        {"the data entry outside the file", [](auto& f) { Put32(f, kRsrc + 68, 0x7FFFFF00); }, "its data entry"},
    };
    ExpectEachRefused(good, cases, [](const std::vector<uint8_t>& file, std::string* error) {
        std::string version;
        const bool read = pe::ReadVersionResource(file.data(), file.size(), &version, error);
        // ReadFileVersion gives no reason, only an empty string, so it is checked on the same
        // damaged bytes next to the call that reports one.
        EXPECT_EQ(pe::ReadFileVersion(file.data(), file.size()), "") << *error;
        return read;
    });
}

// A version block of 4 GB over 1,024 sections that share one 64 KB stretch
// of the file: refused at once, never searched word by word.
TEST(PeReader, AVersionBlockOf4GbOverManySharedSectionsIsRefused) {
    // In memory the sections span 1,024 times 64 KB, or 64 MB from RVA 0x10000 on, while the file
    // holds those 64 KB once, after the headers.
    constexpr uint32_t kSections = 1024, kShared = 0x10000, kFirst = 0x10000;
    const uint32_t headersSize = kSectionTable + 40 * kSections;
    Dll dll;
    dll.version = "1.2.3";
    const std::vector<uint8_t> small = Build(dll);
    // Keeps the small DLL's headers up to its section table, whose rows are written anew below for
    // the larger number of sections.
    std::vector<uint8_t> file(small.begin(), small.begin() + kSectionTable);
    file.resize(headersSize + kShared, 0);
    // The section count is a 16-bit little-endian field of the file header: 1,024 is 0x0400,
    // stored as 0x00 and then 0x04.
    file[0x46] = kSections & 0xFF;
    file[0x47] = kSections >> 8;
    PutHeader32(file, kOptionalHeader + 56, kFirst + kShared * kSections);  // size of image
    PutHeader32(file, kOptionalHeader + 60, headersSize);
    for (uint32_t i = 0; i < kSections; ++i) {
        const uint32_t row = kSectionTable + 40 * i;
        PutHeader32(file, row + 8, kShared);
        PutHeader32(file, row + 12, kFirst + kShared * i);
        PutHeader32(file, row + 16, kShared);
        // Every row gets the same raw offset, while the row's RVA goes up by 64 KB each time. This
        // is what makes the sections share their bytes.
        PutHeader32(file, row + 20, headersSize);
        PutHeader32(file, row + 36, 0x40000040u);
    }
    // The small DLL's resource tree at the start of the shared bytes, its
    // data entry naming a block of 4 GB there.
    const uint32_t smallRsrc = HeadersOf(small).sections[3].rawOffset;
    // Offsets inside a resource tree count from its root, so the tree can be copied to another
    // place as it is. The data entry is the exception: it holds an RVA and has to be written
    // again.
    std::copy(small.begin() + smallRsrc, small.begin() + smallRsrc + 0x200, file.begin() + headersSize);
    SetDirectory(file, pe::kDirResource, kFirst, 0x200);
    // The data entry at 72 is 16 bytes long, so the version block follows at 88. The first section
    // maps the shared bytes at kFirst, which makes its RVA kFirst + 88.
    PutHeader32(file, headersSize + 72, kFirst + 88);
    PutHeader32(file, headersSize + 76, 0xFFFFFFFF);
    std::string version, error;
    EXPECT_FALSE(pe::ReadVersionResource(file.data(), file.size(), &version, &error));
    EXPECT_NE(error.find("a block of 4294967295 bytes that the file does not hold"), std::string::npos) << error;
}

}  // namespace
