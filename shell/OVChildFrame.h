// A document window of the program: an MDI child frame with one chart view,
// and the view's ruler pair along its top and left edges while it has one.
// Its caption is set by the program only (the views' drawing titles).
#pragma once

#include "framework/CMDIChildWnd.h"
#include "view/OVRulerHost.h"

class OVChildFrame : public CMDIChildWnd, public OVRulerHost {
    DECLARE_RUNTIME_CLASS(OVChildFrame)
    DECLARE_MESSAGE_MAP()

public:
    OVChildFrame();

    OVRulerBar* GetVerticalRuler() const override { return verticalRuler_; }
    OVRulerBar* GetHorizontalRuler() const override { return horizontalRuler_; }
    void SetRulers(OVRulerBar* vertical, OVRulerBar* horizontal) override;
    void LayOutRulers() override { RecalcLayout(); }

    // The rulers (18 pixels thick) along the top and the left, the view in
    // the rest; the horizontal ruler starts where the vertical one ends, so
    // both scales line up with the view.
    void RecalcLayout() override;

    // The caption is the program's: while the lock is set (always, but for
    // SetCaption) the framework's automatic titles are ignored.
    void SetCaption(const char* text);
    bool CaptionLocked() const { return captionLock_; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void OnDestroy() override;

private:
    OVRulerBar* verticalRuler_ = nullptr;   // the bars' windows own them
    OVRulerBar* horizontalRuler_ = nullptr;
    bool captionLock_ = true;
};
