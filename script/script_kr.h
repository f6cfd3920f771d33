// cScriptKR: the module's layer between cScript and its script classes. It
// gives every script one start-up hook tied to the "BeginScript" message:
// first InitVars, then OnBeginScript. Both do nothing here; a script class
// overrides either. Adds no state; destruction is cScript's.
#ifndef BRACKLE_SCRIPT_SCRIPT_KR_H
#define BRACKLE_SCRIPT_SCRIPT_KR_H

#include "script/script.h"

class cScriptKR : public cScript {
public:
    cScriptKR(const char* className, int objectId) : cScript(className, objectId) {}

    // cScript's set-up, then cScriptKRInit under "BeginScript". Throws what
    // cScript::InitScriptData throws.
    void InitScriptData() override;

    // The "BeginScript" handler: InitVars, then OnBeginScript (its answer is
    // not used); always answers 0, which ends that message's dispatch.
    long cScriptKRInit(sScrMsg* msg, sMultiParm* reply, eScrTraceAction trace);

    // Hook run on every "BeginScript", after InitVars. The layer's version
    // answers 0 and does nothing.
    virtual long OnBeginScript(sScrMsg* msg, sMultiParm* reply, eScrTraceAction trace);
    // Hook for setting up a script's variables, run on every "BeginScript"
    // before OnBeginScript. The layer's version does nothing.
    virtual void InitVars();
};

#endif
