// The module's own unwind tables, always known to the unwinder linked into it.
//
// Brackle.osm links the GCC runtime statically (no runtime DLL beside it), so
// its C++ exceptions are unwound by the copy of libgcc inside the module,
// which finds a frame's unwind data only among the tables registered with
// it. GCC's DLL start-up (crtbegin's __gcc_register_frame) registers the
// module's .eh_frame at load, but it first asks GetModuleHandleA for the
// shared runtime, libgcc_s_dw2-1.dll, and when another part of the game has
// loaded that, registers the tables there instead: the module's own
// unwinder then knows none of its frames and every throw ends in abort().
//
// So, right after that step (priority 101 runs after crtbegin's priority-0
// constructor and before every other one), the module asks its own unwinder
// whether it finds this very function's frame data; when it does not, it
// registers the module's whole .eh_frame section with it, and removes it
// again at unload (before crtbegin's own deregistration). Nothing is
// imported for this: the shared runtime is neither used nor needed.
//
// The section's start is read from the module's own section table
// (module/own_image.h) rather than from a symbol the link defines: only
// the GNU linker's scripts can define one at a section's start, and a
// module built with another linker (lld) must register its tables alike.
#if defined(_WIN32) && defined(__GNUC__) && defined(__i386__) && !defined(__SEH__) && \
    !defined(__USING_SJLJ_EXCEPTIONS__)

#include "module/own_image.h"

extern "C" {
struct dwarf_eh_bases {
    void* tbase;
    void* dbase;
    void* func;
};
const void* _Unwind_Find_FDE(void* pc, dwarf_eh_bases* bases);
void __register_frame_info(const void* begin, void* object);
void* __deregister_frame_info(const void* begin);
// The module's first byte, where the loader mapped it: every PE linker
// defines it.
extern const unsigned char __ImageBase[];
}

namespace {

// libgcc's registration record, kept for as long as the tables are
// registered. libgcc publishes no declaration of it (struct object: six
// words on 32-bit targets, seven where a target adds an end pointer), so
// the module reserves 16 words, room for any of its forms, rather than
// copy a layout it cannot check.
alignas(8) void* s_object[16];
// The start of the tables registered, or null while none are.
const unsigned char* s_registered = nullptr;

__attribute__((constructor(101))) void RegisterOwnUnwindTables() {
    dwarf_eh_bases bases;
    if (_Unwind_Find_FDE(reinterpret_cast<void*>(&RegisterOwnUnwindTables), &bases) != nullptr) return;
    sImageSection tables;
    if (!FindImageSection(__ImageBase, ".eh_frame", &tables) || tables.size == 0) return;
    __register_frame_info(tables.start, s_object);
    s_registered = tables.start;
}

__attribute__((destructor(101))) void DeregisterOwnUnwindTables() {
    if (s_registered == nullptr) return;
    __deregister_frame_info(s_registered);
    s_registered = nullptr;
}

}  // namespace

#endif
