// The fuzz property of the PE reader (fuzzcheck::PeReader, declared in
// tests/support/fuzz_checks.h): any bytes either read or give a reason,
// never a read outside them (the input is copied to a buffer of its exact
// size for the sanitizers to watch), and an export the loader would call
// lies in one of the image's executable sections, as checked here by a
// walk of the section table of its own.
#include <cstdint>
#include <string>
#include <vector>

#include "sim/pe/format/pe_format.h"
#include "sim/pe/format/pe_records.h"
#include "sim/pe/format/version_resource.h"
#include "tests/support/fuzz_checks.h"

namespace fuzzcheck {

namespace {

// Images larger than this are read from the file only, not laid out.
constexpr uint32_t kMostLaidOut = 16u << 20;

bool InExecutableSection(const pe::Headers& headers, uint32_t rva) {
    if (rva >= headers.sizeOfImage) return false;
    for (const pe::Section& section : headers.sections) {
        const uint64_t span = section.virtualSize != 0 ? section.virtualSize : section.rawSize;
        if ((section.characteristics & pe::kSectionExecute) != 0 && rva >= section.virtualAddress &&
            rva - section.virtualAddress < span) {
            return true;
        }
    }
    return false;
}

// "what: read, or refused with a reason"; a refusal without one is a problem.
void Expect(bool ok, const std::string& error, const char* what, std::string* problems) {
    if (!ok && error.empty()) *problems += std::string(what) + ": refused without a reason\n";
}

void CheckCallableExport(const pe::RvaReader& reader, const pe::Headers& headers, const char* view,
                         std::string* problems) {
    uint32_t rva = 0;
    std::string error;
    const bool found = pe::FindExport(reader, headers, "ScriptModuleInit", &rva, &error);
    Expect(found, error, "FindExport", problems);
    if (!found) return;
    const bool callable = pe::CheckCallable(headers, rva, "ScriptModuleInit", &error);
    Expect(callable, error, "CheckCallable", problems);
    if (callable && !InExecutableSection(headers, rva)) {
        *problems += std::string("ScriptModuleInit at RVA ") + pe::Hex(rva) + " (" + view +
                     ") would be called outside the image's executable sections\n";
    }
}

void CheckLaidOut(const std::vector<uint8_t>& file, const pe::Headers& headers, std::string* problems) {
    std::vector<uint8_t> image(headers.sizeOfImage, 0);
    pe::LayOut(file.data(), headers, image.data());
    const pe::RvaReader reader(image.data(), image.size(), headers, /*mapped=*/true);
    CheckCallableExport(reader, headers, "laid out", problems);
    std::string error;
    Expect(pe::ApplyRelocations(image.data(), image.size(), headers, 0, &error), error, "relocations in place",
           problems);
    error.clear();
    Expect(pe::ApplyRelocations(image.data(), image.size(), headers, 0x10000, &error), error, "relocations moved",
           problems);
    std::vector<pe::Import> imports;
    error.clear();
    const bool imported = pe::ReadImports(reader, headers, &imports, &error);
    Expect(imported, error, "ReadImports", problems);
    for (const pe::Import& import : imports) {
        if (!imported || uint64_t{import.slotRva} + 4 <= headers.sizeOfImage) continue;
        *problems += "an import slot outside the image: " + pe::Hex(import.slotRva) + "\n";
    }
    pe::TlsPlan tls;
    error.clear();
    const bool tlsRead = pe::ReadTls(reader, headers, headers.imageBase, &tls, &error);
    Expect(tlsRead, error, "ReadTls", problems);
    if (!tlsRead) return;
    if (uint64_t{tls.templateRva} + tls.templateSize > headers.sizeOfImage ||
        uint64_t{tls.templateSize} + tls.zeroFill > pe::kMaxTlsBlock) {
        *problems += "a TLS template outside the image or too large\n";
    }
    for (uint32_t callback : tls.callbacks) {
        if (!InExecutableSection(headers, callback)) *problems += "a TLS callback outside executable sections\n";
    }
}

}  // namespace

std::string PeReader(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> file(data, data + size);  // exactly `size` bytes: a read past them is caught
    std::string problems, error;
    pe::Headers headers;
    const bool read = pe::ReadHeaders(file.data(), file.size(), &headers, &error);
    Expect(read, error, "ReadHeaders", &problems);
    std::string version;
    error.clear();
    Expect(pe::ReadVersionResource(file.data(), file.size(), &version, &error), error, "ReadVersionResource",
           &problems);
    if (!read) return problems;
    CheckCallableExport(pe::RvaReader(file.data(), file.size(), headers, /*mapped=*/false), headers, "file", &problems);
    if (headers.entryPoint != 0 && pe::CheckCallable(headers, headers.entryPoint, "the entry point", nullptr) &&
        !InExecutableSection(headers, headers.entryPoint)) {
        problems += "the entry point would be called outside the image's executable sections\n";
    }
    if (headers.sizeOfImage <= kMostLaidOut) CheckLaidOut(file, headers, &problems);
    return problems;
}

}  // namespace fuzzcheck
