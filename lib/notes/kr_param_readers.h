// The module's own typed readers of design-note parameters, beside those
// of param_accessors.h and with the same frame: through the parameter
// cache (own note first, then the inheritance), the caller's default when
// there is no cache or the parameter is absent or hidden, and a present
// parameter always converts.
//
// A value "$NAME" stands for quest variable NAME (the default when it is
// not defined), as in ParamGetInt. Nothing is printed, nothing is kept.
#ifndef BRACKLE_LIB_NOTES_KR_PARAM_READERS_H
#define BRACKLE_LIB_NOTES_KR_PARAM_READERS_H

#include <cstdint>
#include <string>
#include <vector>

// The value read as true or false by the variant's text rule
// (TextReadsTrue, host/multi_parm.h): "1", "t" or "T" first is true, any
// other text false ("yes" and "" are false). "$NAME": true when the quest
// variable is not 0. Throws no_interface("IQuestSrv") only for a "$" value
// when the host has no quest service. A null name reads as absent.
bool KRParamGetBool(int obj, const char* name, bool defaultValue);

// The value read by strtocolor ("#RRGGBB", red in the low byte; any other
// text is 0, black). "$NAME": the quest variable's bits as a colour.
// Throws no_interface("IQuestSrv") only for a "$" value when the host has
// no quest service. A null name reads as absent.
uint32_t KRParamGetColor(int obj, const char* name, uint32_t defaultValue);

// One item of a list parameter: its text, and the text read as an integer
// or an object. The item owns its text (a copy, not the cache's).
struct sKRListItem {
    std::string text;

    // The text read as ParamGetInt reads a number (strtol base 0, clamped
    // to 32 bits; no number gives 0). No "$" lookup.
    int AsInt() const;
    // The text read by KRStrToObject(text, source, own): a name, "[me]",
    // "[source]", "^relative" or a number; 0 when it names nothing.
    // Throws no_interface("IObjectSrv") when the host has no object service.
    int AsObject(int source, int own) const;
};

// The value split at each "," into items, each trimmed at both ends of
// white space (the engine's six bytes, IsWhiteSpace), in order: "code=Red,
// Blue , Red" gives "Red", "Blue", "Red". An empty piece is an empty item
// (",x" gives "" and "x"), so positions are kept. An absent or hidden
// parameter, or one with an empty value, gives no items. The value is
// copied out of the cache before anything else is asked of the host.
// A null name reads as absent.
std::vector<sKRListItem> KRParamGetList(int obj, const char* name);

#endif
