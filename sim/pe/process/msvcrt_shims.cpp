// msvcrt as a PE module sees it in the simulated host: cdecl stand-ins that
// forward to the C library where the contracts match, on the host's own
// standard streams. Looked up through FindShim (win32_shims.cpp).
#if defined(__i386__) && defined(__linux__)

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>

#include "sim/pe/process/shim_table.h"

// msvcrt's _setjmp3 and longjmp on its jmp_buf (16 words: EBP, EBX, EDI,
// ESI, ESP, EIP, the SEH registration at FS:0, the try level, a cookie,
// ...), in assembly: no C function can return twice. longjmp puts back the
// registration as it was; nothing here has SEH frames of its own to unwind.
// Neither has a frame of its call (it reads or replaces its own return
// address): a jmp_buf in the lowest 64 KB is told by BrkBadJmpBuf, one in
// unmapped memory higher up by the crash report, while the module's return
// address is still at the stack pointer (RawStandIns).
extern "C" {
void brk_setjmp3();
void brk_setjmp3_end();
void brk_longjmp();
void brk_longjmp_stack();
}
__asm__(
    ".text\n"
    ".p2align 4\n"
    ".hidden brk_setjmp3\n"
    ".globl brk_setjmp3\n"
    "brk_setjmp3:\n"
    "    movl 4(%esp), %edx\n"
    "    cmpl $0x10000, %edx\n"
    "    jb 7f\n"
    "    movl %ebp, 0(%edx)\n"
    "    movl %ebx, 4(%edx)\n"
    "    movl %edi, 8(%edx)\n"
    "    movl %esi, 12(%edx)\n"
    "    leal 4(%esp), %ecx\n"
    "    movl %ecx, 16(%edx)\n"
    "    movl (%esp), %ecx\n"
    "    movl %ecx, 20(%edx)\n"
    "    movl %fs:0, %ecx\n"
    "    movl %ecx, 24(%edx)\n"
    "    movl $-1, 28(%edx)\n"
    "    movl $0x56433230, 32(%edx)\n"
    "    xorl %eax, %eax\n"
    "    ret\n"
    ".hidden brk_setjmp3_end\n"
    ".globl brk_setjmp3_end\n"
    "brk_setjmp3_end:\n"
    ".p2align 4\n"
    ".hidden brk_longjmp\n"
    ".globl brk_longjmp\n"
    "brk_longjmp:\n"
    "    movl 4(%esp), %edx\n"
    "    cmpl $0x10000, %edx\n"
    "    jb 8f\n"
    "    movl 8(%esp), %eax\n"
    "    testl %eax, %eax\n"
    "    jnz 1f\n"
    "    incl %eax\n"
    "1:  movl 24(%edx), %ecx\n"
    "    movl 0(%edx), %ebp\n"
    "    movl 4(%edx), %ebx\n"
    "    movl 8(%edx), %edi\n"
    "    movl 12(%edx), %esi\n"
    "    movl 16(%edx), %esp\n"
    ".hidden brk_longjmp_stack\n"
    ".globl brk_longjmp_stack\n"
    "brk_longjmp_stack:\n"
    "    movl %ecx, %fs:0\n"
    "    jmp *20(%edx)\n"
    // A jmp_buf no module could mean: BrkBadJmpBuf(which, address, return address).
    "7:  movl $0, %ecx\n"
    "    jmp 9f\n"
    "8:  movl $1, %ecx\n"
    "9:  movl (%esp), %eax\n"
    "    andl $-16, %esp\n"
    "    subl $4, %esp\n"
    "    pushl %eax\n"
    "    pushl %edx\n"
    "    pushl %ecx\n"
    "    call BrkBadJmpBuf\n"
    "    ud2\n");

