// The small frame a floating control bar lives in: a tool window owned by
// the bar's frame, captioned with the bar's title. Dragging its caption
// drags the bar (dropped on an edge it docks); a double click on the
// caption docks the bar where it was last docked; closing hides the bar.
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
    // The outer size of a frame around a bar of `barSize`.
    static SIZE FrameSizeFor(SIZE barSize);
    // The bar left: the frame goes.
    void ReleaseBar();

protected:
    void OnClose() override;
    bool OnEraseBkgnd(HDC dc) override;
    LRESULT OnNcLButtonDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcLButtonDblClk(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseActivate(WPARAM wParam, LPARAM lParam);
    void PostNcDestroy() override { delete this; }

private:
    CFrameWnd* owner_ = nullptr;
    CControlBar* bar_ = nullptr;
};
