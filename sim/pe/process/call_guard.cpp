#if defined(__i386__) && defined(__linux__)

#include "sim/pe/process/call_guard.h"

#include <signal.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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
extern "C" {
void brk_guard_enter();
void brk_guard_after();
}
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
    "    ud2\n");

namespace sim {
namespace pe32 {

namespace {

struct Frame {
    GuardRecord* record;
    uint32_t stackPointer;  // at entry: it points at the caller's return address
    uint32_t returnAddress;
    uint32_t unused;
};

constexpr uint32_t kGuardDepth = BRK_GUARD_DEPTH;
// Each image's thunks and guards live in one executable arena of this size.
constexpr std::size_t kArenaBytes = 0x10000;

struct Context {
    uint32_t depth;
    uint32_t eax;
    uint32_t edx;
    void (*report)(Frame*, uint32_t);
    Frame frames[kGuardDepth];
};
static_assert(offsetof(GuardRecord, target) == BRK_REC_TARGET && offsetof(GuardRecord, pops) == BRK_REC_POPS &&
                  offsetof(GuardRecord, context) == BRK_REC_CONTEXT && offsetof(GuardRecord, after) == BRK_REC_AFTER &&
                  offsetof(GuardRecord, low) == BRK_REC_LOW && offsetof(GuardRecord, high) == BRK_REC_HIGH,
              "the guard path's record layout");
static_assert(offsetof(Context, depth) == BRK_CTX_DEPTH && offsetof(Context, eax) == BRK_CTX_EAX &&
                  offsetof(Context, edx) == BRK_CTX_EDX && offsetof(Context, report) == BRK_CTX_REPORT &&
                  offsetof(Context, frames) == BRK_CTX_FRAMES,
              "the guard path's context layout");
static_assert(sizeof(Frame) == (1u << BRK_FRAME_SHIFT) && offsetof(Frame, record) == BRK_FRAME_RECORD &&
                  offsetof(Frame, stackPointer) == BRK_FRAME_SP && offsetof(Frame, returnAddress) == BRK_FRAME_RETURN,
              "the guard path's frame layout");

extern "C" __attribute__((cdecl, noreturn)) void BrkGuardReport(Frame* frame, uint32_t stackAfter) {
    const long popped = static_cast<long>(stackAfter) - static_cast<long>(frame->stackPointer) - 4;
    std::fflush(stdout);
    std::fprintf(stderr,
                 "simulated host: calling-convention fault in %s: the module's code popped %ld bytes of "
                 "arguments, the host's convention expects %u (%s)\n",
                 frame->record->name, popped, frame->record->pops,
                 frame->record->pops == 0 ? "cdecl: the caller pops" : "__stdcall: the callee pops");
    std::fflush(stderr);
    _exit(kModuleFaultStatus);
}

Context g_context{0, 0, 0, &BrkGuardReport, {}};
CodeArena* g_contextArena = nullptr;  // holds the after-stub; lives as long as the process
void* g_after = nullptr;

// The image whose code a crash is told against.
struct GuardedImage {
    uintptr_t low = 0, high = 0;
    const char* fileName = "";
};
GuardedImage g_image;

// Only what a signal handler may call: write(2), and hex digits by hand.
void WriteText(const char* text) {
    ssize_t ignored = write(2, text, std::strlen(text));
    (void)ignored;
}

void WriteHex(uint32_t value) {
    char text[11] = "0x";
    for (int i = 0; i < 8; ++i) text[2 + i] = "0123456789abcdef"[(value >> (28 - 4 * i)) & 0xFu];
    text[10] = '\0';
    WriteText(text);
}

// A crash at an instruction of the module's image is the module's own
// fault, told as such, with the guarded call under way if there is one: a
// calling-convention fault shows at the return (BrkGuardReport), so this is
// not one. A crash in the host's code during a guarded call (a stand-in the
// module called, say) names that call too, then ends the program as the
// signal would have: it may be the host's own defect.
extern "C" void BrkGuardCrash(int signal, siginfo_t* info, void* context) {
    const uint32_t at = static_cast<uint32_t>(static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_EIP]);
    const bool inModule = at >= g_image.low && at < g_image.high;
    const bool guarded = g_context.depth > 0 && g_context.depth <= kGuardDepth;
    if (inModule || guarded) {
        WriteText(inModule ? "simulated host: the module crashed"
                           : "simulated host: the program crashed in the host's code");
        if (guarded) {
            WriteText(inModule ? " in " : " during ");
            WriteText(g_context.frames[g_context.depth - 1].record->name);
            if (!inModule) WriteText(" of the module");
        }
        WriteText(" (");
        WriteText(strsignal(signal));
        WriteText(" at ");
        if (inModule) {
            WriteText(g_image.fileName);
            WriteText("+");
            WriteHex(static_cast<uint32_t>(at - g_image.low));
        } else {
            WriteHex(at);
        }
        if (signal == SIGSEGV || signal == SIGBUS) {
            WriteText(", address ");
            WriteHex(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(info->si_addr)));
        }
        WriteText(")\n");
        if (inModule) {
            std::fflush(stdout);  // the host is not inside stdio: the module's code was running
            _exit(kModuleFaultStatus);
        }
    }
    ::signal(signal, SIG_DFL);
    raise(signal);
}

void InstallCrashReport() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    for (int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE}) {
        struct sigaction action {};
        action.sa_sigaction = &BrkGuardCrash;
        action.sa_flags = SA_NODEFER | SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
}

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
    if (calls++ == 0 && TraceImports()) std::fprintf(stderr, "simulated Windows: first call of %s\n", import->key.c_str());
}

}  // namespace

void SetGuardedImage(uintptr_t low, uintptr_t high, const char* fileName) {
    g_image = GuardedImage{low, high, fileName != nullptr ? fileName : ""};
}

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
    uint8_t* code = arena.Take(19);
    uint8_t* at = code;
    PutByte(at, 0x68);  // push $import
    Put32(at, Addr(import));
    PutByte(at, 0xE8);  // call BrkImportCalled
    Put32(at, Rel(at + 4, reinterpret_cast<void*>(&BrkImportCalled)));
    PutByte(at, 0x83);  // add $4, %esp
    PutByte(at, 0xC4);
    PutByte(at, 0x04);
    PutByte(at, 0xFF);  // jmp *import->target
    PutByte(at, 0x25);
    Put32(at, Addr(&import->target));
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
            m_names.push_back(std::make_unique<std::string>(std::string(shape.name) + "::" + shape.operations[i].first));
            auto record = std::make_unique<GuardRecord>(GuardRecord{
                vtable[i], shape.operations[i].second, nullptr, nullptr, m_names.back()->c_str(), m_low, m_high});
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
