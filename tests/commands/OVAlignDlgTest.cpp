// The Align Symbols dialog driven through its real window: the pictures and
// their radio buttons, the remembered choice, OK posting the aligning
// command, OK refused without a choice or a drawing, and F1.
#include <gtest/gtest.h>

#include "EditCommandsTestSupport.h"
#include "commands/AlignSymCmd.h"
#include "commands/OVAlignDlg.h"
#include "framework/ModalSeam.h"
#include "framework/ShellSeam.h"
#include "shell/HelpTopics.h"
#include "shell/OVApp.h"
#include "support/TempFolder.h"

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// Each picture button and the radio button (the alignment kind) it turns on.
struct Pair {
    // Control id of the button the user clicks; it shows the alignment as a picture.
    int picture;
    // Control id and alignment kind in one number, which is why checked radios can be compared
    // directly with the AlignSymCmd constants.
    int radio;
};
// The order of the rows is also the order in which RadiosOn reports and in which the first test
// presses the pictures.
const Pair kPairs[] = {{1022, 1028}, {1024, 1042}, {1025, 1044}, {1039, 1041}, {1040, 1043},
                       {1026, 1035}, {1027, 1045}, {1037, 1046}, {1038, 1036}};
// Must match the number of rows above, since the loops use it to index the table.
constexpr int kPairCount = 9;

// Opens the real modal dialog and lets each test act on its live window from inside DoModal. What
// the steps see is mostly stored in locals and checked once the dialog has closed; the command it
// posts takes effect only when the test runs the queue.
class AlignDialogTest : public EditCommandsTest {
protected:
    // Runs the dialog on the top drawing (or on `drawing`) with `steps`
    // done on the live window; answers what the dialog ended with.
    INT_PTR Run(const std::function<void(HWND)>& steps, OVDrawing* drawing = nullptr, bool useTop = true)
    {
        // The handler refers to this call's arguments, so the previous one must be put back before
        // Run returns.
        auto previous = ModalSeam::SetLiveDialogHandler([&](HWND dialog, int templateId) {
            EXPECT_EQ(OVAlignDlg::kTemplateId, UINT(templateId));
            steps(dialog);
        });
        // A null drawing is also the default argument, so useTop has to say whether null is really
        // meant.
        OVAlignDlg dialog(window.get(), useTop ? Top() : drawing);
        const INT_PTR result = dialog.DoModal();
        ModalSeam::SetLiveDialogHandler(previous);
        return result;
    }
    static std::vector<int> RadiosOn(HWND dialog)
    {
        // Collects every radio that is on instead of stopping at the first, so that one left on by
        // mistake shows up as a second element.
        std::vector<int> on;
        for (const Pair& pairing : kPairs)
            if (::IsDlgButtonChecked(dialog, pairing.radio) == BST_CHECKED)
                on.push_back(pairing.radio);
        return on;
    }
    // The message is sent, not posted, so the dialog has already handled the click when this
    // returns and the radios can be read at once.
    static void Press(HWND dialog, int id) { ::SendMessageA(::GetDlgItem(dialog, id), BM_CLICK, 0, 0); }
    static void PressOK(HWND dialog)
    {
        ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(::GetDlgItem(dialog, IDOK)));
    }

    // Holds the remembered choice. Each test gets a new fixture and with it a new application, so
    // a choice made in one test does not reach the next.
    OVApp app;
};

TEST_F(AlignDialogTest, EachPictureTurnsOnItsOwnRadioAndOffTheOtherEight)
{
    // Differs from the choice a new application starts with, so the check at the start proves that
    // the remembered one is used.
    app.m_nAlignChoice = AlignSymCmd::kDistributeBoth;
    std::vector<int> atStart;
    std::vector<std::vector<int>> afterPress;
    std::vector<std::string> captions;
    std::vector<SIZE> sizes;
    ASSERT_EQ(IDCANCEL, Run([&](HWND dialog) {
                  char text[64] = {};
                  ::GetWindowTextA(dialog, text, sizeof text);
                  captions.push_back(text);
                  atStart = RadiosOn(dialog);
                  for (const Pair& pairing : kPairs) {
                      HWND picture = ::GetDlgItem(dialog, pairing.picture);
                      RECT area = {};
                      ::GetClientRect(picture, &area);
                      // A client area starts at 0, 0, so right and bottom are its width and
                      // height.
                      sizes.push_back(SIZE{area.right, area.bottom});
                      // The button type is a number in the low bits and not a flag, so it has to
                      // be masked out and compared as a whole.
                      EXPECT_EQ(LONG(BS_OWNERDRAW), ::GetWindowLongA(picture, GWL_STYLE) & BS_TYPEMASK);
                  }
                  // Each press finds another radio on: the start's, then the last press's.
                  for (int i = 0; i < kPairCount; ++i) {
                      Press(dialog, kPairs[i].picture);
                      afterPress.push_back(RadiosOn(dialog));
                  }
                  ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
              }));
    EXPECT_EQ((std::vector<std::string>{"Align Symbols"}), captions);
    EXPECT_EQ((std::vector<int>{AlignSymCmd::kDistributeBoth}), atStart) << "the remembered choice is on";
    // Stops here if the steps did not run to the end, because the loop below indexes both lists up
    // to kPairCount.
    ASSERT_EQ(size_t(kPairCount), afterPress.size());
    for (int i = 0; i < kPairCount; ++i) {
        const Pair& pairing = kPairs[i];
        EXPECT_EQ((std::vector<int>{pairing.radio}), afterPress[size_t(i)]) << "picture " << pairing.picture;
        EXPECT_EQ(40, sizes[size_t(i)].cx) << "sized to its picture";
        EXPECT_EQ(32, sizes[size_t(i)].cy);
    }
    // The pressed pictures are there too.
    for (int number = 1; number <= 9; ++number) {
        // Looks for ALIGN1D to ALIGN9D in the running module. A loaded bitmap belongs to the
        // caller, hence the delete.
        const std::string name = "ALIGN" + std::to_string(number) + "D";
        HBITMAP pressed = ::LoadBitmapA(::GetModuleHandleA(nullptr), name.c_str());
        EXPECT_TRUE(pressed) << name;
        if (pressed)
            ::DeleteObject(pressed);
    }
    EXPECT_EQ(AlignSymCmd::kDistributeBoth, app.m_nAlignChoice) << "Cancel keeps the choice";
}

