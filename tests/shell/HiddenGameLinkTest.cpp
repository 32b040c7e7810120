// The started program's link follower opens the hidden game for its name.
#include "ShellFixture.h"

#include "support/MessageBoxRecorder.h"
#include "view/LinkLauncher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// Drives one program link through the launcher with both questions answered No.
TEST(HiddenGameLink, AProgramLinkNamedForTheGameOpensItThenAsksAsForAnyProgram)
{
    ShellProgram program;
    ASSERT_TRUE(program.Start());
    OVLinkRecord link{};
    link.kind = OVLinkRecord::kProgram;
    std::strcpy(link.address, "PinDrake");
    // IDNO answers each box, so neither question is accepted, and Open is expected to report
    // false.
    MessageBoxRecorder boxes(IDNO);
    ::PostMessageA(nullptr, WM_NULL, 0, 0);
    EXPECT_FALSE(LinkLauncher::Open(program.MainWindow(), link));
    ASSERT_EQ(2u, boxes.Count());
    EXPECT_EQ("Welcome", boxes.Requests()[0].caption) << "the game asks first";
    EXPECT_NE(std::string::npos, boxes.Requests()[1].text.find("PinDrake")) << "then the program link's question";
    // A window shown modally disables its owner, so the main window must be usable again.
    EXPECT_TRUE(::IsWindowEnabled(program.MainWindow()));
    program.CloseAndRun();
}
