/*
 * Copies a drawing's attributes into controls and members, checks the edited values and writes
 * them back. Colour and pattern picks stay in the dialog's own copies until OnOK has passed the
 * page counts through CheckPages and tested the view size; only then does Apply touch the
 * document. Apply stores the background and title, works out a size that still covers the objects,
 * and finally adjusts the view's scroll range and zoom to that size.
 */
#include "commands/OVDrawingAttrDlg.h"

#include "framework/AfxMessageBox.h"
#include "framework/ModalSeam.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVObjectFilter.h"
#include "shell/HelpTopics.h"
#include "shell/OVOtherDlg.h"
#include "view/OVChartWindow.h"
#include "view/OVWindow.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

constexpr int kMaxTitle = 255;
// Sizes are stored as signed 16-bit coordinates, so lengths are computed in wider types and held
// at this value before the cast.
constexpr int kLargestLength = 32767;

std::string LimitedItemText(HWND window, int id, int limit)
{
    // One extra byte holds the terminator; a text longer than the limit is cut.
    std::vector<char> text(size_t(limit) + 1, '\0');
    ::GetDlgItemTextA(window, id, text.data(), limit + 1);
    return text.data();
}

bool ReadCount(HWND window, int id, uint32_t* value)
{
    return OVOtherDlg::ParseWholeNumber(LimitedItemText(window, id, 63), value);
}

// The length of whole pages of `page` that covers `length`, held at the
// largest 16-bit length.
int CoveringLength(int length, int page)
{
    // A page without extent cannot be divided by, so the length is just capped.
    if (page <= 0)
        return std::min(length, kLargestLength);
    // Rounds up to whole pages: length 1500 with pages of 700 gives 3 pages, 2100. Length 32767
    // with pages of 32000 gives 64000, which is then held at 32767.
    const int64_t covered = int64_t((length + page - 1) / page) * page;
    return int(std::min<int64_t>(covered, kLargestLength));
}

} // namespace

// view_ is declared before background_, so it is already set when it is passed on here; the dialog
// itself is the receiver of the colour picks.
OVDrawingAttrDlg::OVDrawingAttrDlg(OVDocument* document, int32_t drawing, OVWindow* view, HWND parent)
    : CDialog(kTemplateId, CWnd::FromHandlePermanent(parent)), document_(document), drawing_(drawing), view_(view),
      background_(view, this, true)
{
}

int OVDrawingAttrDlg::MostPagesFor(int page)
{
    if (page <= 0)
        return kMaxPages;
    // Pages of 2000 allow 16, since 17 would reach 34000; pages of 700 would allow 46 and are held
    // at 25. One page is granted even where the division gives 0.
    return std::max(1, std::min(kMaxPages, kLargestLength / page));
}

std::string OVDrawingAttrDlg::LastModifiedText(const std::string& format, int64_t time)
{
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t when = std::time_t(time);
    const std::tm* local = std::localtime(&when);
    // A time that cannot be converted to local time shows as an empty text.
    if (!local || local->tm_mon < 0 || local->tm_mon > 11)
        return "";
    char day[16], year[16];
    std::snprintf(day, sizeof day, "%.3s %2d", kMonths[local->tm_mon], local->tm_mday);
    std::snprintf(year, sizeof year, "%d", 1900 + local->tm_year);
    // The format must take two strings, day first and then year. Each is at most 15 characters
    // long, so 64 spare bytes hold both; the fifth of March gives "Mar  5" for the day.
    std::vector<char> text(format.size() + 64, '\0');
    std::snprintf(text.data(), text.size(), format.c_str(), day, year);
    return text.data();
}

void OVDrawingAttrDlg::RepaintColorControl()
{
    // InvalidateRect with a null window would repaint every window on the screen, so nothing is
    // done before the control exists.
    if (background_.m_hWnd)
        ::InvalidateRect(background_.m_hWnd, nullptr, TRUE);
}

