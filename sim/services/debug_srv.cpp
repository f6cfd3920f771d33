/*
 * Records monitor prints and debug commands as timeline events instead of carrying them out. Both
 * operations pass their guards, then let EightTexts copy the first text into the event's text and
 * the other seven into its arguments.
 */
#include "sim/services/debug_srv.h"

#include <initializer_list>

namespace sim {

namespace {

// A text as the host copies it; a holder is never null by contract, but a
// corrupt one must not crash the trial.
std::string Copy(const cScrStr& text) {
    // The holder converts to the raw pointer it keeps; a std::string must not be built from null.
    const char* raw = text;
    return raw != nullptr ? std::string(raw) : std::string();
}

// Takes pointers because an initializer_list cannot hold references, and this way no holder is
// copied. Empty texts keep their place, so s3 of MPrint is at args[1] even when s2 is empty.
TimelineEvent EightTexts(const char* kind, const cScrStr& first, std::initializer_list<const cScrStr*> rest) {
    TimelineEvent event;
    event.kind = kind;
    event.text = Copy(first);
    for (const cScrStr* text : rest) event.args.push_back(Copy(*text));
    return event;
}

}  // namespace

tResult BRK_CALL SimDebugScrSrv::MPrint(const cScrStr& s1, const cScrStr& s2, const cScrStr& s3, const cScrStr& s4,
                                        const cScrStr& s5, const cScrStr& s6, const cScrStr& s7, const cScrStr& s8) {
    if (CalledAfterRelease("MPrint") || GivenFreedText("MPrint", {s1, s2, s3, s4, s5, s6, s7, s8})) return kE_FAIL;
    Host().timeline.Add(EightTexts("debug-print", s1, {&s2, &s3, &s4, &s5, &s6, &s7, &s8}));
    return kS_OK;
}

tResult BRK_CALL SimDebugScrSrv::Command(const cScrStr& command, const cScrStr& arg1, const cScrStr& arg2,
                                         const cScrStr& arg3, const cScrStr& arg4, const cScrStr& arg5,
                                         const cScrStr& arg6, const cScrStr& arg7) {
    if (CalledAfterRelease("Command") || GivenFreedText("Command", {command, arg1, arg2, arg3, arg4, arg5, arg6, arg7}))
        return kE_FAIL;
    Host().timeline.Add(EightTexts("command", command, {&arg1, &arg2, &arg3, &arg4, &arg5, &arg6, &arg7}));
    return kS_OK;
}

void InstallDebugScrSrv(SimHost& host) {
    // The service and its null twin are installed under the same interface id, so one can stand in
    // for the other.
    host.InstallService<SimDebugScrSrv>(IID_IDebugScriptService);
    host.InstallNullTwin<SimNullDebugScrSrv>(IID_IDebugScriptService);
}

}  // namespace sim
