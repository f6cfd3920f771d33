// Distances between two positions.
#ifndef BRACKLE_LIB_OBJECTS_DISTANCE_H
#define BRACKLE_LIB_OBJECTS_DISTANCE_H

#include "host/records.h"

// The distance in three dimensions, computed in double precision.
// REQUIRES: a and b are not null.
float GetDistance(const mxs_vector* a, const mxs_vector* b);
// The distance in the x-y plane (z ignored). REQUIRES: a and b are not null.
float GetDistanceXY(const mxs_vector* a, const mxs_vector* b);

#endif
