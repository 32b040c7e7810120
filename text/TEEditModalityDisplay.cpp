// Drawing a text on its view: the borrowed port, erasing, the drawing pass
// with growth and vertical alignment, runs, highlight, caret, and pages.
#include "text/TEEditModality.h"

#include "foundation/VGeometry.h"
#include "foundation/imgPort.h"
#include "text/TETextPainter.h"

#include <algorithm>

namespace {

constexpr VColor kWhite(VColor::kColor, 0xFFFF, 0xFFFF, 0xFFFF);
constexpr VColor kFrameGrey(VColor::kColor, 0x8000, 0x8000, 0x8000);

// Run boxes are kept as laid out, and the screen shows them m_verticalOffset further down. This
// converts one way, or the other with a negated offset.
VRect Shifted(VRect rect, int16_t by)
{
    rect.top = int16_t(rect.top + by);
    rect.bottom = int16_t(rect.bottom + by);
    return rect;
}

VRect Outset(const VRect& rect, int by)
{
    return VRect(int16_t(rect.top - by), int16_t(rect.left - by), int16_t(rect.bottom + by), int16_t(rect.right + by));
}

VRect BoxOf(const TERun& run)
{
    return VRect(run.top, run.left, run.bottom, run.right);
}

} // namespace

// ---- The port ----

imgPort* TEEditModality::BorrowPort()
{
    if (!m_port || m_portUses <= 0) {
        if (m_port && !m_portFromView) {
            // A lent port whose uses are spent is not the modality's to use.
            return nullptr;
        }
        // This test is reached only when there is no port with uses left, so a hidden text can
        // still draw through a lent port.
        if (!IsShown() || !m_view)
            return nullptr;
        m_port = m_view->AcquirePort();
        if (!m_port)
            return nullptr;
        m_portFromView = true;
        m_portUses = 0;
        m_port->SetRotation(m_rotation, m_rotationCentre);
    }
    ++m_portUses;
    return m_port;
}

// Lowers the count and releases a view's port at zero. A lent port stays in m_port with a count of
// zero, which is the state BorrowPort refuses.
void TEEditModality::ReturnPort()
{
    if (m_portUses <= 0)
        return;
    if (--m_portUses == 0 && m_portFromView) {
        if (m_view)
            m_view->ReleasePort(m_port);
        m_port = nullptr;
        m_portFromView = false;
    }
}

// Gives back any port held from the view, then starts the count at the granted uses. A count of
// zero or less ends the loan, so the next BorrowPort asks the view again.
void TEEditModality::LendPort(imgPort* port, int32_t uses)
{
    if (m_port && m_portFromView && m_view)
        m_view->ReleasePort(m_port);
    m_port = uses > 0 ? port : nullptr;
    m_portUses = uses > 0 ? uses : 0;
    m_portFromView = false;
}

// Takes a rectangle in document coordinates, applies the text's rotation and converts it to client
// pixels. A null rectangle invalidates the whole client area.
void TEEditModality::InvalidateText(const VRect* rect)
{
    if (!IsShown() || !m_view || !m_view->WindowHandle())
        return;
    HWND window = m_view->WindowHandle();
    if (!rect) {
        ::InvalidateRect(window, nullptr, FALSE);
        return;
    }
    VRect area = *rect;
    if (m_rotation)
        imgPort::RotateFlipRect(area, m_rotation, m_rotationCentre);
    const VPoint topLeft = m_view->ConvertPoint(area.TopLeft(), VModalityHost::kDocument, VModalityHost::kClient);
    const VPoint bottomRight =
        m_view->ConvertPoint(area.BottomRight(), VModalityHost::kDocument, VModalityHost::kClient);
    // Rotation or conversion can swap the corners, so they are sorted. The added one takes in the
    // last pixel, as the right and bottom of a RECT are exclusive.
    RECT client = {std::min(topLeft.h, bottomRight.h), std::min(topLeft.v, bottomRight.v),
                   std::max(topLeft.h, bottomRight.h) + 1, std::max(topLeft.v, bottomRight.v) + 1};
    ::InvalidateRect(window, &client, FALSE);
}

