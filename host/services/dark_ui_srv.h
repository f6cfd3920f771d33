// Dark-UI service: on-screen text and the book view.
#ifndef BRACKLE_HOST_SERVICES_DARK_UI_SRV_H
#define BRACKLE_HOST_SERVICES_DARK_UI_SRV_H

#include <cstdint>

#include "host/unknown.h"

struct IDarkUISrv : IUnknown {
    BRK_INTERFACE_INFO("IDarkUISrv", IID_IDarkUIScriptService);
    BRK_UNUSED_SLOT(4);
    BRK_UNUSED_SLOT(5);
    // 6: note the order: colour before time.
    virtual tResult BRK_CALL TextMessage(const char* text, uint32_t colour, int timeMs) = 0;
    virtual tResult BRK_CALL ReadBook(const char* bookName, const char* artName) = 0;  // 7
};

#endif
