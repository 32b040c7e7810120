// The control bars of a frame: docking, floating, showing, their layout
// along the frame's edges, their saved state, the status bar's message
// pane and the idle update of their buttons and panes.
#include "framework/CFrameWnd.h"

#include "framework/AfxMessageBox.h"
#include "framework/AfxProfile.h"
#include "framework/CCmdUI.h"
#include "framework/CControlBar.h"
#include "framework/CDockBar.h"
#include "framework/CMiniDockFrameWnd.h"
#include "framework/CStatusBar.h"

#include <algorithm>
#include <string>

namespace {

// The order is also a preference: DockControlBar without a given side takes the first match, so a
// bar allowed at the top and the left goes to the top.
const UINT kDockBarIds[] = {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT,
                            AFX_IDW_DOCKBAR_RIGHT};

// Whether the lock key is on. Every read of a key's state asks the window
// server; an update pass reads the keyboard's state once for all its panes.
bool KeyToggled(int key)
{
    // Both statics outlive the call: keys holds the last snapshot and readInPass the pass it was
    // taken in. They are shared without a lock, so this belongs to the user interface thread.
    static uint32_t readInPass = 0;
    static BYTE keys[256];
    const uint32_t pass = CCmdUI::CurrentUpdatePass();
    if (pass != 0 && pass != readInPass) {
        // A failed read stores 0, which matches no running pass, so the code below asks for the
        // single key instead of using a stale snapshot.
        readInPass = ::GetKeyboardState(keys) ? pass : 0;
    }
    if (pass == 0 || readInPass != pass)
        return (::GetKeyState(key) & 1) != 0;
    // The low bit of a key's state is its toggle; the high bit would tell whether it is held down.
    return (keys[key & 0xFF] & 1) != 0;
}

DWORD AlignOfDockBar(UINT id)
{
    switch (id) {
    case AFX_IDW_DOCKBAR_TOP:
        return CBRS_ALIGN_TOP;
    case AFX_IDW_DOCKBAR_BOTTOM:
        return CBRS_ALIGN_BOTTOM;
    case AFX_IDW_DOCKBAR_LEFT:
        return CBRS_ALIGN_LEFT;
    case AFX_IDW_DOCKBAR_RIGHT:
        return CBRS_ALIGN_RIGHT;
    }
    // 0 also serves as the test for an id that is no dock bar, which LoadBarState uses on values
    // read from the profile.
    return 0;
}

// controlBars_ holds dock bars and ordinary bars together, so loops meant for just one kind have
// to filter.
bool IsDockBar(const CControlBar* bar) { return dynamic_cast<const CDockBar*>(bar) != nullptr; }

int ReadInt(const char* section, const char* key, int defaultValue)
{
    // The call returns an unsigned value; the cast brings back negatives such as a DockRow of -1
    // or an XPos on a monitor left of the primary one.
    return int(::GetPrivateProfileIntA(section, key, defaultValue, AfxProfile::FileName().c_str()));
}

void WriteInt(const char* section, const char* key, int value)
{
    AfxProfile::WriteString(section, key, std::to_string(value).c_str());
}

} // namespace

void CFrameWnd::AddControlBar(CControlBar* bar)
{
    // A bar is listed once even though DockControlBar adds it on every docking; a second entry
    // would make RepositionBars take its space twice.
    if (std::find(controlBars_.begin(), controlBars_.end(), bar) == controlBars_.end())
        controlBars_.push_back(bar);
}

void CFrameWnd::RemoveControlBar(CControlBar* bar)
{
    // A bar that is not in the list leaves it unchanged. The list does not own the bars, so
    // nothing is deleted.
    controlBars_.erase(std::remove(controlBars_.begin(), controlBars_.end(), bar), controlBars_.end());
}

CControlBar* CFrameWnd::GetControlBar(UINT id) const
{
    // Dock bars are left out, so an id here finds ordinary bars only; GetDockBar is the
    // counterpart. A bar whose window is gone is skipped.
    for (CControlBar* bar : controlBars_)
        if (bar->m_hWnd && UINT(::GetDlgCtrlID(bar->m_hWnd)) == id && !IsDockBar(bar))
            return bar;
    return nullptr;
}

