// Showing the book an object carries: the object's "Book" property names
// the book's text, kept in the string table "..\books\<name>" of the host's
// "strings" folder. The book opens in the host's book view with the art
// named by "BookArt", or its first page ("page_0") is shown as screen text;
// KRShowBookPage shows any page, in a colour and for a time of the
// caller's.
#ifndef BRACKLE_LIB_TEXT_BOOK_H
#define BRACKLE_LIB_TEXT_BOOK_H

#include <cstdint>

// Shows `object`'s book: in the book view when `art` is set and the object
// has "BookArt" (then `timeMs` is not used), otherwise as the first page's
// screen text in colour 0 for `timeMs` ms (0: CalcTextTime(page, 500)); an
// empty or missing page shows nothing. Returns 1 when the object has no
// "Book" or an empty one (only the property service is asked), else 0.
// Throws no_interface("IPropertySrv"), ("IDarkUISrv") or ("IDataSrv"),
// releasing everything already obtained or read.
// REQUIRES: g_pScriptManager and g_pMalloc are set.
int ShowBook(int object, bool art, int timeMs);

// The module's own: shows page `page` of `object`'s book ("page_<page>" of
// the same table; 0 is the first page, the one ShowBook shows) as screen
// text in `colour` for `timeMs` ms (0: CalcTextTime(page, 500), the time
// ShowBook gives). Returns 0 when the page was shown; 1 when the object
// has no "Book" or an empty one (only the property service is asked); 2
// when the book has no such page or it is empty: nothing shown, the
// dark-UI service not asked (a reader past the last page gets 2).
// Throws no_interface("IPropertySrv"), ("IDataSrv") or ("IDarkUISrv"),
// releasing everything already obtained or read.
// REQUIRES: page >= 0; g_pScriptManager and g_pMalloc are set.
int KRShowBookPage(int object, int page, uint32_t colour, int timeMs);

#endif
