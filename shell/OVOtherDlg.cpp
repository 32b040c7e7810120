/*
 * Runs a one-number dialog whose meaning depends on the command it was built with. On opening,
 * SetUp takes the starting value and the limits from the view's drawing or the document's
 * defaults; OnOK reads the text back, checks it against those same limits and hands it to Apply.
 * Apply either acts at once, on the text editor or the chart window's zoom, or builds a command
 * and posts it to the view. When SetUp finds nothing to start from, hasValue_ stays false and OnOK
 * stops before Apply, which is why Apply uses view_ without a test.
 */
#include "shell/OVOtherDlg.h"

#include "foundation/VCommand.h"
#include "framework/AfxMessageBox.h"
#include "framework/ModalSeam.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVObjectFilter.h"
#include "shell/HelpTopics.h"
#include "text/TEEditModality.h"
#include "text/TETextAttrCommands.h"
#include "view/OVChartWindow.h"
#include "view/OVCommandMakers.h"

#include <commctrl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

constexpr UINT kCancelText = 35478;
constexpr UINT kRoundCornersTitle = 35479;
constexpr UINT kLineDistanceTitle = 35480;
constexpr UINT kRangeMessage = 35481;
constexpr UINT kWarningCaption = 35469;
// The first selected, unlocked, listed object.
constexpr OVObjectFilter kFirstEditable = OVObjectFilter(69);

struct Range {
    uint32_t low, high;
};

} // namespace

OVOtherDlg::OVOtherDlg(UINT command, OVWindow* view) : CDialog(kTemplateId, view), view_(view), command_(command)
{
    // The spin control's window class.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_UPDOWN_CLASS};
    ::InitCommonControlsEx(&controls);
}

// The longer side decides, since each side can only lower the limit. A side of 10000 gives 3270000
// / 10000 = 327, while sides up to 8175 leave 400. A side of zero or less is skipped, which also
// avoids dividing by zero.
uint32_t OVOtherDlg::HighestZoomFor(int width, int height)
{
    uint32_t highest = OVChartWindow::kMaximumZoom;
    if (height > 0)
        highest = std::min<uint32_t>(highest, uint32_t(3270000 / height));
    if (width > 0)
        highest = std::min<uint32_t>(highest, uint32_t(3270000 / width));
    return highest;
}

bool OVOtherDlg::ParseWholeNumber(const std::string& text, uint32_t* value)
{
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    uint64_t number = 0;
    size_t digits = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at, ++digits) {
        // The sum is kept in 64 bits and tested after each digit, so it is at most 4294967295
        // before the next multiplication by ten and cannot wrap, however many digits follow.
        number = number * 10 + uint64_t(text[at] - '0');
        if (number > 0xFFFFFFFFull)
            return false;
    }
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    // Refuses text without a leading number, such as "-3", and text with something after it, such
    // as "12 5". In every refusal *value is left as it was.
    if (digits == 0 || at != text.size())
        return false;
    *value = uint32_t(number);
    return true;
}

// Fills the edit's starting value and the spin control's range, and sets lowest_ and highest_ for
// the later check in OnOK. False means there is no value to edit.
bool OVOtherDlg::SetUp(int32_t* start, uint32_t* spinLow, uint32_t* spinHigh)
{
    OVDrawing* drawing = view_ ? view_->GetDrawing() : nullptr;
    OVDocument* document = view_ ? view_->GetOVDocument() : nullptr;
    if (!drawing || !document)
        return false;
    switch (command_) {
    case kTextSizeCommand:
        // The summary is brought up to date first, or the dialog could open with the text size of
        // an earlier selection.
        if (drawing->summaryStale)
            drawing->GetSelectionAttributes(view_);
        *start = drawing->SummaryAttributes().fontSize;
        *spinLow = lowest_ = 2;
        *spinHigh = highest_ = 1000;
        return true;
    case kMagnificationCommand: {
        const VPoint size = drawing->GetSize();
        if (!view_->IsChartWindow() || size.h == 0 || size.v == 0)
            return false;
        *start = view_->GetZoom();
        highest_ = HighestZoomFor(size.h, size.v);
        lowest_ = OVChartWindow::kMinimumFitZoom;
        *spinLow = 1;
        *spinHigh = highest_;
        return true;
    }
    case kCornerSizeCommand:
    case kLineDistanceCommand: {
        const bool corner = command_ == kCornerSizeCommand;
        const OVDocDefaults* defaults = document->GetDefaults();
        // With a selection, the first object that passes the filter supplies the value, even if
        // others differ from it. A selection in which no object passes gives no value at all; the
        // defaults are used only when nothing is selected.
        if (drawing->CountSelected() != 0) {
            const OVObjectRecord* object = drawing->GetObject(drawing->FirstObject(kFirstEditable));
            if (!object)
                return false;
            *start = corner ? object->cornerRounding : object->firstBendDistance;
        } else {
            if (!defaults)
                return false;
            *start = corner ? int16_t(defaults->cornerRounding) : defaults->firstBendDistance;
        }
        *spinLow = lowest_ = corner ? 0 : 2;
        *spinHigh = highest_ = corner ? 256 : 72;
        SetWindowText(AfxLoadString(corner ? kRoundCornersTitle : kLineDistanceTitle).c_str());
        return true;
    }
    default:
        return false;
    }
}

