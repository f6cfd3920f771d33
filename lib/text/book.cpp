#include "lib/text/book.h"

#include <cassert>
#include <string>

#include "host/multi_parm.h"
#include "host/service_access.h"
#include "host/services/dark_ui_srv.h"
#include "host/services/data_srv.h"
#include "host/services/property_srv.h"
#include "lib/text/kr_host_text.h"
#include "lib/text/text_output.h"

namespace {

// Looks up page `key` of the book `bookName` in its string table, as the
// data service reads it; "" for a missing page.
void ReadPage(cKRHostText& page, const char* bookName, const char* key) {
    cComRef<IDataSrv> data = GetScriptService<IDataSrv>();
    const std::string table = std::string("..\\books\\") + bookName;
    data->GetString(page.Holder(), table.c_str(), key, "", "strings");
}

// Shows the first page of `bookName` as screen text.
void ShowFirstPage(IDarkUISrv& ui, const char* bookName, int timeMs) {
    cKRHostText page;
    ReadPage(page, bookName, "page_0");
    if (page.IsEmpty()) return;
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

int KRShowBookPage(int object, int page, uint32_t colour, int timeMs) {
    assert(page >= 0);
    assert(g_pMalloc != nullptr);  // the page's text is freed with it
    cComRef<IPropertySrv> properties = GetScriptService<IPropertySrv>();
    if (properties->Possessed(object, "Book") == 0) return 1;
    cMultiParm book;
    properties->Get(book, object, "Book", nullptr);
    if (!HoldsNonEmptyText(book)) return 1;
    cKRHostText text;
    ReadPage(text, book.psz, ("page_" + std::to_string(page)).c_str());
    if (text.IsEmpty()) return 2;
    if (timeMs == 0) timeMs = CalcTextTime(text.Text(), kTextTimePerWord);
    cComRef<IDarkUISrv> ui = GetScriptService<IDarkUISrv>();
    ui->TextMessage(text.Text(), colour, timeMs);
    return 0;
}
