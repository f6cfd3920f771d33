#if defined(__i386__) && defined(__linux__)

#include "sim/pe/process/pe_image.h"

#include <sys/mman.h>

#include <cstring>
#include <string_view>

#include "host/engine_text.h"
#include "sim/pe/format/version_resource.h"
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

uint32_t Page(uint32_t size) { return (size + 0xFFFu) & ~0xFFFu; }

// The loaded image the shims' GetModuleHandleA/GetProcAddress refer to.
const PeImage* g_current = nullptr;

void* FindExportOf(uintptr_t base, const char* name) {
    return g_current != nullptr && g_current->Base() == base ? g_current->Export(name) : nullptr;
}

// GCC's own runtime DLLs and the posix threads library its posix flavour
// links: a module that imports them needs DLLs no player's game has.
bool IsGccRuntime(const std::string& dll) {
    const auto starts = [&](const char* prefix) {
        const std::size_t n = std::strlen(prefix);
        return dll.size() >= n && EqualNoCase(std::string_view(dll).substr(0, n), prefix);
    };
    return starts("libgcc_s_") || EqualNoCase(dll, "libstdc++-6.dll") || EqualNoCase(dll, "libwinpthread-1.dll");
}

// The one line that refuses a file for its `missing` imports ("DLL!name"):
// the first few, then how many more.
std::string MissingImportsReason(const std::vector<std::string>& missing, bool gccRuntime) {
    constexpr std::size_t kNamed = 4;
    std::string reason = "it imports what the simulated Windows does not provide: ";
    for (std::size_t i = 0; i < missing.size() && i < kNamed; ++i) {
        if (i > 0) reason += i + 1 == missing.size() ? " and " : ", ";
        reason += missing[i];
    }
    if (missing.size() > kNamed) reason += " and " + std::to_string(missing.size() - kNamed) + " more";
    if (gccRuntime) {
        reason += "; a player's game has no GCC or thread runtime DLLs: link them into the module statically "
                  "(-static-libgcc -static-libstdc++, with the posix threads flavour of mingw-w64, as the win32 "
                  "preset does)";
    }
    return reason;
}

