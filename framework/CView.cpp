/*
 * Joins a window to a document and to the frame around it. Create enters the view into the
 * document before the window exists, OnPaint prepares the device context and lets OnDraw fill it,
 * and a click reaches OnMouseActivate, which makes the view the frame's active one. When the
 * window goes, OnDestroy undoes the ties to preview and frame while the object is still whole, and
 * PostNcDestroy then deletes it.
 */
#include "framework/CView.h"

#include "framework/CCreateContext.h"
#include "framework/CDocument.h"
#include "framework/CFrameWnd.h"
#include "framework/COleDocument.h"
#include "framework/CPreviewWnd.h"

IMPLEMENT_RUNTIME_CLASS(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
    map.OnMessage(WM_MOUSEACTIVATE, &ThisClass::OnMouseActivate);
END_MESSAGE_MAP()

CView::CView() = default;

CView::~CView()
{
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

bool CView::Create(CWnd* parent, UINT id, CCreateContext* context)
{
    // Joined first, so that the handlers that run while the window is being made already have the
    // document.
    if (context && context->m_pCurrentDoc)
        context->m_pCurrentDoc->AddView(this);
    RECT client = {};
    if (parent)
        ::GetClientRect(parent->m_hWnd, &client);
    bool made = CreateEx(WS_EX_CLIENTEDGE, nullptr, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0,
                         client.right, client.bottom, parent ? parent->m_hWnd : nullptr,
                         reinterpret_cast<HMENU>(UINT_PTR(id)));
    if (!made && m_pDocument)
        m_pDocument->RemoveView(this);
    return made;
}

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CView::OnUpdate(CView*, LPARAM, void*) { Invalidate(); }

void CView::OnActivateView(bool activate, CView*, CView*)
{
    // Focus already on a control inside the view stays there; only focus elsewhere is brought to
    // the view.
    if (activate && m_hWnd && ::GetFocus() != m_hWnd && !::IsChild(m_hWnd, ::GetFocus()))
        ::SetFocus(m_hWnd);
}

void CView::OnPrepareDC(HDC) {}

bool CView::OnCmdMsg(UINT id, CmdCode code, CCmdUI* ui)
{
    if (CWnd::OnCmdMsg(id, code, ui))
        return true;
    return m_pDocument && m_pDocument->OnCmdMsg(id, code, ui);
}

void CView::OnPaint()
{
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    if (dc) {
        OnPrepareDC(dc);
        OnDraw(dc);
    }
    ::EndPaint(m_hWnd, &paint);
}

void CView::OnDestroy()
{
    CPreviewWnd::CloseFor(this);
    // Objects of other programs active in the view close with it.
    if (auto* document = dynamic_cast<COleDocument*>(m_pDocument))
        document->ItemsLoseView(this);
    // The frame must let go now: PostNcDestroy deletes the view, and the frame's pointer would
    // dangle.
    if (CFrameWnd* frame = GetParentFrame())
        if (frame->GetActiveView() == this)
            frame->SetActiveView(nullptr, false);
}

void CView::PostNcDestroy() { delete this; }

LRESULT CView::OnMouseActivate(WPARAM, LPARAM)
{
    // The default handling asks the parent windows first; a refusal from there is respected.
    LRESULT result = Default();
    if (result == MA_NOACTIVATE || result == MA_NOACTIVATEANDEAT)
        return result;
    if (CFrameWnd* frame = GetParentFrame()) {
        frame->SetActiveView(this);
        // Clicking a view of an inactive MDI child activates that child.
        if (CFrameWnd* top = GetTopLevelFrame())
            if (top != frame && top->GetActiveFrame() != frame)
                frame->ActivateFrame();
    }
    return result;
}
