/*
 * Paints the two rulers of a chart view and manages their life as a pair. CreatePair makes both
 * windows, hands them to the host and lets Place tie them to the view; RemovePair takes them back.
 * On each paint, PaintScale reads the unit, zoom and scroll position afresh, gets a Scale from
 * ScaleFor and copies one cached picture of a division along the bar, writing a label on each
 * copy. The picture is redrawn only when the unit or zoom differs from the one it was made for.
 */
#include "view/OVRulerBar.h"

#include "framework/CFrameWnd.h"
#include "model/OVDocument.h"
#include "view/OVRulerHost.h"
#include "view/OVWindow.h"

#include <cmath>
#include <cstdio>
#include <new>

namespace {

constexpr int kUnitInches = 1;
constexpr int kUnitCentimetres = 2;
constexpr int kUnitPixels = 3;

// Tick lengths at fractions of a division: the whole, halves, quarters, eighths.
struct Tick {
    double at;
    int length;
};
constexpr Tick kTicks[] = {{0.0, 9},   {0.5, 7},   {0.25, 5},  {0.75, 5},
                           {0.125, 3}, {0.375, 3}, {0.625, 3}, {0.875, 3}};

} // namespace

IMPLEMENT_RUNTIME_CLASS(OVRulerBar, CWnd)

BEGIN_MESSAGE_MAP(OVRulerBar, CWnd)
    map.OnMessage(WM_LBUTTONDOWN, &ThisClass::OnIgnoredMouse);
    map.OnMessage(WM_LBUTTONDBLCLK, &ThisClass::OnIgnoredMouse);
END_MESSAGE_MAP()

OVRulerBar::OVRulerBar() = default;

OVRulerBar::~OVRulerBar()
{
    if (tickBitmap_)
        ::DeleteObject(tickBitmap_);
}

// Works out the pixels and the label value of one division. Inches at 100% give 72 pixels per step
// of 1; at 200% the division is halved to 36, then scaled back to 72 pixels, now per step of 0.5.
OVRulerBar::Scale OVRulerBar::ScaleFor(int unit, int zoom)
{
    Scale scale;
    switch (unit) {
    case kUnitInches:
        scale.division = 72;
        scale.step = 1;
        break;
    case kUnitCentimetres:
        // Two centimetres at 72 pixels to the inch: 144 / 2.54.
        scale.division = 56.692913;
        scale.step = 2;
        break;
    case kUnitPixels:
        scale.division = 50;
        scale.step = 50;
        break;
    default:
        return scale;
    }
    // From 200% on, divisions would grow too far apart, so each is split in two. Halved inches and
    // centimetres need a decimal for inches (0.5); the pixel step becomes a whole 25.
    if (zoom >= 200) {
        scale.division /= 2;
        scale.step /= 2;
        scale.decimals = unit != kUnitPixels;
    }
    scale.division *= zoom * 0.01;
    // PaintScale divides by the division and advances by it, so one under a pixel is refused:
    // inches at 1% give 0.72. A zoom of zero is refused the same way.
    scale.valid = scale.division >= 1;
    return scale;
}

std::string OVRulerBar::Label(const Scale& scale, int index)
{
    char text[32];
    const double value = index * scale.step;
    if (scale.decimals)
        std::snprintf(text, sizeof text, "%.1f", value);
    else
        std::snprintf(text, sizeof text, "%d", int(value));
    return text;
}

bool OVRulerBar::Create(CFrameWnd* frame, bool horizontal)
{
    if (!frame || !frame->m_hWnd)
        return false;
    horizontal_ = horizontal ? 1 : 0;
    const char* windowClass = RegisterWndClass(0, ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)));
    if (!CreateEx(0, windowClass, "", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, kThickness, kThickness, frame->m_hWnd,
                  reinterpret_cast<HMENU>(UINT_PTR(kControlId))))
        return false;
    // Set only once the window exists. After a failed Create the object still belongs to the
    // caller, who must delete it; after a successful one, destroying the window deletes it.
    deleteWithWindow_ = true;
    return true;
}

