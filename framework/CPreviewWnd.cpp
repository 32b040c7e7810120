/*
 * Shows a view's print job on screen by recording pages into enhanced metafiles and playing them
 * scaled into page rectangles. Open starts the job with OnBeginPrinting and creates the window and
 * its buttons; OnCommand then changes the page, page count or zoom and has the window repainted.
 * OnPaint asks PageRect where a page goes and RenderPage for its picture. One preview exists at a
 * time, held in g_current, and ended_ makes sure a shown preview ends its job once, whether
 * through Close or PostNcDestroy. The window deletes itself in PostNcDestroy, so no member may be
 * used after that.
 */
#include "framework/CPreviewWnd.h"

#include "framework/AfxMessageBox.h"
#include "framework/CPrintInfo.h"
#include "framework/CView.h"
#include "framework/CWinApp.h"
#include "framework/FrameworkIds.h"
#include "framework/PrintDevice.h"

#include <cstdio>

namespace {

CPreviewWnd* g_current = nullptr;

// PageRect keeps this strip at the top free for the buttons, which are 22 high and start at 4, so
// they end at 26.
constexpr int kBarHeight = 30;
constexpr int kMargin = 12;

struct PreviewButton {
    UINT id;
    const char* text;
    int width;
};
constexpr PreviewButton kButtons[] = {
    {AFX_ID_PREVIEW_PRINT, "&Print...", 64},     {AFX_ID_PREVIEW_NEXT, "&Next Page", 72},
    {AFX_ID_PREVIEW_PREV, "Pre&v Page", 72},     {AFX_ID_PREVIEW_NUMPAGE, "&Two Page", 72},
    {AFX_ID_PREVIEW_ZOOM, "&Zoom", 64},          {AFX_ID_PREVIEW_CLOSE, "&Close", 64},
};

} // namespace

// info_ is declared before printerDC_ and so is initialised first; swapping the two members would
// read the DC through an empty pointer. The DC stays with the job's dialog and is not deleted
// here.
CPreviewWnd::CPreviewWnd(CView* view, std::unique_ptr<CPrintInfo> info)
    : view_(view), viewWindow_(view->m_hWnd), info_(std::move(info)),
      printerDC_(info_->GetDialog()->GetPrinterDC())
{
}

CPreviewWnd::~CPreviewWnd()
{
    if (g_current == this)
        g_current = nullptr;
}

CPreviewWnd* CPreviewWnd::Current() { return g_current; }

bool CPreviewWnd::Open(CView* view, std::unique_ptr<CPrintInfo> info)
{
    // The old job ends before the new one begins, since g_current can track only one preview.
    if (g_current)
        g_current->Close();
    auto* preview = new CPreviewWnd(view, std::move(info));
    view->OnBeginPrinting(preview->printerDC_, preview->info_.get());
    HWND owner = AfxGetMainWindowHandle();
    // Without a main window to cover, the preview opens at 800 by 600.
    RECT area = {0, 0, 800, 600};
    if (owner)
        ::GetWindowRect(owner, &area);
    const char* windowClass = RegisterWndClass(0, ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)),
                                               reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1));
    std::string caption = AfxGetApp() ? AfxGetApp()->m_strAppName : std::string();
    caption += caption.empty() ? "Print Preview" : " - Print Preview";
    g_current = preview;
    if (!preview->CreateEx(0, windowClass, caption.c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, area.left,
                           area.top, area.right - area.left, area.bottom - area.top, owner, nullptr)) {
        view->OnEndPrinting(preview->printerDC_, preview->info_.get());
        g_current = nullptr;
        delete preview;
        return false;
    }
    HFONT font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    for (const PreviewButton& button : kButtons) {
        HWND control = ::CreateWindowExA(0, "BUTTON", button.text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0,
                                         button.width, 22, preview->m_hWnd,
                                         reinterpret_cast<HMENU>(UINT_PTR(button.id)), nullptr, nullptr);
        ::SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    preview->page_ = preview->info_->GetMinPage();
    // Two pages are shown only if the job asks for them and has more than one. A job of pages 1 to
    // 5 that asks for two opens with 1 and 2; a job of page 1 alone opens with one.
    preview->pagesShown_ = preview->info_->m_nNumPreviewPages >= 2 && preview->LastPage() > preview->page_ ? 2 : 1;
    preview->LayOutButtons();
    preview->UpdateButtons();
    ::ShowWindow(preview->m_hWnd, SW_SHOW);
    ::UpdateWindow(preview->m_hWnd);
    return true;
}

// A preview of another view is left open.
void CPreviewWnd::CloseFor(CView* view)
{
    if (g_current && g_current->view_ == view)
        g_current->Close();
}

