/*
 * Gives bars their common behaviour: borders, default layout sizes, tooltips, idle updates, and
 * dragging between the docks and a floating frame. AttachToFrame ties a bar to its frame, and
 * EnableDocking must also allow an edge before the bar can be dragged. A press then goes from
 * OnLButtonDown to TrackDrag, which runs its own message loop, asks DropTargetAt what lies under
 * the pointer, and at the end has the frame dock or float the bar. The links to dock bar, floating
 * frame and owning frame are given up when the window or the object goes, whichever is first.
 */
#include "framework/CControlBar.h"

#include "framework/CDockBar.h"
#include "framework/CFrameWnd.h"
#include "framework/CMiniDockFrameWnd.h"

#include <algorithm>

IMPLEMENT_RUNTIME_CLASS(CControlBar, CWnd)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
    map.OnMessage(WM_IDLEUPDATECMDUI, &ThisClass::OnIdleUpdateCmdUI);
    map.OnMessage(WM_LBUTTONDOWN, &ThisClass::OnLButtonDown);
    map.OnMessage(WM_TIMER, &ThisClass::OnTimerMessage);
    map.OnMessage(WM_MOUSELEAVE, &ThisClass::OnMouseLeaveMessage);
END_MESSAGE_MAP()

CControlBar::CControlBar() = default;

CControlBar::~CControlBar()
{
    // A bar object that goes before its window leaves no trace in its frame.
    if (m_pDockBar)
        m_pDockBar->Remove(this);
    // OnDestroy clears this pointer and m_pDockSite, so a bar whose window went first skips both
    // calls here.
    if (m_pMiniFrame)
        m_pMiniFrame->ReleaseBar();
    if (m_pDockSite)
        m_pDockSite->RemoveControlBar(this);
}

