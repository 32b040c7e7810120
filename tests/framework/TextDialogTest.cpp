// The dialog seam's own dialog: a resource template whose controls are
// filled before it shows and read back on OK.
#include <gtest/gtest.h>

#include "framework/ModalSeam.h"
#include "resources/resource.h"
#include "support/ThreadDialog.h"

#include <string>

namespace {

std::string g_seenText;
std::string g_caption;
int g_button = IDOK;

// Plays the user: reads the dialog as shown, types a new title and presses
// a button.
void CALLBACK AnswerDialog(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dialog = FindThreadDialog();
    if (!dialog)
        return;
    ::KillTimer(nullptr, timer);
    char text[256] = {};
    ::GetDlgItemTextA(dialog, IDC_DRAWING_TITLE_EDIT, text, sizeof text);
    g_seenText = text;
    ::GetWindowTextA(dialog, text, sizeof text);
    g_caption = text;
    ::SetDlgItemTextA(dialog, IDC_DRAWING_TITLE_EDIT, "Typed title");
    ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(g_button, BN_CLICKED), 0);
}

INT_PTR RunRealDialog(int button, std::map<int, std::string>& texts)
{
    // The real dialog, with the test's own user pressing its buttons.
    auto strict = ModalSeam::SetDialogHandler(nullptr);
    g_button = button;
    ::SetTimer(nullptr, 0, 20, AnswerDialog);
    DialogRequest request;
    request.templateId = IDD_DRAWING_TITLE;
    request.texts = texts;
    const INT_PTR result = ModalSeam::RunDialog(request);
    texts = request.texts;
    ModalSeam::SetDialogHandler(strict);
    return result;
}

TEST(TextDialog, FillsControlsAndReadsThemBackOnOk)
{
    std::map<int, std::string> texts{{IDC_DRAWING_TITLE_EDIT, "Old title"}};
    EXPECT_EQ(RunRealDialog(IDOK, texts), IDOK);
    EXPECT_EQ(g_seenText, "Old title");
    EXPECT_EQ(g_caption, "Drawing Title");
    EXPECT_EQ(texts[IDC_DRAWING_TITLE_EDIT], "Typed title");
}

TEST(TextDialog, CancelKeepsTheTexts)
{
    std::map<int, std::string> texts{{IDC_DRAWING_TITLE_EDIT, "Old title"}};
    EXPECT_EQ(RunRealDialog(IDCANCEL, texts), IDCANCEL);
    EXPECT_EQ(texts[IDC_DRAWING_TITLE_EDIT], "Old title");
}

TEST(TextDialog, AMissingTemplateCannotBeMade)
{
    auto strict = ModalSeam::SetDialogHandler(nullptr);
    DialogRequest request;
    request.templateId = 31999;
    EXPECT_EQ(ModalSeam::RunDialog(request), -1);
    ModalSeam::SetDialogHandler(strict);
}

} // namespace
