// Draws a stored Macintosh picture into a rectangle of a port (document
// coordinates, moved by the port's origin offset and scaled by its zoom).
#pragma once

#include "foundation/VRect.h"

#include <cstdint>

class imgPort;

// The picture player's answer: false for data that is not a picture or that
// ends badly; what was drawn before stays drawn.
bool DrawStoredPicture(const void* data, uint32_t size, const VRect& destination, imgPort* port);
