// Where the dialogs the modal seam runs open: over the middle of their
// owner unless they place themselves or their template centres them.
#include "FrameworkTestResources.h"

#include "framework/ModalSeam.h"
#include "resources/resource.h"
#include "support/ThreadDialog.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A visible owner away from the screen's corner.
class OwnerWindow {
public:
    OwnerWindow()
    {
        window_ = ::CreateWindowExA(0, "STATIC", "Owner", WS_POPUP | WS_CAPTION | WS_VISIBLE, 160, 130, 560, 420,
                                    nullptr, nullptr, ::GetModuleHandleA(nullptr), nullptr);
    }
    ~OwnerWindow() { ::DestroyWindow(window_); }
    HWND Handle() const { return window_; }

private:
    HWND window_ = nullptr;
};

POINT CentreOf(const RECT& rect) { return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }

POINT CentreOf(HWND window)
{
    RECT rect = {};
    ::GetWindowRect(window, &rect);
    return CentreOf(rect);
}

void ExpectCentredAt(const POINT& expected, const POINT& centre)
{
    EXPECT_LE(std::abs(centre.x - expected.x), 1) << centre.x << " for " << expected.x;
    EXPECT_LE(std::abs(centre.y - expected.y), 1) << centre.y << " for " << expected.y;
}

// How the dialog's own procedure starts: leaving its place alone or moving
// itself to a place of its own.
POINT g_ownPlace = {-1, -1};

INT_PTR CALLBACK PlainDialogProc(HWND dialog, UINT message, WPARAM, LPARAM)
{
    if (message == WM_INITDIALOG) {
        if (g_ownPlace.x >= 0)
            ::SetWindowPos(dialog, nullptr, g_ownPlace.x, g_ownPlace.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        return TRUE;
    }
    return FALSE;
}

// Runs the exchange dialog owned by `owner` and answers where it showed.
RECT ShownAt(HWND owner)
{
    RECT shown = {};
    auto previous = ModalSeam::SetLiveDialogHandler([&](HWND dialog, int) {
        ::GetWindowRect(dialog, &shown);
        ::EndDialog(dialog, IDCANCEL);
    });
    EXPECT_EQ(ModalSeam::RunModalDialog(owner, IDD_TEST_EXCHANGE, PlainDialogProc, 0), IDCANCEL);
    ModalSeam::SetLiveDialogHandler(previous);
    return shown;
}

TEST(DialogPlacement, ADialogOpensCentredOverItsOwner)
{
    OwnerWindow owner;
    g_ownPlace = {-1, -1};
    const RECT shown = ShownAt(owner.Handle());
    ExpectCentredAt(CentreOf(owner.Handle()), CentreOf(shown));
}

TEST(DialogPlacement, ADialogThatPlacesItselfStaysThere)
{
    OwnerWindow owner;
    g_ownPlace = {40, 30};
    const RECT shown = ShownAt(owner.Handle());
    g_ownPlace = {-1, -1};
    EXPECT_EQ(shown.left, 40);
    EXPECT_EQ(shown.top, 30);
}

TEST(DialogPlacement, WithoutAnOwnerADialogOpensInTheMiddleOfTheScreen)
{
    const RECT shown = ShownAt(nullptr);
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    ASSERT_TRUE(::GetMonitorInfoA(::MonitorFromPoint(POINT{shown.left, shown.top}, MONITOR_DEFAULTTONEAREST),
                                  &monitor));
    ExpectCentredAt(CentreOf(monitor.rcWork), CentreOf(shown));
}

// The seam's text dialog (the drawing title), run for real with a user of
// the test's own who reads where it showed and presses Cancel.
RECT g_textDialogShown = {};

void CALLBACK CancelTextDialog(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dialog = FindThreadDialog("Drawing Title");
    if (!dialog)
        return;
    ::KillTimer(nullptr, timer);
    ::GetWindowRect(dialog, &g_textDialogShown);
    ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

TEST(DialogPlacement, TheTextDialogOpensCentredOverItsOwner)
{
    OwnerWindow owner;
    auto strict = ModalSeam::SetDialogHandler(nullptr);
    ::SetTimer(nullptr, 0, 20, CancelTextDialog);
    DialogRequest request;
    request.owner = owner.Handle();
    request.templateId = IDD_DRAWING_TITLE;
    EXPECT_EQ(ModalSeam::RunDialog(request), IDCANCEL);
    ModalSeam::SetDialogHandler(strict);
    const RECT& shown = g_textDialogShown;
    ExpectCentredAt(CentreOf(owner.Handle()), CentreOf(shown));
}

} // namespace