void CPreviewWnd::Close()
{
    if (!ended_) {
        // Set before the call, so that a Close made from inside OnEndPrinting does not end the job
        // again.
        ended_ = true;
        // The view may have gone before the preview. The handle must still be a window and still
        // map to the same object, because Windows can reuse a handle; only then is view_ followed.
        if (::IsWindow(viewWindow_) && CWnd::FromHandlePermanent(viewWindow_) == view_)
            view_->OnEndPrinting(printerDC_, info_.get());
    }
    if (g_current == this)
        g_current = nullptr;
    DestroyWindow();
}

void CPreviewWnd::OnClose() { Close(); }

void CPreviewWnd::PostNcDestroy()
{
    // Reached with the job still running when the window is destroyed without Close, for instance
    // together with its owner.
    if (!ended_) {
        ended_ = true;
        if (::IsWindow(viewWindow_) && CWnd::FromHandlePermanent(viewWindow_) == view_)
            view_->OnEndPrinting(printerDC_, info_.get());
    }
    delete this;
}

UINT CPreviewWnd::LastPage() const
{
    const UINT last = info_->GetMaxPage();
    // A maximum of 0xFFFF is not taken as a real page number: the range shrinks to the first page,
    // which leaves Next and Two Page disabled.
    return last == 0xFFFF ? info_->GetMinPage() : last;
}

void CPreviewWnd::LayOutButtons()
{
    // Positions run from the left edge and do not depend on the window width, so OnSize need not
    // repeat this: the first button is at 6, the second at 6 + 64 + 4 = 74.
    int x = 6;
    for (const PreviewButton& button : kButtons) {
        ::MoveWindow(::GetDlgItem(m_hWnd, int(button.id)), x, 4, button.width, 22, TRUE);
        x += button.width + 4;
    }
}

// Next depends on the last page shown, not the first: with pages 3 and 4 of 4 on screen, 3 + 2 - 1
// is not below 4, so it is disabled. Callers run this after changing page_ or pagesShown_.
void CPreviewWnd::UpdateButtons()
{
    ::EnableWindow(::GetDlgItem(m_hWnd, AFX_ID_PREVIEW_NEXT), page_ + UINT(pagesShown_) - 1 < LastPage());
    ::EnableWindow(::GetDlgItem(m_hWnd, AFX_ID_PREVIEW_PREV), page_ > info_->GetMinPage());
    ::EnableWindow(::GetDlgItem(m_hWnd, AFX_ID_PREVIEW_NUMPAGE), LastPage() > info_->GetMinPage());
    // The caption names the mode a click would switch to, not the current one.
    const std::string text = AfxLoadString(pagesShown_ == 2 ? AFX_IDS_PREVIEW_ONEPAGE : AFX_IDS_PREVIEW_TWOPAGE);
    ::SetWindowTextA(::GetDlgItem(m_hWnd, AFX_ID_PREVIEW_NUMPAGE), text.c_str());
}

// Pages outside the job's range are clamped, so callers may pass page_ + 1 without checking.
void CPreviewWnd::ShowPage(UINT page)
{
    if (page < info_->GetMinPage())
        page = info_->GetMinPage();
    if (page > LastPage())
        page = LastPage();
    page_ = page;
    UpdateButtons();
    Invalidate();
}

bool CPreviewWnd::OnCommand(WPARAM wParam, LPARAM)
{
    switch (LOWORD(wParam)) {
    case AFX_ID_PREVIEW_CLOSE:
        Close();
        return true;
    case AFX_ID_PREVIEW_NEXT:
        ShowPage(page_ + 1);
        return true;
    case AFX_ID_PREVIEW_PREV:
        ShowPage(page_ - 1);
        return true;
    case AFX_ID_PREVIEW_NUMPAGE:
        pagesShown_ = pagesShown_ == 2 ? 1 : 2;
        // Going to two pages on the last page steps back to fill both places: on page 5 of 5, the
        // preview shows 4 and 5.
        if (pagesShown_ == 2 && page_ + 1 > LastPage() && page_ > info_->GetMinPage())
            --page_;
        ShowPage(page_);
        return true;
    case AFX_ID_PREVIEW_ZOOM:
        zoomed_ = !zoomed_;
        Invalidate();
        return true;
    case AFX_ID_PREVIEW_PRINT: {
        // The preview ends and the view's own Print command runs.
        HWND view = viewWindow_;
        // Closing leads to PostNcDestroy, which deletes this object, so the view's handle was
        // copied beforehand.
        Close();
        if (::IsWindow(view))
            ::PostMessageA(view, WM_COMMAND, ID_FILE_PRINT, 0);
        return true;
    }
    default:
        return false;
    }
}

// Page rectangles depend on the client size, so the whole window is redrawn.
void CPreviewWnd::OnSize(UINT, int, int) { Invalidate(); }

