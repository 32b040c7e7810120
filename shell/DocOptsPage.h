// The Options page of the Preferences sheet: the titles of new lower levels
// and notecards, copying of lower levels, links, the cursor, background
// printing, the tab stop (shown in the Layout page's unit) and the
// program-wide template for new documents.
#pragma once

#include "shell/PreferencePage.h"

class DocOptsPage : public PreferencePage {
    DECLARE_RUNTIME_CLASS(DocOptsPage)

public:
    static constexpr UINT kTemplateId = 278;
    enum Control {
        kLowerLevelFromText = 1031,
        kLowerLevelFromTitle = 1033,
        kLowerLevelAsk = 1032,
        kNotecardFromText = 1020,
        kNotecardFromTitle = 1030,
        kNotecardAsk = 1029,
        kCopyYes = 1034,
        kCopyNo = 1035,
        kCopyAsk = 1037,
        kDoubleClickLinks = 1081,
        kContextCursor = 1059,
        kPrintBackground = 1065,
        kTabStops = 1073,
        kTabUnit = 1076,
        kTemplate = 1082,
        kBrowse = 3,
    };
    static constexpr int kCentimetersText = 35494;
    static constexpr int kInchesText = 35495;
    static constexpr int kPixelsText = 35496;

    DocOptsPage() : PreferencePage(kTemplateId) {}

    // Converts the tab stop shown to `unit` and relabels it.
    void SetUnit(int unit);
    void Apply() override;

protected:
    bool OnInitDialog() override;
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void Browse();

    int16_t unit_ = 3;
    int32_t tabAtOpening_ = 0;
};
