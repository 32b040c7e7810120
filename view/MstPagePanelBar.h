// The master page's panel: a dialog bar beside the master page's view whose
// buttons insert and remove the master-page items (page number, page number
// of page count, drawing title, file name, created, modified and printed
// times), switch On All Pages and open the master page's options. Its
// buttons' commands go to the view through the frame, and the view's update
// handlers check and grey them. The bar's window owns the object: it is
// deleted with the window.
#pragma once

#include "framework/CDialogBar.h"

class CFrameWnd;

class MstPagePanelBar : public CDialogBar {
public:
    // The bar's control id in its frame, its dialog template and its style.
    static constexpr UINT kBarId = 108;
    static constexpr const char* kTemplate = "MSTPAGE_PANEL";
    static constexpr DWORD kBarStyle = 0x1438;

    MstPagePanelBar() = default;

    // Made in `frame` from its template, dockable left or right, docked on
    // the left of a frame that allows docking on every side. False (and no
    // window) on failure; the caller then deletes the object.
    bool CreateIn(CFrameWnd* frame);
    // The panel of a frame, null when it has none.
    static MstPagePanelBar* FromFrame(CFrameWnd* frame);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    // Presses on the panel's own background neither drag nor do anything.
    bool IsDragPoint(POINT) const override { return false; }
    void PostNcDestroy() override;
};
