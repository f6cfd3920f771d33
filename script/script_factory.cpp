#include "script/script_factory.h"

#include <exception>

namespace {

// Monitor prefix for a factory whose set-up failed.
constexpr const char* kInitFailurePrefix = "Failed to initialise script: ";
// Monitor prefix for a set-up that skipped a base's.
constexpr const char* kIncompleteSetUpPrefix = "Set-up incomplete: ";

// What the set-up of a class at a given depth must have run, and what is
// lost without it.
struct sBaseSetUp {
    int layers;
    const char* missing;
};
constexpr sBaseSetUp kScriptSetUp = {
    1, "InitScriptData did not run cScript::InitScriptData(), so \"ScriptPtrQuery\" goes unanswered"};
constexpr sBaseSetUp kScriptKRSetUp = {
    2,
    "InitScriptData did not run cScriptKR::InitScriptData(), so \"BeginScript\" runs neither InitVars nor "
    "OnBeginScript"};

IScript* SetUp(cScript* made, const sBaseSetUp& base) noexcept {
    if (made == nullptr) return nullptr;
    made->AddRef();
    try {
        made->InitScriptData();
        if (made->SetUpLayersRan() < base.layers) made->DebugString(kIncompleteSetUpPrefix, base.missing);
        return made;
    } catch (const std::exception& caught) {
        made->DebugString(kInitFailurePrefix, caught.what());
    } catch (...) {
        made->DebugString(kInitFailurePrefix, "unknown exception");
    }
    made->Release();  // the only reference: destroys the half-made instance
    return nullptr;
}

}  // namespace

IScript* SetUpNewScript(cScript* made) noexcept { return SetUp(made, kScriptSetUp); }

IScript* SetUpNewScript(cScriptKR* made) noexcept { return SetUp(made, kScriptKRSetUp); }
