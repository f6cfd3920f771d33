// A PE32 DLL loaded into the simulated host (i386 Linux builds only), as a
// pipeline of named steps over the records of sim/pe/format/pe_records.h:
//   ReadHeaders -> CheckKind (an i386 DLL, its entry point in its code, an
//   image a 32-bit game could map) -> CheckRequiredExport (the export the
//   host will call, found in the file's bytes, in code) -> ReadVersion
//   (readable, when present) -> Map (sections at their RVAs) -> Relocate
//   (checked wherever it lies, applied away from the preferred base) ->
//   ReadImports: Prepare. Then, once every import of the image and of the
//   DLLs loaded with it is resolved (image_group.h, as Windows resolves
//   them at load; one missing refuses them all): Bind (each import to a
//   stand-in, shim_table.h, or to a DLL loaded with it) -> ReadTls ->
//   Protect; and Attach (FS's thread block, the TLS block, TLS callbacks and
//   the entry point with DLL_PROCESS_ATTACH). Destruction runs
//   DLL_PROCESS_DETACH and unmaps.
// Every step before Attach refuses a file with a reason, and none of the
// file's code runs until all of them have accepted it.
#ifndef BRACKLE_SIM_PE_PROCESS_PE_IMAGE_H
#define BRACKLE_SIM_PE_PROCESS_PE_IMAGE_H

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sim/pe/process/call_guard.h"
#include "sim/pe/format/pe_format.h"
#include "sim/pe/format/pe_records.h"
#include "sim/pe/process/shim_table.h"

namespace sim {
namespace pe32 {

class PeImage {
public:
    struct Options {
        bool awayFromBase = false;  // never at the preferred base: relocations are applied
        // The export the host will call; a file without it in its code is
        // refused before it is mapped. Empty: none is required.
        std::string requiredExport;
    };
    // The largest image loaded (SizeOfImage): what a module may take of a
    // 32-bit game's address space (see README, "Running a mission on the
    // shipped file").
    static constexpr uint32_t kMaxImageSize = 256u << 20;
    // The first half of a load: reads the DLL whose bytes are `file` (read
    // from `path`), checks it, maps and relocates it and reads its imports.
    // None of its code runs and nothing is bound: its imports may name DLLs
    // loaded with it (image_group.h). Null with a reason in *error.
    static std::unique_ptr<PeImage> Prepare(const std::string& path, const std::vector<uint8_t>& file,
                                            const Options& options, std::string* error);
    // What one import is bound to: a stand-in's row, or an address in a DLL
    // loaded with it (`shim` null).
    struct Binding {
        const Shim* shim = nullptr;
        void* address = nullptr;
    };
    // Every import of the image, in table order (after Prepare).
    const std::vector<::pe::Import>& Imports() const { return m_importList; }
    // The second half, before any code runs: binds import i to bindings[i],
    // reads the TLS directory and protects the sections. REQUIRES: one
    // binding per import, each set.
    bool Bind(const std::vector<Binding>& bindings, std::string* error);
    // Runs the TLS callbacks and the entry point with DLL_PROCESS_ATTACH,
    // the image's implicit TLS in slot `tlsIndex` of the thread's array;
    // false with a reason when the entry point refuses. `entryName` names
    // the entry point in reports. REQUIRES: Bind succeeded.
    bool Attach(uint32_t tlsIndex, const std::string& entryName, std::string* error);
    // The image has implicit TLS, and needs a slot (after Bind).
    bool HasTls() const { return m_tls.present; }
    // The path's last part ("Brackle.osm"), as reports name the image.
    const std::string& FileName() const { return m_fileName; }
    ~PeImage();
    PeImage(const PeImage&) = delete;
    PeImage& operator=(const PeImage&) = delete;

    // The address of the export `name` inside the image, or null with a
    // reason (absent, forwarded, a damaged table, outside the image).
    void* Export(const std::string& name, std::string* error = nullptr) const;
    // The same for an export the host will call: it must lie in one of the
    // image's executable sections.
    void* CallableExport(const std::string& name, std::string* error) const;
    // A guard for a function of the image that pops `pops` bytes (see call_guard.h).
    void* Guarded(void* target, uint32_t pops, const char* name);
    // Guards the operations of an interface pointer the image handed over.
    void GuardObject(void* object, const InterfaceShape& shape);
    bool Contains(const void* address) const;
    uintptr_t Base() const { return m_base; }
    uint32_t PreferredBase() const { return m_headers.imageBase; }
    // The file version of the image's version resource; "" when it has none.
    const std::string& Version() const { return m_version; }

private:
    PeImage() = default;
    bool CheckKind(std::string* error) const;
    bool CheckRequiredExport(const std::vector<uint8_t>& file, const std::string& name, std::string* error) const;
    bool Map(const std::vector<uint8_t>& file, const Options& options, std::string* error);
    bool Relocate(std::string* error);
    bool ReadTls(std::string* error);
    bool Protect(std::string* error);
    ::pe::RvaReader Mapped() const;
    // Calls the entry point at `rva` (the DLL's, or a TLS callback) through
    // its guard with `reason`; answers what it returned.
    int CallEntry(uint32_t rva, uint32_t reason, const char* name);
    void CallTlsCallbacks(uint32_t reason);

    std::string m_path;
    std::string m_version;
    std::string m_fileName;   // the path's last part, as crash reports name the image
    std::string m_entryName;  // kept for the entry point's guard
    std::vector<::pe::Import> m_importList;
    bool m_listed = false;    // in the simulated Windows' list of loaded images
    uint32_t m_tlsIndex = 0;  // its slot in the thread's TLS array, when it has TLS
    ::pe::Headers m_headers;
    ::pe::TlsPlan m_tls;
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
