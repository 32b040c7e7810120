// Windows puts a context's brush origin back to (0, 0) when its stretch mode
// becomes HALFTONE; Wine keeps the origin. While an object of this class
// lives, the test program's own calls to SetStretchBltMode do as Windows
// does, so a test can catch code that sets the origin before the mode.
#pragma once

#include <windows.h>

class HalftoneResetsBrushOrigin {
public:
    HalftoneResetsBrushOrigin();
    ~HalftoneResetsBrushOrigin();
    HalftoneResetsBrushOrigin(const HalftoneResetsBrushOrigin&) = delete;
    HalftoneResetsBrushOrigin& operator=(const HalftoneResetsBrushOrigin&) = delete;

    // False when the program's import of SetStretchBltMode was not found.
    bool Active() const { return slot_ != nullptr; }

private:
    void** slot_ = nullptr; // the program's import slot of SetStretchBltMode
    void* original_ = nullptr;
};