// Gives the client area in document coordinates. Without a shown window the text rectangle stands
// in, so Update and EraseText still have a default area.
VRect TEEditModality::GetViewRect() const
{
    if (!IsShown() || !m_view || !m_view->WindowHandle())
        return m_textRect;
    RECT client = {0, 0, 0, 0};
    ::GetClientRect(m_view->WindowHandle(), &client);
    const VPoint topLeft =
        m_view->ConvertPoint(VPoint(int16_t(client.top), int16_t(client.left)), VModalityHost::kClient,
                             VModalityHost::kDocument);
    const VPoint bottomRight =
        m_view->ConvertPoint(VPoint(int16_t(client.bottom), int16_t(client.right)), VModalityHost::kClient,
                             VModalityHost::kDocument);
    return VRect(topLeft, bottomRight);
}

// Whitens the part of the area inside the text rectangle. With shifted set, the rectangle is in
// layout coordinates and is moved first: with an offset of 10, a box at 20 to 30 is erased at 30
// to 40.
void TEEditModality::EraseText(imgPort* port, const VRect* rect, bool shifted)
{
    if (!port || !IsShown())
        return;
    port->SetRotation(m_rotation, m_rotationCentre);
    VRect area = rect ? *rect : GetViewRect();
    if (shifted)
        area = Shifted(area, m_verticalOffset);
    VRect part;
    if (IntersectRects(area, m_textRect, &part))
        port->DrawRectWith(part, kWhite, kWhite, kPortWhite, kPortWhite, 1);
    // The frame lies one unit outside the text rectangle and is drawn after the white fill, even
    // when the area missed the text.
    port->DrawRectWith(Outset(m_textRect, 1), kFrameGrey, kFrameGrey, kPortColor, kPortNone, 1);
}

// ---- The drawing pass ----

void TEEditModality::UpdateVerticalOffset(imgPort* port)
{
    const TERun* last = Run(m_runs.Last());
    if (!last)
        return;
    m_textHeight = int16_t(last->bottom - m_textRect.top);
    int16_t offset = 0;
    if (m_displayFlags & kAlignMiddle)
        offset = int16_t((m_textRect.Height() - m_textHeight) >> 1);
    else if (m_displayFlags & kAlignBottom)
        offset = int16_t(m_textRect.bottom - last->bottom);
    // The pixels on the screen are moved while m_verticalOffset still holds the old value they
    // were drawn with.
    if (IsShown() && port && offset != m_verticalOffset)
        ScrollText(port, m_verticalOffset, offset, nullptr);
    m_verticalOffset = offset;
}

