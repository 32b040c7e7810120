/*
 * Puts a common tool bar control behind a dockable bar and routes its traffic. Create must come
 * first, since it makes and subclasses the control; LoadToolBar then fills it from resources. The
 * list of ids runs parallel to the control's buttons, so an index means the same in both, and a 0
 * marks a gap. The control is told to notify itself, so clicks and tip requests arrive in this
 * class, which sends commands on to the frame and fills in the tips. Mouse movement drives the
 * prompt in the frame, and idle updates set each button's state by its command id.
 */
#include "framework/CToolBar.h"

#include "framework/CCmdUI.h"
#include "framework/CFrameWnd.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>

IMPLEMENT_RUNTIME_CLASS(CToolBar, CControlBar)

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
END_MESSAGE_MAP()

namespace {

// The room for the grip the bar is dragged by, before the first button.
constexpr int kGripLength = 8;
// Used both as the gap's width in the control and in the length CalcFixedLayout adds up, so the
// two must stay equal.
constexpr int kSeparatorLength = 8;

// The state of one button as update handlers set it.
class ToolCmdUI : public CCmdUI {
public:
    HWND bar = nullptr;
    void Enable(bool on) override
    {
        ::SendMessageA(bar, TB_ENABLEBUTTON, m_nID, MAKELONG(on ? TRUE : FALSE, 0));
        m_bEnableChanged = true;
    }
    void SetCheck(int check) override
    {
        // The control answers -1 when it has no button with this command; there is then no state
        // to change.
        LRESULT state = ::SendMessageA(bar, TB_GETSTATE, m_nID, 0);
        if (state == -1)
            return;
        // Both bits go first, so a change from 2 to 1 does not leave the button checked and
        // indeterminate at once. The other state bits, such as enabled, are kept.
        state &= ~(TBSTATE_CHECKED | TBSTATE_INDETERMINATE);
        if (check == 1)
            state |= TBSTATE_CHECKED;
        else if (check == 2)
            state |= TBSTATE_INDETERMINATE;
        ::SendMessageA(bar, TB_SETSTATE, m_nID, MAKELONG(state, 0));
    }
    // Buttons show pictures only, so a handler's text is dropped.
    void SetText(const char*) override {}
};

} // namespace

CToolBar::CToolBar() = default;
CToolBar::~CToolBar() = default;

// Makes the control with no size and no buttons. It fails without a live parent window, or when
// the bar has a window already.
bool CToolBar::Create(CWnd* parent, DWORD style, UINT id)
{
    if (!parent || !parent->m_hWnd || m_hWnd)
        return false;
    // The control's window class must be registered before a window of it can be made.
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&controls);
    m_dwStyle = style & CBRS_ALL;
    // The CCS styles stop the control from sizing and aligning itself against its parent, which
    // would fight with the bar's own layout.
    DWORD windowStyle = (style & (WS_VISIBLE | WS_CHILD)) | WS_CHILD | WS_CLIPSIBLINGS | TBSTYLE_FLAT |
                        TBSTYLE_TOOLTIPS | CCS_NODIVIDER | CCS_NORESIZE | CCS_NOPARENTALIGN;
    HWND window = ::CreateWindowExA(0, TOOLBARCLASSNAMEA, nullptr, windowStyle, 0, 0, 0, 0, parent->m_hWnd,
                                    reinterpret_cast<HMENU>(UINT_PTR(id)), ::GetModuleHandleA(nullptr), nullptr);
    if (!window)
        return false;
    // A control that cannot be subclassed is destroyed, so a failed Create leaves no stray window.
    // The structure size sent next has to reach the control before any button is added.
    if (!SubclassWindow(window)) {
        ::DestroyWindow(window);
        return false;
    }
    ::SendMessageA(window, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    // The bar itself takes its buttons' commands and tips, wherever it is
    // docked or floating, and hands them to its frame.
    ::SendMessageA(window, TB_SETPARENT, reinterpret_cast<WPARAM>(window), 0);
    ::SendMessageA(window, TB_SETINDENT, kGripLength, 0);
    AttachToFrame(dynamic_cast<CFrameWnd*>(parent) ? static_cast<CFrameWnd*>(parent) : parent->GetParentFrame());
    return true;
}

