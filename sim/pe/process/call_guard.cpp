#if defined(__i386__) && defined(__linux__)

#include "sim/pe/process/call_guard.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sim/pe/process/call_frames.h"
#include "sim/pe/process/win32_process.h"

// ------------------------------------------------------------ the guard path
// A guard is "mov $record, %eax; jmp brk_guard_enter". brk_guard_enter saves
// the caller's return address and stack pointer on a side stack of the
// context, makes the callee return to the context's after-stub ("mov
// $context, %ecx; jmp brk_guard_after") and jumps to the target. There the
// stack pointer must be the one at entry + 4 (the return address) + the
// record's pops; if so, the return values (EAX:EDX, ST0 untouched) go back
// to the caller; if not, BrkGuardReport names the operation and ends the run.
// A call whose return address lies in [record low, high), the module
// calling its own operation (through a vtable the host's copy replaced),
// goes straight to the target: exceptions unwinding inside the module must
// never meet a frame of the host's.
// Layout: the offsets below, which the assembly uses by name, are checked
// against GuardRecord, Context and Frame after their definitions. A frame
// is 16 bytes (record, stack pointer, return address, unused): the
// assembly multiplies the depth by it with a shift of 4.
#define BRK_GUARD_DEPTH 256  // guarded calls nested at once; deeper ones go unchecked
#define BRK_REC_TARGET 0
#define BRK_REC_POPS 4
#define BRK_REC_CONTEXT 8
#define BRK_REC_AFTER 12
#define BRK_REC_LOW 20
#define BRK_REC_HIGH 24
#define BRK_CTX_DEPTH 0
#define BRK_CTX_EAX 4
#define BRK_CTX_EDX 8
#define BRK_CTX_REPORT 12
#define BRK_CTX_FRAMES 16
#define BRK_FRAME_SHIFT 4
#define BRK_FRAME_RECORD 0
#define BRK_FRAME_SP 4
#define BRK_FRAME_RETURN 8
#define BRK_TEXT(x) #x
#define BRK_N(x) BRK_TEXT(x)
// An import thunk of a framed stand-in ends in "mov $record, %eax; mov
// $context, %ecx; jmp brk_import_enter": the caller's return address and
// stack pointer go on the import context's side stack, the stand-in returns
// to the context's after-stub ("mov $context, %ecx; jmp brk_import_after"),
// which drops the frame and returns to the caller with EAX:EDX (and ST0) as
// the stand-in left them. The frame names the stand-in and its call site
// while it runs (BadAddress, BrkGuardCrash).
#define BRK_IMP_DEPTH 0
#define BRK_IMP_AFTER 4
#define BRK_IMP_FRAMES 8
extern "C" {
void brk_guard_enter();
void brk_guard_after();
void brk_import_enter();
void brk_import_after();
}
// One instruction a line, as an assembler listing reads, laid out by hand:
// clang-format off
__asm__(
    ".text\n"
    ".p2align 4\n"
    ".globl brk_guard_enter\n"
    ".hidden brk_guard_enter\n"
    "brk_guard_enter:\n"
    "    movl (%esp), %ecx\n"
    "    cmpl " BRK_N(BRK_REC_LOW) "(%eax), %ecx\n"
    "    jb 3f\n"
    "    cmpl " BRK_N(BRK_REC_HIGH) "(%eax), %ecx\n"
    "    jb 1f\n"
    "3:  movl " BRK_N(BRK_REC_CONTEXT) "(%eax), %ecx\n"
    "    movl " BRK_N(BRK_CTX_DEPTH) "(%ecx), %edx\n"
    "    cmpl $" BRK_N(BRK_GUARD_DEPTH) ", %edx\n"
    "    jae 1f\n"
    "    shll $" BRK_N(BRK_FRAME_SHIFT) ", %edx\n"
    "    leal " BRK_N(BRK_CTX_FRAMES) "(%ecx,%edx), %edx\n"
    "    movl %eax, " BRK_N(BRK_FRAME_RECORD) "(%edx)\n"
    "    movl %esp, " BRK_N(BRK_FRAME_SP) "(%edx)\n"
    "    popl " BRK_N(BRK_FRAME_RETURN) "(%edx)\n"
    "    pushl " BRK_N(BRK_REC_AFTER) "(%eax)\n"
    "    incl " BRK_N(BRK_CTX_DEPTH) "(%ecx)\n"
    "1:  jmp *" BRK_N(BRK_REC_TARGET) "(%eax)\n"
    ".p2align 4\n"
    ".globl brk_guard_after\n"
    ".hidden brk_guard_after\n"
    "brk_guard_after:\n"
    "    movl %eax, " BRK_N(BRK_CTX_EAX) "(%ecx)\n"
    "    movl %edx, " BRK_N(BRK_CTX_EDX) "(%ecx)\n"
    "    decl " BRK_N(BRK_CTX_DEPTH) "(%ecx)\n"
    "    movl " BRK_N(BRK_CTX_DEPTH) "(%ecx), %edx\n"
    "    shll $" BRK_N(BRK_FRAME_SHIFT) ", %edx\n"
    "    leal " BRK_N(BRK_CTX_FRAMES) "(%ecx,%edx), %edx\n"
    "    movl " BRK_N(BRK_FRAME_RECORD) "(%edx), %eax\n"
    "    movl " BRK_N(BRK_REC_POPS) "(%eax), %eax\n"
    "    addl " BRK_N(BRK_FRAME_SP) "(%edx), %eax\n"
    "    addl $4, %eax\n"
    "    cmpl %eax, %esp\n"
    "    jne 2f\n"
    "    pushl " BRK_N(BRK_FRAME_RETURN) "(%edx)\n"
    "    movl " BRK_N(BRK_CTX_EDX) "(%ecx), %edx\n"
    "    movl " BRK_N(BRK_CTX_EAX) "(%ecx), %eax\n"
    "    ret\n"
    "2:  movl %esp, %eax\n"
    "    andl $-16, %esp\n"
    "    subl $8, %esp\n"
    "    pushl %eax\n"
    "    pushl %edx\n"
    "    call *" BRK_N(BRK_CTX_REPORT) "(%ecx)\n"
    "    ud2\n"
    ".p2align 4\n"
    ".globl brk_import_enter\n"
    ".hidden brk_import_enter\n"
    "brk_import_enter:\n"
    "    movl " BRK_N(BRK_IMP_DEPTH) "(%ecx), %edx\n"
    "    cmpl $" BRK_N(BRK_GUARD_DEPTH) ", %edx\n"
    "    jae 1f\n"
    "    shll $" BRK_N(BRK_FRAME_SHIFT) ", %edx\n"
    "    leal " BRK_N(BRK_IMP_FRAMES) "(%ecx,%edx), %edx\n"
    "    movl %eax, " BRK_N(BRK_FRAME_RECORD) "(%edx)\n"
    "    movl %esp, " BRK_N(BRK_FRAME_SP) "(%edx)\n"
    "    popl " BRK_N(BRK_FRAME_RETURN) "(%edx)\n"
    "    pushl " BRK_N(BRK_IMP_AFTER) "(%ecx)\n"
    "    incl " BRK_N(BRK_IMP_DEPTH) "(%ecx)\n"
    "1:  jmp *" BRK_N(BRK_REC_TARGET) "(%eax)\n"
    ".p2align 4\n"
    ".globl brk_import_after\n"
    ".hidden brk_import_after\n"
    "brk_import_after:\n"
    "    decl " BRK_N(BRK_IMP_DEPTH) "(%ecx)\n"
    "    pushl %eax\n"
    "    movl " BRK_N(BRK_IMP_DEPTH) "(%ecx), %eax\n"
    "    shll $" BRK_N(BRK_FRAME_SHIFT) ", %eax\n"
    "    movl " BRK_N(BRK_IMP_FRAMES) "+" BRK_N(BRK_FRAME_RETURN) "(%ecx,%eax), %eax\n"
    "    xchgl %eax, (%esp)\n"
    "    ret\n");
