// A PE32 DLL loaded into the simulated host (i386 Linux builds only): its
// sections mapped and protected, relocated when it lies away from its
// preferred base, its imports bound to the shims of win32_shims.cpp, FS
// given a thread information block, its TLS callbacks and entry point run
// with DLL_PROCESS_ATTACH; at destruction, DLL_PROCESS_DETACH and unmapping.
#ifndef BRACKLE_SIM_PE_PE_IMAGE_H
#define BRACKLE_SIM_PE_PE_IMAGE_H

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sim/pe/call_guard.h"
#include "sim/pe/pe_format.h"

namespace sim {
namespace pe32 {

// True when this build can load PE images (i386 Linux).
bool Supported();

class PeImage {
public:
    struct Options {
        bool awayFromBase = false;  // never at the preferred base: relocations are applied
    };
    // Loads the DLL whose bytes are `file` (read from `path`); null with a
    // reason in *error.
    static std::unique_ptr<PeImage> Load(const std::string& path, std::vector<uint8_t> file, const Options& options,
                                         std::string* error);
    ~PeImage();
    PeImage(const PeImage&) = delete;
    PeImage& operator=(const PeImage&) = delete;

    // The address of the export `name`, or null.
    void* Export(const char* name) const;
    // A guard for a function of the image that pops `pops` bytes (see call_guard.h).
    void* Guarded(void* target, uint32_t pops, const char* name);
    // Guards the operations of an interface pointer the image handed over.
    void GuardObject(void* object, const InterfaceShape& shape);
    bool Contains(const void* address) const;
    uintptr_t Base() const { return m_base; }
    uint32_t PreferredBase() const { return m_headers.imageBase; }

private:
    PeImage() = default;
    bool Map(const std::vector<uint8_t>& file, const Options& options, std::string* error);
    bool Relocate(std::string* error);
    bool BindImports(std::string* error);
    bool Protect(std::string* error);
    bool Attach(std::string* error);
    void CallTlsCallbacks(uint32_t reason);

    std::string m_path;
    ::pe::Headers m_headers;
    uintptr_t m_base = 0;
    std::size_t m_size = 0;
    bool m_attached = false;
    std::vector<uint8_t> m_tlsBlock;
    CodeArena m_arena;
    std::vector<std::unique_ptr<ImportRecord>> m_imports;
    std::vector<std::unique_ptr<GuardRecord>> m_guards;
    std::map<std::pair<void*, uint32_t>, void*> m_guardCode;
    std::unique_ptr<VtableGuards> m_vtables;
};

}  // namespace pe32
}  // namespace sim

#endif
