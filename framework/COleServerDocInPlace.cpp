// In-place activation of a server document: its frame inside the
// container's document window, the shared menu and the bars in the
// container's frame while the activation has its user interface, and the
// end of both.
#include "framework/COleServerDoc.h"

#include "framework/CDocTemplate.h"
#include "framework/COleIPFrameWnd.h"
#include "framework/COleServerDocObject.h"
#include "framework/CView.h"
#include "framework/CWinApp.h"

namespace {

// Clears the caller's pointer before calling Release, so code that runs during the release and
// looks at the same field finds null instead of an interface that is being given up. A null
// pointer is left alone, which makes a second call harmless.
template <class Interface>
void ReleaseInterface(Interface*& pointer)
{
    if (pointer) {
        Interface* held = pointer;
        pointer = nullptr;
        held->Release();
    }
}

} // namespace

COleIPFrameWnd* COleServerDoc::CreateInPlaceFrame(HWND parent)
{
    CDocTemplate* docTemplate = GetDocTemplate();
    if (!docTemplate)
        return nullptr;
    const CRuntimeClass* frameClass = docTemplate->GetInPlaceFrameClass();
    if (!frameClass)
        frameClass = RUNTIME_CLASS(COleIPFrameWnd);
    CCmdTarget* made = frameClass->CreateObject();
    auto* frame = dynamic_cast<COleIPFrameWnd*>(made);
    // A failed CreateObject and an object of another class both end here. Deleting null does
    // nothing, and an object of the wrong class has no other owner yet.
    if (!frame) {
        delete made;
        return nullptr;
    }
    CCreateContext context;
    context.m_pCurrentDoc = this;
    context.m_pNewViewClass = docTemplate->GetViewClass();
    context.m_pNewDocTemplate = docTemplate;
    // The new view starts as the document's own view shows it.
    std::vector<CFrameWnd*> frames = Frames();
    context.m_pCurrentFrame = frames.empty() ? nullptr : frames.front();
    if (!frame->CreateInPlace(docTemplate->GetInPlaceResourceId(), parent, &context,
                              docTemplate->GetSharedAccelerators())) {
        // The frame is deleted only when it never got a window; while m_hWnd is set, a live window
        // still refers to the object.
        if (!frame->m_hWnd)
            delete frame;
        return nullptr;
    }
    frame->InitialUpdateFrame(this, false);
    return frame;
}

bool COleServerDoc::ActivateInPlace()
{
    // An existing frame means the document is already in place, so only the user interface may
    // still have to be brought up. If that fails here, the frame stays, unlike in a first
    // activation.
    if (inPlaceFrame_)
        return uiActive_ || ActivateUI();
    IOleClientSite* clientSite = GetClientSite();
    if (!clientSite)
        return false;
    IOleInPlaceSite* site = nullptr;
    if (FAILED(clientSite->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&site))) || !site)
        return false;
    // A container refuses with S_FALSE, which SUCCEEDED would let through, hence the comparison
    // with S_OK.
    if (site->CanInPlaceActivate() != S_OK || FAILED(site->OnInPlaceActivate())) {
        site->Release();
        return false;
    }
    IOleInPlaceFrame* containerFrame = nullptr;
    IOleInPlaceUIWindow* containerDocument = nullptr;
    RECT position = {}, clip = {};
    OLEINPLACEFRAMEINFO info = {};
    info.cb = sizeof info;
    HWND parent = nullptr;
    COleIPFrameWnd* frame = nullptr;
    if (SUCCEEDED(site->GetWindowContext(&containerFrame, &containerDocument, &position, &clip, &info)) &&
        containerFrame && SUCCEEDED(site->GetWindow(&parent)) && parent)
        frame = CreateInPlaceFrame(parent);
    // OnInPlaceActivate has already succeeded, so the site must hear OnInPlaceDeactivate before it
    // is released. The document pointer may be null even when the call for the window context
    // succeeded.
    if (!frame) {
        ReleaseInterface(containerFrame);
        ReleaseInterface(containerDocument);
        site->OnInPlaceDeactivate();
        site->Release();
        return false;
    }
    // The references obtained above move without a further AddRef: the frame keeps the two
    // container windows, the document keeps the site in inPlaceSite_. The frame's m_lpSite is an
    // uncounted copy. DeactivateInPlace gives them up by the same division.
    frame->m_lpFrame = containerFrame;
    frame->m_lpDocFrame = containerDocument;
    frame->m_frameInfo = info;
    frame->m_lpSite = site;
    inPlaceSite_ = site;
    inPlaceFrame_ = frame;
    ipFrame_ = frame;
    if (CWinApp* app = AfxGetApp())
        app->m_pActiveWnd = frame;
    // The window gets its place before it is shown, and SW_SHOWNA shows it without activating it.
    frame->SetItemRects(position, clip);
    ::ShowWindow(frame->m_hWnd, SW_SHOWNA);
    if (CView* view = frame->GetActiveView())
        view->OnActivateView(true, view, nullptr);
    if (!ActivateUI()) {
        DeactivateInPlace();
        return false;
    }
    return true;
}

