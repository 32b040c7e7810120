// The frame of a document active in place: a child window of the
// container's document window over the object's place, with the hatched
// resize border and the view inside it. It merges the document's in-place
// menu into a shared menu with the container's groups, keeps the server's
// bars in the container's frame (made by OnCreateControlBars, shown while
// the activation has its user interface), translates the accelerators of
// its view, and routes commands to the view, itself and the application.
#pragma once

#include "framework/CFrameWnd.h"

#include <ole2.h>

#include <memory>

class COleCntrFrameWnd;

class COleIPFrameWnd : public CFrameWnd {
    DECLARE_RUNTIME_CLASS(COleIPFrameWnd)
    DECLARE_MESSAGE_MAP()

public:
    COleIPFrameWnd();
    ~COleIPFrameWnd() override;

    // Makes the frame as a child of `parent` with the view of `context`;
    // `resourceId` names its accelerators (the in-place resource), and
    // `sharedAccelerators` are the documents' own, translated after them.
    bool CreateInPlace(UINT resourceId, HWND parent, CCreateContext* context, HACCEL sharedAccelerators);

    // The container's frame and document window, and what it told of itself.
    IOleInPlaceFrame* m_lpFrame = nullptr;
    IOleInPlaceUIWindow* m_lpDocFrame = nullptr;
    OLEINPLACEFRAMEINFO m_frameInfo = {};
    // The container's site, told when the object asks for a new place.
    IOleInPlaceSite* m_lpSite = nullptr;

    // Makes the bars in the container's frame: the server's tool bars with
    // this frame as owner, docked in `containerFrame`. The default makes none.
    virtual bool OnCreateControlBars(CFrameWnd* containerFrame, CFrameWnd* containerDocFrame);
    // The bars shown (made on the first call) or hidden.
    bool ShowContainerBars(bool show);
    void DestroyContainerBars();
    CFrameWnd* GetContainerFrame() const;

    // The shared menu: the container's groups and the popups of `inPlaceMenu`
    // (split by separators into the edit, object and help groups), set on
    // the container's frame.
    bool BuildSharedMenu(HMENU inPlaceMenu);
    void DestroySharedMenu();
    HMENU GetSharedMenu() const { return sharedMenu_; }

    // The object's place and clip rectangle in the container's document
    // window; the frame covers the place and the resize border around it.
    void SetItemRects(const RECT& position, const RECT& clip);
    RECT GetPositionRect() const { return position_; }
    // The resize border asks for another place: the container's site hears of it.
    void RequestPositionChange(const RECT& position);

    // Destroys the frame, after the command being carried out when one is.
    void DestroyInPlace();

    bool OnCmdMsg(UINT id, CmdCode code, CCmdUI* ui) override;
    bool PreTranslateMessage(MSG* message) override;
    void RecalcLayout() override;
    void UpdateControlBarsCmdUI(bool disableIfNoHandler) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void OnDestroy() override;
    void OnClose() override;

private:
    std::unique_ptr<COleCntrFrameWnd> containerFrame_;
    HMENU sharedMenu_ = nullptr;
    HOLEMENU menuDescriptor_ = nullptr;
    HMENU inPlaceMenu_ = nullptr;
    HACCEL sharedAccelerators_ = nullptr;
    RECT position_ = {0, 0, 0, 0};
    int commandDepth_ = 0;
    bool destroyPending_ = false;
};
