/*
 * Runs a small colour picker that works by mouse alone: a grid of the document's colours, a button
 * for a freely chosen colour and, depending on the mode, a second grid of patterns or shadows.
 * ShowAt copies the colour table, creates the window and captures the mouse; moves then shift the
 * marks, and a release applies what is marked. The result goes to the receivers given to the
 * constructor, or as a posted WM_COMMAND when there are none. One popup at most is open, held in
 * OpenOne. The object deletes itself with its window, and a close that arrives during a release
 * waits until that release is done.
 */
#include "shell/OVColorPopup.h"

#include "foundation/VPatternBrushTable.h"
#include "foundation/VSolidFill.h"
#include "framework/AfxMessageBox.h"
#include "framework/CFrameWnd.h"
#include "framework/ModalSeam.h"
#include "model/OVColorTable.h"
#include "model/OVDocument.h"

#include <commdlg.h>

#include <algorithm>

namespace {

// Returns a reference, so callers both read and set the slot through it.
OVColorPopup*& OpenOne()
{
    static OVColorPopup* open = nullptr;
    return open;
}

constexpr COLORREF kLightGrey = RGB(192, 192, 192);
constexpr COLORREF kMidGrey = RGB(128, 128, 128);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Bases of the command ids; the number of the chosen cell, counted from 1, is added. Colour 5 in
// fill mode gives 50305, and cell 4 of the second grid in pen mode gives 50504.
struct ModeCommands {
    UINT colour;
    UINT second; // 0: no second grid
};
ModeCommands CommandsOf(int mode)
{
    switch (mode) {
    case OVColorPopup::kFill:
        return {50300, 50600};
    case OVColorPopup::kPen:
        return {50200, 50500};
    case OVColorPopup::kText:
        return {50800, 0};
    case OVColorPopup::kShadow:
        return {50400, 50700};
    default:
        return {0, 0};
    }
}

void Line(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour)
{
    HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = ::SelectObject(dc, pen);
    ::MoveToEx(dc, x0, y0, nullptr);
    ::LineTo(dc, x1, y1);
    ::SelectObject(dc, old);
    ::DeleteObject(pen);
}

// A copy of the document's colour table; false without one.
bool ReadTable(OVDocument* document, OVColorTable* copy)
{
    // The lock is held just for the copy, so the table is not kept locked while the popup is open.
    OVColorTable* table = document ? document->LockColorTable() : nullptr;
    if (!table)
        return false;
    *copy = *table;
    document->UnlockColorTable();
    return true;
}

} // namespace

OVColorPopup::OVColorPopup(OVDocument* document, OVColorReceiver* owner, OVColorReceiver* target)
    : document_(document), owner_(owner), target_(target)
{
}

OVColorPopup::~OVColorPopup()
{
    // A popup that was never shown must not clear the slot of the one that is open.
    if (OpenOne() == this)
        OpenOne() = nullptr;
}

OVColorPopup* OVColorPopup::OpenPopup() { return OpenOne(); }

void OVColorPopup::CloseOpenPopup()
{
    if (OVColorPopup* popup = OpenOne()) {
        if (::GetCapture() == popup->m_hWnd)
            ::ReleaseCapture();
        // This may delete the popup at once, so it must not be used afterwards.
        popup->OnCloseRequest();
    }
}

POINT OVColorPopup::PlaceFor(const RECT& opener, int mode, SIZE screen)
{
    const int width = WidthOf(mode);
    // The popup hangs below the opener, aligned with its left edge. If it would cross the right
    // edge of the screen it is aligned with the opener's right edge instead: 100 wide, with an
    // opener from 960 to 1000 on a screen 1024 wide, it starts at 900. If it would cross the
    // bottom it goes above the opener.
    POINT place{opener.left, opener.bottom};
    if (place.x + width > screen.cx)
        place.x = opener.right - width;
    if (place.y + kHeight > screen.cy)
        place.y = opener.top - kHeight;
    return place;
}

