// The small frame a floating control bar lives in: a tool window owned by
// the bar's frame, captioned with the bar's title. Dragging its caption
// drags the bar (dropped on an edge it docks); a double click on the
// caption docks the bar where it was last docked; closing hides the bar.
// Around a bar that sizes itself floating, the frame has a sizing border
// and takes the sizes the bar answers while it is dragged.
#pragma once

#include "framework/CWnd.h"

class CControlBar;
class CFrameWnd;

class CMiniDockFrameWnd : public CWnd {
    DECLARE_RUNTIME_CLASS(CMiniDockFrameWnd)
    DECLARE_MESSAGE_MAP()

public:
    // Makes the frame around `bar` with its top left corner at `topLeft`.
    bool Create(CFrameWnd* owner, CControlBar* bar, POINT topLeft);
    CControlBar* GetBar() const { return bar_; }
    // Sizes the frame to its bar again.
    void RecalcLayout();
    // The outer size of a frame around `bar` at `barSize`.
    static SIZE FrameSizeFor(const CControlBar& bar, SIZE barSize);
    // The bar left: the frame goes.
    void ReleaseBar();

protected:
    void OnClose() override;
    void OnSize(UINT type, int width, int height) override;
    LRESULT OnSizing(WPARAM wParam, LPARAM lParam);
    LRESULT OnExitSizeMove(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetMinMaxInfo(WPARAM wParam, LPARAM lParam);
    bool OnEraseBkgnd(HDC dc) override;
    LRESULT OnNcLButtonDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcLButtonDblClk(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseActivate(WPARAM wParam, LPARAM lParam);
    void PostNcDestroy() override { delete this; }

private:
    CFrameWnd* owner_ = nullptr;
    CControlBar* bar_ = nullptr;
    bool sized_ = false;
};
