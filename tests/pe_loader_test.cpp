// The simulated host's PE loader (sim/loader.h over sim/pe/) on small DLLs
// the tests build in memory (tests/support/pe_builder.h): which files it
// refuses, with which one-line reason, before any of their code runs; and
// how a module that crashes or breaks the calling convention in a call
// from the host is told. Only the i386 Linux build (linux32) runs PE code;
// elsewhere there is nothing here.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sim/host.h"
#include "sim/loader.h"
#include "sim/message.h"
#include "sim/pe/format/pe_format.h"
#include "sim/script_instances.h"
#include "tests/support/pe_builder.h"

#if defined(__i386__) && defined(__linux__)
#include <sys/mman.h>

#include "sim/pe/process/win32_process.h"

namespace {

using namespace petest;

// Code pieces, each at its own RVA in .text.
constexpr uint32_t kCrashingEntry = kText + 0x10;
constexpr uint32_t kFalseEntry = kText + 0x20;
// xor %eax, %eax; mov (%eax), %eax (reads address 0); ret $12
const std::vector<uint8_t> kCrashingEntryCode = {0x31, 0xC0, 0x8B, 0x00, 0xC2, 0x0C, 0x00};
// xor %eax, %eax; ret $12: FALSE
const std::vector<uint8_t> kFalseEntryCode = {0x31, 0xC0, 0xC2, 0x0C, 0x00};
// The crash again, then ret $20 (ScriptModuleInit's five arguments)
const std::vector<uint8_t> kCrashingInitCode = {0x31, 0xC0, 0x8B, 0x00, 0xC2, 0x14, 0x00};
// xor %eax, %eax; ret: pops none of its five arguments
const std::vector<uint8_t> kCdeclInitCode = {0x31, 0xC0, 0xC3};

// A good module but for its entry point, which crashes: a file the loader
// refuses must never get as far as calling it.
Dll CrashingEntryDll() {
    Dll dll = FullDll();
    dll.entryPoint = kCrashingEntry;
    dll.code = {{kCrashingEntry, kCrashingEntryCode}, {kFalseEntry, kFalseEntryCode}};
    return dll;
}

// Writes `file` to a scratch file named `name` and opens it into *loaded;
// "" when it loaded, else the reason.
void WriteFile(const std::string& path, const std::vector<uint8_t>& file) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
}