CDockBar* CFrameWnd::GetDockBar(UINT dockBarId) const
{
    for (CControlBar* bar : controlBars_)
        if (auto* dock = dynamic_cast<CDockBar*>(bar))
            if (dock->m_hWnd && UINT(::GetDlgCtrlID(dock->m_hWnd)) == dockBarId)
                return dock;
    return nullptr;
}

void CFrameWnd::EnableDocking(DWORD dockStyle)
{
    for (UINT id : kDockBarIds) {
        // A side that already has its dock bar is skipped, so this can be called again to add
        // further sides.
        if (!(dockStyle & AlignOfDockBar(id)) || GetDockBar(id))
            continue;
        auto* dock = new CDockBar;
        // Only a dock bar whose window could not be made is deleted here; one that succeeds lives
        // on beyond this call.
        if (!dock->Create(this, id))
            delete dock;
    }
}

void CFrameWnd::DockControlBar(CControlBar* bar, UINT dockBarId, int row, int index, bool newRow)
{
    if (!bar || !bar->m_hWnd)
        return;
    // Picks a side that the bar accepts and that has a dock bar. If there is none the id stays 0,
    // GetDockBar finds nothing and the bar remains where it is.
    if (dockBarId == 0) {
        for (UINT id : kDockBarIds)
            if ((bar->GetDockingStyle() & AlignOfDockBar(id)) && GetDockBar(id)) {
                dockBarId = id;
                break;
            }
    }
    CDockBar* dock = GetDockBar(dockBarId);
    if (!dock)
        return;
    // Remembered before the move, because the floating frame is released only after the bar has
    // its place in the dock.
    CMiniDockFrameWnd* mini = bar->m_pMiniFrame;
    if (CDockBar* previous = bar->m_pDockBar)
        previous->Remove(bar);
    bar->m_pDockSite = this;
    AddControlBar(bar);
    dock->Insert(bar, row, index, newRow);
    if (mini) {
        // The bar's pointer is cleared before the small frame lets go, so the bar never refers to
        // a frame that is on its way out.
        bar->m_pMiniFrame = nullptr;
        mini->ReleaseBar();
    }
    RecalcLayout();
}

