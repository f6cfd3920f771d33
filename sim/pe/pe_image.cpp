#include "sim/pe/pe_image.h"

#if defined(__i386__) && defined(__linux__)

#include <sys/mman.h>

#include <cstring>

#include "sim/pe/win32_process.h"

namespace sim {
namespace pe32 {

namespace {

constexpr uint32_t kDllProcessDetach = 0;
constexpr uint32_t kDllProcessAttach = 1;
constexpr uint16_t kRelAbsolute = 0;
constexpr uint16_t kRelHighLow = 3;

typedef int(__attribute__((stdcall)) * tDllEntry)(void* instance, uint32_t reason, void* reserved);

// Rounds up to whole 4096-byte pages: 0x1001 becomes 0x2000, while 0x1000 and 0 stay as they are.
uint32_t Page(uint32_t size) { return (size + 0xFFFu) & ~0xFFFu; }

// The loaded image the shims' GetModuleHandleA/GetProcAddress refer to.
const PeImage* g_current = nullptr;

// A base other than the current image's gets null, as does a lookup while no image is current.
// g_current does not own the image; the destructor resets it.
void* FindExportOf(uintptr_t base, const char* name) {
    return g_current != nullptr && g_current->Base() == base ? g_current->Export(name) : nullptr;
}

std::string FileName(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool Supported() { return true; }

std::unique_ptr<PeImage> PeImage::Load(const std::string& path, std::vector<uint8_t> file, const Options& options,
                                       std::string* error) {
    std::unique_ptr<PeImage> image(new PeImage);
    image->m_path = path;
    std::string reason;
    if (!::pe::ReadHeaders(file.data(), file.size(), &image->m_headers, &reason)) {
        *error = reason;
        return nullptr;
    }
    const ::pe::Headers& h = image->m_headers;
    if (h.machine != ::pe::kMachineI386) {
        *error = "not a 32-bit x86 image (machine " + std::to_string(h.machine) + ")";
        return nullptr;
    }
    if ((h.characteristics & ::pe::kFileDll) == 0) {
        *error = "not a DLL (a program image)";
        return nullptr;
    }
    if (!image->m_arena.Ok()) {
        *error = "cannot allocate executable memory for the import thunks";
        return nullptr;
    }
    if (!EnsureThreadBlock(error)) return nullptr;
    if (!image->Map(file, options, error) || !image->Relocate(error) || !image->BindImports(error) ||
        !image->Protect(error)) {
        return nullptr;
    }
    if (image->Export("ScriptModuleInit") == nullptr) {
        *error = "the DLL does not export ScriptModuleInit";
        return nullptr;
    }
    image->m_vtables = std::make_unique<VtableGuards>(image->m_arena, image->m_base, image->m_base + image->m_size);
    if (!image->Attach(error)) return nullptr;
    return image;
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
        *error = "cannot map " + std::to_string(m_size) + " bytes for the image";
        m_size = 0;
        return false;
    }
    m_base = reinterpret_cast<uintptr_t>(memory);
    uint8_t* base = static_cast<uint8_t*>(memory);
    std::memcpy(base, file.data(), m_headers.sizeOfHeaders);
    for (const ::pe::Section& section : m_headers.sections) {
        const uint32_t copy = section.rawSize < section.virtualSize || section.virtualSize == 0
                                  ? section.rawSize
                                  : section.virtualSize;
        if (copy != 0) std::memcpy(base + section.virtualAddress, file.data() + section.rawOffset, copy);
    }
    return true;
}

bool PeImage::Relocate(std::string* error) {
    const uint32_t delta = static_cast<uint32_t>(m_base) - m_headers.imageBase;
    if (delta == 0) return true;
    const ::pe::DataDirectory dir = m_headers.Dir(::pe::kDirBaseReloc);
    if ((m_headers.characteristics & ::pe::kFileRelocsStripped) != 0 || dir.rva == 0) {
        *error = "the DLL cannot be moved from its preferred base (no base relocations)";
        return false;
    }
    const ::pe::RvaReader image(reinterpret_cast<const uint8_t*>(m_base), m_size, m_headers, true);
    uint32_t at = dir.rva;
    const uint32_t end = dir.rva + dir.size;
    while (at + 8 <= end) {
        uint32_t page = 0, blockSize = 0;
        if (!image.U32(at, &page) || !image.U32(at + 4, &blockSize) || blockSize < 8 || at + blockSize > end) {
            *error = "malformed base relocations";
            return false;
        }
        for (uint32_t entry = at + 8; entry + 2 <= at + blockSize; entry += 2) {
            uint16_t value = 0;
            image.U16(entry, &value);
            const uint16_t type = value >> 12;
            const uint32_t rva = page + (value & 0xFFF);
            if (type == kRelAbsolute) continue;
            if (type != kRelHighLow || rva + 4 > m_size) {
                *error = "unsupported base relocation (type " + std::to_string(type) + ")";
                return false;
            }
            uint32_t word = 0;
            std::memcpy(&word, reinterpret_cast<void*>(m_base + rva), 4);
            word += delta;
            std::memcpy(reinterpret_cast<void*>(m_base + rva), &word, 4);
        }
        at += blockSize;
    }
    return true;
}

bool PeImage::BindImports(std::string* error) {
    const ::pe::DataDirectory dir = m_headers.Dir(::pe::kDirImport);
    if (dir.rva == 0) return true;
    const ::pe::RvaReader image(reinterpret_cast<const uint8_t*>(m_base), m_size, m_headers, true);
    for (uint32_t descriptor = dir.rva;; descriptor += 20) {
        uint32_t lookup = 0, nameRva = 0, thunks = 0;
        if (!image.U32(descriptor, &lookup) || !image.U32(descriptor + 12, &nameRva) ||
            !image.U32(descriptor + 16, &thunks)) {
            *error = "malformed import table";
            return false;
        }
        if (nameRva == 0 && thunks == 0) break;
        std::string dll;
        if (!image.String(nameRva, &dll)) {
            *error = "malformed import table (a DLL name)";
            return false;
        }
        if (lookup == 0) lookup = thunks;
        for (uint32_t i = 0;; ++i) {
            uint32_t entry = 0;
            if (!image.U32(lookup + 4 * i, &entry) || thunks + 4 * i + 4 > m_size) {
                *error = "malformed import table (" + dll + ")";
                return false;
            }
            if (entry == 0) break;
            std::string name;
            if ((entry & 0x80000000u) != 0) {
                name = "#" + std::to_string(entry & 0xFFFF);
            } else if (!image.String(entry + 2, &name)) {
                *error = "malformed import table (a name imported from " + dll + ")";
                return false;
            }
            void* address = nullptr;
            bool data = false;
            const bool found = FindShim(dll, name, &address, &data);
            void* bound = address;
            if (!found || !data) {
                m_imports.push_back(std::make_unique<ImportRecord>(
                    ImportRecord{found ? address : nullptr, dll, name, dll + "!" + name}));
                bound = MakeImportThunk(m_arena, m_imports.back().get());
            }
            const uint32_t value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(bound));
            std::memcpy(reinterpret_cast<void*>(m_base + thunks + 4 * i), &value, 4);
        }
    }
    return true;
}

bool PeImage::Protect(std::string* error) {
    if (mprotect(reinterpret_cast<void*>(m_base), Page(m_headers.sizeOfHeaders), PROT_READ) != 0) {
        *error = "cannot protect the headers";
        return false;
    }
    for (const ::pe::Section& section : m_headers.sections) {
        const uint32_t span = section.virtualSize != 0 ? section.virtualSize : section.rawSize;
        if (span == 0) continue;
        int protection = 0;
        if (section.characteristics & ::pe::kSectionRead) protection |= PROT_READ;
        if (section.characteristics & ::pe::kSectionWrite) protection |= PROT_WRITE;
        if (section.characteristics & ::pe::kSectionExecute) protection |= PROT_EXEC;
        if (mprotect(reinterpret_cast<void*>(m_base + section.virtualAddress), Page(span), protection) != 0) {
            *error = "cannot protect section " + section.name;
            return false;
        }
    }
    return true;
}

void PeImage::CallTlsCallbacks(uint32_t reason) {
    const ::pe::DataDirectory dir = m_headers.Dir(::pe::kDirTls);
    if (dir.rva == 0) return;
    const uint32_t* tls = reinterpret_cast<const uint32_t*>(m_base + dir.rva);
    const uint32_t* callbacks = reinterpret_cast<const uint32_t*>(static_cast<uintptr_t>(tls[3]));
    for (; callbacks != nullptr && *callbacks != 0; ++callbacks) {
        auto callback = reinterpret_cast<tDllEntry>(
            Guarded(reinterpret_cast<void*>(static_cast<uintptr_t>(*callbacks)), 12, "a TLS callback"));
        callback(reinterpret_cast<void*>(m_base), reason, nullptr);
    }
}

bool PeImage::Attach(std::string* error) {
    Log() = ProcessLog{};
    ResetPerImageState();
    g_current = this;
    SetCurrentImage(ImageInfo{m_base, FileName(m_path), &FindExportOf});

    // Implicit TLS: the template copied for the one thread, index 0.
    const ::pe::DataDirectory dir = m_headers.Dir(::pe::kDirTls);
    if (dir.rva != 0) {
        uint32_t* tls = reinterpret_cast<uint32_t*>(m_base + dir.rva);
        const uint32_t start = tls[0], end = tls[1], zeroFill = tls[4];
        m_tlsBlock.assign(end - start + zeroFill + 16, 0);
        if (end > start) std::memcpy(m_tlsBlock.data(), reinterpret_cast<void*>(static_cast<uintptr_t>(start)), end - start);
        if (tls[2] != 0) *reinterpret_cast<uint32_t*>(static_cast<uintptr_t>(tls[2])) = 0;
        SetImplicitTls(0, m_tlsBlock.data());
    }
    CallTlsCallbacks(kDllProcessAttach);
    if (m_headers.entryPoint != 0) {
        auto entry = reinterpret_cast<tDllEntry>(
            Guarded(reinterpret_cast<void*>(m_base + m_headers.entryPoint), 12, "the DLL entry point"));
        if (entry(reinterpret_cast<void*>(m_base), kDllProcessAttach, nullptr) == 0) {
            *error = "the DLL's entry point refused DLL_PROCESS_ATTACH";
            CallTlsCallbacks(kDllProcessDetach);
            return false;
        }
    }
    m_attached = true;
    return true;
}

PeImage::~PeImage() {
    if (m_attached) {
        if (m_headers.entryPoint != 0) {
            auto entry = reinterpret_cast<tDllEntry>(
                Guarded(reinterpret_cast<void*>(m_base + m_headers.entryPoint), 12, "the DLL entry point"));
            entry(reinterpret_cast<void*>(m_base), kDllProcessDetach, nullptr);  // reserved null: FreeLibrary
        }
        CallTlsCallbacks(kDllProcessDetach);
    }
    if (g_current == this) {
        g_current = nullptr;
        ClearCurrentImage();
        ResetPerImageState();
        SetImplicitTls(0, nullptr);
    }
    if (m_size != 0) munmap(reinterpret_cast<void*>(m_base), m_size);
}

void* PeImage::Export(const char* name) const {
    const ::pe::RvaReader image(reinterpret_cast<const uint8_t*>(m_base), m_size, m_headers, true);
    const uint32_t rva = ::pe::FindExport(image, m_headers, name);
    return rva == 0 ? nullptr : reinterpret_cast<void*>(m_base + rva);
}

void* PeImage::Guarded(void* target, uint32_t pops, const char* name) {
    // One guard per target and pop count: the reference names the map's slot, which is null on
    // first use and filled below. A later call for the same pair gets the same code, and its
    // `name` is not used.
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
    // The end is exclusive, so an image with size 0 contains no address.
    return at >= m_base && at < m_base + m_size;
}

}  // namespace pe32
}  // namespace sim

#else

namespace sim {
namespace pe32 {
bool Supported() { return false; }
}  // namespace pe32
}  // namespace sim

#endif
