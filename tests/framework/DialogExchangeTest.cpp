// A framework dialog runs for real through the modal seam: the test's
// handler fills the controls and presses a button, and the dialog's own
// data exchange fills and reads its members.
#include "FrameworkTestResources.h"

#include "framework/CDataExchange.h"
#include "framework/CDialog.h"
#include "framework/ModalSeam.h"
#include "support/MessageBoxRecorder.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The starting values differ from what the handlers type in, so a test can tell a member that was
// read back from one left alone. `choice` is the zero-based place in the radio group: 2 is the
// third button, 0 the first.
class ExchangeDialog : public CDialog {
public:
    ExchangeDialog() : CDialog(IDD_TEST_EXCHANGE) {}
    std::string name = "start";
    int count = 3;
    int checked = 1;
    int choice = 2;

protected:
    // The same lines serve both directions, with `dx` deciding which way the values go. Each DDV
    // check comes straight after the DDX line of its member, so it judges the value just read from
    // that control.
    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_Text(dx, IDC_TEST_NAME, name);
        DDV_MaxChars(dx, name, 8);
        DDX_Text(dx, IDC_TEST_COUNT, count);
        DDV_MinMaxInt(dx, count, 1, 99);
        DDX_Check(dx, IDC_TEST_CHECK, checked);
        DDX_Radio(dx, IDC_TEST_RADIO_FIRST, choice);
    }
};

// Installs `handler` for the live dialog while it lives.
class LiveHandler {
public:
    explicit LiveHandler(std::function<void(HWND)> handler)
    {
        // The lambda holds its own copy of `handler`, since the constructor's parameter is gone by
        // the time the dialog runs. The handler that was installed before is kept and put back by
        // the destructor.
        previous_ = ModalSeam::SetLiveDialogHandler([handler](HWND dialog, int) { handler(dialog); });
    }
    ~LiveHandler() { ModalSeam::SetLiveDialogHandler(previous_); }

private:
    ModalSeam::LiveDialogHandler previous_;
};

std::string Text(HWND dialog, int id)
{
    // Holds 63 characters and the terminator; longer text would be cut.
    char text[64] = "";
    ::GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// Sends the notification a clicked button gives its parent. Being sent, not posted, it has been
// handled when `Press` returns, so a handler can go on with the dialog at once.
void Press(HWND dialog, int id)
{
    ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

TEST(DialogExchange, ControlsShowTheMembersAndOkReadsThemBack)
{
    ExchangeDialog dialog;
    std::string shownName, shownCount;
    LRESULT shownRadio = 0;
    // Reads the controls before writing to them, because the shown values must be the members'
    // starting ones. Capturing by reference works since the handler runs inside `DoModal`, while
    // the locals still live.
    LiveHandler live([&](HWND window) {
        shownName = Text(window, IDC_TEST_NAME);
        shownCount = Text(window, IDC_TEST_COUNT);
        shownRadio = ::SendDlgItemMessageA(window, IDC_TEST_RADIO_THIRD, BM_GETCHECK, 0, 0);
        ::SetDlgItemTextA(window, IDC_TEST_NAME, "chart");
        ::SetDlgItemTextA(window, IDC_TEST_COUNT, " 42 ");
        ::SendDlgItemMessageA(window, IDC_TEST_CHECK, BM_SETCHECK, BST_UNCHECKED, 0);
        ::SendDlgItemMessageA(window, IDC_TEST_RADIO_THIRD, BM_SETCHECK, BST_UNCHECKED, 0);
        ::SendDlgItemMessageA(window, IDC_TEST_RADIO_FIRST, BM_SETCHECK, BST_CHECKED, 0);
        Press(window, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(shownName, "start");
    EXPECT_EQ(shownCount, "3");
    EXPECT_EQ(shownRadio, BST_CHECKED);
    EXPECT_EQ(dialog.name, "chart");
    // The blanks around " 42 " do not spoil the number.
    EXPECT_EQ(dialog.count, 42);
    EXPECT_EQ(dialog.checked, 0);
    // BM_SETCHECK does not clear the other buttons of a group, so the handler unchecked the third
    // button itself before checking the first.
    EXPECT_EQ(dialog.choice, 0);
    EXPECT_EQ(dialog.m_hWnd, nullptr);
}

TEST(DialogExchange, CancelLeavesTheMembersAsTheyWere)
{
    ExchangeDialog dialog;
    LiveHandler live([](HWND window) {
        ::SetDlgItemTextA(window, IDC_TEST_NAME, "changed");
        Press(window, IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The edit control held "changed" when Cancel was pressed, but only OK carries values to the
    // members.
    EXPECT_EQ(dialog.name, "start");
}

struct BadValue {
    int control;
    const char* text;
    const char* message;
};

TEST(DialogExchange, AValueThatDoesNotPassIsSaidAndKeepsTheDialogOpen)
{
    // Each text fails for its own reason: a letter after the digit, nothing at all, a number too
    // large for an int, 100 as one above the limit, and nine characters where eight are allowed.
    const BadValue cases[] = {
        {IDC_TEST_COUNT, "4x", "Please enter an integer."},
        {IDC_TEST_COUNT, "", "Please enter an integer."},
        {IDC_TEST_COUNT, "99999999999", "Please enter an integer."},
        {IDC_TEST_COUNT, "100", "Please enter an integer between 1 and 99."},
        {IDC_TEST_NAME, "ninechars", "Please enter no more than 8 characters."},
    };
    for (const BadValue& test : cases) {
        ExchangeDialog dialog;
        MessageBoxRecorder boxes;
        bool stayedOpen = false;
        LiveHandler live([&](HWND window) {
            ::SetDlgItemTextA(window, test.control, test.text);
            Press(window, IDOK);
            stayedOpen = ::IsWindowVisible(window) || ::IsWindow(window);
            // The dialog is still up: put a good value in and confirm.
            ::SetDlgItemTextA(window, test.control, test.control == IDC_TEST_COUNT ? "7" : "short");
            Press(window, IDOK);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK) << test.text;
        // Two presses of OK give one box: the first is refused with the message, the second passes
        // without a word.
        ASSERT_EQ(boxes.Count(), 1u) << test.text;
        EXPECT_EQ(boxes.Last().text, test.message);
        EXPECT_TRUE(stayedOpen);
        // One check serves both controls: the count must be 7, or the name must have the 5
        // characters of "short".
        EXPECT_EQ(test.control == IDC_TEST_COUNT ? dialog.count : int(dialog.name.size()),
                  test.control == IDC_TEST_COUNT ? 7 : 5);
    }
}

TEST(DialogExchange, ADialogTheHandlerLeavesOpenEndsCancelled)
{
    ExchangeDialog dialog;
    // Returns without pressing anything, so the dialog is still open when the handler is done;
    // `DoModal` must come back all the same.
    LiveHandler live([](HWND) {});
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

} // namespace
