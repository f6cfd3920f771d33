/*
 * Turns the bytes of an i386 DLL into a mapped, bound and running image inside a Linux process.
 * Prepare hands the object out once the checks, the mapping and the relocation have succeeded;
 * Bind then fills the import slots while the pages are still writable, and Attach runs the DLL's
 * own code. The calls must come in that order, as each reads what the one before left in the
 * members: headers, base, import list, TLS plan. The destructor goes by m_attached, m_listed and
 * m_size, so an image dropped halfway is released by the same path.
 */
#if defined(__i386__) && defined(__linux__)

#include "sim/pe/process/pe_image.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include "sim/pe/format/version_resource.h"
#include "sim/pe/process/shim_table.h"
#include "sim/pe/process/win32_process.h"

namespace sim {
namespace pe32 {

namespace {

using ::pe::Fail;

constexpr uint32_t kDllProcessDetach = 0;
constexpr uint32_t kDllProcessAttach = 1;
constexpr uint32_t kEntryPops = 12;  // instance, reason, reserved: __stdcall
// A thread's TLS block is handed out in whole 16-byte units, as a heap
// block would be, so a word read at the end of a last odd-sized variable
// stays inside it.
constexpr uint32_t kTlsBlockUnit = 16;

typedef int(__attribute__((stdcall)) * tDllEntry)(void* instance, uint32_t reason, void* reserved);

// Rounds up to whole 4096-byte pages: 0x1001 gives 0x2000, while 0x1000 and 0 stay as they are.
// CheckKind's limit on SizeOfImage keeps the sum in Map from wrapping.
uint32_t Page(uint32_t size) { return (size + 0xFFFu) & ~0xFFFu; }

// The images loaded now, which the shims' GetModuleHandleA and
// GetProcAddress answer for.
std::vector<const PeImage*> g_loaded;

// Handed to AddLoadedImage as the lookup for each image. The answer is null both for a base that
// is not loaded and for a name the image does not export.
void* FindExportOf(uintptr_t base, const char* name) {
    for (const PeImage* image : g_loaded) {
        if (image->Base() == base) return image->Export(name);
    }
    return nullptr;
}

// Both separators count, so "a\b/c.osm" gives "c.osm"; a path without one is returned whole.
std::string LastPart(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::unique_ptr<PeImage> PeImage::Prepare(const std::string& path, const std::vector<uint8_t>& file,
                                          const Options& options, std::string* error) {
    // The constructor is private, which std::make_unique could not call. From here on each early
    // return destroys the image, and the destructor unmaps whatever Map had mapped.
    std::unique_ptr<PeImage> image(new PeImage);
    image->m_path = path;
    image->m_fileName = LastPart(path);
    // Everything that can be told from the file is, before it is mapped.
    if (!::pe::ReadHeaders(file.data(), file.size(), &image->m_headers, error) || !image->CheckKind(error) ||
        !image->CheckRequiredExport(file, options.requiredExport, error) ||
        !::pe::ReadVersionResource(file.data(), file.size(), &image->m_version, error)) {
        return nullptr;
    }
    // Import thunks and guards are both built in this arena, so without it neither Bind nor
    // CallEntry could work.
    if (!image->m_arena.Ok()) {
        Fail(error, "cannot allocate executable memory for the import thunks");
        return nullptr;
    }
    if (!EnsureThreadBlock(error)) return nullptr;
    // The order matters: Relocate and Mapped() need the m_base and m_size that Map sets.
    if (!image->Map(file, options, error) || !image->Relocate(error) ||
        !::pe::ReadImports(image->Mapped(), image->m_headers, &image->m_importList, error)) {
        return nullptr;
    }
    return image;
}

bool PeImage::CheckKind(std::string* error) const {
    if (m_headers.machine != ::pe::kMachineI386) {
        return Fail(error, "not a 32-bit x86 image (machine " + std::to_string(m_headers.machine) + ")");
    }
    if ((m_headers.characteristics & ::pe::kFileDll) == 0) return Fail(error, "not a DLL (a program image)");
    if (m_headers.sizeOfImage > kMaxImageSize) {
        // Rounded up, so an image just over the limit does not read as the limit itself:
        // 0x10001000 bytes are reported as 257 MB, not 256. The sum is taken in 64 bits because a
        // SizeOfImage near 4 GB would wrap in 32.
        return Fail(error, "an image of " + std::to_string((uint64_t{m_headers.sizeOfImage} + 0xFFFFF) >> 20) +
                               " MB (SizeOfImage " + ::pe::Hex(m_headers.sizeOfImage) + "), more than the " +
                               std::to_string(kMaxImageSize >> 20) + " MB a module may take of a 32-bit game's memory");
    }
    // An entry point of 0 means the DLL has none, which is allowed; Attach and the destructor test
    // for the same 0 before calling it.
    return m_headers.entryPoint == 0 || ::pe::CheckCallable(m_headers, m_headers.entryPoint, "the entry point", error);
}

bool PeImage::CheckRequiredExport(const std::vector<uint8_t>& file, const std::string& name, std::string* error) const {
    if (name.empty()) return true;
    // Nothing is mapped yet, so this reader has to find RVAs in the file's own layout, unlike the
    // one from Mapped().
    const ::pe::RvaReader bytes(file.data(), file.size(), m_headers, /*mapped=*/false);
    uint32_t rva = 0;
    return ::pe::FindExport(bytes, m_headers, name, &rva, error) && ::pe::CheckCallable(m_headers, rva, name, error);
}

// Tries the preferred base first unless told to stay away from it, then takes whatever place the
// system gives. The pages start readable and writable but not executable; Protect sets their final
// access.
bool PeImage::Map(const std::vector<uint8_t>& file, const Options& options, std::string* error) {
    m_size = Page(m_headers.sizeOfImage);
    void* preferred = reinterpret_cast<void*>(static_cast<uintptr_t>(m_headers.imageBase));
    void* memory = MAP_FAILED;
    if (!options.awayFromBase) {
        // MAP_FIXED_NOREPLACE makes the call fail when something already lies in the range. Plain
        // MAP_FIXED would silently replace the host's own mappings there.
        memory =
            mmap(preferred, m_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
        if (memory != MAP_FAILED && memory != preferred) {  // a system without MAP_FIXED_NOREPLACE
            munmap(memory, m_size);
            memory = MAP_FAILED;
        }
    }
    if (memory == MAP_FAILED) {
        memory = mmap(nullptr, m_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == preferred) {  // asked to be away from the base: take another place
            // The second block is taken before the first is released, or the system could hand out
            // the same address again. If it fails, the check below sees MAP_FAILED.
            void* other = mmap(nullptr, m_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            munmap(memory, m_size);
            memory = other;
        }
    }
    if (memory == MAP_FAILED) {
        const std::size_t size = m_size;
        // The destructor unmaps when m_size is not zero, so it must be cleared where there is no
        // mapping.
        m_size = 0;
        return Fail(error, "cannot map " + std::to_string(size) + " bytes for the image");
    }
    m_base = reinterpret_cast<uintptr_t>(memory);
    ::pe::LayOut(file.data(), m_headers, static_cast<uint8_t*>(memory));
    return true;
}

::pe::RvaReader PeImage::Mapped() const {
    return ::pe::RvaReader(reinterpret_cast<const uint8_t*>(m_base), m_size, m_headers, /*mapped=*/true);
}

bool PeImage::Relocate(std::string* error) {
    // Unsigned arithmetic lets the delta stand for a move downwards too: from 0x10000000 to
    // 0x0F000000 it is 0xFF000000, and adding that to an address wraps to the right lower one. At
    // the preferred base it is 0.
    const uint32_t delta = static_cast<uint32_t>(m_base) - m_headers.imageBase;
    return ::pe::ApplyRelocations(reinterpret_cast<uint8_t*>(m_base), m_size, m_headers, delta, error);
}

// Writes one 4-byte address into each import slot, with bindings[i] belonging to m_importList[i].
// This has to come before Protect, since a slot may lie in a section that becomes read-only.
bool PeImage::Bind(const std::vector<Binding>& bindings, std::string* error) {
    for (std::size_t i = 0; i < m_importList.size(); ++i) {
        const ::pe::Import& import = m_importList[i];
        const Shim* shim = bindings[i].shim;
        // A data import gets the address itself, because the image reads memory through it and
        // would find a thunk's code bytes there instead. An address in another DLL is also bound
        // directly.
        void* bound = shim != nullptr ? shim->address : bindings[i].address;
        if (shim != nullptr && !shim->data) {  // a stand-in function: reached through a thunk that counts its calls
            // The thunk holds a raw pointer to its record, so each record is a separate allocation
            // that stays put while m_imports grows.
            m_imports.push_back(std::make_unique<ImportRecord>(ImportRecord{
                bound, import.dll, import.name, import.dll + "!" + import.name, !shim->frameless, shim->streams}));
            bound = MakeImportThunk(m_arena, m_imports.back().get());
        }
        const uint32_t value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(bound));
        std::memcpy(reinterpret_cast<void*>(m_base + import.slotRva), &value, 4);
    }
    // The TLS directory is read while all pages are still readable; Protect may take that access
    // from a section whose flags lack it.
    if (!ReadTls(error) || !Protect(error)) return false;
    m_vtables = std::make_unique<VtableGuards>(m_arena, m_base, m_base + m_size);
    return true;
}

bool PeImage::ReadTls(std::string* error) {
    return ::pe::ReadTls(Mapped(), m_headers, static_cast<uint32_t>(m_base), &m_tls, error);
}

// Replaces Map's read-write access with what each section's flags ask for: read and execute flags
// together give PROT_READ | PROT_EXEC, and no flags leave the pages inaccessible. mprotect fails
// on an address that is not page-aligned, so a section at such an RVA gets the image refused.
bool PeImage::Protect(std::string* error) {
    if (mprotect(reinterpret_cast<void*>(m_base), Page(m_headers.sizeOfHeaders), PROT_READ) != 0) {
        return Fail(error, "cannot protect the headers");
    }
    for (const ::pe::Section& section : m_headers.sections) {
        const uint32_t span = ::pe::Span(section);
        if (span == 0) continue;
        int protection = 0;
        if (section.characteristics & ::pe::kSectionRead) protection |= PROT_READ;
        if (section.characteristics & ::pe::kSectionWrite) protection |= PROT_WRITE;
        if (section.characteristics & ::pe::kSectionExecute) protection |= PROT_EXEC;
        if (mprotect(reinterpret_cast<void*>(m_base + section.virtualAddress), Page(span), protection) != 0) {
            return Fail(error, "cannot protect section " + section.name);
        }
    }
    return true;
}

// The guard is made on the first call for an address and reused afterwards, so attach and detach
// share one. TLS callbacks take the same three arguments as the entry point, which is why they
// come through here too.
int PeImage::CallEntry(uint32_t rva, uint32_t reason, const char* name) {
    auto entry = reinterpret_cast<tDllEntry>(Guarded(reinterpret_cast<void*>(m_base + rva), kEntryPops, name));
    // FreeLibrary's detach passes a null `reserved`, as does every attach here.
    return entry(reinterpret_cast<void*>(m_base), reason, nullptr);
}

void PeImage::CallTlsCallbacks(uint32_t reason) {
    for (uint32_t rva : m_tls.callbacks) CallEntry(rva, reason, "a TLS callback");
}

bool PeImage::Attach(uint32_t tlsIndex, const std::string& entryName, std::string* error) {
    m_entryName = entryName;
    // The image is listed before any of its code runs, since that code may look up modules and
    // exports. m_listed is set before the next check can fail, so that the destructor takes the
    // image off the lists again.
    g_loaded.push_back(this);
    AddLoadedImage(ImageInfo{m_base, m_fileName, &FindExportOf});
    m_listed = true;
    if (!AddGuardedImage(m_base, m_base + m_size, m_fileName.c_str())) {
        return Fail(error, "more than " + std::to_string(kMostImages) + " DLLs loaded at once");
    }

    // Implicit TLS: the template copied for the one thread, at its index.
    if (m_tls.present) {
        const uint32_t used = m_tls.templateSize + m_tls.zeroFill;  // at most kMaxTlsBlock
        // The division always leaves a spare part: 25 bytes used give 32, and 16 also give 32.
        // Filling with zeros first takes care of the zero-fill part behind the template.
        m_tlsBlock.assign((used / kTlsBlockUnit + 1) * kTlsBlockUnit, 0);
        if (m_tls.templateSize != 0) {
            std::memcpy(m_tlsBlock.data(), reinterpret_cast<void*>(m_base + m_tls.templateRva), m_tls.templateSize);
        }
        // The image's code finds its TLS block through this index, so it must be stored before the
        // first callback runs.
        if (m_tls.hasIndex) std::memcpy(reinterpret_cast<void*>(m_base + m_tls.indexRva), &tlsIndex, 4);
        SetImplicitTls(tlsIndex, m_tlsBlock.data());
        m_tlsIndex = tlsIndex;
    }
    CallTlsCallbacks(kDllProcessAttach);
    // On a refusal the callbacks that saw the attach get their detach here. m_attached stays
    // false, so the destructor does not send a second one.
    if (m_headers.entryPoint != 0 && CallEntry(m_headers.entryPoint, kDllProcessAttach, m_entryName.c_str()) == 0) {
        CallTlsCallbacks(kDllProcessDetach);
        return Fail(error, "the file's entry point answered FALSE to DLL_PROCESS_ATTACH: the DLL refuses to be loaded");
    }
    m_attached = true;
    return true;
}

// Detach runs first, while the image is still mapped, listed and has its TLS block, and in the
// reverse order of Attach: entry point, then callbacks. The TLS slot is cleared before m_tlsBlock
// is freed with the members, and the mapping goes after the last call into it.
PeImage::~PeImage() {
    if (m_attached) {
        if (m_headers.entryPoint != 0) CallEntry(m_headers.entryPoint, kDllProcessDetach, m_entryName.c_str());
        CallTlsCallbacks(kDllProcessDetach);
    }
    if (m_listed) {
        g_loaded.erase(std::find(g_loaded.begin(), g_loaded.end(), this));
        RemoveLoadedImage(m_base);
        RemoveGuardedImage(m_base);
        if (m_tls.present) SetImplicitTls(m_tlsIndex, nullptr);
    }
    if (m_size != 0) munmap(reinterpret_cast<void*>(m_base), m_size);
}

void* PeImage::Export(const std::string& name, std::string* error) const {
    uint32_t rva = 0;
    if (!::pe::FindExport(Mapped(), m_headers, name, &rva, error)) return nullptr;
    // One byte inside the image is enough, so exported data passes here, while CallableExport asks
    // for code.
    if (!::pe::InImage(m_headers, rva, 1)) {
        Fail(error, name + " lies outside the image (RVA " + ::pe::Hex(rva) + ")");
        return nullptr;
    }
    return reinterpret_cast<void*>(m_base + rva);
}

void* PeImage::CallableExport(const std::string& name, std::string* error) const {
    uint32_t rva = 0;
    if (!::pe::FindExport(Mapped(), m_headers, name, &rva, error) ||
        !::pe::CheckCallable(m_headers, rva, name, error)) {
        return nullptr;
    }
    return reinterpret_cast<void*>(m_base + rva);
}

void* PeImage::Guarded(void* target, uint32_t pops, const char* name) {
    // A new key starts out null, so one guard is made for each pair of target and pops. Later
    // requests get the same code back, and the name given first is the one kept.
    void*& code = m_guardCode[std::make_pair(target, pops)];
    if (code == nullptr) {
        m_guards.push_back(std::make_unique<GuardRecord>(GuardRecord{target, pops, nullptr, nullptr, name, 0, 0}));
        code = MakeGuard(m_arena, m_guards.back().get());
    }
    return code;
}

// Does nothing until Bind has succeeded, because m_vtables is created at its end.
void PeImage::GuardObject(void* object, const InterfaceShape& shape) {
    if (m_vtables) m_vtables->Guard(object, shape);
}

bool PeImage::Contains(const void* address) const {
    const uintptr_t at = reinterpret_cast<uintptr_t>(address);
    // The end is exclusive, and with m_size 0 no address is inside.
    return at >= m_base && at < m_base + m_size;
}

}  // namespace pe32
}  // namespace sim

#endif
