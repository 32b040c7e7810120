// The program's Print and Print Setup dialog, live on its own templates
// with its hook: the page estimate, the scale field, the range choices, the
// notecard mode, help and what OK writes into the document.
#include "ChartViewFixture.h"

#include "framework/AppPrinterSelection.h"
#include "framework/FrameworkIds.h"
#include "framework/ShellSeam.h"
#include "shell/HelpTopics.h"
#include "shell/OVPrintDlg.h"
#include "support/StandInPrintDialog.h"
#include "support/TestPrintDevice.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// The buffer holds 63 characters and the terminator, so longer text comes back cut. It starts
// zeroed, so an id the dialog does not have gives an empty string.
std::string TextOf(HWND dialog, int id)
{
    char text[64] = {};
    ::GetDlgItemTextA(dialog, id, text, sizeof(text));
    return text;
}

// IsWindowEnabled answers FALSE for a null handle, so an id that is not in the dialog reads as
// disabled. A test that expects "disabled" therefore does not prove that the control exists.
bool ControlEnabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE; }
// Reads the control's own style bit. IsWindowVisible would also need every parent to be visible
// and would answer false for all controls of a dialog that is not on screen.
bool Visible(HWND dialog, int id) { return (::GetWindowLongA(::GetDlgItem(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0; }
bool Checked(HWND dialog, int id) { return ::IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// BM_CLICK makes the button notify its parent as a mouse click does, so the dialog's handlers have
// run when this returns.
void Click(HWND dialog, int id) { ::SendMessageA(::GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

void ChooseRange(HWND dialog, int entry)
{
    // CB_SETCURSEL changes the selection without telling the parent. The CBN_SELCHANGE is
    // therefore sent by hand, or the dialog would not react to the new entry.
    HWND combo = ::GetDlgItem(dialog, OVPrintDlg::kRangeCombo);
    ::SendMessageA(combo, CB_SETCURSEL, WPARAM(entry), 0);
    ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(OVPrintDlg::kRangeCombo, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(combo));
}

// A printer whose page is 576 x 756 points at 72 dpi.
class PrintDialog : public ChartViewTest {
protected:
    void SetUp() override
    {
        ChartViewTest::SetUp();
        // The temporary stream is closed at the end of the statement, so the help file is on disk
        // beside the module path set next.
        std::ofstream(folder.File("Orvanta.hlp")) << "help";
        SetHelpModulePath(folder.File("orvanta.exe"));
        // Stands in for WinHelp and reports success. The data is read as text only for HELP_KEY,
        // since other commands may pass a number there; it is copied because the pointer need not
        // outlive the call.
        previousHelp = ShellSeam::SetWinHelpHandler([this](HWND, const char*, UINT command, ULONG_PTR data) {
            helpCalls.emplace_back(command, command == HELP_KEY && data ? reinterpret_cast<const char*>(data) : "");
            return TRUE;
        });
        NewView();
        ASSERT_NE(view_, nullptr);
    }
    void TearDown() override
    {
        // The handler captures this fixture, so it must be taken out before the fixture goes.
        ShellSeam::SetWinHelpHandler(previousHelp);
        SetHelpModulePath("");
        ChartViewTest::TearDown();
        // The printer selection is one shared instance. Without this the printer chosen in one
        // test would still be selected in the next.
        AppPrinterSelection::Instance().SelectPrinter(nullptr, nullptr);
    }
    // File > Print with `user` acting on the live dialog; Cancel after it,
    // so nothing prints unless the user confirms.
    void PrintWith(std::function<bool(HWND)> user)
    {
        // The callback stays installed after the command. It usually captures locals by reference,
        // so a later command in the same test needs a callback of its own.
        standIn.user = std::move(user);
        Command(ID_FILE_PRINT);
    }

    TestPrintDevice device{72, 576, 756};
    StandInPrintDialog standIn{device};
    std::vector<std::pair<UINT, std::string>> helpCalls;
    ShellSeam::WinHelpHandler previousHelp;
};

TEST_F(PrintDialog, EstimatesThePagesOfTheUsedAreaAtThePrintScale)
{
    AddObject(1, VRect(600, 1200, 700, 1300));
    std::vector<std::string> estimates;
    PrintWith([&](HWND dialog) {
        // The used area ends at 1300 across and 700 down. At 100 percent 1300 / 576 takes three
        // columns and 700 / 756 one row; at 50 percent 650 points take two columns.
        estimates.push_back(TextOf(dialog, 1153));
        ::SetDlgItemTextA(dialog, OVPrintDlg::kScaleEdit, "50");
        estimates.push_back(TextOf(dialog, 1153));
        return false;
    });
    EXPECT_EQ(estimates, (std::vector<std::string>{"3", "2"}));
}

TEST_F(PrintDialog, ScaleTextOutside5To400IsIgnoredAsTyped)
{
    AddObject(1, VRect(600, 1200, 700, 1300));
    std::vector<std::string> estimates;
    PrintWith([&](HWND dialog) {
        // Setting the text of a single-line edit sends EN_CHANGE at once, so each estimate already
        // answers the text just typed. Refused text leaves the last estimate: 4 and 401 repeat the
        // 3 of 100 percent, abc the 40 of 400 percent.
        for (const char* typed : {"4", "401", "400", "abc", "5"}) {
            ::SetDlgItemTextA(dialog, OVPrintDlg::kScaleEdit, typed);
            estimates.push_back(TextOf(dialog, 1153));
        }
        return true;
    });
    // 400 %: 5200 x 2800 points on 576 x 756 pages, 10 x 4.
    EXPECT_EQ(estimates, (std::vector<std::string>{"3", "3", "40", "40", "1"}));
    // Only the last accepted value, 5, reaches the document on OK.
    EXPECT_EQ(Document()->GetPrinterSettings().printScale, 5);
}

TEST_F(PrintDialog, TheEstimateAt400PercentPastSixteenBitsIsHeldNotWrapped)
{
    // A right edge of 9000 is 36000 at 400 percent: wrapped in 16 bits it
    // would be negative.
    AddObject(1, VRect(100, 8900, 200, 9000));
    // Set before the dialog opens, so the very first estimate is made at 400 percent without any
    // typing.
    Document()->GetPrinterSettings().printScale = 400;
    std::string estimate;
    PrintWith([&](HWND dialog) {
        estimate = TextOf(dialog, 1153);
        return false;
    });
    // 32767 / 576 gives 57 columns (56.9), 800 / 756 two rows.
    EXPECT_EQ(estimate, "114");
}

TEST_F(PrintDialog, BranchAndEntireDocumentOfferNoPagesAndOnePage)
{
    AddObject(1, VRect(600, 1200, 700, 1300));
    struct Seen {
        bool pagesEnabled;
        bool allChecked;
        std::string estimate;
    };
    std::vector<Seen> seen;
    PrintWith([&](HWND dialog) {
        // Pages is chosen first so that the later range choices have something to undo: they must
        // both grey it and move the check back to All.
        Click(dialog, 1058);
        seen.push_back({ControlEnabled(dialog, 1058), Checked(dialog, 1056), TextOf(dialog, 1153)});
        ChooseRange(dialog, 1);
        seen.push_back({ControlEnabled(dialog, 1058), Checked(dialog, 1056), TextOf(dialog, 1153)});
        ChooseRange(dialog, 2);
        seen.push_back({ControlEnabled(dialog, 1058), Checked(dialog, 1056), TextOf(dialog, 1153)});
        return true;
    });
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_TRUE(seen[0].pagesEnabled);
    EXPECT_FALSE(seen[0].allChecked);
    for (int i : {1, 2}) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(seen[i].pagesEnabled);
        EXPECT_TRUE(seen[i].allChecked);
        // The drawing alone needs three pages at 100 percent, so the 1 shows that its page count
        // is not offered for these ranges.
        EXPECT_EQ(seen[i].estimate, "1");
    }
    // The stored range is the combo's zero-based entry plus one: entry 2, chosen last, is kept as
    // 3.
    EXPECT_EQ(Document()->GetPrinterSettings().printOption2, 3);
}

TEST_F(PrintDialog, CollateIsHiddenForOnePage)
{
    std::vector<bool> shown;
    PrintWith([&](HWND dialog) {
        shown.push_back(Visible(dialog, 1041));
        return false;
    });
    AddObject(1, VRect(600, 1200, 700, 1300));
    PrintWith([&](HWND dialog) {
        shown.push_back(Visible(dialog, 1041));
        return false;
    });
    // The empty drawing counts as one page, the object makes it three, and the button follows that
    // count each time the dialog opens.
    EXPECT_EQ(shown, (std::vector<bool>{false, true}));
}

TEST_F(PrintDialog, ScaleToPageDisablesTheScaleAndThePageRange)
{
    AddObject(1, VRect(600, 1200, 700, 1300));
    std::vector<bool> state;
    PrintWith([&](HWND dialog) {
        Click(dialog, OVPrintDlg::kScaleToPage);
        state = {ControlEnabled(dialog, OVPrintDlg::kScaleEdit), ControlEnabled(dialog, 1058), TextOf(dialog, 1153) == "1"};
        return true;
    });
    EXPECT_EQ(state, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(Document()->GetPrinterSettings().fitToPage, 1);
    // OK really prints here. At 100 percent the same area would take three pages, so one page
    // shows that the fit is used by the job and not only by the estimate.
    EXPECT_EQ(device.pages.size(), 1u);
}

TEST_F(PrintDialog, ANotecardDialogGreysTheRangeAndNotecardsAndKeepsTheDocumentsValues)
{
    const OVObjectId symbol = AddObject(1, VRect(100, 100, 200, 200));
    OVPrinterSettings& settings = Document()->GetPrinterSettings();
    // Both values differ from what a notecard print uses, so a dialog that wrote its own choices
    // back on OK would be noticed.
    settings.printOption = 1;
    settings.printOption2 = 3;
    OVPrintDlg dialog(Document(), false, PD_NOSELECTION, nullptr);
    dialog.SetDrawing(Document(), view_->GetDrawingNumber(), symbol);
    std::vector<bool> enabled;
    standIn.user = [&](HWND window) {
        for (int id : {OVPrintDlg::kRangeCombo, OVPrintDlg::kRangeLabel, OVPrintDlg::kPrintNotecards})
            enabled.push_back(ControlEnabled(window, id));
        return true;
    };
    ASSERT_EQ(Document()->DoPrintDialog(dialog.m_pd), IDOK);
    EXPECT_EQ(enabled, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(settings.printOption, 1);
    EXPECT_EQ(settings.printOption2, 3);
    // The dialog itself works with notecards off and range 1, while the document still holds 1 and
    // 3.
    EXPECT_EQ(dialog.printNotecards, 0);
    EXPECT_EQ(dialog.printRange, 1);
    EXPECT_EQ(dialog.GetNotecardObject(), symbol);
}

TEST_F(PrintDialog, F1OpensPrintingOrPrintSetupHelp)
{
    PrintWith([&](HWND dialog) {
        ::SendMessageA(dialog, WM_HELP, 0, 0);
        return false;
    });
    standIn.user = [&](HWND dialog) {
        ::SendMessageA(dialog, WM_HELP, 0, 0);
        return false;
    };
    Command(ID_FILE_PRINT_SETUP);
    std::string keyword;
    const UINT printing = GetHelpTopic(OVPrintDlg::kPrintHelpTopic, keyword);
    // The pair copies the keyword before the next call, which fills the same string with the setup
    // topic's.
    const std::pair<UINT, std::string> first(printing, keyword);
    const UINT setup = GetHelpTopic(OVPrintDlg::kSetupHelpTopic, keyword);
    EXPECT_EQ(helpCalls, (std::vector<std::pair<UINT, std::string>>{first, {setup, keyword}}));
}

TEST_F(PrintDialog, PrintSetupStoresScaleAndFitOnOKOnly)
{
    OVPrinterSettings& settings = Document()->GetPrinterSettings();
    // Both fields are changed and then cancelled, so the unchanged 100 and 0 below are due to
    // Cancel and not to missing input.
    standIn.user = [](HWND dialog) {
        EXPECT_EQ(TextOf(dialog, OVPrintDlg::kScaleEdit), "100");
        ::SetDlgItemTextA(dialog, OVPrintDlg::kScaleEdit, "50");
        Click(dialog, OVPrintDlg::kScaleToPage);
        return false;
    };
    Command(ID_FILE_PRINT_SETUP);
    EXPECT_EQ(settings.printScale, 100);
    EXPECT_EQ(settings.fitToPage, 0);
    standIn.user = [](HWND dialog) {
        ::SetDlgItemTextA(dialog, OVPrintDlg::kScaleEdit, "50");
        Click(dialog, OVPrintDlg::kScaleToPage);
        return true;
    };
    Command(ID_FILE_PRINT_SETUP);
    EXPECT_EQ(settings.printScale, 50);
    EXPECT_EQ(settings.fitToPage, 1);
    ASSERT_FALSE(standIn.shownFlags.empty());
    EXPECT_TRUE(standIn.shownFlags.back() & PD_PRINTSETUP);
}

TEST(PrintDialogControls, DeepFindReachesAControlAfterANestedChild)
{
    HWND dialog = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
    // A drop-down combo holds an edit of its own; the control after it is
    // reached from the edit by way of the combo's next sibling.
    HWND combo = ::CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | CBS_DROPDOWN, 0, 0, 100, 100, dialog,
                                   reinterpret_cast<HMENU>(12004), nullptr, nullptr);
    HWND after = ::CreateWindowExA(0, "BUTTON", "", WS_CHILD, 0, 120, 50, 20, dialog,
                                   reinterpret_cast<HMENU>(12005), nullptr, nullptr);
    // The case needs a combo that has a child window; without one the search would never have to
    // climb out of a nested level.
    ASSERT_NE(::GetWindow(combo, GW_CHILD), nullptr);
    EXPECT_EQ(OVPrintDlg::FindDlgItemDeep(dialog, 12005), after);
    EXPECT_EQ(OVPrintDlg::FindDlgItemDeep(dialog, 12004), combo);
    EXPECT_EQ(OVPrintDlg::FindDlgItemDeep(dialog, 999), nullptr);
    OVPrintDlg::ShowDlgItemDeep(dialog, 12005, true);
    // The parent is never shown, so the style bit is tested and not the visibility on screen.
    EXPECT_TRUE(::GetWindowLongA(after, GWL_STYLE) & WS_VISIBLE);
    OVPrintDlg::EnableDlgItemDeep(dialog, 12005, false);
    EXPECT_FALSE(::IsWindowEnabled(after));
    ::DestroyWindow(dialog);
}

} // namespace
