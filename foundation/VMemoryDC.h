// A memory device context compatible with another one (or with the screen
// when that one cannot have one, as a metafile context), deleted when it goes.
#pragma once

#include <windows.h>

class VMemoryDC {
public:
    explicit VMemoryDC(HDC reference)
    {
        dc_ = ::CreateCompatibleDC(reference);
        if (!dc_ && reference)
            dc_ = ::CreateCompatibleDC(nullptr);
    }
    ~VMemoryDC()
    {
        if (dc_)
            ::DeleteDC(dc_);
    }
    VMemoryDC(const VMemoryDC&) = delete;
    VMemoryDC& operator=(const VMemoryDC&) = delete;

    HDC Get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }

private:
    HDC dc_ = nullptr;
};