bool OVColorPopup::ShowAt(const RECT& opener, const VColor& current, int32_t secondIndex, int mode)
{
    // Without a colour table, or while a popup is open, no window is created.
    if (OpenOne() || m_hWnd || !ReadTable(document_, &table_))
        return false;
    const OVColorTable* table = &table_;
    opener_ = opener;
    const SIZE screen{::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    const POINT place = PlaceFor(opener, mode, screen);
    const char* windowClass = RegisterWndClass(0, nullptr, nullptr, nullptr);
    mode_ = mode;
    // Never activated: the window the user works in keeps the activation and
    // the focus while the popup is open.
    if (!CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, windowClass, "", WS_POPUP | WS_BORDER,
                  place.x, place.y, WidthOf(mode), kHeight, nullptr, nullptr))
        return false;
    hover_ = kHoverNone;
    // openingSecond_ keeps its value while the popup is open; OnMouseMove goes back to it when the
    // pointer leaves the second grid.
    markedSecond_ = openingSecond_ = secondIndex;
    const int count = std::clamp<int>(table->count, 1, OVColorTable::kCount);
    // The last entry of the table is the free colour behind the button. It is also the mark for a
    // current colour that matches no entry, while a colour whose kind is not 0 marks nothing.
    otherColorIndex_ = count;
    markedColor_ = count;
    if (current.kind != 0) {
        markedColor_ = -1;
    } else {
        for (int n = 1; n <= count; ++n) {
            const VColor& entry = table->entries[n - 1];
            // Channels have 16 bits but are compared by their high bytes, so 0x12FF and 0x1200
            // count as equal. The first of several equal entries gets the mark.
            if ((entry.red >> 8) == (current.red >> 8) && (entry.green >> 8) == (current.green >> 8) &&
                (entry.blue >> 8) == (current.blue >> 8)) {
                markedColor_ = n;
                break;
            }
        }
    }
    openingColor_ = markedColor_;
    // Counts full columns of eight and leaves out the last entry, which the button shows. A table
    // of 49 gives 48 / 8 = 6 columns, with entry 49 on the button. The four columns added next are
    // those of the second grid.
    colorColumns_ = int16_t((count - 1) / 8);
    totalColumns_ = int16_t(colorColumns_ + 4);
    ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
    ::SetCapture(m_hWnd);
    // Set after the window exists, so a failed creation leaves the slot empty.
    OpenOne() = this;
    return true;
}

// ---- Geometry ------------------------------------------------------------------

int OVColorPopup::AreaWidth() const
{
    // The popup of text colours is narrower and has no second grid.
    return mode_ == kText ? kTextWidth : kCell * totalColumns_ + 5;
}

// Turns a client point into an area and a cell number. Cell 0 means that the point is inside the
// area but on no cell. The formulas must stay the inverse of SwatchRect and SecondCellRect, or the
// mark would land on another cell than the one under the pointer.
OVColorPopup::Hit OVColorPopup::HitAt(POINT p) const
{
    const int colours = kCell * colorColumns_;
    if (p.x < 0 || p.x >= AreaWidth() || p.y < 0 || p.y > 170)
        return {kOutside, 0};
    if (p.x < colours) {
        if (p.y >= 152)
            return {kColorArea, otherColorIndex_};
        // Cells are numbered down each column: the third column and fifth row give 8 * 2 + 4 + 1 =
        // 21.
        return {kColorArea, 8 * (p.x / kCell) + p.y / kCell + 1};
    }
    // A strip five pixels wide around the separator belongs to neither grid. In text mode
    // everything to the right of the colours counts as strip.
    if (p.x < colours + 5 || mode_ == kText)
        return {kStrip, 0};
    const int x = p.x - colours - 5;
    if (mode_ == kShadow) {
        if (p.y >= 152)
            return {kSecondGrid, kNoneIndex};
        // Shadow cells are 38 pixels apart, in two columns of four above the button row at 152. x
        // = 40 and y = 80 give column 1 and row 2, so cell 4 + 2 + 1 = 7.
        const int column = x / 38;
        if (column > 1)
            return {kSecondGrid, 0};
        return {kSecondGrid, 4 * column + p.y / 38 + 1};
    }
    // Patterns stand in columns of nine: column 3 and row 8 give 27 + 8 + 1 = 36, the last cell.
    // Points beyond it give 0.
    const int cell = 9 * (x / kCell) + p.y / kCell + 1;
    return {kSecondGrid, cell <= 36 ? cell : 0};
}

UINT OVColorPopup::CommandFor(int mode, bool secondGrid, int index)
{
    const ModeCommands commands = CommandsOf(mode);
    // Zero stands for no command, both for an unmarked cell and for a mode without that grid.
    if (index <= 0)
        return 0;
    if (secondGrid)
        return commands.second ? commands.second + UINT(index) : 0;
    return commands.colour ? commands.colour + UINT(index) : 0;
}

