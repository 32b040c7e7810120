// Which kinds may carry a lower-level drawing, a notecard or a link, with
// the profile's "LowerLevelLines" off and on.
#include <gtest/gtest.h>

#include "framework/AfxProfile.h"
#include "support/TempFolder.h"
#include "symbols/SymbolKindRules.h"

#include <string>

namespace {

// Puts the same yes-or-no question to three rule functions for many symbol kinds, under several
// values of one profile setting. The fixture points the profile at a file in a temporary folder
// and drops the remembered setting before and after each test, so no answer leaks from one test
// into the next. AllThree reports any disagreement between the three functions and hands back the
// lower-level answer, which the tests compare with their tables.
class SymbolKindRulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousProfile_ = AfxProfile::FileName();
        AfxProfile::SetFileName(folder_.File("Orvanta.ini"));
        ForgetLowerLevelLines();
    }
    void TearDown() override
    {
        ForgetLowerLevelLines();
        AfxProfile::SetFileName(previousProfile_);
    }
    static bool AllThree(int32_t kind)
    {
        // EXPECT, unlike ASSERT, may be used in a function that returns a value, so a mismatch is
        // reported and the answer still comes back.
        const bool lower = CanHaveLowerLevel(kind);
        EXPECT_EQ(CanHaveNotecard(kind), lower) << kind;
        EXPECT_EQ(CanHaveLink(kind), lower) << kind;
        return lower;
    }

    TempFolder folder_;
    std::string previousProfile_;
};

TEST_F(SymbolKindRulesTest, OneRuleForLowerLevelsNotecardsAndLinks)
{
    struct Case {
        const char* setting; // null: not in the profile
        std::vector<int32_t> allowed;
        std::vector<int32_t> refused;
    };
    // Refused in each row below, even with the setting on: under "1", kind 12 is allowed but 11 is
    // not.
    const std::vector<int32_t> never = {3, 4, 5, 11, 14, 15, 16, 17, 18, 19, 20, 22};
    // Kind 8 is allowed with the setting absent, off or on, while 6 follows it: "-3" and "lines"
    // count as off, "25" as on.
    const Case cases[] = {
        {nullptr, {7, 8, 9, 10, 256, 300}, {0, 1, 2, 6, 12, 13, 21, 23, 26, 29, 30, 255, -1}},
        {"0", {7, 8, 9, 10, 256, 300}, {1, 2, 6, 26}},
        {"-3", {8, 300}, {1, 6}},
        {"lines", {8, 300}, {1, 6}},
        {"1", {0, 1, 2, 6, 7, 8, 12, 21, 26, 255, 256, 300, -1}, {}},
        {"25", {1, 6}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "absent");
        AfxProfile::WriteString("OVAppPrefs", "LowerLevelLines", c.setting);
        // Without this the rows after the first would be judged by the setting remembered from the
        // first.
        ForgetLowerLevelLines();
        for (int32_t kind : c.allowed)
            EXPECT_TRUE(AllThree(kind)) << kind;
        for (int32_t kind : c.refused)
            EXPECT_FALSE(AllThree(kind)) << kind;
        for (int32_t kind : never)
            EXPECT_FALSE(AllThree(kind)) << kind;
    }
}

TEST_F(SymbolKindRulesTest, TheSettingIsReadOncePerRun)
{
    AfxProfile::WriteString("OVAppPrefs", "LowerLevelLines", "0");
    EXPECT_FALSE(CanHaveLowerLevel(6));
    AfxProfile::WriteString("OVAppPrefs", "LowerLevelLines", "1");
    EXPECT_FALSE(CanHaveLowerLevel(6)); // the first answer stands
    ForgetLowerLevelLines();
    EXPECT_TRUE(CanHaveLowerLevel(6));
}

} // namespace
