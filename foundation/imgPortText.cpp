// The port's text: lines stretched or squeezed to their rectangle, text at a
// point, word-wrapped text, measuring at the document size, and the grey bar
// that stands for text too small to read on the screen.
#include "foundation/imgPort.h"

#include "foundation/ScopedPortFill.h"
#include "foundation/VPatternBrushTable.h"
#include "text/FontManager.h"
#include "text/OVTextAttr.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Text drawn at this size or below on the screen becomes a grey bar.
constexpr int32_t kGreekingSize = 5;
constexpr int32_t kGreyFill = 9;
// Lines this long measure printable characters through a table.
constexpr int kCachedWidthsFrom = 27;

// A negative length means zero-terminated text and is measured here. Any other length is taken as
// it stands, so such text needs no terminator. Null text has length 0 whatever length came with
// it.
int TextLength(const char* text, int length)
{
    if (!text)
        return 0;
    if (length < 0)
        return int(std::strlen(text));
    return length;
}

// Centre wins when both alignment bits are set, and left is what remains when neither is. The
// other tests of these bits in this file keep the same order.
UINT HorizontalAlign(int32_t alignment)
{
    if (alignment & kAlignCenter)
        return TA_CENTER;
    if (alignment & kAlignRight)
        return TA_RIGHT;
    return TA_LEFT;
}

// Limits a measurement to 16 bits, because a plain cast would wrap: 40000 becomes 32767 here, not
// -25536.
int16_t ClampShort(long long value)
{
    return int16_t(std::max<long long>(INT16_MIN, std::min<long long>(INT16_MAX, value)));
}

// The font's angle for the port's quarter and half turns.
int AngleFor(uint16_t rotation)
{
    // The mask drops the mirror bit, so mirrored text keeps the angle of its turn and stays
    // readable. Both bits together make three quarter turns, hence 90 where a single quarter gives
    // 270.
    switch (rotation & (imgPort::kQuarterTurn | imgPort::kHalfTurn)) {
    case imgPort::kQuarterTurn: return 270;
    case imgPort::kHalfTurn: return 180;
    case imgPort::kQuarterTurn | imgPort::kHalfTurn: return 90;
    default: return 0;
    }
}

} // namespace

// A correction applied to widths GDI reports. Without a font manager or an entry for the font it
// is 100, which leaves them unchanged.
int32_t imgPort::FontWidthPercent(int32_t font) const
{
    FontManager* manager = GetFontManager();
    const OVFontEntry* entry = manager ? manager->GetFontEntry(font) : nullptr;
    return entry ? entry->widthPercent : 100;
}

int32_t imgPort::FontHeightPercent(int32_t font) const
{
    FontManager* manager = GetFontManager();
    const OVFontEntry* entry = manager ? manager->GetFontEntry(font) : nullptr;
    return entry ? entry->heightPercent : 100;
}

// Selects the font into the drawing context and, if it is a separate one, the measuring context,
// so that later extents belong to the font that is drawn. The size is used as given: drawing
// callers apply the zoom first, measuring callers pass the document size.
void imgPort::SelectTextFont(int32_t font, int32_t size, int32_t style, const VColor& color, int32_t alignment)
{
    if (!dc_)
        return;
    // If no font can be made, the stock system font stands in. It is not handed to AdoptFont,
    // which gets null instead, since a stock object is not the port's to own.
    HFONT made = CreateFontHandle(font, uint32_t(style), size, AngleFor(rotation_));
    HFONT system = static_cast<HFONT>(::GetStockObject(SYSTEM_FONT));
    if (!made)
        made = system;
    ::SelectObject(dc_, made);
    if (measureDC_ && measureDC_ != dc_) {
        ::SelectObject(measureDC_, made);
        ::SetTextAlign(measureDC_, TA_LEFT | TA_TOP);
        ::SetTextColor(measureDC_, RGB(255, 255, 255));
    }
    // The previous font is no longer selected anywhere: it can go.
    AdoptFont(made == system ? nullptr : made);
    ::SetTextAlign(dc_, HorizontalAlign(alignment) | TA_TOP);
    ::SetTextColor(dc_, color.ToColorRef());
}