// clang-format on

namespace sim {
namespace pe32 {

namespace {

static_assert(kGuardDepth == BRK_GUARD_DEPTH, "the guard path's depth");
// Each image's thunks and guards live in one executable arena of this size.
constexpr std::size_t kArenaBytes = 0x10000;

static_assert(offsetof(GuardRecord, target) == BRK_REC_TARGET && offsetof(GuardRecord, pops) == BRK_REC_POPS &&
                  offsetof(GuardRecord, context) == BRK_REC_CONTEXT && offsetof(GuardRecord, after) == BRK_REC_AFTER &&
                  offsetof(GuardRecord, low) == BRK_REC_LOW && offsetof(GuardRecord, high) == BRK_REC_HIGH,
              "the guard path's record layout");
static_assert(offsetof(Context, depth) == BRK_CTX_DEPTH && offsetof(Context, eax) == BRK_CTX_EAX &&
                  offsetof(Context, edx) == BRK_CTX_EDX && offsetof(Context, report) == BRK_CTX_REPORT &&
                  offsetof(Context, frames) == BRK_CTX_FRAMES,
              "the guard path's context layout");
static_assert(offsetof(ImportRecord, target) == BRK_REC_TARGET, "the import path's record layout");
static_assert(offsetof(ImportContext, depth) == BRK_IMP_DEPTH && offsetof(ImportContext, after) == BRK_IMP_AFTER &&
                  offsetof(ImportContext, frames) == BRK_IMP_FRAMES,
              "the import path's context layout");
static_assert(sizeof(ImportFrame) == (1u << BRK_FRAME_SHIFT) && offsetof(ImportFrame, record) == BRK_FRAME_RECORD &&
                  offsetof(ImportFrame, stackPointer) == BRK_FRAME_SP &&
                  offsetof(ImportFrame, returnAddress) == BRK_FRAME_RETURN,
              "the import path's frame layout");
static_assert(sizeof(Frame) == (1u << BRK_FRAME_SHIFT) && offsetof(Frame, record) == BRK_FRAME_RECORD &&
                  offsetof(Frame, stackPointer) == BRK_FRAME_SP && offsetof(Frame, returnAddress) == BRK_FRAME_RETURN,
              "the guard path's frame layout");

CodeArena* g_contextArena = nullptr;  // holds the after-stub; lives as long as the process
void* g_after = nullptr;

void PutByte(uint8_t*& at, uint8_t value) { *at++ = value; }
void Put32(uint8_t*& at, uint32_t value) {
    std::memcpy(at, &value, 4);
    at += 4;
}
uint32_t Addr(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }
uint32_t Rel(const uint8_t* next, const void* target) { return Addr(target) - Addr(next); }

void* AfterStub() {
    if (g_after == nullptr) {
        g_contextArena = new CodeArena;
        uint8_t* code = g_contextArena->Take(10);
        uint8_t* at = code;
        PutByte(at, 0xB9);  // mov $context, %ecx
        Put32(at, Addr(&g_context));
        PutByte(at, 0xE9);  // jmp brk_guard_after
        Put32(at, Rel(at + 4, reinterpret_cast<void*>(&brk_guard_after)));
        g_after = code;
        code = g_contextArena->Take(10);
        at = code;
        PutByte(at, 0xB9);  // mov $imports, %ecx
        Put32(at, Addr(&g_imports));
        PutByte(at, 0xE9);  // jmp brk_import_after
        Put32(at, Rel(at + 4, reinterpret_cast<void*>(&brk_import_after)));
        g_imports.after = code;
    }
    return g_after;
}

bool TraceImports() {
    static const bool trace = [] {
        const char* value = std::getenv("BRACKLE_SIM_TRACE_IMPORTS");
        return value != nullptr && value[0] != '\0' && value[0] != '0';
    }();
    return trace;
}

extern "C" __attribute__((cdecl, force_align_arg_pointer)) void BrkImportCalled(ImportRecord* import) {
    long& calls = Log().importCalls[import->key];
    if (calls++ == 0 && TraceImports())
        std::fprintf(stderr, "simulated Windows: first call of %s\n", import->key.c_str());
}

}  // namespace

Context g_context{0, 0, 0, &BrkGuardReport, {}};
ImportContext g_imports{0, nullptr, {}};

CodeArena::CodeArena() {
    void* memory = mmap(nullptr, kArenaBytes, PROT_READ | PROT_WRITE | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory != MAP_FAILED) {
        m_base = static_cast<uint8_t*>(memory);
        // No thunk at the very start: an unwinder that looks at the bytes
        // before a return address must find mapped memory (int3).
        std::memset(m_base, 0xCC, 16);
        m_used = 16;
    }
}

CodeArena::~CodeArena() {
    if (m_base != nullptr) munmap(m_base, kArenaBytes);
}

uint8_t* CodeArena::Take(std::size_t bytes) {
    bytes = (bytes + 15) & ~std::size_t(15);
    if (m_base == nullptr || m_used + bytes > kArenaBytes) {
        std::fprintf(stderr, "simulated host: out of thunk memory\n");
        std::abort();
    }
    uint8_t* code = m_base + m_used;
    m_used += bytes;
    return code;
}

void* MakeImportThunk(CodeArena& arena, ImportRecord* import) {
    AfterStub();
    InstallCrashReport();
    uint8_t* code = arena.Take(28);
    uint8_t* at = code;
    PutByte(at, 0x68);  // push $import
    Put32(at, Addr(import));
    PutByte(at, 0xE8);  // call BrkImportCalled
    Put32(at, Rel(at + 4, reinterpret_cast<void*>(&BrkImportCalled)));
    PutByte(at, 0x83);  // add $4, %esp
    PutByte(at, 0xC4);
    PutByte(at, 0x04);
    if (import->framed) {
        PutByte(at, 0xB8);  // mov $import, %eax
        Put32(at, Addr(import));
        PutByte(at, 0xB9);  // mov $imports, %ecx
        Put32(at, Addr(&g_imports));
        PutByte(at, 0xE9);  // jmp brk_import_enter
        Put32(at, Rel(at + 4, reinterpret_cast<void*>(&brk_import_enter)));
    } else {
        PutByte(at, 0xFF);  // jmp *import->target
        PutByte(at, 0x25);
        Put32(at, Addr(&import->target));
    }
    return code;
}

void* MakeGuard(CodeArena& arena, GuardRecord* record) {
    InstallCrashReport();
    record->context = &g_context;
    record->after = AfterStub();
    uint8_t* code = arena.Take(10);
    uint8_t* at = code;
    PutByte(at, 0xB8);  // mov $record, %eax
    Put32(at, Addr(record));
    PutByte(at, 0xE9);  // jmp brk_guard_enter
    Put32(at, Rel(at + 4, reinterpret_cast<void*>(&brk_guard_enter)));
    return code;
}

const InterfaceShape& ScriptModuleShape() {
    static const InterfaceShape shape{"IScriptModule",
                                      {{"QueryInterface", 12},
                                       {"AddRef", 4},
                                       {"Release", 4},
                                       {"GetName", 4},
                                       {"GetFirstClass", 8},
                                       {"GetNextClass", 8},
                                       {"EndClassIter", 8}}};
    return shape;
}

const InterfaceShape& ScriptShape() {
    static const InterfaceShape shape{
        "IScript",
        {{"QueryInterface", 12}, {"AddRef", 4}, {"Release", 4}, {"GetClassName", 4}, {"ReceiveMessage", 16}}};
    return shape;
}

void VtableGuards::Guard(void* object, const InterfaceShape& shape) {
    if (object == nullptr) return;
    void** const vtable = *static_cast<void***>(object);
    const uintptr_t at = reinterpret_cast<uintptr_t>(vtable);
    // Two words before the vtable (offset to top, type information) and as
    // many after as the image holds, up to 64: the module's own virtual
    // functions follow the interface's and must stay reachable.
    constexpr std::size_t kBefore = 2, kMost = 64;
    if (at < m_low + kBefore * sizeof(void*) || at >= m_high) return;
    auto found = m_copies.find(vtable);
    if (found == m_copies.end()) {
        auto copy = std::make_unique<Copy>();
        const std::size_t after = std::min<std::size_t>(kMost, (m_high - at) / sizeof(void*));
        copy->slots.assign(vtable - kBefore, vtable + after);
        for (std::size_t i = 0; i < shape.operations.size() && i < after; ++i) {
            m_names.push_back(
                std::make_unique<std::string>(std::string(shape.name) + "::" + shape.operations[i].first));
            auto record = std::make_unique<GuardRecord>(GuardRecord{vtable[i], shape.operations[i].second, nullptr,
                                                                    nullptr, m_names.back()->c_str(), m_low, m_high});
            copy->slots[kBefore + i] = MakeGuard(m_arena, record.get());
            copy->records.push_back(std::move(record));
        }
        found = m_copies.emplace(vtable, std::move(copy)).first;
    }
    *static_cast<void***>(object) = found->second->slots.data() + kBefore;
}

}  // namespace pe32
}  // namespace sim

#endif
