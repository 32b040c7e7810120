/*
 * Keeps the bars docked along one edge of a frame in a table of rows and works out where each one
 * sits. Insert and Remove change the table and the bar's own state, but no bar is moved until
 * Layout runs with apply set. That pass also records the lines it laid out, and DropPlace reads
 * them to turn a mouse point into a row and index that can be handed to Insert. Because the lines
 * refer to rows by number, an applying Layout has to follow a change of the rows before DropPlace
 * is asked again.
 */
#include "framework/CDockBar.h"

#include "framework/CFrameWnd.h"
#include "framework/CMiniDockFrameWnd.h"

#include <algorithm>

IMPLEMENT_RUNTIME_CLASS(CDockBar, CControlBar)

BEGIN_MESSAGE_MAP(CDockBar, CControlBar)
END_MESSAGE_MAP()

namespace {
// An id that is none of the four edges gives 0, which Create takes as a refusal.
DWORD AlignOf(UINT dockBarId)
{
    switch (dockBarId) {
    case AFX_IDW_DOCKBAR_TOP:
        return CBRS_ALIGN_TOP;
    case AFX_IDW_DOCKBAR_BOTTOM:
        return CBRS_ALIGN_BOTTOM;
    case AFX_IDW_DOCKBAR_LEFT:
        return CBRS_ALIGN_LEFT;
    case AFX_IDW_DOCKBAR_RIGHT:
        return CBRS_ALIGN_RIGHT;
    default:
        return 0;
    }
}
} // namespace

bool CDockBar::Create(CFrameWnd* frame, UINT dockBarId)
{
    m_dwStyle = AlignOf(dockBarId);
    if (!frame || !m_dwStyle)
        return false;
    const char* windowClass = RegisterWndClass(0, ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)),
                                               reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    // The window starts with no size. Its child id is the dock bar id, which Insert reads back to
    // note in each bar where it was last docked.
    if (!CreateEx(0, windowClass, nullptr, WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0, 0,
                  frame->m_hWnd, reinterpret_cast<HMENU>(UINT_PTR(dockBarId))))
        return false;
    AttachToFrame(frame);
    return true;
}

bool CDockBar::Contains(const CControlBar* bar) const
{
    int row, index;
    return Find(bar, row, index);
}

// When the bar is not found, row and index are left untouched, so they mean something only after a
// true answer.
bool CDockBar::Find(const CControlBar* bar, int& row, int& index) const
{
    for (size_t r = 0; r < rows_.size(); ++r)
        for (size_t i = 0; i < rows_[r].size(); ++i)
            if (rows_[r][i] == bar) {
                row = int(r);
                index = int(i);
                return true;
            }
    return false;
}

void CDockBar::Insert(CControlBar* bar, int row, int index, bool newRow)
{
    if (!bar)
        return;
    // Taking the bar out first keeps it from being listed twice, but row and index then count in
    // the table without it. With rows A, B, C, inserting A at row 2 first leaves B, C, and A then
    // gets a fresh row after them. Only this dock bar's rows are searched.
    Remove(bar);
    // A new row at or past the end needs no insertion here, since the loop below adds the rows
    // that are missing.
    if (newRow && row >= 0 && row < int(rows_.size()))
        rows_.insert(rows_.begin() + row, std::vector<CControlBar*>());
    if (row < 0) {
        if (rows_.empty())
            rows_.emplace_back();
        row = int(rows_.size()) - 1;
    }
    while (int(rows_.size()) <= row)
        rows_.emplace_back();
    std::vector<CControlBar*>& line = rows_[size_t(row)];
    if (index < 0 || index > int(line.size()))
        index = int(line.size());
    line.insert(line.begin() + index, bar);

    // Read before the style changes, because the new alignment can turn the bar, and the
    // comparison at the end needs the old direction.
    const bool wasHorizontal = bar->IsHorizontal();
    bar->m_pDockBar = this;
    bar->lastDockBarId_ = UINT(::GetDlgCtrlID(m_hWnd));
    bar->m_dwStyle = (bar->m_dwStyle & ~CBRS_ALIGN_ANY) | (m_dwStyle & CBRS_ALIGN_ANY);
    // The edge of the bar that faces the frame's inside carries its border.
    bar->m_dwStyle &= ~CBRS_BORDER_ANY;
    switch (m_dwStyle & CBRS_ALIGN_ANY) {
    case CBRS_ALIGN_TOP:
        bar->m_dwStyle |= CBRS_BORDER_BOTTOM;
        break;
    case CBRS_ALIGN_BOTTOM:
        bar->m_dwStyle |= CBRS_BORDER_TOP;
        break;
    case CBRS_ALIGN_LEFT:
        bar->m_dwStyle |= CBRS_BORDER_RIGHT;
        break;
    default:
        bar->m_dwStyle |= CBRS_BORDER_LEFT;
        break;
    }
    if (bar->m_hWnd && ::GetParent(bar->m_hWnd) != m_hWnd)
        ::SetParent(bar->m_hWnd, m_hWnd);
    if (wasHorizontal != bar->IsHorizontal())
        bar->OnOrientationChanged(bar->IsHorizontal());
}

