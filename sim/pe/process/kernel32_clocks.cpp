// kernel32's clocks as a PE module (or the thread library of a runtime
// DLL beside it) sees them in the simulated host: the system's clocks in
// Windows' units. A FILETIME counts 100 ns since 1601-01-01, the
// performance counter too (at 10 MHz).
#if defined(__i386__) && defined(__linux__)

#include <time.h>

#include <cstdint>

#include "sim/pe/process/shim_table.h"

namespace sim {
namespace pe32 {

namespace {

constexpr uint64_t kFileTimeUnitsPerSecond = 10000000ull;
constexpr uint64_t kSecondsFrom1601To1970 = 11644473600ull;
// The clock's time in FILETIME units, since 1601-01-01 when `sinceEpoch`.
uint64_t Units(clockid_t clock, bool sinceEpoch) {
    timespec now{};
    clock_gettime(clock, &now);
    const uint64_t seconds = static_cast<uint64_t>(now.tv_sec) + (sinceEpoch ? kSecondsFrom1601To1970 : 0);
    return seconds * kFileTimeUnitsPerSecond + static_cast<uint64_t>(now.tv_nsec) / 100;
}
// A FILETIME (two words, low first) the caller may leave null.
void PutFileTime(uint32_t* fileTime, uint64_t units) {
    if (Optional(fileTime) == nullptr) return;
    fileTime[0] = static_cast<uint32_t>(units);
    fileTime[1] = static_cast<uint32_t>(units >> 32);
}

BRK_WINAPI uint64_t GetTickCount64() { return Units(CLOCK_MONOTONIC, false) / 10000; }
BRK_WINAPI void GetSystemTimeAsFileTime(uint32_t* fileTime) {
    Followed(fileTime);
    PutFileTime(fileTime, Units(CLOCK_REALTIME, true));
}
struct SystemTime {  // SYSTEMTIME
    uint16_t year, month, dayOfWeek, day, hour, minute, second, milliseconds;
};
BRK_WINAPI BOOL FileTimeToSystemTime(const uint32_t* fileTime, SystemTime* out) {
    const uint64_t units = uint64_t{Followed(fileTime)[0]} | uint64_t{fileTime[1]} << 32;
    Followed(out);
    const uint64_t seconds = units / kFileTimeUnitsPerSecond;
    if (seconds < kSecondsFrom1601To1970) {  // before 1970: the C library's calendar starts there
        SetLastErrorCode(87);
        return 0;
    }
    const time_t since1970 = static_cast<time_t>(seconds - kSecondsFrom1601To1970);
    tm parts{};
    if (gmtime_r(&since1970, &parts) == nullptr || parts.tm_year + 1900 > 30827) {
        SetLastErrorCode(87);
        return 0;
    }
    *out = SystemTime{
        static_cast<uint16_t>(parts.tm_year + 1900), static_cast<uint16_t>(parts.tm_mon + 1),
        static_cast<uint16_t>(parts.tm_wday),        static_cast<uint16_t>(parts.tm_mday),
        static_cast<uint16_t>(parts.tm_hour),        static_cast<uint16_t>(parts.tm_min),
        static_cast<uint16_t>(parts.tm_sec),         static_cast<uint16_t>(units % kFileTimeUnitsPerSecond / 10000)};
    return 1;
}
BRK_WINAPI BOOL SetSystemTime(const SystemTime*) {
    SetLastErrorCode(1314);  // ERROR_PRIVILEGE_NOT_HELD: a module never sets the clock
    return 0;
}
BRK_WINAPI BOOL GetSystemTimeAdjustment(DWORD* adjustment, DWORD* increment, BOOL* disabled) {
    if (Optional(adjustment)) *adjustment = 156250;  // 15.625 ms, no adjustment under way
    if (Optional(increment)) *increment = 156250;
    if (Optional(disabled)) *disabled = 1;
    return 1;
}
// The times of a process or thread whose CPU time `clock` counts: created
// at the start of the run, never exited, all its time the user's.
BOOL PutRunTimes(clockid_t clock, uint32_t* created, uint32_t* exited, uint32_t* kernel, uint32_t* user) {
    PutFileTime(created, Units(CLOCK_REALTIME, true) - Units(clock, false));
    PutFileTime(exited, 0);
    PutFileTime(kernel, 0);
    PutFileTime(user, Units(clock, false));
    return 1;
}
BRK_WINAPI BOOL GetProcessTimes(HANDLE, uint32_t* created, uint32_t* exited, uint32_t* kernel, uint32_t* user) {
    return PutRunTimes(CLOCK_PROCESS_CPUTIME_ID, created, exited, kernel, user);
}
BRK_WINAPI BOOL GetThreadTimes(HANDLE, uint32_t* created, uint32_t* exited, uint32_t* kernel, uint32_t* user) {
    return PutRunTimes(CLOCK_THREAD_CPUTIME_ID, created, exited, kernel, user);
}
BRK_WINAPI BOOL QueryPerformanceCounter(uint32_t* counter) {
    Followed(counter);
    PutFileTime(counter, Units(CLOCK_MONOTONIC, false));
    return 1;
}
BRK_WINAPI BOOL QueryPerformanceFrequency(uint32_t* frequency) {
    Followed(frequency);
    PutFileTime(frequency, kFileTimeUnitsPerSecond);
    return 1;
}

#define K(name, fn) \
    { "KERNEL32.dll", name, reinterpret_cast<void*>(&fn), false }

const Shim kRows[] = {
    K("FileTimeToSystemTime", FileTimeToSystemTime),
    K("GetProcessTimes", GetProcessTimes),
    K("GetSystemTimeAdjustment", GetSystemTimeAdjustment),
    K("GetSystemTimeAsFileTime", GetSystemTimeAsFileTime),
    K("GetThreadTimes", GetThreadTimes),
    K("GetTickCount64", GetTickCount64),
    K("QueryPerformanceCounter", QueryPerformanceCounter),
    K("QueryPerformanceFrequency", QueryPerformanceFrequency),
    K("SetSystemTime", SetSystemTime),
};

#undef K

}  // namespace

ShimTable Kernel32ClockShims() { return ShimTable{kRows, sizeof kRows / sizeof kRows[0]}; }

}  // namespace pe32
}  // namespace sim

#endif