// A folder of this process's own, empty but for what the tests put there:
// the loader looks beside a module for the DLLs it imports.
std::string Scratch(const std::string& name = "") {
    static const std::string folder = [] {
        const std::string path = ::testing::TempDir() + "brackle-pe-loader-" + std::to_string(getpid()) + "/";
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder + name;
}

std::string LoadError(const std::vector<uint8_t>& file, const std::string& name,
                      std::unique_ptr<sim::LoadedModule>* loaded, const sim::ProcessSettings& settings = {}) {
    const std::string path = Scratch(name);
    WriteFile(path, file);
    std::string error;
    *loaded = sim::LoadedModule::Open(path, &error, settings);
    std::remove(path.c_str());
    return *loaded ? "" : error;
}

struct RefusalCase {
    const char* what;
    std::function<void(Dll&)> edit;
    std::function<void(std::vector<uint8_t>&)> damage;  // of the built file; may be null
    const char* reason;                                 // the whole reason; null: loads
    const char* part = nullptr;                         // or, when given, a part of it
    bool sharedGccRuntime = false;                      // the process holds the shared GCC runtime
};

TEST(PeLoader, RefusesWhatWindowsOrAGameCouldNotLoadBeforeAnyOfItsCodeRuns) {
    const std::string sixMissing =
        "it imports what the simulated Windows does not provide: the DLL USER32.dll (not "
        "beside the module either), then USER32.dll!A, USER32.dll!B, USER32.dll!C, "
        "USER32.dll!D and 2 more";
    const std::vector<RefusalCase> cases = {
        {"a good module, its entry point answering TRUE", [](Dll& d) { d.entryPoint = kText; }, nullptr, nullptr},
        {"no ScriptModuleInit",
         [](Dll& d) {
             d.exports = {{"Data", kData + 0x100}};
         },
         nullptr, "the DLL does not export ScriptModuleInit"},
        {"ScriptModuleInit in data",
         [](Dll& d) {
             d.exports = {{"ScriptModuleInit", kData + 0x100}};
         },
         nullptr, "ScriptModuleInit lies outside the image's executable sections (RVA 0x00003100)"},
        {"a DLL the process does not have",
         [](Dll& d) {
             d.imports.push_back({"USER32.dll", {"MessageBoxA"}});
         },
         nullptr,
         "it imports what the simulated Windows does not provide: the DLL USER32.dll (not beside the module either), "
         "then USER32.dll!MessageBoxA"},
        {"a function a present DLL lacks",
         [](Dll& d) {
             d.imports = {{"KERNEL32.dll", {"GetVersion", "CreateRemoteThread", "TlsAlloc"}}};
         },
         nullptr, "it imports what the simulated Windows does not provide: KERNEL32.dll!CreateRemoteThread"},
        {"two missing",
         [](Dll& d) {
             d.imports.push_back({"USER32.dll", {"A", "B"}});
         },
         nullptr,
         "it imports what the simulated Windows does not provide: the DLL USER32.dll (not beside the module either), "
         "then USER32.dll!A and USER32.dll!B"},
        {"six missing",
         [](Dll& d) {
             d.imports.push_back({"USER32.dll", {"A", "B", "C", "D", "E", "F"}});
         },
         nullptr, sixMissing.c_str()},
        {"the shared GCC runtime",
         [](Dll& d) {
             d.imports.push_back({"libgcc_s_dw2-1.dll", {"__register_frame_info"}});
             d.imports.push_back({"LIBWINPTHREAD-1.DLL", {"pthread_mutex_lock"}});
         },
         nullptr,
         "it imports what the simulated Windows does not provide: the DLLs libgcc_s_dw2-1.dll and LIBWINPTHREAD-1.DLL "
         "(not beside the module either), then libgcc_s_dw2-1.dll!__register_frame_info and "
         "LIBWINPTHREAD-1.DLL!pthread_mutex_lock; a player's game has no libgcc_s_dw2-1.dll and "
         "LIBWINPTHREAD-1.DLL: link them into the module statically (-static-libgcc -static-libstdc++, with the posix "
         "threads flavour of mingw-w64, "
         "as the win32 preset does) or place them beside the module"},
        {"the shared GCC runtime in a game that holds it, but not beside the module",
         [](Dll& d) {
             d.imports.push_back({"libgcc_s_dw2-1.dll", {"_Unwind_Resume"}});
         },
         nullptr,
         "it imports what the simulated Windows does not provide: the DLL libgcc_s_dw2-1.dll (not beside the module "
         "either), then libgcc_s_dw2-1.dll!_Unwind_Resume; the game holds libgcc_s_dw2-1.dll (sharedGccRuntime), "
         "but the simulated host loads only a copy placed beside the module",
         nullptr, true},
        {"the shared GCC and thread runtimes in a game that holds the first",
         [](Dll& d) {
             d.imports.push_back({"libgcc_s_dw2-1.dll", {"_Unwind_Resume"}});
             d.imports.push_back({"libwinpthread-1.dll", {"pthread_once"}});
         },
         nullptr, nullptr,
         "then libgcc_s_dw2-1.dll!_Unwind_Resume and libwinpthread-1.dll!pthread_once; a player's "
         "game has no libwinpthread-1.dll: link it into the module statically (-static-libgcc -static-libstdc++, "
         "with the posix threads flavour of mingw-w64, as the win32 preset does) or place it beside the module; the "
         "game holds libgcc_s_dw2-1.dll (sharedGccRuntime), but the simulated host loads only a copy placed beside "
         "the module",
         true},
        {"the shared C++ runtime",
         [](Dll& d) {
             d.imports.push_back({"libstdc++-6.dll", {"_ZdlPv"}});
         },
         nullptr, nullptr,
         "; a player's game has no libstdc++-6.dll: link it into the module statically (-static-libgcc "
         "-static-libstdc++"},
        {"an image larger than a 32-bit game could map", nullptr,
         [](std::vector<uint8_t>& f) { PutHeader32(f, kOptionalHeader + 56, 0x10001000); },
         "an image of 257 MB (SizeOfImage 0x10001000), more than the 256 MB a module may take of a 32-bit game's "
         "memory"},
        {"an entry point answering FALSE", [](Dll& d) { d.entryPoint = kFalseEntry; }, nullptr,
         "the file's entry point answered FALSE to DLL_PROCESS_ATTACH: the DLL refuses to be loaded"},
    };
    for (const RefusalCase& c : cases) {
        Dll dll = CrashingEntryDll();
        if (c.edit) c.edit(dll);
        std::vector<uint8_t> file = Build(dll);
        if (c.damage) c.damage(file);
        std::unique_ptr<sim::LoadedModule> loaded;
        sim::ProcessSettings settings;
        settings.sharedGccRuntime = c.sharedGccRuntime;
        const std::string error = LoadError(file, "refused.osm", &loaded, settings);
        if (c.part != nullptr) {
            EXPECT_THAT(error, ::testing::HasSubstr(c.part)) << c.what;
        } else {
            EXPECT_EQ(error, c.reason != nullptr ? c.reason : "") << c.what;
        }
        EXPECT_EQ(loaded != nullptr, c.reason == nullptr && c.part == nullptr) << c.what;
    }
}

// A module's own fault in a call from the host ends the run with status 2
// and one line saying which fault: a crash at an instruction of the module
// is a crash, and only a stack pointer off after the return is a
// calling-convention fault. A bad address the module passes to a stand-in
// is the module's fault too, told with the stand-in and the call site,
// whether the stand-in sees it (null, the lowest 64 KB) or crashes on it
// (unmapped memory higher up). A crash in the host's code that the module
// did not hand a bad address to is told as the host's and ends as the
// signal would.
struct FaultCase {
    const char* what;
    std::vector<uint8_t> init;  // ScriptModuleInit's code
    std::function<bool(int)> ended;
    std::vector<std::string> said;  // each part of what standard error holds
};

// Host code the module's code may call straight (its address written into
// the module's code): a memory fault of the host's own, with no stand-in
// under way.
volatile uintptr_t g_hostDefectAddress = 0x20;
extern "C" __attribute__((cdecl)) void HostDefect() { *reinterpret_cast<volatile int*>(g_hostDefectAddress) = 1; }

std::vector<uint8_t> Le32(uint32_t value) {
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
            static_cast<uint8_t>(value >> 24)};
}
std::vector<uint8_t> Joined(std::vector<std::vector<uint8_t>> pieces) {
    std::vector<uint8_t> code;
    for (const std::vector<uint8_t>& piece : pieces) code.insert(code.end(), piece.begin(), piece.end());
    return code;
}

