// A document window inside the main MDI frame. It shows its template's
// shared menu on the main frame's menu bar while it is active and carries
// its document's title in its caption.
#pragma once

#include "framework/CFrameWnd.h"

class CDocTemplate;
class CMDIFrameWnd;

class CMDIChildWnd : public CFrameWnd {
    DECLARE_RUNTIME_CLASS(CMDIChildWnd)
    DECLARE_MESSAGE_MAP()

public:
    // Made inside `parent` (an MDI frame; the application's main window
    // when null) through the MDI client.
    bool LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, CWnd* parent = nullptr,
                   CCreateContext* context = nullptr) override;
    bool DestroyWindow() override;
    void ActivateFrame(int showCommand = -1) override;
    void OnUpdateFrameTitle(bool addToTitle) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool PreTranslateMessage(MSG*) override { return false; }

    CMDIFrameWnd* GetMDIFrame() const { return mdiFrame_; }
    CDocTemplate* GetDocTemplate() const { return docTemplate_; }

protected:
    LRESULT OnMDIActivate(WPARAM wParam, LPARAM lParam);
    void PostNcDestroy() override;

private:
    CMDIFrameWnd* mdiFrame_ = nullptr;
    CDocTemplate* docTemplate_ = nullptr;
};
