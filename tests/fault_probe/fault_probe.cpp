#include "tests/fault_probe/fault_probe.h"

#include <memory>

#include "host/link_query.h"
#include "host/scr_str.h"
#include "host/service_access.h"
#include "host/services/data_srv.h"
#include "host/services/link_srv.h"
#include "host/services/quest_srv.h"
#include "lib/text/text_output.h"

void cScr_KRFaultProbe::InitScriptData() {
    cScriptKR::InitScriptData();
    RegisterMessageHandler("UseAfterFree", static_cast<tScrMsgHandler>(&cScr_KRFaultProbe::OnUseAfterFree));
    RegisterMessageHandler("ServiceAfterRelease",
                           static_cast<tScrMsgHandler>(&cScr_KRFaultProbe::OnServiceAfterRelease));
    RegisterMessageHandler("QueryAfterRelease", static_cast<tScrMsgHandler>(&cScr_KRFaultProbe::OnQueryAfterRelease));
    RegisterMessageHandler("TextAfterFree", static_cast<tScrMsgHandler>(&cScr_KRFaultProbe::OnTextAfterFree));
}

namespace {

// Read through a volatile pointer, so the compiler keeps the read.
int ReadThrough(const int* volatile block) { return block[0]; }

}  // namespace

long cScr_KRFaultProbe::OnUseAfterFree(sScrMsg*, sMultiParm*, eScrTraceAction) {
    DebugPrintf("about to read a freed block");
    const int* kept = nullptr;
    {
        std::unique_ptr<int[]> block(new int[4]());
        kept = block.get();
    }  // freed here; `kept` still points at it
    return ReadThrough(kept) == 0 ? 0 : 1;
}

long cScr_KRFaultProbe::OnServiceAfterRelease(sScrMsg*, sMultiParm*, eScrTraceAction) {
    IQuestSrv* kept = nullptr;
    {
        cComRef<IQuestSrv> quest = GetScriptService<IQuestSrv>();
        kept = quest.get();
    }  // the holder released the module's only reference here
    kept->Get("probe");
    return 0;
}

long cScr_KRFaultProbe::OnQueryAfterRelease(sScrMsg*, sMultiParm*, eScrTraceAction) {
    ILinkQuery* kept = nullptr;
    {
        cComRef<ILinkSrv> links = GetScriptService<ILinkSrv>();
        linkset all;
        links->GetAll(all, 0, ObjectId(), 0);
        kept = all.query;
    }  // the set released the query's last reference here
    if (kept != nullptr) kept->Done();
    return 0;
}

long cScr_KRFaultProbe::OnTextAfterFree(sScrMsg*, sMultiParm*, eScrTraceAction) {
    cScrStr page;
    {
        cComRef<IDataSrv> data = GetScriptService<IDataSrv>();
        data->GetString(page, "..\\books\\Probe", "page_0", "", "strings");
    }
    page.Free();
    // After Free the holder still points at the freed text.
    ShowString(page, 1000, 0);
    return 0;
}