// Takes the inverted marks off the screen, lays out, grows the frame, aligns, erases, draws the
// runs and inverts the selection again. The order matters: the marks must come off before layout
// moves the boxes that locate them. A pass that grows the frame draws no runs and leaves that to
// the invalidation in SetFrame.
bool TEEditModality::Update(imgPort* port, const VRect* rect, bool fullPass)
{
    bool borrowed = false;
    if (!port) {
        port = BorrowPort();
        borrowed = port != nullptr;
    }
    if (fullPass && port && IsShown())
        port->SetRotation(m_rotation, m_rotationCentre);
    VRect update = rect ? *rect : GetViewRect();
    const bool validEnds = m_runs.IsUsed(PositionRun(m_selectionStart)) && m_runs.IsUsed(PositionRun(m_selectionEnd));
    // Inverting a second time restores the pixels. A full pass skips this for a selection, because
    // its erase paints over the inversion.
    if (SelectionIsEmpty())
        ShowCaret(port, false);
    else if (!fullPass && validEnds)
        InvertRange(port, m_selectionStart, m_selectionEnd);

    if (m_firstToLayout)
        Relayout(port);

    // Growing the frame to hold the text.
    const VRect before = m_textRect;
    VPoint grown;
    // Growth goes in steps because a wider rectangle breaks the lines anew and may need less
    // height. The step count is bounded so that the loop ends whatever GrowToFit returns.
    for (int step = 0; step < 64; ++step) {
        const TERun* last = Run(m_runs.Last());
        if (!last || last->bottom <= m_textRect.bottom)
            break;
        VPoint growth;
        if (!GrowToFit(&growth) || (growth.v <= 0 && growth.h <= 0))
            break;
        // A text that still overflows as far after a step never fits:
        // growing further would only widen the frame.
        const int32_t overflow = last->bottom - m_textRect.bottom;
        grown.v = int16_t(grown.v + growth.v);
        grown.h = int16_t(grown.h + growth.h);
        // The rectangle grows provisionally, since Relayout takes its line width from it. Only a
        // gain in width calls for new line breaks.
        m_textRect.bottom = int16_t(m_textRect.bottom + growth.v);
        m_textRect.right = int16_t(m_textRect.right + growth.h);
        if (growth.h > 0) {
            m_firstToLayout = m_runs.First();
            Relayout(port);
        }
        const TERun* after = Run(m_runs.Last());
        if (after && after->bottom - m_textRect.bottom >= overflow)
            break;
    }
    if (grown.v || grown.h) {
        // The old rectangle comes back first, because SetTextRect invalidates the area held in
        // m_textRect and compares its width with the new one to decide on a new layout.
        m_textRect = before;
        VRect frame = Outset(before, 1);
        frame.bottom = int16_t(frame.bottom + grown.v);
        frame.right = int16_t(frame.right + grown.h);
        if (m_outerFlags) {
            VRect outer = m_outerRect;
            outer.right = int16_t(outer.right + grown.h);
            // Only a wider text needs laying out again, which SetTextRect marks.
            SetFrame(frame, &outer);
        } else {
            SetFrame(frame, nullptr);
        }
        if (borrowed)
            ReturnPort();
        return true;
    }

    // Needs the final bottom of the last run, so it follows layout, and it precedes the erasing
    // and drawing that use the offset.
    UpdateVerticalOffset(port);
    if (IsShown() && fullPass)
        EraseText(port, &update, false);

    bool drawn = true;
    if (port && RectsIntersect(update, m_textRect)) {
        // The area is brought into layout coordinates to be compared with run boxes: with an
        // offset of 20, an area from 50 to 80 tests boxes from 30 to 60.
        if (fullPass)
            update = Shifted(update, int16_t(-m_verticalOffset));
        uint32_t order = 1;
        for (uint16_t run = m_runs.First(); run; run = m_runs.Next(run)) {
            TERun* record = Run(run);
            record->SetOrder(order++);
            // Records where the run now stands on the screen. The next layout compares new boxes
            // with these to find what moved.
            record->CopyBoxToDrawn();
            const VRect box = BoxOf(*record);
            const bool meets = box.top <= update.bottom && box.bottom >= update.top && box.left <= update.right &&
                               box.right >= update.left;
            // A full pass draws the runs that meet the erased area. Changed runs are drawn in
            // either pass, wherever they lie.
            if ((fullPass && meets) || record->Has(kRunChanged)) {
                if (!DrawRun(port, run)) {
                    drawn = false;
                    break;
                }
                // A hidden text keeps its changed flags, since DrawRun reports success for it
                // without drawing.
                if (IsShown())
                    Run(run)->ClearFlags(kRunChanged);
            }
        }
    } else {
        RenumberRuns();
    }
    if (IsShown() && !SelectionIsEmpty() && validEnds)
        InvertRange(port, m_selectionStart, m_selectionEnd);
    if (borrowed)
        ReturnPort();
    return drawn;
}

// Gives the runs the same numbers from 1 in list order that the drawing loop gives, for passes in
// which that loop does not run.
void TEEditModality::RenumberRuns()
{
    uint32_t order = 1;
    for (uint16_t run = m_runs.First(); run; run = m_runs.Next(run))
        Run(run)->SetOrder(order++);
}

// Returns false for missing text or style or when the painter fails. A hidden text, an invisible
// run or a missing port counts as success.
bool TEEditModality::DrawRun(imgPort* port, uint16_t run)
{
    TERun* record = Run(run);
    if (!record || !record->text)
        return false;
    if (!IsShown())
        return true;
    if (!port || !record->Has(kRunVisible))
        return true;
    const char* text = RunText(run);
    if (!text)
        return false;
    const VRect box = Shifted(BoxOf(*record), m_verticalOffset);
    if (text[0] == kParagraphMark)
        return true;
    // A partial pass does no erasing beforehand, so the run clears its own box of the old
    // characters. A tab needs nothing more than this.
    port->DrawRectWith(box, kWhite, kWhite, kPortWhite, kPortWhite, 1);
    if (text[0] == kTabCharacter || text[0] == 0)
        return true;
    const TEStyle* style = Style(record->style);
    if (!style)
        return false;
    // The baseline comes from the ascent that LayoutLine stored for the whole line, so runs of
    // different sizes stand on one baseline.
    return TETextPainter::DrawLine(port, text, record->count, box, int16_t(box.top + record->ascent), style->font,
                                   style->size, style->styleWord & kStyleBitsMask, style->color, nullptr);
}

