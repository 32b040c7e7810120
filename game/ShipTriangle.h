// The arrowhead of the ship and of its guns.
#pragma once

#include <windows.h>

#include <cstdint>

// An isosceles arrowhead at (ax, ay) pointing toward (tx, ty), its bounding
// box centred on (ax, ay). `corners` gets the first and second base corner,
// the tip and the first corner again; with a device context it is drawn
// when the base corners differ.
void ComputeShipTriangle(int32_t ax, int32_t ay, int32_t tx, int32_t ty, int32_t size, HDC dc, POINT corners[4]);
