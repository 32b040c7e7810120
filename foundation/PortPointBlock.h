// The growable point blocks the graphics port's primitives map points into.
#pragma once

#include <windows.h>

#include <vector>

// Grows the block to hold `count` points and answers its first point; null
// when it cannot, so that a count beyond any block makes the primitive fail
// instead of throwing out of a paint.
POINT* GrowPointBlock(std::vector<POINT>& points, size_t count);
