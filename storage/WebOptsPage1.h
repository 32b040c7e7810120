// The web export wizard's first page, "Export Options": the folder the
// pages go into, the picture format, the hierarchy frame, master page items,
// the drawing's background colour and whether the advanced pages follow.
#pragma once

#include "storage/WebOptsPage.h"

class WebOptsPage1 : public WebOptsPage {
    DECLARE_RUNTIME_CLASS(WebOptsPage1)

public:
    static constexpr UINT kTemplateId = 351;
    enum Control {
        kFolder = 1085,
        kBrowse = 1084,
        kFormat = 1086,
        kHierarchyFrame = 1087,
        kMasterItems = 1089,
        kDrawingBackground = 1090,
        kAdvanced = 1092,
    };

    WebOptsPage1() : WebOptsPage(kTemplateId) {}

    bool OnKillActive() override;

protected:
    void Load() override;
    DWORD WizardButtons() const override;
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void Browse();
};
