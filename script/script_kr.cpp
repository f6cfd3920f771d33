/*
 * Ties "BeginScript" to two virtual hooks; the base's set-up runs first, so if it throws, this
 * layer is neither counted nor registered.
 */
#include "script/script_kr.h"

void cScriptKR::InitScriptData() {
    cScript::InitScriptData();
    CountSetUpLayer();
    RegisterMessageHandler("BeginScript", static_cast<tScrMsgHandler>(&cScriptKR::cScriptKRInit));
}

long cScriptKR::cScriptKRInit(sScrMsg* msg, sMultiParm* reply, eScrTraceAction trace) {
    InitVars();
    OnBeginScript(msg, reply, trace);
    return 0;
}

long cScriptKR::OnBeginScript(sScrMsg*, sMultiParm*, eScrTraceAction) { return 0; }

void cScriptKR::InitVars() {}
