/*
 * Moves the document options between the defaults and the page's controls, with the template path
 * kept in the application profile instead of the document. The tab stop is stored in points but
 * shown in the Layout page's unit, so OnInitDialog writes the points first and lets SetUnit
 * convert them. unit_ remembers which unit the tab box is in, and Apply needs it to turn the text
 * back into points. tabAtOpening_ lets Apply tell whether the text layouts have gone stale.
 */
#include "shell/DocOptsPage.h"

#include "framework/AfxProfile.h"
#include "framework/CFileDialog.h"
#include "model/OVDocDefaults.h"
#include "model/OVDocument.h"
#include "shell/PreferenceDialog.h"
#include "shell/PreferenceUnits.h"

#include <cstdio>

IMPLEMENT_RUNTIME_CLASS(DocOptsPage, PreferencePage)

namespace {

constexpr char kPrefsSection[] = "OVAppPrefs";
constexpr char kOpenNewDocKey[] = "OpenNewDoc";
// Pairs of description and pattern separated by bars, with a double bar closing the list.
constexpr char kTemplateFilter[] = "Template Files|*.OVT|Orvanta Files|*.OV2|All Files (*.*)|*.*||";

} // namespace

bool DocOptsPage::OnInitDialog()
{
    PreferencePage::OnInitDialog();
    PreferenceDialog* sheet = GetPreferences();
    OVDocDefaults* defaults = GetDefaults();
    // The sheet is needed as well as the defaults, because the unit comes from its Layout page.
    if (!sheet || !defaults)
        return true;
    SetShown();
    // Works even if the Layout page has not been shown yet, since GetUnit then falls back on the
    // stored unit.
    const int layoutUnit = sheet->Layout().GetUnit();

    ::CheckRadioButton(m_hWnd, kLowerLevelFromText, kLowerLevelFromTitle,
                       defaults->drawingTitledFromSymbol ? kLowerLevelFromText : kLowerLevelFromTitle);
    SetCheck(kLowerLevelAsk, defaults->askDrawingTitle != 0);
    ::CheckRadioButton(m_hWnd, kNotecardFromText, kNotecardFromTitle,
                       defaults->notecardTitledFromSymbol ? kNotecardFromText : kNotecardFromTitle);
    SetCheck(kNotecardAsk, defaults->askNotecardTitle != 0);
    // 0 copies lower levels, 1 does not, 2 asks. Any other stored value checks none of the three,
    // and Apply then leaves it alone.
    SetCheck(kCopyYes, defaults->copyLowerLevels == 0);
    SetCheck(kCopyNo, defaults->copyLowerLevels == 1);
    SetCheck(kCopyAsk, defaults->copyLowerLevels == 2);
    SetCheck(kDoubleClickLinks, defaults->doubleClickFollowsLinks != 0);
    SetCheck(kContextCursor, defaults->contextCursor != 0);
    SetCheck(kPrintBackground, defaults->printBackground != 0);

    tabAtOpening_ = defaults->tabInterval;
    char text[32] = {};
    std::snprintf(text, sizeof text, "%ld", long(tabAtOpening_));
    ::SetDlgItemTextA(m_hWnd, kTabStops, text);
    ::SetDlgItemTextA(m_hWnd, kTemplate, AfxProfile::GetString(kPrefsSection, kOpenNewDocKey, "").c_str());

    // The points just shown, converted into the Layout page's unit.
    unit_ = PreferenceUnits::kPixels;
    // unit_ must hold pixels before this call, because the text just written is in points. When
    // the Layout page is in pixels too, only the label is set.
    SetUnit(layoutUnit);
    return true;
}

// Text that is not a number stays as it is, yet unit_ and the label still move on, so a number
// typed later is read in the new unit. For example, 36 points become half an inch.
void DocOptsPage::SetUnit(int unit)
{
    unit = PreferenceUnits::Normalise(unit);
    double value = 0;
    if (unit != unit_ && PreferenceUnits::ReadNumber(ItemText(kTabStops), value))
        ::SetDlgItemTextA(m_hWnd, kTabStops, PreferenceUnits::Convert(value, unit_, unit).c_str());
    unit_ = int16_t(unit);
    const int label = unit == PreferenceUnits::kCentimeters ? kCentimetersText
                      : unit == PreferenceUnits::kInches    ? kInchesText
                                                            : kPixelsText;
    char text[64] = {};
    ::LoadStringA(::GetModuleHandleA(nullptr), UINT(label), text, sizeof text);
    ::SetDlgItemTextA(m_hWnd, kTabUnit, text);
}

bool DocOptsPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kBrowse) {
        Browse();
        return true;
    }
    return PreferencePage::OnCommand(wParam, lParam);
}

void DocOptsPage::Browse()
{
    // The choice goes no further than the text box; the profile is written in Apply. Cancelling
    // keeps the old text.
    CFileDialog dialog(true, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kTemplateFilter, m_hWnd);
    if (dialog.DoModal() == IDOK)
        ::SetDlgItemTextA(m_hWnd, kTemplate, dialog.GetPathName().c_str());
}

void DocOptsPage::Apply()
{
    OVDocument* document = GetDocument();
    OVDocDefaults* defaults = GetDefaults();
    if (!WasShown() || !document || !defaults)
        return;
    defaults->notecardTitledFromSymbol = IsChecked(kNotecardFromText) ? 1 : 0;
    defaults->askNotecardTitle = IsChecked(kNotecardAsk) ? 1 : 0;
    defaults->drawingTitledFromSymbol = IsChecked(kLowerLevelFromText) ? 1 : 0;
    defaults->askDrawingTitle = IsChecked(kLowerLevelAsk) ? 1 : 0;
    defaults->doubleClickFollowsLinks = IsChecked(kDoubleClickLinks) ? 1 : 0;
    // Stored before the tab stop is examined, like the switches around it, so a bad tab stop costs
    // none of them.
    AfxProfile::WriteString(kPrefsSection, kOpenNewDocKey, ItemText(kTemplate).c_str());
    defaults->contextCursor = IsChecked(kContextCursor) ? 1 : 0;
    if (IsChecked(kCopyYes))
        defaults->copyLowerLevels = 0;
    else if (IsChecked(kCopyNo))
        defaults->copyLowerLevels = 1;
    else if (IsChecked(kCopyAsk))
        defaults->copyLowerLevels = 2;
    defaults->printBackground = IsChecked(kPrintBackground) ? 1 : 0;

    // A tab stop that is not a number, or not a positive distance of at most
    // 32767 points, leaves the stored one.
    double value = 0;
    if (!PreferenceUnits::ReadNumber(ItemText(kTabStops), value))
        return;
    // Adding 0.5 before the later truncation rounds to the nearest point: 0.3 inch is 21.6, then
    // 22.1, stored as 22. A value in pixels gets no such addition, so its fraction is dropped.
    double points = value;
    if (unit_ == PreferenceUnits::kInches)
        points = value * 72 + 0.5;
    else if (unit_ == PreferenceUnits::kCentimeters)
        points = value * 72 * 0.39370078740157477 + 0.5;
    // Tested while still a double, because converting an out-of-range double to an integer is
    // undefined. A NaN fails the test too.
    if (!(points >= 1 && points < 32768))
        return;
    defaults->tabInterval = int32_t(points);
    // Layouts depend on the tab interval, so they are discarded only when it changed. Updating
    // tabAtOpening_ keeps a second Apply with the same value from doing so again.
    if (defaults->tabInterval != tabAtOpening_) {
        tabAtOpening_ = defaults->tabInterval;
        document->InvalidateTextLayouts();
        document->InvalidateAllViews();
    }
}
