/*
 * Replays a picture by letting the inherited interpreter call back into this class, first for
 * bytes and then for drawing. Play fetches the context, computes the target rectangle, runs the
 * interpreter and puts back the context settings it saved. The read methods share one position in
 * the data. The drawing methods first bring the origin and colours of the context, and for
 * patterned shapes the pattern bitmaps, into line with the interpreter's state, then map picture
 * coordinates and call GDI. The context is obtained in Play, so drawing calls depend on Play
 * having started.
 */
#include "foundation/VPictPlayer.h"

#include "foundation/VColor.h"
#include "foundation/VDCSelection.h"
#include "foundation/VMemoryDC.h"
#include "foundation/VMemoryHandle.h"
#include "foundation/imgPort.h"
#include "text/FontManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr double kPi = 3.141592;
// Radial points of a patterned arc are this many degrees apart at most, so
// that the wedge between them covers the whole ring.
constexpr int kWedgeStep = 45;

// Colour channels are 16 bits wide and keep their high byte: 0x80FF becomes 0x80.
COLORREF ToColorRef(const VPictColor& color)
{
    return RGB(color.red >> 8, color.green >> 8, color.blue >> 8);
}

int32_t Truncate(float value)
{
    // Both limits are the largest float magnitude below 2^31, so the cast further down stays
    // within int32_t. Casting a float outside that range, or NaN, would be undefined.
    if (!(value > -2147483520.0f)) // also NaN
        return INT32_MIN;
    if (value > 2147483520.0f)
        return INT32_MAX;
    return int32_t(value);
}

HBITMAP MakePatternBitmap(const uint8_t pattern[8])
{
    // CreateBitmap takes rows padded to 16 bits. The pattern is inverted so
    // that its set bits take the text colour of the context.
    uint8_t rows[16] = {};
    // Each pattern byte goes to the first half of a 16-bit row; the second half lies beyond the 8
    // pixels of the bitmap. GDI paints clear bits in the text colour, so 0xFF is stored as 0x00
    // and comes out wholly in the foreground.
    for (int i = 0; i < 8; ++i)
        rows[2 * i] = uint8_t(~pattern[i]);
    return ::CreateBitmap(8, 8, 1, 1, rows);
}

// With a null pen GDI leaves out the last column and row of a filled shape. The extra pixel makes
// up for it: 0 to 10 becomes 0 to 11, which fills pixels 0 to 9.
RECT Extended(const RECT& r)
{
    return RECT{r.left, r.top, r.right + 1, r.bottom + 1};
}

// A point of the ellipse of half-axes (width, height) about the centre at
// `degrees` clockwise from twelve o'clock.
POINT RadialPoint(int cx, int cy, int width, int height, int degrees)
{
    // Screen y grows downwards, hence the cosine is subtracted. At 90 degrees the result is (cx +
    // width, cy), at 0 degrees (cx, cy - height).
    const double a = degrees * kPi / 180.0;
    return POINT{cx + int(std::lround(width * std::sin(a))), cy - int(std::lround(height * std::cos(a)))};
}

// The pixels of 2-bit rows, each spread over 4 bits: Windows has no 2-bit
// device-independent bitmap.
void ExpandTwoBitRows(const uint8_t* from, uint8_t* to, uint32_t bytes)
{
    // The output needs twice the bytes and must not overlap the input, as writing runs ahead of
    // reading. The byte 0x1B, pixels 0 1 2 3, becomes 0x01 0x23.
    for (uint32_t i = 0; i < bytes; ++i) {
        const uint8_t b = from[i];
        to[2 * i] = uint8_t(((b >> 6) & 3) << 4 | ((b >> 4) & 3));
        to[2 * i + 1] = uint8_t(((b >> 2) & 3) << 4 | (b & 3));
    }
}

} // namespace

// Null data counts as size 0, so reads of one byte or more fail rather than touch the pointer.
VPictPlayer::VPictPlayer(const void* data, uint32_t size, const VRect& destination, imgPort* port)
    : data_(static_cast<const uint8_t*>(data)), size_(data ? size : 0), port_(port), destination_(destination)
{
}

