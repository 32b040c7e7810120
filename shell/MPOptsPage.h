// The Master Page Options page of the Preferences sheet: for each of the
// six items a master page shows, a prefix, a suffix and a format. The page
// number keeps one prefix and suffix pair for each of its two formats.
#pragma once

#include "shell/PreferencePage.h"

class MPOptsPage : public PreferencePage {
    DECLARE_RUNTIME_CLASS(MPOptsPage)

public:
    static constexpr UINT kTemplateId = 318;
    static constexpr int kDateFormatCount = 13;
    enum Control {
        kPageNumberPrefix = 1057,
        kPageNumberSuffix = 1022,
        kPageNumberFormat = 1056,
        kTitlePrefix = 1058,
        kTitleSuffix = 1023,
        kTitleFormat = 1068,
        kFileNamePrefix = 1060,
        kFileNameSuffix = 1024,
        kFileNameFormat = 1061,
        kCreatedPrefix = 1062,
        kCreatedSuffix = 1025,
        kCreatedFormat = 1063,
        kModifiedPrefix = 1064,
        kModifiedSuffix = 1026,
        kModifiedFormat = 1065,
        kPrintedPrefix = 1066,
        kPrintedSuffix = 1027,
        kPrintedFormat = 1067,
    };

    MPOptsPage() : PreferencePage(kTemplateId) {}
    void Apply() override;

protected:
    bool OnInitDialog() override;
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void ShowPageNumberPair(int format);
};
