#include "shell/OVMainFrame.h"

#include "framework/CWinApp.h"
#include "model/OVDocument.h"
#include "shell/OVApp.h"

#include <ole2.h>

namespace {
constexpr const char* kPlacementSection = "OVAppPlacement";
} // namespace

IMPLEMENT_DYNCREATE(OVMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(OVMainFrame, CMDIFrameWnd)
END_MESSAGE_MAP()

OVMainFrame::OVMainFrame() = default;

bool OVMainFrame::PreCreateWindow(CREATESTRUCTA& cs)
{
    if (CWinApp* app = AfxGetApp()) {
        int showCommand = int(app->GetProfileInt(kPlacementSection, "showCmd", 0));
        int top = int(app->GetProfileInt(kPlacementSection, "top", 0));
        int left = int(app->GetProfileInt(kPlacementSection, "left", 0));
        int bottom = int(app->GetProfileInt(kPlacementSection, "bottom", 300));
        int right = int(app->GetProfileInt(kPlacementSection, "right", 400));
        if (app->GetProfileInt(kPlacementSection, "IsValid", 0) != 0) {
            cs.x = left;
            cs.y = top;
            cs.cx = right - left;
            cs.cy = bottom - top;
            if (showCommand != 0)
                cs.style |= WS_MAXIMIZE;
        }
    }
    return CMDIFrameWnd::PreCreateWindow(cs);
}

void OVMainFrame::OnClose()
{
    // FIXME: the palette bar's size and the bars' state are saved here once
    // the frame has its bars.
    if (CWinApp* app = AfxGetApp()) {
        WINDOWPLACEMENT placement = {};
        placement.length = sizeof placement;
        if (::GetWindowPlacement(m_hWnd, &placement)) {
            app->WriteProfileInt(kPlacementSection, "IsValid", 1);
            app->WriteProfileInt(kPlacementSection, "showCmd", ::IsZoomed(m_hWnd) ? 1 : 0);
            app->WriteProfileInt(kPlacementSection, "flags", int(placement.flags));
            app->WriteProfileInt(kPlacementSection, "top", int(placement.rcNormalPosition.top));
            app->WriteProfileInt(kPlacementSection, "left", int(placement.rcNormalPosition.left));
            app->WriteProfileInt(kPlacementSection, "bottom", int(placement.rcNormalPosition.bottom));
            app->WriteProfileInt(kPlacementSection, "right", int(placement.rcNormalPosition.right));
        }
    }
    // What the program put on the clipboard stays there after it ends.
    ::OleFlushClipboard();
    if (OVApp* app = GetOVApp()) {
        delete app->m_pClipboardDoc;
        app->m_pClipboardDoc = nullptr;
    }
    CMDIFrameWnd::OnClose();
}
