// Every stand-in of the simulated Windows (sim/pe/process/), called as a
// module calls it, through an import thunk, with hostile arguments: every
// word null, in the lowest 64 KB, a page nobody may read, or all ones. Each
// call must return or end the run as a fault of the module with one line
// of the simulated Windows; a bad address must name the stand-in it was
// passed to. A crash the stand-ins do not tell as the module's kills the
// child that runs the sweep, whose last "calling" line names the culprit.
// Only the i386 Linux build (linux32) has stand-ins.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#if defined(__i386__) && defined(__linux__)
#include <setjmp.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "sim/pe/process/call_guard.h"
#include "sim/pe/process/shim_table.h"
#include "sim/pe/process/win32_process.h"

// Calls `fn` with the eight words at `words` on the stack and answers EAX;
// the stack pointer is put back whatever the callee popped (cdecl or
// __stdcall, any count of arguments up to eight).
extern "C" uint32_t brk_sweep_call_words(void* fn, const uint32_t* words);
__asm__(
    ".text\n"
    ".p2align 4\n"
    ".hidden brk_sweep_call_words\n"
    ".globl brk_sweep_call_words\n"
    "brk_sweep_call_words:\n"
    "    pushl %ebp\n"
    "    movl %esp, %ebp\n"
    "    pushl %esi\n"
    "    pushl %edi\n"
    "    pushl %ebx\n"
    "    movl 12(%ebp), %esi\n"
    "    subl $32, %esp\n"
    "    andl $-16, %esp\n"
    "    movl %esp, %edi\n"
    "    movl $8, %ecx\n"
    "    cld\n"
    "    rep movsl\n"
    "    call *8(%ebp)\n"
    "    leal -12(%ebp), %esp\n"
    "    popl %ebx\n"
    "    popl %edi\n"
    "    popl %esi\n"
    "    popl %ebp\n"
    "    ret\n");

namespace {

sigjmp_buf g_back;
std::string g_caught;

void Catch(const char* line) {
    g_caught = line;
    siglongjmp(g_back, 1);
}

void Say(const std::string& text) {
    ssize_t ignored = write(2, text.data(), text.size());
    (void)ignored;
}

// The sweep itself, in the child: "bad: ..." for each outcome that breaks
// the rules above, then one line of totals; exit status 0 when none broke.
[[noreturn]] void Sweep() {
    void* page = mmap(nullptr, 0x1000, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    const uint32_t unreadable = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(page));
    const uint32_t hostile[] = {0, 0x30, unreadable, 0xFFFFFFFFu};
    sim::pe32::CodeArena arena;
    std::vector<std::unique_ptr<sim::pe32::ImportRecord>> records;
    sim::pe32::SetFaultCatcher(&Catch);
    int returned = 0, told = 0, bad = 0;
    for (const sim::pe32::Shim& shim : sim::pe32::AllShims()) {
        const std::string key = std::string(shim.dll) + "!" + shim.name;
        // Data is no call; exit ends the run as the module asks.
        if (shim.data || key == "msvcrt.dll!exit") continue;
        records.push_back(std::make_unique<sim::pe32::ImportRecord>(
            sim::pe32::ImportRecord{shim.address, shim.dll, shim.name, key, !shim.frameless, shim.streams}));
        void* thunk = sim::pe32::MakeImportThunk(arena, records.back().get());
        for (const uint32_t word : hostile) {
            char what[96];
            std::snprintf(what, sizeof what, "%s with every word 0x%08x", key.c_str(), static_cast<unsigned>(word));
            Say(std::string("calling ") + what + "\n");
            const uint32_t words[8] = {word, word, word, word, word, word, word, word};
            if (sigsetjmp(g_back, 1) == 0) {
                brk_sweep_call_words(thunk, words);
                ++returned;
                continue;
            }
            ++told;
            const bool oneLine = g_caught.rfind("simulated Windows: ", 0) == 0 && g_caught.back() == '\n' &&
                                 g_caught.find('\n') == g_caught.size() - 1;
            const bool badAddress = g_caught.find("passed a bad") != std::string::npos;
            if (!oneLine || (badAddress && g_caught.find("to " + key + ", called from ") == std::string::npos)) {
                ++bad;
                Say(std::string("bad: ") + what + " told: " + g_caught);
            }
        }
    }
    sim::pe32::SetFaultCatcher(nullptr);
    char totals[128];
    std::snprintf(totals, sizeof totals, "swept: %d calls returned, %d told the module's fault, %d broke the rules\n",
                  returned, told, bad);
    Say(totals);
    _exit(bad == 0 ? 0 : 1);
}

TEST(PeStandInSweep, EveryStandInCalledWithHostileArgumentsReturnsOrTellsTheModulesFault) {
    // The child starts afresh: under qemu, fork's child cannot count its threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(Sweep(), ::testing::ExitedWithCode(0), ::testing::HasSubstr(", 0 broke the rules\n"));
}

}  // namespace

#endif