// Inverts by XOR, so a second call over unchanged boxes takes the mark off again. The ends may
// come in either order.
void TEEditModality::InvertRange(imgPort* port, TEPosition a, TEPosition b)
{
    if (!IsShown() || !port || a == b)
        return;
    if (!m_runs.IsUsed(PositionRun(a)) || !m_runs.IsUsed(PositionRun(b)))
        return;
    if (PositionRun(a) == PositionRun(b) ? PositionOffset(b) < PositionOffset(a)
                                         : EarlierRun(PositionRun(a), PositionRun(b)) == PositionRun(b))
        std::swap(a, b);
    const uint16_t firstRun = PositionRun(a), lastRun = PositionRun(b);
    // Whole boxes are inverted except at the ends. Within a run at left 100, ends measured at 12
    // and 30 invert 112 to 130.
    for (uint16_t run = firstRun; run; run = m_runs.Next(run)) {
        const TERun* record = Run(run);
        VRect box = BoxOf(*record);
        if (run == firstRun)
            box.left = int16_t(record->left + MeasureOffset(port, a));
        if (run == lastRun)
            box.right = int16_t(record->left + MeasureOffset(port, b));
        if (box.left != box.right)
            port->DrawXorRect(Shifted(box, m_verticalOffset), 0);
        if (run == lastRun)
            break;
    }
}

// Moves the pixels of the area by to - from and erases the strip this uncovers. Moving an area
// from 100 to 200 down by 20 uncovers 100 to 120, and moving it up by 20 uncovers 180 to 200.
void TEEditModality::ScrollText(imgPort* port, int16_t from, int16_t to, const VRect* rect)
{
    if (!port || !IsShown() || from == to)
        return;
    // The caret is taken off by inverting its stored rectangle, which would no longer match once
    // its pixels had been scrolled away.
    ShowCaret(port, false);
    const VRect area = rect ? *rect : m_textRect;
    HDC dc = port->GetDrawDC();
    if (dc) {
        RECT device = port->MapRect(area);
        const POINT origin = port->OffsetAndScale(VPoint(0, 0));
        // The distance is the difference of two mapped points, so the port's origin cancels out
        // and only its scale remains.
        const POINT moved = port->OffsetAndScale(VPoint(int16_t(to - from), 0));
        ::ScrollDC(dc, 0, moved.y - origin.y, &device, &device, nullptr, nullptr);
    }
    const int16_t by = int16_t(to - from);
    VRect uncovered = area;
    if (by > 0)
        uncovered.bottom = int16_t(std::min<int>(area.bottom, area.top + by));
    else
        uncovered.top = int16_t(std::max<int>(area.top, area.bottom + by));
    if (uncovered.top != area.top || uncovered.bottom != area.bottom)
        EraseText(port, &uncovered, false);
}

// Erases what a run leaves behind. If the new box covers the old one, nothing is needed, as
// DrawRun whitens its own box.
void TEEditModality::RedrawMoved(imgPort* port, const VRect& oldBox, const VRect& newBox)
{
    if (!IsShown() || !port)
        return;
    if (newBox.top <= oldBox.top && newBox.left <= oldBox.left && newBox.bottom >= oldBox.bottom &&
        newBox.right >= oldBox.right)
        return;
    VRect erased = oldBox;
    // When only one side moved, the strip between the old and new edge is enough: a right edge
    // going from 150 to 120 erases 120 to 150.
    if (newBox.top == oldBox.top && newBox.bottom == oldBox.bottom) {
        if (newBox.left == oldBox.left) {
            erased.left = std::min(newBox.right, oldBox.right);
            erased.right = std::max(newBox.right, oldBox.right);
        } else if (newBox.right == oldBox.right) {
            erased.left = std::min(newBox.left, oldBox.left);
            erased.right = std::max(newBox.left, oldBox.left);
        }
    }
    EraseText(port, &erased, true);
}

