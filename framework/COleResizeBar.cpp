/*
 * Paints the border of an object active in place and turns a drag on it into a request for a new
 * place. EdgesAt gives the edges under the mouse as bits, dragEdges_ holds them from button down
 * to button up, and Finish moves the matching sides by the distance dragged. Nothing is asked for
 * while the drag lasts, and the request only goes out when the parent is a COleIPFrameWnd.
 */
#include "framework/COleResizeBar.h"

#include "framework/COleIPFrameWnd.h"

#include <windowsx.h>

IMPLEMENT_RUNTIME_CLASS(COleResizeBar, CWnd)

bool COleResizeBar::Create(CWnd* parent, DWORD style, UINT id)
{
    if (!parent)
        return false;
    const char* windowClass = RegisterWndClass(0, ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)), nullptr);
    // The window starts with no size, so it shows nothing until it is laid out.
    return CreateEx(0, windowClass, nullptr, style | WS_CLIPSIBLINGS, 0, 0, 0, 0, parent->m_hWnd,
                    reinterpret_cast<HMENU>(UINT_PTR(id)));
}

int COleResizeBar::EdgesAt(POINT point) const
{
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    // Two bits together make a corner. In a client area of 100 by 60, the point (2, 57) gives 1
    // for x < 4 and 8 for y >= 56, so 9, the bottom left.
    int edges = 0;
    if (point.x < client.left + kBorder)
        edges |= 1;
    if (point.y < client.top + kBorder)
        edges |= 2;
    if (point.x >= client.right - kBorder)
        edges |= 4;
    if (point.y >= client.bottom - kBorder)
        edges |= 8;
    return edges;
}

void COleResizeBar::OnPaint()
{
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    // The hatch of an object active in place, and a black handle in the
    // middle of each side and at each corner.
    HBRUSH hatch = ::CreateHatchBrush(HS_BDIAGONAL, RGB(0, 0, 0));
    const RECT sides[] = {
        {client.left, client.top, client.right, client.top + kBorder},
        {client.left, client.bottom - kBorder, client.right, client.bottom},
        {client.left, client.top, client.left + kBorder, client.bottom},
        {client.right - kBorder, client.top, client.right, client.bottom},
    };
    ::SetBkColor(dc, RGB(255, 255, 255));
    for (const RECT& side : sides)
        ::FillRect(dc, &side, hatch);
    ::DeleteObject(hatch);
    // Taking off one handle width centres the handle: a width of 100 gives 48, and the handle
    // covers 48 to 52.
    const int midX = (client.left + client.right - kBorder) / 2;
    const int midY = (client.top + client.bottom - kBorder) / 2;
    const POINT handles[] = {{client.left, client.top},
                             {midX, client.top},
                             {client.right - kBorder, client.top},
                             {client.left, midY},
                             {client.right - kBorder, midY},
                             {client.left, client.bottom - kBorder},
                             {midX, client.bottom - kBorder},
                             {client.right - kBorder, client.bottom - kBorder}};
    HBRUSH black = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
    for (const POINT& handle : handles) {
        RECT box = {handle.x, handle.y, handle.x + kBorder, handle.y + kBorder};
        ::FillRect(dc, &box, black);
    }
    ::EndPaint(m_hWnd, &paint);
}

void COleResizeBar::Finish(int edges, POINT point)
{
    const int dx = point.x - dragStart_.x;
    const int dy = point.y - dragStart_.y;
    auto* frame = dynamic_cast<COleIPFrameWnd*>(GetParent());
    // A click without movement asks for nothing.
    if (!frame || (dx == 0 && dy == 0))
        return;
    // Only the difference of two client points is used, so it applies to the container's
    // coordinates without conversion. With edges 9, dx = -5 and dy = 7, left moves out by 5 and
    // bottom by 7.
    RECT place = frame->GetPositionRect();
    if (edges & 1)
        place.left += dx;
    if (edges & 2)
        place.top += dy;
    if (edges & 4)
        place.right += dx;
    if (edges & 8)
        place.bottom += dy;
    // Also catches a side dragged past its opposite, where the difference is negative. The whole
    // request is dropped, not trimmed to the smallest size.
    if (place.right - place.left < 2 * kBorder || place.bottom - place.top < 2 * kBorder)
        return;
    frame->RequestPositionChange(place);
}

LRESULT COleResizeBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The macros keep the sign, which a captured mouse needs left of or above the window: -5 would
    // otherwise read as 65531.
    const POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    case WM_LBUTTONDOWN:
        dragEdges_ = EdgesAt(point);
        if (dragEdges_) {
            dragStart_ = point;
            ::SetCapture(m_hWnd);
        }
        return 0;
    case WM_LBUTTONUP:
        if (const int edges = dragEdges_) {
            // Letting the capture go tells this window it lost it.
            dragEdges_ = 0;
            ::ReleaseCapture();
            Finish(edges, point);
        }
        return 0;
    case WM_CAPTURECHANGED:
        // Another window took the capture in the middle of a drag, so the drag ends without a
        // request.
        if (reinterpret_cast<HWND>(lParam) != m_hWnd)
            dragEdges_ = 0;
        return 0;
    case WM_SETCURSOR: {
        // The lParam of this message holds a hit code and no position, so the cursor is asked for.
        POINT cursor;
        ::GetCursorPos(&cursor);
        ::ScreenToClient(m_hWnd, &cursor);
        const int edges = EdgesAt(cursor);
        // Corners are tested first, since the masks 5 (left or right) and 10 (top or bottom) would
        // match them too. 3 and 12 lie on one diagonal, 6 and 9 on the other.
        LPCSTR shape = (edges == 3 || edges == 12)   ? MAKEINTRESOURCEA(32642)
                       : (edges == 6 || edges == 9) ? MAKEINTRESOURCEA(32643)
                       : (edges & 5)                 ? MAKEINTRESOURCEA(32644)
                       : (edges & 10)                ? MAKEINTRESOURCEA(32645)
                                                     : MAKEINTRESOURCEA(32512);
        ::SetCursor(::LoadCursorA(nullptr, shape));
        return TRUE;
    }
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}