// Needs SelectTextFont to have run for the same font. The result holds the height first and the
// width second, each corrected by the font's percentage: a width of 200 at 90 percent gives 180.
// Empty text or a failed call gives a default point.
VPoint imgPort::MeasureSelected(const char* text, int length, int32_t font)
{
    HDC dc = printing_ ? dc_ : GetMeasureDC();
    SIZE extent = {0, 0};
    if (!dc || length <= 0 || !::GetTextExtentPoint32A(dc, text, length, &extent))
        return VPoint();
    return VPoint(ClampShort(int64_t(extent.cy) * FontHeightPercent(font) / 100),
                  ClampShort(int64_t(extent.cx) * FontWidthPercent(font) / 100));
}

VPoint imgPort::MeasureText(const char* text, int length)
{
    return MeasureTextWith(text, length, current_.fontNumber, current_.textSize, current_.textStyle,
                           current_.textColor);
}

VPoint imgPort::MeasureTextIn(const char* text, int length, const VPortTextStyle& style)
{
    return MeasureTextWith(text, length, style.font, style.size, style.style, style.color);
}

// The zoom is left out on purpose of measuring at the document size, so the result does not change
// with the view. The font stays selected afterwards.
VPoint imgPort::MeasureTextWith(const char* text, int length, int32_t font, int32_t size, int32_t style,
                                const VColor& color)
{
    LoadWorkingState();
    working_.UpdateText(color, size, font, style, -1);
    length = TextLength(text, length);
    if (!dc_ || length == 0)
        return VPoint();
    SelectTextFont(working_.fontNumber, working_.textSize, working_.textStyle, working_.textColor, 0);
    return MeasureSelected(text, length, working_.fontNumber);
}

// The width of one run after the font's correction, with the fraction cut off. Empty runs give 0,
// which lets GetJustifiedCharOffset ask for the part before index 0.
int32_t imgPort::MeasureRun(HDC dc, const char* text, int length, int32_t widthPercent)
{
    SIZE extent = {0, 0};
    if (!dc || length <= 0 || !::GetTextExtentPoint32A(dc, text, length, &extent))
        return 0;
    return int32_t(int64_t(extent.cx) * widthPercent / 100);
}

// Finds how far from the line's start the character at index lies once the line is justified to
// targetWidth. Ten characters 100 wide with 40 before index 4 and a target of 125 leave 25 to
// spread: 25 / 10 * 4 = 10, so the answer is 50. With a target of 90 it is 40 - 4 = 36.
int32_t imgPort::GetJustifiedCharOffset(const char* text, int length, int index, int32_t targetWidth,
                                        int32_t font, int32_t size, int32_t style)
{
    length = TextLength(text, length);
    index = std::max(0, std::min(index, length));
    if (!dc_ || length == 0)
        return 0;
    SelectTextFont(font, size, style, current_.textColor, 0);
    HDC dc = printing_ ? dc_ : GetMeasureDC();
    const int32_t percent = FontWidthPercent(font);
    const int32_t before = MeasureRun(dc, text, index, percent);
    const int32_t total = before + MeasureRun(dc, text + index, length - index, percent);
    // A target of 0 or less asks for the natural, unjustified offset. A line at most one unit
    // short also stays as it is, the same tolerance PlaceTextLine uses.
    const int32_t difference = targetWidth > 0 ? targetWidth - total : 0;
    if (difference >= 0 && difference < 2)
        return before;
    // The difference is spread evenly over the line's characters.
    const double spread = double(std::abs(difference)) / length * index;
    return before + (difference < 0 ? -1 : 1) * int32_t(spread);
}

// ---- Drawing ----

bool imgPort::DrawTextLine(const char* text, int length, const VRect& rect, int16_t baseline)
{
    LoadWorkingState();
    return PlaceTextLine(text, length, rect, baseline);
}

bool imgPort::DrawTextLineWith(const char* text, int length, const VRect& rect, int16_t baseline, int32_t font,
                               int32_t size, int32_t style, const VColor& color, int32_t alignment)
{
    LoadWorkingState();
    working_.UpdateText(color, size, font, style, alignment);
    return PlaceTextLine(text, length, rect, baseline);
}