void CFrameWnd::FloatControlBar(CControlBar* bar, POINT topLeft)
{
    if (!bar || !bar->m_hWnd)
        return;
    // A bar that already floats only has its frame moved. Size, stacking order and activation stay
    // as they are.
    if (CMiniDockFrameWnd* mini = bar->m_pMiniFrame) {
        ::SetWindowPos(mini->m_hWnd, nullptr, topLeft.x, topLeft.y, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    // Asked before the bar leaves its dock and its style changes, since the answer decides below
    // whether the bar must be told of a new orientation.
    const bool wasHorizontal = bar->IsHorizontal();
    if (CDockBar* previous = bar->m_pDockBar)
        previous->Remove(bar);
    auto* mini = new CMiniDockFrameWnd;
    // A floating bar lies in a row and has borders of its own on no side.
    bar->m_dwStyle &= ~(CBRS_BORDER_ANY | CBRS_ORIENT_VERT);
    bar->m_dwStyle |= CBRS_ALIGN_TOP;
    if (!mini->Create(this, bar, topLeft)) {
        // Without a floating frame the bar would belong nowhere, as it has already left its dock,
        // so it goes back to the side it last used. An id of 0 there lets DockControlBar choose.
        delete mini;
        DockControlBar(bar, bar->LastDockBarId());
        return;
    }
    if (!wasHorizontal)
        bar->OnOrientationChanged(true);
    mini->RecalcLayout();
    if (bar->IsVisible())
        ::ShowWindow(mini->m_hWnd, SW_SHOWNA);
    // The dock the bar left may have become thinner or empty, so the frame hands that space back
    // to the view.
    RecalcLayout();
}

void CFrameWnd::ShowControlBar(CControlBar* bar, bool show, bool)
{
    if (!bar || !bar->m_hWnd)
        return;
    ::ShowWindow(bar->m_hWnd, show ? SW_SHOWNA : SW_HIDE);
    // A floating bar takes no room in the frame, so its small window is shown or hidden with it
    // and the layout is left alone.
    if (CMiniDockFrameWnd* mini = bar->m_pMiniFrame) {
        ::ShowWindow(mini->m_hWnd, show ? SW_SHOWNA : SW_HIDE);
        return;
    }
    RecalcLayout();
}

void CFrameWnd::RepositionBars(RECT& area)
{
    // Top first (across the whole width), then bottom, then the sides in
    // what is left; within a side in the order the bars were made, so the
    // status bar, made before the dock bars, stays at the very bottom.
    static const DWORD kOrder[] = {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT};
    for (DWORD align : kOrder) {
        for (CControlBar* bar : controlBars_) {
            // Only direct children take space here. A bar inside a dock bar is counted through
            // that dock, and a floating one has another parent.
            if (!bar->m_hWnd || ::GetParent(bar->m_hWnd) != m_hWnd)
                continue;
            if ((bar->m_dwStyle & CBRS_ALIGN_ANY) != align)
                continue;
            const bool horizontal = align == CBRS_ALIGN_TOP || align == CBRS_ALIGN_BOTTOM;
            // Measured from what is left of the area, so the side bars run only between the top
            // and bottom ones.
            const int length = horizontal ? area.right - area.left : area.bottom - area.top;
            int thickness = 0;
            auto* dock = dynamic_cast<CDockBar*>(bar);
            if (dock) {
                // This call serves to measure the dock; its bars are placed by the second Layout
                // call, after the dock window has been moved. A dock with nothing visible counts
                // as 0 and is hidden.
                thickness = dock->HasVisibleBars() ? dock->Layout(std::max(0, length), false) : 0;
                ::ShowWindow(dock->m_hWnd, thickness > 0 ? SW_SHOWNA : SW_HIDE);
            } else if (bar->IsVisible()) {
                SIZE size = bar->CalcFixedLayout(true, horizontal);
                thickness = horizontal ? size.cy : size.cx;
            }
            if (thickness <= 0)
                continue;
            // Each bar gets a strip along its edge and the area shrinks by the same amount, so
            // strips never overlap while there is room. With the bottom at 600 and a thickness of
            // 20, the bar takes 580 to 600 and the next one ends at 580.
            RECT place = area;
            switch (align) {
            case CBRS_ALIGN_TOP:
                place.bottom = area.top + thickness;
                area.top = place.bottom;
                break;
            case CBRS_ALIGN_BOTTOM:
                place.top = area.bottom - thickness;
                area.bottom = place.top;
                break;
            case CBRS_ALIGN_LEFT:
                place.right = area.left + thickness;
                area.left = place.right;
                break;
            default:
                place.left = area.right - thickness;
                area.right = place.left;
                break;
            }
            ::MoveWindow(bar->m_hWnd, place.left, place.top, place.right - place.left, place.bottom - place.top,
                         TRUE);
            if (dock)
                dock->Layout(std::max(0, length), true);
        }
    }
    // Bars thicker than the window would leave a negative rectangle; it is collapsed to empty so
    // callers can rely on ordered edges.
    if (area.bottom < area.top)
        area.bottom = area.top;
    if (area.right < area.left)
        area.right = area.left;
}

void CFrameWnd::SaveBarState(const char* section) const
{
    int count = 0;
    for (CControlBar* bar : controlBars_) {
        if (IsDockBar(bar) || !bar->m_hWnd)
            continue;
        UINT id = UINT(::GetDlgCtrlID(bar->m_hWnd));
        // LoadBarState finds bars again by their id, so a bar without one could not be matched and
        // is not saved.
        if (id == 0)
            continue;
        // The counter advances only for bars that are written, so the sections run from 0 without
        // gaps, which the loop in LoadBarState depends on.
        std::string barSection = std::string(section) + "-Bar" + std::to_string(count++);
        const char* name = barSection.c_str();
        WriteInt(name, "BarID", int(id));
        WriteInt(name, "Visible", bar->IsVisible() ? 1 : 0);
        WriteInt(name, "Floating", bar->IsFloating() ? 1 : 0);
        if (bar->IsFloating()) {
            RECT rect;
            ::GetWindowRect(bar->m_pMiniFrame->m_hWnd, &rect);
            WriteInt(name, "XPos", int(rect.left));
            WriteInt(name, "YPos", int(rect.top));
        }
        // A bar in no dock keeps -1 for both, and its dock id is the one it last used.
        int row = -1, index = -1;
        UINT dockId = bar->LastDockBarId();
        if (CDockBar* dock = bar->m_pDockBar) {
            dock->Find(bar, row, index);
            dockId = UINT(::GetDlgCtrlID(dock->m_hWnd));
        }
        WriteInt(name, "DockBarID", int(dockId));
        WriteInt(name, "DockRow", row);
        WriteInt(name, "DockIndex", index);
    }
    std::string summary = std::string(section) + "-Summary";
    WriteInt(summary.c_str(), "Bars", count);
}

void CFrameWnd::LoadBarState(const char* section)
{
    struct Entry {
        CControlBar* bar;
        bool visible;
        bool floating;
        POINT position;
        UINT dockId;
        int row;
        int index;
    };
    std::vector<Entry> entries;
    std::string summary = std::string(section) + "-Summary";
    // The count comes from a file that can be edited by hand; the clamp keeps a wild number from
    // causing a very long loop.
    const int count = std::clamp(ReadInt(summary.c_str(), "Bars", 0), 0, 256);
    for (int n = 0; n < count; ++n) {
        std::string barSection = std::string(section) + "-Bar" + std::to_string(n);
        const char* name = barSection.c_str();
        CControlBar* bar = GetControlBar(UINT(ReadInt(name, "BarID", 0)));
        // Bars are matched by id among those that exist now; a saved bar the program no longer
        // makes is passed over.
        if (!bar)
            continue;
        Entry entry;
        entry.bar = bar;
        entry.visible = ReadInt(name, "Visible", 1) != 0;
        entry.floating = ReadInt(name, "Floating", 0) != 0;
        entry.position = {ReadInt(name, "XPos", 0), ReadInt(name, "YPos", 0)};
        entry.dockId = UINT(ReadInt(name, "DockBarID", 0));
        entry.row = ReadInt(name, "DockRow", -1);
        entry.index = ReadInt(name, "DockIndex", -1);
        // A side that is unknown, or that the bar no longer accepts, becomes 0. Unless it floats,
        // such a bar stays where it is and only its visibility is restored.
        if (!AlignOfDockBar(entry.dockId) || !(bar->GetDockingStyle() & AlignOfDockBar(entry.dockId)))
            entry.dockId = 0;
        entries.push_back(entry);
    }
    // Docked bars in their rows' order, so each finds its place.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.dockId != b.dockId)
            return a.dockId < b.dockId;
        if (a.row != b.row)
            return a.row < b.row;
        return a.index < b.index;
    });
    for (const Entry& entry : entries) {
        if (!entry.bar->GetDockingStyle())
            continue; // a bar that does not dock stays where the frame put it
        if (entry.floating) {
            // A position off every monitor (one taken away) floats the bar
            // at the frame's corner instead.
            POINT place = entry.position;
            if (!::MonitorFromPoint(place, MONITOR_DEFAULTTONULL)) {
                RECT frame;
                ::GetWindowRect(m_hWnd, &frame);
                place = {frame.left + 40, frame.top + 40};
            }
            FloatControlBar(entry.bar, place);
        } else if (entry.dockId) {
            CDockBar* dock = GetDockBar(entry.dockId);
            // The row is limited to the rows present at this moment: with two rows a saved 5
            // becomes 2, and a saved -1 becomes 0.
            int rowCount = dock ? int(dock->Rows().size()) : 0;
            DockControlBar(entry.bar, entry.dockId, std::min(std::max(entry.row, 0), rowCount),
                           std::max(entry.index, 0));
        }
    }
    // Visibility comes last and for every entry, including bars skipped above because they do not
    // dock. The sections default to visible when the value is absent.
    for (const Entry& entry : entries)
        ShowControlBar(entry.bar, entry.visible);
    RecalcLayout();
}

