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

#include "sim/pe/process/shim_table.h"

// msvcrt's _setjmp3 and longjmp on its jmp_buf (16 words: EBP, EBX, EDI,
// ESI, ESP, EIP, the SEH registration at FS:0, the try level, a cookie,
// ...), in assembly: no C function can return twice. longjmp puts back the
// registration as it was; nothing here has SEH frames of its own to unwind.
extern "C" {
void brk_setjmp3();
void brk_longjmp();
}
__asm__(
    ".text\n"
    ".p2align 4\n"
    ".hidden brk_setjmp3\n"
    ".globl brk_setjmp3\n"
    "brk_setjmp3:\n"
    "    movl 4(%esp), %edx\n"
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
    ".p2align 4\n"
    ".hidden brk_longjmp\n"
    ".globl brk_longjmp\n"
    "brk_longjmp:\n"
    "    movl 4(%esp), %edx\n"
    "    movl 8(%esp), %eax\n"
    "    testl %eax, %eax\n"
    "    jnz 1f\n"
    "    incl %eax\n"
    "1:  movl 24(%edx), %ecx\n"
    "    movl %ecx, %fs:0\n"
    "    movl 0(%edx), %ebp\n"
    "    movl 4(%edx), %ebx\n"
    "    movl 8(%edx), %edi\n"
    "    movl 12(%edx), %esi\n"
    "    movl 16(%edx), %esp\n"
    "    jmp *20(%edx)\n");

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
    for (; begin < end; ++begin) {
        if (*begin != nullptr) (**begin)();
    }
}
BRK_CRTAPI void Lock(int) {}
BRK_CRTAPI void Unlock(int) {}
BRK_CRTAPI void SetUserMathErr(void*) {}
BRK_CRTAPI void AmsgExit(int code) { StopModule("the module's C runtime stopped (_amsg_exit " + std::to_string(code) + ")"); }
BRK_CRTAPI void Abort() { StopModule("the module called abort()"); }
BRK_CRTAPI void Exit(int code) {
    std::fprintf(stderr, "simulated Windows: the module called exit(%d)\n", code);
    std::exit(code);
}
BRK_CRTAPI int* Errno() { return &errno; }

BRK_CRTAPI void* Malloc(size_t size) { return std::malloc(size); }
BRK_CRTAPI void* Calloc(size_t count, size_t size) { return std::calloc(count, size); }
BRK_CRTAPI void* Realloc(void* block, size_t size) { return std::realloc(block, size); }
BRK_CRTAPI void Free(void* block) { std::free(block); }
BRK_CRTAPI char* Strdup(const char* text) { return strdup(text); }