RECT OVColorPopup::SwatchRect(int n) const
{
    // Undoes the numbering of HitAt: n = 21 gives column 2 and row 4.
    const int c = (n - 1) / 8, r = (n - 1) % 8;
    return RECT{3 + kCell * c, 3 + kCell * r, 3 + kCell * c + 16, 3 + kCell * r + 16};
}

RECT OVColorPopup::SecondCellRect(int k) const
{
    const int left = kCell * colorColumns_ + 8;
    if (mode_ == kShadow) {
        // Cells of 35 pixels at steps of 38 leave room for the edge and the mark. Cell 7 gives
        // column 1 and row 2, so its top is 3 + 76 = 79.
        const int c = (k - 1) / 4, r = (k - 1) % 4;
        return RECT{left + 38 * c, 3 + 38 * r, left + 38 * c + 35, 3 + 38 * r + 35};
    }
    const int c = (k - 1) / 9, r = (k - 1) % 9;
    return RECT{left + kCell * c, 3 + kCell * r, left + kCell * c + 16, 3 + kCell * r + 16};
}

RECT OVColorPopup::OtherColorRect() const { return RECT{3, 155, kCell * colorColumns_, 171}; }
RECT OVColorPopup::NoneRect() const
{
    const int left = kCell * colorColumns_ + 8;
    return RECT{left, 155, left + 73, 171};
}

// ---- Painting ------------------------------------------------------------------

void OVColorPopup::DrawSunken(HDC dc, const RECT& r)
{
    // The lines run one pixel outside the cell, dark at the top and left and white at the bottom
    // and right, which makes it look sunk in.
    Line(dc, r.left - 1, r.bottom, r.left - 1, r.top - 1, kMidGrey);
    Line(dc, r.left - 1, r.top - 1, r.right + 1, r.top - 1, kMidGrey);
    Line(dc, r.right, r.top, r.right, r.bottom + 1, kWhite);
    Line(dc, r.left, r.bottom, r.right, r.bottom, kWhite);
}

void OVColorPopup::DrawMark(HDC dc, const RECT& cell)
{
    // Two nested frames just outside the cell.
    for (int d = 2; d <= 3; ++d) {
        // Starts at distance 2 because the pixel next to the cell holds the edge drawn by
        // DrawSunken.
        RECT frame{cell.left - d, cell.top - d, cell.right + d, cell.bottom + d};
        HBRUSH brush = ::CreateSolidBrush(kBlack);
        ::FrameRect(dc, &frame, brush);
        ::DeleteObject(brush);
    }
}

