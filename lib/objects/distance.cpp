/*
 * Computes straight-line distances in double and narrows to float only at the end.
 */
#include "lib/objects/distance.h"

#include <cassert>
#include <cmath>

#include "host/number_convert.h"

namespace {
// Widens before subtracting, so the squares cannot overflow: a difference of 1e30 squares to 1e60,
// beyond float but well within double.
double Difference(float a, float b) { return static_cast<double>(a) - static_cast<double>(b); }
}  // namespace

float GetDistance(const mxs_vector* a, const mxs_vector* b) {
    assert(a != nullptr && b != nullptr);
    const double dx = Difference(a->x, b->x);
    const double dy = Difference(a->y, b->y);
    const double dz = Difference(a->z, b->z);
    // Differences of 3, 4 and 12 give the root of 169, which is 13.
    return NarrowToFloat(std::sqrt(dx * dx + dy * dy + dz * dz));
}

float GetDistanceXY(const mxs_vector* a, const mxs_vector* b) {
    assert(a != nullptr && b != nullptr);
    const double dx = Difference(a->x, b->x);
    const double dy = Difference(a->y, b->y);
    return NarrowToFloat(std::sqrt(dx * dx + dy * dy));
}
