/*
 * Extends the common print dialog with scaling, range and notecard choices and an estimated page
 * count, and serves printer setup with the same code. The constructor loads the choices from the
 * document's printer settings, and SetDrawing measures a drawing and estimates its pages. While
 * the dialog is open, WindowProc turns control messages into changed choices and calls Recompute
 * or UpdateControls, so that the page range and the enabled controls follow. OnOK writes the
 * choices back to the document and leaves the pages to print in fromPage_ and toPage_.
 */
#include "shell/OVPrintDlg.h"

#include "framework/AfxMessageBox.h"
#include "framework/AppPrinterSelection.h"
#include "framework/CWinApp.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVPrinterSettings.h"
#include "shell/HelpTopics.h"
#include "view/OVPrintLayout.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// Controls of the common dialog's own templates.
enum : int {
    kAllRadio = 1056,
    kPagesRadio = 1058,
    kFromLabel = 1089,
    kToLabel = 1090,
    kFromEdit = 1152,
    kToEdit = 1153,
    kCollate = 1041,
    kCollatePicture = 1086,
};

constexpr UINT kThisDrawing = 35510;
constexpr UINT kThisBranch = 35453;
constexpr UINT kEntireDocument = 35511;

// Holds a value within 0 to 32767 before narrowing it: 40000 becomes 32767 and -5 becomes 0, where
// a bare cast would wrap.
int16_t Clamp16(int64_t value) { return int16_t(std::clamp<int64_t>(value, 0, 32767)); }

// The number a control holds, or `fallback` when its text is not one.
int NumberIn(HWND control, int fallback)
{
    if (!control)
        return fallback;
    char text[32] = {};
    ::GetWindowTextA(control, text, sizeof(text));
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // The whole text must be a number: empty text, "12a" and even "12 " with a space after it give
    // the fallback.
    if (end == text || *end != '\0')
        return fallback;
    // Held to the 16-bit range so that the casts in OnOK keep the value: 70000 becomes 32767
    // instead of wrapping to 4464.
    return int(std::clamp<long>(value, -32768, 32767));
}

void SetNumber(HWND control, unsigned value)
{
    if (control)
        ::SetWindowTextA(control, std::to_string(value).c_str());
}

