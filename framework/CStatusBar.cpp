/*
 * Lays out, paints and updates a row of text panes in a window of its own. The pane records are
 * the shared state: setters change them and mark what must be repainted, and both painting and the
 * rectangle queries work the positions out afresh from them. At idle time a small command object
 * carries what update handlers decide back to those setters, which skip values that have not
 * changed. Creating the window before setting the indicators gives the bar its font, so that the
 * widths are measured in the font the texts are drawn with.
 */
#include "framework/CStatusBar.h"

#include "framework/AfxMessageBox.h"
#include "framework/CCmdUI.h"
#include "framework/CFrameWnd.h"

#include <algorithm>

IMPLEMENT_RUNTIME_CLASS(CStatusBar, CControlBar)

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
    map.OnMessage(WM_GETFONT, &ThisClass::OnGetFont);
END_MESSAGE_MAP()

namespace {

// Inside a pane's sunken edge the text keeps this far from it.
constexpr int kPaneEdge = 2;
constexpr int kPaneMargin = 2;
// Edge and margin on both sides plus the gap after it add 2 * (2 + 2) + 2 = 10 pixels to a pane's
// own width.
constexpr int kPaneGap = 2;
constexpr int kBarMargin = 2;

// The state of one pane as update handlers set it.
class StatusCmdUI : public CCmdUI {
public:
    CStatusBar* bar = nullptr;
    void Enable(bool on) override
    {
        // Only the one style bit changes, so a pane's border and stretching survive the update.
        UINT style = bar->GetPaneStyle(int(m_nIndex));
        UINT updated = on ? (style & ~UINT(SBPS_DISABLED)) : (style | SBPS_DISABLED);
        if (updated != style)
            bar->SetPaneStyle(int(m_nIndex), updated);
        m_bEnableChanged = true;
    }
    // A check shows as a raised edge. Any value but 0 counts, so an indeterminate 2 looks the same
    // as 1.
    void SetCheck(int check) override
    {
        UINT style = bar->GetPaneStyle(int(m_nIndex));
        UINT updated = check ? (style | SBPS_POPOUT) : (style & ~UINT(SBPS_POPOUT));
        if (updated != style)
            bar->SetPaneStyle(int(m_nIndex), updated);
    }
    void SetText(const char* text) override { bar->SetPaneText(int(m_nIndex), text); }
};

} // namespace

CStatusBar::CStatusBar() = default;

CStatusBar::~CStatusBar()
{
    // The stock font that Create falls back on is not the bar's to delete.
    if (ownsFont_ && font_)
        ::DeleteObject(font_);
}

// Fails without a live parent window, or when the bar has a window already.
bool CStatusBar::Create(CWnd* parent, DWORD style, UINT id)
{
    if (!parent || !parent->m_hWnd || m_hWnd)
        return false;
    m_dwStyle = (style & CBRS_ALL) & ~CBRS_BORDER_ANY;
    // A font from an earlier Create is used again. Otherwise the user's status font is made, with
    // a stock font when that fails.
    if (!font_) {
        NONCLIENTMETRICSA metrics = {};
        metrics.cbSize = sizeof metrics;
        if (::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
            font_ = ::CreateFontIndirectA(&metrics.lfStatusFont);
            ownsFont_ = font_ != nullptr;
        }
        if (!font_)
            font_ = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    }
    const char* windowClass = RegisterWndClass(0, ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)),
                                               reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    if (!CreateEx(0, windowClass, nullptr, (style & WS_VISIBLE) | WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0,
                  parent->m_hWnd, reinterpret_cast<HMENU>(UINT_PTR(id))))
        return false;
    // A parent that is itself a frame becomes the bar's frame; any other window is asked for the
    // frame above it.
    AttachToFrame(dynamic_cast<CFrameWnd*>(parent) ? static_cast<CFrameWnd*>(parent) : parent->GetParentFrame());
    return true;
}

