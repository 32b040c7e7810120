// Selects a GDI object into a device context for one scope and selects the
// previous one back when it ends. Declare it after the object it selects, so
// that the object is deselected before it is deleted.
#pragma once

#include <windows.h>

class VDCSelection {
public:
    VDCSelection(HDC dc, HGDIOBJ object) : dc_(dc)
    {
        if (dc_ && object)
            previous_ = ::SelectObject(dc_, object);
    }
    ~VDCSelection()
    {
        if (previous_ && previous_ != HGDI_ERROR)
            ::SelectObject(dc_, previous_);
    }
    VDCSelection(const VDCSelection&) = delete;
    VDCSelection& operator=(const VDCSelection&) = delete;

    bool Selected() const { return previous_ && previous_ != HGDI_ERROR; }

private:
    HDC dc_;
    HGDIOBJ previous_ = nullptr;
};
