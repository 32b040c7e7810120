// The program's main window: the MDI frame from resource 128. It takes its
// place and size from the profile and writes them back when it closes.
#pragma once

#include "framework/CMDIFrameWnd.h"

class OVMainFrame : public CMDIFrameWnd {
    DECLARE_RUNTIME_CLASS(OVMainFrame)
    DECLARE_MESSAGE_MAP()

public:
    OVMainFrame();

    bool PreCreateWindow(CREATESTRUCTA& cs) override;

protected:
    void OnClose() override;
};