namespace sim {
namespace pe32 {

namespace {

// msvcrt's FILE is 32 bytes; the module reaches stdin, stdout and stderr as
// &_iob[0], [1], [2]. Any other FILE* never came from this host.
struct MsvcrtFile {
    char* ptr;
    int cnt;
    char* base;
    int flag;
    int file;
    int charbuf;
    int bufsiz;
    char* tmpfname;
};
MsvcrtFile g_iob[3] = {{nullptr, 0, nullptr, 0, 0, 0, 0, nullptr},
                       {nullptr, 0, nullptr, 0, 1, 0, 0, nullptr},
                       {nullptr, 0, nullptr, 0, 2, 0, 0, nullptr}};
int g_mbCurMax = 1;

FILE* HostStream(void* stream) {
    if (stream == &g_iob[0]) return stdin;
    if (stream == &g_iob[1]) return stdout;
    if (stream == &g_iob[2]) return stderr;
    StopModule("the module used a FILE* that is not stdin, stdout or stderr");
}

BRK_CRTAPI void Initterm(void (**begin)(), void (**end)()) {
    if (begin < end) FollowedRange(begin, static_cast<std::size_t>(end - begin) * sizeof *begin);
    for (; begin < end; ++begin) {
        if (*begin != nullptr) (**begin)();
    }
}
BRK_CRTAPI void Lock(int) {}
BRK_CRTAPI void Unlock(int) {}
BRK_CRTAPI void SetUserMathErr(void*) {}
BRK_CRTAPI void AmsgExit(int code) {
    StopModule("the module's C runtime stopped (_amsg_exit " + std::to_string(code) + ")");
}
BRK_CRTAPI void Abort() { StopModule("the module called abort()"); }
BRK_CRTAPI void Exit(int code) {
    std::fprintf(stderr, "simulated Windows: the module called exit(%d)\n", code);
    std::exit(code);
}
BRK_CRTAPI int* Errno() { return &errno; }

// The blocks the module holds from these stand-ins: free and realloc of
// anything else (a block freed already, an address inside one, another
// heap's) is the module's bad address, told before the C library's heap
// sees it.
std::unordered_set<void*>& Blocks() {
    static std::unordered_set<void*>* blocks = new std::unordered_set<void*>;  // outlives every unload step
    return *blocks;
}
void* Held(void* block) {
    if (block != nullptr) Blocks().insert(block);
    return block;
}
void Release(void* block) {
    if (block != nullptr && Blocks().erase(block) == 0) BadAddress(block);
}

BRK_CRTAPI void* Malloc(size_t size) { return Held(std::malloc(size)); }
BRK_CRTAPI void* Calloc(size_t count, size_t size) { return Held(std::calloc(count, size)); }
BRK_CRTAPI void* Realloc(void* block, size_t size) {
    Release(block);
    void* moved = std::realloc(block, size);
    if (moved == nullptr && block != nullptr && size != 0) Held(block);  // not moved: still the module's
    return Held(moved);
}
BRK_CRTAPI void Free(void* block) {
    Release(block);
    std::free(block);
}
BRK_CRTAPI char* Strdup(const char* text) { return static_cast<char*>(Held(strdup(Followed(text)))); }

// The pointers are checked where they can be (kLowestMapped, a length past
// the end of the address space); one into unmapped memory higher up shows
// as a memory fault inside the stand-in, told the same way (call_guard.cpp).
BRK_CRTAPI void* Memcpy(void* to, const void* from, size_t n) {
    return std::memcpy(FollowedRange(to, n), FollowedRange(from, n), n);
}
BRK_CRTAPI void* Memmove(void* to, const void* from, size_t n) {
    return std::memmove(FollowedRange(to, n), FollowedRange(from, n), n);
}
BRK_CRTAPI void* Memset(void* to, int value, size_t n) { return std::memset(FollowedRange(to, n), value, n); }
BRK_CRTAPI int Memcmp(const void* a, const void* b, size_t n) {
    return std::memcmp(FollowedRange(a, n), FollowedRange(b, n), n);
}
BRK_CRTAPI const void* Memchr(const void* a, int c, size_t n) { return std::memchr(FollowedRange(a, n), c, n); }
BRK_CRTAPI size_t Strlen(const char* text) { return std::strlen(Followed(text)); }
BRK_CRTAPI int Strcmp(const char* a, const char* b) { return std::strcmp(Followed(a), Followed(b)); }
BRK_CRTAPI int Strncmp(const char* a, const char* b, size_t n) {
    return n == 0 ? 0 : std::strncmp(Followed(a), Followed(b), n);
}
BRK_CRTAPI const char* Strchr(const char* a, int c) { return std::strchr(Followed(a), c); }
BRK_CRTAPI const char* Strrchr(const char* a, int c) { return std::strrchr(Followed(a), c); }
BRK_CRTAPI long Strtol(const char* text, char** end, int base) {
    return std::strtol(Followed(text), Optional(end), base);
}
BRK_CRTAPI unsigned long Strtoul(const char* text, char** end, int base) {
    return std::strtoul(Followed(text), Optional(end), base);
}
BRK_CRTAPI int Atoi(const char* text) { return std::atoi(Followed(text)); }
BRK_CRTAPI const char* Strerror(int code) { return std::strerror(code); }
BRK_CRTAPI size_t Wcslen(const uint16_t* text) {
    Followed(text);
    size_t n = 0;
    while (text[n] != 0) ++n;
    return n;
}
BRK_CRTAPI char* Ultoa(unsigned long value, char* buffer, int radix) {
    char digits[33];
    int n = 0;
    Followed(buffer);
    if (radix < 2 || radix > 36) radix = 10;
    do {
        const unsigned long digit = value % radix;
        digits[n++] = static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10);
        value /= radix;
    } while (value != 0);
    for (int i = 0; i < n; ++i) buffer[i] = digits[n - 1 - i];
    buffer[n] = '\0';
    return buffer;
}
// The "C" locale's classification, which msvcrt and the C library share,
// for EOF and the values of unsigned char; any other argument is a
// character of none of the classes and is its own lower case (the C
// library would index its tables with it).
bool IsCharacter(int c) { return c >= EOF && c <= 0xFF; }
BRK_CRTAPI int Tolower(int c) { return IsCharacter(c) ? std::tolower(c) : c; }
BRK_CRTAPI int Islower(int c) { return IsCharacter(c) ? std::islower(c) : 0; }
BRK_CRTAPI int Isupper(int c) { return IsCharacter(c) ? std::isupper(c) : 0; }
BRK_CRTAPI int Isspace(int c) { return IsCharacter(c) ? std::isspace(c) : 0; }
BRK_CRTAPI int Isxdigit(int c) { return IsCharacter(c) ? std::isxdigit(c) : 0; }
// msvcrt numbers the categories differently (LC_ALL 0, LC_CTYPE 2): only
// the "C" locale is offered, and every query answers it.
BRK_CRTAPI const char* Setlocale(int, const char* locale) {
    if (Optional(locale) == nullptr || locale[0] == '\0' || std::strcmp(locale, "C") == 0) return "C";
    return nullptr;
}
// The leading fields of lconv (decimal_point ... ) are laid out alike.
BRK_CRTAPI struct lconv* Localeconv() { return std::localeconv(); }

BRK_CRTAPI int Vfprintf(void* stream, const char* format, va_list args) {
    return std::vfprintf(HostStream(stream), Followed(format), args);
}
BRK_CRTAPI int Fprintf(void* stream, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = std::vfprintf(HostStream(stream), Followed(format), args);
    va_end(args);
    return n;
}
BRK_CRTAPI int Printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = std::vprintf(Followed(format), args);
    va_end(args);
    return n;
}
BRK_CRTAPI int Fputc(int c, void* stream) { return std::fputc(c, HostStream(stream)); }
BRK_CRTAPI int Fputs(const char* text, void* stream) { return std::fputs(Followed(text), HostStream(stream)); }
BRK_CRTAPI size_t Fwrite(const void* data, size_t size, size_t count, void* stream) {
    FILE* host = HostStream(stream);
    if (size != 0 && count > SIZE_MAX / size) BadLength(count);
    return std::fwrite(FollowedRange(data, size * count), size, count, host);
}
// The three standard descriptors only; closing one leaves the host's open.
BRK_CRTAPI int Read(int fd, void* buffer, unsigned count) {
    if (fd < 0 || fd > 2) {
        errno = EBADF;
        return -1;
    }
    return static_cast<int>(::read(fd, FollowedRange(buffer, count), count));
}
BRK_CRTAPI int Close(int fd) {
    if (fd < 0 || fd > 2) {
        errno = EBADF;
        return -1;
    }
    return 0;
}
// One thread: none can be started, and the only one cannot end alone.
BRK_CRTAPI uintptr_t BeginThreadEx(void*, unsigned, void*, void*, unsigned, unsigned*) {
    errno = EAGAIN;
    return 0;
}
BRK_CRTAPI void EndThreadEx(unsigned code) {
    StopModule("the module ended the only thread (_endthreadex " + std::to_string(code) + ")");
}
BRK_CRTAPI int Getc(void* stream) { return std::getc(HostStream(stream)); }
BRK_CRTAPI int Ungetc(int c, void* stream) { return std::ungetc(c, HostStream(stream)); }

#define C(name, fn) \
    { "msvcrt.dll", name, reinterpret_cast<void*>(&fn), false }
#define S(name, fn) \
    { "msvcrt.dll", name, reinterpret_cast<void*>(&fn), false, false, true }

const Shim kMsvcrt[] = {
    {"msvcrt.dll", "_iob", static_cast<void*>(g_iob), true},
    {"msvcrt.dll", "__mb_cur_max", static_cast<void*>(&g_mbCurMax), true},
    C("__setusermatherr", SetUserMathErr),
    C("_amsg_exit", AmsgExit),
    C("_beginthreadex", BeginThreadEx),
    C("_close", Close),
    C("_endthreadex", EndThreadEx),
    C("_errno", Errno),
    C("_initterm", Initterm),
    C("_lock", Lock),
    C("_read", Read),
    {"msvcrt.dll", "_setjmp3", reinterpret_cast<void*>(&brk_setjmp3), false, true},
    C("_unlock", Unlock),
    C("_strdup", Strdup),
    C("_ultoa", Ultoa),
    C("abort", Abort),
    C("atoi", Atoi),
    C("calloc", Calloc),
    C("exit", Exit),
    S("fprintf", Fprintf),
    S("fputc", Fputc),
    S("fputs", Fputs),
    C("free", Free),
    S("fwrite", Fwrite),
    S("getc", Getc),
    C("islower", Islower),
    C("isspace", Isspace),
    C("isupper", Isupper),
    C("isxdigit", Isxdigit),
    C("localeconv", Localeconv),
    {"msvcrt.dll", "longjmp", reinterpret_cast<void*>(&brk_longjmp), false, true},
    C("malloc", Malloc),
    C("memchr", Memchr),
    C("memcmp", Memcmp),
    C("memcpy", Memcpy),
    C("memmove", Memmove),
    C("memset", Memset),
    S("printf", Printf),
    C("realloc", Realloc),
    C("setlocale", Setlocale),
    C("strchr", Strchr),
    C("strcmp", Strcmp),
    C("strerror", Strerror),
    C("strlen", Strlen),
    C("strncmp", Strncmp),
    C("strrchr", Strrchr),
    C("strtol", Strtol),
    C("strtoul", Strtoul),
    C("tolower", Tolower),
    S("ungetc", Ungetc),
    S("vfprintf", Vfprintf),
    C("wcslen", Wcslen),
};

#undef C
#undef S

}  // namespace

ShimTable MsvcrtShims() { return ShimTable{kMsvcrt, sizeof kMsvcrt / sizeof kMsvcrt[0]}; }

const RawStandIn* RawStandIns(std::size_t* count) {
    static const RawStandIn raw[] = {
        {"msvcrt.dll!_setjmp3", reinterpret_cast<uintptr_t>(&brk_setjmp3),
         reinterpret_cast<uintptr_t>(&brk_setjmp3_end)},
        {"msvcrt.dll!longjmp", reinterpret_cast<uintptr_t>(&brk_longjmp),
         reinterpret_cast<uintptr_t>(&brk_longjmp_stack)},
    };
    *count = sizeof raw / sizeof raw[0];
    return raw;
}

extern "C" __attribute__((cdecl, noreturn, visibility("hidden"))) void BrkBadJmpBuf(int which, uint32_t address,
                                                                                    uint32_t returnAddress) {
    std::size_t count = 0;
    BadAddressFrom(RawStandIns(&count)[which].key, address, returnAddress);
}

}  // namespace pe32
}  // namespace sim

#endif
