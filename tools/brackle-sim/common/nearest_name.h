// The name a misspelt one was probably meant to be, for "did you mean"
// in brackle-sim's messages: of the names given, the one fewest letters
// away (letter case not counted; an insertion, a removal, a change or two
// neighbours swapped each one), when it is near enough to be a slip of
// the keys. Used only on the way to an error or a warning: cost is the
// names' length times the name's.
#ifndef BRACKLE_TOOLS_BRACKLE_SIM_COMMON_NEAREST_NAME_H
#define BRACKLE_TOOLS_BRACKLE_SIM_COMMON_NEAREST_NAME_H

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brackle_sim {

// The nearest of `names` to `name`: at most one letter away for a name of
// up to four letters, two up to eight, three beyond; the first of equally
// near ones; none when none is that near, or when `name` is one of them.
std::optional<std::string> NearestName(std::string_view name, const std::vector<std::string_view>& names);

// Every one of `names` as near to `name` as NearestName asks, the nearest
// first (a twin in other letter case first of all, then in the order
// given), each spelling once without regard to case: the names a
// designer may have meant, for a hint that names them all.
std::vector<std::string> NearNames(std::string_view name, const std::vector<std::string>& names);

}  // namespace brackle_sim

#endif