bool COleServerDoc::ActivateUI()
{
    COleIPFrameWnd* frame = ipFrame_;
    if (!frame || !inPlaceSite_)
        return false;
    // The container is asked before anything is placed in its frame, so a refusal leaves nothing
    // to undo.
    if (FAILED(inPlaceSite_->OnUIActivate()))
        return false;
    // Set ahead of the calls into the container, so that an OnDeactivateUI arriving during them
    // does its work instead of returning early.
    uiActive_ = true;
    auto* active = object_ ? static_cast<IOleInPlaceActiveObject*>(object_) : nullptr;
    // m_lpFrame needs no test: ActivateInPlace makes no frame without a container frame. The
    // document window is optional.
    frame->m_lpFrame->SetActiveObject(active, nullptr);
    if (frame->m_lpDocFrame) {
        frame->m_lpDocFrame->SetActiveObject(active, nullptr);
        frame->m_lpDocFrame->SetBorderSpace(nullptr);
    }
    CDocTemplate* docTemplate = GetDocTemplate();
    frame->BuildSharedMenu(docTemplate ? docTemplate->GetInPlaceServerMenu() : nullptr);
    frame->ShowContainerBars(true);
    if (CView* view = frame->GetActiveView())
        ::SetFocus(view->m_hWnd);
    return true;
}

void COleServerDoc::OnDeactivateUI(bool undoable)
{
    COleIPFrameWnd* frame = ipFrame_;
    if (!uiActive_ || !frame) {
        uiActive_ = false;
        return;
    }
    // Cleared before the container is called, so a nested OnDeactivateUI returns at once. The
    // steps below then undo ActivateUI.
    uiActive_ = false;
    frame->ShowContainerBars(false);
    frame->DestroySharedMenu();
    if (frame->m_lpFrame)
        frame->m_lpFrame->SetActiveObject(nullptr, nullptr);
    if (frame->m_lpDocFrame)
        frame->m_lpDocFrame->SetActiveObject(nullptr, nullptr);
    if (IOleInPlaceSite* site = inPlaceSite_) {
        // The container may end the activation from here.
        site->AddRef();
        // DeactivateInPlace called from inside this call releases the document's reference; the
        // extra one keeps the site alive until the call returns.
        site->OnUIDeactivate(undoable ? TRUE : FALSE);
        site->Release();
    }
}

void COleServerDoc::DeactivateInPlace()
{
    if (uiActive_)
        OnDeactivateUI(false);
    // Read only after the user interface is gone: OnUIDeactivate may have led back into this
    // method, and then ipFrame_ is already null and the work is done.
    COleIPFrameWnd* frame = ipFrame_;
    if (!frame)
        return;
    ipFrame_ = nullptr;
    inPlaceFrame_ = nullptr;
    if (CWinApp* app = AfxGetApp())
        if (app->m_pActiveWnd == frame)
            app->m_pActiveWnd = nullptr;
    // Menu and bars go while the container's frame interface is still held; its release follows.
    frame->DestroySharedMenu();
    frame->DestroyContainerBars();
    ReleaseInterface(frame->m_lpFrame);
    ReleaseInterface(frame->m_lpDocFrame);
    // Only cleared, not released, because the counted reference to the site is inPlaceSite_.
    frame->m_lpSite = nullptr;
    frame->DestroyInPlace();
    // The site is told last, after the frame has been destroyed. The field is cleared first, so a
    // nested call cannot release the site a second time.
    if (IOleInPlaceSite* site = inPlaceSite_) {
        inPlaceSite_ = nullptr;
        site->OnInPlaceDeactivate();
        site->Release();
    }
}

void COleServerDoc::OnSetItemRects(const RECT& position, const RECT& clip)
{
    if (ipFrame_)
        ipFrame_->SetItemRects(position, clip);
}

void COleServerDoc::OnDocWindowActivate(bool activate)
{
    // The container's document window comes and goes: so do the menu and bars.
    COleIPFrameWnd* frame = ipFrame_;
    // uiActive_ stays true while another document window is in front, so that the next activation
    // can bring the menu and bars back.
    if (!frame || !uiActive_)
        return;
    if (activate) {
        CDocTemplate* docTemplate = GetDocTemplate();
        frame->BuildSharedMenu(docTemplate ? docTemplate->GetInPlaceServerMenu() : nullptr);
        frame->ShowContainerBars(true);
    } else {
        frame->ShowContainerBars(false);
        frame->DestroySharedMenu();
    }
}

void COleServerDoc::OnResizeBorder(const RECT&, IOleInPlaceUIWindow*, bool frameWindow)
{
    // The rectangle is ignored because the container frame works out its whole layout again;
    // borders of the document window hold no bars and need nothing.
    if (ipFrame_ && frameWindow && uiActive_)
        if (CFrameWnd* container = ipFrame_->GetContainerFrame())
            container->RecalcLayout();
}

bool COleServerDoc::TranslateInPlaceAccelerator(MSG* message)
{
    return ipFrame_ && message && ipFrame_->PreTranslateMessage(message);
}