void OVRulerBar::Place(OVWindow* view, bool vertical)
{
    view_ = view;
    horizontal_ = vertical ? 0 : 1;
    if (m_hWnd)
        ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

bool OVRulerBar::BuildTickBitmap(HDC dc, int16_t unit, int32_t zoom, double division)
{
    // Rounded up so that copies leave no gap: a division of 56.69 pixels gets a picture of 57, and
    // the copies start 56 or 57 pixels apart.
    const int length = int(division + 1);
    const int width = horizontal_ ? length : kThickness;
    const int height = horizontal_ ? kThickness : length;
    HBITMAP bitmap = ::CreateCompatibleBitmap(dc, width, height);
    if (!bitmap)
        return false;
    HDC memory = ::CreateCompatibleDC(dc);
    if (!memory) {
        ::DeleteObject(bitmap);
        return false;
    }
    HGDIOBJ oldBitmap = ::SelectObject(memory, bitmap);
    RECT all = {0, 0, width, height};
    ::FillRect(memory, &all, static_cast<HBRUSH>(::GetStockObject(LTGRAY_BRUSH)));
    HGDIOBJ oldPen = ::SelectObject(memory, ::GetStockObject(BLACK_PEN));
    for (const Tick& tick : kTicks) {
        const int at = int(division * tick.at);
        // From `length` pixels inside the outer edge up to it, the edge
        // pixel itself not drawn.
        if (horizontal_) {
            ::MoveToEx(memory, at, height - 1 - tick.length, nullptr);
            ::LineTo(memory, at, height - 1);
        } else {
            ::MoveToEx(memory, width - 1 - tick.length, at, nullptr);
            ::LineTo(memory, width - 1, at);
        }
    }
    // The vertical bar also gets a grey and a white line down its left edge. Either is left out if
    // its pen cannot be made.
    if (!horizontal_) {
        HPEN grey = ::CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
        HPEN white = ::CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
        if (grey) {
            ::SelectObject(memory, grey);
            ::MoveToEx(memory, 0, 0, nullptr);
            ::LineTo(memory, 0, height);
        }
        if (white) {
            ::SelectObject(memory, white);
            ::MoveToEx(memory, 1, 0, nullptr);
            ::LineTo(memory, 1, height);
        }
        ::SelectObject(memory, ::GetStockObject(BLACK_PEN));
        // The black stock pen is selected again by now; a pen still selected into a device context
        // must not be deleted.
        if (grey)
            ::DeleteObject(grey);
        if (white)
            ::DeleteObject(white);
    }
    ::SelectObject(memory, oldPen);
    ::SelectObject(memory, oldBitmap);
    ::DeleteDC(memory);

    // The old picture is replaced only when the new one is complete. After an earlier failure it
    // stays with its old unit and zoom, so the next paint tries again.
    if (tickBitmap_)
        ::DeleteObject(tickBitmap_);
    tickBitmap_ = bitmap;
    bitmapWidth_ = width;
    bitmapHeight_ = height;
    bitmapUnit_ = unit;
    bitmapZoom_ = zoom;
    return true;
}

void OVRulerBar::PaintScale(HDC dc, const RECT& client)
{
    OVDocument* document = view_ ? view_->GetOVDocument() : nullptr;
    const OVDocDefaults* defaults = document ? document->GetDefaults() : nullptr;
    if (!defaults)
        return;
    const int16_t unit = defaults->measurementUnit;
    const int32_t zoom = view_->GetZoom();
    const Scale scale = ScaleFor(unit, zoom);
    if (!scale.valid) {
        // A unit no preference offers (a damaged file): a blank ruler.
        ::FillRect(dc, &client, static_cast<HBRUSH>(::GetStockObject(LTGRAY_BRUSH)));
        return;
    }
    if (!tickBitmap_ || unit != bitmapUnit_ || zoom != bitmapZoom_)
        if (!BuildTickBitmap(dc, unit, zoom, scale.division))
            return;

    HDC memory = ::CreateCompatibleDC(dc);
    if (!memory)
        return;
    HGDIOBJ oldBitmap = ::SelectObject(memory, tickBitmap_);
    // Angles are in tenths of a degree: 900 turns the vertical bar's labels a quarter turn, to
    // read upwards.
    HFONT font = ::CreateFontA(-9, 0, horizontal_ ? 0 : 900, horizontal_ ? 0 : 900, FW_NORMAL, 0, 0, 0,
                               DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DRAFT_QUALITY,
                               DEFAULT_PITCH | FF_DONTCARE, "Arial");
    HGDIOBJ oldFont = font ? ::SelectObject(dc, font) : nullptr;
    // Opaque text in the face colour blanks out the ticks beneath a label, keeping it readable.
    const int oldMode = ::SetBkMode(dc, OPAQUE);
    const COLORREF oldBack = ::SetBkColor(dc, kFace);

    const POINT scroll = view_->GetScrollPosition();
    const double s = horizontal_ ? double(scroll.x) : double(scroll.y);
    const double extent = horizontal_ ? double(client.right - client.left) : double(client.bottom - client.top);
    // The divisions that touch the visible stretch. With a scroll of 100, an extent of 300 and a
    // division of 72, first is 1 and last is 6, so divisions 1 to 5 are drawn, starting at -28 and
    // ending with one at 260.
    const int first = int(s / scale.division);
    const int last = int((s + extent) / scale.division + 1);
    for (int i = first; i < last; ++i) {
        // Computed from the index each time, not by adding a rounded width, so rounding errors do
        // not build up along the ruler.
        const int at = int(i * scale.division - s);
        const std::string label = Label(scale, i);
        if (horizontal_) {
            ::BitBlt(dc, at, client.top, bitmapWidth_, bitmapHeight_, memory, 0, 0, SRCCOPY);
            ::TextOutA(dc, at + 1, client.top, label.c_str(), int(label.size()));
        } else {
            ::BitBlt(dc, client.left, at, bitmapWidth_, bitmapHeight_, memory, 0, 0, SRCCOPY);
            ::TextOutA(dc, client.left + 1, at, label.c_str(), int(label.size()));
        }
    }

    ::SetBkColor(dc, oldBack);
    ::SetBkMode(dc, oldMode);
    if (font) {
        ::SelectObject(dc, oldFont);
        ::DeleteObject(font);
    }
    ::SelectObject(memory, oldBitmap);
    ::DeleteDC(memory);
}

void OVRulerBar::OnPaint()
{
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    if (dc) {
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        // The background is never erased beforehand, so the copies themselves have to cover the
        // bar.
        PaintScale(dc, client);
    }
    ::EndPaint(m_hWnd, &paint);
}

bool OVRulerBar::CreatePair(OVWindow* view, OVRulerHost* host, CFrameWnd* frame)
{
    if (!view || !host || !frame)
        return false;
    if (host->HasRulers())
        return true;
    if (host->GetVerticalRuler() || host->GetHorizontalRuler())
        RemovePair(host); // half a pair: start again
    OVRulerBar* vertical = new (std::nothrow) OVRulerBar;
    OVRulerBar* horizontal = new (std::nothrow) OVRulerBar;
    // The horizontal bar is tried only after the vertical one succeeded, so on failure it never
    // has a window.
    const bool verticalMade = vertical && vertical->Create(frame, false);
    const bool horizontalMade = verticalMade && horizontal && horizontal->Create(frame, true);
    if (!horizontalMade) {
        // A window that was made deletes its object with it.
        if (verticalMade)
            vertical->DestroyWindow();
        else
            delete vertical;
        // Without a window nothing else would delete it; a null pointer is harmless here.
        delete horizontal;
        host->LayOutRulers();
        return false;
    }
    // The host has the pair before the final layout, which gives the bars their places; Place only
    // shows them.
    host->SetRulers(vertical, horizontal);
    vertical->Place(view, true);
    horizontal->Place(view, false);
    host->LayOutRulers();
    return true;
}

void OVRulerBar::RemovePair(OVRulerHost* host)
{
    if (!host)
        return;
    OVRulerBar* vertical = host->GetVerticalRuler();
    OVRulerBar* horizontal = host->GetHorizontalRuler();
    // The host forgets the bars before they are destroyed, because destroying a window also
    // deletes its object and would leave the host with dangling pointers.
    host->SetRulers(nullptr, nullptr);
    if (vertical)
        vertical->DestroyWindow();
    if (horizontal)
        horizontal->DestroyWindow();
    host->LayOutRulers();
}
