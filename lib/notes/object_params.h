// Reading and rewriting an object's whole "DesignNote" through the host's
// property service, without the parameter cache (which learns of writes
// through its listener, as of any other change).
//
// Every function here obtains the property service once per note read and
// once per note write, releases it on every path, and throws
// no_interface("IPropertySrv") when the host has none. Texts returned are
// host-allocated and the caller's (free them with the host allocator).
#ifndef BRACKLE_LIB_NOTES_OBJECT_PARAMS_H
#define BRACKLE_LIB_NOTES_OBJECT_PARAMS_H

// obj's note as the property service reads it (its own or, if the host
// says so, an inherited one); null when obj has none.
char* GetObjectParams(int obj);

// Gives obj a note of its own (add), then writes `text` into it (set);
// returns the host's result of the set unchanged.
int SetObjectParams(int obj, const char* text);

// One parameter of obj's note, read as GetParamString/Int/Float/Object/Time
// read it; null or 0 when obj has no note or the parameter is absent.
char* GetObjectParamString(int obj, const char* name);
int GetObjectParamInt(int obj, const char* name);
float GetObjectParamFloat(int obj, const char* name);
int GetObjectParamObject(int obj, const char* name);
int GetObjectParamTime(int obj, const char* name);

// Sets one parameter: the new entry first, the other entries after it (see
// SetParamString). Without a note, the note becomes the single entry
// ("name=\"value\"", "name=%d", "name=%0.2f", no ";"). Returns the host's
// result of the write, or 1 when nothing was written (null name or value,
// allocator failure) without asking the host for a null name or value.
int SetObjectParamString(int obj, const char* name, const char* value);
int SetObjectParamInt(int obj, const char* name, int value);
int SetObjectParamFloat(int obj, const char* name, float value);

// Removes every entry of that name (and empty entries) and writes the note
// back in rewritten form, also when nothing was removed; an object without
// a note is left alone. Always 0; a null name asks nothing of the host.
int RemoveObjectParam(int obj, const char* name);

#endif
