// Giving an object a metaproperty, or taking one away, only when that
// changes something. Each asks the host's object service and releases it on
// every path; each throws no_interface("IObjectSrv") when the host has none.
#ifndef BRACKLE_LIB_OBJECTS_METAPROPERTIES_H
#define BRACKLE_LIB_OBJECTS_METAPROPERTIES_H

// Adds the metaproperty to obj unless obj already has it: the host's add
// result, or 0 when nothing was added (also when no object has that name).
int AddSingleMetaProperty(const char* metaPropName, int obj);
int AddSingleMetaProperty(int metaProp, int obj);

// Removes the metaproperty from obj when obj has it: the host's remove
// result, or 0 when nothing was removed (also when no object has that name).
int RemoveSingleMetaProperty(const char* metaPropName, int obj);
int RemoveSingleMetaProperty(int metaProp, int obj);

#endif
