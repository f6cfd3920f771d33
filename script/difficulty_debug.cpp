#include "script/difficulty_debug.h"

#include <new>

#include "host/scr_str.h"
#include "host/service_access.h"
#include "host/services/debug_srv.h"
#include "host/services/quest_srv.h"
#include "lib/text/text_output.h"
#include "script/script_factory.h"

namespace {

// The value shown when no difficulty was read.
constexpr int kNoDifficulty = -1;

// What the script shows for a difficulty it reports, by value. Every text
// takes the object id first and the value second; the one that does not
// show the value leaves it unused, as printf leaves values beyond its
// format.
struct DifficultyText {
    int difficulty;
    const char* format;
};
constexpr DifficultyText kDifficultyTexts[] = {
    {kNoDifficulty, "Object %i is being used as Difficulty Debug\nNo difficulty defined."},
    {0, "Object %i is being used as Difficulty Debug\nDifficulty processed as 'Normal' (%i)"},
    {1, "Object %i is being used as Difficulty Debug\nDifficulty processed as 'Hard' (%i)"},
    {2, "Object %i is being used as Difficulty Debug\nDifficulty processed as 'Expert' (%i)"},
};
// For any other value.
constexpr const char* kInvalidDifficultyText =
    "Object %i is being used as Difficulty Debug\nInvalid difficulty specified (%i)";

const char* DifficultyFormat(int difficulty) {
    for (const DifficultyText& row : kDifficultyTexts) {
        if (row.difficulty == difficulty) return row.format;
    }
    return kInvalidDifficultyText;
}

void ShowAppliedDifficulty(int objectId, int difficulty) {
    DisplayPrintf(DifficultyFormat(difficulty), objectId, difficulty);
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