// A pointer no image, heap or stack holds: a page mapped with no access.
uint32_t UnreadablePage() {
    static void* page = mmap(nullptr, 0x1000, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(page));
}

TEST(PeLoader, TellsACrashOfTheModuleFromABrokenCallingConventionAndFromTheHosts) {
    // The child starts afresh: under qemu, fork's child cannot count its threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr uint32_t kInit = kText + 0x30;
    Layout layout;
    Dll withStrlen = CrashingEntryDll();
    withStrlen.imports = {{"msvcrt.dll", {"strlen", "memcpy"}}};
    Build(withStrlen, &layout);
    const uint32_t strlenSlot = kImageBase + layout.firstSlots, memcpySlot = strlenSlot + 4;
    // push $address; call *strlen: returns to kInit + 11
    const auto strlenOf = [&](uint32_t address) {
        return Joined({{0x68}, Le32(address), {0xFF, 0x15}, Le32(strlenSlot)});
    };
    const uint32_t unreadable = UnreadablePage();
    ASSERT_NE(unreadable, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(MAP_FAILED)));
    const std::vector<FaultCase> cases = {
        {"a crash",
         kCrashingInitCode,
         ::testing::ExitedWithCode(2),
         {"simulated host: the module crashed in ScriptModuleInit (Segmentation fault at fault.osm+0x00001032, "
          "address 0x00000000)\n"}},
        {"a cdecl ScriptModuleInit",
         kCdeclInitCode,
         ::testing::ExitedWithCode(2),
         {"simulated host: calling-convention fault in ScriptModuleInit: the module's code popped 0 bytes of "
          "arguments, the host's convention expects 20 (__stdcall: the callee pops)\n"}},
        {"strlen(NULL) from the module",
         strlenOf(0),
         ::testing::ExitedWithCode(2),
         {"simulated Windows: the module passed a bad address (0x00000000) to msvcrt.dll!strlen, called from "
          "fault.osm+0x0000103b\n"}},
        {"strlen of an address in the lowest 64 KB",
         strlenOf(0x30),
         ::testing::ExitedWithCode(2),
         {"simulated Windows: the module passed a bad address (0x00000030) to msvcrt.dll!strlen, called from "
          "fault.osm+0x0000103b\n"}},
        {"strlen of an unmapped page: the stand-in crashes on it",
         strlenOf(unreadable),
         ::testing::ExitedWithCode(2),
         // The page lies elsewhere in the child that runs the case: its address is any.
         {"^simulated Windows: the module passed a bad address \\(0x[0-9a-f]{8}\\) to msvcrt\\.dll!strlen, "
          "called from fault\\.osm\\+0x0000103b\n$"}},
        {"memcpy of a length past the end of memory",
         Joined({{0x6A, 0xFF, 0x68},
                 Le32(kImageBase + kData),
                 {0x68},
                 Le32(kImageBase + kData),
                 {0xFF, 0x15},
                 Le32(memcpySlot)}),
         ::testing::ExitedWithCode(2),
         {"simulated Windows: the module passed a bad length (4294967295) to msvcrt.dll!memcpy, called from "
          "fault.osm+0x00001042\n"}},
        {"a crash of the host's own code",
         Joined({{0xB8}, Le32(reinterpret_cast<uintptr_t>(&HostDefect)), {0xFF, 0xD0}}),
         ::testing::KilledBySignal(SIGSEGV),
         {"simulated host: the program crashed in the host's code during ScriptModuleInit of the module "
          "(Segmentation fault at 0x",
          ", address 0x00000020)\n"}},
    };
    for (const FaultCase& c : cases) {
        Dll dll = withStrlen;
        dll.entryPoint = kText;
        dll.exports = {{"ScriptModuleInit", kInit}};
        dll.code.push_back({kInit, c.init});
        std::unique_ptr<sim::LoadedModule> loaded;
        ASSERT_EQ(LoadError(Build(dll), "fault.osm", &loaded), "") << c.what;
        // The code calls through the slot's absolute address.
        if (loaded->PeBase() != loaded->PePreferredBase()) GTEST_SKIP() << "the image was not at its preferred base";
        sim::SimHost host;
        IScriptModule* module = nullptr;
        std::vector<::testing::Matcher<const std::string&>> parts;
        for (const std::string& part : c.said) parts.push_back(::testing::HasSubstr(part));
        if (c.said.size() == 1) {  // the one line, nothing else
            parts = {c.said[0][0] == '^' ? ::testing::Matcher<const std::string&>(::testing::MatchesRegex(c.said[0]))
                                         : ::testing::Matcher<const std::string&>(::testing::StrEq(c.said[0]))};
        }
        EXPECT_EXIT(loaded->Init(host, "Brackle", &module), c.ended, ::testing::AllOfArray(parts)) << c.what;
    }
}