BRK_CRTAPI void* Memcpy(void* to, const void* from, size_t n) { return std::memcpy(to, from, n); }
BRK_CRTAPI void* Memmove(void* to, const void* from, size_t n) { return std::memmove(to, from, n); }
BRK_CRTAPI void* Memset(void* to, int value, size_t n) { return std::memset(to, value, n); }
BRK_CRTAPI int Memcmp(const void* a, const void* b, size_t n) { return std::memcmp(a, b, n); }
BRK_CRTAPI const void* Memchr(const void* a, int c, size_t n) { return std::memchr(a, c, n); }
BRK_CRTAPI size_t Strlen(const char* text) { return std::strlen(text); }
BRK_CRTAPI int Strcmp(const char* a, const char* b) { return std::strcmp(a, b); }
BRK_CRTAPI int Strncmp(const char* a, const char* b, size_t n) { return std::strncmp(a, b, n); }
BRK_CRTAPI const char* Strchr(const char* a, int c) { return std::strchr(a, c); }
BRK_CRTAPI const char* Strrchr(const char* a, int c) { return std::strrchr(a, c); }
BRK_CRTAPI long Strtol(const char* text, char** end, int base) { return std::strtol(text, end, base); }
BRK_CRTAPI unsigned long Strtoul(const char* text, char** end, int base) { return std::strtoul(text, end, base); }
BRK_CRTAPI int Atoi(const char* text) { return std::atoi(text); }
BRK_CRTAPI const char* Strerror(int code) { return std::strerror(code); }
BRK_CRTAPI size_t Wcslen(const uint16_t* text) {
    size_t n = 0;
    while (text[n] != 0) ++n;
    return n;
}
BRK_CRTAPI char* Ultoa(unsigned long value, char* buffer, int radix) {
    char digits[33];
    int n = 0;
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
// The "C" locale's classification, which msvcrt and the C library share.
BRK_CRTAPI int Tolower(int c) { return std::tolower(c); }
BRK_CRTAPI int Islower(int c) { return std::islower(c); }
BRK_CRTAPI int Isupper(int c) { return std::isupper(c); }
BRK_CRTAPI int Isspace(int c) { return std::isspace(c); }
BRK_CRTAPI int Isxdigit(int c) { return std::isxdigit(c); }
// msvcrt numbers the categories differently (LC_ALL 0, LC_CTYPE 2): only
// the "C" locale is offered, and every query answers it.
BRK_CRTAPI const char* Setlocale(int, const char* locale) {
    if (locale == nullptr || locale[0] == '\0' || std::strcmp(locale, "C") == 0) return "C";
    return nullptr;
}
// The leading fields of lconv (decimal_point ... ) are laid out alike.
BRK_CRTAPI struct lconv* Localeconv() { return std::localeconv(); }

BRK_CRTAPI int Vfprintf(void* stream, const char* format, va_list args) {
    return std::vfprintf(HostStream(stream), format, args);
}
BRK_CRTAPI int Fprintf(void* stream, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = std::vfprintf(HostStream(stream), format, args);
    va_end(args);
    return n;
}
BRK_CRTAPI int Printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = std::vprintf(format, args);
    va_end(args);
    return n;
}
BRK_CRTAPI int Fputc(int c, void* stream) { return std::fputc(c, HostStream(stream)); }
BRK_CRTAPI int Fputs(const char* text, void* stream) { return std::fputs(text, HostStream(stream)); }
BRK_CRTAPI size_t Fwrite(const void* data, size_t size, size_t count, void* stream) {
    return std::fwrite(data, size, count, HostStream(stream));
}
// The three standard descriptors only; closing one leaves the host's open.
BRK_CRTAPI int Read(int fd, void* buffer, unsigned count) {
    if (fd < 0 || fd > 2) {
        errno = EBADF;
        return -1;
    }
    return static_cast<int>(::read(fd, buffer, count));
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

#define C(name, fn) {"msvcrt.dll", name, reinterpret_cast<void*>(&fn), false}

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
    {"msvcrt.dll", "_setjmp3", reinterpret_cast<void*>(&brk_setjmp3), false},
    C("_unlock", Unlock),
    C("_strdup", Strdup),
    C("_ultoa", Ultoa),
    C("abort", Abort),
    C("atoi", Atoi),
    C("calloc", Calloc),
    C("exit", Exit),
    C("fprintf", Fprintf),
    C("fputc", Fputc),
    C("fputs", Fputs),
    C("free", Free),
    C("fwrite", Fwrite),
    C("getc", Getc),
    C("islower", Islower),
    C("isspace", Isspace),
    C("isupper", Isupper),
    C("isxdigit", Isxdigit),
    C("localeconv", Localeconv),
    {"msvcrt.dll", "longjmp", reinterpret_cast<void*>(&brk_longjmp), false},
    C("malloc", Malloc),
    C("memchr", Memchr),
    C("memcmp", Memcmp),
    C("memcpy", Memcpy),
    C("memmove", Memmove),
    C("memset", Memset),
    C("printf", Printf),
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
    C("ungetc", Ungetc),
    C("vfprintf", Vfprintf),
    C("wcslen", Wcslen),
};

#undef C

}  // namespace

ShimTable MsvcrtShims() { return ShimTable{kMsvcrt, sizeof kMsvcrt / sizeof kMsvcrt[0]}; }

}  // namespace pe32
}  // namespace sim

#endif
