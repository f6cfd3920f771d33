// Generated code between the host and a PE module (i386 Linux builds only):
// import thunks that count calls, and call guards that check, after each
// call from the host into the module, that the callee popped the bytes of
// arguments the host's convention expects. A guard that finds otherwise
// names the operation and ends the run (exit status 2) at once, instead of
// leaving a wrong stack pointer to crash somewhere later; a crash in the
// module's code during a guarded call is told as a crash of the module in
// that operation, with the signal and where, and ends the run the same way.
#ifndef BRACKLE_SIM_PE_PROCESS_CALL_GUARD_H
#define BRACKLE_SIM_PE_PROCESS_CALL_GUARD_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sim {
namespace pe32 {

// Executable memory for one image's thunks, freed with it.
class CodeArena {
public:
    CodeArena();
    ~CodeArena();
    CodeArena(const CodeArena&) = delete;
    CodeArena& operator=(const CodeArena&) = delete;
    bool Ok() const { return m_base != nullptr; }
    uint8_t* Take(std::size_t bytes);  // aborts when full

private:
    uint8_t* m_base = nullptr;
    std::size_t m_used = 0;
};

// One import as the module's import table refers to it.
struct ImportRecord {
    void* target;  // the shim: the loader binds no import it lacks
    std::string dll;
    std::string name;
    std::string key;  // "KERNEL32.dll!TlsAlloc"
    // The call keeps a frame (the stand-in and its call site) while the
    // stand-in runs, so that a bad address the module passed to it is told
    // as the module's fault; false for a stand-in that reads or replaces its
    // own return address (setjmp, longjmp).
    bool framed = true;
    // The stand-in writes to the host's standard streams: a crash inside it
    // may hold their lock, and its report flushes none.
    bool streams = false;
};

// A callable address for `import` that counts its calls in Log().importCalls
// (and prints the first one with BRACKLE_SIM_TRACE_IMPORTS=1), then calls
// the shim, with a frame while it runs when import->framed. REQUIRES:
// import->target is not null.
void* MakeImportThunk(CodeArena& arena, ImportRecord* import);

// The images a crash is told against: code in [low, high) is the image
// named `fileName` (kept by the caller while added): the module's, or one
// of the runtime DLLs loaded with it. False when kMostImages are in already.
constexpr int kMostImages = 16;
bool AddGuardedImage(uintptr_t low, uintptr_t high, const char* fileName);
void RemoveGuardedImage(uintptr_t low);

// One guarded operation of the module.
struct GuardRecord {
    void* target;
    uint32_t pops;  // bytes of arguments the callee must pop: 4 per stack word for __stdcall, 0 for cdecl
    void* context;
    void* after;
    const char* name;
    // Calls from return addresses in [low, high) (the module's own image)
    // are not checked; 0, 0: every call is.
    uintptr_t low;
    uintptr_t high;
};

// An address that calls `target` like the original and checks the pops.
void* MakeGuard(CodeArena& arena, GuardRecord* record);

// One interface as the host calls it: its operations' names and pops in
// vtable order.
struct InterfaceShape {
    const char* name;
    std::vector<std::pair<const char*, uint32_t>> operations;
};
const InterfaceShape& ScriptModuleShape();
const InterfaceShape& ScriptShape();

// Guards the operations of `object`, an interface pointer of the module
// whose vtable lies in [imageLow, imageHigh): its vtable pointer is made to
// point at a copy whose first entries are guards. Objects already guarded
// or not the module's are left alone.
class VtableGuards {
public:
    VtableGuards(CodeArena& arena, uintptr_t imageLow, uintptr_t imageHigh)
        : m_arena(arena), m_low(imageLow), m_high(imageHigh) {}
    void Guard(void* object, const InterfaceShape& shape);

private:
    struct Copy {
        std::vector<void*> slots;
        std::vector<std::unique_ptr<GuardRecord>> records;
    };
    CodeArena& m_arena;
    uintptr_t m_low, m_high;
    std::map<void**, std::unique_ptr<Copy>> m_copies;
    std::vector<std::unique_ptr<std::string>> m_names;
};

}  // namespace pe32
}  // namespace sim

#endif
