// Print Preview: a window over the main window that shows one or two pages
// of a view's print job, each drawn by the view's OnPrint into an enhanced
// metafile made against the printer, with the buttons Print, Next Page,
// Prev Page, One Page / Two Page, Zoom and Close. It owns the job from the
// view's OnBeginPrinting to its OnEndPrinting; it closes with its view.
#pragma once

#include "framework/CWnd.h"

#include <memory>
#include <string>

class CPrintInfo;
class CView;

class CPreviewWnd : public CWnd {
public:
    ~CPreviewWnd() override;

    // Shows the preview of `view`'s prepared job (the job's dialog holds the
    // printer DC); false when the window could not be made.
    static bool Open(CView* view, std::unique_ptr<CPrintInfo> info);
    // The open preview, null for none; Close ends it.
    static CPreviewWnd* Current();
    // The preview of `view` closes (the view is going).
    static void CloseFor(CView* view);
    void Close();

    UINT CurrentPage() const { return page_; }
    int PagesShown() const { return pagesShown_; }
    bool IsZoomed() const { return zoomed_; }
    // The page area where page `index` (0 or 1) is shown, client pixels.
    RECT PageRect(int index) const;
    // Page `page` drawn as the preview draws it: an enhanced metafile
    // (the caller's to delete), null when it cannot be made.
    HENHMETAFILE RenderPage(UINT page);

    bool OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
    void OnPaint() override;
    void OnSize(UINT type, int width, int height) override;
    void OnClose() override;
    void PostNcDestroy() override;
    bool OnEraseBkgnd(HDC) override { return true; }

private:
    CPreviewWnd(CView* view, std::unique_ptr<CPrintInfo> info);
    void LayOutButtons();
    void UpdateButtons();
    void ShowPage(UINT page);
    UINT LastPage() const;

    CView* view_;
    HWND viewWindow_;
    std::unique_ptr<CPrintInfo> info_;
    HDC printerDC_ = nullptr;
    UINT page_ = 1;
    int pagesShown_ = 1;
    bool zoomed_ = false;
    bool ended_ = false;
};
