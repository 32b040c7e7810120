// The web export wizard's fourth page, "Customize HTML": the user's own
// markup at each of the eleven insertion points of every page, one point
// edited at a time.
#pragma once

#include "storage/WebOptsPage.h"

class WebOptsPage4 : public WebOptsPage {
    DECLARE_RUNTIME_CLASS(WebOptsPage4)

public:
    static constexpr UINT kTemplateId = 354;
    enum Control {
        kLocations = 1091,
        kCustomHtml = 1115,
    };

    WebOptsPage4() : WebOptsPage(kTemplateId) {}

    bool OnKillActive() override;

protected:
    void Load() override;
    DWORD WizardButtons() const override;
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    // The text shown goes into the insertion point being edited.
    void StoreCurrent();
    void SelectionChanged();

    int current_ = -1;
};
