/*
 * Shows and stores the picture area, scaling and frame settings of the second page. The three
 * Choose methods set which size fields are visible and are shared by Load and the radio button
 * clicks. Both OnKillActive and OnWizardFinish go through Store, so the record is filled whichever
 * way the page is left. Whether this page is the last one depends on the wizard's advanced state,
 * which the first page sets.
 */
#include "storage/WebOptsPage2.h"

#include "storage/WebOpts.h"
#include "storage/WebOptsDlg.h"

#include <algorithm>

IMPLEMENT_RUNTIME_CLASS(WebOptsPage2, WebOptsPage)

namespace {

// Clamps as unsigned, so a huge entry such as 3000000000 ends at `most` instead of turning
// negative first, and 0 ends at `least`. Both limits must be non-negative and in order.
int32_t Held(unsigned value, int32_t least, int32_t most)
{
    return int32_t(std::clamp<unsigned>(value, unsigned(least), unsigned(most)));
}

} // namespace

void WebOptsPage2::Load()
{
    const WebOpts& options = Options();
    ::CheckRadioButton(m_hWnd, kEntireArea, kUsedArea, options.usedAreaOnly ? kUsedArea : kEntireArea);
    if (options.scalingMode == 2) {
        ::CheckRadioButton(m_hWnd, kNoScaling, kScaleToFit, kScaleToFit);
        // Has to come before the stored sizes are set, since ChooseFit writes 320 and 240 into the
        // same two fields.
        ChooseFit();
        SetItemNumber(kFirstSize, unsigned(options.scalePercent));
        SetItemNumber(kSecondSize, unsigned(options.fitHeight));
    } else if (options.scalingMode == 1) {
        ::CheckRadioButton(m_hWnd, kNoScaling, kScaleToFit, kScalePercent);
        // ChoosePercent puts 100 into the field, so the stored percentage is written after it.
        ChoosePercent();
        SetItemNumber(kFirstSize, unsigned(options.scalePercent));
    } else {
        ::CheckRadioButton(m_hWnd, kNoScaling, kScaleToFit, kNoScaling);
        ChooseNoScaling();
    }
    SetCheck(kHorizontalBreaks, options.horizontalBreaks != 0);
    SetCheck(kLinkBack, options.linkBack != 0);
    SetCheck(kFrameAroundPicture, options.frameAroundPicture != 0);
}

DWORD WebOptsPage2::WizardButtons() const
{
    // Computed from the wizard's present state, so a changed advanced box on the first page turns
    // Finish into Next here.
    return GetWizard()->IsAdvanced() ? PSWIZB_BACK | PSWIZB_NEXT : PSWIZB_BACK | PSWIZB_FINISH;
}

bool WebOptsPage2::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case kNoScaling:
            ChooseNoScaling();
            return true;
        case kScalePercent:
            ChoosePercent();
            return true;
        case kScaleToFit:
            ChooseFit();
            return true;
        default:
            break;
        }
    }
    return WebOptsPage::OnCommand(wParam, lParam);
}

void WebOptsPage2::ChooseNoScaling()
{
    for (int id : {kScaleLabel, kWidthLabel, kPercentLabel, kHeightLabel, kFirstSize, kSecondSize})
        ShowItem(id, false);
}

void WebOptsPage2::ChoosePercent()
{
    // A click starts again from 100, whatever number the field held for the other scaling choice.
    SetItemNumber(kFirstSize, 100);
    for (int id : {kScaleLabel, kPercentLabel, kFirstSize})
        ShowItem(id, true);
    for (int id : {kWidthLabel, kHeightLabel, kSecondSize})
        ShowItem(id, false);
}

void WebOptsPage2::ChooseFit()
{
    SetItemNumber(kFirstSize, 320);
    SetItemNumber(kSecondSize, 240);
    for (int id : {kScaleLabel, kPercentLabel})
        ShowItem(id, false);
    for (int id : {kWidthLabel, kHeightLabel, kFirstSize, kSecondSize})
        ShowItem(id, true);
}

void WebOptsPage2::Store()
{
    WebOpts& options = Options();
    options.usedAreaOnly = IsChecked(kUsedArea) ? 1 : 0;
    // Mode 2 is fit, 1 is percent and 0 is no scaling, the same numbers Load tests. In mode 0 the
    // stored sizes are left as they were.
    options.scalingMode = IsChecked(kScaleToFit) ? 2 : IsChecked(kScalePercent) ? 1 : 0;
    // Sizes are held to what the pictures allow, never refused; a fitted
    // size beyond 16 bits would wrap.
    if (options.scalingMode == 2) {
        // The first field serves both modes, so scalePercent holds the width when the mode is 2
        // and a percentage when it is 1.
        options.scalePercent = Held(ItemNumber(kFirstSize), WebOpts::kLeastFit, WebOpts::kMostFit);
        options.fitHeight = Held(ItemNumber(kSecondSize), WebOpts::kLeastFit, WebOpts::kMostFit);
    } else if (options.scalingMode == 1) {
        options.scalePercent = Held(ItemNumber(kFirstSize), WebOpts::kLeastPercent, WebOpts::kMostPercent);
    }
    options.horizontalBreaks = IsChecked(kHorizontalBreaks) ? 1 : 0;
    options.SetLinkBack(IsChecked(kLinkBack));
    options.SetFrameAroundPicture(IsChecked(kFrameAroundPicture));
}

bool WebOptsPage2::OnKillActive()
{
    Store();
    return WebOptsPage::OnKillActive();
}

bool WebOptsPage2::OnWizardFinish()
{
    // Store comes first so that SetDefaultHtml has the last word on whatever both of them touch.
    Store();
    // Without the advanced pages an export always has the default colours,
    // custom HTML and names.
    if (!GetWizard()->IsAdvanced())
        Options().SetDefaultHtml();
    return WebOptsPage::OnWizardFinish();
}