// A module of a few hand-made objects in one image: ScriptModuleInit hands
// out a module object whose class table offers "Crasher", whose factory
// gives a script whose ReceiveMessage reads address 0 (or, `badStrlen`,
// passes address 0x30 to msvcrt's strlen). Every address is absolute, for
// the image at its preferred base (it has no relocations).
class HandMadeModule {
public:
    static constexpr uint32_t kModuleObject = kData, kScriptObject = kData + 0x10, kClassEntry = kData + 0x20;
    static constexpr uint32_t kModuleVtable = kData + 0x40, kScriptVtable = kData + 0x80, kNames = kData + 0xC0;

    explicit HandMadeModule(bool badStrlen = false) {
        if (badStrlen) m_dll.imports = {{"msvcrt.dll", {"strlen"}}};
        Layout layout;
        Build(m_dll, &layout);  // where the import's slot lies: the code does not move it
        m_dll.exports = {{"ScriptModuleInit", Code({0x8B, 0x44, 0x24, 0x14, 0xC7, 0x00}, Abs(kModuleObject),
                                                   {0xB8, 0x01, 0x00, 0x00, 0x00, 0xC2, 0x14, 0x00})}};
        // mov 20(%esp), %eax; movl $module, (%eax); mov $1, %eax; ret $20
        const uint32_t queryInterface =
            Code({0xB8, 0x02, 0x40, 0x00, 0x80, 0xC2, 0x0C, 0x00}, {}, {});  // E_NOINTERFACE
        const uint32_t addRef = Code({0xB8, 0x01, 0x00, 0x00, 0x00, 0xC2, 0x04, 0x00}, {}, {});
        const uint32_t release = Code({0x31, 0xC0, 0xC2, 0x04, 0x00}, {}, {});
        const uint32_t moduleName = Code({0xB8}, Abs(kNames), {0xC2, 0x04, 0x00});
        const uint32_t className = Code({0xB8}, Abs(kNames + 8), {0xC2, 0x04, 0x00});
        const uint32_t firstClass = Code({0xB8}, Abs(kClassEntry), {0xC2, 0x08, 0x00});
        const uint32_t noMoreClasses = Code({0x31, 0xC0, 0xC2, 0x08, 0x00}, {}, {});
        const uint32_t endClasses = Code({0xC2, 0x08, 0x00}, {}, {});
        const uint32_t factory = Code({0xB8}, Abs(kScriptObject), {0xC3});  // cdecl
        if (badStrlen) {
            // push $0x30; call *strlen; add $4, %esp; xor %eax, %eax; ret $16
            m_receive = Code({0x68, 0x30, 0x00, 0x00, 0x00, 0xFF, 0x15}, Le32(kImageBase + layout.firstSlots),
                             {0x83, 0xC4, 0x04, 0x31, 0xC0, 0xC2, 0x10, 0x00});
            m_callSite = m_receive + 11;
        } else {
            m_receive = Code({0x31, 0xC0, 0x8B, 0x00, 0xC2, 0x10, 0x00}, {}, {});  // reads address 0; ret $16
        }
        Words(kModuleObject, {kModuleVtable});
        Words(kScriptObject, {kScriptVtable});
        Words(kClassEntry, {kNames, kNames + 8, kNames + 16, factory});
        Words(kModuleVtable, {queryInterface, addRef, release, moduleName, firstClass, noMoreClasses, endClasses});
        Words(kScriptVtable, {queryInterface, addRef, release, className, m_receive});
        m_dll.code.push_back({kNames, {'C', 'r', 'a', 's', 'h', 0, 0, 0, 'C', 'r', 'a', 's', 'h', 'e', 'r', 0, 0}});
    }
    const Dll& dll() const { return m_dll; }
    // The RVA of the instruction in ReceiveMessage that crashes.
    uint32_t CrashRva() const { return m_receive + 2; }
    // The RVA the call of strlen returns to.
    uint32_t CallSiteRva() const { return m_callSite; }

private:
    static std::vector<uint8_t> Abs(uint32_t rva) {
        const uint32_t at = kImageBase + rva;
        return {static_cast<uint8_t>(at), static_cast<uint8_t>(at >> 8), static_cast<uint8_t>(at >> 16),
                static_cast<uint8_t>(at >> 24)};
    }
    // `before`, an address, `after`, placed at the next free place in .text; answers its RVA.
    uint32_t Code(std::vector<uint8_t> before, const std::vector<uint8_t>& address, const std::vector<uint8_t>& after) {
        before.insert(before.end(), address.begin(), address.end());
        before.insert(before.end(), after.begin(), after.end());
        const uint32_t rva = m_next;
        m_next += 0x20;  // room for the longest piece
        m_dll.code.push_back({rva, before});
        return rva;
    }
    // Words at `rva` holding the addresses of `rvas`.
    void Words(uint32_t rva, const std::vector<uint32_t>& rvas) {
        std::vector<uint8_t> bytes;
        for (uint32_t each : rvas) {
            const std::vector<uint8_t> word = Abs(each);
            bytes.insert(bytes.end(), word.begin(), word.end());
        }
        m_dll.code.push_back({rva, bytes});
    }

