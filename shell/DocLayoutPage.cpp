/*
 * Moves the layout settings between the document's defaults and the page's controls, showing grid
 * steps in the chosen unit but storing them as whole points. unit_ names the unit in which the two
 * grid boxes are currently written; SwitchUnit converts the boxes, updates unit_ and then tells
 * the sheet. OnOK checks the grid and warns, while Apply checks it again silently before it stores
 * anything and redraws the views.
 */
#include "shell/DocLayoutPage.h"

#include "framework/AfxMessageBox.h"
#include "framework/ModalSeam.h"
#include "model/OVDocDefaults.h"
#include "model/OVDocument.h"
#include "shell/PreferenceDialog.h"
#include "shell/PreferenceUnits.h"

#include <commctrl.h>

IMPLEMENT_RUNTIME_CLASS(DocLayoutPage, PreferencePage)

namespace {

// The zeroed buffer yields an empty string when the resource cannot be loaded; longer texts are
// cut at 255 characters.
std::string LoadText(int id)
{
    char text[256] = {};
    ::LoadStringA(::GetModuleHandleA(nullptr), UINT(id), text, sizeof text);
    return text;
}

} // namespace

// Once the page is shown, this is the unit on screen, which may not have been stored yet. Before
// that it comes from the defaults, or is pixels when there are none. The page holding the tab
// stops asks for it when it opens.
int DocLayoutPage::GetUnit() const
{
    if (WasShown())
        return unit_;
    const OVDocDefaults* defaults = GetDefaults();
    return PreferenceUnits::Normalise(defaults ? defaults->measurementUnit : PreferenceUnits::kPixels);
}

bool DocLayoutPage::OnInitDialog()
{
    PreferencePage::OnInitDialog();
    OVDocument* document = GetDocument();
    OVDocDefaults* defaults = GetDefaults();
    if (!document || !defaults)
        return true;
    // GetUnit trusts unit_ from here on, and unit_ is filled further down in this method. In the
    // two range messages below the low word is the maximum, so the spin buttons run from 4 to
    // 1024.
    SetShown();
    ::SendDlgItemMessageA(m_hWnd, kGridHeightSpin, UDM_SETRANGE, 0, MAKELPARAM(1024, 4));
    ::SendDlgItemMessageA(m_hWnd, kGridWidthSpin, UDM_SETRANGE, 0, MAKELPARAM(1024, 4));
    SetCheck(kVisibleGrid, defaults->gridVisible != 0);
    SetCheck(kSnapToGrid, defaults->snapToGrid != 0);
    SetCheck(kPageBreaks, defaults->pageBreaksShown != 0);
    SetCheck(kRulers, defaults->rulersShown != 0);
    SetCheck(kDrawingTitles, defaults->drawingTitlesShown != 0);
    SetCheck(kMarkers, defaults->markersShown != 0);

    unit_ = int16_t(PreferenceUnits::Normalise(defaults->measurementUnit));
    // A unit that is neither inches nor centimetres selects the pixels button.
    const int radio = unit_ == PreferenceUnits::kInches        ? kInches
                      : unit_ == PreferenceUnits::kCentimeters ? kCentimeters
                                                               : kPixels;
    ::CheckRadioButton(m_hWnd, kInches, kPixels, radio);
    ::SetDlgItemTextA(m_hWnd, kGridHeight, PreferenceUnits::ShowPoints(defaults->gridHeight, unit_).c_str());
    ::SetDlgItemTextA(m_hWnd, kGridWidth, PreferenceUnits::ShowPoints(defaults->gridWidth, unit_).c_str());

    // Rulers cannot be shown inside another program's window.
    if (document->IsInPlaceActive())
        ::EnableWindow(GetDlgItem(kRulers), FALSE);
    return true;
}

bool DocLayoutPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Unit buttons count only after the page is set up; other clicks go on to the base class.
    if (HIWORD(wParam) == BN_CLICKED && WasShown()) {
        switch (LOWORD(wParam)) {
        case kInches:
            SwitchUnit(PreferenceUnits::kInches);
            return true;
        case kCentimeters:
            SwitchUnit(PreferenceUnits::kCentimeters);
            return true;
        case kPixels:
            SwitchUnit(PreferenceUnits::kPixels);
            return true;
        default:
            break;
        }
    }
    return PreferencePage::OnCommand(wParam, lParam);
}

