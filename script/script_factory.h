// The factory of a script class: what a class-table row names to make one
// instance of its class for one object of the host's world.
//
// MakeScript<Class> is the whole factory for a class whose constructor is
// reachable from it and takes (class name, object id); a class that keeps
// its constructor private writes a one-line factory around
// SetUpNewScript instead. Either way the new instance leaves with one
// reference for the host, or not at all: nothing the set-up throws reaches
// the host. Host thread only.
#ifndef BRACKLE_SCRIPT_SCRIPT_FACTORY_H
#define BRACKLE_SCRIPT_SCRIPT_FACTORY_H

#include <new>

#include "host/call_conv.h"
#include "host/script_ifaces.h"
#include "script/script.h"
#include "script/script_kr.h"

// Gives `made` (a fresh instance without references, or null when memory
// ran out) its first reference and runs its InitScriptData. Returns it, or
// null when `made` is null or the set-up threw: the failure is then written
// on the monitor as "<class> #<object>: Failed to initialise script:
// <description>" and the half-made instance is released (destroyed).
// A set-up that returned without running cScript::InitScriptData (a class
// whose InitScriptData forgot its base's) is written as one line
// "<class> #<object>: Set-up incomplete: InitScriptData did not run
// cScript::InitScriptData(), ..."; the instance is still handed out.
// REQUIRES: `made` was made with new and nothing else holds it.
IScript* SetUpNewScript(cScript* made) noexcept;
// The same for a class of the module's script layer: its set-up must also
// have run cScriptKR::InitScriptData(), else "BeginScript" would run
// neither InitVars nor OnBeginScript, and the line names that base.
IScript* SetUpNewScript(cScriptKR* made) noexcept;

// The class-table factory of `Script`: a new instance for `objectId`, set up
// as SetUpNewScript says. REQUIRES: Script derives from cScript and has a
// constructor (const char* className, int objectId) reachable from here.
template <class Script>
IScript* BRK_CALLBACK MakeScript(const char* className, int objectId) {
    return SetUpNewScript(new (std::nothrow) Script(className, objectId));
}

#endif
