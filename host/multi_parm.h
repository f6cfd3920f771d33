// cMultiParm: the module's owner of a host variant record (sMultiParm).
//
// Same 8-byte layout as sMultiParm and no other data, so it passes wherever
// the host expects a record. It owns a text or vector payload (host
// allocator) and frees it exactly once. Conversions to text and vector
// return shared static storage (`pszNumber`, `vVector`) that the next
// conversion of any wrapper overwrites: copy before converting another.
//
// Every assignment builds the new value as a separate wrapper first (the
// copy constructors are the one copy path), then takes it over by swapping
// records, so the old payload is freed only after the copy exists: a source
// that aliases the wrapper's own payload is read before it is freed. When
// the host allocator fails, the copy is undefined (kind 0), and so is the
// wrapper afterwards, never a dangling or null payload of kind text/vector.
// The one exception: a vector assigned to a wrapper that already holds a
// vector is written into the held allocation.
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
    cMultiParm(const sMultiParm& other) noexcept;  // deep copy; unknown kinds give undefined
    cMultiParm(const cMultiParm& other) noexcept;
    ~cMultiParm() { Unset(); }

    cMultiParm& operator=(int value) noexcept;
    cMultiParm& operator=(long value) noexcept;
    cMultiParm& operator=(float value) noexcept;
    cMultiParm& operator=(double value) noexcept;
    cMultiParm& operator=(const char* text) noexcept;          // safe when `text` is this wrapper's own text
    cMultiParm& operator=(const mxs_vector* vector) noexcept;  // reuses an existing vector payload
    cMultiParm& operator=(const mxs_vector& vector) noexcept;
    cMultiParm& operator=(const sMultiParm& other) noexcept;  // other kinds kept bit for bit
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

private:
    // What a copy of a record of an unknown kind (or undefined) holds: the
    // copy constructor makes it undefined, assignment keeps its bits.
    enum class OtherKinds { kBecomeUndefined, kKeepBits };
    cMultiParm(const sMultiParm& other, OtherKinds otherKinds) noexcept;

    // Hold a fresh host-allocated copy of the payload, or be undefined when
    // the allocator fails. REQUIRES: nothing is held (a constructor's start).
    void HoldCopyOf(const char* text) noexcept;
    void HoldCopyOf(const mxs_vector* vector) noexcept;

    // Holds `copy`'s value and hands the old one to `copy`, which frees it.
    cMultiParm& TakeOver(cMultiParm&& copy) noexcept;
};

// The variant's rule for a text read as true or false, in one place for
// the text conversion above, the boolean parameter reader and the tools
// that show it: only the first character counts, "1", "t" and "T" are true,
// anything else (and a null text) is false.
bool TextReadsTrue(const char* text) noexcept;

static_assert(sizeof(cMultiParm) == sizeof(sMultiParm), "cMultiParm must stay layout-identical to sMultiParm");

#endif