bool OVDrawingAttrDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_UPDOWN_CLASS};
    ::InitCommonControlsEx(&controls);
    ::SendDlgItemMessageA(m_hWnd, kTitleEdit, EM_LIMITTEXT, kMaxTitle, 0);
    background_.TakeOver(kBackgroundCombo, this);
    OVDrawing* drawing = document_ ? document_->GetDrawing(drawing_) : nullptr;
    // With no drawing the fields stay unfilled, and OnOK refuses to store.
    if (!drawing)
        return true;
    color_ = drawing->stored.background;
    pattern_ = drawing->stored.backgroundFill;
    ::SetDlgItemTextA(m_hWnd, kTitleEdit, drawing->GetTitle().c_str());
    const VPoint page = document_->GetPageSize();
    const VPoint size = drawing->GetSize();
    // Division rounds down, so a width of 1500 with pages of 700 shows as 2, and a drawing smaller
    // than a page shows as 1.
    const int across = page.h > 0 ? std::max(1, size.h / page.h) : 1;
    const int down = page.v > 0 ? std::max(1, size.v / page.v) : 1;
    ::SetDlgItemInt(m_hWnd, kAcrossEdit, UINT(across), FALSE);
    ::SetDlgItemInt(m_hWnd, kDownEdit, UINT(down), FALSE);
    // The low word is the upper limit. The arrows can reach 25 even where large pages allow fewer;
    // CheckPages applies the tighter limit.
    for (int spin : {kAcrossSpin, kDownSpin})
        ::SendDlgItemMessageA(m_hWnd, spin, UDM_SETRANGE, 0, MAKELPARAM(kMaxPages, 1));
    // Without a view the field shows 100, and a zoom below the lowest accepted value is raised to
    // it, so an untouched field is not refused as too small.
    const int zoom = view_ ? std::max(view_->GetZoom(), kLowestViewSize) : 100;
    ::SetDlgItemInt(m_hWnd, kViewSizeEdit, UINT(zoom), FALSE);
    ::SetDlgItemTextA(m_hWnd, kDateText,
                      LastModifiedText(AfxLoadString(kDateFormat), int64_t(document_->GetHeader().saved)).c_str());
    return true;
}

bool OVDrawingAttrDlg::CheckPages(uint32_t* across, uint32_t* down)
{
    const VPoint page = document_->GetPageSize();
    const uint32_t mostAcross = uint32_t(MostPagesFor(page.h));
    const uint32_t mostDown = uint32_t(MostPagesFor(page.v));
    // Both fields are read before any test, because the choice of the offending field below needs
    // both results.
    const bool acrossRead = ReadCount(m_hWnd, kAcrossEdit, across);
    const bool downRead = ReadCount(m_hWnd, kDownEdit, down);
    if (acrossRead && downRead && *across >= 1 && *across <= mostAcross && *down >= 1 && *down <= mostDown)
        return true;
    ModalSeam::ShowMessageBox(OVDocument::MainWindow(), AfxLoadString(kPagesInvalid).c_str(),
                              AfxLoadString(kInvalidEntry).c_str(), MB_OK | MB_ICONERROR);
    // The first offending field takes the nearest valid count; a text that
    // is no number counts as too small.
    int field = 0;
    uint32_t value = 1;
    // Too small is looked for in both fields before too large: with 99 across and 0 down, the down
    // field is set to 1 first, and the across field is reported at the next OK.
    if (!acrossRead || *across < 1)
        field = kAcrossEdit;
    else if (!downRead || *down < 1)
        field = kDownEdit;
    else if (*across > mostAcross)
        field = kAcrossEdit, value = mostAcross;
    else
        field = kDownEdit, value = mostDown;
    ::SetDlgItemInt(m_hWnd, field, UINT(value), FALSE);
    // The corrected count is focused and selected, so typing replaces it.
    HWND edit = GetDlgItem(field);
    ::SetFocus(edit);
    ::SendMessageA(edit, EM_SETSEL, 0, -1);
    return false;
}

