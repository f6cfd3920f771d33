// How brackle-sim shows a text taken from a mission, a note or the module:
// between double quotes with odd bytes escaped, and, inside an error,
// shortened; and how it shows a colour. The mission reader's errors, the
// note explainer's lines and the timeline show values through these, so a
// value reads the same in all of them.
#ifndef BRACKLE_TOOLS_BRACKLE_SIM_COMMON_DISPLAY_QUOTE_H
#define BRACKLE_TOOLS_BRACKLE_SIM_COMMON_DISPLAY_QUOTE_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace sim {
struct World;
}

namespace brackle_sim {

// `text` between double quotes, with backslash, double quote and control
// bytes escaped (\n, \t, \r, \xNN), so blanks and odd bytes stay visible.
// Valid UTF-8 that shows passes as it is; bytes that are not valid UTF-8,
// and each byte of a character that shows as a blank or as nothing (a
// no-break space), are escaped as \xNN.
std::string QuoteForDisplay(const std::string& text);

// The longest piece of a value that an error repeats, in bytes.
constexpr std::size_t kErrorValueBytes = 60;

// `text` as an error repeats it: whole when short, else its first
// kErrorValueBytes bytes (never ending inside a UTF-8 sequence) and "...".
std::string Shortened(const std::string& text);

// `text` shortened and quoted for display, so an error stays one line of
// reasonable length.
std::string Quoted(const std::string& text);

// `colour` (red in the low byte, then green, then blue, as the engine
// stores colours) in the form a designer writes it: "#RRGGBB", upper-case
// hexadecimal digits ("#FF8000" is orange).
std::string ColourText(uint32_t colour);

// How an object is named to a user: its id, then its name quoted when
// `world` gives it one (`12 "Lever"`, `40`). `world` may be null.
std::string ObjectLabel(const sim::World* world, int obj);

}  // namespace brackle_sim

#endif
