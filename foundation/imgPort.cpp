/*
 * Draws through a Windows device context, turning document coordinates into pixels and drawing
 * state into GDI pens, brushes and regions. BeginDraw takes the context and sets fresh state;
 * EndDraw deselects and deletes the port's objects before it lets the context go. A point is
 * offset by the origin, scaled by a percent and then turned about a centre held in pixels.
 * ApplyPenAndBrush reads the working state and selects solid pens and brushes from small rings of
 * kept objects, while a metafile gets new ones each time. Between OpenRegion and CloseRegion,
 * recorded shapes are united into one region.
 */
#include "foundation/imgPort.h"

#include "foundation/DCModes.h"
#include "foundation/VPatternBrushTable.h"

#include <algorithm>
#include <climits>

namespace {

int32_t ClampToInt32(int64_t value)
{
    return int32_t(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, value)));
}

int16_t ClampToInt16(int64_t value)
{
    return int16_t(std::max<int64_t>(INT16_MIN, std::min<int64_t>(INT16_MAX, value)));
}

// The turning steps on any point type with members v and h.
template <typename T>
void TurnPoint(T& v, T& h, uint16_t flags, T cv, T ch)
{
    // The steps run in a fixed order, each on the result of the one before, so quarter and half
    // turn together give three quarters. With v running down, the quarter turn is clockwise: about
    // (v 10, h 10), the point (v 10, h 15) goes to (v 15, h 10).
    if (flags & imgPort::kQuarterTurn) {
        T dv = v - cv, dh = h - ch;
        v = cv + dh;
        h = ch - dv;
    }
    if (flags & imgPort::kHalfTurn) {
        T dv = v - cv, dh = h - ch;
        v = cv - dv;
        h = ch - dh;
    }
    if (flags & imgPort::kMirror)
        h = ch - (h - ch);
}

template <typename T>
void TurnRect(T& top, T& left, T& bottom, T& right, uint16_t flags, T cv, T ch)
{
    // A quarter turn swaps the sides, so both are measured before an edge changes. About (0, 0),
    // top 0, left 0, bottom 10, right 20 becomes top 0, left -10, bottom 20, right 0.
    if (flags & imgPort::kQuarterTurn) {
        T height = bottom - top, width = right - left;
        T newTop = cv + (left - ch);
        T newLeft = ch - (bottom - cv);
        top = newTop;
        left = newLeft;
        bottom = top + width;
        right = left + height;
    }
    // The old left edge becomes the right one. About h 10, a span from 12 to 15 becomes 5 to 8.
    if (flags & imgPort::kHalfTurn) {
        T height = bottom - top, width = right - left;
        right = ch - (left - ch);
        bottom = cv - (top - cv);
        left = right - width;
        top = bottom - height;
    }
    if (flags & imgPort::kMirror) {
        T width = right - left;
        right = ch - (left - ch);
        left = right - width;
    }
    // Runs even with no turning flag, so a rectangle given with its edges reversed comes out
    // ordered.
    if (top > bottom)
        std::swap(top, bottom);
    if (left > right)
        std::swap(left, right);
}

} // namespace

imgPort::imgPort()
{
    RegisterOwnClass();
}

imgPort::~imgPort()
{
    if (BeginDestructorRelease())
        imgPort::Release();
}

void imgPort::Release()
{
    // When a release is already under way the cleanup is skipped and only the base class is
    // called.
    if (!IsReleaseUnderWay()) {
        ReleaseGdiObjects();
        DeleteRegion();
        recording_ = false;
        pointBuffer_.FreeIfUnlocked();
        textBuffer_.FreeIfUnlocked();
    }
    VObject::Release();
}

// ---- The drawing pass ----

void imgPort::Reset()
{
    // Leaves the context, origin, pen and brush objects and drawing state alone; BeginDraw deals
    // with those itself.
    DeleteRegion();
    recording_ = false;
    pointBuffer_.FreeIfUnlocked();
    textBuffer_.FreeIfUnlocked();
    rotation_ = 0;
    deviceCentre_ = POINT{0, 0};
    documentCentre_ = VPoint();
    zoom_ = 100;
    visibleRect_ = VRect();
    visibleRectSet_ = false;
}

