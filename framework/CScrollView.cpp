/*
 * Scrolls a view whose position_ is the document point shown at the client area's top left, in
 * pixels. Scroll bar messages go through NewPosition, which answers a wanted position, to
 * ScrollBy, which clamps it, moves the pixels and sets the thumbs. Changes of document or window
 * size go through UpdateBars, which sets the bar ranges again and pulls position_ back if it now
 * lies too far. OnPrepareDC shifts drawing by the same position_.
 */
#include "framework/CScrollView.h"

#include <algorithm>

IMPLEMENT_RUNTIME_CLASS(CScrollView, CView)

void CScrollView::SetScrollSizes(SIZE total, SIZE page, SIZE line)
{
    const SIZE oldTotal = total_, oldPage = page_, oldLine = line_;
    total_ = SIZE{std::max<LONG>(total.cx, 0), std::max<LONG>(total.cy, 0)};
    // With no page or line given, a total of 2000 by 500 gets pages of 200 by 50 and lines of 20
    // by 5. A size with one positive side is taken whole, so its zero side ends at 1, not at a
    // tenth.
    page_ = page.cx > 0 || page.cy > 0 ? page : SIZE{total_.cx / 10, total_.cy / 10};
    line_ = line.cx > 0 || line.cy > 0 ? line : SIZE{page_.cx / 10, page_.cy / 10};
    page_.cx = std::max<LONG>(page_.cx, 1);
    page_.cy = std::max<LONG>(page_.cy, 1);
    // A tenth of a small page rounds down to 0, and a line step of 0 would not scroll.
    line_.cx = std::max<LONG>(line_.cx, 1);
    line_.cy = std::max<LONG>(line_.cy, 1);
    if (!m_hWnd)
        return;
    // The bars follow every change of size and of the client area (OnSize):
    // the sizes they already show need no new bars, which cost a redraw of
    // each (a document's page reset after printing sets them all again).
    const auto same = [](SIZE a, SIZE b) { return a.cx == b.cx && a.cy == b.cy; };
    // A new window has not had its bars set, even when the sizes are unchanged.
    if (barsWindow_ != m_hWnd || !same(total_, oldTotal) || !same(page_, oldPage) || !same(line_, oldLine))
        UpdateBars();
    Invalidate();
}

POINT CScrollView::MaxPosition() const
{
    RECT client = {};
    if (m_hWnd)
        ::GetClientRect(m_hWnd, &client);
    // A total of 1000 in a client height of 300 can scroll to 700; a document that fits gives 0.
    return POINT{std::max<LONG>(total_.cx - client.right, 0), std::max<LONG>(total_.cy - client.bottom, 0)};
}

void CScrollView::UpdateBars()
{
    // SetScrollInfo can resize the client area and so bring OnSize back here while the bars are
    // being set; the flag stops that nested call.
    if (updatingBars_ || !m_hWnd)
        return;
    updatingBars_ = true;
    // Showing or hiding a bar changes the client area: settle it twice.
    for (int pass = 0; pass < 2; ++pass) {
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        POINT limit = MaxPosition();
        position_.x = std::min(position_.x, limit.x);
        position_.y = std::min(position_.y, limit.y);
        SCROLLINFO info = {};
        info.cbSize = sizeof info;
        info.fMask = SIF_ALL;
        info.nMin = 0;
        // nMax is the last position itself, so the thumb reaches nMax - nPage + 1: with a total of
        // 1000 and a client of 300, 999 - 300 + 1 = 700, the same limit as MaxPosition. Once nPage
        // covers the range, the system hides the bar.
        info.nMax = total_.cx > 0 ? int(total_.cx - 1) : 0;
        info.nPage = UINT(client.right);
        info.nPos = int(position_.x);
        ::SetScrollInfo(m_hWnd, SB_HORZ, &info, TRUE);
        info.nMax = total_.cy > 0 ? int(total_.cy - 1) : 0;
        info.nPage = UINT(client.bottom);
        info.nPos = int(position_.y);
        ::SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
    }
    updatingBars_ = false;
    barsWindow_ = m_hWnd;
}

void CScrollView::OnPrepareDC(HDC dc)
{
    ::SetViewportOrgEx(dc, -int(position_.x), -int(position_.y), nullptr);
}

bool CScrollView::ScrollBy(int dx, int dy)
{
    POINT limit = MaxPosition();
    LONG x = std::clamp<LONG>(position_.x + dx, 0, limit.x);
    LONG y = std::clamp<LONG>(position_.y + dy, 0, limit.y);
    int moveX = int(x - position_.x);
    int moveY = int(y - position_.y);
    if (moveX == 0 && moveY == 0)
        return false;
    // Stored before the window scrolls, so that the uncovered strip is painted with the new
    // origin.
    position_ = POINT{x, y};
    // The pixels already drawn move; only the uncovered strip is repainted.
    ::ScrollWindowEx(m_hWnd, -moveX, -moveY, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
    if (moveX)
        ::SetScrollPos(m_hWnd, SB_HORZ, int(x), TRUE);
    if (moveY)
        ::SetScrollPos(m_hWnd, SB_VERT, int(y), TRUE);
    return true;
}

void CScrollView::ScrollToPosition(POINT position)
{
    ScrollBy(int(position.x - position_.x), int(position.y - position_.y));
}

// The answer may lie outside the document, as SB_BOTTOM's full size does; ScrollBy brings it into
// range.
int CScrollView::NewPosition(int bar, UINT code, int current, int page, int line) const
{
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_TRACKPOS | SIF_POS;
    ::GetScrollInfo(m_hWnd, bar, &info);
    switch (code) {
    case SB_LINEUP: return current - line;
    case SB_LINEDOWN: return current + line;
    case SB_PAGEUP: return current - page;
    case SB_PAGEDOWN: return current + page;
    case SB_TOP: return 0;
    case SB_BOTTOM: return bar == SB_HORZ ? int(total_.cx) : int(total_.cy);
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: return info.nTrackPos; // the full 32 bits, not the message's 16
    // Other codes, such as SB_ENDSCROLL, leave the position alone, and ScrollBy then does nothing.
    default: return current;
    }
}

void CScrollView::OnHScroll(UINT code, UINT, HWND)
{
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    // A page step is no longer than the visible part, so paging skips nothing: page_ 500 in a
    // client of 300 moves 300. The 1 covers an empty client area.
    int page = std::max<int>(std::min<int>(int(page_.cx), client.right), 1);
    int target = NewPosition(SB_HORZ, code, int(position_.x), page, int(line_.cx));
    ScrollBy(target - int(position_.x), 0);
}

void CScrollView::OnVScroll(UINT code, UINT, HWND)
{
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    int page = std::max<int>(std::min<int>(int(page_.cy), client.bottom), 1);
    int target = NewPosition(SB_VERT, code, int(position_.y), page, int(line_.cy));
    ScrollBy(0, target - int(position_.y));
}

void CScrollView::OnSize(UINT type, int width, int height)
{
    CView::OnSize(type, width, height);
    POINT before = position_;
    UpdateBars();
    // UpdateBars moves position_ without moving pixels, so the view must be redrawn. With a total
    // of 1000 at position 700, growing the client from 300 to 500 pulls the position back to 500.
    if (before.x != position_.x || before.y != position_.y)
        Invalidate();
}
