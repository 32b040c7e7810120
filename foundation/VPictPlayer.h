// Plays a Macintosh picture held in memory onto the device context of a
// graphics port, fitted into a destination rectangle (document coordinates,
// moved by the port's origin offset and scaled by its zoom). It imitates
// QuickDraw's rectangular pen with its 8 x 8 pattern, its paint, erase and
// fill patterns, its inclusive line ends and its colours.
//
// A player is made on the stack for one play. The viewport origin of the
// port's context is changed only while playing, and put back at the end.
#pragma once

#include <windows.h>

#include "foundation/VGdiObject.h"
#include "foundation/VPictInterpreter.h"

class imgPort;

class VPictPlayer : public VPictInterpreter {
public:
    // The data is not copied and must outlive the player.
    VPictPlayer(const void* data, uint32_t size, const VRect& destination, imgPort* port);

    bool Play() override;

    bool ReadBytes(void* destination, uint32_t n) override;
    bool Skip(uint32_t n) override;
    bool ReadWord(uint16_t* value) override;
    bool ReadAlignedWord(uint16_t* value) override;
    bool ReadLong(uint32_t* value) override;

    bool DrawLine(VPoint from, VPoint to) override;
    bool DrawRect(int verb, const VRect& rect) override;
    bool DrawRoundRect(int verb, const VRect& rect, int16_t ovalWidth, int16_t ovalHeight) override;
    bool DrawOval(int verb, const VRect& rect) override;
    bool DrawArc(int verb, const VRect& rect, int16_t startAngle, int16_t arcAngle) override;
    bool DrawPoly(int verb, const VPoint* points, int count) override;
    bool DrawText(const char* text, int count, VPoint location) override;
    bool DrawBitmap(const VPictBitsInfo& info, const uint8_t* bits) override;
    bool DrawPixmap(const VPictBitsInfo& info, const VPictColorTable& colors, const uint8_t* bits) override;

    // Where a picture point lands in the context (before the Origin opcodes'
    // shift of the viewport).
    POINT MapPoint(VPoint point) const;
    RECT MapRect(const VRect& rect) const;

private:
    enum ShapeKind { kRectShape, kRoundRectShape, kOvalShape };

    void ApplyOrigin();
    void ApplyColors();
    void ApplyPatterns();
    void Prepare()
    {
        ApplyOrigin();
        ApplyColors();
        ApplyPatterns();
    }
    bool DrawShape(ShapeKind kind, int verb, const VRect& rect, int ovalWidth, int ovalHeight);
    void CallShape(ShapeKind kind, const RECT& r, int ovalWidth, int ovalHeight);
    HRGN ShapeRegion(ShapeKind kind, const RECT& r, int ovalWidth, int ovalHeight) const;
    void FramePatterned(ShapeKind kind, const RECT& r, int ovalWidth, int ovalHeight);
    HBITMAP PatternFor(int verb) const; // null for the verbs that paint nothing
    int PenWidth() const;
    bool PenIsSolid() const;
    COLORREF PenColor() const;

    const uint8_t* data_;
    uint32_t size_;
    uint32_t position_ = 0;
    imgPort* port_;
    int zoom_ = 100;
    VRect destination_;
    RECT scaled_ = {0, 0, 0, 0};
    HDC dc_ = nullptr;
    POINT savedViewportOrigin_ = {0, 0};
    VPoint appliedOrigin_;
    VGdiObject<HBITMAP> penBitmap_;
    VGdiObject<HBITMAP> backBitmap_;
    VGdiObject<HBITMAP> fillBitmap_;
};