void imgPort::BeginDraw(HDC dc, void* unused, bool printing, int32_t fontScaling)
{
    (void)unused;
    if (dc_)
        EndDraw(); // a pass left open: give its context back first
    Reset();
    dc_ = dc;
    measureDC_ = nullptr;
    createdFont_ = nullptr;
    // Needs dc_ set first, because the starting pen colour is read from the context.
    LoadStateFromDC();
    origin_ = VPoint();
    fontScaling_ = fontScaling;
    printing_ = printing;
    onScreen_ = !printing;
    // Comes after Reset, which would put the printer's zoom back to 100.
    if (printing && dc)
        SetUpPrinterScaling(ReadDeviceMetrics(dc));
}

void imgPort::LoadStateFromDC()
{
    VPortState state;
    // The context's text colour becomes the pen colour. Without a context, or when the call fails,
    // the pen has no colour.
    COLORREF text = dc_ ? ::GetTextColor(dc_) : CLR_INVALID;
    if (text == CLR_INVALID)
        state.penColor.kind = VColor::kNone;
    else
        state.penColor = VColor::FromColorRef(text);
    state.penKind = kPortColor;
    state.penWidth = 1;
    state.fillColor = VColor::kWhite;
    state.fillKind = kPortColor;
    state.textColor = VColor::kBlack;
    state.fontNumber = 0;
    state.textSize = 12;
    state.textStyle = 0;
    state.textAlignment = 0;
    state.beginArrow = state.endArrow = state.insideArrow = 0;
    state.lineStyle = 0;
    state.cornerSize = 25;
    state.penMode = kPenCopy;
    state.closeFrame = 1;
    // Both copies start equal. SetPenMode changes current_, while ApplyPenAndBrush draws from
    // working_.
    current_ = state;
    working_ = state;
}

void imgPort::EndDraw()
{
    // Must run while dc_ is still set, or the objects could not be taken out of the context before
    // they are deleted.
    ReleaseGdiObjects();
    pointBuffer_.FreeIfUnlocked();
    textBuffer_.FreeIfUnlocked();
    dc_ = nullptr;
    measureDC_ = nullptr;
}

void imgPort::ReleaseGdiObjects()
{
    // Windows does not delete a pen, brush or font that is selected in a context, so stock objects
    // take their places first. The font is replaced only if the port owns one, which leaves a
    // caller's font selected.
    if (dc_) {
        ::SelectObject(dc_, ::GetStockObject(NULL_BRUSH));
        ::SelectObject(dc_, ::GetStockObject(NULL_PEN));
        if (createdFont_)
            ::SelectObject(dc_, ::GetStockObject(SYSTEM_FONT));
        if (measureDC_ && createdFont_)
            ::SelectObject(measureDC_, ::GetStockObject(SYSTEM_FONT));
    }
    // Kept brushes and pens are selected as not made by the port, so they are not held here as
    // well and no handle is deleted twice.
    if (createdBrush_)
        ::DeleteObject(createdBrush_);
    if (createdPen_)
        ::DeleteObject(createdPen_);
    if (createdFont_)
        ::DeleteObject(createdFont_);
    createdBrush_ = nullptr;
    createdPen_ = nullptr;
    createdFont_ = nullptr;
    for (KeptBrush& kept : keptBrushes_) {
        if (kept.brush)
            ::DeleteObject(kept.brush);
        // Emptied so that a later colour lookup cannot match a deleted brush.
        kept = {};
    }
    for (KeptPen& kept : keptPens_) {
        if (kept.pen)
            ::DeleteObject(kept.pen);
        kept = {};
    }
}

// Returns the earlier context so that a caller can put it back. The drawing context is left out of
// the font swap because it still needs the font; ReleaseGdiObjects clears it there.
HDC imgPort::SetMeasureDC(HDC dc)
{
    HDC previous = measureDC_;
    // A context the port lets go of must not keep the port's font selected:
    // it could not be deleted while selected there.
    if (previous && previous != dc && previous != dc_ && createdFont_)
        ::SelectObject(previous, ::GetStockObject(SYSTEM_FONT));
    measureDC_ = dc;
    return previous;
}

