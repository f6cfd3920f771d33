#include "lib/messages/multi_parm_assign.h"

#include <cassert>
#include <cstring>

#include "host/malloc_iface.h"
#include "host/host_globals.h"

namespace {

// Gives back a text or vector payload and leaves the record undefined.
void ReleasePayload(sMultiParm* record) {
    if (record->type == kMT_String || record->type == kMT_Vector) {
        g_pMalloc->Free(record->psz);
        record->type = kMT_Undef;
    }
}

// Copies `size` bytes into a fresh host block, then releases the old
// payload (the source may be that payload), then stores the copy.
void AssignCopy(sMultiParm* record, const void* source, uint32_t size, int32_t type) {
    void* copy = g_pMalloc->Alloc(size);
    if (copy != nullptr) std::memcpy(copy, source, size);
    ReleasePayload(record);
    record->psz = static_cast<char*>(copy);
    if (copy != nullptr) record->type = type;
}

}  // namespace

void MultiParmAssignInt(sMultiParm* record, int value) {
    assert(record != nullptr);
    ReleasePayload(record);
    record->i = value;
    record->type = kMT_Int;
}

void MultiParmAssignFloat(sMultiParm* record, float value) {
    assert(record != nullptr);
    ReleasePayload(record);
    record->f = value;
    record->type = kMT_Float;
}

void MultiParmAssignString(sMultiParm* record, const char* text) {
    assert(record != nullptr && text != nullptr);
    AssignCopy(record, text, static_cast<uint32_t>(std::strlen(text) + 1), kMT_String);
}

void MultiParmAssignVector(sMultiParm* record, const mxs_vector* vector) {
    assert(record != nullptr && vector != nullptr);
    AssignCopy(record, vector, sizeof(mxs_vector), kMT_Vector);
}
