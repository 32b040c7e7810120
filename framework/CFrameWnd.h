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
#include <vector>

class CControlBar;
class CDockBar;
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
    // Lays the control bars along the edges and the active view (or the
    // first pane) over the rest of the client area.
    virtual void RecalcLayout();

    // Control bars. EnableDocking makes a dock bar for each side given
    // (CBRS_ALIGN_...); DockControlBar puts a bar into one (0: the first
    // the bar may use) at a row and index (-1: the end of the last row).
    void EnableDocking(DWORD dockStyle);
    void DockControlBar(CControlBar* bar, UINT dockBarId = 0, int row = -1, int index = -1, bool newRow = false);
    // Floats a bar in a small frame of its own with its top left corner at
    // `topLeft` (screen).
    void FloatControlBar(CControlBar* bar, POINT topLeft);
    void ShowControlBar(CControlBar* bar, bool show, bool delay = false);
    CControlBar* GetControlBar(UINT id) const;
    CDockBar* GetDockBar(UINT dockBarId) const;
    const std::vector<CControlBar*>& ControlBars() const { return controlBars_; }
    // The bars' places, visibility and floating positions in the profile,
    // in sections named `section` followed by "-Summary" and "-Bar<n>".
    void SaveBarState(const char* section) const;
    void LoadBarState(const char* section);

    // The status bar's message pane (of the top-level frame).
    void SetMessageText(const char* text);
    void SetMessageText(UINT id);
    CControlBar* GetMessageBar();
    // The prompt of command `id` for the status bar: its string up to a
    // line break (what follows is its tool tip).
    static std::string PromptText(UINT id);
    static std::string ToolTipText(UINT id);

    // Lays the bars docked on the frame itself (dock bars, the status bar)
    // along the edges of `area` and leaves in it what remains.
    void RepositionBars(RECT& area);

    // Idle-time update of the bars' buttons and panes.
    virtual void UpdateControlBarsCmdUI(bool disableIfNoHandler);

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
    // A menu item is highlighted or the menu closes (flags 0xFFFF, no
    // menu): the status bar shows the item's prompt or the idle message.
    virtual void OnMenuSelect(UINT item, UINT flags, HMENU menu);
    LRESULT OnMenuSelectMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    // The floating tool bars it owns are disabled and enabled with it (a
    // modal dialog or a print job disables it), so none acts meanwhile.
    LRESULT OnEnableFrame(WPARAM wParam, LPARAM lParam);
    void OnUpdateKeyIndicator(CCmdUI* ui);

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

private:
    friend class CControlBar;
    void AddControlBar(CControlBar* bar);
    void RemoveControlBar(CControlBar* bar);
    std::vector<CControlBar*> controlBars_;
};
