// The simulated host's PE loader (sim/loader.h over sim/pe/) on small DLLs
// the tests build in memory (tests/support/pe_builder.h): which files it
// refuses, with which one-line reason, before any of their code runs; and
// how a module that crashes or breaks the calling convention in a call
// from the host is told. Only the i386 Linux build (linux32) runs PE code;
// elsewhere there is nothing here.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <csignal>
#include <cstdio>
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
std::string LoadError(const std::vector<uint8_t>& file, const std::string& name,
                      std::unique_ptr<sim::LoadedModule>* loaded) {
    const std::string path = ::testing::TempDir() + name;
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }
    std::string error;
    *loaded = sim::LoadedModule::Open(path, &error);
    std::remove(path.c_str());
    return *loaded ? "" : error;
}

struct RefusalCase {
    const char* what;
    std::function<void(Dll&)> edit;
    std::function<void(std::vector<uint8_t>&)> damage;  // of the built file; may be null
    const char* reason;  // the whole reason; null: loads
    const char* part = nullptr;  // or, when given, a part of it
};

TEST(PeLoader, RefusesWhatWindowsOrAGameCouldNotLoadBeforeAnyOfItsCodeRuns) {
    const std::string sixMissing = "it imports what the simulated Windows does not provide: USER32.dll!A, "
                                   "USER32.dll!B, USER32.dll!C, USER32.dll!D and 2 more";
    const std::vector<RefusalCase> cases = {
        {"a good module, its entry point answering TRUE", [](Dll& d) { d.entryPoint = kText; }, nullptr, nullptr},
        {"no ScriptModuleInit", [](Dll& d) { d.exports = {{"Data", kData + 0x100}}; }, nullptr,
         "the DLL does not export ScriptModuleInit"},
        {"ScriptModuleInit in data", [](Dll& d) { d.exports = {{"ScriptModuleInit", kData + 0x100}}; }, nullptr,
         "ScriptModuleInit lies outside the image's executable sections (RVA 0x00003100)"},
        {"a DLL the process does not have",
         [](Dll& d) { d.imports.push_back({"USER32.dll", {"MessageBoxA"}}); }, nullptr,
         "it imports what the simulated Windows does not provide: USER32.dll!MessageBoxA"},
        {"a function a present DLL lacks",
         [](Dll& d) { d.imports = {{"KERNEL32.dll", {"GetVersion", "CreateRemoteThread", "TlsAlloc"}}}; }, nullptr,
         "it imports what the simulated Windows does not provide: KERNEL32.dll!CreateRemoteThread"},
        {"two missing", [](Dll& d) { d.imports.push_back({"USER32.dll", {"A", "B"}}); }, nullptr,
         "it imports what the simulated Windows does not provide: USER32.dll!A and USER32.dll!B"},
        {"six missing", [](Dll& d) { d.imports.push_back({"USER32.dll", {"A", "B", "C", "D", "E", "F"}}); }, nullptr,
         sixMissing.c_str()},
        {"the shared GCC runtime",
         [](Dll& d) {
             d.imports.push_back({"libgcc_s_dw2-1.dll", {"__register_frame_info"}});
             d.imports.push_back({"LIBWINPTHREAD-1.DLL", {"pthread_mutex_lock"}});
         },
         nullptr,
         "it imports what the simulated Windows does not provide: libgcc_s_dw2-1.dll!__register_frame_info and "
         "LIBWINPTHREAD-1.DLL!pthread_mutex_lock; a player's game has no GCC or thread runtime DLLs: link them into "
         "the module statically (-static-libgcc -static-libstdc++, with the posix threads flavour of mingw-w64, "
         "as the win32 preset does)"},
        {"the shared C++ runtime", [](Dll& d) { d.imports.push_back({"libstdc++-6.dll", {"_ZdlPv"}}); }, nullptr,
         nullptr, "link them into the module statically (-static-libgcc -static-libstdc++"},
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
        const std::string error = LoadError(file, "refused.osm", &loaded);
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
// calling-convention fault. A crash in the host's code that the module
// called is told as the host's and ends as the signal would.
struct FaultCase {
    const char* what;
    std::vector<uint8_t> init;  // ScriptModuleInit's code
    std::function<bool(int)> ended;
    std::vector<std::string> said;  // each part of what standard error holds
};

TEST(PeLoader, TellsACrashOfTheModuleFromABrokenCallingConventionAndFromTheHosts) {
    // The child starts afresh: under qemu, fork's child cannot count its threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr uint32_t kInit = kText + 0x30;
    Layout layout;
    Dll withStrlen = CrashingEntryDll();
    withStrlen.imports = {{"msvcrt.dll", {"strlen"}}};
    Build(withStrlen, &layout);
    const uint32_t slot = kImageBase + layout.firstSlots;
    const std::vector<uint8_t> callStrlenOfNull = {0x6A, 0x00,  // push $0; call *slot: strlen(NULL)
                                                   0xFF, 0x15, static_cast<uint8_t>(slot), static_cast<uint8_t>(slot >> 8),
                                                   static_cast<uint8_t>(slot >> 16), static_cast<uint8_t>(slot >> 24)};
    const std::vector<FaultCase> cases = {
        {"a crash", kCrashingInitCode, ::testing::ExitedWithCode(2),
         {"simulated host: the module crashed in ScriptModuleInit (Segmentation fault at fault.osm+0x00001032, "
          "address 0x00000000)\n"}},
        {"a cdecl ScriptModuleInit", kCdeclInitCode, ::testing::ExitedWithCode(2),
         {"simulated host: calling-convention fault in ScriptModuleInit: the module's code popped 0 bytes of "
          "arguments, the host's convention expects 20 (__stdcall: the callee pops)\n"}},
        {"strlen(NULL) from the module", callStrlenOfNull, ::testing::KilledBySignal(SIGSEGV),
         {"simulated host: the program crashed in the host's code during ScriptModuleInit of the module "
          "(Segmentation fault at 0x",
          ", address 0x00000000)\n"}},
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
        EXPECT_EXIT(loaded->Init(host, "Brackle", &module), c.ended, ::testing::AllOfArray(parts)) << c.what;
    }
}

// A module of a few hand-made objects in one image: ScriptModuleInit hands
// out a module object whose class table offers "Crasher", whose factory
// gives a script whose ReceiveMessage reads address 0. Every address is
// absolute, for the image at its preferred base (it has no relocations).
class HandMadeModule {
public:
    static constexpr uint32_t kModuleObject = kData, kScriptObject = kData + 0x10, kClassEntry = kData + 0x20;
    static constexpr uint32_t kModuleVtable = kData + 0x40, kScriptVtable = kData + 0x80, kNames = kData + 0xC0;

    HandMadeModule() {
        m_dll.exports = {{"ScriptModuleInit", Code({0x8B, 0x44, 0x24, 0x14, 0xC7, 0x00}, Abs(kModuleObject),
                                                   {0xB8, 0x01, 0x00, 0x00, 0x00, 0xC2, 0x14, 0x00})}};
        // mov 20(%esp), %eax; movl $module, (%eax); mov $1, %eax; ret $20
        const uint32_t queryInterface = Code({0xB8, 0x02, 0x40, 0x00, 0x80, 0xC2, 0x0C, 0x00}, {}, {});  // E_NOINTERFACE
        const uint32_t addRef = Code({0xB8, 0x01, 0x00, 0x00, 0x00, 0xC2, 0x04, 0x00}, {}, {});
        const uint32_t release = Code({0x31, 0xC0, 0xC2, 0x04, 0x00}, {}, {});
        const uint32_t moduleName = Code({0xB8}, Abs(kNames), {0xC2, 0x04, 0x00});
        const uint32_t className = Code({0xB8}, Abs(kNames + 8), {0xC2, 0x04, 0x00});
        const uint32_t firstClass = Code({0xB8}, Abs(kClassEntry), {0xC2, 0x08, 0x00});
        const uint32_t noMoreClasses = Code({0x31, 0xC0, 0xC2, 0x08, 0x00}, {}, {});
        const uint32_t endClasses = Code({0xC2, 0x08, 0x00}, {}, {});
        const uint32_t factory = Code({0xB8}, Abs(kScriptObject), {0xC3});  // cdecl
        m_receive = Code({0x31, 0xC0, 0x8B, 0x00, 0xC2, 0x10, 0x00}, {}, {});  // reads address 0; ret $16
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
};

TEST(PeLoader, AMessageHandlerThatCrashesIsToldAsACrashOfTheModule) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const HandMadeModule made;
    std::unique_ptr<sim::LoadedModule> loaded;
    ASSERT_EQ(LoadError(Build(made.dll()), "handler.osm", &loaded), "");
    if (loaded->PeBase() != loaded->PePreferredBase()) GTEST_SKIP() << "the image was not at its preferred base";
    sim::SimHost host;
    IScriptModule* module = nullptr;
    ASSERT_EQ(loaded->Init(host, "Brackle", &module), 1);
    const std::vector<sim::OfferedClass> classes = sim::LoadedModule::Classes(module);
    ASSERT_EQ(classes.size(), 1u);
    EXPECT_EQ(classes[0].className, "Crasher");
    EXPECT_EXIT(
        {
            sim::ScriptInstances scripts(host);
            scripts.Create(classes[0], 12);
            sim::Message message = sim::Message::Sim(true, 12);
            scripts.Deliver(message);
        },
        ::testing::ExitedWithCode(2),
        ::testing::StrEq("simulated host: the module crashed in IScript::ReceiveMessage (Segmentation fault at "
                         "handler.osm+" + pe::Hex(made.CrashRva()) + ", address 0x00000000)\n"));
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
