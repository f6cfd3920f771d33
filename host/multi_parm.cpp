/*
 * Stores one tagged value (integer, float, truth value, text or vector) and converts it to
 * whichever type the reader asks for. Text and vector payloads live in blocks from g_pMalloc, so
 * that pointer must be set before one is copied or freed. Constructors and nearly all assignments
 * copy the payload, while the pointer forms of Set adopt the caller's block. Conversions read the
 * tag first and then the matching member of the shared value word. Converted numbers and parsed
 * vectors are returned through two static buffers that all instances share.
 */
#include "host/multi_parm.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "host/host_globals.h"
#include "host/malloc_iface.h"
#include "host/number_convert.h"

// Overwritten by the next conversion to text on any instance, so a caller that needs two results
// must copy the first. The longest float text takes 53 characters: sign, 39 digits, point and 12
// decimals.
char cMultiParm::pszNumber[64];
mxs_vector cMultiParm::vVector;

namespace {

const char kEmptyText[] = "";

// A host-allocated copy of `text` (null or "" gives a one-byte ""), or null
// when the allocator fails.
char* CopyText(const char* text) noexcept {
    if (text == nullptr) text = kEmptyText;
    const size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(g_pMalloc->Alloc(static_cast<uint32_t>(size)));
    if (copy != nullptr) std::memcpy(copy, text, size);
    return copy;
}

// A host-allocated copy of `vector` (null gives (0, 0, 0)), or null on failure.
mxs_vector* CopyVector(const mxs_vector* vector) noexcept {
    mxs_vector* copy = static_cast<mxs_vector*>(g_pMalloc->Alloc(sizeof(mxs_vector)));
    if (copy != nullptr) *copy = vector ? *vector : mxs_vector{0.0f, 0.0f, 0.0f};
    return copy;
}

// Judges by the tag alone; the pointer may still be null, because the pointer forms of Set accept
// null.
bool OwnsPayload(const sMultiParm& record) { return record.type == kMT_String || record.type == kMT_Vector; }

// Float to integer truncated toward zero. Values outside the 32-bit range
// saturate and NaN gives 0, where a plain cast would be undefined.
int32_t TruncateToInt(float value) {
    // NaN must be caught first: it fails both range comparisons below and would reach the cast.
    if (std::isnan(value)) return 0;
    // The bound is 2^31, which a float holds exactly, unlike 2^31 - 1. The largest float below it,
    // 2147483520, still casts correctly.
    if (value >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

}  // namespace

cMultiParm::cMultiParm() noexcept : sMultiParm() { type = kMT_Undef; }

cMultiParm::cMultiParm(int value) noexcept {
    i = value;
    type = kMT_Int;
}

cMultiParm::cMultiParm(long value) noexcept {
    i = static_cast<int32_t>(value);
    type = kMT_Int;
}

cMultiParm::cMultiParm(short value) noexcept {
    i = value;
    type = kMT_Int;
}

cMultiParm::cMultiParm(float value) noexcept {
    f = value;
    type = kMT_Float;
}

cMultiParm::cMultiParm(double value) noexcept {
    f = NarrowToFloat(value);
    type = kMT_Float;
}

cMultiParm::cMultiParm(const char* text) noexcept { HoldCopyOf(text); }

cMultiParm::cMultiParm(const mxs_vector* vector) noexcept { HoldCopyOf(vector); }

cMultiParm::cMultiParm(const mxs_vector& vector) noexcept : cMultiParm(&vector) {}

cMultiParm::cMultiParm(const sMultiParm& other) noexcept : cMultiParm(other, OtherKinds::kBecomeUndefined) {}

cMultiParm::cMultiParm(const cMultiParm& other) noexcept : cMultiParm(other, OtherKinds::kBecomeUndefined) {}

// Delegating to the default constructor first makes the value undefined, so a kind that the switch
// skips stays that way.
cMultiParm::cMultiParm(const sMultiParm& other, OtherKinds otherKinds) noexcept : cMultiParm() {
    switch (other.type) {
        case kMT_String:
            HoldCopyOf(other.psz);
            break;
        case kMT_Vector:
            HoldCopyOf(other.pVector);
            break;
        case kMT_Int:
        case kMT_Float:
        case kMT_Bool:
            bits = other.bits;
            type = other.type;
            break;
        default:  // undefined and unknown codes
            // Construction drops the bits and code of such a record, whereas assignment passes
            // kKeepBits and carries both over unchanged.
            if (otherKinds == OtherKinds::kKeepBits) {
                bits = other.bits;
                type = other.type;
            }
            break;
    }
}

void cMultiParm::HoldCopyOf(const char* text) noexcept {
    psz = CopyText(text);
    // A failed allocation leaves an undefined value rather than a text tag with a null pointer.
    type = psz ? kMT_String : kMT_Undef;
}

void cMultiParm::HoldCopyOf(const mxs_vector* vector) noexcept {
    pVector = CopyVector(vector);
    type = pVector ? kMT_Vector : kMT_Undef;
}

// The new value is complete before the old payload is freed, so assigning a value to itself, or
// from its own text, reads live memory. If the copy failed to allocate, the old value is still
// replaced, by an undefined one.
cMultiParm& cMultiParm::TakeOver(cMultiParm&& copy) noexcept {
    // Swap whole records: on a 64-bit build a payload pointer is wider than `bits`.
    const sMultiParm held = *this;
    // The casts select the plain record assignment; without them this would call operator=, which
    // calls TakeOver again without end.
    static_cast<sMultiParm&>(*this) = copy;
    static_cast<sMultiParm&>(copy) = held;
    return *this;  // `copy` frees the old payload as it goes
}

cMultiParm& cMultiParm::operator=(int value) noexcept { return TakeOver(cMultiParm(value)); }

cMultiParm& cMultiParm::operator=(long value) noexcept { return TakeOver(cMultiParm(value)); }

cMultiParm& cMultiParm::operator=(float value) noexcept { return TakeOver(cMultiParm(value)); }

cMultiParm& cMultiParm::operator=(double value) noexcept { return TakeOver(cMultiParm(value)); }

// Null is stored as an empty text, not as undefined, because CopyText substitutes "".
cMultiParm& cMultiParm::operator=(const char* text) noexcept { return TakeOver(cMultiParm(text)); }

cMultiParm& cMultiParm::operator=(const mxs_vector* vector) noexcept {
    // The one assignment that does not copy: a held vector is overwritten in
    // place, so nothing is allocated or freed. Reading `*vector` before the
    // write keeps it safe when `vector` is the held payload itself.
    if (type == kMT_Vector && pVector != nullptr) {
        *pVector = vector ? *vector : mxs_vector{0.0f, 0.0f, 0.0f};
        return *this;
    }
    return TakeOver(cMultiParm(vector));
}

cMultiParm& cMultiParm::operator=(const mxs_vector& vector) noexcept { return *this = &vector; }

cMultiParm& cMultiParm::operator=(const sMultiParm& other) noexcept {
    return TakeOver(cMultiParm(other, OtherKinds::kKeepBits));
}

cMultiParm& cMultiParm::operator=(const cMultiParm& other) noexcept {
    // The cast picks the sMultiParm overload; without it this operator would call itself.
    return *this = static_cast<const sMultiParm&>(other);
}

void cMultiParm::Set(int value) noexcept {
    // Must precede the write: the number shares its storage with the payload pointer, which would
    // be lost before it could be freed.
    Unset();
    i = value;
    type = kMT_Int;
}

void cMultiParm::Set(float value) noexcept {
    Unset();
    f = value;
    type = kMT_Float;
}

void cMultiParm::Set(bool value) noexcept {
    Unset();
    i = value ? 1 : 0;
    type = kMT_Bool;
}

// Adopts `text` without copying. It must come from g_pMalloc, since Unset later frees it there,
// and the caller must not free it afterwards.
void cMultiParm::Set(char* text) noexcept {
    if (type == kMT_String && psz == text) return;  // already ours: freeing it would lose it
    Unset();
    psz = text;
    type = kMT_String;
}

void cMultiParm::Set(mxs_vector* vector) noexcept {
    if (type == kMT_Vector && pVector == vector) return;
    Unset();
    pVector = vector;
    type = kMT_Vector;
}

void cMultiParm::Unset() noexcept {
    if (OwnsPayload(*this) && psz != nullptr) {
        // psz and pVector share the value word; either frees the payload.
        g_pMalloc->Free(psz);
    }
    // Only the tag is cleared and the stale pointer stays in place, but a second Unset frees
    // nothing because the tag no longer claims a payload.
    type = kMT_Undef;
}

cMultiParm::operator int() const noexcept {
    switch (type) {
        case kMT_Int:
        case kMT_Bool:
            return i;
        case kMT_Float:
            return TruncateToInt(f);
        case kMT_String:
            // Parsing stops at the first character that is not a digit: "12abc" gives 12 and "abc"
            // gives 0. The clamp matters where long is wider than 32 bits.
            return psz ? ClampToInt32(std::strtol(psz, nullptr, 10)) : 0;
        default:
            return 0;
    }
}

cMultiParm::operator float() const noexcept {
    switch (type) {
        case kMT_Int:
        case kMT_Bool:
            return static_cast<float>(i);
        case kMT_Float:
            return f;
        case kMT_String:
            return psz ? NarrowToFloat(std::strtod(psz, nullptr)) : 0.0f;
        default:
            return 0.0f;
    }
}

cMultiParm::operator const char*() const noexcept {
    switch (type) {
        case kMT_Int:
            std::snprintf(pszNumber, sizeof pszNumber, "%d", i);
            return pszNumber;
        case kMT_Float:
            std::snprintf(pszNumber, sizeof pszNumber, "%0.12f", static_cast<double>(f));
            return pszNumber;
        case kMT_String:
            // Returns the held payload itself, not a copy, so the pointer dies with the next
            // change of this value; it is null if null was adopted.
            return psz;
        case kMT_Vector:
            if (pVector == nullptr) return kEmptyText;
            std::snprintf(pszNumber, sizeof pszNumber, "(%0.6f,%0.6f,%0.6f)", static_cast<double>(pVector->x),
                          static_cast<double>(pVector->y), static_cast<double>(pVector->z));
            return pszNumber;
        case kMT_Bool:
            // Tests `i` instead of printing it, because a copied record may carry a non-zero value
            // other than 1.
            std::snprintf(pszNumber, sizeof pszNumber, "%s", i ? "1" : "0");
            return pszNumber;
        default:
            return kEmptyText;
    }
}

cMultiParm::operator const mxs_vector*() const noexcept {
    switch (type) {
        case kMT_String: {
            if (psz == nullptr) return nullptr;
            // "(1, 2, 3)" and "1,2,3" both parse, but " (1,2,3)" gives null: its leading space
            // selects the second format, which stops at the parenthesis.
            const char* format = psz[0] == '(' ? "( %f, %f, %f )" : "%f, %f, %f";
            mxs_vector parsed;
            if (std::sscanf(psz, format, &parsed.x, &parsed.y, &parsed.z) != 3) return nullptr;
            // Written only after all three numbers were read, so a failed parse leaves the
            // previous shared result intact.
            vVector = parsed;
            return &vVector;
        }
        case kMT_Vector:
            return pVector;
        default:
            return nullptr;
    }
}

cMultiParm::operator bool() const noexcept {
    switch (type) {
        case kMT_Int:
        case kMT_Bool:
            return i != 0;
        case kMT_Float:
            return f != 0.0f;  // NaN compares unequal, so it counts as true
        case kMT_String:
            return TextReadsTrue(psz);
        default:
            return false;
    }
}

bool TextReadsTrue(const char* text) noexcept {
    if (text == nullptr) return false;
    // Only the first character counts: "10" and "true" are true, while "2", "yes" and "" are
    // false, even though "2" converts to a non-zero integer.
    return text[0] == '1' || text[0] == 't' || text[0] == 'T';
}
