// Quest service: the mission's named integer variables.
#ifndef BRACKLE_HOST_SERVICES_QUEST_SRV_H
#define BRACKLE_HOST_SERVICES_QUEST_SRV_H

#include "host/unknown.h"

// Calls go by position in the host's table, so the unused slots keep Set, Get and Exists at 8 to
// 10; reordering them would reach the wrong host operation.
struct IQuestSrv : IUnknown {
    BRK_INTERFACE_INFO("IQuestSrv", IID_IQuestScriptService);
    BRK_UNUSED_SLOT(4);
    BRK_UNUSED_SLOT(5);
    BRK_UNUSED_SLOT(6);
    BRK_UNUSED_SLOT(7);
    virtual tResult BRK_CALL Set(const char* name, int value, int flags) = 0;  // 8
    // Returns the bare value with no status; Exists is what tells whether `name` is defined.
    virtual int BRK_CALL Get(const char* name) = 0;                            // 9
    virtual int BRK_CALL Exists(const char* name) = 0;                         // 10: non-zero when defined
};

#endif
