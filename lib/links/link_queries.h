// Link queries of the script library: find one link of a flavor between two
// objects (or where it leads), pick one of several at random, find a link by
// its data, or visit links with a callback. The `...InheritedSrc` forms also
// look at the links of the source's ancestors.
//
// Common contract of every operation here:
// - Object id 0 in the source or destination place matches any object; a
//   null flavor name matches every flavor (except in `...InheritedSrc`,
//   where the name must name a relation, else the result is 0).
// - The result is the link id (the `...Dest` forms: the destination object),
//   0 when nothing is found. An out record (may be null) is written only
//   when a link is found; otherwise it is left as it was.
// - A missing host service throws no_interface naming it; a random draw
//   outside the candidates throws std::out_of_range("vector [] access out of
//   range"). Every service, link set, relation, query and list is released
//   on every path, also when a callback or a service throws.
// - Data (the `...ByData` forms): with a null pointer a link matches when it
//   has no data or its data begins with a zero byte; with size -1 the data
//   is a text compared without regard to case, terminator included; any
//   other size compares exactly that many bytes. REQUIRES: an exact size is
//   no larger than the flavor's link data.
#ifndef BRACKLE_LIB_LINKS_LINK_QUERIES_H
#define BRACKLE_LIB_LINKS_LINK_QUERIES_H

#include "host/link_query.h"
#include "host/records.h"
#include "host/script_ifaces.h"
#include "host/services/link_srv.h"

// A link callback: called with the link service and the link query
// positioned on the current link (both lent for the call), and the script
// and user data passed through. Returns nonzero to go on, 0 to stop.
typedef int (*tLinkCallback)(ILinkSrv* linkService, ILinkQuery* linkQuery, IScript* script, void* userData);

// The source's first link of the flavor found by walking the source's
// ancestors (the first ancestor with any such link to `dest`).
tLinkId GetOneLinkInheritedSrc(const char* flavor, int source, int dest, sLink* out);
// The destination of the link service's single link of the flavor from source.
int GetOneLinkDest(const char* flavor, int source);
// A random link of the flavor from source to dest.
tLinkId GetAnyLink(const char* flavor, int source, int dest, sLink* out);
// A random link among the links of the source and all its ancestors.
tLinkId GetAnyLinkInheritedSrc(const char* flavor, int source, int dest, sLink* out);
// The destination of a random link of the flavor from source.
int GetAnyLinkDest(const char* flavor, int source);
// The last link (in the link set's order) whose data matches; the out
// record, when given, holds that link.
tLinkId GetOneLinkByData(const char* flavor, int source, int dest, sLink* out, const void* data, int size);
// The destination of GetOneLinkByData's link from source to any object.
int GetOneLinkByDataDest(const char* flavor, int source, const void* data, int size);
// The first matching link of the first ancestor (in the ancestor query's
// order) that has one.
tLinkId GetOneLinkByDataInheritedSrc(const char* flavor, int source, int dest, sLink* out, const void* data, int size);
// A random link among the matching ones.
tLinkId GetAnyLinkByData(const char* flavor, int source, int dest, sLink* out, const void* data, int size);
// A random link among the matches of the first ancestor that has any.
tLinkId GetAnyLinkByDataInheritedSrc(const char* flavor, int source, int dest, sLink* out, const void* data, int size);
// Calls `callback` for each link until it returns 0; returns the number of
// calls (the one that returned 0 included).
int IterateLinks(const char* flavor, int source, int dest, tLinkCallback callback, IScript* script, void* userData);
// As IterateLinks, calling (and counting) only for links whose data matches.
int IterateLinksByData(const char* flavor, int source, int dest, const void* data, int size, tLinkCallback callback,
                       IScript* script, void* userData);

#endif