// ---- State ----

int32_t imgPort::SetPenMode(int32_t mode)
{
    int32_t previous = current_.penMode;
    // A mode that RasterOpFor does not list is accepted here and draws as a plain copy.
    current_.penMode = mode;
    return previous;
}

void imgPort::SetRotation(uint16_t flags, VPoint centre)
{
    documentCentre_ = centre;
    // The centre is stored in pixels at the present origin and zoom. A later change of either does
    // not move it, so the rotation has to be set after them.
    deviceCentre_ = MapPoint(centre, zoom_);
    rotation_ = flags;
}

uint16_t imgPort::GetRotation(VPoint* centre) const
{
    if (centre)
        *centre = documentCentre_;
    return rotation_;
}

void imgPort::SetVisibleRect(const VRect& rect)
{
    visibleRect_ = rect;
    visibleRectSet_ = true;
}

bool imgPort::GetVisibleRect(VRect* rect) const
{
    // The rectangle is handed out even when the result is false, which means that none was set
    // since the last Reset.
    if (rect)
        *rect = visibleRect_;
    return visibleRectSet_;
}

// ---- Coordinates ----

int32_t imgPort::ScaleByPercent(int32_t value, int percent)
{
    if (percent == 100)
        return value;
    // The product is taken in 64 bits so it cannot overflow. The result is at least 1: a value of
    // 1 at 50 percent stays 1 instead of vanishing. At exactly 100 percent even 0 or a negative
    // value passes unchanged.
    int32_t scaled = ClampToInt32(int64_t(value) * percent / 100);
    return std::max<int32_t>(scaled, 1);
}

int16_t imgPort::ScaleShortByPercent(int16_t value, int percent)
{
    // Rounds towards 0, unlike ScaleCoordinate: -3 at 50 percent gives -1 here and -2 there.
    return ClampToInt16(int64_t(value) * percent / 100);
}

int32_t imgPort::ScaleCoordinate(int32_t value, int percent)
{
    // Rounded down, also below 0: a place moved by whole pixels maps to the
    // pixels moved, so a drawing cut into bands or pages at any offset draws
    // as it does whole.
    const int64_t scaled = int64_t(value) * percent;
    // At 50 percent the places -3, -1, 1 and 3 map to -2, -1, 0 and 1: equal steps, also across 0.
    // Plain division would put both -1 and 1 on 0.
    const int64_t down = scaled >= 0 ? scaled / 100 : -((-scaled + 99) / 100);
    return ClampToInt32(down);
}

POINT imgPort::OffsetAndScale(VPoint point, int percent) const
{
    // A percent below 1 stands for the port's own zoom.
    if (percent < 1)
        percent = zoom_;
    POINT out;
    // The origin is added before scaling, in 32 bits, so the sum of short coordinates does not
    // wrap. With origin -10 and 416 percent, h 100 gives 90 * 416 / 100, rounded down to 374.
    out.x = ScaleCoordinate(int32_t(point.h) + origin_.h, percent);
    out.y = ScaleCoordinate(int32_t(point.v) + origin_.v, percent);
    return out;
}

POINT imgPort::MapPoint(VPoint point, int percent) const
{
    POINT out = OffsetAndScale(point, percent);
    // Turning comes last because deviceCentre_ is in scaled pixels.
    RotateFlipPoint(out, rotation_, deviceCentre_);
    return out;
}

void imgPort::MapPoints(const VPoint* points, POINT* out, int count, int percent) const
{
    if (!points || !out)
        return;
    for (int i = 0; i < count; ++i)
        out[i] = MapPoint(points[i], percent);
}

RECT imgPort::MapRect(const VRect& rect, int percent) const
{
    // Each corner is mapped by itself instead of scaling the width and height, so rectangles that
    // share an edge in the document share it in pixels too.
    POINT topLeft = OffsetAndScale(rect.TopLeft(), percent);
    POINT bottomRight = OffsetAndScale(rect.BottomRight(), percent);
    RECT out = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    RotateFlipRect(out, rotation_, deviceCentre_);
    return out;
}

