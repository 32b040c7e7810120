// The container's frame window seen as a frame of the framework while a
// document is active in place inside it: bound to the container's window
// without taking over its messages, it holds dock bars of its own along the
// frame's edges in which the server's bars sit, laid out in the border space
// that the container's IOleInPlaceFrame grants. Commands of those bars go to
// the in-place frame.
#pragma once

#include "framework/CFrameWnd.h"

#include <ole2.h>

class COleIPFrameWnd;

class COleCntrFrameWnd : public CFrameWnd {
    DECLARE_RUNTIME_CLASS(COleCntrFrameWnd)

public:
    COleCntrFrameWnd(COleIPFrameWnd* inPlaceFrame, IOleInPlaceUIWindow* window);
    ~COleCntrFrameWnd() override;

    // Binds the container's window; false when it cannot be bound.
    bool AttachContainer(HWND window);
    // Destroys the dock bars (and the bars in them) and lets the
    // container's window go.
    void ReleaseContainer();

    // Lays the dock bars in the container's border and asks it for the
    // widths they take.
    void RecalcLayout() override;
    bool OnCmdMsg(UINT id, CmdCode code, CCmdUI* ui) override;
    // The widths last granted.
    const BORDERWIDTHS& GetBorderSpace() const { return granted_; }

protected:
    void PostNcDestroy() override {}

private:
    COleIPFrameWnd* inPlaceFrame_;
    IOleInPlaceUIWindow* window_;
    BORDERWIDTHS granted_ = {0, 0, 0, 0};
};
