// The module's own object lookup for scripts: StrToObject extended by the
// objects of the message being handled and by names relative to the
// script's own object.
#ifndef BRACKLE_LIB_KR_OBJECT_NAMES_H
#define BRACKLE_LIB_KR_OBJECT_NAMES_H

#include "host/records.h"

// "[me]" gives `own` and "[source]" gives `source` (whole text, letter case
// ignored; neither asks the host nor tests the id). A text starting with
// "^" is resolved by the host relative to `own` (the text after the
// caret); any other by name. When that finds nothing, the whole text (caret
// included) is read as a number as StrToObject does. Null or empty: 0.
// Throws no_interface("IObjectSrv") when the host has no object service.
int KRStrToObject(const char* text, int source, int own);

// The same with the message's sender as source and its recipient as own
// object. REQUIRES: msg not null.
int KRStrToObject(const char* text, const sScrMsg* msg);

#endif
