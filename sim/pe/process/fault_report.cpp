// The report of a fault of the module in the simulated host (i386 Linux
// builds only): a crash at an instruction of a loaded image, a memory fault
// inside a stand-in on an address the module passed it, a bad address a
// stand-in saw itself, a broken calling convention; each one line, and the
// run ends (EndForModuleFault). Everything a signal handler reaches here is
// async-signal-safe.
#if defined(__i386__) && defined(__linux__)

#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sim/pe/process/call_frames.h"
#include "sim/pe/process/shim_table.h"
#include "sim/pe/process/win32_process.h"

namespace sim {
namespace pe32 {

namespace {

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

}  // namespace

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

namespace {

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
[[noreturn]] void ReportPassed(const char* what, uint32_t value, bool decimal, const char* key, uint32_t returnAddress,
                               bool streams) {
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

}  // namespace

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

}  // namespace pe32
}  // namespace sim

#endif
