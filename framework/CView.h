// A view: the child window of a frame that shows one document. Commands
// reach the view first, then its document. The frame makes the view from
// its run-time class record; the view deletes itself with its window.
#pragma once

#include "framework/CWnd.h"

class CDocument;
struct CCreateContext;

class CView : public CWnd {
    DECLARE_RUNTIME_CLASS(CView)
    DECLARE_MESSAGE_MAP()

public:
    CView();
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }

    // Makes the view's window inside `parent` with id `id` and joins the
    // document of `context`.
    virtual bool Create(CWnd* parent, UINT id, CCreateContext* context);

    // The first update after the frame was made, and every later one.
    virtual void OnInitialUpdate();
    virtual void OnUpdate(CView* sender, LPARAM hint, void* hintObject);
    virtual void OnActivateView(bool activate, CView* activated, CView* deactivated);
    // Before drawing: the device context's mapping (a scroll view moves the origin).
    virtual void OnPrepareDC(HDC dc);
    virtual void OnDraw(HDC dc) = 0;

    bool OnCmdMsg(UINT id, CmdCode code, CCmdUI* ui) override;

protected:
    void OnPaint() override;
    void OnDestroy() override;
    void PostNcDestroy() override;
    LRESULT OnMouseActivate(WPARAM wParam, LPARAM lParam);

private:
    friend class CDocument;
    CDocument* m_pDocument = nullptr;
};
