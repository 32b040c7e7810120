/*
 * Creates the shape editor's panel and keeps the pictures of its six buttons in step with their
 * pressed state. The kButtons table links button index, command id and bitmap name, so its rows
 * must stay in the order of the Button enum. CreateIn attaches the buttons and gives each a first
 * state; later changes come through SetButtonState.
 */
#include "symbols/CSEWPanelBar.h"

#include "framework/CFrameWnd.h"

#include <string>

namespace {

struct ButtonInfo {
    UINT command;
    const char* picture; // without its U or D ending
};

const ButtonInfo kButtons[CSEWPanelBar::kButtonCount] = {
    {32864, "CSEWLEFT"}, {32865, "CSEWRIGHT"}, {32874, "CSEWWIDTH"},
    {32863, "CSEWTOP"},  {32866, "CSEWBOTTOM"}, {32875, "CSEWHEIGHT"},
};

} // namespace

UINT CSEWPanelBar::ButtonCommand(int button)
{
    return button >= 0 && button < kButtonCount ? kButtons[button].command : 0;
}

int CSEWPanelBar::ButtonOfCommand(UINT id)
{
    // No command in the table is 0, the value ButtonCommand returns for a bad index, so that value
    // maps back to -1.
    for (int button = 0; button < kButtonCount; ++button)
        if (kButtons[button].command == id)
            return button;
    return -1;
}

CSEWPanelBar::CSEWPanelBar()
{
    for (uint8_t& state : states_)
        state = 255;
}

bool CSEWPanelBar::CreateIn(CFrameWnd* frame)
{
    // A bar that already has its window is refused, so CreateIn works once per window.
    if (!frame || !frame->m_hWnd || m_hWnd)
        return false;
    if (!Create(frame, kTemplate, WS_CHILD | WS_VISIBLE | CBRS_LEFT, kBarId))
        return false;
    for (int button = 0; button < kButtonCount; ++button) {
        // A template without this control is accepted; the button keeps state 255 and gets no
        // picture yet.
        if (!buttons_[button].SubclassDlgItem(int(kButtons[button].command), this))
            continue;
        // The state is still 255, so this call loads the bitmaps, and SizeToContent then has a
        // picture to measure.
        SetButtonState(button, false);
        buttons_[button].SizeToContent();
    }
    EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
    frame->EnableDocking(CBRS_ALIGN_ANY);
    frame->DockControlBar(this, AFX_IDW_DOCKBAR_LEFT);
    frame->RecalcLayout();
    return true;
}

CSEWPanelBar* CSEWPanelBar::FromFrame(CFrameWnd* frame)
{
    // A bar of another class under the same id gives null.
    return frame ? dynamic_cast<CSEWPanelBar*>(frame->GetControlBar(kBarId)) : nullptr;
}

void CSEWPanelBar::SetButtonState(int button, bool pressed)
{
    if (button < 0 || button >= kButtonCount || states_[button] == uint8_t(pressed))
        return;
    states_[button] = uint8_t(pressed);
    const std::string base = kButtons[button].picture;
    const std::string up = base + "U", down = base + "D";
    CBitmapButton& control = buttons_[button];
    // A pressed button gets its down bitmap in the up slot as well, so it looks pressed while no
    // mouse button is held. Button 0 pressed loads "CSEWLEFTD" twice; released, it loads
    // "CSEWLEFTU" and "CSEWLEFTD".
    control.LoadBitmaps(pressed ? down.c_str() : up.c_str(), down.c_str());
    if (control.m_hWnd)
        ::InvalidateRect(control.m_hWnd, nullptr, FALSE);
}

HBITMAP CSEWPanelBar::ButtonPicture(int button) const
{
    return button >= 0 && button < kButtonCount ? buttons_[button].UpBitmap() : nullptr;
}

LRESULT CSEWPanelBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK)
        return 0;
    return CDialogBar::WindowProc(message, wParam, lParam);
}

// Because of this the bar must be created with new, and nothing may use it after its window is
// destroyed.
void CSEWPanelBar::PostNcDestroy() { delete this; }