CControlBar* CFrameWnd::GetMessageBar()
{
    // The status bar sits on the outermost frame, so a child frame's messages go there too.
    // Without a top-level frame this one stands in.
    CFrameWnd* top = GetTopLevelFrame();
    if (!top)
        top = this;
    return top->GetControlBar(AFX_IDW_STATUS_BAR);
}

void CFrameWnd::SetMessageText(const char* text)
{
    // Without a status bar the cast gives null and the text is silently dropped, so callers need
    // not check. Null text clears the pane.
    if (auto* status = dynamic_cast<CStatusBar*>(GetMessageBar()))
        status->SetPaneText(0, text ? text : "");
}

void CFrameWnd::SetMessageText(UINT id)
{
    // The idle message is shown whole, while a command's string is cut at its line break. The
    // temporary strings live until the end of the statement, so the pointers stay valid during the
    // call.
    SetMessageText(id == AFX_IDS_IDLEMESSAGE ? AfxLoadString(id).c_str() : PromptText(id).c_str());
}

std::string CFrameWnd::PromptText(UINT id)
{
    if (id == 0)
        return std::string();
    std::string text = AfxLoadString(id);
    // "Opens a file\nOpen" gives "Opens a file". Without a line break find returns npos and the
    // whole string is the prompt.
    return text.substr(0, text.find('\n'));
}

