/*
 * Measures and draws runs of single-byte text with faces from the shared font cache. Measure,
 * CharWidths and Metrics look up a face at the document size, while drawing looks one up at the
 * zoomed size and the port's rotation, then adjusts the character advances so that the run fills
 * the box it was given. TETextSession remembers the context, its former background mode and the
 * current text colour from run to run, which spares repeated state calls. The static DrawLine is a
 * session of a single run.
 */
#include "text/TETextPainter.h"

#include "foundation/DCModes.h"
#include "foundation/imgPort.h"
#include "text/TEFontCache.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr int32_t kGreekingSize = 5;
constexpr int32_t kGreyFill = 9;
constexpr int32_t kNoPen = 1;
constexpr uint32_t kFontStyleBits = 0x0F;

// The angle runs against the port's turn: a quarter turn gives 270, and both flags together, three
// quarters, give 90. The mirror flag is masked out first because it does not change the font's
// angle.
int AngleFor(uint16_t rotation)
{
    switch (rotation & (imgPort::kQuarterTurn | imgPort::kHalfTurn)) {
    case imgPort::kQuarterTurn: return 270;
    case imgPort::kHalfTurn: return 180;
    case imgPort::kQuarterTurn | imgPort::kHalfTurn: return 90;
    default: return 0;
    }
}

HDC MeasuringContext(imgPort* port)
{
    return port->IsPrinting() ? port->GetDrawDC() : port->GetMeasureDC();
}

const TEFontCache::Face* MeasuringFace(imgPort* port, int32_t font, int32_t size, uint32_t style)
{
    if (!port)
        return nullptr;
    HDC dc = MeasuringContext(port);
    if (!dc)
        return nullptr;
    // Measuring uses angle 0 even on a rotated port, so widths and heights do not depend on the
    // rotation; drawing passes the real angle.
    return TEFontCache::Shared().Find(dc, font, std::max<int32_t>(size, 1), style & kFontStyleBits, 0,
                                      port->IsPrinting());
}

// Limits the value to the 16-bit range instead of letting it wrap: 40000 becomes 32767, not a
// negative extent.
int16_t ClampShort(int64_t value)
{
    return int16_t(std::max<int64_t>(INT16_MIN, std::min<int64_t>(INT16_MAX, value)));
}

} // namespace

VPoint TETextPainter::Measure(imgPort* port, int32_t font, int32_t size, uint32_t style, const char* text,
                              int length)
{
    const TEFontCache::Face* face = MeasuringFace(port, font, size, style);
    if (!face || !text || length <= 0)
        return VPoint();
    // The sum is 64 bits wide so that a long run cannot overflow it. Bytes from 128 up would be
    // negative in a signed char, hence the cast before indexing.
    int64_t width = 0;
    for (int i = 0; i < length; ++i)
        width += face->widths[static_cast<unsigned char>(text[i])];
    return VPoint(ClampShort(int64_t(face->height) * face->heightPercent / 100),
                  ClampShort(width * face->widthPercent / 100));
}

int32_t TETextPainter::CharWidths(imgPort* port, int32_t font, int32_t size, uint32_t style, const char* text,
                                  int length, int32_t* widths)
{
    const TEFontCache::Face* face = MeasuringFace(port, font, size, style);
    if (!face || !text || length <= 0)
        return 0;
    // Each width is cut to whole units by itself, so the total matches the entries in `widths` but
    // can fall below Measure's result: at 95 percent, two characters 9 wide give 8 + 8 = 16 here
    // and 17 there.
    int64_t total = 0;
    for (int i = 0; i < length; ++i) {
        const int32_t own = int32_t(int64_t(face->widths[static_cast<unsigned char>(text[i])]) * face->widthPercent / 100);
        if (widths)
            widths[i] = own;
        total += own;
    }
    return int32_t(total);
}

TEFontMetrics TETextPainter::Metrics(imgPort* port, int32_t font, int32_t size, uint32_t style)
{
    TEFontMetrics metrics;
    const TEFontCache::Face* face = MeasuringFace(port, font, size, style);
    if (!face)
        return metrics;
    metrics.ascent = ClampShort(int64_t(face->ascent) * face->heightPercent / 100);
    metrics.descent = ClampShort(int64_t(face->descent) * face->heightPercent / 100);
    metrics.height = ClampShort(int64_t(face->height) * face->heightPercent / 100);
    return metrics;
}

bool TETextPainter::DrawLine(imgPort* port, const char* text, int length, const VRect& box, int16_t baseline,
                             int32_t font, int32_t size, uint32_t style, const VColor& color, const VRect* clip)
{
    TETextSession session(port);
    return session.DrawLine(text, length, box, baseline, font, size, style, color, clip);
}

// Only the background mode is put back; font, alignment and colour stay as the last run left them.
// The context must still be valid here. m_dc is null when no run got as far as text output.
TETextSession::~TETextSession()
{
    if (m_dc)
        SetBkModeIfChanged(m_dc, m_previousMode);
}