// Keeps the frame one unit outside the text rectangle on all sides.
void TEEditModality::SetFrame(const VRect& frame, const VRect* outer)
{
    SetTextRect(VRect(int16_t(frame.top + 1), int16_t(frame.left + 1), int16_t(frame.bottom - 1),
                      int16_t(frame.right - 1)),
                outer);
    m_frame = Outset(m_textRect, 1);
}

// Invalidates the old area before the change and the new one after it, so both get repainted.
void TEEditModality::SetTextRect(const VRect& rect, const VRect* outer)
{
    if (IsShown())
        InvalidateText(&m_textRect);
    // Line breaks depend on the width alone, so a change of height leaves the lines as they are.
    if (rect.Width() != m_textRect.Width())
        m_firstToLayout = m_runs.First();
    m_textRect = rect;
    m_rotationCentre = VPoint(int16_t((rect.top + rect.bottom) / 2), int16_t((rect.left + rect.right) / 2));
    if (outer && IsShown()) {
        m_outerFlags = 1;
        m_outerRect = *outer;
        FrameChanged(outer);
    }
    if (IsShown()) {
        // The extra unit takes in the grey frame.
        const VRect grown = Outset(rect, 1);
        InvalidateText(&grown);
    }
}

// ---- The caret ----

bool TEEditModality::BlinkCaret(uint32_t timerId, imgPort* port)
{
    if (timerId != m_caretTimer)
        return false;
    if (!IsShown() || !SelectionIsEmpty())
        return true;
    bool borrowed = false;
    if (!port) {
        port = BorrowPort();
        borrowed = port != nullptr;
    }
    if (!port)
        return true;
    if (CaretDrawn()) {
        m_state &= uint16_t(~kCaretDrawn);
        // Inverts the stored rectangle instead of a new measurement, because the run may have
        // moved since the caret was drawn.
        port->DrawXorRect(m_caretRect, 0);
    } else if (const TERun* run = Run(PositionRun(m_selectionEnd))) {
        const int16_t x = int16_t(run->left + MeasureOffset(port, m_selectionEnd));
        int16_t descent = 0, ascent = 0;
        GetStyleMetrics(port, run->style, &descent, &ascent);
        const int16_t baseline = int16_t(run->top + m_verticalOffset + run->ascent);
        // The height follows the run's own style around the line's baseline: a baseline of 130,
        // ascent 12 and descent 4 give 118 to 134.
        const VRect caret(int16_t(baseline - ascent), x, int16_t(baseline + descent), int16_t(x + 2));
        if (RectsIntersect(caret, m_textRect)) {
            port->DrawXorRect(caret, 0);
            m_caretRect = caret;
            m_state |= kCaretDrawn;
        }
    }
    if (borrowed)
        ReturnPort();
    return true;
}

// Safe to repeat: kCaretDrawn keeps a second call from inverting the caret back to its former
// state.
void TEEditModality::ShowCaret(imgPort* port, bool show)
{
    if (!IsShown())
        return;
    if (!show) {
        if (!CaretDrawn())
            return;
        bool borrowed = false;
        if (!port) {
            port = BorrowPort();
            borrowed = port != nullptr;
        }
        m_state &= uint16_t(~kCaretDrawn);
        if (port)
            port->DrawXorRect(m_caretRect, 0);
        if (borrowed)
            ReturnPort();
        return;
    }
    if (!CaretDrawn())
        BlinkCaret(m_caretTimer, port);
}

// ---- Pages ----

uint32_t TEEditModality::CollectPageBreaks(int16_t pageHeight, std::vector<PageRange>* pages)
{
    return CollectPrintLines(VPoint(pageHeight, int16_t(m_textRect.right - m_textRect.left)), pages);
}

