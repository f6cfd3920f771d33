// cScr_KRLinkProbe, the script class "KRLinkProbe" of the test module
// LinkProbe (never of Brackle.so or Brackle.osm): lets a mission reach the
// library's link sending and the module's own link helpers inside a built
// module, where the one export offers nothing but the module object.
//   "Pull":  CDSend("TurnOn") from its object, along its ControlDevice links;
//            answers 1 and no reply, as a handler that lets later ones run
//            does (the timeline must not take it for no handler).
//   "Count": the number of KRLinkDests of the flavor its note's "buttons"
//            parameter names (absent: every flavor) from its object, in the
//            reply; answers 0.
//   "TurnOn": answers 0 with the reply "on", so a mission sees who heard it.
// Every other message it leaves alone (no handler: the dispatch answers 1).
#ifndef BRACKLE_TESTS_LINK_PROBE_LINK_PROBE_H
#define BRACKLE_TESTS_LINK_PROBE_LINK_PROBE_H

#include "script/script_kr.h"

class cScr_KRLinkProbe : public cScriptKR {
public:
    cScr_KRLinkProbe(const char* className, int objectId) : cScriptKR(className, objectId) {}

    // cScriptKR's set-up, then the three handlers above.
    void InitScriptData() override;
    long OnPull(sScrMsg* msg, sMultiParm* reply, eScrTraceAction trace);
    long OnCount(sScrMsg* msg, sMultiParm* reply, eScrTraceAction trace);
    long OnTurnOn(sScrMsg* msg, sMultiParm* reply, eScrTraceAction trace);
};

#endif