bool VPictPlayer::Play()
{
    // Without a port or a context the play fails here, before anything that would need restoring
    // has changed.
    dc_ = port_ ? port_->GetDrawDC() : nullptr;
    if (!dc_)
        return false;
    zoom_ = port_->Zoom();
    ::GetViewportOrgEx(dc_, &savedViewportOrigin_);
    const COLORREF textColor = ::GetTextColor(dc_);
    const COLORREF backColor = ::GetBkColor(dc_);
    const UINT textAlign = ::GetTextAlign(dc_);
    const int backMode = ::GetBkMode(dc_);
    // The position and applied origin start afresh, to match the beginning of the data and the
    // viewport origin just saved.
    position_ = 0;
    appliedOrigin_ = VPoint();
    // Moved by the port's origin offset like every other object, so that a
    // picture prints on its own page.
    const POINT topLeft = port_->OffsetAndScale(destination_.TopLeft());
    const POINT bottomRight = port_->OffsetAndScale(destination_.BottomRight());
    scaled_ = RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};

    // The result is held back so that the clean-up below runs whether the interpreter succeeds or
    // fails.
    const bool result = VPictInterpreter::Play();

    penBitmap_.Reset();
    backBitmap_.Reset();
    fillBitmap_.Reset();
    ::SetViewportOrgEx(dc_, savedViewportOrigin_.x, savedViewportOrigin_.y, nullptr);
    ::SetTextColor(dc_, textColor);
    ::SetBkColor(dc_, backColor);
    ::SetTextAlign(dc_, textAlign);
    ::SetBkMode(dc_, backMode);
    return result;
}

// ---- Data -------------------------------------------------------------------------

bool VPictPlayer::ReadBytes(void* destination, uint32_t n)
{
    // A short read still copies what is left and moves to the end, but answers false, so the
    // destination may be partly filled. At the end of the data just a request for 0 bytes
    // succeeds.
    if (position_ >= size_)
        return n == 0;
    const uint32_t count = std::min(n, size_ - position_);
    std::memcpy(destination, data_ + position_, count);
    position_ += count;
    return count == n;
}

bool VPictPlayer::Skip(uint32_t n)
{
    // The position does not pass size_, so the subtraction cannot wrap; adding n to the position
    // instead could. A skip too long ends at size_, which makes later non-empty reads fail too.
    if (n > size_ - position_) {
        position_ = size_;
        return false;
    }
    position_ += n;
    return true;
}

bool VPictPlayer::ReadWord(uint16_t* value)
{
    // Picture data is big-endian whatever the processor: bytes 0x12 0x34 give 0x1234. On failure
    // the value is left untouched.
    uint8_t bytes[2];
    if (!ReadBytes(bytes, 2))
        return false;
    *value = uint16_t(bytes[0] << 8 | bytes[1]);
    return true;
}

bool VPictPlayer::ReadAlignedWord(uint16_t* value)
{
    // Evenness counts from the start of the data, not from the memory address. At position 7 the
    // pad byte is passed over and the word comes from bytes 8 and 9.
    if ((position_ & 1) && position_ < size_)
        ++position_;
    return ReadWord(value);
}

bool VPictPlayer::ReadLong(uint32_t* value)
{
    uint8_t bytes[4];
    if (!ReadBytes(bytes, 4))
        return false;
    *value = uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
    return true;
}

// ---- Mapping and preparation --------------------------------------------------------

POINT VPictPlayer::MapPoint(VPoint point) const
{
    // Each axis has its own ratio, and an empty frame side counts as ratio 1 to avoid dividing by
    // zero. With a frame from 0 to 100 and a target from 50 to 250, h = 30 gives 30 * 2 + 50 =
    // 110.
    const VRect& frame = state_.frame;
    const int32_t frameWidth = frame.Width(), frameHeight = frame.Height();
    const int32_t width = scaled_.right - scaled_.left, height = scaled_.bottom - scaled_.top;
    const float ratioH = (frameWidth == 0 || frameWidth == width) ? 1.0f : float(width) / float(frameWidth);
    const float ratioV = (frameHeight == 0 || frameHeight == height) ? 1.0f : float(height) / float(frameHeight);
    return POINT{Truncate(float(int32_t(point.h) - frame.left) * ratioH + float(scaled_.left)),
                 Truncate(float(int32_t(point.v) - frame.top) * ratioV + float(scaled_.top))};
}