std::string CFrameWnd::ToolTipText(UINT id)
{
    if (id == 0)
        return std::string();
    std::string text = AfxLoadString(id);
    size_t lineBreak = text.find('\n');
    // From "Opens a file\nOpen" this takes "Open"; a string without a line break serves as both
    // prompt and tip.
    return lineBreak == std::string::npos ? text : text.substr(lineBreak + 1);
}

void CFrameWnd::OnMenuSelect(UINT item, UINT flags, HMENU menu)
{
    // This test must come first: 0xFFFF has the popup, separator and system menu bits set as well,
    // so the next branch would otherwise catch the closing menu and leave the pane blank.
    if (flags == 0xFFFF && !menu)
        SetMessageText(AFX_IDS_IDLEMESSAGE);
    else if (flags & (MF_POPUP | MF_SEPARATOR | MF_SYSMENU))
        SetMessageText("");
    else
        SetMessageText(item);
}

LRESULT CFrameWnd::OnMenuSelectMessage(WPARAM wParam, LPARAM lParam)
{
    // Windows packs the item into the low word and the flags into the high word. For an item that
    // opens a popup the low word is an index, not a command id, which is why OnMenuSelect does not
    // look up a prompt for it.
    OnMenuSelect(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HMENU>(lParam));
    return 0;
}

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam)
{
    // A text in lParam wins over the id in wParam. The pointer is used only during the call, so
    // the sender has to use SendMessage and not post it.
    if (lParam)
        SetMessageText(reinterpret_cast<const char*>(lParam));
    else
        SetMessageText(UINT(wParam));
    return 0;
}

void CFrameWnd::UpdateControlBarsCmdUI(bool disableIfNoHandler)
{
    // Lives until the function returns, so that all bars are updated within one pass and
    // KeyToggled can share a single keyboard read among the indicator panes.
    CCmdUI::UpdatePass pass;
    // A copy, so a handler that adds or removes a bar does not invalidate the loop.
    std::vector<CControlBar*> bars = controlBars_;
    for (CControlBar* bar : bars)
        if (!IsDockBar(bar) && bar->IsVisible())
            bar->OnUpdateCmdUI(this, disableIfNoHandler);
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    UpdateControlBarsCmdUI(wParam != 0);
    return 0;
}

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* ui)
{
    // The message map binds this handler to three ids, so whatever is neither CAPS nor NUM is the
    // scroll lock pane.
    int key = ui->m_nID == ID_INDICATOR_CAPS ? VK_CAPITAL : ui->m_nID == ID_INDICATOR_NUM ? VK_NUMLOCK : VK_SCROLL;
    ui->Enable(KeyToggled(key));
}