void imgPort::OffsetByOrigin(VRect& rect) const
{
    // Edges stop at the 16-bit limits instead of wrapping, so a rectangle there can shrink: a
    // right edge of 32760 moved by 20 becomes 32767.
    rect.top = ClampToInt16(int32_t(rect.top) + origin_.v);
    rect.left = ClampToInt16(int32_t(rect.left) + origin_.h);
    rect.bottom = ClampToInt16(int32_t(rect.bottom) + origin_.v);
    rect.right = ClampToInt16(int32_t(rect.right) + origin_.h);
}

void imgPort::OffsetByOrigin(VPoint& point) const
{
    point.v = ClampToInt16(int32_t(point.v) + origin_.v);
    point.h = ClampToInt16(int32_t(point.h) + origin_.h);
}

void imgPort::RotateFlipPoint(VPoint& point, uint16_t flags, VPoint centre)
{
    // Turning needs more than 16 bits on the way: h -32768 mirrored about 32767 is 98302, which is
    // clamped only at the end.
    int32_t v = point.v, h = point.h;
    TurnPoint<int32_t>(v, h, flags, centre.v, centre.h);
    point.v = ClampToInt16(v);
    point.h = ClampToInt16(h);
}

void imgPort::RotateFlipPoint(POINT& point, uint16_t flags, POINT centre)
{
    // Worked in 64 bits for the same reason, as reflecting a 32-bit coordinate can leave the
    // 32-bit range.
    int64_t v = point.y, h = point.x;
    TurnPoint<int64_t>(v, h, flags, centre.y, centre.x);
    point.y = ClampToInt32(v);
    point.x = ClampToInt32(h);
}

void imgPort::RotateFlipRect(VRect& rect, uint16_t flags, VPoint centre)
{
    int32_t top = rect.top, left = rect.left, bottom = rect.bottom, right = rect.right;
    TurnRect<int32_t>(top, left, bottom, right, flags, centre.v, centre.h);
    rect = VRect(ClampToInt16(top), ClampToInt16(left), ClampToInt16(bottom), ClampToInt16(right));
}

void imgPort::RotateFlipRect(RECT& rect, uint16_t flags, POINT centre)
{
    int64_t top = rect.top, left = rect.left, bottom = rect.bottom, right = rect.right;
    TurnRect<int64_t>(top, left, bottom, right, flags, centre.y, centre.x);
    rect = RECT{ClampToInt32(left), ClampToInt32(top), ClampToInt32(right), ClampToInt32(bottom)};
}

POINT* imgPort::LockTurnedPoints(const POINT* points, int count)
{
    // The caller's array stays unchanged; the copy lives in the port's shared buffer. The points
    // must already be in device pixels, since they are turned but neither offset nor scaled. Null
    // means a count of 0 or less, or no memory.
    POINT* turned = count > 0 ? pointBuffer_.LockArray<POINT>(size_t(count)) : nullptr;
    if (!turned)
        return nullptr;
    for (int i = 0; i < count; ++i) {
        turned[i] = points[i];
        RotateFlipPoint(turned[i], rotation_, deviceCentre_);
    }
    return turned;
}

// ---- Clipping and the context's origin ----

bool imgPort::ClipRect(const RECT& rect)
{
    if (!dc_)
        return false;
    // The rectangle is in device units and replaces the clip instead of narrowing it.
    // SelectClipRgn takes a copy, so the region is deleted whether or not it succeeds.
    HRGN clip = ::CreateRectRgnIndirect(&rect);
    if (!clip)
        return false;
    bool done = ::SelectClipRgn(dc_, clip) != ERROR;
    ::DeleteObject(clip);
    return done;
}