RECT VPictPlayer::MapRect(const VRect& rect) const
{
    // The corners are mapped on their own, rather than a corner and a size, so rectangles sharing
    // an edge in the picture still share it after rounding.
    const POINT topLeft = MapPoint(rect.TopLeft());
    const POINT bottomRight = MapPoint(rect.BottomRight());
    return RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

void VPictPlayer::ApplyOrigin()
{
    // The viewport shift is relative, so just the difference from the origin already applied is
    // added; applying the full origin again would accumulate. Going from h = 0 to h = 20 shifts by
    // -20 before zoom, which moves the drawing left.
    if (state_.origin == appliedOrigin_)
        return;
    const int dx = imgPort::ScaleCoordinate(int32_t(appliedOrigin_.h) - state_.origin.h, zoom_);
    const int dy = imgPort::ScaleCoordinate(int32_t(appliedOrigin_.v) - state_.origin.v, zoom_);
    ::OffsetViewportOrgEx(dc_, dx, dy, nullptr);
    appliedOrigin_ = state_.origin;
}

// These two colours also tint monochrome pattern brushes and 1-bit bitmaps, so they must be
// current before a brush fills or a bitmap is copied.
void VPictPlayer::ApplyColors()
{
    ::SetTextColor(dc_, ToColorRef(state_.foreground));
    ::SetBkColor(dc_, ToColorRef(state_.background));
}

// Bitmaps are rebuilt when the interpreter has flagged a change, and the flag is then cleared.
// Brushes are made from them anew in each drawing call.
void VPictPlayer::ApplyPatterns()
{
    if (state_.penPatternChanged) {
        penBitmap_.Reset(MakePatternBitmap(state_.penPattern));
        state_.penPatternChanged = false;
    }
    if (state_.backPatternChanged) {
        backBitmap_.Reset(MakePatternBitmap(state_.backPattern));
        state_.backPatternChanged = false;
    }
    if (state_.fillPatternChanged) {
        fillBitmap_.Reset(MakePatternBitmap(state_.fillPattern));
        state_.fillPatternChanged = false;
    }
}

int VPictPlayer::PenWidth() const
{
    // The pen's height serves for both directions and follows the zoom, not the stretch from frame
    // to destination. The minimum of 1 keeps a thin pen visible at small zooms.
    return std::max(1, imgPort::ScaleByPercent(state_.penSize.v, zoom_));
}

bool VPictPlayer::PenIsSolid() const
{
    const uint8_t* pattern = state_.penPattern;
    return std::all_of(pattern, pattern + 8, [pattern](uint8_t b) { return b == pattern[0]; });
}

COLORREF VPictPlayer::PenColor() const
{
    // Callers check PenIsSolid first, so the first row speaks for all eight: 0xFF gives the
    // foreground, 0 the background.
    return ToColorRef(state_.penPattern[0] ? state_.foreground : state_.background);
}

// The bitmap stays owned by the player and callers must not delete it. They run Prepare
// beforehand, so that it reflects the current pattern.
HBITMAP VPictPlayer::PatternFor(int verb) const
{
    switch (verb) {
    case kFrame:
    case kPaint:
        return penBitmap_.Get();
    case kErase:
        return backBitmap_.Get();
    case kFill:
        return fillBitmap_.Get();
    default:
        return nullptr;
    }
}

// ---- Lines ------------------------------------------------------------------------------

bool VPictPlayer::DrawLine(VPoint from, VPoint to)
{
    const POINT a = MapPoint(from), b = MapPoint(to);
    Prepare();
    const int w = PenWidth();
    if (PenIsSolid() && w == 1) {
        const COLORREF color = PenColor();
        // The pen is declared before its selection and so destroyed after it, because GDI does not
        // delete an object that is still selected. The other pens and brushes here keep the same
        // order.
        VGdiObject<HPEN> pen(::CreatePen(PS_SOLID, 1, color));
        VDCSelection selected(dc_, pen.Get());
        // QuickDraw lights the end pixel too; LineTo stops before it.
        POINT end = b;
        // A line from x = 10 to 20 is drawn towards 21 and lights 10 to 20. A single point takes
        // the first branch, one step to the left, and lights just itself. A slanted line has no
        // simple next pixel, so its end is set separately.
        if (a.y == b.y)
            end.x += b.x > a.x ? 1 : -1;
        else if (a.x == b.x)
            end.y += b.y > a.y ? 1 : -1;
        else
            ::SetPixel(dc_, b.x, b.y, color);
        ::MoveToEx(dc_, a.x, a.y, nullptr);
        ::LineTo(dc_, end.x, end.y);
        return true;
    }
    // The area a w x w square pen sweeps with its top-left corner on the line.
    VGdiObject<HBRUSH> brush(::CreatePatternBrush(penBitmap_.Get()));
    VDCSelection nullPen(dc_, ::GetStockObject(NULL_PEN));
    VDCSelection selected(dc_, brush.Get());
    // One pixel is added for the edge lost with the null pen. With w = 3, a horizontal line from
    // 10 to 20 ends at 24 and fills columns 10 to 22, the 11 pixels of the line plus w - 1.
    if (a.x == b.x) {
        ::Rectangle(dc_, a.x, std::min(a.y, b.y), a.x + w + 1, std::max(a.y, b.y) + w + 1);
    } else if (a.y == b.y) {
        ::Rectangle(dc_, std::min(a.x, b.x), a.y, std::max(a.x, b.x) + w + 1, a.y + w + 1);
    } else {
        // Sorting the ends by x leaves two cases, a line falling or rising to the right. Each
        // outline joins the outer corners of the two pen squares, and which corners are outer
        // depends on the slope.
        const POINT l = a.x < b.x ? a : b;
        const POINT r = a.x < b.x ? b : a;
        auto at = [](POINT p, int dx, int dy) { return POINT{p.x + dx, p.y + dy}; };
        POINT outline[7];
        if (l.y < r.y) {
            const POINT points[7] = {l, at(l, w, 0), at(r, w, 0), at(r, w, w), at(r, 0, w), at(l, 0, w), l};
            std::copy(points, points + 7, outline);
        } else {
            const POINT points[7] = {l, r, at(r, w, 0), at(r, w, w), at(l, w, w), at(l, 0, w), l};
            std::copy(points, points + 7, outline);
        }
        ::Polygon(dc_, outline, 7);
    }
    return true;
}

// ---- Rectangles, rounded rectangles and ovals ---------------------------------------------

bool VPictPlayer::DrawRect(int verb, const VRect& rect)
{
    return DrawShape(kRectShape, verb, rect, 0, 0);
}

bool VPictPlayer::DrawRoundRect(int verb, const VRect& rect, int16_t ovalWidth, int16_t ovalHeight)
{
    return DrawShape(kRoundRectShape, verb, rect, ovalWidth, ovalHeight);
}

bool VPictPlayer::DrawOval(int verb, const VRect& rect)
{
    return DrawShape(kOvalShape, verb, rect, 0, 0);
}

void VPictPlayer::CallShape(ShapeKind kind, const RECT& r, int ovalWidth, int ovalHeight)
{
    switch (kind) {
    case kRectShape:
        ::Rectangle(dc_, r.left, r.top, r.right, r.bottom);
        break;
    case kRoundRectShape:
        ::RoundRect(dc_, r.left, r.top, r.right, r.bottom, ovalWidth, ovalHeight);
        break;
    case kOvalShape:
        ::Ellipse(dc_, r.left, r.top, r.right, r.bottom);
        break;
    }
}

// The caller owns the region returned. Rounded and elliptic regions come out one pixel short at
// the right and bottom, which the added 1 offsets; a rectangular region needs no such correction.
HRGN VPictPlayer::ShapeRegion(ShapeKind kind, const RECT& r, int ovalWidth, int ovalHeight) const
{
    switch (kind) {
    case kRectShape:
        return ::CreateRectRgn(r.left, r.top, r.right, r.bottom);
    case kRoundRectShape:
        return ::CreateRoundRectRgn(r.left, r.top, r.right + 1, r.bottom + 1, ovalWidth, ovalHeight);
    default:
        return ::CreateEllipticRgn(r.left, r.top, r.right + 1, r.bottom + 1);
    }
}

void VPictPlayer::FramePatterned(ShapeKind kind, const RECT& r, int ovalWidth, int ovalHeight)
{
    const int w = PenWidth();
    VGdiObject<HRGN> band(ShapeRegion(kind, r, ovalWidth, ovalHeight));
    if (!band)
        return;
    // With w = 3 a shape of 20 x 10 at the origin has the inner rectangle 3, 3, 17, 7. At a height
    // of 6 top and bottom meet at 3, and no hole is cut.
    const RECT inner = {r.left + w, r.top + w, r.right - w, r.bottom - w};
    // An inset that leaves nothing inside makes the whole shape the frame.
    if (inner.right > inner.left && inner.bottom > inner.top) {
        // The corner ovals shrink by the pen width on both sides, to keep the band even around the
        // corners: a width of 16 with w = 3 becomes 10.
        VGdiObject<HRGN> hole(ShapeRegion(kind, inner, std::max(0, ovalWidth - 2 * w),
                                          std::max(0, ovalHeight - 2 * w)));
        if (hole)
            ::CombineRgn(band.Get(), band.Get(), hole.Get(), RGN_DIFF);
    }
    VGdiObject<HBRUSH> brush(::CreatePatternBrush(penBitmap_.Get()));
    if (brush)
        ::FillRgn(dc_, band.Get(), brush.Get());
}

bool VPictPlayer::DrawShape(ShapeKind kind, int verb, const VRect& rect, int ovalWidth, int ovalHeight)
{
    const RECT r = MapRect(rect);
    Prepare();
    VDCSelection nullPen(dc_, ::GetStockObject(NULL_PEN));
    // The corner sizes follow the zoom alone, whereas the rectangle is also stretched from the
    // frame to the destination.
    const int ow = imgPort::ScaleCoordinate(ovalWidth, zoom_);
    const int oh = imgPort::ScaleCoordinate(ovalHeight, zoom_);
    if (verb == kFrame) {
        if (!PenIsSolid()) {
            FramePatterned(kind, r, ow, oh);
            return true;
        }
        // PS_INSIDEFRAME keeps a thick pen within the rectangle, as QuickDraw's frames are, so
        // this path passes r without the extra pixel that the filled shapes need.
        VGdiObject<HPEN> pen(::CreatePen(PS_INSIDEFRAME, PenWidth(), PenColor()));
        VDCSelection selectedPen(dc_, pen.Get());
        VDCSelection hollow(dc_, ::GetStockObject(NULL_BRUSH));
        CallShape(kind, r, ow, oh);
        return true;
    }
    const HBITMAP pattern = PatternFor(verb);
    if (!pattern)
        return true; // invert and the reserved verbs draw nothing
    VGdiObject<HBRUSH> brush(::CreatePatternBrush(pattern));
    VDCSelection selected(dc_, brush.Get());
    CallShape(kind, Extended(r), ow, oh);
    return true;
}

// ---- Arcs -------------------------------------------------------------------------------------

bool VPictPlayer::DrawArc(int verb, const VRect& rect, int16_t startAngle, int16_t arcAngle)
{
    Prepare();
    const RECT r = MapRect(rect);
    // Tested before the remainder is taken, since an arc of 360 also leaves 0 and must not be
    // mistaken for an empty one.
    if (arcAngle == 0)
        return true;
    const int start = startAngle % 360;
    const int arc = arcAngle % 360;
    // GDI runs counter-clockwise from the first radial point to the second.
    const int first = arc < 0 ? start : start + arc;
    const int second = arc < 0 ? start + arc : start;
    // The full width and height serve as half-axes, which puts the radial points well outside the
    // oval; GDI uses just their direction. Scaling by both sides makes 45 degrees point through
    // the corner of the rectangle, as QuickDraw measures angles.
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    const int width = r.right - r.left, height = r.bottom - r.top;
    const POINT p1 = RadialPoint(cx, cy, width, height, first);
    const POINT p2 = RadialPoint(cx, cy, width, height, second);
    VDCSelection nullPen(dc_, ::GetStockObject(NULL_PEN));

    if (verb == kFrame && PenIsSolid()) {
        VGdiObject<HPEN> pen(::CreatePen(PS_INSIDEFRAME, PenWidth(), PenColor()));
        VDCSelection selectedPen(dc_, pen.Get());
        VDCSelection hollow(dc_, ::GetStockObject(NULL_BRUSH));
        ::Arc(dc_, r.left, r.top, r.right, r.bottom, p1.x, p1.y, p2.x, p2.y);
        return true;
    }
    if (verb == kFrame) {
        // The ring of the oval less its inset, cut to the wedge of the arc.
        const int w = PenWidth();
        const RECT outer = Extended(r);
        VGdiObject<HRGN> ring(::CreateEllipticRgn(outer.left, outer.top, outer.right, outer.bottom));
        if (!ring)
            return true;
        if (r.right - w > r.left + w && r.bottom - w > r.top + w) {
            VGdiObject<HRGN> hole(::CreateEllipticRgn(r.left + w, r.top + w, r.right - w + 1, r.bottom - w + 1));
            if (hole)
                ::CombineRgn(ring.Get(), ring.Get(), hole.Get(), RGN_DIFF);
        }
        // The wedge: the centre and radial points on an ellipse twice the
        // oval's size, no more than 45 degrees apart, from the start on.
        POINT wedge[2 + 360 / kWedgeStep + 1];
        int count = 0;
        wedge[count++] = POINT{cx, cy};
        const int sweep = std::abs(arc), direction = arc < 0 ? -1 : 1;
        // The last step is cut to the exact sweep: an arc of 100 gives points at 0, 45, 90 and
        // 100. The sweep is at most 359, so no more than nine points follow the centre and the
        // array holds them.
        for (int done = 0;; done += kWedgeStep) {
            const int step = std::min(done, sweep);
            wedge[count++] = RadialPoint(cx, cy, width, height, start + direction * step);
            if (step == sweep)
                break;
        }
        VGdiObject<HRGN> wedgeRegion(::CreatePolygonRgn(wedge, count, WINDING));
        if (wedgeRegion)
            ::CombineRgn(ring.Get(), ring.Get(), wedgeRegion.Get(), RGN_AND);
        VGdiObject<HBRUSH> brush(::CreatePatternBrush(penBitmap_.Get()));
        if (brush)
            ::FillRgn(dc_, ring.Get(), brush.Get());
        return true;
    }
    const HBITMAP pattern = PatternFor(verb);
    if (!pattern)
        return true; // invert and the reserved verbs draw nothing
    VGdiObject<HBRUSH> brush(::CreatePatternBrush(pattern));
    VDCSelection selected(dc_, brush.Get());
    // Pie loses the last column and row under the null pen just as the other filled shapes do.
    const RECT e = Extended(r);
    ::Pie(dc_, e.left, e.top, e.right, e.bottom, p1.x, p1.y, p2.x, p2.y);
    return true;
}

// ---- Polygons ------------------------------------------------------------------------------------

bool VPictPlayer::DrawPoly(int verb, const VPoint* points, int count)
{
    Prepare();
    // No points is not an error: the call succeeds, with the state already applied by Prepare.
    if (!points || count < 1)
        return true;
    if (verb == kFrame) {
        // Pictures close their polygons by repeating the first point.
        for (int i = 0; i + 1 < count; ++i)
            DrawLine(points[i], points[i + 1]);
        return true;
    }
    // The filled interior needs no closing point, because Polygon joins the last point to the
    // first. Failing to get memory for the mapped points is reported as false, unlike a verb that
    // paints nothing.
    const HBITMAP pattern = PatternFor(verb);
    if (!pattern)
        return true;
    VMemoryHandle block;
    POINT* mapped = nullptr;
    if (block.Init(uint32_t(count) * sizeof(POINT), false))
        mapped = static_cast<POINT*>(block.Lock());
    if (!mapped)
        return false;
    for (int i = 0; i < count; ++i)
        mapped[i] = MapPoint(points[i]);
    {
        VGdiObject<HBRUSH> brush(::CreatePatternBrush(pattern));
        VDCSelection nullPen(dc_, ::GetStockObject(NULL_PEN));
        VDCSelection selected(dc_, brush.Get());
        ::Polygon(dc_, mapped, count);
    }
    block.Unlock();
    return true;
}

// ---- Text ------------------------------------------------------------------------------------------

bool VPictPlayer::DrawText(const char* text, int count, VPoint location)
{
    ApplyOrigin();
    ApplyColors();
    const POINT at = MapPoint(location);
    FontManager* fonts = GetFontManager();
    // Without a font manager, font number 0 is used.
    const int32_t font = fonts ? fonts->FindSubstitutedFont(state_.textFont, 0) : 0;
    const VColor color(VColor::kColor, state_.foreground.red, state_.foreground.green, state_.foreground.blue);
    // Bold, italic and underline; QuickDraw's outline, shadow and spacing
    // faces have no Windows counterpart.
    port_->SelectTextFont(font, imgPort::ScaleByPercent(state_.textSize, zoom_), state_.textFace & 0x07, color, 1);
    ::SetTextAlign(dc_, TA_LEFT | TA_BASELINE);
    // Repeated after the font selection, which is also given a colour, so that the interpreter's
    // colours are the ones in force when the text is drawn. The location is the left end of the
    // baseline.
    ApplyColors();
    ::SetBkMode(dc_, TRANSPARENT);
    if (count > 0)
        ::TextOutA(dc_, at.x, at.y, text, count);
    return true;
}

// ---- Bitmaps and pixel maps -----------------------------------------------------------------------

bool VPictPlayer::DrawBitmap(const VPictBitsInfo& info, const uint8_t* bits)
{
    // The colours must be set before the copy: GDI paints the clear bits of a monochrome source in
    // the text colour and the set bits in the background colour.
    ApplyOrigin();
    ApplyColors();
    const RECT d = MapRect(info.destination);
    const int height = info.bounds.Height();
    if (!bits || height <= 0 || info.stride == 0)
        return true;
    // CreateBitmap reads rows padded to 16 bits: the bitmap is as wide as the
    // rows, and odd rows are copied out to even ones.
    const uint32_t stride = (info.stride + 1) & ~1u;
    // A stride of 5 becomes 6 and each row is copied separately; an even stride uses the caller's
    // bits in place. The 0xFF filling makes the padding byte background if it is ever shown.
    std::vector<uint8_t> copy;
    const uint8_t* rows = bits;
    if (stride != info.stride) {
        copy.assign(size_t(stride) * uint32_t(height), 0xFF);
        for (int y = 0; y < height; ++y)
            std::memcpy(copy.data() + size_t(y) * stride, bits + size_t(y) * info.stride, info.stride);
        rows = copy.data();
    }
    VGdiObject<HBITMAP> bitmap(::CreateBitmap(int(stride * 8), height, 1, 1, rows));
    VMemoryDC memory(dc_);
    if (!bitmap || !memory)
        return true;
    VDCSelection selected(memory.Get(), bitmap.Get());
    // Source coordinates are relative to the bounds, whose top left corner is the first bit of the
    // data.
    const int sx = info.source.left - info.bounds.left, sy = info.source.top - info.bounds.top;
    const int sw = info.source.Width(), sh = info.source.Height();
    const int dw = d.right - d.left, dh = d.bottom - d.top;
    if (dw == sw && dh == sh)
        ::BitBlt(dc_, d.left, d.top, dw, dh, memory.Get(), sx, sy, SRCCOPY);
    else
        ::StretchBlt(dc_, d.left, d.top, dw, dh, memory.Get(), sx, sy, sw, sh, SRCCOPY);
    return true;
}

bool VPictPlayer::DrawPixmap(const VPictBitsInfo& info, const VPictColorTable& colors, const uint8_t* bits)
{
    ApplyOrigin();
    const RECT d = MapRect(info.destination);
    const int pixelSize = info.pixelSize;
    if (!bits || info.rows == 0 || info.stride == 0 ||
        (pixelSize != 1 && pixelSize != 2 && pixelSize != 4 && pixelSize != 8))
        return true;
    const int bitCount = pixelSize == 2 ? 4 : pixelSize;
    // The count is held between 0 and what the depth can index, so a table of 300 entries for
    // 8-bit pixels is cut to 256.
    const int colorCount = std::min(std::max(colors.count, 0), 1 << bitCount);

    VMemoryHandle header;
    // GDI expects the colours directly behind the header, hence one block for both, with room for
    // at least one entry.
    auto* bitmapInfo = header.Init(uint32_t(sizeof(BITMAPINFOHEADER) + sizeof(RGBQUAD) * std::max(colorCount, 1)), true)
                           ? static_cast<BITMAPINFO*>(header.Lock())
                           : nullptr;
    if (!bitmapInfo)
        return false;
    BITMAPINFOHEADER& h = bitmapInfo->bmiHeader;
    h.biSize = sizeof(BITMAPINFOHEADER);
    // The width covers the whole row, padding included. GDI takes rows in multiples of four bytes,
    // so the stride must be such a multiple, or a multiple of two for 2-bit pixels, whose rows are
    // doubled below.
    h.biWidth = LONG(info.stride * 8 / uint32_t(pixelSize));
    h.biHeight = LONG(info.rows);
    h.biPlanes = 1;
    h.biBitCount = WORD(bitCount);
    h.biCompression = BI_RGB;
    h.biSizeImage = 0;
    // Resolutions are 16.16 fixed-point dots per inch, turned into dots per metre: 72 gives 2834.
    h.biXPelsPerMeter = LONG((info.horizontalResolution >> 16) * 39.37);
    h.biYPelsPerMeter = LONG((info.verticalResolution >> 16) * 39.37);
    h.biClrUsed = DWORD(colorCount);
    h.biClrImportant = DWORD(colorCount);
    for (int i = 0; i < colorCount; ++i) {
        RGBQUAD& quad = bitmapInfo->bmiColors[i];
        quad.rgbRed = BYTE(colors.entries[i].red >> 8);
        quad.rgbGreen = BYTE(colors.entries[i].green >> 8);
        quad.rgbBlue = BYTE(colors.entries[i].blue >> 8);
        quad.rgbReserved = 0;
    }

    VMemoryHandle expanded;
    const uint8_t* pixels = bits;
    if (pixelSize == 2) {
        // Computed in 64 bits so that the product cannot wrap before it is compared with the size
        // limit.
        const uint64_t bytes = uint64_t(info.stride) * info.rows;
        uint8_t* wide = bytes * 2 <= VMemoryHandle::kMaxSize && expanded.Init(uint32_t(bytes * 2), false)
                            ? static_cast<uint8_t*>(expanded.Lock())
                            : nullptr;
        if (!wide) {
            header.Unlock();
            return false;
        }
        ExpandTwoBitRows(bits, wide, uint32_t(bytes));
        pixels = wide;
    }

    // The source rectangle, relative to the bounds, kept within the image;
    // the destination shrinks with it.
    const int imageWidth = info.bounds.Width(), imageHeight = info.bounds.Height();
    int sx = info.source.left - info.bounds.left, sy = info.source.top - info.bounds.top;
    int sw = info.source.Width(), sh = info.source.Height();
    int64_t dl = d.left, dt = d.top, dr = d.right, db = d.bottom;
    // Suppose the source starts 2 pixels left of the image, is 10 wide and goes to a target 100
    // wide at 0. The target then starts at 100 * 2 / 10 = 20, and 8 source pixels remain. The
    // target edges must be computed before sx, sy, sw and sh are overwritten, as they rest on the
    // old values.
    if (sw > 0 && sh > 0) {
        const int cl = std::max(sx, 0), ct = std::max(sy, 0);
        const int cr = std::min(sx + sw, imageWidth), cb = std::min(sy + sh, imageHeight);
        const int64_t w = dr - dl, ht = db - dt;
        dl = d.left + w * (cl - sx) / sw;
        dr = d.left + w * (cr - sx) / sw;
        dt = d.top + ht * (ct - sy) / sh;
        db = d.top + ht * (cb - sy) / sh;
        sx = cl;
        sy = ct;
        sw = cr - cl;
        sh = cb - ct;
    }
    // A source wholly outside the image ends with no width or height and is skipped. Of 100 rows,
    // a source at 10 with height 20 is counted from 100 - 30 = 70.
    if (sw > 0 && sh > 0 && dr > dl && db > dt) {
        // The rows are bottom-up: the source is counted from the last row.
        ::StretchDIBits(dc_, int(dl), int(dt), int(dr - dl), int(db - dt), sx, int(info.rows) - (sy + sh), sw, sh,
                        pixels, bitmapInfo, DIB_RGB_COLORS, SRCCOPY);
    }
    if (pixels != bits)
        expanded.Unlock();
    header.Unlock();
    return true;
}
