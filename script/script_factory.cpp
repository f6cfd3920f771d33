#include "script/script_factory.h"

#include <exception>

namespace {

// Monitor prefix for a factory whose set-up failed.
constexpr const char* kInitFailurePrefix = "Failed to initialise script: ";

}  // namespace

IScript* SetUpNewScript(cScript* made) noexcept {
    if (made == nullptr) return nullptr;
    made->AddRef();
    try {
        made->InitScriptData();
        return made;
    } catch (const std::exception& caught) {
        made->DebugString(kInitFailurePrefix, caught.what());
    } catch (...) {
        made->DebugString(kInitFailurePrefix, "unknown exception");
    }
    made->Release();  // the only reference: destroys the half-made instance
    return nullptr;
}
