// Scalar types and status codes shared by both sides of the host boundary.
//
// Every width here is fixed by the host: object ids, link ids, times and
// status codes are 32-bit on every build, so native 64-bit test builds keep
// the same value ranges as the 32-bit product.
#ifndef BRACKLE_HOST_TYPES_H
#define BRACKLE_HOST_TYPES_H

#include <cstdint>

// COM-style status code returned by host operations.
typedef int32_t tResult;

constexpr tResult kS_OK = 0;
constexpr tResult kS_FALSE = 1;
constexpr tResult kE_NOINTERFACE = static_cast<tResult>(0x80004002u);
constexpr tResult kE_FAIL = static_cast<tResult>(0x80004005u);
constexpr tResult kE_NOTIMPL = static_cast<tResult>(0x80004001u);

// Reference counts as the host's AddRef/Release report them.
typedef uint32_t tRefCount;

// A 32-bit truth value written by host operations: non-zero means true.
struct true_bool {
    int32_t value = 0;
    explicit operator bool() const { return value != 0; }
};

#endif
