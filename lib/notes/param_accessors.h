// Typed readers of an object's design-note parameters, through the
// parameter cache (own note first, then the inheritance).
//
// Every reader answers with the caller's default when there is no cache or
// the parameter is absent or hidden; a present parameter always converts
// (an integer or time naming an undefined quest variable excepted). The
// quest service is asked only for a "$" value of ParamGetInt/ParamGetTime
// (throws no_interface("IQuestSrv") when missing), the object service only
// by ParamGetObject (no_interface("IObjectSrv")). Nothing is printed.
#ifndef BRACKLE_LIB_NOTES_PARAM_ACCESSORS_H
#define BRACKLE_LIB_NOTES_PARAM_ACCESSORS_H

// The value text (inside the cache: use it before the next host call), ""
// for a parameter written without a value, or `defaultValue` itself.
const char* ParamGetString(int obj, const char* name, const char* defaultValue);

// strtol with base 0 (decimal, 0x hexadecimal, 0 octal), clamped to 32
// bits; "" gives 0; "$NAME" gives quest variable NAME, or the default when
// it is not defined.
int ParamGetInt(int obj, const char* name, int defaultValue);

// strtod rounded to float; text that is no number (a "$" one too) gives 0.
float ParamGetFloat(int obj, const char* name, float defaultValue);

// StrToObject of the value: 0 (not the default) when it names no object.
int ParamGetObject(int obj, const char* name, int defaultValue);

// strtotime of the value (milliseconds, "s"/"m" units); "$NAME" as in
// ParamGetInt, the variable's value taken as milliseconds.
int ParamGetTime(int obj, const char* name, int defaultValue);

// True when the parameter has a value, own or inherited (not hidden).
bool ParamExists(int obj, const char* name);
// True when obj's own note gives the parameter a value.
bool ParamExistsDirect(int obj, const char* name);

#endif
