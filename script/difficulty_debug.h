// cScr_KRDifficultyDebug, the script class "KRDifficultyDebug": put on any
// object, it applies the difficulty a level designer chose for testing each
// time the simulation starts. Unless the quest variable "Difficulty" exists,
// it copies "DebugDifficulty" into "difficulty" and runs the debug command
// "process_difficulty"; then it shows on screen, with its object's id, which
// difficulty it applied or that none was defined. Keeps nothing between
// messages; instances are made only by MakeKRDifficultyDebug.
#ifndef BRACKLE_SCRIPT_DIFFICULTY_DEBUG_H
#define BRACKLE_SCRIPT_DIFFICULTY_DEBUG_H

#include "script/declaration.h"
#include "script/script_kr.h"

class cScr_KRDifficultyDebug : public cScriptKR {
public:
    // The class table's factory (SetUpNewScript, script_factory.h): the new
    // instance with one reference for the caller, or null when memory ran
    // out or set-up failed (no sim manager). A set-up failure is reported on
    // the monitor as "<class> #<object>: Failed to initialise script:
    // <description>" and the half-made instance is released; no exception
    // reaches the host.
    static IScript* BRK_CALLBACK MakeKRDifficultyDebug(const char* className, int objectId);

    // cScriptKR's set-up, then OnSim under "Sim".
    void InitScriptData() override;

    // The "Sim" handler. Does nothing when the simulation ends; when it
    // starts, applies "DebugDifficulty" as described above and shows the
    // result. Always answers 0. Throws no_interface naming "IQuestSrv",
    // "IDebugScrSrv" or "IDarkUISrv" when the host lacks one; every service
    // obtained is released first. REQUIRES: `msg` is an sSimMsg.
    long OnSim(sScrMsg* msg, sMultiParm* reply, eScrTraceAction trace);

    ~cScr_KRDifficultyDebug() override = default;

    // What the class reads and writes (script/declaration.h): no note
    // parameters; the quest variables below; the message "Sim".
    static constexpr sQuestVarDecl kQuestVars[] = {
        {"Difficulty", kQuestTested, "the mission's own difficulty: while it exists, nothing is applied"},
        {"DebugDifficulty", kQuestTested | kQuestRead,
         "the difficulty to test (0 Normal, 1 Hard, 2 Expert), set by the mission"},
        {"difficulty", kQuestWritten, "the difficulty the game runs with, copied from DebugDifficulty"},
    };
    static constexpr const char* kMessages[] = {"Sim"};
    static constexpr sScriptDeclaration kDeclaration = Declare(nullptr, kQuestVars, kMessages);

private:
    cScr_KRDifficultyDebug(const char* className, int objectId) : cScriptKR(className, objectId) {}
};

#endif