bool imgPort::ExcludeRect(const RECT& rect)
{
    if (!dc_)
        return false;
    RECT box;
    if (::GetClipBox(dc_, &box) == ERROR)
        return false;
    // GetClipBox answers in logical units but clip regions are in device units, so the corners are
    // converted. The new clip is built from this bounding box.
    POINT corners[2] = {{box.left, box.top}, {box.right, box.bottom}};
    ::LPtoDP(dc_, corners, 2);
    HRGN clip = ::CreateRectRgn(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
    HRGN cut = ::CreateRectRgnIndirect(&rect);
    bool done = false;
    // A cut that covers the whole box leaves an empty region, which counts as success and clips
    // out everything.
    if (clip && cut && ::CombineRgn(clip, clip, cut, RGN_DIFF) != ERROR)
        done = ::SelectClipRgn(dc_, clip) != ERROR;
    if (clip)
        ::DeleteObject(clip);
    if (cut)
        ::DeleteObject(cut);
    return done;
}

bool imgPort::SetOrigin(POINT origin)
{
    // Moves the context's viewport, in device units. It is separate from origin_, which is added
    // to document points before scaling.
    return dc_ && ::SetViewportOrgEx(dc_, origin.x, origin.y, nullptr);
}

bool imgPort::GetOrigin(POINT* origin) const
{
    // The caller's point is written only on success.
    POINT found = {0, 0};
    if (!dc_ || !::GetViewportOrgEx(dc_, &found))
        return false;
    if (origin)
        *origin = found;
    return true;
}

// ---- Region recording ----

int imgPort::OpenRegion()
{
    // A second open is refused and leaves the shapes recorded so far untouched.
    if (recording_)
        return kRegionAlreadyOpen;
    DeleteRegion();
    recording_ = true;
    return kRegionOk;
}

int imgPort::CloseRegion(HRGN* region)
{
    if (!recording_)
        return kRegionNotOpen;
    // With no shape recorded, the recording stays open and the caller's handle is not written.
    if (!region_)
        return kRegionEmpty;
    // The caller receives a copy of its own to delete. CombineRgn needs an existing region to
    // write to, hence the empty one first.
    if (region) {
        *region = ::CreateRectRgn(0, 0, 0, 0);
        if (*region)
            ::CombineRgn(*region, region_, nullptr, RGN_COPY);
    }
    DeleteRegion();
    recording_ = false;
    return kRegionOk;
}

// Takes over the shape in each case: it is deleted when nothing is being recorded, kept as the
// first region, or merged and then deleted. The caller must not use the handle afterwards.
void imgPort::RecordShape(HRGN shape)
{
    if (!shape)
        return;
    if (!recording_) {
        ::DeleteObject(shape);
        return;
    }
    if (!region_) {
        region_ = shape;
        return;
    }
    ::CombineRgn(region_, region_, shape, RGN_OR);
    ::DeleteObject(shape);
}

void imgPort::DeleteRegion()
{
    if (region_)
        ::DeleteObject(region_);
    region_ = nullptr;
}

// ---- State to Windows objects ----

int imgPort::RasterOpFor(int32_t penMode)
{
    switch (penMode) {
    case kPenOr: return R2_MERGEPEN;
    case kPenXor: return R2_XORPEN;
    case kPenAnd: return R2_MASKPEN;
    case kPenNotCopy: return R2_NOTCOPYPEN;
    case kPenNotOr: return R2_NOTMERGEPEN;
    case kPenNotXor: return R2_NOTXORPEN;
    case kPenNotAnd: return R2_NOTMASKPEN;
    default: return R2_COPYPEN;
    }
}

// With madeByPort the port takes over the brush, and deletes it at once if there is no context to
// select it into. A null brush selects the stock one that paints nothing.
void imgPort::SelectBrush(HBRUSH brush, bool madeByPort)
{
    if (!dc_) {
        if (madeByPort && brush)
            ::DeleteObject(brush);
        return;
    }
    if (!brush) {
        brush = static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
        madeByPort = false;
    }
    // A context that records selects even the brush it has.
    if (::GetCurrentObject(dc_, OBJ_BRUSH) != brush)
        ::SelectObject(dc_, brush);
    // A brush made for one shape goes when another is selected.
    if (createdBrush_ && createdBrush_ != brush)
        ::DeleteObject(createdBrush_);
    // Set only after the old brush was deselected and deleted; a kept or stock brush leaves null
    // here, so the next selection does not delete it.
    createdBrush_ = madeByPort ? brush : nullptr;
}

// Follows the same ownership rules as SelectBrush, with the stock null pen for null.
void imgPort::SelectPen(HPEN pen, bool madeByPort)
{
    if (!dc_) {
        if (madeByPort && pen)
            ::DeleteObject(pen);
        return;
    }
    if (!pen) {
        pen = static_cast<HPEN>(::GetStockObject(NULL_PEN));
        madeByPort = false;
    }
    if (::GetCurrentObject(dc_, OBJ_PEN) != pen)
        ::SelectObject(dc_, pen);
    if (createdPen_ && createdPen_ != pen)
        ::DeleteObject(createdPen_);
    createdPen_ = madeByPort ? pen : nullptr;
}

void imgPort::SelectSolidBrush(COLORREF color)
{
    if (!dc_)
        return;
    // A metafile records every brush as it is selected: it gets its own each time.
    if (drawsIntoMetafile_) {
        SelectBrush(::CreateSolidBrush(color), true);
        return;
    }
    HBRUSH brush = nullptr;
    for (const KeptBrush& kept : keptBrushes_)
        if (kept.brush && kept.color == color)
            brush = kept.brush;
    if (brush) {
        // Passed as not made by the port, or the next selection would delete a brush that its slot
        // still holds.
        SelectBrush(brush, false);
        return;
    }
    brush = ::CreateSolidBrush(color);
    // On failure nothing is filled, instead of filling with whatever brush was selected before.
    if (!brush) {
        SelectBrush(nullptr, false);
        return;
    }
    SelectBrush(brush, false);
    // The new brush takes the place of the one kept longest, which is no
    // longer selected.
    KeptBrush& slot = keptBrushes_[nextKeptBrush_];
    // The slots are reused in turn, by age and not by last use, so a colour in steady use is also
    // made anew once its slot comes round.
    nextKeptBrush_ = (nextKeptBrush_ + 1) % kKeptObjects;
    if (slot.brush)
        ::DeleteObject(slot.brush);
    slot = {brush, color};
}

void imgPort::SelectSolidPen(int width, COLORREF color)
{
    if (!dc_)
        return;
    if (drawsIntoMetafile_) {
        SelectPen(::CreatePen(PS_SOLID, width, color), true);
        return;
    }
    HPEN pen = nullptr;
    // Width is part of the match: one colour at widths 1 and 2 takes two slots.
    for (const KeptPen& kept : keptPens_)
        if (kept.pen && kept.color == color && kept.width == width)
            pen = kept.pen;
    if (pen) {
        SelectPen(pen, false);
        return;
    }
    pen = ::CreatePen(PS_SOLID, width, color);
    if (!pen) {
        SelectPen(nullptr, false);
        return;
    }
    // Selected before the slot is emptied, because the pen that is about to be deleted may be the
    // one now in the context.
    SelectPen(pen, false);
    KeptPen& slot = keptPens_[nextKeptPen_];
    nextKeptPen_ = (nextKeptPen_ + 1) % kKeptObjects;
    if (slot.pen)
        ::DeleteObject(slot.pen);
    slot = {pen, color, width};
}

void imgPort::SelectPatternBrush(int32_t kind, const VColor& color)
{
    // Windows paints a monochrome pattern in the context's text and background colours, so the
    // text colour is what colours the shared brush. It stays changed afterwards.
    if (!dc_)
        return;
    ::SetTextColor(dc_, color.ToColorRef());
    // Windows resets the brush origin when the halftone mode is set, so the
    // origin comes after it.
    ::SetStretchBltMode(dc_, HALFTONE);
    // The brush origin follows the viewport, so the pattern moves with the drawing. The added 8
    // keeps negative values in 0 to 7: a viewport x of -3 gives 5.
    POINT viewport = {0, 0};
    ::GetViewportOrgEx(dc_, &viewport);
    ::SetBrushOrgEx(dc_, ((viewport.x % 8) + 8) % 8, ((viewport.y % 8) + 8) % 8, nullptr);
    if (drawsIntoMetafile_) {
        // A metafile would play the shared brush in black and white.
        const COLORREF back = ::GetBkColor(dc_);
        // If no coloured brush can be made, the shared one below is used after all.
        if (HBRUSH coloured = CreateColouredPatternBrush(kind, color.ToColorRef(),
                                                         back == CLR_INVALID ? RGB(255, 255, 255) : back)) {
            SelectBrush(coloured, true);
            return;
        }
    }
    SelectBrush(GetPatternBrush(kind), false);
}

void imgPort::ApplyPenAndBrush(uint32_t flags)
{
    if (!dc_)
        return;
    // Without kFill the kind counts as none, which selects the null brush. kLineOnly instead
    // leaves the brush in the context as it is.
    int32_t fillKind = (flags & kFill) ? working_.fillKind : kPortNone;
    if (flags & kLineOnly) {
        // No brush paints a line.
    } else if (fillKind >= kPortFirstPattern) {
        SelectPatternBrush(fillKind, working_.fillColor);
    } else if (fillKind == kPortWhite) {
        SelectBrush(static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)), false);
    } else if (fillKind == kPortColor) {
        SelectSolidBrush(working_.fillColor.ToColorRef());
    } else {
        SelectBrush(nullptr, false);
    }

    int32_t penKind = (flags & kFrame) ? working_.penKind : kPortNone;
    // A negative width becomes 0, which Windows draws as a line one pixel wide.
    int width = std::max<int32_t>(working_.penWidth, 0);
    if (penKind == kPortWhite)
        SelectSolidPen(width, RGB(255, 255, 255));
    else if (penKind == kPortColor)
        SelectSolidPen(width, working_.penColor.ToColorRef());
    else if (penKind < kPortFirstPattern)
        SelectPen(nullptr, false);
    // A pattern pen is painted as shapes; the selected pen stays.

    SetROP2IfChanged(dc_, RasterOpFor(working_.penMode));
}

