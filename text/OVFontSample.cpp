/*
 * Keeps one set of text attributes and paints a fixed sample string with them. SetSample and Clear
 * only store state and invalidate the window; the drawing happens later, when OnPaint passes its
 * device context to Draw. Draw reads the stored members and changes none, so it can also paint
 * into a context supplied by another caller.
 */
#include "text/OVFontSample.h"

#include "foundation/VRect.h"
#include "foundation/imgPort.h"
#include "text/OVTextAttr.h"

#include <cstring>

namespace {

constexpr VColor kPaneGrey(VColor::kColor, 0xC000, 0xC000, 0xC000);
constexpr int32_t kSolid = 3;
constexpr int32_t kTopLeftText = 0x11;

// A plain cast would wrap: 40000 would become -25536, while here it becomes 32767.
int16_t Clamp16(long value) { return int16_t(value < -32768 ? -32768 : value > 32767 ? 32767 : value); }

} // namespace

void OVFontSample::SetSample(int32_t font, int32_t size, int32_t style, int16_t justification, const VColor& colour,
                             int16_t background)
{
    m_font = font;
    m_size = size;
    m_style = style;
    m_justification = justification;
    m_colour = colour;
    m_background = background;
    m_valid = 1;
    // Without a window the values are only stored, and the first paint picks them up.
    if (m_hWnd)
        Invalidate(true);
}

void OVFontSample::Clear()
{
    // Only the flag falls; the getters go on returning the last attributes.
    m_valid = 0;
    if (m_hWnd)
        Invalidate(true);
}

void OVFontSample::Draw(HDC dc, const RECT& client) const
{
    imgPort port;
    port.BeginDraw(dc, nullptr, false);
    const VRect pane(Clamp16(client.top), Clamp16(client.left), Clamp16(client.bottom), Clamp16(client.right));
    // The grey fill is needed on every paint, because OnEraseBkgnd reports the background as done
    // without painting it.
    port.DrawRectWith(pane, kPaneGrey, kPaneGrey, kSolid, kSolid, 1);
    if (m_valid) {
        const int length = int(std::strlen(kText));
        const VPoint extent = port.MeasureTextWith(kText, length, m_font, m_size, m_style, m_colour);
        const long width = client.right - client.left;
        const long height = client.bottom - client.top;
        long x = 0;
        // Text as wide as the pane or wider stays at 0, so that its beginning is what shows. In a
        // pane 200 wide, a sample 80 wide starts at 120 when right-justified and at 60 when
        // centred.
        if (extent.h < width) {
            if (m_justification & OVTextAttr::kRight)
                x = width - extent.h;
            else if (m_justification & OVTextAttr::kCenter)
                x = width / 2 - extent.h / 2;
        }
        long y = 0;
        if (extent.v < height) {
            if (m_justification & OVTextAttr::kBottom)
                y = height - extent.v;
            else if (m_justification & OVTextAttr::kMiddle)
                y = height / 2 - extent.v / 2;
        }
        // The context belongs to the caller, so its earlier background mode is put back after the
        // text.
        const int mode = ::SetBkMode(dc, m_background == OVTextAttr::kTransparent ? TRANSPARENT : OPAQUE);
        port.DrawTextAtWith(kText, length, VPoint(Clamp16(client.top + y), Clamp16(client.left + x)), m_font,
                            m_size, m_style, m_colour, kTopLeftText);
        ::SetBkMode(dc, mode);
    }
    port.EndDraw();
}

void OVFontSample::OnPaint()
{
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    if (!dc)
        return;
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    Draw(dc, client);
    ::EndPaint(m_hWnd, &paint);
}
