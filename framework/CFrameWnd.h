// A frame: a window with a caption, menu and accelerators from one resource
// id, that holds views. Commands go to its active view (and that view's
// document) first, then to the frame, then (for a top-level frame) to the
// application. With FWS_ADDTOTITLE the active document's title is added to
// the frame's own title.
#pragma once

#include "framework/CCreateContext.h"
#include "framework/CWnd.h"
#include "framework/FrameworkIds.h"

#include <string>

class CDocument;
class CView;

class CFrameWnd : public CWnd {
    DECLARE_RUNTIME_CLASS(CFrameWnd)
    DECLARE_MESSAGE_MAP()

public:
    CFrameWnd();
    ~CFrameWnd() override;

    // Makes the frame from resource `resourceId`: the title is the first
    // part of its string, the menu and accelerators those of the id (when
    // there are any), the icon the id's icon.
    virtual bool LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* parent = nullptr, CCreateContext* context = nullptr);

    CView* GetActiveView() const { return activeView_; }
    // Makes `view` the active one (null for none) and tells both views.
    virtual void SetActiveView(CView* view, bool notify = true);
    // The active view's document, else the frame's own (an MDI child's).
    virtual CDocument* GetActiveDocument();
    // The active MDI child of an MDI frame, else this frame.
    virtual CFrameWnd* GetActiveFrame() { return this; }

    // Sends the first update to the frame's views and shows the frame.
    virtual void InitialUpdateFrame(CDocument* document, bool makeVisible);
    virtual void ActivateFrame(int showCommand = -1);

    virtual void OnUpdateFrameTitle(bool addToTitle);
    const std::string& GetTitle() const { return title_; }
    void SetTitle(const std::string& title) { title_ = title; }
    bool AddsToTitle() const { return (frameStyle_ & FWS_ADDTOTITLE) != 0; }

    HMENU GetDefaultMenu() const { return defaultMenu_; }
    HACCEL GetDefaultAccelerators() const { return accelerators_; }
    UINT GetResourceId() const { return resourceId_; }

    bool OnCmdMsg(UINT id, CmdCode code, CCmdUI* ui) override;
    bool PreTranslateMessage(MSG* message) override;
    // Lays the active view (or the first pane) over the client area.
    virtual void RecalcLayout();

    // Updates the items of a popup that opens, through this frame's route.
    bool m_bAutoMenuEnable = true;

protected:
    virtual bool OnCreateClient(CREATESTRUCTA* cs, CCreateContext* context);
    // Makes the view of `context` as a child of this frame.
    CView* CreateView(CCreateContext* context, UINT id);
    // The view, document and frame route, without the application.
    bool RouteToViewAndSelf(UINT id, CmdCode code, CCmdUI* ui);
    // The document title with the frame's title: "title - document".
    void UpdateFrameTitleForDocument(const char* documentName);
    // The accelerators in effect (an MDI frame's follow the active child).
    virtual HACCEL CurrentAccelerators() const { return accelerators_; }

    int OnCreate(CREATESTRUCTA* cs) override;
    void OnDestroy() override;
    void OnClose() override;
    void OnSize(UINT type, int width, int height) override;
    void OnSetFocus(HWND oldWindow) override;
    void OnInitMenuPopup(HMENU popup, UINT index, bool systemMenu) override;
    void PostNcDestroy() override;

    void OnFileClose();
    // Files dropped on the frame are opened; the end of the Windows session
    // asks about every modified document first.
    LRESULT OnDropFiles(WPARAM wParam, LPARAM lParam);
    LRESULT OnQueryEndSession(WPARAM wParam, LPARAM lParam);
    LRESULT OnEndSession(WPARAM wParam, LPARAM lParam);

    UINT resourceId_ = 0;
    std::string title_;
    DWORD frameStyle_ = 0;
    HMENU defaultMenu_ = nullptr;
    HACCEL accelerators_ = nullptr;
    CView* activeView_ = nullptr;
    CCreateContext* creatingContext_ = nullptr;
    // While LoadFrame runs a failed window does not delete its object: the
    // caller of LoadFrame does.
    bool loading_ = false;
};
