// Compile-time proof that every record crossing the host boundary has the
// host's 32-bit layout. Checked in every 32-bit build (linux32 and win32);
// native 64-bit test builds have wider pointers and skip the checks.
#include <cstddef>

#include "host/guid.h"
#include "host/listener_records.h"
#include "host/multi_parm.h"
#include "host/records.h"
#include "host/scr_str.h"

#if defined(__i386__) || defined(_M_IX86)
// The numbers below assume 4-byte pointers, ints and longs; if this check fails, later failures
// may only follow from it.
static_assert(sizeof(void*) == 4 && sizeof(int) == 4 && sizeof(long) == 4, "32-bit host model");

// A message's own fields start where this common part ends, so 4 more bytes here would move
// sSimMsg's starting from 56 to 60.
static_assert(sizeof(sScrMsg) == 56, "sScrMsg common part");
static_assert(offsetof(sScrMsg, sender) == 12, "sScrMsg.sender");
static_assert(offsetof(sScrMsg, recipient) == 16, "sScrMsg.recipient");
static_assert(offsetof(sScrMsg, messageName) == 20, "sScrMsg.messageName");
static_assert(offsetof(sSimMsg, starting) == 56, "sSimMsg.starting");
static_assert(offsetof(sScriptPtrQueryMsg, queryClassName) == 56, "ScriptPtrQuery class name");
static_assert(offsetof(sScriptPtrQueryMsg, queryResult) == 60, "ScriptPtrQuery result slot");

static_assert(sizeof(sMultiParm) == 8, "sMultiParm");
static_assert(offsetof(sMultiParm, type) == 4, "sMultiParm.type");
// Same 8 bytes as sMultiParm, which leaves no room for an extra member or a virtual table pointer.
static_assert(sizeof(cMultiParm) == 8, "cMultiParm");
static_assert(sizeof(cScrStr) == 4, "cScrStr");
static_assert(sizeof(mxs_vector) == 12, "mxs_vector");
static_assert(offsetof(mxs_vector, y) == 4 && offsetof(mxs_vector, z) == 8, "mxs_vector fields");

static_assert(sizeof(sLink) == 12, "sLink");
static_assert(offsetof(sLink, sourceObj) == 0, "sLink.sourceObj");
static_assert(offsetof(sLink, destObj) == 4, "sLink.destObj");
static_assert(offsetof(sLink, kind) == 8, "sLink.kind");

static_assert(sizeof(sScrClassEntry) == 16, "sScrClassEntry");
static_assert(offsetof(sScrClassEntry, className) == 4, "sScrClassEntry.className");
static_assert(offsetof(sScrClassEntry, baseClassName) == 8, "sScrClassEntry.baseClassName");
static_assert(offsetof(sScrClassEntry, factory) == 12, "sScrClassEntry.factory");

// An enum's size depends on its underlying type and compiler options, so it is pinned too.
static_assert(sizeof(eScrTraceAction) == 4, "eScrTraceAction");
// IterStart returns a pointer to this record, so the check covers where object lies, not the total
// size.
static_assert(offsetof(sContainIter, object) == 12, "containment record's object");

static_assert(sizeof(sDispatchListenerDesc) == 16, "sDispatchListenerDesc");
static_assert(offsetof(sDispatchListenerDesc, interests) == 4, "listener mask");
static_assert(offsetof(sDispatchListenerDesc, func) == 8, "listener function");
static_assert(offsetof(sDispatchListenerDesc, data) == 12, "listener data");
// Two 4-byte fields, type and reserved, come first: 4 + 4 = 8.
static_assert(offsetof(sPropertyListenMsg, obj) == 8, "property event's object");
#endif

// Outside the 32-bit guard because a GUID holds no pointers: 4 + 2 + 2 + 8 = 16 bytes in 64-bit
// builds as well.
static_assert(sizeof(GUID) == 16 && offsetof(GUID, Data2) == 4 && offsetof(GUID, Data3) == 6 &&
                  offsetof(GUID, Data4) == 8,
              "GUID");
