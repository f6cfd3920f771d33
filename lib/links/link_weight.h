// The weight of a "ScriptParams" link, read from the start of its data text
// as the conversion "%i" reads an integer: leading white space, an optional
// sign, then "0x"/"0X" and hexadecimal digits, a leading "0" and octal
// digits, or decimal digits; reading stops at the first other character.
//
// Unlike a C library scan, a number beyond the 32-bit range saturates to
// INT32_MAX (or INT32_MIN for a negative one) instead of wrapping, so mission
// data can never turn a huge weight into a negative or small one by accident.
#ifndef BRACKLE_LIB_LINKS_LINK_WEIGHT_H
#define BRACKLE_LIB_LINKS_LINK_WEIGHT_H

#include <cstdint>

// Reads the leading integer of `text` into `value`; false (and `value`
// untouched) when none can be read. A null text reads nothing.
bool ReadLeadingInteger(const char* text, int32_t& value);

// The weight a link's data text gives: its leading integer, 1 when there
// is none or it is 0. Negative weights are returned as they are (such a
// link is never chosen).
int32_t LinkWeightFromText(const char* text);

#endif
