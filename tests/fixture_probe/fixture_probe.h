// cScr_KRFixtureProbe, the script class "KRFixtureProbe" of the test module
// FixtureProbe: one handler for each thing a script touches that the unit
// test fixture (tests/support/script_fixture.h) must read or set, so the
// fixture's own tests see it do so through a real module.
//
//   "Ask"   replies with its note's "answer" text; "Count" with an integer:
//           the quest variable "Kills" (0 when absent);
//   "Shout" broadcasts "TurnOn" along its ControlDevice links, with data 5;
//   "Show"  shows its note's "text" in its note's "colour" for the usual time;
//   "Read"  shows its "Book" as screen text;
//   "Draw"  shows a random draw of 1 to 6 ("drew 4");
//   "Ping"  posts "Pong" back to the sender;
//   "Find"  shows how many links of its note's "flavor" KRLinkDests gives
//           ("found 2"), "Pick" the destination GetAnyLinkDest picks
//           ("picked 12": the library's rule for a name no flavor has).
// Each answers 0.
#ifndef BRACKLE_TESTS_FIXTURE_PROBE_FIXTURE_PROBE_H
#define BRACKLE_TESTS_FIXTURE_PROBE_FIXTURE_PROBE_H

#include "script/script_kr.h"

class cScr_KRFixtureProbe : public cScriptKR {
public:
    cScr_KRFixtureProbe(const char* className, int objectId) : cScriptKR(className, objectId) {}

    // cScriptKR's set-up, then the handlers above.
    void InitScriptData() override;

    long OnAsk(sScrMsg* msg, sMultiParm* reply, eScrTraceAction trace);
    long OnCount(sScrMsg* msg, sMultiParm* reply, eScrTraceAction trace);
    long OnShout(sScrMsg* msg, sMultiParm* reply, eScrTraceAction trace);
    long OnShow(sScrMsg* msg, sMultiParm* reply, eScrTraceAction trace);
    long OnRead(sScrMsg* msg, sMultiParm* reply, eScrTraceAction trace);
    long OnDraw(sScrMsg* msg, sMultiParm* reply, eScrTraceAction trace);
    long OnPing(sScrMsg* msg, sMultiParm* reply, eScrTraceAction trace);
    long OnFind(sScrMsg* msg, sMultiParm* reply, eScrTraceAction trace);
    long OnPick(sScrMsg* msg, sMultiParm* reply, eScrTraceAction trace);
};

#endif
