/*
 * Loads a run of pattern bitmaps from a module's resources and hands out GDI brushes made from
 * them, looked up by fill kind. One global table stands behind the free functions:
 * LoadPatternBrushes replaces it, FreePatternBrushes deletes it with its GDI objects, and without
 * it a request gets the stock null brush or null. BrushFor keeps the brush it makes in the table,
 * while CreateColouredBrush leaves the table unchanged.
 */
#include "foundation/VPatternBrushTable.h"

namespace {

VPatternBrushTable* gPatternBrushes = nullptr;

} // namespace

VPatternBrushTable::~VPatternBrushTable()
{
    Free();
}

void VPatternBrushTable::Load(HINSTANCE instance)
{
    // A second Load would otherwise overwrite the handles of the first and leak them.
    Free();
    while (count_ < kMaxEntries) {
        // count_ is both the next index and the resource offset, so the entries have no gaps: if
        // 7003 is the first resource missing, count_ stays 3 and only fill kinds 4 to 6 have
        // patterns.
        HBITMAP bitmap = ::LoadBitmapA(instance, MAKEINTRESOURCEA(kFirstResource + count_));
        if (!bitmap)
            break;
        entries_[count_].bitmap = bitmap;
        entries_[count_].brush = nullptr;
        ++count_;
    }
}

HBRUSH VPatternBrushTable::BrushFor(int32_t fillKind)
{
    // Subtracting in 64 bits keeps a fill kind near the lowest int32_t from overflowing; fill kind
    // 6 gives index 2.
    int64_t index = int64_t(fillKind) - kFirstFillKind;
    if (index < 0 || index >= count_)
        return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
    Entry& entry = entries_[index];
    if (!entry.brush)
        entry.brush = ::CreatePatternBrush(entry.bitmap); // null on failure: tried again next time
    return entry.brush;
}

HBRUSH VPatternBrushTable::CreateColouredBrush(int32_t fillKind, COLORREF fore, COLORREF back) const
{
    const int64_t index = int64_t(fillKind) - kFirstFillKind;
    if (index < 0 || index >= count_ || !entries_[index].bitmap)
        return nullptr;
    BITMAP shape = {};
    // At most 32 pixels each way lets one DWORD hold a row and `rows` hold the whole bitmap.
    if (!::GetObjectA(entries_[index].bitmap, sizeof shape, &shape) || shape.bmWidth <= 0 ||
        shape.bmWidth > kLargestPattern || shape.bmHeight <= 0 || shape.bmHeight > kLargestPattern)
        return nullptr;
    // A packed one-bit DIB: header, two colours, rows of 32 bits at most.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[2];
        DWORD rows[kLargestPattern];
    } packed = {};
    packed.header.biSize = sizeof packed.header;
    packed.header.biWidth = shape.bmWidth;
    packed.header.biHeight = shape.bmHeight;
    packed.header.biPlanes = 1;
    packed.header.biBitCount = 1;
    packed.header.biCompression = BI_RGB;
    HDC screen = ::GetDC(nullptr);
    // GetDIBits also writes the colour table of a one-bit DIB, so the two colours can be set only
    // after this call.
    const int rows = ::GetDIBits(screen, entries_[index].bitmap, 0, UINT(shape.bmHeight), packed.rows,
                                 reinterpret_cast<BITMAPINFO*>(&packed), DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
    if (rows != shape.bmHeight)
        return nullptr;
    // Bits of 0 are the monochrome brush's black, painted in the text colour.
    packed.colours[0] = RGBQUAD{GetBValue(fore), GetGValue(fore), GetRValue(fore), 0};
    packed.colours[1] = RGBQUAD{GetBValue(back), GetGValue(back), GetRValue(back), 0};
    packed.header.biClrUsed = 2;
    return ::CreateDIBPatternBrushPt(&packed, DIB_RGB_COLORS);
}

void VPatternBrushTable::Free()
{
    for (int i = 0; i < count_; ++i) {
        if (entries_[i].brush)
            ::DeleteObject(entries_[i].brush);
        if (entries_[i].bitmap)
            ::DeleteObject(entries_[i].bitmap);
        entries_[i] = Entry();
    }
    count_ = 0;
}

bool LoadPatternBrushes(HINSTANCE instance)
{
    FreePatternBrushes();
    gPatternBrushes = new VPatternBrushTable();
    gPatternBrushes->Load(instance);
    return true;
}

HBRUSH GetPatternBrush(int32_t fillKind)
{
    if (!gPatternBrushes)
        return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
    return gPatternBrushes->BrushFor(fillKind);
}

HBRUSH CreateColouredPatternBrush(int32_t fillKind, COLORREF fore, COLORREF back)
{
    return gPatternBrushes ? gPatternBrushes->CreateColouredBrush(fillKind, fore, back) : nullptr;
}

void FreePatternBrushes()
{
    delete gPatternBrushes;
    gPatternBrushes = nullptr;
}

VPatternBrushTable* GetPatternBrushTable()
{
    return gPatternBrushes;
}