// Fills the list with ranges whose end is the first run of the next page, or 0 on the last. With a
// page height of 100 and lines of 40, the third line ends at 120, so it starts page two.
uint32_t TEEditModality::CollectPrintLines(VPoint pageSize, std::vector<PageRange>* pages)
{
    if (!pages)
        return 0;
    pages->clear();
    if (pageSize.v <= 0)
        return 0;
    // Pages are cut by the runs' tops and bottoms, so pending layout has to be done first, with or
    // without a port.
    if (m_firstToLayout) {
        imgPort* port = BorrowPort();
        Relayout(port);
        if (port)
            ReturnPort();
    }
    // Whole visual lines: a page ends before the line that would pass its
    // bottom, measured from the top of the page's first line. A first line
    // taller than the page stands alone and the next line starts a page,
    // so every line moves the walk on and the list always ends.
    uint16_t firstOfPage = 0;
    int32_t pageTop = 0;
    for (uint16_t line = m_runs.First(); line;) {
        const uint16_t last = LineEnd(line);
        int32_t top = Run(line)->top;
        int32_t bottom = Run(line)->bottom;
        for (uint16_t run = line; run; run = m_runs.Next(run)) {
            top = std::min<int32_t>(top, Run(run)->top);
            bottom = std::max<int32_t>(bottom, Run(run)->bottom);
            if (run == last)
                break;
        }
        if (firstOfPage == 0) {
            firstOfPage = line;
            pageTop = top;
        } else if (bottom - pageTop > pageSize.v) {
            pages->push_back({firstOfPage, line});
            firstOfPage = line;
            pageTop = top;
        }
        line = last ? m_runs.Next(last) : 0;
    }
    if (firstOfPage == 0)
        return 0;
    pages->push_back({firstOfPage, 0});
    return uint32_t(pages->size());
}

// Draws one page clipped to its rectangle. The port stays borrowed throughout, so the borrow
// inside DrawPageRange gets the same port and its drawing is clipped.
bool TEEditModality::OffsetLines(VPoint topLeft, VPoint bottomRight, const PageRange& page)
{
    if (!Run(page.first))
        return false;
    imgPort* port = BorrowPort();
    HDC dc = port ? port->GetDrawDC() : nullptr;
    if (!dc) {
        if (port)
            ReturnPort();
        return false;
    }
    // A line taller than the page is cut at the page's rectangle; the
    // context's own clipping comes back afterwards.
    HRGN saved = ::CreateRectRgn(0, 0, 0, 0);
    // GetClipRgn returns 1 only when a clip region was set. Otherwise selecting a null region
    // afterwards removes the clipping.
    const int hadClip = saved ? ::GetClipRgn(dc, saved) : -1;
    const RECT clip = port->MapRect(VRect(topLeft, bottomRight));
    ::IntersectClipRect(dc, std::min(clip.left, clip.right), std::min(clip.top, clip.bottom),
                        std::max(clip.left, clip.right), std::max(clip.top, clip.bottom));
    const bool drawn = DrawPageRange(topLeft, page);
    ::SelectClipRgn(dc, hadClip == 1 ? saved : nullptr);
    if (saved)
        ::DeleteObject(saved);
    ReturnPort();
    return drawn;
}

// Moves each run's box to the page, draws it and puts the box back, so the layout is unchanged
// afterwards. One failed run does not stop the others, but makes the result false.
bool TEEditModality::DrawPageRange(VPoint origin, const PageRange& page)
{
    const TERun* first = Run(page.first);
    if (!first)
        return false;
    const uint16_t savedFlags = m_displayFlags;
    // Both BorrowPort and DrawRun turn a hidden text away, so it counts as shown until the page is
    // drawn.
    m_displayFlags |= kShown;
    imgPort* port = BorrowPort();
    bool drawn = port != nullptr;
    // DrawRun adds m_verticalOffset, so it is subtracted here. With origin 50, first top 300 and
    // offset 20, dv is -270, and the first line lands at 300 - 270 + 20 = 50.
    const int16_t dv = int16_t(origin.v - first->top - m_verticalOffset);
    const int16_t dh = int16_t(origin.h - m_textRect.left);
    for (uint16_t run = page.first; port && run && run != page.end; run = m_runs.Next(run)) {
        TERun* record = Run(run);
        const VRect saved = BoxOf(*record);
        record->top = int16_t(record->top + dv);
        record->bottom = int16_t(record->bottom + dv);
        record->left = int16_t(record->left + dh);
        record->right = int16_t(record->right + dh);
        if (!DrawRun(port, run))
            drawn = false;
        record = Run(run);
        record->top = saved.top;
        record->left = saved.left;
        record->bottom = saved.bottom;
        record->right = saved.right;
    }
    if (port)
        ReturnPort();
    m_displayFlags = savedFlags;
    return drawn;
}