void CControlBar::SetBarStyle(DWORD style)
{
    m_dwStyle = style;
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CControlBar::EnableDocking(DWORD dockStyle)
{
    // Bits other than the four edges are dropped. A result of 0 means the bar cannot be dragged.
    m_dwDockStyle = dockStyle & CBRS_ALIGN_ANY;
}

bool CControlBar::IsVisible() const
{
    // Tests the bar's own visible bit, not whether its parents are shown: a bar in a hidden frame
    // still counts as visible.
    return m_hWnd && (::GetWindowLongA(m_hWnd, GWL_STYLE) & WS_VISIBLE) != 0;
}

bool CControlBar::IsHorizontal() const
{
    // A floating bar is laid out in rows whatever its style says, so the vertical bits count only
    // while it is docked.
    if (m_pMiniFrame)
        return true;
    return (m_dwStyle & CBRS_ORIENT_VERT) == 0;
}

UINT CControlBar::LastDockBarId() const
{
    if (lastDockBarId_)
        return lastDockBarId_;
    // Without a remembered dock bar the allowed edges decide, tried in the order top, bottom,
    // left, right: a bar that may dock anywhere gets the top one. A bar without docking falls back
    // on the alignment in its style, and 0 means no edge at all.
    const DWORD allowed = m_dwDockStyle ? m_dwDockStyle : m_dwStyle;
    if (allowed & CBRS_ALIGN_TOP)
        return AFX_IDW_DOCKBAR_TOP;
    if (allowed & CBRS_ALIGN_BOTTOM)
        return AFX_IDW_DOCKBAR_BOTTOM;
    if (allowed & CBRS_ALIGN_LEFT)
        return AFX_IDW_DOCKBAR_LEFT;
    if (allowed & CBRS_ALIGN_RIGHT)
        return AFX_IDW_DOCKBAR_RIGHT;
    return 0;
}

void CControlBar::AttachToFrame(CFrameWnd* frame)
{
    m_pDockSite = frame;
    if (frame)
        frame->AddControlBar(this);
}

void CControlBar::OnDestroy()
{
    // Tooltips and the links to dock bar and frame are dealt with before the base class handles
    // the message, while m_hWnd still names this window.
    toolTips_.Reset(m_hWnd);
    if (m_pDockBar)
        m_pDockBar->Remove(this);
    m_pMiniFrame = nullptr;
    if (m_pDockSite)
        m_pDockSite->RemoveControlBar(this);
    m_pDockSite = nullptr;
    CWnd::OnDestroy();
}

int CControlBar::BorderThickness(DWORD edge) const { return (m_dwStyle & edge) ? 2 : 0; }

void CControlBar::DrawBorders(HDC dc, RECT& rect) const
{
    // An etched line: shadow, then highlight inside it.
    HPEN shadow = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    HPEN light = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    // Remembers the context's own pen, which must be put back before the two pens made here can be
    // deleted.
    HGDIOBJ old = ::SelectObject(dc, shadow);
    auto line = [dc](int x1, int y1, int x2, int y2) {
        ::MoveToEx(dc, x1, y1, nullptr);
        ::LineTo(dc, x2, y2);
    };
    // The lines are placed by this copy of the full rectangle, and `rect` shrinks only at the end.
    // With top and bottom borders on a height of 30, lines fall on rows 0, 1, 28 and 29, and the
    // caller is left with rows 2 to 27.
    RECT r = rect;
    if (m_dwStyle & CBRS_BORDER_TOP) {
        ::SelectObject(dc, shadow);
        line(r.left, r.top, r.right, r.top);
        ::SelectObject(dc, light);
        line(r.left, r.top + 1, r.right, r.top + 1);
    }
    if (m_dwStyle & CBRS_BORDER_BOTTOM) {
        ::SelectObject(dc, shadow);
        line(r.left, r.bottom - 2, r.right, r.bottom - 2);
        ::SelectObject(dc, light);
        line(r.left, r.bottom - 1, r.right, r.bottom - 1);
    }
    if (m_dwStyle & CBRS_BORDER_LEFT) {
        ::SelectObject(dc, shadow);
        line(r.left, r.top, r.left, r.bottom);
        ::SelectObject(dc, light);
        line(r.left + 1, r.top, r.left + 1, r.bottom);
    }
    if (m_dwStyle & CBRS_BORDER_RIGHT) {
        ::SelectObject(dc, shadow);
        line(r.right - 2, r.top, r.right - 2, r.bottom);
        ::SelectObject(dc, light);
        line(r.right - 1, r.top, r.right - 1, r.bottom);
    }
    ::SelectObject(dc, old);
    ::DeleteObject(shadow);
    ::DeleteObject(light);
    rect.top += BorderThickness(CBRS_BORDER_TOP);
    rect.bottom -= BorderThickness(CBRS_BORDER_BOTTOM);
    rect.left += BorderThickness(CBRS_BORDER_LEFT);
    rect.right -= BorderThickness(CBRS_BORDER_RIGHT);
}

void CControlBar::OnPaint()
{
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    DrawBorders(dc, client);
    ::EndPaint(m_hWnd, &paint);
}

bool CControlBar::OnEraseBkgnd(HDC dc)
{
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
    // Claims the background as erased, so the window class's brush is not used on top of the fill.
    return true;
}

SIZE CControlBar::CalcFixedLayout(bool stretch, bool horizontal)
{
    // The base bar has no content and so no size of its own. Stretching asks for 32767 along the
    // bar's length, more than a frame offers, so the caller has to cut it to the room there is.
    SIZE size = {0, 0};
    if (stretch) {
        if (horizontal)
            size.cx = 32767;
        else
            size.cy = 32767;
    }
    return size;
}

SIZE CControlBar::CalcDynamicLayout(int, DWORD mode)
{
    // The length is ignored and just two mode bits are used; a bar that can change its shape has
    // to override this.
    return CalcFixedLayout((mode & LM_STRETCH) != 0, (mode & LM_HORZ) != 0);
}

SIZE CControlBar::CalcFloatingSize()
{
    // A bar that already floats, or has no dynamic size, is measured as an unstretched row. Just a
    // dynamic bar that is still docked is asked for its most recently used width.
    if (m_pMiniFrame || !(m_dwStyle & CBRS_SIZE_DYNAMIC))
        return CalcFixedLayout(false, true);
    return CalcDynamicLayout(0, LM_HORZ | LM_MRUWIDTH);
}

void CControlBar::OnUpdateCmdUI(CFrameWnd*, bool) {}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    // A hidden bar is skipped and so may hold stale states until an idle pass after it is shown. A
    // non-zero wParam asks for commands without a handler to be disabled.
    if (IsVisible() && GetCommandFrame())
        OnUpdateCmdUI(GetCommandFrame(), wParam != 0);
    return 0;
}

int CControlBar::OnToolHitTest(POINT, CToolTipCtrl::Tool*) const { return -1; }

bool CControlBar::PreTranslateMessage(MSG* message)
{
    // The tooltips only watch: the message goes on to the base class whatever Filter does. The
    // non-client range begins at the button presses, so moves over the non-client area are left
    // out.
    if (message && message->hwnd == m_hWnd && (m_dwStyle & CBRS_TOOLTIPS) &&
        ((message->message >= WM_MOUSEFIRST && message->message <= WM_MOUSELAST) ||
         (message->message >= WM_NCLBUTTONDOWN && message->message <= WM_NCMBUTTONDBLCLK)))
        toolTips_.Filter(m_hWnd, *message,
                         [this](POINT point, CToolTipCtrl::Tool* tool) { return OnToolHitTest(point, tool); });
    return CWnd::PreTranslateMessage(message);
}

