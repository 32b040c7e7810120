// The main frame of a program with many documents: an MDI client holds the
// document windows. Commands go to the active child frame (its view and
// document) first. The menu bar and accelerators follow the active child:
// its template's shared ones, else the frame's own. The Window menu lists
// the children and arranges them.
#pragma once

#include "framework/CFrameWnd.h"

class CMDIChildWnd;

class CMDIFrameWnd : public CFrameWnd {
    DECLARE_RUNTIME_CLASS(CMDIFrameWnd)
    DECLARE_MESSAGE_MAP()

public:
    HWND m_hWndMDIClient = nullptr;

    CMDIChildWnd* MDIGetActive() const;
    CFrameWnd* GetActiveFrame() override;
    CDocument* GetActiveDocument() override;

    // Puts the active child's shared menu (or the frame's own without one)
    // on the menu bar, with its Window popup as the MDI window list.
    virtual void OnUpdateFrameMenu();
    // The popup of `menu` that holds the Window commands; null without one.
    static HMENU FindWindowMenu(HMENU menu);

    void OnUpdateFrameTitle(bool addToTitle) override;
    bool OnCmdMsg(UINT id, CmdCode code, CCmdUI* ui) override;
    bool PreTranslateMessage(MSG* message) override;
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The frame's own bars, then those of the active document window.
    void UpdateControlBarsCmdUI(bool disableIfNoHandler) override;

protected:
    bool OnCreateClient(CREATESTRUCTA* cs, CCreateContext* context) override;
    HACCEL CurrentAccelerators() const override;
    void OnDestroy() override;

    void OnWindowArrange();
    void OnWindowCascade();
    void OnWindowTileHorz();
    void OnWindowTileVert();
    void OnWindowNew();
    void OnUpdateWindowCommand(CCmdUI* ui);
};
