// NearestName: the restricted edit distance (optimal string alignment)
// without regard to letter case, three rows at a time.
#include "tools/brackle-sim/common/nearest_name.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace brackle_sim {

namespace {

char Folded(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// The distance from `a` to `b`, or a number over `limit` once it is sure
// to be (rows whose least entry is over it end the walk).
std::size_t Distance(std::string_view a, std::string_view b, std::size_t limit) {
    const std::size_t n = a.size(), m = b.size();
    if ((n > m ? n - m : m - n) > limit) return limit + 1;
    std::vector<std::size_t> before(m + 1), row(m + 1), next(m + 1);
    for (std::size_t j = 0; j <= m; ++j) row[j] = j;
    for (std::size_t i = 1; i <= n; ++i) {
        next[0] = i;
        std::size_t least = next[0];
        for (std::size_t j = 1; j <= m; ++j) {
            const bool same = Folded(a[i - 1]) == Folded(b[j - 1]);
            std::size_t d = std::min({row[j] + 1, next[j - 1] + 1, row[j - 1] + (same ? 0 : 1)});
            if (i > 1 && j > 1 && Folded(a[i - 1]) == Folded(b[j - 2]) && Folded(a[i - 2]) == Folded(b[j - 1])) {
                d = std::min(d, before[j - 2] + 1);
            }
            next[j] = d;
            least = std::min(least, d);
        }
        if (least > limit) return limit + 1;
        before.swap(row);
        row.swap(next);
    }
    return row[m];
}

// How many slips a name of this length may hold and still be near.
std::size_t NearLimit(std::string_view name) { return name.size() <= 4 ? 1 : name.size() <= 8 ? 2 : 3; }

}  // namespace

std::optional<std::string> NearestName(std::string_view name, const std::vector<std::string_view>& names) {
    const std::size_t limit = NearLimit(name);
    std::optional<std::string> best;
    std::size_t bestDistance = limit + 1;
    for (const std::string_view candidate : names) {
        const std::size_t d = Distance(name, candidate, limit);
        if (d == 0 && candidate == name) return std::nullopt;
        if (d < bestDistance) {
            bestDistance = d;
            best = std::string(candidate);
        }
    }
    return best;
}

std::vector<std::string> NearNames(std::string_view name, const std::vector<std::string>& names) {
    const std::size_t limit = NearLimit(name);
    std::vector<std::pair<std::size_t, std::string>> near;
    for (const std::string& each : names) {
        const std::size_t d = Distance(name, each, limit);
        if (d > limit) continue;
        // Distance folds letter case, so 0 between two kept names is one spelling.
        const bool seen = std::any_of(near.begin(), near.end(),
                                      [&](const auto& kept) { return Distance(kept.second, each, 0) == 0; });
        if (!seen) near.emplace_back(d, each);
    }
    std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> result;
    result.reserve(near.size());
    for (auto& each : near) result.push_back(std::move(each.second));
    return result;
}

}  // namespace brackle_sim
