// The one block of device points that every graphics port converts document
// points into. It is made on first use with the size asked for, grown when too
// small and never freed, so the polygons and lines of a chart reuse it.
#pragma once

#include <windows.h>

#include <cstddef>

// The shared block grown to hold `count` points; null when no block can hold
// them, so that a count beyond any block makes the primitive fail instead of
// throwing out of a paint. The points stay valid until the next call.
POINT* SharedPointBlock(size_t count);
