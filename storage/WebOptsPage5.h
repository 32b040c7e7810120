// The web export wizard's last page, "Misc. Options": the page extension,
// the top-level file name, the frame links open in, selected items only and
// the file prefixes of drawing and object pages. A name that is empty or
// not a plain file name becomes the default, and the page says so.
#pragma once

#include "storage/WebOptsPage.h"

#include <string>

class WebOptsPage5 : public WebOptsPage {
    DECLARE_RUNTIME_CLASS(WebOptsPage5)

public:
    static constexpr UINT kTemplateId = 355;
    enum Control {
        kExtension = 1116,
        kTopLevelName = 1022,
        kLinkFrame = 1117,
        kDrawingPrefix = 1118,
        kObjectPrefix = 1119,
        kSelectedOnly = 1120,
        kNameNote = 1121,
    };

    WebOptsPage5() : WebOptsPage(kTemplateId) {}

    bool OnWizardFinish() override;

    // The name used for `typed`: itself when it is a plain file name, else
    // `fallback`.
    static std::string UsedName(const std::string& typed, const char* fallback);

protected:
    void Load() override;
    DWORD WizardButtons() const override;
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    // The note under the names: the rule, or which name is replaced.
    void UpdateNote();
};