bool IsChecked(HWND control) { return control && ::SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void SetChecked(HWND control, bool checked)
{
    if (control)
        ::SendMessageA(control, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

} // namespace

OVPrintDlg::OVPrintDlg(OVDocument* document, bool setupOnly, DWORD flags, HWND parent)
    : CPrintDialog(setupOnly, flags, parent), document_(document)
{
    if (document) {
        OVPrinterSettings& settings = document->GetPrinterSettings();
        printScale = settings.printScale;
        scaleToPage = settings.fitToPage;
        printNotecards = settings.printOption;
        printRange = settings.printOption2;
        printerPage_ = VPoint(OVDocument::kLetterHeight, OVDocument::kLetterWidth);
        document->GetPrinterPageSize(printerPage_);
        printerZoom_ = document->GetPrinterScale();
    } else {
        printerPage_ = VPoint(792, 612);
        printerZoom_ = 100;
    }
    drawingSize_ = printerPage_;
    m_pd.hInstance = ::GetModuleHandleA(nullptr);
    m_pd.hwndOwner = AfxGetMainWindowHandle();
    // The common dialog disables its Pages button when both limits are equal, so they must differ.
    // They do not limit the real range, which OnOK reads for itself.
    m_pd.nMinPage = 1;
    m_pd.nMaxPage = 2;
    // The template name and its flag go together: without the flag the common dialog ignores the
    // name and shows its own template. The name is looked up in the module set in hInstance.
    if (setupOnly) {
        m_pd.lpSetupTemplateName = "MY_PRINTSETUP_DLG";
        m_pd.Flags |= PD_ENABLESETUPTEMPLATE;
    } else {
        m_pd.lpPrintTemplateName = "MY_PRINT_DLG";
        m_pd.Flags |= PD_ENABLEPRINTTEMPLATE;
    }
}

INT_PTR OVPrintDlg::RunPrintSetup(OVDocument& document, DWORD flags)
{
    // The dialog must live until the call returns, because m_pd is part of it.
    OVPrintDlg dialog(&document, true, flags, AfxGetMainWindowHandle());
    return document.DoPrintDialog(dialog.m_pd);
}

// An unknown drawing leaves the earlier measurements and estimate in place; only the document and
// number change. Otherwise the printer page, the notecard and special flags and the used bounds
// must all be set before EstimatePageCount, which reads them.
void OVPrintDlg::SetDrawing(OVDocument* document, int32_t drawingNumber, OVObjectId symbol)
{
    document_ = document;
    drawing_ = drawingNumber;
    OVDrawing* drawing = document ? document->GetDrawing(drawingNumber) : nullptr;
    if (!drawing)
        return;
    drawingSize_ = drawing->GetSize();
    QueryPrinterPage(printerPage_, printerZoom_);
    notecardSymbol_ = symbol;
    singleNotecard_ = symbol != 0;
    // For such a drawing a range choice above 1 is ignored in the estimate, and UpdateControls
    // disables the range and notecard controls.
    specialDrawing_ = drawingNumber == document->GetMasterPageDrawing() || (drawing->stored.flags & 1) != 0;
    OVPrintLayout::GetDrawingUsedBounds(drawing, usedBounds_);
    EstimatePageCount();
}

// Gives the page size in units that zoom, a percentage, turns into printer pixels. Both results
// get defaults first, so they are usable even on false, which means no application, no printer or
// unusable printer blocks. A printer that gives no context still returns true, with the defaults.
bool OVPrintDlg::QueryPrinterPage(VPoint& pageSize, int32_t& zoom)
{
    zoom = 100;
    pageSize = VPoint(792, 612);
    if (!AfxGetApp())
        return false;
    PRINTDLGA blocks = {};
    blocks.lStructSize = sizeof(blocks);
    // A printer already held by this dialog goes before the application's own choice.
    if (m_pd.hDevMode && m_pd.hDevNames) {
        blocks.hDevMode = m_pd.hDevMode;
        blocks.hDevNames = m_pd.hDevNames;
    } else if (!AppPrinterSelection::Instance().GetPrinterDeviceDefaults(blocks)) {
        return false;
    }
    OVPrinterCaps caps;
    switch (OVPrinterSettings::QueryPrinter(blocks.hDevNames, blocks.hDevMode, caps)) {
    case OVPrinterSettings::kBadBlocks:
        return false;
    case OVPrinterSettings::kNoContext:
        return true;
    case OVPrinterSettings::kQueried:
        break;
    }
    // In whole numbers, as the print job measures it.
    const int32_t measured = int32_t(int64_t(std::min(caps.resolutionX, caps.resolutionY)) * 100 / 72);
    // A measured zoom of zero would divide by zero below, so the defaults stay.
    if (measured <= 0)
        return true;
    // At a resolution of 600 the zoom is 600 * 100 / 72 = 833, cut to a whole number. A page of
    // 5100 by 6600 pixels then measures 510000 / 833 = 612 by 660000 / 833 = 792.
    zoom = measured;
    pageSize = VPoint(Clamp16(int64_t(caps.pixelsHigh) * 100 / zoom), Clamp16(int64_t(caps.pixelsWide) * 100 / zoom));
    return true;
}

// Counts the printer pages that the used part of the drawing covers, and falls back to one page
// wherever no count is worked out.
void OVPrintDlg::EstimatePageCount()
{
    estimate_ = 1;
    firstPage_ = 1;
    const bool emptyBounds = !(usedBounds_.left < usedBounds_.right && usedBounds_.top < usedBounds_.bottom);
    // No count is made for an empty drawing, for notecards, for a drawing fitted to the page, or
    // for a range beyond this drawing. A single notecard or special drawing is counted whatever
    // the range says.
    if (emptyBounds || printNotecards || (printRange > 1 && !singleNotecard_ && !specialDrawing_) || scaleToPage)
        return;
    // Scaled in 32 bits and held at the 16-bit limit: at 400 percent a
    // right edge past 8191 would otherwise wrap.
    int64_t right = usedBounds_.right;
    int64_t bottom = usedBounds_.bottom;
    // A scale outside 5 to 400 is ignored and the bounds count at full size.
    if (printScale >= 5 && printScale <= 400 && printScale != 100) {
        right = std::min<int64_t>(int64_t(printScale) * right / 100, 32767);
        bottom = std::min<int64_t>(int64_t(printScale) * bottom / 100, 32767);
    }
    if (printerPage_.h <= 0 || printerPage_.v <= 0)
        return;
    // Pages are counted from the drawing's origin, not from the used left and top edges, and a
    // part page counts as a whole one. With a page 612 wide and 792 high, a right edge of 1500
    // needs 3 columns and a bottom of 1050 needs 2 rows, so 6 pages.
    const int64_t rows = bottom / printerPage_.v + (bottom % printerPage_.v != 0 ? 1 : 0);
    const int64_t columns = right / printerPage_.h + (right % printerPage_.h != 0 ? 1 : 0);
    estimate_ = std::max<int16_t>(Clamp16(rows * columns), 1);
}

// Brings the enabled and visible controls in line with the current choices. It does nothing before
// the dialog has a window, and for setup it stops after the scale controls.
void OVPrintDlg::UpdateControls()
{
    HWND dialog = m_hWnd;
    if (!dialog)
        return;
    const bool scaled = scaleToPage == 0;
    EnableDlgItemDeep(dialog, kScaleEdit, scaled);
    EnableDlgItemDeep(dialog, kScaleLabel, scaled);
    EnableDlgItemDeep(dialog, kPercentLabel, scaled);
    if (IsSetupOnly())
        return;
    // A page range makes sense only for one drawing, printed at a scale and without notecards,
    // that needs more than one page.
    const bool offered = !((printRange > 1 && !singleNotecard_ && !specialDrawing_) || scaleToPage ||
                           printNotecards || !(firstPage_ < estimate_));
    for (int id : {kPagesRadio, kFromEdit, kToEdit, kFromLabel, kToLabel})
        EnableDlgItemDeep(dialog, id, offered);
    // The choice goes back to All as well, or OnOK would still find Pages checked and use a range
    // that can no longer be edited.
    if (!offered) {
        SetChecked(FindDlgItemDeep(dialog, kAllRadio), true);
        SetChecked(FindDlgItemDeep(dialog, kPagesRadio), false);
    }
    const bool collate = firstPage_ < estimate_;
    ShowDlgItemDeep(dialog, kCollate, collate);
    ShowDlgItemDeep(dialog, kCollatePicture, collate);
    if (singleNotecard_ || specialDrawing_) {
        EnableDlgItemDeep(dialog, kRangeCombo, false);
        EnableDlgItemDeep(dialog, kRangeLabel, false);
        EnableDlgItemDeep(dialog, kPrintNotecards, false);
    }
}

BOOL OVPrintDlg::OnInitDialog()
{
    CPrintDialog::OnInitDialog();
    HWND dialog = m_hWnd;
    SetChecked(FindDlgItemDeep(dialog, kScaleToPage), scaleToPage != 0);
    SetNumber(FindDlgItemDeep(dialog, kScaleEdit), unsigned(uint16_t(printScale)));
    if (IsPrintDialog()) {
        if (HWND combo = FindDlgItemDeep(dialog, kRangeCombo)) {
            ::SendMessageA(combo, CB_RESETCONTENT, 0, 0);
            // The order matters: the list index is printRange - 1 here, and WindowProc adds the 1
            // back when the selection changes.
            for (UINT id : {kThisDrawing, kThisBranch, kEntireDocument})
                ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(AfxLoadString(id).c_str()));
            ::SendMessageA(combo, CB_SETCURSEL, WPARAM(printRange - 1), 0);
        }
        SetChecked(FindDlgItemDeep(dialog, kPrintNotecards), printNotecards != 0);
        SetNumber(FindDlgItemDeep(dialog, kFromEdit), unsigned(firstPage_));
        SetNumber(FindDlgItemDeep(dialog, kToEdit), unsigned(estimate_));
        SetChecked(FindDlgItemDeep(dialog, kAllRadio), true);
        SetChecked(FindDlgItemDeep(dialog, kPagesRadio), false);
    }
    // The picture keeps its place but gets a fixed size of 98 by 36 pixels. GetWindowRect answers
    // in screen coordinates while SetWindowPos wants those of the parent, hence the conversion.
    if (HWND picture = FindDlgItemDeep(dialog, kCollatePicture)) {
        RECT place = {};
        ::GetWindowRect(picture, &place);
        POINT topLeft = {place.left, place.top};
        ::ScreenToClient(::GetParent(picture), &topLeft);
        ::SetWindowPos(picture, nullptr, topLeft.x, topLeft.y, 98, 36, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    UpdateControls();
    return TRUE;
}

// Makes the estimate and the controls follow a changed choice. From and To are reset to the full
// estimate, so a range typed earlier is lost. The scale edit is left alone, so typing in it is not
// disturbed and its change message does not come round again.
void OVPrintDlg::Recompute()
{
    if (!IsPrintDialog()) {
        UpdateControls();
        return;
    }
    EstimatePageCount();
    HWND dialog = m_hWnd;
    // The user's choice of Pages is read first and put back below. UpdateControls comes last
    // because it may have to overrule that choice.
    const bool pages = IsChecked(FindDlgItemDeep(dialog, kPagesRadio));
    SetNumber(FindDlgItemDeep(dialog, kFromEdit), unsigned(firstPage_));
    SetNumber(FindDlgItemDeep(dialog, kToEdit), unsigned(estimate_));
    if (!pages)
        SetChecked(FindDlgItemDeep(dialog, kAllRadio), true);
    SetChecked(FindDlgItemDeep(dialog, kPagesRadio), pages);
    UpdateControls();
}

void OVPrintDlg::OnOK()
{
    HWND dialog = m_hWnd;
    if (document_) {
        OVPrinterSettings& settings = document_->GetPrinterSettings();
        settings.printScale = printScale;
        settings.fitToPage = scaleToPage;
        if (IsPrintDialog()) {
            settings.printOption = printNotecards;
            settings.printOption2 = printRange;
        }
    }
    if (IsPrintDialog() && singleNotecard_) {
        // A notecard view prints its notecard alone; the document keeps
        // the settings it had.
        printNotecards = 0;
        printRange = 1;
    }
    // The typed range has to be read before both edits are overwritten below. An unreadable From
    // means the first page and an unreadable To means 32767, the same open end that All uses.
    if (IsChecked(FindDlgItemDeep(dialog, kPagesRadio))) {
        fromPage_ = int16_t(NumberIn(FindDlgItemDeep(dialog, kFromEdit), 1));
        toPage_ = int16_t(NumberIn(FindDlgItemDeep(dialog, kToEdit), 32767));
    } else {
        fromPage_ = 1;
        toPage_ = 32767;
    }
    // The common dialog checks the range against its own pages: 1 always passes.
    SetNumber(FindDlgItemDeep(dialog, kFromEdit), 1);
    SetNumber(FindDlgItemDeep(dialog, kToEdit), 1);
}

// True means the message is fully handled, which holds only for help. Commands, IDOK among them,
// return false after the work here, so that the common dialog still acts on them and closes
// itself.
bool OVPrintDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (message == WM_HELP || (message == WM_KEYDOWN && wParam == VK_F1)) {
        ShowHelpTopic(IsPrintDialog() ? kPrintHelpTopic : kSetupHelpTopic);
        result = 0;
        return true;
    }
    if (message != WM_COMMAND)
        return false;
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    HWND control = reinterpret_cast<HWND>(lParam);
    switch (id) {
    case IDOK:
        if (code == 0)
            OnOK();
        break;
    case kScaleToPage:
        if (code == BN_CLICKED) {
            scaleToPage = IsChecked(control ? control : FindDlgItemDeep(m_hWnd, id)) ? 1 : 0;
            Recompute();
        }
        break;
    case kScaleEdit:
        if (code == EN_CHANGE) {
            const int value = NumberIn(control ? control : FindDlgItemDeep(m_hWnd, id), 0);
            // Half-typed numbers pass through here. Typing 150 sends 1, which is ignored, then 15
            // and 150, which are both taken. Emptied or out-of-range text keeps the last good
            // scale, and that is what OnOK saves.
            if (value >= 5 && value <= 400) {
                printScale = int16_t(value);
                Recompute();
            }
        }
        break;
    case kPrintNotecards:
        if (code == BN_CLICKED) {
            printNotecards = IsChecked(control ? control : FindDlgItemDeep(m_hWnd, id)) ? 1 : 0;
            UpdateControls();
        }
        break;
    case kRangeCombo:
        if (code == CBN_SELCHANGE) {
            const LRESULT selected = ::SendMessageA(control ? control : FindDlgItemDeep(m_hWnd, id), CB_GETCURSEL, 0, 0);
            // CB_GETCURSEL answers -1 when nothing is selected; the range then stays as it was.
            if (selected >= 0 && selected <= 2) {
                printRange = int16_t(selected + 1);
                Recompute();
            }
        }
        break;
    default:
        break;
    }
    return false;
}

// Finds a control at any depth, where GetDlgItem sees only direct children. The walk visits a
// window, then its children, then its next sibling, and the first match wins. With children A and
// B and A1 inside A, the order is A, A1, B: A1 has no sibling, so the walk climbs to A and goes on
// to B. Climbing back to the dialog ends the search with null.
HWND OVPrintDlg::FindDlgItemDeep(HWND dialog, int id)
{
    if (!dialog)
        return nullptr;
    HWND window = ::GetWindow(dialog, GW_CHILD);
    while (window && window != dialog) {
        if (::GetDlgCtrlID(window) == id)
            return window;
        if (HWND child = ::GetWindow(window, GW_CHILD)) {
            window = child;
            continue;
        }
        // Neither a child nor a next sibling: on from the parent's next
        // sibling, up to the dialog itself.
        HWND next = ::GetWindow(window, GW_HWNDNEXT);
        while (!next) {
            window = ::GetParent(window);
            if (!window || window == dialog)
                return nullptr;
            next = ::GetWindow(window, GW_HWNDNEXT);
        }
        window = next;
    }
    return nullptr;
}

void OVPrintDlg::EnableDlgItemDeep(HWND dialog, int id, bool enable)
{
    // A control that the current template does not have is passed over, so callers need not test
    // for it.
    if (HWND control = FindDlgItemDeep(dialog, id))
        ::EnableWindow(control, enable);
}

void OVPrintDlg::ShowDlgItemDeep(HWND dialog, int id, bool show)
{
    // SW_SHOWNA shows the control without activating it.
    if (HWND control = FindDlgItemDeep(dialog, id))
        ::ShowWindow(control, show ? SW_SHOWNA : SW_HIDE);
}
