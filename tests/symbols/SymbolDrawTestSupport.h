// A symbol fixture that draws on a DIB section: a font manager, a port at a
// chosen zoom, objects with solid attributes, and pixel reads in drawing
// units.
#pragma once

#include "SymbolTestSupport.h"
#include "foundation/imgPort.h"
#include "support/DibSurface.h"
#include "support/TempFolder.h"
#include "text/FontManager.h"

constexpr COLORREF kWhitePixel = RGB(255, 255, 255);
constexpr COLORREF kBlackPixel = RGB(0, 0, 0);
constexpr COLORREF kRedPixel = RGB(255, 0, 0);
constexpr COLORREF kBluePixel = RGB(0, 0, 255);
constexpr COLORREF kGreyPixel = RGB(128, 128, 128);
constexpr COLORREF kSilverPixel = RGB(192, 192, 192);

// The program's font manager for the life of a test, on a profile of its own.
class FontManagerScope {
public:
    FontManagerScope() { ready = CreateFontManager(::GetModuleHandleA(nullptr), folder_.File("fonts.ini").c_str()); }
    ~FontManagerScope() { DestroyFontManager(); }
    bool ready = false;

private:
    TempFolder folder_;
};

class DrawingFixture : public FontManagerScope, public SymbolFixture {
public:
    explicit DrawingFixture(int width = 320, int height = 320) : surface(width, height)
    {
        port.BeginDraw(surface.DC());
    }
    ~DrawingFixture() { port.EndDraw(); }

    // Starts the port again at `zoom` on a white surface.
    void Restart(int zoom, bool printing = false)
    {
        port.EndDraw();
        surface.Fill(kWhitePixel);
        port.BeginDraw(surface.DC(), nullptr, printing);
        port.SetZoom(uint16_t(zoom));
        zoom_ = zoom;
    }

    // A plain object: no pen, red solid fill, no shadow, no text.
    OVObjectId PlaceFilled(int32_t kind, VRect rect, uint32_t flags = 0)
    {
        const OVObjectId id = Place(kind, rect);
        OVObjectRecord* record = Record(id);
        record->flags = flags;
        record->penKind = kPortNone;
        record->penWidth = 1;
        record->fillKind = kPortColor;
        record->fillColor = VColor::FromColorRef(kRedPixel);
        record->cornerRounding = 40;
        record->beginLineEnd = record->endLineEnd = record->insideLineEnd = 0;
        return id;
    }

    // The pixel under a point in drawing units at the current zoom.
    COLORREF At(int v, int h) const { return surface.Pixel(h * zoom_ / 100, v * zoom_ / 100); }
    int Zoom() const { return zoom_; }

    DibSurface surface;
    imgPort port;

private:
    int zoom_ = 100;
};