void imgPort::AdoptFont(HFONT font)
{
    // Windows cannot delete a font while it is selected, so the new font must already have
    // replaced the old one in the contexts that used it.
    if (createdFont_ && createdFont_ != font)
        ::DeleteObject(createdFont_);
    createdFont_ = font;
}

// ---- Printer scaling ----

imgPort::DeviceMetrics imgPort::ReadDeviceMetrics(HDC dc)
{
    DeviceMetrics metrics;
    metrics.dpiX = ::GetDeviceCaps(dc, LOGPIXELSX);
    metrics.dpiY = ::GetDeviceCaps(dc, LOGPIXELSY);
    metrics.pageWidthMM = ::GetDeviceCaps(dc, HORZSIZE);
    metrics.pageWidthPixels = ::GetDeviceCaps(dc, HORZRES);
    metrics.pageHeightPixels = ::GetDeviceCaps(dc, VERTRES);
    return metrics;
}

void imgPort::SetUpPrinterScaling(const DeviceMetrics& metrics)
{
    // Pixels per inch over 72, as a percent: 300 dpi gives 416.
    int64_t zoomX = int64_t(metrics.dpiX) * 100 / 72;
    int64_t zoomY = int64_t(metrics.dpiY) * 100 / 72;
    // The zoom is one 16-bit number for both axes, so it serves only when the two agree and fit.
    if (zoomX == zoomY && zoomX >= 1 && zoomX <= INT16_MAX) {
        zoom_ = uint16_t(zoomX);
        return;
    }
    // Unequal resolutions: let the context's own mapping scale, isotropically.
    zoom_ = 100;
    // Page width in points, from 25.4 mm and 72 points to the inch: 210 mm gives 595. It serves as
    // both window extents because the isotropic mode keeps units square, and zoom_ stays 100 so
    // that nothing is scaled twice.
    int w = int(int64_t(metrics.pageWidthMM) * 720 / 254);
    if (!dc_ || w <= 0 || metrics.pageWidthPixels <= 0 || metrics.pageHeightPixels <= 0)
        return; // nothing sound to map to: stay one unit per pixel
    ::SetMapMode(dc_, MM_ISOTROPIC);
    ::SetWindowExtEx(dc_, w, w, nullptr);
    ::SetViewportExtEx(dc_, metrics.pageWidthPixels, metrics.pageHeightPixels, nullptr);
}
