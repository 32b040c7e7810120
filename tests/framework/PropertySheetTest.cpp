// Property sheets run modally through the modal seam: a page's dialog is
// made on its first activation, OK reaches every page that was made (and
// only those), Cancel resets them, a sheet left open is cancelled, a page
// may refuse to be left, and a wizard walks Next and Back and ends with
// Finish.
#include "FrameworkTestResources.h"

#include "framework/CPropertyPage.h"
#include "framework/CPropertySheet.h"
#include "framework/FrameworkIds.h"
#include "framework/ModalSeam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// Log of the callbacks the test pages receive, in order of arrival, each entry being the page's
// name, a space and the event, such as "one init". All pages write to this one vector, so a test
// can check the order across pages as well as within one. SetUp empties it before each test; a
// test that runs several sheets has to empty it between the runs itself.
std::vector<std::string> g_events;

// A page that logs its callbacks and keeps what a test needs after the sheet is gone. The flags
// are plain members, so a handler can change how the page answers while the sheet is running.
class TestPage : public CPropertyPage {
public:
    TestPage(UINT templateId, const char* name) : CPropertyPage(templateId), name_(name) {}
    // Set in OnInitDialog and not cleared again, so it tells whether the page's dialog was ever
    // made, not whether it exists now.
    bool made = false;
    bool refuseLeaving = false;
    std::string text;

protected:
    bool OnInitDialog() override
    {
        made = true;
        g_events.push_back(name_ + " init");
        return CPropertyPage::OnInitDialog();
    }
    // The entry is logged before the answer is given, so a refused attempt to leave shows in the
    // log too.
    bool OnKillActive() override
    {
        g_events.push_back(name_ + " leave");
        return !refuseLeaving;
    }
    void OnOK() override
    {
        // The control has to be read here, while the page still has its window: after DoModal
        // m_hWnd is null and only this copy of the text is left. The buffer holds 63 characters
        // and the ending zero.
        char buffer[64] = {};
        ::GetDlgItemTextA(m_hWnd, IDC_TEST_PAGE_EDIT, buffer, sizeof buffer);
        text = buffer;
        g_events.push_back(name_ + " ok");
    }
    void OnCancel() override { g_events.push_back(name_ + " cancel"); }
    LRESULT OnWizardNext() override
    {
        g_events.push_back(name_ + " next");
        // Zero accepts the step, and the wizard goes on to the page that follows in order.
        return 0;
    }
    bool OnWizardFinish() override
    {
        g_events.push_back(name_ + " finish");
        return true;
    }

private:
    std::string name_;
};

// Delivers what the sheet posted to itself (a pressed button may arrive as
// a posted command).
void Settle(HWND sheet)
{
    MSG message;
    // Takes messages for any window of the thread until the queue is empty, but at most 200, so
    // windows that keep posting cannot hold the test here. The sheet is tested again for each
    // message because an earlier one may have destroyed it.
    for (int n = 0; n < 200 && ::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); ++n) {
        if (::IsWindow(sheet) && PropSheet_IsDialogMessage(sheet, &message))
            continue;
        ::TranslateMessage(&message);
        ::DispatchMessageA(&message);
    }
}

class PropertySheetRun : public ::testing::Test {
protected:
    void SetUp() override { g_events.clear(); }

    // Runs `sheet` with `user` driving it once it has started.
    INT_PTR Run(CPropertySheet& sheet, const std::function<void(HWND)>& user)
    {
        // DoModal returns only when the sheet has ended, so the user's part has to be handed over
        // beforehand. The handler that was set before is put back afterwards, so that later tests
        // do not run this one's lambda, whose captures are gone by then.
        auto previous = ModalSeam::SetLiveSheetHandler(user);
        const INT_PTR result = sheet.DoModal();
        ModalSeam::SetLiveSheetHandler(previous);
        return result;
    }

    // The test framework builds a new fixture for each test, so both pages start unmade, with
    // empty text and willing to be left.
    TestPage one{IDD_TEST_PAGE_ONE, "one"};
    TestPage two{IDD_TEST_PAGE_TWO, "two"};
};