// Draws one line from the text settings in working_, which callers must have loaded. It measures
// the characters, changes their advances until the line fills the rectangle's width, then turns
// the reference point and prints from there.
bool imgPort::PlaceTextLine(const char* text, int length, const VRect& rect, int16_t baseline)
{
    if (!dc_ || !text)
        return false;
    length = TextLength(text, length);
    // The characters' advances must fit the scratch block: a length beyond
    // that cannot be real text.
    if (!PortScratchBuffer::Holds<INT>(size_t(length)))
        return false;
    // A baseline outside the rectangle is pulled to its nearer edge.
    baseline = std::max(rect.top, std::min(rect.bottom, baseline));
    RECT r = MapRect(rect);
    const int32_t size = ScaleByPercent(std::max<int32_t>(working_.textSize, 1), zoom_);

    // This comes before the test for empty text, so at such sizes an empty line gets its bar too.
    // Off the screen, text is drawn at any size.
    if (onScreen_ && size <= kGreekingSize) {
        // Too small to read: a grey bar in the text colour.
        const ScopedPortFill grey(working_, working_.textColor, kGreyFill);
        // With a fill and no pen GDI leaves out the right and bottom edges, hence the added 1 on
        // both below.
        ApplyPenAndBrush(kFill);
        ::Rectangle(dc_, r.left, r.top, r.right + 1, r.bottom + 1);
        return true;
    }
    if (length == 0)
        return true;

    SelectTextFont(working_.fontNumber, size, working_.textStyle, working_.textColor, working_.textAlignment);
    ::SetBkColor(dc_, RGB(255, 255, 255));

    // The line's ends on the baseline before turning.
    const POINT start = OffsetAndScale(VPoint(baseline, rect.left));
    const POINT finish = OffsetAndScale(VPoint(baseline, rect.right));
    // Taken before turning, so it is the length along the line even when a quarter turn makes the
    // line run vertically.
    const int32_t width = finish.x - start.x;

    // Each character's own width, then the difference spread over them.
    HDC measure = printing_ ? dc_ : GetMeasureDC();
    const int32_t percent = FontWidthPercent(working_.fontNumber);
    // If the block cannot be locked, the line is still drawn, with GDI's own advances and no
    // justification.
    INT* advances = textBuffer_.LockArray<INT>(size_t(length));
    bool spread = false;
    if (advances) {
        INT table[96] = {};
        // One call fetches the widths of characters 32 to 127 for longer lines. If it fails, or
        // for characters outside that range, each one is measured singly.
        const bool cached = length >= kCachedWidthsFrom && ::GetCharWidth32A(measure, 32, 127, table);
        int64_t total = 0;
        for (int i = 0; i < length; ++i) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            INT own = 0;
            if (cached && c >= 32 && c <= 127) {
                own = table[c - 32];
            } else {
                SIZE extent = {0, 0};
                ::GetTextExtentPoint32A(measure, &text[i], 1, &extent);
                own = extent.cx;
            }
            advances[i] = INT(int64_t(own) * percent / 100);
            total += advances[i];
        }
        const int64_t difference = width - total;
        if (difference < 0 || difference >= 2) {
            const int64_t magnitude = std::llabs(difference), sign = difference < 0 ? -1 : 1;
            int64_t given = 0;
            for (int i = 0; i < length; ++i) {
                // Working from the running total keeps rounding from piling up, so the shares add
                // up exactly. A difference of 7 over 4 characters is due 1, 3, 5 and 7, which
                // gives them 1, 2, 2 and 2.
                const int64_t due = magnitude * (i + 1) / length;
                advances[i] += INT(sign * (due - given));
                given = due;
            }
            spread = true;
        }
    }

    // The reference point for the alignment, turned with the port; a mirror
    // moves the line to the mirrored rectangle but keeps it readable.
    POINT reference = start;
    if (working_.textAlignment & kAlignCenter)
        reference.x = (start.x + finish.x) / 2;
    else if (working_.textAlignment & kAlignRight)
        reference = finish;
    const uint16_t turn = rotation_ & (kQuarterTurn | kHalfTurn);
    // Only the turn is applied here, without the mirror, which would otherwise move the point to
    // the wrong end of the text.
    RotateFlipPoint(reference, turn, deviceCentre_);
    if (rotation_ & kMirror) {
        RECT unturned = {start.x, OffsetAndScale(rect.TopLeft()).y, finish.x, OffsetAndScale(rect.BottomRight()).y};
        RECT turned = unturned, mirrored = unturned;
        RotateFlipRect(turned, turn, deviceCentre_);
        RotateFlipRect(mirrored, rotation_, deviceCentre_);
        // Only the horizontal distance between the two rectangles is added: with left edges at 20
        // and 140 the text moves by 120.
        reference.x += mirrored.left - turned.left;
    }
    ::SetTextAlign(dc_, HorizontalAlign(working_.textAlignment) | TA_BASELINE);
    const UINT options = onScreen_ ? ETO_CLIPPED : 0;
    ::ExtTextOutA(dc_, reference.x, reference.y, options, onScreen_ ? &r : nullptr, text, UINT(length),
                  spread ? advances : nullptr);
    // The advances must stay locked until ExtTextOutA has read them.
    if (advances)
        textBuffer_.Unlock();
    return true;
}

