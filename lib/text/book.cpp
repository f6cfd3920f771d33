#include "lib/text/book.h"

#include <cassert>
#include <string>

#include "host/multi_parm.h"
#include "host/scr_str.h"
#include "host/service_access.h"
#include "host/services/dark_ui_srv.h"
#include "host/services/data_srv.h"
#include "host/services/property_srv.h"
#include "lib/text/text_output.h"

namespace {

// A text the host wrote into a holder, given back to the host allocator on
// every path out.
class cOwnedScrStr {
public:
    cOwnedScrStr() = default;
    ~cOwnedScrStr() { m_text.Free(); }
    cOwnedScrStr(const cOwnedScrStr&) = delete;
    cOwnedScrStr& operator=(const cOwnedScrStr&) = delete;

    cScrStr& Holder() { return m_text; }
    const char* Text() const { return m_text; }

private:
    cScrStr m_text;
};

// Shows the first page of `bookName` as screen text.
void ShowFirstPage(IDarkUISrv& ui, const char* bookName, int timeMs) {
    cComRef<IDataSrv> data = GetScriptService<IDataSrv>();
    const std::string table = std::string("..\\books\\") + bookName;
    cOwnedScrStr page;
    data->GetString(page.Holder(), table.c_str(), "page_0", "", "strings");
    if (page.Holder().IsEmpty()) return;
    if (timeMs == 0) timeMs = CalcTextTime(page.Text(), kTextTimePerWord);
    ui.TextMessage(page.Text(), 0, timeMs);
}

bool HoldsNonEmptyText(const sMultiParm& value) {
    return value.type == kMT_String && value.psz != nullptr && value.psz[0] != '\0';
}

}  // namespace

int ShowBook(int object, bool art, int timeMs) {
    assert(g_pMalloc != nullptr);  // the book's texts are freed with it
    cComRef<IPropertySrv> properties = GetScriptService<IPropertySrv>();
    if (properties->Possessed(object, "Book") == 0) return 1;
    cMultiParm book;
    properties->Get(book, object, "Book", nullptr);
    if (!HoldsNonEmptyText(book)) return 1;
    // Declared before the dark-UI service so that the service goes first.
    cMultiParm bookArt;
    cComRef<IDarkUISrv> ui = GetScriptService<IDarkUISrv>();
    if (art && properties->Possessed(object, "BookArt") != 0) {
        properties->Get(bookArt, object, "BookArt", nullptr);
        ui->ReadBook(book.psz, static_cast<const char*>(bookArt));
    } else {
        ShowFirstPage(*ui.get(), book.psz, timeMs);
    }
    return 0;
}