TEST_F(PropertySheetRun, OkReachesOnlyThePagesThatWereMade)
{
    CPropertySheet sheet("Sheet");
    sheet.AddPage(&one);
    sheet.AddPage(&two);
    std::string caption;
    // Starts as true so that the check below fails if the handler never ran.
    bool twoMadeAtStart = true;
    const INT_PTR result = Run(sheet, [&](HWND window) {
        char text[64] = {};
        ::GetWindowTextA(window, text, sizeof text);
        caption = text;
        twoMadeAtStart = two.made;
        EXPECT_EQ(0, sheet.GetActiveIndex());
        ::SetDlgItemTextA(one.m_hWnd, IDC_TEST_PAGE_EDIT, "typed");
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ("Sheet", caption);
    EXPECT_FALSE(twoMadeAtStart);
    EXPECT_FALSE(two.made);
    EXPECT_EQ("typed", one.text);
    // OK first asks the active page whether it may be left and only then applies it. Page two,
    // never activated, has no entry at all.
    EXPECT_EQ((std::vector<std::string>{"one init", "one leave", "one ok"}), g_events);
    EXPECT_EQ(nullptr, sheet.m_hWnd);
    EXPECT_EQ(nullptr, one.m_hWnd);
}

TEST_F(PropertySheetRun, SwitchedPagesAreMadeAndAllTakeOk)
{
    CPropertySheet sheet("Sheet");
    sheet.AddPage(&one);
    sheet.AddPage(&two);
    const INT_PTR result = Run(sheet, [&](HWND window) {
        ::SendMessageA(window, PSM_SETCURSEL, 1, 0);
        // The selection message was sent, not posted, so page two must already be made here,
        // without Settle.
        EXPECT_TRUE(two.made);
        EXPECT_EQ(1, sheet.GetActiveIndex());
        EXPECT_EQ(&two, sheet.GetActivePage());
        ::SetDlgItemTextA(two.m_hWnd, IDC_TEST_PAGE_EDIT, "second");
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ("second", two.text);
    // The text would also be empty if page one's OnOK had never run, so it is the log entry
    // checked next that proves the call.
    EXPECT_EQ("", one.text);
    EXPECT_NE(std::find(g_events.begin(), g_events.end(), "one ok"), g_events.end());
}

TEST_F(PropertySheetRun, StartsOnTheChosenPage)
{
    // The last argument is the index of the first page shown, counted from 0 in the order of the
    // AddPage calls that follow.
    CPropertySheet sheet("Sheet", nullptr, 1);
    sheet.AddPage(&one);
    sheet.AddPage(&two);
    int active = -1;
    // No button is pressed, so the sheet ends as one left open, and the index has to be taken
    // inside the handler.
    Run(sheet, [&](HWND) { active = sheet.GetActiveIndex(); });
    EXPECT_EQ(1, active);
    EXPECT_FALSE(one.made);
    EXPECT_TRUE(two.made);
}

TEST_F(PropertySheetRun, CancelAndASheetLeftOpenResetThePages)
{
    struct Case {
        const char* name;
        bool press;
    };
    for (const Case& c : {Case{"pressed", true}, Case{"left open", false}}) {
        g_events.clear();
        // A new page for each case, declared before the sheet so that it outlives the sheet that
        // points to it.
        TestPage first(IDD_TEST_PAGE_ONE, "one");
        CPropertySheet sheet("Sheet");
        sheet.AddPage(&first);
        const INT_PTR result = Run(sheet, [&](HWND) {
            if (c.press)
                sheet.PressButton(PSBTN_CANCEL);
        });
        EXPECT_EQ(IDCANCEL, result) << c.name;
        // There is no "one leave" here: cancelling does not ask the page whether it may be left.
        EXPECT_EQ((std::vector<std::string>{"one init", "one cancel"}), g_events) << c.name;
    }
}

TEST_F(PropertySheetRun, APageThatRefusesToBeLeftKeepsTheSheetOpen)
{
    CPropertySheet sheet("Sheet");
    sheet.AddPage(&one);
    one.refuseLeaving = true;
    bool stillOpen = false;
    const INT_PTR result = Run(sheet, [&](HWND window) {
        sheet.PressButton(PSBTN_OK);
        // The press may still be waiting in the queue. Without this the sheet would look open
        // merely because the press had not been handled yet.
        Settle(window);
        stillOpen = ::IsWindow(window) && sheet.ContinueModal();
        // With the refusal lifted, the second press can end the sheet. If it did not, the run
        // would end as a sheet left open, with IDCANCEL instead of IDOK.
        one.refuseLeaving = false;
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(IDOK, result);
}

TEST_F(PropertySheetRun, AWizardGoesNextAndEndsWithFinish)
{
    CPropertySheet sheet("Wizard");
    sheet.SetWizardMode();
    sheet.AddPage(&one);
    sheet.AddPage(&two);
    int afterNext = -1;
    const INT_PTR result = Run(sheet, [&](HWND window) {
        sheet.SetWizardButtons(PSWIZB_NEXT);
        sheet.PressButton(PSBTN_NEXT);
        // The page changes only once the press has been delivered, so the index is read after the
        // queue is drained.
        Settle(window);
        afterNext = sheet.GetActiveIndex();
        sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
        sheet.PressButton(PSBTN_FINISH);
    });
    EXPECT_EQ(1, afterNext);
    // A finished wizard returns the identifier of its Finish button, not IDOK.
    EXPECT_EQ(ID_WIZFINISH, result);
    EXPECT_NE(std::find(g_events.begin(), g_events.end(), "one next"), g_events.end());
    EXPECT_NE(std::find(g_events.begin(), g_events.end(), "two finish"), g_events.end());
}

// A wizard page that sets the sheet's buttons as it becomes active.
class ButtonsPage : public CPropertyPage {
public:
    ButtonsPage(UINT templateId, DWORD buttons) : CPropertyPage(templateId), buttons_(buttons) {}

protected:
    bool OnSetActive() override
    {
        // For the first page this runs before DoModal has handed the sheet to the handler, so the
        // sheet must already be able to reach its own window at that point.
        GetSheet()->SetWizardButtons(buttons_);
        return CPropertyPage::OnSetActive();
    }

private:
    DWORD buttons_;
};

TEST_F(PropertySheetRun, TheFirstWizardPageSetsItsButtonsAsTheSheetIsMade)
{
    // The first page becomes active while the system makes the sheet.
    ButtonsPage first(IDD_TEST_PAGE_ONE, PSWIZB_NEXT);
    ButtonsPage second(IDD_TEST_PAGE_TWO, PSWIZB_BACK | PSWIZB_FINISH);
    CPropertySheet sheet("Wizard");
    sheet.SetWizardMode();
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    auto usable = [](HWND window, int id) {
        HWND button = ::GetDlgItem(window, id);
        // Reads the button's own style bit, since IsWindowVisible would also depend on whether the
        // parent windows are shown.
        return button && (::GetWindowLongA(button, GWL_STYLE) & WS_VISIBLE) && ::IsWindowEnabled(button);
    };
    std::vector<bool> onFirst, onSecond;
    Run(sheet, [&](HWND window) {
        onFirst = {usable(window, ID_WIZBACK), usable(window, ID_WIZNEXT), usable(window, ID_WIZFINISH)};
        sheet.PressButton(PSBTN_NEXT);
        Settle(window);
        onSecond = {usable(window, ID_WIZBACK), usable(window, ID_WIZNEXT), usable(window, ID_WIZFINISH)};
    });
    // The order is Back, Next, Finish, as gathered in the handler.
    EXPECT_EQ((std::vector<bool>{false, true, false}), onFirst);
    EXPECT_EQ((std::vector<bool>{true, false, true}), onSecond);
}

TEST_F(PropertySheetRun, EndDialogEndsTheLoopWithItsResult)
{
    CPropertySheet sheet("Sheet");
    sheet.AddPage(&one);
    // 77 differs from both IDOK and IDCANCEL, so it can only have come from EndDialog.
    const INT_PTR result = Run(sheet, [&](HWND) { sheet.EndDialog(77); });
    EXPECT_EQ(77, result);
}

TEST_F(PropertySheetRun, OpensCentredOverItsOwner)
{
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, CWnd::RegisterWndClass(0), "owner", WS_POPUP | WS_VISIBLE, 240, 160, 700, 500,
                               nullptr, nullptr));
    CPropertySheet sheet("Sheet", &owner);
    sheet.AddPage(&one);
    RECT placed = {};
    // The rectangle is taken while the sheet runs, because its window no longer exists once Run
    // returns.
    Run(sheet, [&](HWND window) { ::GetWindowRect(window, &placed); });
    owner.DestroyWindow();
    // The owner's centre is 240 + 350 = 590 across and 160 + 250 = 410 down. One pixel of
    // tolerance covers the halving of odd sizes.
    EXPECT_NEAR(240 + 700 / 2, (placed.left + placed.right) / 2, 1);
    EXPECT_NEAR(160 + 500 / 2, (placed.top + placed.bottom) / 2, 1);
}

} // namespace