    Dll m_dll;
    uint32_t m_next = kText + 0x10;
    uint32_t m_receive = 0;
    uint32_t m_callSite = 0;
};

TEST(PeLoader, AMessageHandlerThatCrashesOrPassesABadAddressIsToldAsTheModulesFault) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const bool badStrlen : {false, true}) {
        const HandMadeModule made(badStrlen);
        std::unique_ptr<sim::LoadedModule> loaded;
        ASSERT_EQ(LoadError(Build(made.dll()), "handler.osm", &loaded), "");
        if (loaded->PeBase() != loaded->PePreferredBase()) GTEST_SKIP() << "the image was not at its preferred base";
        sim::SimHost host;
        IScriptModule* module = nullptr;
        ASSERT_EQ(loaded->Init(host, "Brackle", &module), 1);
        const std::vector<sim::OfferedClass> classes = sim::LoadedModule::Classes(module);
        ASSERT_EQ(classes.size(), 1u);
        EXPECT_EQ(classes[0].className, "Crasher");
        const std::string said =
            badStrlen ? "simulated Windows: the module passed a bad address (0x00000030) to msvcrt.dll!strlen, "
                        "called from handler.osm+" +
                            pe::Hex(made.CallSiteRva()) + "\n"
                      : "simulated host: the module crashed in IScript::ReceiveMessage (Segmentation fault at "
                        "handler.osm+" +
                            pe::Hex(made.CrashRva()) + ", address 0x00000000)\n";
        EXPECT_EXIT(
            {
                sim::ScriptInstances scripts(host);
                scripts.Create(classes[0], 12);
                sim::Message message = sim::Message::Sim(true, 12);
                scripts.Deliver(message);
            },
            ::testing::ExitedWithCode(2), ::testing::StrEq(said));
    }
}

// A module and DLLs beside it, built here: each DLL imports LoadLibraryA
// first, and its entry point (position-independent: the DLLs share one
// preferred base, and all but the first are moved) calls it with its own
// name, so the log of LoadLibraryA calls is the order of the entry points.
template <typename F>
F Shim(const char* dll, const char* name);

struct BesideCase {
    std::string name;
    std::vector<std::pair<std::string, std::vector<std::string>>> imports;  // besides KERNEL32.dll!LoadLibraryA
    bool answersFalse = false;                                              // its entry point refuses the load
};

Dll RecordingDll(const BesideCase& each, bool isModule) {
    constexpr uint32_t kEntry = kText + 0x40, kName = kEntry + 0x20;
    Dll dll;
    dll.imports = {{"KERNEL32.dll", {"LoadLibraryA"}}};
    dll.imports.insert(dll.imports.end(), each.imports.begin(), each.imports.end());
    dll.exports = {{"Value", kData + 0x100}};
    if (isModule) dll.exports.push_back({"ScriptModuleInit", kText + 8});
    dll.relocations = {kData + 0x200};  // movable
    Layout layout;
    Build(dll, &layout);
    const uint32_t toName = kName - (kEntry + 5), toSlot = layout.firstSlots - (kEntry + 5);
    // call 1f; 1: pop %ecx; lea toName(%ecx), %eax; push %eax; call *toSlot(%ecx); mov $answer, %eax; ret $12
    dll.code.push_back({kEntry, Joined({{0xE8, 0, 0, 0, 0, 0x59, 0x8D, 0x81},
                                        Le32(toName),
                                        {0x50, 0xFF, 0x91},
                                        Le32(toSlot),
                                        {0xB8},
                                        Le32(each.answersFalse ? 0 : 1),
                                        {0xC2, 0x0C, 0x00}})});
    std::vector<uint8_t> name(each.name.begin(), each.name.end());
    name.push_back(0);
    dll.code.push_back({kName, name});
    dll.entryPoint = kEntry;
    return dll;
}

