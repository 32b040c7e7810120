// The web export wizard's third page, "Colors": a background image and the
// page's background, link, visited-link and active-link colours, each used
// only while its box is on.
#pragma once

#include "storage/WebOpts.h"
#include "storage/WebOptsPage.h"

class WebOptsPage3 : public WebOptsPage {
    DECLARE_RUNTIME_CLASS(WebOptsPage3)

public:
    static constexpr UINT kTemplateId = 353;
    enum Control {
        kImageLabel = 1107,
        kImageFile = 1108,
        kUseImage = 1110,
        kOverrideBackground = 1090,
        kBackgroundColor = 1111,
        kOverrideLink = 1112,
        kLinkColor = 1002,
        kOverrideVisited = 1113,
        kVisitedColor = 1003,
        kOverrideActive = 1114,
        kActiveColor = 1004,
    };

    WebOptsPage3() : WebOptsPage(kTemplateId) {}

    bool OnKillActive() override;

protected:
    void Load() override;
    DWORD WizardButtons() const override;
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    struct Override {
        int box;
        int button;
        VColor WebOpts::*color;
    };
    static const Override kOverrides[4];

    // The colour dialog preset to `color`; on OK the colour chosen.
    bool PickColor(VColor& color);
};
