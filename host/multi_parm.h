// cMultiParm: the module's owner of a host variant record (sMultiParm).
//
// Same 8-byte layout as sMultiParm and no other data, so it passes wherever
// the host expects a record. It owns a text or vector payload (host
// allocator) and frees it exactly once. Conversions to text and vector
// return shared static storage (`pszNumber`, `vVector`) that the next
// conversion of any wrapper overwrites: copy before converting another.
//
// When the host allocator fails, a constructor or assignment that needed a
// copy leaves the wrapper undefined (kind 0) rather than holding a dangling
// or null payload of kind text/vector.
#ifndef BRACKLE_HOST_MULTI_PARM_H
#define BRACKLE_HOST_MULTI_PARM_H

#include "host/records.h"

class cMultiParm : public sMultiParm {
public:
    cMultiParm() noexcept;
    cMultiParm(int value) noexcept;
    cMultiParm(long value) noexcept;
    cMultiParm(short value) noexcept;
    cMultiParm(float value) noexcept;
    cMultiParm(double value) noexcept;
    cMultiParm(const char* text) noexcept;          // copies; null or "" gives a fresh ""
    cMultiParm(const mxs_vector* vector) noexcept;  // copies; null gives (0, 0, 0)
    cMultiParm(const mxs_vector& vector) noexcept;
    cMultiParm(const sMultiParm& other) noexcept;   // deep copy; unknown kinds give undefined
    cMultiParm(const cMultiParm& other) noexcept;
    ~cMultiParm() { Unset(); }

    cMultiParm& operator=(int value) noexcept;
    cMultiParm& operator=(long value) noexcept;
    cMultiParm& operator=(float value) noexcept;
    cMultiParm& operator=(double value) noexcept;
    cMultiParm& operator=(const char* text) noexcept;   // safe when `text` is this wrapper's own text
    cMultiParm& operator=(const mxs_vector* vector) noexcept;  // reuses an existing vector payload
    cMultiParm& operator=(const mxs_vector& vector) noexcept;
    cMultiParm& operator=(const sMultiParm& other) noexcept;   // safe for self-assignment
    cMultiParm& operator=(const cMultiParm& other) noexcept;

    void Set(int value) noexcept;
    void Set(float value) noexcept;
    void Set(bool value) noexcept;
    // Takes `text` itself as the payload. REQUIRES: from the host allocator.
    void Set(char* text) noexcept;
    // Takes `vector` itself as the payload. REQUIRES: from the host allocator.
    void Set(mxs_vector* vector) noexcept;

    // Frees a text or vector payload, then marks the wrapper undefined.
    void Unset() noexcept;

    operator int() const noexcept;
    operator float() const noexcept;
    operator const char*() const noexcept;
    operator const mxs_vector*() const noexcept;
    operator bool() const noexcept;

    // Shared conversion buffers (one each for every wrapper).
    static char pszNumber[64];
    static mxs_vector vVector;
};

static_assert(sizeof(cMultiParm) == sizeof(sMultiParm), "cMultiParm must stay layout-identical to sMultiParm");

#endif