void OVColorPopup::DrawButton(HDC dc, const RECT& b, UINT textId, bool pressed)
{
    FillSolidRect(dc, b, kLightGrey);
    HBRUSH black = ::CreateSolidBrush(kBlack);
    ::FrameRect(dc, &b, black);
    ::DeleteObject(black);
    // Swapping the light and dark edges makes the button look pressed.
    const COLORREF topLeft = pressed ? kMidGrey : kWhite;
    const COLORREF bottomRight = pressed ? kWhite : kMidGrey;
    Line(dc, b.left + 1, b.bottom - 2, b.left + 1, b.top + 1, topLeft);
    Line(dc, b.left + 1, b.top + 1, b.right - 1, b.top + 1, topLeft);
    Line(dc, b.right - 2, b.top + 2, b.right - 2, b.bottom - 1, bottomRight);
    Line(dc, b.left + 2, b.bottom - 2, b.right - 1, b.bottom - 2, bottomRight);
    // Ten points in device pixels; the negative sign asks for character height rather than cell
    // height. At 96 dpi this is -13.
    const int height = -::MulDiv(10, ::GetDeviceCaps(dc, LOGPIXELSY), 72);
    HFONT font = ::CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    HGDIOBJ old = ::SelectObject(dc, font);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, kBlack);
    RECT text{b.left + 2, b.top, b.right - 4, b.bottom};
    const std::string label = AfxLoadString(textId);
    ::DrawTextA(dc, label.c_str(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    ::SelectObject(dc, old);
    ::DeleteObject(font);
}

void OVColorPopup::Draw(HDC dc)
{
    RECT client{0, 0, WidthOf(mode_), kHeight};
    FillSolidRect(dc, client, kLightGrey);
    const OVColorTable* table = &table_;
    // Full columns alone are drawn, and never past the last entry of the table.
    const int shown = std::min(8 * colorColumns_, otherColorIndex_);
    for (int n = 1; table && n <= shown; ++n) {
        const RECT r = SwatchRect(n);
        FillSolidRect(dc, r, table->entries[n - 1].ToColorRef());
        DrawSunken(dc, r);
        if (n == markedColor_)
            DrawMark(dc, r);
    }
    // The button has no mark of its own; it looks pressed while the last entry is the marked one.
    DrawButton(dc, OtherColorRect(), kOtherColorText, markedColor_ == otherColorIndex_);
    const int separator = kCell * colorColumns_ + 4;
    Line(dc, separator, 0, separator, 172, kBlack);
    if (mode_ == kFill || mode_ == kPen) {
        for (int k = 1; k <= 36; ++k) {
            const RECT r = SecondCellRect(k);
            // Cells 2 and 3 are plain white and black, and the pattern brushes begin at 4. Cell 1
            // gets no filling and shows the grey background.
            if (k == 2)
                FillSolidRect(dc, r, kWhite);
            else if (k == 3)
                FillSolidRect(dc, r, kBlack);
            else if (k >= 4)
                if (HBRUSH brush = GetPatternBrush(k)) {
                    ::SetTextColor(dc, kBlack);
                    ::SetBkColor(dc, kWhite);
                    ::FillRect(dc, &r, brush);
                }
            DrawSunken(dc, r);
            if (k == markedSecond_)
                DrawMark(dc, r);
        }
    } else if (mode_ == kShadow) {
        for (int k = 1; k <= 8; ++k) {
            const RECT r = SecondCellRect(k);
            FillSolidRect(dc, r, kLightGrey);
            // The pictures have consecutive resource ids, so cell 1 takes the first. If one does
            // not load, its cell stays grey.
            if (HBITMAP bitmap = ::LoadBitmapA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kFirstShadowBitmap + k - 1))) {
                HDC memory = ::CreateCompatibleDC(dc);
                HGDIOBJ old = ::SelectObject(memory, bitmap);
                // The copy is limited to 29 pixels each way, the 35 of the cell less a margin of 3
                // on both sides.
                BITMAP info{};
                ::GetObjectA(bitmap, sizeof info, &info);
                ::BitBlt(dc, r.left + 3, r.top + 3, std::min<int>(info.bmWidth, 29), std::min<int>(info.bmHeight, 29),
                         memory, 0, 0, SRCCOPY);
                ::SelectObject(memory, old);
                ::DeleteDC(memory);
                ::DeleteObject(bitmap);
            }
            DrawSunken(dc, r);
            if (k == markedSecond_)
                DrawMark(dc, r);
        }
        DrawButton(dc, NoneRect(), kNoneText, markedSecond_ == kNoneIndex);
    }
}

// ---- Mouse ---------------------------------------------------------------------

void OVColorPopup::OnMouseMove(POINT client)
{
    const Hit hit = HitAt(client);
    const int before[3] = {hover_, markedColor_, markedSecond_};
    if (hit.area == kOutside || hit.area == kStrip) {
        // Leaving the colours clears their mark, so a release there chooses nothing. Leaving the
        // second grid instead brings back the cell marked at opening, because that value still
        // goes to a receiver along with a colour.
        if (hover_ == kHoverColors)
            markedColor_ = -1;
        if (hover_ == kHoverSecondGrid)
            markedSecond_ = openingSecond_;
        hover_ = kHoverNone;
    } else if (hit.area == kSecondGrid) {
        if (hover_ == kHoverColors)
            markedColor_ = -1;
        hover_ = kHoverSecondGrid;
        // Between cells or beyond the last one the previous mark stays.
        if (hit.cell != 0)
            markedSecond_ = hit.cell;
    } else {
        if (hover_ == kHoverSecondGrid)
            markedSecond_ = openingSecond_;
        hover_ = kHoverColors;
        markedColor_ = hit.cell;
    }
    // Only a changed mark alters the picture, so other moves cause no repaint.
    if (before[1] != markedColor_ || before[2] != markedSecond_) {
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
        ::UpdateWindow(m_hWnd);
    }
}