std::string FileName(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::unique_ptr<PeImage> PeImage::Load(const std::string& path, const std::vector<uint8_t>& file,
                                       const Options& options, std::string* error) {
    std::unique_ptr<PeImage> image(new PeImage);
    image->m_path = path;
    // Everything that can be told from the file is, before it is mapped.
    if (!::pe::ReadHeaders(file.data(), file.size(), &image->m_headers, error) || !image->CheckKind(error) ||
        !image->CheckRequiredExport(file, options.requiredExport, error) ||
        !::pe::ReadVersionResource(file.data(), file.size(), &image->m_version, error)) {
        return nullptr;
    }
    if (!image->m_arena.Ok()) {
        Fail(error, "cannot allocate executable memory for the import thunks");
        return nullptr;
    }
    if (!EnsureThreadBlock(error)) return nullptr;
    if (!image->Map(file, options, error) || !image->Relocate(error) || !image->BindImports(error) ||
        !image->ReadTls(error) || !image->Protect(error)) {
        return nullptr;
    }
    image->m_vtables = std::make_unique<VtableGuards>(image->m_arena, image->m_base, image->m_base + image->m_size);
    if (!image->Attach(error)) return nullptr;
    return image;
}

bool PeImage::CheckKind(std::string* error) const {
    if (m_headers.machine != ::pe::kMachineI386) {
        return Fail(error, "not a 32-bit x86 image (machine " + std::to_string(m_headers.machine) + ")");
    }
    if ((m_headers.characteristics & ::pe::kFileDll) == 0) return Fail(error, "not a DLL (a program image)");
    if (m_headers.sizeOfImage > kMaxImageSize) {
        return Fail(error, "an image of " + std::to_string((uint64_t{m_headers.sizeOfImage} + 0xFFFFF) >> 20) +
                               " MB (SizeOfImage " + ::pe::Hex(m_headers.sizeOfImage) + "), more than the " +
                               std::to_string(kMaxImageSize >> 20) + " MB a module may take of a 32-bit game's memory");
    }
    return m_headers.entryPoint == 0 || ::pe::CheckCallable(m_headers, m_headers.entryPoint, "the entry point", error);
}

bool PeImage::CheckRequiredExport(const std::vector<uint8_t>& file, const std::string& name, std::string* error) const {
    if (name.empty()) return true;
    const ::pe::RvaReader bytes(file.data(), file.size(), m_headers, /*mapped=*/false);
    uint32_t rva = 0;
    return ::pe::FindExport(bytes, m_headers, name, &rva, error) && ::pe::CheckCallable(m_headers, rva, name, error);
}

bool PeImage::Map(const std::vector<uint8_t>& file, const Options& options, std::string* error) {
    m_size = Page(m_headers.sizeOfImage);
    void* preferred = reinterpret_cast<void*>(static_cast<uintptr_t>(m_headers.imageBase));
    void* memory = MAP_FAILED;
    if (!options.awayFromBase) {
        memory = mmap(preferred, m_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
        if (memory != MAP_FAILED && memory != preferred) {  // a system without MAP_FIXED_NOREPLACE
            munmap(memory, m_size);
            memory = MAP_FAILED;
        }
    }
    if (memory == MAP_FAILED) {
        memory = mmap(nullptr, m_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == preferred) {  // asked to be away from the base: take another place
            void* other = mmap(nullptr, m_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            munmap(memory, m_size);
            memory = other;
        }
    }
    if (memory == MAP_FAILED) {
        const std::size_t size = m_size;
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
    const uint32_t delta = static_cast<uint32_t>(m_base) - m_headers.imageBase;
    return ::pe::ApplyRelocations(reinterpret_cast<uint8_t*>(m_base), m_size, m_headers, delta, error);
}

bool PeImage::BindImports(std::string* error) {
    std::vector<::pe::Import> imports;
    if (!::pe::ReadImports(Mapped(), m_headers, &imports, error)) return false;
    // All resolved first, as Windows does: a file with any import missing is
    // refused whole, naming them, and nothing of it is bound.
    std::vector<std::pair<void*, bool>> shims(imports.size());
    std::vector<std::string> missing;
    bool gccRuntime = false;
    for (std::size_t i = 0; i < imports.size(); ++i) {
        if (!FindShim(imports[i].dll, imports[i].name, &shims[i].first, &shims[i].second)) {
            missing.push_back(imports[i].dll + "!" + imports[i].name);
            gccRuntime = gccRuntime || IsGccRuntime(imports[i].dll);
        }
    }
    if (!missing.empty()) return Fail(error, MissingImportsReason(missing, gccRuntime));
    for (std::size_t i = 0; i < imports.size(); ++i) {
        const ::pe::Import& import = imports[i];
        void* bound = shims[i].first;
        if (!shims[i].second) {  // a function: reached through a thunk that counts its calls
            m_imports.push_back(std::make_unique<ImportRecord>(
                ImportRecord{bound, import.dll, import.name, import.dll + "!" + import.name}));
            bound = MakeImportThunk(m_arena, m_imports.back().get());
        }
        const uint32_t value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(bound));
        std::memcpy(reinterpret_cast<void*>(m_base + import.slotRva), &value, 4);
    }
    return true;
}

bool PeImage::ReadTls(std::string* error) {
    return ::pe::ReadTls(Mapped(), m_headers, static_cast<uint32_t>(m_base), &m_tls, error);
}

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

int PeImage::CallEntry(uint32_t rva, uint32_t reason, const char* name) {
    auto entry = reinterpret_cast<tDllEntry>(Guarded(reinterpret_cast<void*>(m_base + rva), kEntryPops, name));
    // FreeLibrary's detach passes a null `reserved`, as does every attach here.
    return entry(reinterpret_cast<void*>(m_base), reason, nullptr);
}

void PeImage::CallTlsCallbacks(uint32_t reason) {
    for (uint32_t rva : m_tls.callbacks) CallEntry(rva, reason, "a TLS callback");
}

bool PeImage::Attach(std::string* error) {
    Log() = ProcessLog{};
    ResetPerImageState();
    g_current = this;
    m_fileName = FileName(m_path);
    SetCurrentImage(ImageInfo{m_base, m_fileName, &FindExportOf});
    SetGuardedImage(m_base, m_base + m_size, m_fileName.c_str());

    // Implicit TLS: the template copied for the one thread, index 0.
    if (m_tls.present) {
        const uint32_t used = m_tls.templateSize + m_tls.zeroFill;  // at most kMaxTlsBlock
        m_tlsBlock.assign((used / kTlsBlockUnit + 1) * kTlsBlockUnit, 0);
        if (m_tls.templateSize != 0) {
            std::memcpy(m_tlsBlock.data(), reinterpret_cast<void*>(m_base + m_tls.templateRva), m_tls.templateSize);
        }
        if (m_tls.hasIndex) std::memset(reinterpret_cast<void*>(m_base + m_tls.indexRva), 0, 4);
        SetImplicitTls(0, m_tlsBlock.data());
    }
    CallTlsCallbacks(kDllProcessAttach);
    if (m_headers.entryPoint != 0 && CallEntry(m_headers.entryPoint, kDllProcessAttach, "the DLL entry point") == 0) {
        CallTlsCallbacks(kDllProcessDetach);
        return Fail(error, "the file's entry point answered FALSE to DLL_PROCESS_ATTACH: the DLL refuses to be loaded");
    }
    m_attached = true;
    return true;
}

PeImage::~PeImage() {
    if (m_attached) {
        if (m_headers.entryPoint != 0) CallEntry(m_headers.entryPoint, kDllProcessDetach, "the DLL entry point");
        CallTlsCallbacks(kDllProcessDetach);
    }
    if (g_current == this) {
        g_current = nullptr;
        ClearCurrentImage();
        SetGuardedImage(0, 0, nullptr);
        ResetPerImageState();
        SetImplicitTls(0, nullptr);
    }
    if (m_size != 0) munmap(reinterpret_cast<void*>(m_base), m_size);
}

void* PeImage::Export(const std::string& name, std::string* error) const {
    uint32_t rva = 0;
    if (!::pe::FindExport(Mapped(), m_headers, name, &rva, error)) return nullptr;
    if (!::pe::InImage(m_headers, rva, 1)) {
        Fail(error, name + " lies outside the image (RVA " + ::pe::Hex(rva) + ")");
        return nullptr;
    }
    return reinterpret_cast<void*>(m_base + rva);
}

void* PeImage::CallableExport(const std::string& name, std::string* error) const {
    uint32_t rva = 0;
    if (!::pe::FindExport(Mapped(), m_headers, name, &rva, error) || !::pe::CheckCallable(m_headers, rva, name, error)) {
        return nullptr;
    }
    return reinterpret_cast<void*>(m_base + rva);
}

void* PeImage::Guarded(void* target, uint32_t pops, const char* name) {
    void*& code = m_guardCode[std::make_pair(target, pops)];
    if (code == nullptr) {
        m_guards.push_back(std::make_unique<GuardRecord>(GuardRecord{target, pops, nullptr, nullptr, name, 0, 0}));
        code = MakeGuard(m_arena, m_guards.back().get());
    }
    return code;
}

void PeImage::GuardObject(void* object, const InterfaceShape& shape) {
    if (m_vtables) m_vtables->Guard(object, shape);
}

bool PeImage::Contains(const void* address) const {
    const uintptr_t at = reinterpret_cast<uintptr_t>(address);
    return at >= m_base && at < m_base + m_size;
}

}  // namespace pe32
}  // namespace sim

#endif
