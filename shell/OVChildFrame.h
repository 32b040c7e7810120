// A document window of the program: an MDI child frame with one chart view,
// and the view's ruler pair along its top and left edges while it has one.
// Its caption is set by the program only (the views' drawing titles).
// Closing the document's first window closes the whole document; its menu
// notifications go on to the main frame, whose status bar follows them.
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

    // The document whose first window this is (null for its other windows).
    void SetPrimaryDocument(CDocument* document) { primaryDocument_ = document; }
    CDocument* GetPrimaryDocument() const { return primaryDocument_; }

protected:
    void OnDestroy() override;
    bool OnCreateClient(CREATESTRUCTA* cs, CCreateContext* context) override;
    void OnClose() override;
    void OnInitMenuPopup(HMENU popup, UINT index, bool systemMenu) override;
    void OnMenuSelect(UINT item, UINT flags, HMENU menu) override;
    // The close of the whole document, posted by OnClose.
    LRESULT OnCloseDocument(WPARAM, LPARAM);

private:
    OVRulerBar* verticalRuler_ = nullptr;   // the bars' windows own them
    OVRulerBar* horizontalRuler_ = nullptr;
    bool captionLock_ = true;
    CDocument* primaryDocument_ = nullptr;
};