void OVColorPopup::OnButtonDown(POINT client)
{
    // A press inside waits for its release. One outside closes the popup without a choice, and the
    // close is posted so that the window outlives this handler.
    if (HitAt(client).area != kOutside)
        return;
    ::ReleaseCapture();
    ::PostMessageA(m_hWnd, WM_CLOSE, 0, 0);
    hover_ = kHoverNone;
}

void OVColorPopup::OnButtonUp(POINT client)
{
    // opener_ is in screen coordinates, so the point is converted before the comparison.
    POINT screen = client;
    ::ClientToScreen(m_hWnd, &screen);
    if (::PtInRect(&opener_, screen))
        return; // a click on the well leaves the popup open
    const Hit hit = HitAt(client);
    // Set before anything else can run: the close below is merely posted, and the colour dialog's
    // loop may deliver more messages before this method returns.
    chosen_ = true;
    ::ReleaseCapture();
    ::PostMessageA(m_hWnd, WM_CLOSE, 0, 0);
    hover_ = kHoverNone;
    if (hit.area == kOutside || hit.area == kStrip)
        return;
    // The dialog opens for the last entry alone, and cancelling it ends the release with nothing
    // applied.
    if (hit.area == kColorArea && markedColor_ == otherColorIndex_ && !ChooseOtherColor())
        return;
    Apply(hit);
}

bool OVColorPopup::ChooseOtherColor()
{
    // A reference into the popup's own copy, so Apply later picks up the new colour from there.
    VColor& last = table_.entries[otherColorIndex_ - 1];
    // Static, so the custom colours the user mixed are still there the next time a popup opens the
    // dialog.
    static COLORREF custom[16] = {};
    CHOOSECOLORA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = OVDocument::MainWindow();
    dialog.rgbResult = RGB(last.red >> 8, last.green >> 8, last.blue >> 8);
    dialog.lpCustColors = custom;
    dialog.Flags = CC_RGBINIT;
    if (!ModalSeam::RunColorDialog(dialog))
        return false;
    last.kind = 0;
    // The 8-bit value goes into the high byte: 255 becomes 65280, and shifting right by 8 gives
    // 255 again.
    last.red = uint16_t(GetRValue(dialog.rgbResult) << 8);
    last.green = uint16_t(GetGValue(dialog.rgbResult) << 8);
    last.blue = uint16_t(GetBValue(dialog.rgbResult) << 8);
    // The table changes at once, before any command is carried out.
    if (OVColorTable* table = document_ ? document_->LockColorTable() : nullptr) {
        // document_ is tested after the dialog, not before, because FollowDocument may have
        // cleared it while the dialog ran.
        table->entries[otherColorIndex_ - 1] = last;
        document_->UnlockColorTable();
    }
    return true;
}

void OVColorPopup::Apply(const Hit& hit)
{
    // With both receivers cleared the popup would look like one that posts commands, so this test
    // must come before the one for receivers.
    if (receiverGone_)
        return;
    const bool second = hit.area == kSecondGrid;
    // The marks decide what is chosen; the hit only tells which grid was used.
    const int index = second ? markedSecond_ : markedColor_;
    if (index <= 0)
        return; // no cell is marked: nothing is chosen
    const OVColorTable* table = &table_;
    if (owner_ || target_) {
        // A choice in the second grid can leave no colour marked (-1); the last entry is then
        // used, so the index stays within the table.
        const int entry = markedColor_ >= 1 && markedColor_ <= otherColorIndex_ ? markedColor_ : otherColorIndex_;
        const VColor colour = table->entries[entry - 1];
        // The owner gets the colour alone, the target the second grid's mark as well. Both may be
        // set, and no command is posted in either case.
        if (owner_) {
            owner_->SetChosenColor(colour);
            owner_->RepaintColorControl();
        }
        if (target_) {
            target_->SetChosenPattern(markedSecond_);
            target_->SetChosenColor(colour);
            target_->RepaintColorControl();
        }
        return;
    }
    // Posted rather than sent, so the command is carried out after this release has been handled.
    const UINT command = CommandFor(mode_, second, index);
    if (command == 0)
        return;
    if (HWND destination = CommandWindow(document_))
        ::PostMessageA(destination, WM_COMMAND, MAKEWPARAM(command, 0), 0);
}