// Reads the button list and checks it fully before the control is touched. A list that is too
// short, an odd picture size or a missing bitmap returns false with the bar as it was.
bool CToolBar::LoadToolBar(UINT resourceId)
{
    if (!m_hWnd)
        return false;
    HINSTANCE instance = ::GetModuleHandleA(nullptr);
    HRSRC found = ::FindResourceA(instance, MAKEINTRESOURCEA(resourceId), MAKEINTRESOURCEA(241));
    HGLOBAL loaded = found ? ::LoadResource(instance, found) : nullptr;
    const BYTE* data = loaded ? static_cast<const BYTE*>(::LockResource(loaded)) : nullptr;
    DWORD size = found ? ::SizeofResource(instance, found) : 0;
    // Eight bytes cover the four words of the 16-bit header, the smallest that is read below.
    if (!data || size < 8)
        return false;
    // The resource compiler's layout: a version word of 1 and 16-bit
    // fields, or (as windres writes it) 32-bit fields without a version.
    std::vector<UINT> ids;
    UINT width = 0, height = 0;
    // Values are put together byte by byte, low byte first, so their place in the data needs no
    // alignment: the bytes 16 and 0 give 16.
    auto word = [data](DWORD at) { return UINT(data[at] | (data[at + 1] << 8)); };
    auto dword = [data](DWORD at) {
        // The top byte is made unsigned before the shift, since shifting it as an int could run
        // into the sign bit.
        return UINT(data[at] | (data[at + 1] << 8) | (data[at + 2] << 16) | (UINT(data[at + 3]) << 24));
    };
    if (word(0) == 1) {
        width = word(2);
        height = word(4);
        UINT count = word(6);
        // The count is at most 65535 here, so the sum cannot overflow. Five ids need 8 + 2 * 5 =
        // 18 bytes.
        if (size < 8 + 2 * count)
            return false;
        for (UINT n = 0; n < count; ++n)
            ids.push_back(word(8 + 2 * n));
    } else {
        if (size < 12)
            return false;
        width = dword(0);
        height = dword(4);
        UINT count = dword(8);
        // The limit on the count is tested first: a huge 32-bit count could make 4 * count wrap
        // round to a small number and pass the size test. Five ids need 12 + 4 * 5 = 32 bytes.
        if (count > 1024 || size < 12 + 4 * count)
            return false;
        for (UINT n = 0; n < count; ++n)
            ids.push_back(dword(12 + 4 * n));
    }
    if (width == 0 || height == 0 || width > 256 || height > 256)
        return false;
    if (!::FindResourceA(instance, MAKEINTRESOURCEA(resourceId), MAKEINTRESOURCEA(2)))
        return false; // RT_BITMAP
    // Gaps have no picture in the bitmap, so only ids other than 0 are counted.
    const int images = int(std::count_if(ids.begin(), ids.end(), [](UINT id) { return id != 0; }));

    imageSize_ = {LONG(width), LONG(height)};
    // The 7 extra pixels leave room for the button's edges: a 16 x 15 picture gives a 23 x 22
    // button.
    buttonSize_ = {LONG(width + 7), LONG(height + 7)};
    ::SendMessageA(m_hWnd, TB_SETBITMAPSIZE, 0, MAKELONG(width, height));
    ::SendMessageA(m_hWnd, TB_SETBUTTONSIZE, 0, MAKELONG(buttonSize_.cx, buttonSize_.cy));
    // With an instance and a resource id, the control loads the bitmap itself.
    TBADDBITMAP bitmap = {instance, resourceId};
    if (::SendMessageA(m_hWnd, TB_ADDBITMAP, WPARAM(images), reinterpret_cast<LPARAM>(&bitmap)) == -1)
        return false;
    std::vector<TBBUTTON> buttons;
    int image = 0;
    for (UINT id : ids) {
        TBBUTTON button = {};
        if (id == 0) {
            // For a separator the control takes `iBitmap` as the gap's width, not as a picture
            // number.
            button.fsStyle = BTNS_SEP;
            button.iBitmap = kSeparatorLength;
        } else {
            // The picture number moves on only for real buttons: ids 100, 0, 101 get picture 0, a
            // gap and picture 1.
            button.iBitmap = image++;
            button.idCommand = int(id);
            button.fsState = TBSTATE_ENABLED;
            button.fsStyle = BTNS_BUTTON;
        }
        buttons.push_back(button);
    }
    if (!::SendMessageA(m_hWnd, TB_ADDBUTTONSA, WPARAM(buttons.size()), reinterpret_cast<LPARAM>(buttons.data())))
        return false;
    // Kept only once the control has accepted the buttons, so a failure above leaves the old list
    // in place.
    ids_ = std::move(ids);
    return true;
}

int CToolBar::GetCount() const { return int(ids_.size()); }

UINT CToolBar::GetItemID(int index) const
{
    return index >= 0 && index < int(ids_.size()) ? ids_[size_t(index)] : 0;
}

int CToolBar::CommandToIndex(UINT id) const
{
    auto found = std::find(ids_.begin(), ids_.end(), id);
    // Gaps share the id 0, so asking for it gives -1 rather than the first gap. A command used
    // twice gives its first button.
    return found == ids_.end() || id == 0 ? -1 : int(found - ids_.begin());
}

