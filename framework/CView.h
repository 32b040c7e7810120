// A view: the child window of a frame that shows one document. Commands
// reach the view first, then its document. The frame makes the view from
// its run-time class record; the view deletes itself with its window.
#pragma once

#include "framework/CWnd.h"

class CDocument;
class CPrintInfo;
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

    // ---- Printing ---------------------------------------------------------
    // A job (print or preview) asks the view for its pages and printer
    // (OnPreparePrinting, false to give up), then brackets its pages with
    // OnBeginPrinting and OnEndPrinting and draws each by OnPrint. Before
    // each page OnPrepareDC may end the job (m_bContinuePrinting): by
    // default a job of unknown length prints one page.
    //
    // DoPreparePrinting runs the print dialog (or, for a direct job or a
    // preview, takes the printer without asking); false for Cancel or when
    // no printer device context can be had.
    virtual bool DoPreparePrinting(CPrintInfo* info);
    virtual bool OnPreparePrinting(CPrintInfo* info) { return DoPreparePrinting(info); }
    virtual void OnBeginPrinting(HDC, CPrintInfo*) {}
    virtual void OnPrint(HDC dc, CPrintInfo*) { OnDraw(dc); }
    virtual void OnEndPrinting(HDC, CPrintInfo*) {}
    virtual void OnPrepareDC(HDC dc, CPrintInfo* info);
    // The framework's print job with the print dialog, and without it
    // (command 57608); false when nothing was printed or it failed.
    bool PrintJob(bool direct);
    void OnFilePrint() { PrintJob(false); }
    void OnFilePrintDirect() { PrintJob(true); }
    // Print Preview (command 57609): the pages in a preview window.
    void OnFilePrintPreview();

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
