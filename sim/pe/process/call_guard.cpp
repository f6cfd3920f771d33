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

#include "sim/pe/process/shim_table.h"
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
// The stand-ins under way, innermost last. A longjmp out of a stand-in's
// callback (only _initterm calls back) leaves its frame behind, under the
// live ones: a frame is live while the stack pointer lies below its own.
struct ImportFrame {
    ImportRecord* record;
    uint32_t stackPointer;
    uint32_t returnAddress;
    uint32_t unused;
};
struct ImportContext {
    uint32_t depth;
    void* after;
    ImportFrame frames[kGuardDepth];
};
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

// One line of a report, composed with what a signal handler may call.
class Line {
public:
    void Add(const char* text) {
        for (; *text != '\0' && m_used + 1 < sizeof m_text; ++text) m_text[m_used++] = *text;
        m_text[m_used] = '\0';
    }
    void AddHex(uint32_t value) {
        char text[11] = "0x";
        for (int i = 0; i < 8; ++i) text[2 + i] = "0123456789abcdef"[(value >> (28 - 4 * i)) & 0xFu];
        text[10] = '\0';
        Add(text);
    }
    void AddDecimal(uint32_t value) {
        char text[11];
        int n = 10;
        text[n] = '\0';
        do {
            text[--n] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        Add(text + n);
    }
    const char* Text() const { return m_text; }

private:
    char m_text[512] = {};
    std::size_t m_used = 0;
};

FaultCatcher g_catcher = nullptr;

extern "C" __attribute__((cdecl, noreturn)) void BrkGuardReport(Frame* frame, uint32_t stackAfter) {
    const long popped = static_cast<long>(stackAfter) - static_cast<long>(frame->stackPointer) - 4;
    char line[512];
    std::snprintf(line, sizeof line,
                  "simulated host: calling-convention fault in %s: the module's code popped %ld bytes of "
                  "arguments, the host's convention expects %u (%s)\n",
                  frame->record->name, popped, frame->record->pops,
                  frame->record->pops == 0 ? "cdecl: the caller pops" : "__stdcall: the callee pops");
    EndForModuleFault(line, true);
}

Context g_context{0, 0, 0, &BrkGuardReport, {}};
ImportContext g_imports{0, nullptr, {}};
CodeArena* g_contextArena = nullptr;  // holds the after-stub; lives as long as the process
void* g_after = nullptr;

// The images whose code a crash is told against.
struct GuardedImage {
    uintptr_t low = 0, high = 0;
    const char* fileName = "";
};
GuardedImage g_images[kMostImages];
int g_imageCount = 0;

const GuardedImage* ImageAt(uint32_t at) {
    for (int i = 0; i < g_imageCount; ++i) {
        if (at >= g_images[i].low && at < g_images[i].high) return &g_images[i];
    }
    return nullptr;
}

// "Brackle.osm+0x00001234" for an address in a loaded image, else the address.
void AddPlace(Line& line, uint32_t at) {
    if (const GuardedImage* image = ImageAt(at)) {
        line.Add(image->fileName);
        line.Add("+");
        line.AddHex(static_cast<uint32_t>(at - image->low));
    } else {
        line.AddHex(at);
    }
}

// The innermost stand-in under way with the stack at `stackPointer`; null
// when none is.
ImportFrame* LiveImport(uint32_t stackPointer) {
    const uint32_t depth = g_imports.depth < kGuardDepth ? g_imports.depth : kGuardDepth;
    for (uint32_t i = depth; i > 0; --i) {
        if (g_imports.frames[i - 1].stackPointer >= stackPointer) return &g_imports.frames[i - 1];
    }
    return nullptr;
}

// Tells the module's `what` (a bad address or length, given in `value`)
// passed to the stand-in `key` (null: one the host's own code called) from
// `returnAddress`, and ends the run. Async-signal-safe.
[[noreturn]] void ReportPassed(const char* what, uint32_t value, bool decimal, const char* key,
                               uint32_t returnAddress, bool streams) {
    Line line;
    line.Add("simulated Windows: the module passed a bad ");
    line.Add(what);
    line.Add(" (");
    if (decimal) {
        line.AddDecimal(value);
    } else {
        line.AddHex(value);
    }
    line.Add(") to ");
    if (key != nullptr) {
        line.Add(key);
        line.Add(", called from ");
        AddPlace(line, returnAddress);
    } else {
        line.Add("a stand-in the host called itself");
    }
    line.Add("\n");
    EndForModuleFault(line.Text(), !streams);
}

// The same for the stand-in of `frame` (null: none under way).
[[noreturn]] void ReportPassed(const char* what, uint32_t value, bool decimal, ImportFrame* frame) {
    if (frame == nullptr) ReportPassed(what, value, decimal, nullptr, 0, false);
    g_imports.depth = static_cast<uint32_t>(frame - g_imports.frames);  // it and what it called are over
    ReportPassed(what, value, decimal, frame->record->key.c_str(), frame->returnAddress, frame->record->streams);
}

// The frameless stand-in whose code holds `at`, still with its return
// address at the stack pointer; null when none does.
const RawStandIn* RawStandInAt(uint32_t at) {
    std::size_t count = 0;
    const RawStandIn* raw = RawStandIns(&count);
    for (std::size_t i = 0; i < count; ++i) {
        if (at >= raw[i].low && at < raw[i].high) return &raw[i];
    }
    return nullptr;
}

// A crash at an instruction of a loaded image (the module's, or a runtime
// DLL of it) is the module's own fault, told as such, with the guarded
// call under way if there is one: a calling-convention fault shows at the
// return (BrkGuardReport), so this is not one. A memory fault in the host's
// code while a stand-in the module called runs is a bad address the module
// passed it, told with the stand-in and its call site. Any other crash in
// the host's code during a guarded call names that call too, then ends the
// program as the signal would have: it is the host's own defect.
extern "C" void BrkGuardCrash(int signal, siginfo_t* info, void* context) {
    const greg_t* registers = static_cast<ucontext_t*>(context)->uc_mcontext.gregs;
    const uint32_t at = static_cast<uint32_t>(registers[REG_EIP]);
    const uint32_t stack = static_cast<uint32_t>(registers[REG_ESP]);
    const uint32_t faultAddress = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(info->si_addr));
    const bool memoryFault = signal == SIGSEGV || signal == SIGBUS;
    const GuardedImage* image = ImageAt(at);
    const bool guarded = g_context.depth > 0 && g_context.depth <= kGuardDepth;
    if (image == nullptr && memoryFault) {
        if (const RawStandIn* raw = RawStandInAt(at)) {
            ReportPassed("address", faultAddress, false, raw->key, *reinterpret_cast<const uint32_t*>(stack), false);
        }
        ImportFrame* standIn = LiveImport(stack);
        // A stand-in called from inside a guarded call that began later is
        // not what crashed.
        if (standIn != nullptr &&
            (!guarded || g_context.frames[g_context.depth - 1].stackPointer > standIn->stackPointer)) {
            ReportPassed("address", faultAddress, false, standIn);
        }
    }
    if (image != nullptr || guarded) {
        Line line;
        line.Add(image != nullptr ? "simulated host: the module crashed"
                                  : "simulated host: the program crashed in the host's code");
        if (guarded) {
            line.Add(image != nullptr ? " in " : " during ");
            line.Add(g_context.frames[g_context.depth - 1].record->name);
            if (image == nullptr) line.Add(" of the module");
        }
        line.Add(" (");
        line.Add(strsignal(signal));
        line.Add(" at ");
        AddPlace(line, at);
        if (memoryFault) {
            line.Add(", address ");
            line.AddHex(faultAddress);
        }
        line.Add(")\n");
        // The host is not inside stdio when a loaded image's code was running.
        if (image != nullptr) EndForModuleFault(line.Text(), true);
        ssize_t ignored = write(2, line.Text(), std::strlen(line.Text()));
        (void)ignored;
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
    if (calls++ == 0 && TraceImports()) std::fprintf(stderr, "simulated Windows: first call of %s\n", import->key.c_str());
}

}  // namespace