int CStatusBar::TextWidth(const std::string& text) const
{
    // Before Create the handle is null, which gives the screen's device context, and with no font
    // yet the system font does the measuring.
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ old = ::SelectObject(dc, font_ ? static_cast<HGDIOBJ>(font_) : ::GetStockObject(SYSTEM_FONT));
    SIZE size = {0, 0};
    ::GetTextExtentPoint32A(dc, text.c_str(), int(text.size()), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    return int(size.cx);
}

// Builds the new panes aside and then replaces the old ones in one step. A null `ids` or a count
// of 0 leaves the bar without panes and still returns true.
bool CStatusBar::SetIndicators(const UINT* ids, int count)
{
    bool allFound = true;
    std::vector<Pane> panes;
    for (int index = 0; index < count && ids; ++index) {
        Pane pane;
        pane.id = ids[index];
        if (pane.id == ID_SEPARATOR) {
            // The message pane stretches over what the others leave.
            pane.style = index == 0 ? (SBPS_NOBORDERS | SBPS_STRETCH) : SBPS_NORMAL;
            // A quarter of the screen is the pane's least width: 480 pixels on a 1920 pixel
            // screen. A separator after the first has no stretch style and keeps exactly that.
            pane.width = ::GetSystemMetrics(SM_CXSCREEN) / 4;
        } else {
            pane.text = AfxLoadString(pane.id);
            if (pane.text.empty())
                allFound = false;
            pane.width = TextWidth(pane.text);
        }
        panes.push_back(pane);
    }
    panes_ = std::move(panes);
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
    return allFound;
}

// The first match wins when an id is used twice; -1 when there is none.
int CStatusBar::CommandToIndex(UINT id) const
{
    for (size_t index = 0; index < panes_.size(); ++index)
        if (panes_[index].id == id)
            return int(index);
    return -1;
}

UINT CStatusBar::GetItemID(int index) const
{
    return index >= 0 && index < GetCount() ? panes_[size_t(index)].id : 0;
}

// For an index out of range the three outputs keep the values the caller gave them.
void CStatusBar::GetPaneInfo(int index, UINT& id, UINT& style, int& width) const
{
    if (index < 0 || index >= GetCount())
        return;
    const Pane& pane = panes_[size_t(index)];
    id = pane.id;
    style = pane.style;
    width = pane.width;
}

void CStatusBar::SetPaneInfo(int index, UINT id, UINT style, int width)
{
    if (index < 0 || index >= GetCount())
        return;
    Pane& pane = panes_[size_t(index)];
    if (pane.id == id && pane.style == style && pane.width == width)
        return;
    pane.id = id;
    pane.style = style;
    pane.width = width;
    // A new width moves the panes that follow, so the whole bar is repainted and not just this
    // pane.
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

UINT CStatusBar::GetPaneStyle(int index) const
{
    return index >= 0 && index < GetCount() ? panes_[size_t(index)].style : 0;
}

void CStatusBar::SetPaneStyle(int index, UINT style)
{
    if (index < 0 || index >= GetCount() || panes_[size_t(index)].style == style)
        return;
    panes_[size_t(index)].style = style;
    if (m_hWnd) {
        RECT rect = GetItemRect(index);
        ::InvalidateRect(m_hWnd, &rect, TRUE);
    }
}

std::string CStatusBar::GetPaneText(int index) const
{
    return index >= 0 && index < GetCount() ? panes_[size_t(index)].text : std::string();
}

// A null text counts as empty. The pane keeps its width, so a longer text is cut with an ellipsis
// when drawn. Setting the same text again succeeds without a repaint.
bool CStatusBar::SetPaneText(int index, const char* text, bool update)
{
    if (index < 0 || index >= GetCount())
        return false;
    std::string value = text ? text : "";
    Pane& pane = panes_[size_t(index)];
    if (pane.text == value)
        return true;
    pane.text = value;
    if (m_hWnd) {
        RECT rect = GetItemRect(index);
        ::InvalidateRect(m_hWnd, &rect, TRUE);
        // Paints at once instead of waiting for the message queue to run empty, so a prompt shows
        // even while the program is busy.
        if (update)
            ::UpdateWindow(m_hWnd);
    }
    return true;
}

// Places the panes from left to right and shares the spare room among the stretching ones. With a
// client width of 800, a stretching pane of 480 and two of 30, `fixed` is 2 + 490 + 40 + 40 = 572
// and `extra` 228; the panes then span 2 to 718, 720 to 758 and 760 to 798.
void CStatusBar::Layout(std::vector<RECT>& rects) const
{
    rects.assign(panes_.size(), RECT{});
    if (!m_hWnd)
        return;
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    const int top = client.top + kBarMargin;
    const int bottom = client.bottom - kBarMargin + 1;
    int fixed = kBarMargin;
    int stretching = 0;
    for (const Pane& pane : panes_) {
        fixed += pane.width + 2 * (kPaneEdge + kPaneMargin) + kPaneGap;
        if (pane.style & SBPS_STRETCH)
            ++stretching;
    }
    // Never negative: in a narrow window the panes keep their own widths and run past the right
    // edge.
    int extra = std::max(0, int(client.right) - fixed);
    int x = client.left + kBarMargin;
    for (size_t index = 0; index < panes_.size(); ++index) {
        const Pane& pane = panes_[index];
        int width = pane.width + 2 * (kPaneEdge + kPaneMargin);
        if ((pane.style & SBPS_STRETCH) && stretching > 0) {
            // Dividing what is left by the panes still to come loses no pixel to rounding: 5 spare
            // pixels for two panes go out as 2 and then 3.
            int share = extra / stretching;
            width += share;
            extra -= share;
            --stretching;
        }
        rects[index] = RECT{x, top, x + width, bottom};
        x += width + kPaneGap;
    }
}

RECT CStatusBar::GetItemRect(int index) const
{
    std::vector<RECT> rects;
    Layout(rects);
    return index >= 0 && index < int(rects.size()) ? rects[size_t(index)] : RECT{};
}

// The width is a fixed large value; only the height depends on the font. A text height of 13 gives
// 13 + 2 * (2 + 2) + 2 = 23.
SIZE CStatusBar::CalcFixedLayout(bool, bool)
{
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ old = ::SelectObject(dc, font_ ? static_cast<HGDIOBJ>(font_) : ::GetStockObject(SYSTEM_FONT));
    TEXTMETRICA metrics = {};
    ::GetTextMetricsA(dc, &metrics);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    return {32767, metrics.tmHeight + 2 * (kBarMargin + kPaneEdge) + 2};
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* target, bool disableIfNoHandler)
{
    // One object serves all panes. Its id and index are set before each DoUpdate, because its
    // overrides find their pane by that index.
    StatusCmdUI state;
    state.bar = this;
    for (int index = 0; index < GetCount(); ++index) {
        state.m_nID = panes_[size_t(index)].id;
        if (state.m_nID == ID_SEPARATOR)
            continue; // the message pane is set by prompts
        state.m_nIndex = UINT(index);
        state.m_nIndexMax = UINT(GetCount());
        state.DoUpdate(target, disableIfNoHandler);
    }
}

void CStatusBar::Draw(HDC dc)
{
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
    std::vector<RECT> rects;
    Layout(rects);
    // The device context may be the caller's own, so font, background mode and text colour are put
    // back at the end.
    HGDIOBJ oldFont = ::SelectObject(dc, font_ ? static_cast<HGDIOBJ>(font_) : ::GetStockObject(SYSTEM_FONT));
    int oldMode = ::SetBkMode(dc, TRANSPARENT);
    COLORREF oldColor = ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
    for (size_t index = 0; index < panes_.size(); ++index) {
        const Pane& pane = panes_[index];
        RECT rect = rects[index];
        if (rect.left >= client.right)
            break; // a stretched pane left no room for the rest
        if (!(pane.style & SBPS_NOBORDERS))
            ::DrawEdge(dc, &rect, (pane.style & SBPS_POPOUT) ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT);
        // The edge is drawn by now, so a disabled pane with a border stays visible as an empty
        // box.
        if (pane.style & SBPS_DISABLED)
            continue;
        RECT text = rect;
        ::InflateRect(&text, -(kPaneEdge + kPaneMargin), -kPaneEdge);
        ::DrawTextA(dc, pane.text.c_str(), int(pane.text.size()), &text,
                    DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    ::SetTextColor(dc, oldColor);
    ::SetBkMode(dc, oldMode);
    ::SelectObject(dc, oldFont);
}

void CStatusBar::OnPaint()
{
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    Draw(dc);
    ::EndPaint(m_hWnd, &paint);
}

void CStatusBar::OnSize(UINT type, int width, int height)
{
    // Stretching panes take their width from the window, so a new size can move every pane after
    // them and the whole bar is repainted.
    CControlBar::OnSize(type, width, height);
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}