TEST_F(AlignDialogTest, OKPostsTheChosenAlignmentAndRemembersIt)
{
    const std::vector<OVObjectId> ids = PlaceSelected({VRect(10, 10, 30, 40), VRect(50, 20, 70, 90), VRect(90, 5, 110, 60)});
    EXPECT_EQ(IDOK, Run([&](HWND dialog) {
                  EXPECT_EQ((std::vector<int>{AlignSymCmd::kAlignLeft}), RadiosOn(dialog)) << "the first start";
                  Press(dialog, 1025); // right edges
                  PressOK(dialog);
              }));
    // The choice is stored when OK is pressed, before the posted command has run.
    EXPECT_EQ(AlignSymCmd::kAlignRight, app.m_nAlignChoice);
    RunPending();
    // The right edges are 40, 90 and 60, and all go to the outermost, 90. The first moves by 50,
    // the second stays and the third moves by 30, each keeping its width.
    EXPECT_EQ(VRect(10, 60, 30, 90), Top()->GetObject(ids[0])->bounds);
    EXPECT_EQ(VRect(50, 20, 70, 90), Top()->GetObject(ids[1])->bounds);
    EXPECT_EQ(VRect(90, 35, 110, 90), Top()->GetObject(ids[2])->bounds);
    ASSERT_TRUE(Undo());
    EXPECT_EQ(VRect(10, 10, 30, 40), Top()->GetObject(ids[0])->bounds);

    // The next opening starts on the remembered choice.
    EXPECT_EQ(IDCANCEL, Run([&](HWND dialog) {
                  EXPECT_EQ((std::vector<int>{AlignSymCmd::kAlignRight}), RadiosOn(dialog));
                  ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
              }));
}

TEST_F(AlignDialogTest, OKStaysOpenWithoutAChoiceOrWithoutADrawing)
{
    PlaceSelected({VRect(10, 10, 30, 40), VRect(50, 20, 70, 90)});
    // Starts false, so the test also fails if the steps are never run.
    bool stayedOpen = false;
    // The steps leave the dialog open after the refused OK, and Run is still expected to answer
    // IDCANCEL, never IDOK.
    EXPECT_EQ(IDCANCEL, Run([&](HWND dialog) {
                  for (const Pair& pairing : kPairs)
                      ::CheckDlgButton(dialog, pairing.radio, BST_UNCHECKED);
                  PressOK(dialog);
                  stayedOpen = ::IsWindow(dialog) && ::IsWindowEnabled(dialog);
              }));
    EXPECT_TRUE(stayedOpen);
    // A refused OK must not overwrite the remembered choice.
    EXPECT_EQ(AlignSymCmd::kAlignLeft, app.m_nAlignChoice);
    RunPending();
    EXPECT_FALSE(GetCommandCenter().CanUndo(window.get())) << "nothing was posted";

    // A command that cannot be made for the drawing keeps the dialog open.
    EXPECT_EQ(IDCANCEL, Run([&](HWND dialog) {
                  // Makes a valid choice first, so that the missing drawing is the only reason
                  // left to refuse OK.
                  Press(dialog, 1037);
                  PressOK(dialog);
              }, nullptr, false));
    RunPending();
    EXPECT_FALSE(GetCommandCenter().CanUndo(window.get()));
}

TEST_F(AlignDialogTest, F1OpensTheAligningTopic)
{
    TempFolder folder;
    // Only the path is needed, to say in which folder the help file lies; no program file is
    // created.
    SetHelpModulePath(folder.File("orvanta.exe"));
    // The temporary stream is closed at the end of the statement, so the file is on disk before F1
    // is sent.
    std::ofstream(folder.File("Orvanta.hlp")) << "help";
    std::vector<std::pair<UINT, std::string>> calls;
    auto previous = ShellSeam::SetWinHelpHandler([&](HWND, const char*, UINT command, ULONG_PTR data) {
        // Only for HELP_KEY is the data known to be a pointer to the keyword, so it is read as
        // text in that case alone. The text is copied because the pointer need not outlive the
        // call.
        calls.push_back({command, command == HELP_KEY && data ? reinterpret_cast<const char*>(data) : ""});
        return TRUE;
    });
    Run([](HWND dialog) {
        // Windows reports F1 as WM_HELP with this structure. It is sent directly, so the test does
        // not depend on keyboard focus.
        HELPINFO info = {};
        info.cbSize = sizeof info;
        ::SendMessageA(dialog, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
        ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    // Both global settings are undone before the first ASSERT, which could otherwise leave the
    // test early with them still in place.
    ShellSeam::SetWinHelpHandler(previous);
    SetHelpModulePath("");
    std::string keyword;
    // The expected call comes from the same topic lookup, and the literal at the end fixes which
    // keyword that must be.
    const UINT command = GetHelpTopic(OVAlignDlg::kHelpTopic, keyword);
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(command, calls[0].first);
    EXPECT_EQ(keyword, calls[0].second);
    EXPECT_EQ("Aligning Symbols", keyword);
}

} // namespace
