// cScr_KRParamProbe, the script class "KRParamProbe" of the test module
// ParamProbe (never of Brackle.so or Brackle.osm): lets a test reach the
// library's typed readers inside a built module, where the one export
// offers nothing but the module object. It answers every message named
// "int NAME" or "float NAME" with ParamGetInt / ParamGetFloat of its own
// object's parameter NAME (default -1) in the reply, and 0; any other
// message it leaves alone (1).
#ifndef BRACKLE_TESTS_PARAM_PROBE_PARAM_PROBE_H
#define BRACKLE_TESTS_PARAM_PROBE_PARAM_PROBE_H

#include "script/script_kr.h"

class cScr_KRParamProbe : public cScriptKR {
public:
    cScr_KRParamProbe(const char* className, int objectId) : cScriptKR(className, objectId) {}

    // cScriptKR's set-up, then OnAny for every message.
    void InitScriptData() override;
    long OnAny(sScrMsg* msg, sMultiParm* reply, eScrTraceAction trace);
};

#endif
