// One bitmap loaded from the program's resources, copied whole or in part,
// stretched or not, onto a port's device context.
#pragma once

#include <windows.h>

#include "foundation/VObject.h"
#include "foundation/VRect.h"

class imgPort;

class VBitmap : public VObject {
    V_DECLARE_CLASS(VBitmap, VObject)
    V_DECLARE_NEW(VBitmap)

    enum DrawFlags : uint32_t { kStretch = 0x01, kAnd = 0x10, kOr = 0x20, kInverted = 0x40 };

    VBitmap();
    ~VBitmap() override;
    void Release() override;

    // True when the program's module holds the bitmap.
    bool LoadFromResource(uint16_t resource);

    // The rectangles are logical coordinates of the port's device context as
    // they stand: the port's origin offset, zoom and rotation do not apply.
    // False when there is nothing to draw.
    bool Draw(imgPort& port, const VRect& destination, uint32_t flags) const;
    bool DrawPart(imgPort& port, const VRect& source, const VRect& destination, uint32_t flags) const;

    VPoint GetSize() const; // v = height, h = width; (0, 0) without a bitmap
    int16_t GetWidth() const { return GetSize().h; }
    int16_t GetHeight() const { return GetSize().v; }
    HBITMAP Handle() const { return bitmap_; }

    void DeleteBitmap();

    static DWORD RasterOpFor(uint32_t flags);

private:
    HBITMAP bitmap_ = nullptr;
};
