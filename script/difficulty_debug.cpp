#include "script/difficulty_debug.h"

#include <new>

#include "host/scr_str.h"
#include "host/service_access.h"
#include "host/services/debug_srv.h"
#include "host/services/quest_srv.h"
#include "lib/text_output.h"
#include "script/script_factory.h"

namespace {

// The value shown when no difficulty was read.
constexpr int kNoDifficulty = -1;

void ShowAppliedDifficulty(int objectId, int difficulty) {
    switch (difficulty) {
        case kNoDifficulty:
            DisplayPrintf("Object %i is being used as Difficulty Debug\nNo difficulty defined.", objectId);
            break;
        case 0:
            DisplayPrintf("Object %i is being used as Difficulty Debug\nDifficulty processed as 'Normal' (%i)",
                          objectId, difficulty);
            break;
        case 1:
            DisplayPrintf("Object %i is being used as Difficulty Debug\nDifficulty processed as 'Hard' (%i)",
                          objectId, difficulty);
            break;
        case 2:
            DisplayPrintf("Object %i is being used as Difficulty Debug\nDifficulty processed as 'Expert' (%i)",
                          objectId, difficulty);
            break;
        default:
            DisplayPrintf("Object %i is being used as Difficulty Debug\nInvalid difficulty specified (%i)", objectId,
                          difficulty);
            break;
    }
}

}  // namespace

IScript* BRK_CALLBACK cScr_KRDifficultyDebug::MakeKRDifficultyDebug(const char* className, int objectId) {
    return SetUpNewScript(new (std::nothrow) cScr_KRDifficultyDebug(className, objectId));
}

void cScr_KRDifficultyDebug::InitScriptData() {
    cScriptKR::InitScriptData();
    RegisterMessageHandler("Sim", static_cast<tScrMsgHandler>(&cScr_KRDifficultyDebug::OnSim));
}

long cScr_KRDifficultyDebug::OnSim(sScrMsg* msg, sMultiParm*, eScrTraceAction) {
    if (!SimMessageStarting(msg)) return 0;

    cComRef<IQuestSrv> quests = GetScriptService<IQuestSrv>();
    int difficulty = kNoDifficulty;
    if (!quests->Exists("Difficulty") && quests->Exists("DebugDifficulty")) {
        difficulty = quests->Get("DebugDifficulty");
        quests->Set("difficulty", difficulty, 0);
        cComRef<IDebugScrSrv> debug = GetScriptService<IDebugScrSrv>();
        const cScrStr none;
        debug->Command("process_difficulty", none, none, none, none, none, none, none);
    }
    ShowAppliedDifficulty(ObjectId(), difficulty);
    return 0;
}
