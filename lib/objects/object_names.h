// Turning texts into object ids through the host's object service.
#ifndef BRACKLE_LIB_OBJECT_NAMES_H
#define BRACKLE_LIB_OBJECT_NAMES_H

struct IObjectSrv;

// The object named `text`, else the number `text` starts with (decimal,
// strtol rules) when an object of that id exists, else 0. A null or empty
// text gives 0 without asking the host. Throws no_interface("IObjectSrv")
// when the host has no object service; nothing stays held then.
int StrToObject(const char* text);

// The fallback of the name lookups: the number `text` starts with (as
// StrToObject reads it) when `objects` reports that object as existing,
// else 0. REQUIRES: text not null.
int ExistingObjectNumbered(IObjectSrv& objects, const char* text);

#endif
