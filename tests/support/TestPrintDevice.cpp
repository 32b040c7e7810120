/*
 * Installs itself as the print device and gives out memory DCs, each tied by a Surface to the
 * pixels behind it. StartPage whitens those pixels or opens a metafile, PageDC tells the program
 * where to draw, and EndPage plays the metafile, copies the pixels into a Page and then calls the
 * test back. The handle from NewDC names the job throughout; Find leads from it, or from the
 * page's metafile DC, to the Surface. The page size must not change once a DC exists, because the
 * fills and copies use the current size on memory allocated with the earlier one.
 */
#include "TestPrintDevice.h"

#include <algorithm>

COLORREF TestPrintDevice::Page::Pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return CLR_INVALID;
    const DWORD value = pixels[size_t(y) * size_t(width) + size_t(x)];
    // The DIB keeps red in the high byte and a COLORREF keeps it in the low one: 0x00FF8000
    // becomes RGB(255, 128, 0), which is 0x000080FF.
    return RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

int TestPrintDevice::Page::CountPixels(const RECT& area, COLORREF color) const
{
    int count = 0;
    // The area excludes its right and bottom edges and is clipped to the page: columns -5 to 10
    // count as 0 to 9.
    for (int y = std::max(0, int(area.top)); y < std::min(height, int(area.bottom)); ++y)
        for (int x = std::max(0, int(area.left)); x < std::min(width, int(area.right)); ++x)
            if (Pixel(x, y) == color)
                ++count;
    return count;
}

int TestPrintDevice::Page::CountInk(const RECT& area) const
{
    int count = 0;
    for (int y = std::max(0, int(area.top)); y < std::min(height, int(area.bottom)); ++y)
        for (int x = std::max(0, int(area.left)); x < std::min(width, int(area.right)); ++x)
            if (Pixel(x, y) != RGB(255, 255, 255))
                ++count;
    return count;
}

TestPrintDevice::TestPrintDevice(int dpi, int width, int height, bool keepPages, PageKind kind)
    : dotsPerInch(dpi), pageWidth(width), pageHeight(height), keepPages_(keepPages), kind_(kind),
      previous_(PrintDevice::Install(this))
{
}

TestPrintDevice::~TestPrintDevice()
{
    // Puts back the device found at construction, so devices that overlap must end in reverse
    // order.
    PrintDevice::Install(previous_);
    for (const Surface& surface : surfaces_) {
        if (surface.pageDC)
            ::DeleteEnhMetaFile(::CloseEnhMetaFile(surface.pageDC)); // a page never ended
        ::DeleteObject(surface.bitmap); // the DCs are their receivers' to delete
    }
    if (referenceDC_)
        ::DeleteEnhMetaFile(::CloseEnhMetaFile(referenceDC_));
}

HDC TestPrintDevice::NewDC()
{
    // Metafile pages that are not kept are never played: no page of pixels.
    const bool pageSized = kind_ == PageKind::kBitmap || keepPages_;
    const int width = pageSized ? pageWidth : 1;
    const int height = pageSized ? pageHeight : 1;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height makes the rows run top-down, which lets Pixel index by y * width. At 32
    // bits a pixel the rows need no padding.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = ::CreateCompatibleDC(nullptr);
    if (!bitmap || !dc) {
        if (bitmap)
            ::DeleteObject(bitmap);
        if (dc)
            ::DeleteDC(dc);
        return nullptr;
    }
    ::SelectObject(dc, bitmap);
    std::fill_n(static_cast<DWORD*>(bits), size_t(width) * size_t(height), 0x00FFFFFF);
    Surface surface = {dc, bitmap, static_cast<DWORD*>(bits), nullptr};
    // Adding a surface can move the others, so a pointer from Find must not be kept across NewDC.
    // Entries stay until the destructor, which frees their bitmaps.
    surfaces_.push_back(surface);
    return dc;
}

void TestPrintDevice::MakeReference(HDC dc)
{
    // The pages are recorded against one metafile context, made at the
    // device's first page against that page's DC: it answers the
    // capabilities it took from it without asking the display again, which
    // a memory DC does (in Wine at about 0.3 ms a query, ten of them for
    // each new metafile). Contexts that only answer questions (the dialogs'
    // and the page size's) never make one. The frame is the page in
    // hundredths of a millimetre.
    const int across = ::MulDiv(pageWidth, ::GetDeviceCaps(dc, HORZSIZE) * 100, ::GetDeviceCaps(dc, HORZRES));
    // The DC's millimetres per pixel, times 100, scale the page: 600 lines on a DC of 240 mm and
    // 960 lines give 600 * 24000 / 960 = 15000, or 150 mm.
    const int down = ::MulDiv(pageHeight, ::GetDeviceCaps(dc, VERTSIZE) * 100, ::GetDeviceCaps(dc, VERTRES));
    frame_ = RECT{0, 0, across, down};
    referenceDC_ = ::CreateEnhMetaFileA(dc, nullptr, &frame_, nullptr);
}