bool imgPort::DrawTextAt(const char* text, int length, VPoint point, const VPortTextStyle& style)
{
    return DrawTextAtWith(text, length, point, style.font, style.size, style.style, style.color, style.alignment);
}

// The point marks the top of the text, at its left, centre or right by alignment. The characters
// keep their natural advances, and no grey bar replaces small text. Empty text counts as drawn.
bool imgPort::DrawTextAtWith(const char* text, int length, VPoint point, int32_t font, int32_t size,
                             int32_t style, const VColor& color, int32_t alignment)
{
    LoadWorkingState();
    working_.UpdateText(color, size, font, style, alignment);
    if (!dc_ || !text)
        return false;
    length = TextLength(text, length);
    const POINT at = MapPoint(point);
    SelectTextFont(working_.fontNumber, ScaleByPercent(std::max<int32_t>(working_.textSize, 1), zoom_),
                   working_.textStyle, working_.textColor, working_.textAlignment);
    ::SetBkColor(dc_, RGB(255, 255, 255));
    return length == 0 || ::TextOutA(dc_, at.x, at.y, text, length);
}

bool imgPort::DrawWrappedText(const char* text, int length, const VRect& rect)
{
    return DrawWrappedTextWith(text, length, rect, -1, -1, -1, VColor(VColor::kNone, 0, 0, 0), -1);
}

bool imgPort::DrawWrappedTextWith(const char* text, int length, const VRect& rect, int32_t font, int32_t size,
                                  int32_t style, const VColor& color, int32_t alignment)
{
    LoadWorkingState();
    working_.UpdateText(color, size, font, style, alignment);
    if (!dc_ || !text)
        return false;
    length = TextLength(text, length);
    RECT r = MapRect(rect);
    SelectTextFont(working_.fontNumber, ScaleByPercent(std::max<int32_t>(working_.textSize, 1), zoom_),
                   working_.textStyle, working_.textColor, working_.textAlignment);
    ::SetBkColor(dc_, RGB(255, 255, 255));
    // DT_NOPREFIX prints an ampersand as itself instead of underlining the next character.
    UINT format = DT_WORDBREAK | DT_NOPREFIX;
    if (working_.textAlignment & kAlignCenter)
        format |= DT_CENTER;
    else if (working_.textAlignment & kAlignRight)
        format |= DT_RIGHT;
    // DrawTextA expects left and top alignment in the context. The format flags place the lines
    // instead, and the former alignment is put back afterwards.
    const UINT previous = ::SetTextAlign(dc_, TA_LEFT | TA_TOP);
    if (length > 0)
        ::DrawTextA(dc_, text, length, &r, format);
    ::SetTextAlign(dc_, previous);
    return true;
}
