// Containment system: what an object holds.
#ifndef BRACKLE_HOST_MANAGERS_CONTAIN_SYS_H
#define BRACKLE_HOST_MANAGERS_CONTAIN_SYS_H

#include "host/records.h"
#include "host/unknown.h"

struct IContainSys : IUnknown {
    BRK_INTERFACE_INFO("IContainSys", IID_IContainSys);
    BRK_UNUSED_SLOT(4);
    BRK_UNUSED_SLOT(5);
    BRK_UNUSED_SLOT(6);
    BRK_UNUSED_SLOT(7);
    BRK_UNUSED_SLOT(8);
    BRK_UNUSED_SLOT(9);
    BRK_UNUSED_SLOT(10);
    BRK_UNUSED_SLOT(11);
    BRK_UNUSED_SLOT(12);
    BRK_UNUSED_SLOT(13);
    BRK_UNUSED_SLOT(14);
    BRK_UNUSED_SLOT(15);
    BRK_UNUSED_SLOT(16);
    BRK_UNUSED_SLOT(17);
    BRK_UNUSED_SLOT(18);
    BRK_UNUSED_SLOT(19);
    BRK_UNUSED_SLOT(20);
    // 21: a record on the first contained object, or null.
    virtual sContainIter* BRK_CALL IterStart(int container) = 0;
    BRK_UNUSED_SLOT(22);
    BRK_UNUSED_SLOT(23);
    BRK_UNUSED_SLOT(24);
    virtual int BRK_CALL IterNext(sContainIter* iter) = 0;  // 25: 0 when exhausted
    virtual void BRK_CALL IterEnd(sContainIter* iter) = 0;  // 26: null allowed
};

#endif