TestPrintDevice::Surface* TestPrintDevice::Find(HDC dc)
{
    // Either handle of a page finds its surface. The null test keeps a null dc from matching a
    // surface without an open page.
    for (Surface& surface : surfaces_)
        if (surface.dc == dc || (surface.pageDC && surface.pageDC == dc))
            return &surface;
    return nullptr;
}

HDC TestPrintDevice::CreateDC(const char*, const char*, const char*, const DEVMODEA*) { return NewDC(); }

int TestPrintDevice::GetDeviceCaps(HDC dc, int index)
{
    // A DC this device did not make is answered by GDI. For its own, the physical page equals the
    // printable one with no offset, so there are no unprintable margins.
    if (!Find(dc))
        return ::GetDeviceCaps(dc, index);
    switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
        return dotsPerInch;
    case HORZRES:
    case PHYSICALWIDTH:
        return pageWidth;
    case VERTRES:
    case PHYSICALHEIGHT:
        return pageHeight;
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY:
        return 0;
    case TECHNOLOGY:
        return DT_RASPRINTER;
    default:
        return ::GetDeviceCaps(dc, index);
    }
}

int TestPrintDevice::SetAbortProc(HDC, ABORTPROC procedure)
{
    // The procedure is only stored. Nothing here calls it, so a test that wants it to run calls it
    // through this field.
    abortProc = procedure;
    return 1;
}

int TestPrintDevice::StartDoc(HDC, const DOCINFOA& info)
{
    events.push_back("StartDoc");
    // A null name is stored as an empty string, so the lists keep one entry for each StartDoc
    // event.
    documentNames.push_back(info.lpszDocName ? info.lpszDocName : "");
    outputNames.push_back(info.lpszOutput ? info.lpszOutput : "");
    return startDocResult;
}

int TestPrintDevice::StartPage(HDC dc)
{
    events.push_back("StartPage");
    Surface* surface = Find(dc);
    if (!surface)
        return startPageResult;
    if (kind_ == PageKind::kBitmap) {
        ::GdiFlush();
        // One DC serves several pages, so the last page's drawing is wiped. GDI may still hold
        // queued drawing, hence the flush before the bits are written directly.
        std::fill_n(surface->bits, size_t(pageWidth) * size_t(pageHeight), 0x00FFFFFF);
        return startPageResult;
    }
    if (surface->pageDC)
        ::DeleteEnhMetaFile(::CloseEnhMetaFile(surface->pageDC)); // a page begun twice
    if (!referenceDC_)
        MakeReference(surface->dc);
    if (referenceDC_)
        surface->pageDC = ::CreateEnhMetaFileA(referenceDC_, nullptr, &frame_, nullptr);
    // Without a metafile the page cannot be recorded, so the call fails whatever answer the test
    // has set.
    return surface->pageDC ? startPageResult : SP_ERROR;
}

HDC TestPrintDevice::PageDC(HDC dc)
{
    const Surface* surface = Find(dc);
    return surface && surface->pageDC ? surface->pageDC : dc;
}

void TestPrintDevice::EndMetafilePage(Surface& surface)
{
    HENHMETAFILE picture = ::CloseEnhMetaFile(surface.pageDC);
    // Closing the metafile ended this DC. Clearing the handle keeps the destructor from closing it
    // again and makes PageDC return the memory DC.
    surface.pageDC = nullptr;
    if (!picture)
        return;
    metafileBytes += ::GetEnhMetaFileBits(picture, 0, nullptr);
    // Played only when pages are kept, since otherwise the bitmap is a single pixel.
    if (keepPages_) {
        std::fill_n(surface.bits, size_t(pageWidth) * size_t(pageHeight), 0x00FFFFFF);
        const RECT page = {0, 0, pageWidth, pageHeight};
        ::PlayEnhMetaFile(surface.dc, picture, &page);
        ::GdiFlush();
    }
    ::DeleteEnhMetaFile(picture);
}

int TestPrintDevice::EndPage(HDC dc)
{
    events.push_back("EndPage");
    ++endedPages;
    // The metafile must be played before the pixels are copied below, or the kept page would lack
    // its drawing.
    if (Surface* surface = Find(dc); surface && surface->pageDC)
        EndMetafilePage(*surface);
    if (keepPages_) {
        Page page;
        page.width = pageWidth;
        page.height = pageHeight;
        if (const Surface* surface = Find(dc)) {
            ::GdiFlush();
            page.pixels.assign(surface->bits, surface->bits + size_t(pageWidth) * size_t(pageHeight));
        }
        pages.push_back(std::move(page));
    }
    if (onEndPage)
        onEndPage(endedPages - 1);
    return endPageResult;
}

int TestPrintDevice::EndDoc(HDC)
{
    events.push_back("EndDoc");
    return 1;
}

int TestPrintDevice::AbortDoc(HDC)
{
    events.push_back("AbortDoc");
    return 1;
}