bool OVOtherDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ::SetDlgItemTextA(m_hWnd, IDCANCEL, AfxLoadString(kCancelText).c_str());
    int32_t start = 0;
    uint32_t spinLow = 0, spinHigh = 0;
    hasValue_ = SetUp(&start, &spinLow, &spinHigh);
    // UDM_SETRANGE wants the upper limit in the low word and the lower one in the high word, each
    // as a signed 16-bit number. The limits set in SetUp fit that.
    if (hasValue_) {
        ::SetDlgItemInt(m_hWnd, kEditId, UINT(start), TRUE);
        ::SendMessageA(GetDlgItem(kSpinId), UDM_SETRANGE, 0, MAKELPARAM(spinHigh, spinLow));
    }
    return true;
}

void OVOtherDlg::OnOK()
{
    // Without a value (no chart view, a drawing of no size) nothing can be
    // applied: OK is refused, Cancel closes.
    if (!hasValue_) {
        ::MessageBeep(0);
        return;
    }
    char text[64] = {};
    ::GetDlgItemTextA(m_hWnd, kEditId, text, sizeof text);
    uint32_t value = 0;
    // The parse must come first, because value is meaningful only when it succeeds. A refusal
    // names the allowed range and leaves the dialog open with the typed text.
    if (!ParseWholeNumber(text, &value) || value < lowest_ || value > highest_) {
        char message[256];
        std::snprintf(message, sizeof message, AfxLoadString(kRangeMessage).c_str(), int(lowest_), int(highest_));
        ModalSeam::ShowMessageBox(m_hWnd, message, AfxLoadString(kWarningCaption).c_str(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    Apply(value);
    EndDialog(IDOK);
}

void OVOtherDlg::Apply(uint32_t value)
{
    OVDrawing* drawing = view_->GetDrawing();
    const bool selected = drawing->CountSelected() != 0;
    auto* chart = dynamic_cast<OVChartWindow*>(view_);
    OVCommandRequest request;
    request.id = int32_t(command_);
    request.value = int32_t(value);
    OVCommandRange range = OVCommandRange::kSymbolAttribute;
    switch (command_) {
    case kTextSizeCommand:
        // While text is being edited the size goes straight to the editor. The return stands
        // outside the inner test, so no command is posted to the drawing even when there is no
        // editor.
        if (view_->IsTextEditing()) {
            if (TEEditModality* editor = view_->GetTextEdit().Editor())
                editor->DoCommand(TEAttrCommand::kSize, intptr_t(value));
            return;
        }
        request.attributes.size = int32_t(value);
        request.mask = kTextAttrSize;
        range = OVCommandRange::kTextAttributes;
        break;
    case kMagnificationCommand: {
        if (!chart)
            return;
        const int oldZoom = chart->GetZoom();
        VPoint keep = chart->GetLastPress();
        // Without an earlier press there is no point to keep in view, so the scroll position
        // stands in, turned back to unzoomed units: a scroll of 300 at 150 percent becomes 200.
        // This needs the old zoom, so it is done before SetZoom. VPoint takes the vertical value
        // first.
        if (!chart->PressSeen()) {
            const POINT scroll = chart->GetScrollPosition();
            keep = VPoint(int16_t(scroll.y / (oldZoom * 0.01)), int16_t(scroll.x / (oldZoom * 0.01)));
        }
        const int zoom = std::max<int>(int(value), OVChartWindow::kMinimumFitZoom);
        chart->SetViewMode(OVDrawingWindow::kZoomOther);
        chart->SetZoom(zoom);
        // The new zoom and its scroll size are in place before CenterOn moves to the kept point.
        chart->SetScrollSizeForZoom();
        chart->CenterOn(keep, zoom);
        chart->InvalidateDocRect(nullptr);
        return;
    }
    // Corner size and line distance travel in request.value alone and keep the symbol attribute
    // range set above.
    default:
        break;
    }
    OVCommandMakers::Maker maker = OVCommandMakers::Get(range, selected);
    if (!maker || !chart)
        return;
    // A command that PostCommand turns down still belongs to this method and is released here; an
    // accepted one is not touched again.
    if (VCommand* command = maker(chart, request))
        if (!view_->PostCommand(command))
            command->Release();
}

int OVOtherDlg::HelpContext() const
{
    switch (command_) {
    case kTextSizeCommand:
        return 36;
    case kMagnificationCommand:
        return 39;
    case kLineDistanceCommand:
        return 37;
    case kCornerSizeCommand:
        return 38;
    default:
        return 0;
    }
}

LRESULT OVOtherDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_HELP) {
        ShowHelpTopic(HelpContext());
        return TRUE;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