LRESULT CControlBar::OnTimerMessage(WPARAM wParam, LPARAM)
{
    // Timers that the tooltips do not claim go on to default handling, so other timers of the
    // window keep working.
    if (toolTips_.OnTimer(m_hWnd, UINT_PTR(wParam)))
        return 0;
    return Default();
}

LRESULT CControlBar::OnMouseLeaveMessage(WPARAM, LPARAM)
{
    toolTips_.OnMouseLeave(m_hWnd);
    return Default();
}

// The point plays no part here: any spot that gets the click starts a drag, provided an edge is
// allowed and a frame is attached.
bool CControlBar::IsDragPoint(POINT) const { return m_dwDockStyle != 0 && m_pDockSite != nullptr; }

LRESULT CControlBar::OnLButtonDown(WPARAM, LPARAM lParam)
{
    // The casts to short keep the sign: a low word of 0xFFFB is -5, not 65531. TrackDrag works in
    // screen coordinates, hence the conversion below.
    POINT point = {short(LOWORD(lParam)), short(HIWORD(lParam))};
    if (!IsDragPoint(point))
        return Default();
    ::ClientToScreen(m_hWnd, &point);
    TrackDrag(point);
    return 0;
}

CControlBar::DropTarget CControlBar::DropTargetAt(POINT point) const
{
    DropTarget target;
    if (!m_pDockSite || !m_pDockSite->m_hWnd)
        return target;
    // Each dock bar catches a band along its frame edge at least as thick
    // as a tool bar, so an empty edge can be hit too.
    constexpr int kBand = 24;
    RECT client;
    ::GetClientRect(m_pDockSite->m_hWnd, &client);
    ::MapWindowPoints(m_pDockSite->m_hWnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
    // The first hit wins, so this order decides the corners: a point in both the top and the left
    // band docks at the top.
    static const struct {
        UINT id;
        DWORD align;
    } kEdges[] = {{AFX_IDW_DOCKBAR_TOP, CBRS_ALIGN_TOP},
                  {AFX_IDW_DOCKBAR_BOTTOM, CBRS_ALIGN_BOTTOM},
                  {AFX_IDW_DOCKBAR_LEFT, CBRS_ALIGN_LEFT},
                  {AFX_IDW_DOCKBAR_RIGHT, CBRS_ALIGN_RIGHT}};
    for (const auto& edge : kEdges) {
        if (!(m_dwDockStyle & edge.align))
            continue;
        CDockBar* dock = m_pDockSite->GetDockBar(edge.id);
        if (!dock || !dock->m_hWnd)
            continue;
        // A hidden (empty) dock bar has no place yet: only the band counts.
        RECT zone = client;
        // A visible dock bar widens its zone beyond the band. With the client's top at 100, a dock
        // bar ending at 110 still catches down to 124, and one ending at 160 catches down to 160.
        if (::IsWindowVisible(dock->m_hWnd))
            ::GetWindowRect(dock->m_hWnd, &zone);
        else
            zone = {client.left, client.top, client.left, client.top};
        switch (edge.align) {
        case CBRS_ALIGN_TOP:
            zone = {client.left, client.top, client.right, std::max(zone.bottom, client.top + kBand)};
            break;
        case CBRS_ALIGN_BOTTOM:
            // The hidden case needs its own branch at the bottom and right: the placeholder zone
            // lies at the top left corner, and std::min would stretch the band over the whole
            // client area.
            zone = {client.left, ::IsWindowVisible(dock->m_hWnd) ? std::min(zone.top, client.bottom - kBand)
                                                                 : client.bottom - kBand,
                    client.right, client.bottom};
            break;
        case CBRS_ALIGN_LEFT:
            zone = {client.left, client.top, std::max(zone.right, client.left + kBand), client.bottom};
            break;
        default:
            zone = {::IsWindowVisible(dock->m_hWnd) ? std::min(zone.left, client.right - kBand)
                                                    : client.right - kBand,
                    client.top, client.right, client.bottom};
            break;
        }
        if (::PtInRect(&zone, point)) {
            target.dockBar = dock;
            // DropPlace is given the dock bar's client coordinates and fills in the row, the index
            // and whether a new row is opened.
            POINT local = point;
            ::ScreenToClient(dock->m_hWnd, &local);
            dock->DropPlace(local, target.row, target.index, target.newRow);
            return target;
        }
    }
    return target;
}

void CControlBar::TrackDrag(POINT start)
{
    if (!m_pDockSite || !m_hWnd)
        return;
    RECT original;
    ::GetWindowRect(m_pMiniFrame ? m_pMiniFrame->m_hWnd : m_hWnd, &original);
    // The pointer's place within the bar or its floating frame, kept through the drag so the
    // outline does not jump to the pointer.
    const POINT offset = {start.x - original.left, start.y - original.top};
    const SIZE docked = {original.right - original.left, original.bottom - original.top};
    // Let go away from the docks, the bar floats in a frame of its floating
    // size that the pointer still holds: a grip outside that size (low down
    // in a tall docked bar) comes to the frame's middle.
    const SIZE floating = m_pMiniFrame ? docked : CMiniDockFrameWnd::FrameSizeFor(*this, CalcFloatingSize());
    // For a docked bar of 30 by 400 gripped at (10, 300) and a floating size of 200 by 60, x stays
    // 10, but y lies outside 60 and becomes 30.
    const POINT floatingOffset = {offset.x < floating.cx ? offset.x : floating.cx / 2,
                                  offset.y < floating.cy ? offset.y : floating.cy / 2};

    HDC screen = ::GetDC(nullptr);
    bool shown = false;
    RECT shownRect = {};
    // DrawFocusRect inverts pixels, so a second call with the same rectangle restores the screen.
    // Three nested rectangles make the outline thick enough to see.
    auto toggle = [&](const RECT& rect) {
        RECT inner = rect;
        for (int i = 0; i < 3; ++i) {
            ::DrawFocusRect(screen, &inner);
            ::InflateRect(&inner, -1, -1);
        }
    };
    // The outline shows the bar as it would land: docked or floating.
    auto showAt = [&](POINT point) {
        const bool floats = !DropTargetAt(point).dockBar;
        const POINT grip = floats ? floatingOffset : offset;
        const SIZE size = floats ? floating : docked;
        RECT rect = {point.x - grip.x, point.y - grip.y, point.x - grip.x + size.cx, point.y - grip.y + size.cy};
        // The old outline must be removed at its exact old place before the new one is drawn,
        // which is why shownRect is kept.
        if (shown)
            toggle(shownRect);
        toggle(rect);
        shownRect = rect;
        shown = true;
    };

    ::SetCapture(m_hWnd);
    bool moved = false;
    bool cancelled = false;
    POINT last = start;
    MSG message;
    // Losing the capture ends the loop, for instance when another window takes it. Messages not
    // used by the drag are still dispatched, so the rest of the program keeps painting.
    while (::GetCapture() == m_hWnd && ::GetMessageA(&message, nullptr, 0, 0)) {
        if (message.message == WM_MOUSEMOVE) {
            ::GetCursorPos(&last);
            // Until the pointer has passed the system's drag distance a press is only a click.
            // Once passed, `moved` stays true even if the pointer returns to its start.
            if (!moved && (std::abs(last.x - start.x) > ::GetSystemMetrics(SM_CXDRAG) ||
                           std::abs(last.y - start.y) > ::GetSystemMetrics(SM_CYDRAG)))
                moved = true;
            if (moved)
                showAt(last);
            continue;
        }
        if (message.message == WM_LBUTTONUP) {
            ::GetCursorPos(&last);
            break;
        }
        if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) {
            cancelled = true;
            break;
        }
        if (message.message == WM_RBUTTONDOWN) {
            cancelled = true;
            break;
        }
        ::TranslateMessage(&message);
        ::DispatchMessageA(&message);
    }
    // The loop has taken the quit message from the queue, so it is posted again for the program's
    // main loop to see.
    if (message.message == WM_QUIT)
        ::PostQuitMessage(int(message.wParam));
    // The outline is wiped before the screen context is released and before any window moves, or
    // its inverted pixels would stay behind.
    if (shown)
        toggle(shownRect);
    ::ReleaseDC(nullptr, screen);
    // If the capture is already gone, something else ended the drag, and the bar stays where it
    // was.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    else
        cancelled = true;
    if (cancelled || !moved)
        return;

    // The target is worked out again from the last pointer position by the same rule as the
    // outline. The frame's calls come last, after the capture and the screen context have been
    // given back.
    DropTarget target = DropTargetAt(last);
    if (target.dockBar)
        m_pDockSite->DockControlBar(this, UINT(::GetDlgCtrlID(target.dockBar->m_hWnd)), target.row, target.index,
                                    target.newRow);
    else
        m_pDockSite->FloatControlBar(this, POINT{last.x - floatingOffset.x, last.y - floatingOffset.y});
}
