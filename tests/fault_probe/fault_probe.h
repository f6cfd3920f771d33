// cScr_KRFaultProbe, the script class "KRFaultProbe" of the test module
// FaultProbe (never of Brackle.so or Brackle.osm): handlers that make the
// mistakes a script programmer makes with memory and host references, so
// the tests can show that each is caught, and where:
//   "UseAfterFree":        prints a line on the monitor, then reads a block
//                          of the module's own heap after deleting it (the
//                          dev build's sanitizer stops the run there).
//   "ServiceAfterRelease": asks the quest service for "probe" through a
//                          pointer kept after its holder released it.
//   "QueryAfterRelease":   asks a link query whether it is done after its
//                          holder released it (the query's last reference).
//   "TextAfterFree":       reads the string table's text "books/Probe"
//                          "page_0" after freeing it, and shows what it read.
// Each answers 0; every other message it leaves alone.
#ifndef BRACKLE_TESTS_FAULT_PROBE_FAULT_PROBE_H
#define BRACKLE_TESTS_FAULT_PROBE_FAULT_PROBE_H

#include "script/script_kr.h"

class cScr_KRFaultProbe : public cScriptKR {
public:
    cScr_KRFaultProbe(const char* className, int objectId) : cScriptKR(className, objectId) {}

    // cScriptKR's set-up, then the handlers above.
    void InitScriptData() override;
    long OnUseAfterFree(sScrMsg* msg, sMultiParm* reply, eScrTraceAction trace);
    long OnServiceAfterRelease(sScrMsg* msg, sMultiParm* reply, eScrTraceAction trace);
    long OnQueryAfterRelease(sScrMsg* msg, sMultiParm* reply, eScrTraceAction trace);
    long OnTextAfterFree(sScrMsg* msg, sMultiParm* reply, eScrTraceAction trace);
};

#endif