// Scales the printer's page to the window and centres it across its share of the width. For a 4800
// by 6400 page in an 800 by 600 client, one page has 776 by 546 to fill; full width would need a
// height of 1034, so it becomes 409 by 546 with its left edge at 183. An empty rectangle means
// there is no room or no usable page size, and OnPaint skips it.
RECT CPreviewWnd::PageRect(int index) const
{
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    PrintDevice& device = PrintDevice::Current();
    const int pageWidth = device.GetDeviceCaps(printerDC_, HORZRES);
    const int pageHeight = device.GetDeviceCaps(printerDC_, VERTRES);
    RECT page = {0, 0, 0, 0};
    if (pageWidth <= 0 || pageHeight <= 0)
        return page;
    const int pages = zoomed_ ? 1 : pagesShown_;
    const int areaWidth = (client.right - kMargin * (pages + 1)) / pages;
    const int areaHeight = client.bottom - kBarHeight - 2 * kMargin;
    if (areaWidth <= 0 || areaHeight <= 0)
        return page;
    // Fitted whole into its area; zoomed, as wide as the window.
    int width = areaWidth;
    // The product is taken in 64 bits so that a high-resolution device cannot overflow an int.
    int height = int(int64_t(width) * pageHeight / pageWidth);
    // Zoomed, the height is not limited, so a tall page runs past the bottom of the window.
    if (!zoomed_ && height > areaHeight) {
        height = areaHeight;
        width = int(int64_t(height) * pageWidth / pageHeight);
    }
    page.left = kMargin + index * (areaWidth + kMargin) + (areaWidth - width) / 2;
    page.top = kBarHeight + kMargin;
    page.right = page.left + width;
    page.bottom = page.top + height;
    return page;
}

HENHMETAFILE CPreviewWnd::RenderPage(UINT page)
{
    if (!::IsWindow(viewWindow_) || CWnd::FromHandlePermanent(viewWindow_) != view_)
        return nullptr;
    HDC metafile = ::CreateEnhMetaFileA(printerDC_, nullptr, nullptr, nullptr);
    if (!metafile)
        return nullptr;
    info_->m_nCurPage = page;
    // Set anew for each page because OnPrepareDC may clear it to stop. The result is then a
    // metafile without the page's drawing, not null.
    info_->m_bContinuePrinting = true;
    view_->OnPrepareDC(metafile, info_.get());
    if (info_->m_bContinuePrinting)
        view_->OnPrint(metafile, info_.get());
    return ::CloseEnhMetaFile(metafile);
}

void CPreviewWnd::OnPaint()
{
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    if (!dc)
        return;
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    ::FillRect(dc, &client, reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1));
    const int pages = zoomed_ ? 1 : pagesShown_;
    PrintDevice& device = PrintDevice::Current();
    for (int index = 0; index < pages; ++index) {
        const UINT page = page_ + UINT(index);
        // With two places but only one page left, the second place stays empty.
        if (page > LastPage())
            break;
        const RECT area = PageRect(index);
        if (area.right <= area.left)
            continue;
        ::FillRect(dc, &area, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        ::FrameRect(dc, &area, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
        if (HENHMETAFILE picture = RenderPage(page)) {
            // The page's device area, not the picture's own bounds, maps
            // onto the shown page: the objects keep their place on it.
            const int width = device.GetDeviceCaps(printerDC_, HORZRES);
            const int height = device.GetDeviceCaps(printerDC_, VERTRES);
            // Clipping and mapping belong to this page only; without the restore, the next page's
            // rectangle would be filled through them instead of in client pixels.
            const int saved = ::SaveDC(dc);
            ::IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
            ::SetMapMode(dc, MM_ANISOTROPIC);
            ::SetWindowOrgEx(dc, 0, 0, nullptr);
            ::SetWindowExtEx(dc, width, height, nullptr);
            ::SetViewportOrgEx(dc, area.left, area.top, nullptr);
            ::SetViewportExtEx(dc, area.right - area.left, area.bottom - area.top, nullptr);
            ENHMETAHEADER header = {};
            ::GetEnhMetaFileHeader(picture, sizeof(header), &header);
            // The header's bounds include their last row and column, hence the + 1. A picture in
            // which nothing was drawn ends up with an empty rectangle and is not played.
            RECT bounds = {header.rclBounds.left, header.rclBounds.top, header.rclBounds.right + 1,
                           header.rclBounds.bottom + 1};
            if (bounds.right > bounds.left && bounds.bottom > bounds.top)
                ::PlayEnhMetaFile(dc, picture, &bounds);
            ::RestoreDC(dc, saved);
            ::DeleteEnhMetaFile(picture);
        }
    }
    ::EndPaint(m_hWnd, &paint);
}
