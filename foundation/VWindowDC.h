// A window's device context (the screen's for no window), got for one scope
// and released when it ends.
#pragma once

#include <windows.h>

class VWindowDC {
public:
    explicit VWindowDC(HWND window) : window_(window), dc_(::GetDC(window)) {}
    ~VWindowDC()
    {
        if (dc_)
            ::ReleaseDC(window_, dc_);
    }
    VWindowDC(const VWindowDC&) = delete;
    VWindowDC& operator=(const VWindowDC&) = delete;

    HDC Get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }

private:
    HWND window_;
    HDC dc_;
};
