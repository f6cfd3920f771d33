/*
 * Turns on-screen texts and book views into timeline events, after two guards that make the call
 * answer kE_FAIL when they report a released service or a freed text.
 */
#include "sim/services/dark_ui_srv.h"

namespace sim {

tResult BRK_CALL SimDarkUISrv::TextMessage(const char* text, uint32_t colour, int timeMs) {
    // The guards run before the text is copied into the event, so a text reported as freed is not
    // read here.
    if (CalledAfterRelease("TextMessage") || GivenFreedText("TextMessage", {text})) return kE_FAIL;
    TimelineEvent event;
    event.kind = "screen";
    event.text = text != nullptr ? text : "";
    event.colour = colour;
    event.timeMs = timeMs;
    Host().timeline.Add(std::move(event));
    return kS_OK;
}

tResult BRK_CALL SimDarkUISrv::ReadBook(const char* bookName, const char* artName) {
    if (CalledAfterRelease("ReadBook") || GivenFreedText("ReadBook", {bookName, artName})) return kE_FAIL;
    TimelineEvent event;
    event.kind = "book";
    event.text = bookName != nullptr ? bookName : "";
    event.args.push_back(artName != nullptr ? artName : "");
    Host().timeline.Add(std::move(event));
    return kS_OK;
}

void InstallDarkUISrv(SimHost& host) { host.InstallService<SimDarkUISrv>(IID_IDarkUIScriptService); }

}  // namespace sim