bool CToolBar::IsButtonEnabled(UINT id) const
{
    return m_hWnd && ::SendMessageA(m_hWnd, TB_ISBUTTONENABLED, id, 0) != 0;
}

bool CToolBar::IsButtonChecked(UINT id) const
{
    return m_hWnd && ::SendMessageA(m_hWnd, TB_ISBUTTONCHECKED, id, 0) != 0;
}

RECT CToolBar::GetItemRect(int index) const
{
    RECT rect = {};
    if (m_hWnd)
        ::SendMessageA(m_hWnd, TB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&rect));
    return rect;
}

// Gives the bar's size, borders included, for the direction asked. Lying flat, three 23 x 22
// buttons and one gap take 8 + 3 * 23 + 8 + 2 = 87 by 22 + 4 = 26 pixels before borders.
SIZE CToolBar::CalcFixedLayout(bool, bool horizontal)
{
    // The control's own rectangles are of use only while the bar already stands upright. Asked
    // about upright while it still lies flat, the method adds up the button heights below instead.
    if (!horizontal && m_hWnd && GetCount() > 0 && !IsHorizontal()) {
        // Upright, the control stacks its buttons itself (its gaps become
        // lines between them): its last button gives the length.
        RECT last = GetItemRect(GetCount() - 1);
        return {buttonSize_.cx + 4 + BorderThickness(CBRS_BORDER_LEFT) + BorderThickness(CBRS_BORDER_RIGHT),
                int(last.bottom) + 4 + BorderThickness(CBRS_BORDER_TOP) + BorderThickness(CBRS_BORDER_BOTTOM)};
    }
    int length = kGripLength;
    for (UINT id : ids_)
        length += id ? (horizontal ? buttonSize_.cx : buttonSize_.cy) : kSeparatorLength;
    length += 2;
    int thickness = (horizontal ? buttonSize_.cy : buttonSize_.cx) + 4;
    if (horizontal)
        return {length + BorderThickness(CBRS_BORDER_LEFT) + BorderThickness(CBRS_BORDER_RIGHT),
                thickness + BorderThickness(CBRS_BORDER_TOP) + BorderThickness(CBRS_BORDER_BOTTOM)};
    return {thickness + BorderThickness(CBRS_BORDER_LEFT) + BorderThickness(CBRS_BORDER_RIGHT),
            length + BorderThickness(CBRS_BORDER_TOP) + BorderThickness(CBRS_BORDER_BOTTOM)};
}

void CToolBar::OnOrientationChanged(bool horizontal)
{
    if (!m_hWnd)
        return;
    // Docked at a side, every button ends its own line.
    for (int index = 0; index < GetCount(); ++index) {
        TBBUTTON button = {};
        if (!::SendMessageA(m_hWnd, TB_GETBUTTON, WPARAM(index), reinterpret_cast<LPARAM>(&button)))
            continue;
        // The state is read first and only the wrap bit changed, so buttons stay enabled or
        // checked as they were.
        BYTE state = button.fsState;
        state = horizontal ? BYTE(state & ~TBSTATE_WRAP) : BYTE(state | TBSTATE_WRAP);
        TBBUTTONINFOA info = {};
        info.cbSize = sizeof info;
        // Addressed by index, because gaps all have the command 0 and could not be told apart by
        // id.
        info.dwMask = TBIF_STATE | TBIF_BYINDEX;
        info.fsState = state;
        ::SendMessageA(m_hWnd, TB_SETBUTTONINFOA, WPARAM(index), reinterpret_cast<LPARAM>(&info));
    }
    ::SendMessageA(m_hWnd, TB_SETINDENT, horizontal ? kGripLength : 2, 0);
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* target, bool disableIfNoHandler)
{
    ToolCmdUI state;
    state.bar = m_hWnd;
    for (size_t index = 0; index < ids_.size(); ++index) {
        // A gap has no command to update, but it still counts in the index.
        if (ids_[index] == 0)
            continue;
        state.m_nID = ids_[index];
        state.m_nIndex = UINT(index);
        state.m_nIndexMax = UINT(ids_.size());
        state.DoUpdate(target, disableIfNoHandler);
    }
}

bool CToolBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The control names itself as the sender because it is its own notification parent. Anything
    // else goes to the base class.
    if (reinterpret_cast<HWND>(lParam) == m_hWnd && HIWORD(wParam) == 0) {
        // A button was clicked: its command goes to the frame as a menu
        // command would, through the frame's route.
        if (CFrameWnd* frame = GetCommandFrame())
            ::SendMessageA(frame->m_hWnd, WM_COMMAND, MAKEWPARAM(LOWORD(wParam), 0), 0);
        return true;
    }
    return CControlBar::OnCommand(wParam, lParam);
}