// Writes the module "mod.osm" and the DLLs into a folder of their own.
std::string WriteBeside(const std::string& folder, const BesideCase& module, const std::vector<BesideCase>& dlls) {
    const std::string path = Scratch(folder + "/");
    std::filesystem::create_directories(path);
    for (const BesideCase& dll : dlls) WriteFile(path + dll.name, Build(RecordingDll(dll, false)));
    WriteFile(path + module.name, Build(RecordingDll(module, true)));
    return path + module.name;
}

typedef void*(__attribute__((stdcall)) * tGetModuleHandleA)(const char*);

TEST(PeLoader, LoadsTheDllsBesideTheModuleItImportsEachOnceInDependencyOrder) {
    // mod.osm needs A.dll and b.dll, which both need c.dll (named in two
    // letter cases): c.dll is loaded once, before either.
    const BesideCase module{"mod.osm", {{"A.dll", {"Value"}}, {"b.dll", {"Value"}}}};
    const std::vector<BesideCase> dlls = {
        {"A.dll", {{"C.DLL", {"Value"}}}}, {"b.dll", {{"c.dll", {"Value"}}}}, {"c.dll", {}}};
    std::string error;
    std::unique_ptr<sim::LoadedModule> loaded = sim::LoadedModule::Open(WriteBeside("diamond", module, dlls), &error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(sim::LoadedModule::LastPeRecord().loadLibrary,
              (std::vector<std::string>{"c.dll", "A.dll", "b.dll", "mod.osm"}));
    // The module's import of A.dll!Value holds the address of A.dll's export.
    const auto moduleHandle = Shim<tGetModuleHandleA>("KERNEL32.dll", "GetModuleHandleA");
    const uintptr_t a = reinterpret_cast<uintptr_t>(moduleHandle("a.DLL"));
    ASSERT_NE(a, 0u);
    EXPECT_NE(a, loaded->PeBase());
    Layout layout;
    Build(RecordingDll(module, true), &layout);
    uint32_t slot = 0;
    std::memcpy(&slot, reinterpret_cast<const void*>(loaded->PeBase() + layout.slots[1]), 4);
    EXPECT_EQ(slot, a + kData + 0x100);
    loaded.reset();
    EXPECT_EQ(moduleHandle("A.dll"), nullptr) << "unloaded with the module";
}

// In a game that holds the shared GCC runtime, the process's runtime is the
// real libgcc_s_dw2-1.dll beside the module, loaded before it even when
// the module does not import it (its start-up asks for it by name); in one
// that does not, that DLL stays unloaded.
TEST(PeLoader, TheSharedGccRuntimeBesideTheModuleIsTheProcesssOwnInAGameThatHoldsIt) {
    const BesideCase module{"mod.osm", {}};
    const auto moduleHandle = Shim<tGetModuleHandleA>("KERNEL32.dll", "GetModuleHandleA");
    for (const bool held : {false, true}) {
        sim::ProcessSettings settings;
        settings.sharedGccRuntime = held;
        std::string error;
        const std::string path = WriteBeside(held ? "held" : "not-held", module, {{"libgcc_s_dw2-1.dll", {}}});
        std::unique_ptr<sim::LoadedModule> loaded = sim::LoadedModule::Open(path, &error, settings);
        ASSERT_TRUE(loaded) << error;
        const std::vector<std::string> expected =
            held ? std::vector<std::string>{"libgcc_s_dw2-1.dll", "mod.osm"} : std::vector<std::string>{"mod.osm"};
        EXPECT_EQ(sim::LoadedModule::LastPeRecord().loadLibrary, expected) << held;
        EXPECT_EQ(moduleHandle("libgcc_s_dw2-1.dll") != nullptr, held);
    }
}

TEST(PeLoader, RefusesAModuleWhoseDllsBesideItCannotAllBeLoadedBeforeAnyOfTheirCodeRuns) {
    const BesideCase module{"mod.osm", {{"A.dll", {"Value"}}, {"b.dll", {"Value"}}}};
    struct Case {
        const char* what;
        std::vector<BesideCase> dlls;
        const char* reason;
        bool codeRan;  // an entry point refused: those before it ran, and are detached
    };
    const std::vector<Case> cases = {
        {"one DLL missing, its functions named after it",
         {{"A.dll", {{"C.DLL", {"Value"}}}}, {"b.dll", {{"c.dll", {"Value"}}}}},
         "it imports what the simulated Windows does not provide: the DLL C.DLL (not beside the module either), "
         "then C.DLL!Value and c.dll!Value",
         false},
        {"a function a DLL beside the module lacks",
         {{"A.dll", {{"c.dll", {"Nope"}}}}, {"b.dll", {{"KERNEL32.dll", {"CreateRemoteThread"}}}}, {"c.dll", {}}},
         "it imports what the simulated Windows does not provide: c.dll!Nope and KERNEL32.dll!CreateRemoteThread",
         false},
        {"every DLL missing: every one named first",
         {},
         "it imports what the simulated Windows does not provide: the DLLs A.dll and b.dll (not beside the module "
         "either), then A.dll!Value and b.dll!Value",
         false},
        {"the thread runtime only a DLL beside the module needs: no advice to link it into the module",
         {{"A.dll", {{"libwinpthread-1.dll", {"pthread_once"}}}}, {"b.dll", {}}},
         "it imports what the simulated Windows does not provide: the DLL libwinpthread-1.dll (not beside the "
         "module either), then libwinpthread-1.dll!pthread_once; a player's game has no libwinpthread-1.dll: place "
         "it beside the module",
         false},
        {"an entry point refusing the load",
         {{"A.dll", {}}, {"b.dll", {}, true}},
         "b.dll beside the module cannot be loaded: the file's entry point answered FALSE to DLL_PROCESS_ATTACH: "
         "the DLL refuses to be loaded",
         true},
    };
    int folder = 0;
    for (const Case& c : cases) {
        // A load that asks nothing of the system first: the log is empty.
        std::unique_ptr<sim::LoadedModule> quiet;
        ASSERT_EQ(LoadError(Build(FullDll()), "quiet.osm", &quiet), "");
        quiet.reset();
        ASSERT_TRUE(sim::LoadedModule::LastPeRecord().loadLibrary.empty());
        std::string error;
        const std::string path = WriteBeside("refused" + std::to_string(folder++), module, c.dlls);
        EXPECT_FALSE(sim::LoadedModule::Open(path, &error)) << c.what;
        EXPECT_EQ(error, c.reason) << c.what;
        const std::vector<std::string> ran = sim::LoadedModule::LastPeRecord().loadLibrary;
        // b.dll refusing: A.dll attached before it is detached (its entry point again).
        const std::vector<std::string> expected =
            c.codeRan ? std::vector<std::string>{"A.dll", "b.dll", "A.dll"} : std::vector<std::string>{};
        EXPECT_EQ(ran, expected) << c.what;
    }
}

// The stand-ins a module reaches through its imports, called as it calls
// them (__stdcall), where their answers are more than a constant.
template <typename F>
F Shim(const char* dll, const char* name) {
    void* address = nullptr;
    bool data = true;
    EXPECT_TRUE(sim::pe32::FindShim(dll, name, &address, &data)) << dll << "!" << name;
    EXPECT_FALSE(data) << name;
    return reinterpret_cast<F>(address);
}

typedef int(__attribute__((stdcall)) * tMultiByteToWideChar)(uint32_t, uint32_t, const char*, int, uint16_t*, int);
typedef int(__attribute__((stdcall)) * tWideCharToMultiByte)(uint32_t, uint32_t, const uint16_t*, int, char*, int,
                                                             const char*, int*);

TEST(PeLoader, CodePageConversionsCountAndFillAsWindowsDoes) {
    const auto toWide = Shim<tMultiByteToWideChar>("KERNEL32.dll", "MultiByteToWideChar");
    const auto toBytes = Shim<tWideCharToMultiByte>("kernel32.DLL", "WideCharToMultiByte");
    uint16_t wide[8] = {};
    EXPECT_EQ(toWide(0, 0, "ab\xe9", -1, nullptr, 0), 4) << "room needed, the NUL counted";
    EXPECT_EQ(toWide(0, 0, "ab\xe9", 3, nullptr, 0), 3) << "a length given: no NUL";
    EXPECT_EQ(toWide(0, 0, "ab\xe9", -1, wide, 3), 0) << "too little room";
    ASSERT_EQ(toWide(0, 0, "ab\xe9", -1, wide, 8), 4);
    EXPECT_EQ(wide[2], 0xE9);
    EXPECT_EQ(wide[3], 0);

    const uint16_t text[] = {'h', 0x263A, 0xFF, 0};
    char bytes[8] = {};
    int usedFallback = -1;
    EXPECT_EQ(toBytes(0, 0, text, -1, nullptr, 0, nullptr, nullptr), 4);
    ASSERT_EQ(toBytes(0, 0, text, -1, bytes, 8, nullptr, &usedFallback), 4);
    EXPECT_EQ(std::string(bytes), "h?\xff");
    EXPECT_EQ(usedFallback, 1);
    ASSERT_EQ(toBytes(0, 0, text, 1, bytes, 8, "#", &usedFallback), 1);
    EXPECT_EQ(usedFallback, 0);
}

// The clocks the thread library of a runtime DLL reads, in Windows' units.
struct SystemTime {
    uint16_t year, month, dayOfWeek, day, hour, minute, second, milliseconds;
};
typedef int(__attribute__((stdcall)) * tFileTimeToSystemTime)(const uint32_t*, SystemTime*);
typedef int(__attribute__((stdcall)) * tQueryPerformance)(uint32_t*);

TEST(PeLoader, FileTimesReadAsWindowsCalendarDates) {
    const auto toSystemTime = Shim<tFileTimeToSystemTime>("KERNEL32.dll", "FileTimeToSystemTime");
    struct Case {
        uint64_t units;  // 100 ns since 1601-01-01
        bool read;
        SystemTime time;
    };
    const std::vector<Case> cases = {
        {116444736000000000ull, true, {1970, 1, 4, 1, 0, 0, 0, 0}},  // the C library's first second, a Thursday
        {125911584000000000ull + 452967890000ull, true, {2000, 1, 6, 1, 12, 34, 56, 789}},  // a Saturday
        {125963423990000000ull, true, {2000, 2, 2, 29, 23, 59, 59, 0}},                     // a leap day, a Tuesday
        {116444735990000000ull, false, {}},  // a second before 1970: not here
    };
    for (const Case& c : cases) {
        const uint32_t fileTime[2] = {static_cast<uint32_t>(c.units), static_cast<uint32_t>(c.units >> 32)};
        SystemTime got{};
        EXPECT_EQ(toSystemTime(fileTime, &got), c.read ? 1 : 0) << c.units;
        if (!c.read) continue;
        EXPECT_EQ(std::vector<uint16_t>({got.year, got.month, got.dayOfWeek, got.day, got.hour, got.minute, got.second,
                                         got.milliseconds}),
                  std::vector<uint16_t>({c.time.year, c.time.month, c.time.dayOfWeek, c.time.day, c.time.hour,
                                         c.time.minute, c.time.second, c.time.milliseconds}))
            << c.units;
    }
    uint32_t frequency[2] = {};
    ASSERT_EQ(Shim<tQueryPerformance>("KERNEL32.dll", "QueryPerformanceFrequency")(frequency), 1);
    EXPECT_EQ(frequency[0], 10000000u);
    EXPECT_EQ(frequency[1], 0u);
}

// What a C runtime does for its pseudo-relocations: asks what a page is,
// makes it writable, and puts back what it was.
struct MemoryInfo {
    uintptr_t base, allocationBase;
    uint32_t allocationProtect;
    uintptr_t regionSize;
    uint32_t state, protect, type;
};
typedef size_t(__attribute__((stdcall)) * tVirtualQuery)(const void*, MemoryInfo*, size_t);
typedef int(__attribute__((stdcall)) * tVirtualProtect)(void*, size_t, uint32_t, uint32_t*);

TEST(PeLoader, VirtualQueryAndVirtualProtectTellAndChangeThePagesTruly) {
    const auto query = Shim<tVirtualQuery>("KERNEL32.dll", "VirtualQuery");
    const auto protect = Shim<tVirtualProtect>("KERNEL32.dll", "VirtualProtect");
    void* pages = mmap(nullptr, 0x2000, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(pages, MAP_FAILED);
    char* second = static_cast<char*>(pages) + 0x1000;
    MemoryInfo info{};
    ASSERT_EQ(query(second + 12, &info, sizeof info), sizeof info);
    EXPECT_EQ(info.base, reinterpret_cast<uintptr_t>(second));
    EXPECT_EQ(info.protect, 0x04u);  // PAGE_READWRITE
    EXPECT_EQ(info.state, 0x1000u);  // MEM_COMMIT
    uint32_t old = 0;
    ASSERT_EQ(protect(second, 1, 0x02, &old), 1);  // PAGE_READONLY, for the page that holds it only
    EXPECT_EQ(old, 0x04u);
    ASSERT_EQ(query(second, &info, sizeof info), sizeof info);
    EXPECT_EQ(info.protect, 0x02u);
    ASSERT_EQ(query(pages, &info, sizeof info), sizeof info);
    EXPECT_EQ(info.protect, 0x04u) << "the page before is as it was";
    ASSERT_EQ(protect(second, 0x1000, 0x40, &old), 1);  // PAGE_EXECUTE_READWRITE
    EXPECT_EQ(old, 0x02u);
    EXPECT_EQ(protect(second, 0x1000, 0x1234, &old), 0) << "no such protection";
    munmap(pages, 0x2000);
}

}  // namespace

#endif
