// The simulated dark-UI service: on-screen texts and the book view,
// recorded on the timeline rather than drawn.
//  - TextMessage: a "screen" event with the text, colour and time in ms.
//  - ReadBook: a "book" event, book name in `text`, art name as args[0].
// A null text is recorded as an empty one.
#ifndef BRACKLE_SIM_SERVICES_DARK_UI_SRV_H
#define BRACKLE_SIM_SERVICES_DARK_UI_SRV_H

#include "host/services/dark_ui_srv.h"
#include "sim/com_object.h"

namespace sim {

class SimDarkUISrv : public SimComObject<IDarkUISrv> {
public:
    explicit SimDarkUISrv(SimHost& host) : SimComObject(host, Lifetime::HostOwned) {}

    tResult BRK_CALL TextMessage(const char* text, uint32_t colour, int timeMs) override;
    tResult BRK_CALL ReadBook(const char* bookName, const char* artName) override;
};

void InstallDarkUISrv(SimHost& host);

}  // namespace sim

#endif