// Answers the control's request for a tip; `idFrom` is the button's command. Without CBRS_TOOLTIPS
// the text is empty and no tip appears.
bool CToolBar::FillToolTip(NMHDR* header)
{
    UINT id = UINT(header->idFrom);
    std::string tip = (m_dwStyle & CBRS_TOOLTIPS) ? CFrameWnd::ToolTipText(id) : std::string();
    if (header->code == TTN_GETDISPINFOA) {
        auto* info = reinterpret_cast<NMTTDISPINFOA*>(header);
        std::strncpy(info->szText, tip.c_str(), sizeof info->szText - 1);
        // strncpy adds no terminator when it fills the room it is given, so the last place is
        // always set to 0.
        info->szText[sizeof info->szText - 1] = '\0';
        info->lpszText = info->szText;
        info->hinst = nullptr;
    } else {
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(header);
        int written = ::MultiByteToWideChar(CP_ACP, 0, tip.c_str(), -1, info->szText,
                                            int(sizeof info->szText / sizeof info->szText[0]));
        // The conversion gives 0 when it fails, also when the text does not fit, and may leave the
        // buffer unterminated; the tip is then made empty.
        if (written <= 0)
            info->szText[0] = 0;
        info->szText[sizeof info->szText / sizeof info->szText[0] - 1] = 0;
        info->lpszText = info->szText;
        info->hinst = nullptr;
    }
    return true;
}

void CToolBar::SetFlyBy(UINT id)
{
    if (id == flyById_)
        return;
    // Remembered before the style is tested, so FlyByCommand is right even for a bar that shows no
    // prompts.
    flyById_ = id;
    if (!(m_dwStyle & CBRS_FLYBY))
        return;
    if (CFrameWnd* frame = GetDockingFrame())
        frame->SetMessageText(id ? id : UINT(AFX_IDS_IDLEMESSAGE));
}

LRESULT CToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header && (header->code == TTN_GETDISPINFOA || header->code == TTN_GETDISPINFOW))
            return FillToolTip(header) ? 0 : 0;
        break;
    }
    case WM_MOUSEMOVE: {
        // The casts to short keep the sign: a low word of 0xFFFB is -5, a point left of the bar,
        // and not 65531.
        POINT point = {short(LOWORD(lParam)), short(HIWORD(lParam))};
        int hit = int(::SendMessageA(m_hWnd, TB_HITTEST, 0, reinterpret_cast<LPARAM>(&point)));
        // A negative hit is a point on no button, which clears the prompt just as a gap's id of 0
        // does.
        SetFlyBy(hit >= 0 ? GetItemID(hit) : 0);
        // One request brings a single WM_MOUSELEAVE, so it is made once per visit. If it fails,
        // the flag stays false and the next move tries again.
        if (!tracking_) {
            TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, m_hWnd, 0};
            tracking_ = ::TrackMouseEvent(&track) != 0;
        }
        break;
    }
    case WM_MOUSELEAVE:
        // The request is used up, so the next move over the bar has to make a new one.
        tracking_ = false;
        SetFlyBy(0);
        break;
    default:
        break;
    }
    return CControlBar::WindowProc(message, wParam, lParam);
}

bool CToolBar::IsDragPoint(POINT point) const
{
    if (!CControlBar::IsDragPoint(point))
        return false;
    int hit = int(::SendMessageA(m_hWnd, TB_HITTEST, 0, reinterpret_cast<LPARAM>(&point)));
    // A press on a button must stay a click; only empty room and gaps start a drag.
    return hit < 0 || GetItemID(hit) == 0;
}

bool CToolBar::OnEraseBkgnd(HDC dc) { return CControlBar::OnEraseBkgnd(dc); }

void CToolBar::OnPaint()
{
    // The control paints its buttons; the grip and the borders go over it.
    Default();
    // Default has already done the painting and validated the window, so a plain device context is
    // used here and not BeginPaint.
    HDC dc = ::GetDC(m_hWnd);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    DrawBorders(dc, client);
    RECT grip = client;
    if (IsHorizontal()) {
        // The grip is 3 pixels wide, 2 in from the edge, and so fits within the 8 pixels of indent
        // before the first button.
        grip.left += 2;
        grip.right = grip.left + 3;
        grip.top += 2;
        grip.bottom -= 2;
    } else {
        grip = client;
        grip.top = grip.bottom; // a bar at a side is dragged from between its buttons
    }
    if (grip.bottom > grip.top)
        ::DrawEdge(dc, &grip, BDR_RAISEDINNER, BF_RECT);
    ::ReleaseDC(m_hWnd, dc);
}