// Both boxes are read before either is rewritten, so one bad number cannot leave height and width
// in different units.
void DocLayoutPage::SwitchUnit(int unit)
{
    // A click on the unit already shown would otherwise rewrite the boxes for nothing.
    if (unit == unit_)
        return;
    double height = 0, width = 0;
    if (!PreferenceUnits::ReadNumber(ItemText(kGridHeight), height) ||
        !PreferenceUnits::ReadNumber(ItemText(kGridWidth), width))
        return; // the radio buttons moved; the values stay in the unit shown
    ::SetDlgItemTextA(m_hWnd, kGridHeight, PreferenceUnits::Convert(height, unit_, unit).c_str());
    ::SetDlgItemTextA(m_hWnd, kGridWidth, PreferenceUnits::Convert(width, unit_, unit).c_str());
    unit_ = int16_t(unit);
    // The sheet hears of the new unit last, when the boxes and unit_ already agree and GetUnit
    // answers the new value.
    if (PreferenceDialog* sheet = GetPreferences())
        sheet->SetUnit(unit);
}

// Answers from the radio buttons, not from unit_, so OnOK and Apply work with the unit checked at
// that moment; pixels also stands for no button checked.
int DocLayoutPage::CheckedUnit() const
{
    if (IsChecked(kInches))
        return PreferenceUnits::kInches;
    if (IsChecked(kCentimeters))
        return PreferenceUnits::kCentimeters;
    return PreferenceUnits::kPixels;
}

// Index 0 is the height and 1 the width throughout. The output arguments are written only after
// both values pass.
bool DocLayoutPage::ReadGrid(int unit, int& height, int& width) const
{
    double values[2] = {};
    if (!PreferenceUnits::ReadNumber(ItemText(kGridHeight), values[0]) ||
        !PreferenceUnits::ReadNumber(ItemText(kGridWidth), values[1]))
        return false;
    long long points[2] = {};
    for (int i = 0; i < 2; ++i) {
        // Written as a negated comparison so that a NaN is refused along with zero and negative
        // numbers.
        if (!(values[i] > 0))
            return false;
        // Stored in 16 bits: a step that rounds to nothing or wraps is refused.
        points[i] = PreferenceUnits::ToPoints(values[i], unit);
        // Apply casts these to int16_t, hence the limit: 500 inches would be 36000 points and is
        // refused.
        if (points[i] < 1 || points[i] > 32767)
            return false;
    }
    height = int(points[0]);
    width = int(points[1]);
    return true;
}

void DocLayoutPage::OnOK()
{
    int height = 0, width = 0;
    // On a bad grid the base class's OnOK is not reached. A page that was never shown has no boxes
    // to check and passes straight on.
    if (WasShown() && !ReadGrid(CheckedUnit(), height, width)) {
        const std::string text = LoadText(kWarningText);
        const std::string caption = LoadText(kWarningCaption);
        ModalSeam::ShowMessageBox(m_hWnd, text.c_str(), caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    PreferencePage::OnOK();
}

void DocLayoutPage::Apply()
{
    OVDocument* document = GetDocument();
    OVDocDefaults* defaults = GetDefaults();
    if (!WasShown() || !document || !defaults)
        return;
    const int unit = CheckedUnit();
    int height = 0, width = 0;
    // Returning before the first assignment means a bad grid leaves the other settings unstored as
    // well, not just the grid.
    if (!ReadGrid(unit, height, width))
        return;
    defaults->gridVisible = IsChecked(kVisibleGrid) ? 1 : 0;
    defaults->snapToGrid = IsChecked(kSnapToGrid) ? 1 : 0;
    defaults->measurementUnit = int16_t(unit);
    defaults->gridWidth = int16_t(width);
    defaults->gridHeight = int16_t(height);
    // In-place activation disables the rulers box, so its state is not consulted then: rulersShown
    // is stored as 0 and ShowRulers is not called.
    const bool inPlace = document->IsInPlaceActive();
    defaults->pageBreaksShown = IsChecked(kPageBreaks) ? 1 : 0;
    defaults->rulersShown = !inPlace && IsChecked(kRulers) ? 1 : 0;
    defaults->drawingTitlesShown = IsChecked(kDrawingTitles) ? 1 : 0;
    defaults->markersShown = IsChecked(kMarkers) ? 1 : 0;
    document->InvalidateAllViews();
    if (!inPlace)
        document->ShowRulers();
}