bool TETextSession::DrawLine(const char* text, int length, const VRect& box, int16_t baseline, int32_t font,
                             int32_t size, uint32_t style, const VColor& color, const VRect* clip)
{
    imgPort* port = m_port;
    if (!port || !port->GetDrawDC() || !text)
        return false;
    if (length <= 0)
        return true;
    HDC dc = port->GetDrawDC();
    const int32_t scaled = imgPort::ScaleByPercent(std::max<int32_t>(size, 1), port->Zoom());
    // A 10-point run at 50 percent zoom comes to 5, so a filled bar covers its box and no font is
    // looked up. Off the screen the text itself is drawn at any size.
    if (port->IsOnScreen() && scaled <= kGreekingSize)
        return port->DrawRectWith(box, color, color, kNoPen, kGreyFill, 1);

    VPoint centre;
    const uint16_t rotation = port->GetRotation(&centre);
    // A metafile context measures nothing: a face first made there would
    // keep widths and metrics of 0 for every later use.
    HDC measure = port->DrawsIntoMetafile() ? MeasuringContext(port) : dc;
    const TEFontCache::Face* face = TEFontCache::Shared().Find(measure, font, scaled, style & kFontStyleBits,
                                                               AngleFor(rotation), port->IsPrinting());
    if (!face)
        return false;

    // VPoint takes the vertical value first. Both ends go through the port's mapping, so the
    // target width is the distance between the box's edges in device units.
    const POINT start = port->OffsetAndScale(VPoint(baseline, box.left));
    const POINT finish = port->OffsetAndScale(VPoint(baseline, box.right));
    const int32_t width = finish.x - start.x;

    // Each character's own width, then the difference spread over them.
    INT local[64];
    // Runs of up to 64 characters use the stack array. The vector is declared at this level
    // because `advances` may point into it until ExtTextOutA has read it.
    std::vector<INT> heap;
    INT* advances = local;
    if (length > 64) {
        heap.resize(size_t(length));
        advances = heap.data();
    }
    int64_t total = 0;
    for (int i = 0; i < length; ++i) {
        advances[i] = INT(int64_t(face->widths[static_cast<unsigned char>(text[i])]) * face->widthPercent / 100);
        total += advances[i];
    }
    // At any other percentage the font's own advances differ from the scaled ones, so the array
    // must be passed even when the run already fits.
    bool useAdvances = face->widthPercent != 100;
    const int64_t difference = width - total;
    // One unit of slack is left alone to keep the natural spacing; a run that is too wide by even
    // one unit is squeezed.
    if (difference < 0 || difference >= 2) {
        const int64_t magnitude = std::llabs(difference), sign = difference < 0 ? -1 : 1;
        int64_t given = 0;
        for (int i = 0; i < length; ++i) {
            // Each character gets the growth of a running total, so the shares add up to the whole
            // difference: 5 over three characters falls due as 1, 3, 5 and is given as 1, 2, 2.
            const int64_t due = magnitude * (i + 1) / length;
            advances[i] += INT(sign * (due - given));
            given = due;
        }
        useAdvances = true;
    }

    POINT reference = start;
    const uint16_t turn = rotation & (imgPort::kQuarterTurn | imgPort::kHalfTurn);
    imgPort::RotateFlipPoint(reference, turn, port->DeviceRotationCentre());
    // The run is moved, not its glyphs mirrored. The box is mapped once turned and once also
    // mirrored, and the distance between the two left edges shifts the reference point: edges at
    // 40 and 100 move it 60 to the right.
    if (rotation & imgPort::kMirror) {
        const POINT top = port->OffsetAndScale(box.TopLeft());
        const POINT bottom = port->OffsetAndScale(box.BottomRight());
        RECT unturned = {start.x, top.y, finish.x, bottom.y};
        RECT turned = unturned, mirrored = unturned;
        imgPort::RotateFlipRect(turned, turn, port->DeviceRotationCentre());
        imgPort::RotateFlipRect(mirrored, rotation, port->DeviceRotationCentre());
        reference.x += mirrored.left - turned.left;
    }

    // A run that lies inside its clipping rectangle is drawn unclipped.
    RECT clipRect = {0, 0, 0, 0};
    UINT options = 0;
    const bool inside = clip && box.left >= clip->left && box.right <= clip->right && box.top >= clip->top &&
                        box.bottom <= clip->bottom;
    if (clip && !inside && port->IsOnScreen()) {
        clipRect = port->MapRect(*clip);
        options = ETO_CLIPPED;
    }
    // Selecting a font costs more than drawing a short run: the font stays
    // selected for the next run (the cache deselects it before deleting it).
    TEFontCache::Shared().SelectInto(dc, face);
    // On a change of context the old one gets its background mode back before the new one's is
    // saved, since m_previousMode holds only one value.
    if (m_dc != dc) {
        if (m_dc)
            SetBkModeIfChanged(m_dc, m_previousMode);
        m_dc = dc;
        m_previousMode = SetBkModeIfChanged(dc, TRANSPARENT);
        SetTextAlignIfChanged(dc, TA_LEFT | TA_BASELINE);
        // Starting from the colour the context really has makes the comparison below valid for the
        // first run too.
        m_color = ::GetTextColor(dc);
    }
    const COLORREF wanted = color.ToColorRef();
    if (wanted != m_color) {
        ::SetTextColor(dc, wanted);
        m_color = wanted;
    }
    const BOOL drawn = ::ExtTextOutA(dc, reference.x, reference.y, options, options ? &clipRect : nullptr, text,
                                     UINT(length), useAdvances ? advances : nullptr);
    return drawn != FALSE;
}
