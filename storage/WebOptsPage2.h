// The web export wizard's second page, "Size Options": the area and size of
// the pictures, horizontal breaks, the link back to the parent drawing and
// the frame around the picture. Without advanced options it is the last
// page, and Finish on it puts the advanced part back to its defaults.
#pragma once

#include "storage/WebOptsPage.h"

class WebOptsPage2 : public WebOptsPage {
    DECLARE_RUNTIME_CLASS(WebOptsPage2)

public:
    static constexpr UINT kTemplateId = 352;
    enum Control {
        kEntireArea = 1093,
        kUsedArea = 1094,
        kNoScaling = 1095,
        kScalePercent = 1096,
        kScaleToFit = 1097,
        kScaleLabel = 1098,
        kWidthLabel = 1099,
        kPercentLabel = 1100,
        kHeightLabel = 1101,
        kFirstSize = 1102,
        kSecondSize = 1103,
        kHorizontalBreaks = 1104,
        kLinkBack = 1105,
        kFrameAroundPicture = 1106,
    };

    WebOptsPage2() : WebOptsPage(kTemplateId) {}

    bool OnKillActive() override;
    bool OnWizardFinish() override;

protected:
    void Load() override;
    DWORD WizardButtons() const override;
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    // The scaling choices: each shows its own fields with their first values.
    void ChooseNoScaling();
    void ChoosePercent();
    void ChooseFit();
    void Store();
};
