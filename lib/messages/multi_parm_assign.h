// Storing a value into a plain host variant record (sMultiParm), giving
// back to the host allocator the text or vector it held before.
#ifndef BRACKLE_LIB_MESSAGES_MULTI_PARM_ASSIGN_H
#define BRACKLE_LIB_MESSAGES_MULTI_PARM_ASSIGN_H

#include "host/records.h"

// The record becomes an integer. REQUIRES: record is not null.
void MultiParmAssignInt(sMultiParm* record, int value);
// The record becomes a float. REQUIRES: record is not null.
void MultiParmAssignFloat(sMultiParm* record, float value);
// The record becomes a host-allocated copy of `text`; `text` may be the
// record's own current text. When the allocator fails the record holds
// value 0 and reads as undefined if it held a text or vector, otherwise it
// keeps its old type. REQUIRES: record and text are not null.
void MultiParmAssignString(sMultiParm* record, const char* text);
// As MultiParmAssignString, with a 12-byte copy of x, y, z; `vector` may be
// the record's own current vector. REQUIRES: record and vector are not null.
void MultiParmAssignVector(sMultiParm* record, const mxs_vector* vector);

#endif
