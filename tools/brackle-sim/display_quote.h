// How brackle-sim shows a text taken from a mission, a note or the module:
// between double quotes with odd bytes escaped, and, inside an error,
// shortened. The mission reader's errors and the note explainer's lines
// quote through these, so a value reads the same in both.
#ifndef BRACKLE_TOOLS_SIM_DISPLAY_QUOTE_H
#define BRACKLE_TOOLS_SIM_DISPLAY_QUOTE_H

#include <cstddef>
#include <string>

namespace brackle_sim {

// `text` between double quotes, with backslash, double quote and control
// bytes escaped (\n, \t, \r, \xNN), so blanks and odd bytes stay visible.
// Bytes of 0x80 and above pass as they are (UTF-8 stays readable).
std::string QuoteForDisplay(const std::string& text);

// The longest piece of a value that an error repeats, in bytes.
constexpr std::size_t kErrorValueBytes = 60;

// `text` as an error repeats it: whole when short, else its first
// kErrorValueBytes bytes (never ending inside a UTF-8 sequence) and "...".
std::string Shortened(const std::string& text);

// `text` shortened and quoted for display, so an error stays one line of
// reasonable length.
std::string Quoted(const std::string& text);

}  // namespace brackle_sim

#endif
