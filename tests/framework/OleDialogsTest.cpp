// The real Insert Object and Paste Special dialogs of the system, each
// driven once by a user on a timer: what the user picks comes back through
// the framework's dialogs and makes the object in a container item.
#include "framework/COleClientItem.h"
#include "framework/COleInsertDialog.h"
#include "framework/COlePasteSpecialDialog.h"
#include "framework/ModalSeam.h"
#include "support/OleTestServer.h"
#include "support/ThreadDialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// {8E3C0B51-2A7D-4C19-B6E4-51F0A9D3C202}
const CLSID kDialogClass = {0x8e3c0b51, 0x2a7d, 0x4c19, {0xb6, 0xe4, 0x51, 0xf0, 0xa9, 0xd3, 0xc2, 0x02}};
const char kDialogClassName[] = "Orvanta Dialog Test Object";

// Plays the user of a real dialog: once the dialog titled `caption` is up,
// `act` does what the user does (it presses OK or Cancel itself). A dialog
// still up long after is cancelled and fails the test.
class DialogUser {
public:
    DialogUser(const char* caption, std::function<void(HWND)> act) : caption_(caption), act_(std::move(act))
    {
        s_user = this;
        timer_ = ::SetTimer(nullptr, 0, 10, &DialogUser::Tick);
    }
    ~DialogUser()
    {
        ::KillTimer(nullptr, timer_);
        s_user = nullptr;
    }
    bool acted = false;

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        DialogUser* user = s_user;
        HWND dialog = user ? FindThreadDialog(user->caption_.c_str()) : nullptr;
        if (!dialog)
            return;
        if (!user->acted) {
            user->acted = true;
            user->act_(dialog);
        } else if (++user->waited > 300) {
            ADD_FAILURE() << "the dialog did not close";
            ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        }
    }

    static inline DialogUser* s_user = nullptr;
    std::string caption_;
    std::function<void(HWND)> act_;
    UINT_PTR timer_ = 0;
    int waited = 0;
};

struct ListSearch {
    const std::string* text;
    HWND list;
    LRESULT index;
};

BOOL CALLBACK FindListHolding(HWND child, LPARAM parameter)
{
    auto* search = reinterpret_cast<ListSearch*>(parameter);
    char name[32] = {};
    ::GetClassNameA(child, name, sizeof name);
    // The dialog itself may not be shown yet: the control's own style tells.
    if (::lstrcmpiA(name, "ListBox") != 0 || !(::GetWindowLongA(child, GWL_STYLE) & WS_VISIBLE))
        return TRUE;
    const LRESULT found = ::SendMessageA(child, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(search->text->c_str()));
    if (found == LB_ERR)
        return TRUE;
    search->list = child;
    search->index = found;
    return FALSE;
}

// The dialog's visible list box holding `text`, and that entry selected as
// a click would select it; false when there is none.
bool ChooseInList(HWND dialog, const std::string& text)
{
    ListSearch search = {&text, nullptr, LB_ERR};
    ::EnumChildWindows(dialog, FindListHolding, reinterpret_cast<LPARAM>(&search));
    if (!search.list)
        return false;
    ::SendMessageA(search.list, LB_SETCURSEL, WPARAM(search.index), 0);
    ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(search.list), LBN_SELCHANGE),
                   LPARAM(search.list));
    return true;
}

void PressOk(HWND dialog) { ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(::GetDlgItem(dialog, IDOK))); }

class OleDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousInsert_ = ModalSeam::SetInsertObjectHandler(
            [](OLEUIINSERTOBJECTA& request) { return ModalSeam::RunRealInsertObjectDialog(request); });
        previousPaste_ = ModalSeam::SetPasteSpecialHandler(
            [](OLEUIPASTESPECIALA& request) { return ModalSeam::RunRealPasteSpecialDialog(request); });
    }
    void TearDown() override
    {
        ModalSeam::SetInsertObjectHandler(previousInsert_);
        ModalSeam::SetPasteSpecialHandler(previousPaste_);
        ::OleSetClipboard(nullptr);
    }

    OleTestServer server{kDialogClass, kDialogClassName};
    ModalSeam::InsertObjectHandler previousInsert_;
    ModalSeam::PasteSpecialHandler previousPaste_;
};

struct ItemDeleter {
    void operator()(COleClientItem* item) const { item->Delete(); }
};

TEST_F(OleDialogsTest, InsertObjectListsTheRegisteredClassAndMakesTheChosenOne)
{
    COleInsertDialog dialog;
    bool listed = false;
    DialogUser user("Insert Object", [&](HWND window) {
        listed = ChooseInList(window, kDialogClassName);
        PressOk(window);
    });
    ASSERT_EQ(IDOK, dialog.DoModal());
    EXPECT_TRUE(user.acted);
    EXPECT_TRUE(listed);
    EXPECT_EQ(COleInsertDialog::createNewItem, dialog.GetSelectionType());
    EXPECT_TRUE(IsEqualCLSID(kDialogClass, dialog.GetClassID()));
    EXPECT_EQ(DWORD(DVASPECT_CONTENT), dialog.GetDrawAspect());

    std::unique_ptr<COleClientItem, ItemDeleter> item(new COleClientItem(nullptr));
    ASSERT_TRUE(dialog.CreateItem(item.get()));
    EXPECT_EQ(1, server.created);
}

TEST_F(OleDialogsTest, PasteSpecialOffersTheClipboardsObjectAndPastesIt)
{
    server.contents = "from the clipboard";
    IDataObject* data = server.NewClipboardData();
    ASSERT_EQ(S_OK, ::OleSetClipboard(data));
    data->Release();

    COlePasteSpecialDialog dialog(PSF_SELECTPASTE);
    dialog.AddStandardFormats(true);
    bool listed = false;
    DialogUser user("Paste Special", [&](HWND window) {
        listed = ChooseInList(window, kDialogClassName);
        PressOk(window);
    });
    ASSERT_EQ(IDOK, dialog.DoModal());
    EXPECT_TRUE(user.acted);
    EXPECT_TRUE(listed);
    EXPECT_EQ(0, dialog.GetPasteIndex());
    EXPECT_EQ(COlePasteSpecialDialog::pasteNormal, dialog.GetSelectionType());

    std::unique_ptr<COleClientItem, ItemDeleter> item(new COleClientItem(nullptr));
    ASSERT_TRUE(dialog.CreateItem(item.get()));
    ASSERT_NE(nullptr, server.Last());
    EXPECT_EQ("from the clipboard", server.Last()->Contents());
}

} // namespace
