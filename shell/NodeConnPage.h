// The Node Options page of the Preferences sheet: whether crossings of
// connecting lines get automatic node connectors, whether the crossing line
// jumps over or skips across the other, and the node size, with a sample
// picture of the choice.
#pragma once

#include "framework/CBitmapButton.h"
#include "shell/PreferencePage.h"

#include <string>

class NodeConnPage : public PreferencePage {
    DECLARE_RUNTIME_CLASS(NodeConnPage)

public:
    static constexpr UINT kTemplateId = 20726;
    enum Control {
        kEnable = 1018,
        kSize = 1021,
        kSizeSpin = 1034,
        kJump = 1020,
        kSkip = 1029,
        kSample = 1000,
    };
    static constexpr int kSmallestSize = 2;
    static constexpr int kLargestSize = 12;
    static constexpr int kDefaultSize = 8;

    NodeConnPage() : PreferencePage(kTemplateId) {}

    // The sample picture shown: "NODE_NONE", "NODE_JUMP" or "NODE_SKIP".
    const std::string& SampleName() const { return sampleName_; }
    CBitmapButton& Sample() { return sample_; }
    void Apply() override;

protected:
    bool OnInitDialog() override;
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void EnableStep();
    void SampleStep();

    CBitmapButton sample_;
    std::string sampleName_;
};
