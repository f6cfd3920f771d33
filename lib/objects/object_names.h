// Turning texts into object ids through the host's object service: by name
// or number (StrToObject), and, for the module's scripts, also by the
// objects of the message being handled and by names relative to the
// script's own object (KRStrToObject).
#ifndef BRACKLE_LIB_OBJECTS_OBJECT_NAMES_H
#define BRACKLE_LIB_OBJECTS_OBJECT_NAMES_H

#include "host/records.h"

// The object named `text`, else the number `text` starts with (decimal,
// strtol rules) when an object of that id exists, else 0. A null or empty
// text gives 0 without asking the host. Throws no_interface("IObjectSrv")
// when the host has no object service; nothing stays held then.
int StrToObject(const char* text);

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