bool AddGuardedImage(uintptr_t low, uintptr_t high, const char* fileName) {
    if (g_imageCount == kMostImages) return false;
    g_images[g_imageCount++] = GuardedImage{low, high, fileName != nullptr ? fileName : ""};
    return true;
}

void RemoveGuardedImage(uintptr_t low) {
    for (int i = 0; i < g_imageCount; ++i) {
        if (g_images[i].low == low) {
            g_images[i] = g_images[--g_imageCount];
            return;
        }
    }
}

void EndForModuleFault(const char* line, bool flushStdout) {
    if (g_catcher != nullptr) {
        // The run is over for whatever was under way: the catcher jumps past it.
        g_imports.depth = 0;
        g_context.depth = 0;
        g_catcher(line);
        std::abort();  // a catcher that returns breaks its contract
    }
    if (flushStdout) std::fflush(stdout);
    ssize_t ignored = write(2, line, std::strlen(line));
    (void)ignored;
    _exit(kModuleFaultStatus);
}

void SetFaultCatcher(FaultCatcher catcher) { g_catcher = catcher; }

void BadAddress(const void* address) {
    const uint32_t here = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(__builtin_frame_address(0)));
    ReportPassed("address", static_cast<uint32_t>(reinterpret_cast<uintptr_t>(address)), false, LiveImport(here));
}

void BadAddressFrom(const char* key, uint32_t address, uint32_t returnAddress) {
    ReportPassed("address", address, false, key, returnAddress, false);
}

void BadLength(std::size_t length) {
    const uint32_t here = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(__builtin_frame_address(0)));
    ReportPassed("length", static_cast<uint32_t>(length), true, LiveImport(here));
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