void CDockBar::Remove(CControlBar* bar)
{
    for (auto row = rows_.begin(); row != rows_.end(); ++row) {
        auto found = std::find(row->begin(), row->end(), bar);
        if (found == row->end())
            continue;
        // Erasing a row that became empty keeps the row numbers without gaps, and later rows move
        // down by one. It also invalidates the iterator, so the loop must be left at once.
        row->erase(found);
        if (row->empty())
            rows_.erase(row);
        // A bar that has already been put into another dock bar points there, and that link must
        // survive.
        if (bar->m_pDockBar == this)
            bar->m_pDockBar = nullptr;
        return;
    }
}

bool CDockBar::HasVisibleBars() const
{
    for (const auto& row : rows_)
        for (CControlBar* bar : row)
            if (bar->IsVisible())
                return true;
    return false;
}

// Places the bars row by row and returns the total thickness. For a horizontal edge of length 300
// with one row of bars 200 by 25 and 150 by 30, the second would end at 350, so it starts a
// further line at offset 25, and the result is 55. Hidden bars are passed over.
int CDockBar::Layout(int length, bool apply)
{
    const bool horizontal = IsHorizontalEdge();
    length_ = length;
    if (apply)
        lines_.clear();
    int offset = 0; // across the edge
    for (size_t r = 0; r < rows_.size(); ++r) {
        int along = 0;
        int thickness = 0;
        int lineStart = offset;
        for (CControlBar* bar : rows_[r]) {
            if (!bar->IsVisible())
                continue;
            // A bar that sizes itself is told the length of the edge.
            SIZE size = (bar->GetBarStyle() & CBRS_SIZE_DYNAMIC)
                            ? bar->CalcDynamicLayout(length, horizontal ? (LM_HORZDOCK | LM_HORZ) : LM_VERTDOCK)
                            : bar->CalcFixedLayout(false, horizontal);
            int barLength = horizontal ? size.cx : size.cy;
            int barThickness = horizontal ? size.cy : size.cx;
            // The test for along being above zero lets a bar longer than the whole edge stay at
            // the start of its line, instead of leaving an empty line before it.
            if (along > 0 && along + barLength > length) {
                // The row runs on in a further line.
                if (apply)
                    lines_.push_back({int(r), lineStart, thickness});
                offset += thickness;
                lineStart = offset;
                along = 0;
                thickness = 0;
            }
            if (apply && bar->m_hWnd) {
                if (horizontal)
                    ::MoveWindow(bar->m_hWnd, along, offset, barLength, barThickness, TRUE);
                else
                    ::MoveWindow(bar->m_hWnd, offset, along, barThickness, barLength, TRUE);
            }
            along += barLength;
            thickness = std::max(thickness, barThickness);
        }
        if (thickness > 0 && apply)
            lines_.push_back({int(r), lineStart, thickness});
        offset += thickness;
    }
    // Bars that moved leave their old places behind: the strip and every
    // bar in it are painted anew.
    if (apply && m_hWnd)
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    return offset;
}

SIZE CDockBar::CalcFixedLayout(bool, bool horizontal)
{
    // Measures with the length given to the last Layout call, without moving anything.
    int thickness = HasVisibleBars() ? Layout(length_, false) : 0;
    return horizontal ? SIZE{length_, thickness} : SIZE{thickness, length_};
}

void CDockBar::DropPlace(POINT point, int& row, int& index, bool& newRow) const
{
    const bool horizontal = IsHorizontalEdge();
    const int across = horizontal ? point.y : point.x;
    const int along = horizontal ? point.x : point.y;
    newRow = false;
    if (lines_.empty() || across < 0) {
        // Before everything: a row of its own at the frame's edge.
        row = 0;
        index = 0;
        // An empty table needs no row put in, as Insert makes the first one itself. With rows
        // present, the flag pushes them all down by one.
        newRow = !rows_.empty();
        return;
    }
    for (const Line& line : lines_) {
        if (across < line.start || across >= line.start + line.thickness)
            continue;
        row = line.row;
        index = 0;
        // Counts the bars that come before the point. Hidden ones are counted too, because the
        // index is a place in the row's full list. With bars at 0 to 100 and 100 to 200, a point
        // at 120 is past the first centre (50) but not the second (150), so the index is 1.
        for (CControlBar* bar : rows_[size_t(line.row)]) {
            if (!bar->IsVisible() || !bar->m_hWnd) {
                ++index;
                continue;
            }
            RECT rect;
            ::GetWindowRect(bar->m_hWnd, &rect);
            ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
            int barAcross = horizontal ? rect.top : rect.left;
            int centre = horizontal ? (rect.left + rect.right) / 2 : (rect.top + rect.bottom) / 2;
            // A row that ran on has several lines, so bars from its earlier lines count as before
            // the point wherever they lie along the edge.
            if (barAcross < line.start || (barAcross < line.start + line.thickness && along > centre))
                ++index;
            else
                break;
        }
        return;
    }
    // Past the last line: a new row at the end.
    row = int(rows_.size());
    // The new row flag stays false, because a row number past the end already makes Insert add the
    // row.
    index = 0;
}
