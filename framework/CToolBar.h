// A tool bar: a row of 16 x 15 picture buttons from a tool bar resource (the
// button ids, 0 for a gap) and the bitmap of the same id, over the common
// tool bar control. A click sends the button's command to the bar's frame;
// with CBRS_TOOLTIPS a button shows its tip (the part of its command's
// string after the line break), with CBRS_FLYBY the status bar shows its
// prompt while the mouse is over it. At idle time each button is enabled
// and checked by its command's update handler. A press beside the buttons
// drags the bar.
#pragma once

#include "framework/CControlBar.h"

#include <vector>

class CToolBar : public CControlBar {
    DECLARE_RUNTIME_CLASS(CToolBar)
    DECLARE_MESSAGE_MAP()

public:
    CToolBar();
    ~CToolBar() override;

    bool Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT id = AFX_IDW_TOOLBAR);
    // Loads the buttons and their bitmap; false when either is missing.
    bool LoadToolBar(UINT resourceId);

    int GetCount() const;
    // The command of button `index` (0 for a gap).
    UINT GetItemID(int index) const;
    int CommandToIndex(UINT id) const;
    bool IsButtonEnabled(UINT id) const;
    bool IsButtonChecked(UINT id) const;
    // The button's rectangle in the bar's client coordinates.
    RECT GetItemRect(int index) const;
    SIZE GetButtonSize() const { return buttonSize_; }

    SIZE CalcFixedLayout(bool stretch, bool horizontal) override;
    void OnOrientationChanged(bool horizontal) override;
    void OnUpdateCmdUI(CFrameWnd* target, bool disableIfNoHandler) override;

    // The command under the mouse while it is over the bar (0 for none).
    UINT FlyByCommand() const { return flyById_; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    bool OnEraseBkgnd(HDC dc) override;
    bool IsDragPoint(POINT point) const override;

private:
    // Shows the prompt of `id` (0: the idle message) when it changed.
    void SetFlyBy(UINT id);
    bool FillToolTip(NMHDR* header);

    std::vector<UINT> ids_;
    SIZE buttonSize_ = {23, 22};
    SIZE imageSize_ = {16, 15};
    UINT flyById_ = 0;
    bool tracking_ = false;
};