HWND OVColorPopup::CommandWindow(OVDocument* document)
{
    // While the document is edited inside another program's window its own
    // frame there carries the commands; otherwise the main window does.
    if (document && document->IsInPlaceActive())
        if (CFrameWnd* frame = document->GetInPlaceFrame())
            if (frame->m_hWnd)
                return frame->m_hWnd;
    return OVDocument::MainWindow();
}

void OVColorPopup::ForgetReceiver(const OVColorReceiver* receiver)
{
    OVColorPopup* popup = OpenOne();
    // A popup that posts commands has null receivers, so a null argument would match it and is
    // ruled out first.
    if (!receiver || !popup || (popup->owner_ != receiver && popup->target_ != receiver))
        return;
    // The dialog or page is going away: write nothing into it, post nothing
    // in its place, and close (after a running colour dialog has returned).
    popup->owner_ = nullptr;
    popup->target_ = nullptr;
    popup->receiverGone_ = true;
    CloseOpenPopup();
}

void OVColorPopup::FollowDocument(const OVDocument* document)
{
    OVColorPopup* popup = OpenOne();
    // A popup of the same document stays open; any other argument, null included, closes it.
    if (!popup || popup->document_ == document)
        return;
    // Nothing of the old document is read again: no command, no colour
    // table, not even after a running colour dialog has returned.
    popup->owner_ = nullptr;
    popup->target_ = nullptr;
    popup->document_ = nullptr;
    popup->receiverGone_ = true;
    CloseOpenPopup();
}

void OVColorPopup::OnCloseRequest()
{
    // Destroying the window would delete this object while OnButtonUp is still running on it. The
    // request is noted, and WindowProc repeats it once the release is finished.
    if (busy_ > 0) {
        closeWaiting_ = true;
        return;
    }
    // The slot is emptied first, so code that runs during the destruction finds no open popup.
    // DestroyWindow leads to the delete in PostNcDestroy, so no member may be touched after it.
    if (OpenOne() == this)
        OpenOne() = nullptr;
    DestroyWindow();
}

// The popup must therefore be created with new, and whoever opened it must not delete it once its
// window exists.
void OVColorPopup::PostNcDestroy() { delete this; }

LRESULT OVColorPopup::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The cast to short keeps the sign: with the mouse captured a point may lie left of or above
    // the window, and 0xFFFF has to read as -1, not 65535.
    const POINT point{short(LOWORD(lParam)), short(HIWORD(lParam))};
    switch (message) {
    case WM_MOUSEMOVE:
        OnMouseMove(point);
        return 0;
    case WM_LBUTTONDOWN:
        OnButtonDown(point);
        return 0;
    case WM_LBUTTONUP: {
        // A release that arrives while one is handled (the colour dialog runs
        // its own loop, and losing the focus posts a release) or after the
        // choice is made must not choose a second time.
        if (busy_ > 0 || chosen_)
            return 0;
        ++busy_;
        OnButtonUp(point);
        --busy_;
        // Carries out a close that was held back. The object may be gone after it, so the case
        // returns without using a member.
        if (closeWaiting_ && busy_ == 0) {
            closeWaiting_ = false;
            OnCloseRequest();
        }
        return 0;
    }
    case WM_MOUSEACTIVATE:
        // The click is still delivered, but it does not activate the popup.
        return MA_NOACTIVATE;
    case WM_ACTIVATE:
        // The system can still hand the popup the activation, and the focus
        // with it, when the active window closes (another program's too): the
        // popup is on top. Losing that focus again is not the user leaving
        // the popup.
        if (LOWORD(wParam) != WA_INACTIVE)
            handedFocus_ = true;
        return CWnd::WindowProc(message, wParam, lParam);
    case WM_KILLFOCUS: {
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        if (handedFocus_) {
            // One loss of focus is excused for each activation; any other posts a release to the
            // popup.
            handedFocus_ = false;
            return result;
        }
        ::PostMessageA(m_hWnd, WM_LBUTTONUP, 0, 0);
        return result;
    }
    case WM_CLOSE:
        OnCloseRequest();
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = ::BeginPaint(m_hWnd, &paint);
        if (dc)
            Draw(dc);
        ::EndPaint(m_hWnd, &paint);
        return 0;
    }
    case WM_PRINTCLIENT:
        Draw(reinterpret_cast<HDC>(wParam));
        return 0;
    // Draw fills the whole client area itself, so erasing it first would only cause flicker.
    case WM_ERASEBKGND:
        return 1;
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}
