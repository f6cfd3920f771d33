// Plain records that cross the host boundary, laid out exactly as the host
// reads them in its 32-bit build (pointers, int and long are 4 bytes there).
//
// The host creates and owns message records; the module only reads the
// fields named here and never touches the host data around them. Layouts are
// proven by static_asserts in 32-bit builds (host/layout_checks.cpp).
#ifndef BRACKLE_HOST_RECORDS_H
#define BRACKLE_HOST_RECORDS_H

#include <cstdint>

#include "host/call_conv.h"

struct IScript;
class cScript;

// Object id: 0 means no object. Link id: 0 means no link.
typedef int32_t tObjId;
typedef int32_t tLinkId;

// The common part of every message the host delivers (56 bytes in 32-bit).
struct sScrMsg {
    uint8_t hostData0[12];    // the host's; never read or written here
    int32_t sender;           // object that sent the message
    int32_t recipient;        // object whose script receives it
    const char* messageName;  // NUL-terminated; compared without regard to case
    uint8_t hostData1[32];    // the host's; never read or written here
};

// "Sim": the common part followed by the start/end flag.
struct sSimMsg {
    sScrMsg common;
    int32_t starting;  // non-zero: the simulation starts; 0: it ends
};

// A "Sim" message's flag: true when the simulation starts, false when it
// ends. The one way a handler reads it: a "Sim" handler is given the common
// part only. REQUIRES: `msg` points at an sSimMsg (the host delivers every
// message named "Sim", in any case, as one).
inline bool SimMessageStarting(const sScrMsg* msg) { return reinterpret_cast<const sSimMsg*>(msg)->starting != 0; }

// "ScriptPtrQuery": asks a script of a given class to reveal its address.
struct sScriptPtrQueryMsg {
    sScrMsg common;
    const char* queryClassName;  // the class the sender looks for
    void** queryResult;          // receives the answering script's address
};

// Trace action passed with every message. Its values belong to the host; the
// module passes it through and never interprets it.
enum eScrTraceAction : int32_t {
    kScrTraceNone = 0,
    kScrTraceBreak = 1,
    kScrTraceSpew = 2,
};

// A three-component vector of 32-bit floats.
struct mxs_vector {
    float x;
    float y;
    float z;
};

// Type codes of the variant record.
enum eMultiParmType : int32_t {
    kMT_Undef = 0,
    kMT_Int = 1,
    kMT_Float = 2,
    kMT_String = 3,
    kMT_Vector = 4,
    kMT_Bool = 5,
};

// The variant record (8 bytes in 32-bit). A text or vector payload belongs to
// the record holding it and is allocated with the host allocator.
struct sMultiParm {
    union {
        int32_t i;
        float f;
        char* psz;
        mxs_vector* pVector;
        uint32_t bits;
    };
    int32_t type;  // an eMultiParmType code, or any other value from the host
};

// A link record as host link operations fill it (12 bytes in 32-bit).
struct sLink {
    int32_t sourceObj;
    int32_t destObj;
    int16_t kind;  // the link's flavor number
    int16_t padding_;
};

// A script factory: builds the instance for one object, with one reference
// for the caller, or returns null.
typedef IScript*(BRK_CALLBACK* tScriptFactory)(const char* className, int objId);

// One row of the module's class table (16 bytes in 32-bit).
struct sScrClassEntry {
    const char* moduleName;
    const char* className;
    const char* baseClassName;
    tScriptFactory factory;
};

// A message handler: a member function of cScript or of a class derived from
// it. Returning 0 stops the dispatch of the message.
typedef long (cScript::*tScrMsgHandler)(sScrMsg* msg, sMultiParm* reply, eScrTraceAction trace);

// The host's opaque handle for walking a class table; the module ignores it.
struct tScrIter {
    uint32_t hostData[4];
};

// A containment iteration record handed out by the containment system. Only
// the visited object at byte 12 is read.
struct sContainIter {
    uint8_t hostData[12];
    int32_t object;
};

#endif