void OVDrawingAttrDlg::OnOK()
{
    // A drawing that went away takes nothing: the dialog stays open until Cancel.
    if (!document_ || !document_->GetDrawing(drawing_)) {
        ::MessageBeep(0);
        return;
    }
    uint32_t across = 0, down = 0;
    if (!CheckPages(&across, &down))
        return;
    uint32_t viewSize = 0;
    // This last check comes before Apply, so a bad view size leaves the drawing untouched too, and
    // it applies even when there is no view.
    if (!ReadCount(m_hWnd, kViewSizeEdit, &viewSize) || viewSize < uint32_t(kLowestViewSize) ||
        viewSize > uint32_t(kHighestViewSize)) {
        ModalSeam::ShowMessageBox(m_hWnd, AfxLoadString(kViewSizeInvalid).c_str(),
                                  AfxLoadString(kInvalidEntry).c_str(), MB_OK | MB_ICONERROR);
        return;
    }
    Apply(across, down, viewSize);
    EndDialog(IDOK);
}

// The caller must have found the document and drawing present and the counts valid; none of this
// is tested again here.
void OVDrawingAttrDlg::Apply(uint32_t across, uint32_t down, uint32_t viewSize)
{
    OVDrawing* drawing = document_->GetDrawing(drawing_);
    drawing->stored.background = color_;
    drawing->stored.backgroundFill = pattern_;
    document_->SetModifiedFlag(true);
    drawing->SetTitle(LimitedItemText(m_hWnd, kTitleEdit, kMaxTitle).c_str());
    drawing = document_->GetDrawing(drawing_); // the store may have grown

    const VPoint page = document_->GetPageSize();
    // CheckPages has limited the counts so that these products stay within 16 bits, except for a
    // single page, which is always allowed.
    int width = page.h * int(across);
    int height = page.v * int(down);
    int right = 1, bottom = 1;
    for (OVObjectId id = drawing->FirstObject(kFilterAllListed); id != 0;
         id = drawing->NextObject(id, kFilterAllListed)) {
        if (const OVObjectRecord* record = drawing->GetObject(id)) {
            right = std::max<int>(right, record->bounds.right);
            bottom = std::max<int>(bottom, record->bounds.bottom);
        }
    }
    // The requested pages hold unless an object reaches beyond them: one page of 700 with an
    // object ending at 900 becomes 1400.
    if (width < right)
        width = CoveringLength(right, page.h);
    if (height < bottom)
        height = CoveringLength(bottom, page.v);
    // The vertical part comes first in a VPoint.
    const VPoint size{int16_t(height), int16_t(width)};
    drawing->SetSize(size);

    if (view_) {
        const int oldZoom = view_->GetZoom();
        // The scroll range is renewed at the old zoom as well, since the drawing's size may have
        // changed while the zoom did not.
        view_->SetTotalPixels(OVWindow::ScrollSizeFor(size, oldZoom));
        const int zoom = int(viewSize);
        if (zoom != oldZoom) {
            // The point at the top left stays in view, now at the centre.
            const POINT scroll = view_->GetScrollPosition();
            // Converted while the old zoom is still in force; after SetZoom the same scroll
            // position would mean another point.
            const VPoint keep = view_->DeviceToDocument(scroll);
            view_->SetViewMode(OVDrawingWindow::kZoomOther);
            view_->SetZoom(zoom);
            view_->InvalidateDocRect(nullptr);
            // The range for the new zoom must be in place before the view is centred within it.
            view_->SetTotalPixels(OVWindow::ScrollSizeFor(size, zoom));
            if (auto* chart = dynamic_cast<OVChartWindow*>(view_))
                chart->CenterOn(keep, zoom);
        }
    }
    document_->InvalidateAllViews();
}

LRESULT OVDrawingAttrDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_HELP) {
        ShowHelpTopic(kHelpTopic);
        return TRUE;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
