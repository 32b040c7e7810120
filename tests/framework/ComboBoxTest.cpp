// The combo box object over the system's control: items and selection, a
// control taken over from its parent by id, and owner drawing that reaches
// the object's DrawItem when the real control paints.
#include "framework/CComboBox.h"

#include "support/DibSurface.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr UINT kComboId = 1139;

// Fills its item with red and remembers what it was asked to draw.
class RedCombo : public CComboBox {
public:
    void DrawItem(DRAWITEMSTRUCT* item) override
    {
        actions.push_back(item->itemAction);
        HBRUSH red = ::CreateSolidBrush(RGB(255, 0, 0));
        ::FillRect(item->hDC, &item->rcItem, red);
        ::DeleteObject(red);
    }
    std::vector<UINT> actions;
};

class ComboBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "combo parent", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                                    nullptr));
        // The control paints its field only while it is visible; shown
        // without activation, so that the field never has the focus.
        ::ShowWindow(parent.m_hWnd, SW_SHOWNOACTIVATE);
    }
    void TearDown() override { parent.DestroyWindow(); }
    CWnd parent;
};

TEST_F(ComboBox, HoldsItemsAndASelection)
{
    CComboBox combo;
    CWnd unmade;
    EXPECT_FALSE(combo.Create(CBS_DROPDOWNLIST, RECT{10, 10, 110, 120}, &unmade, kComboId)) << "no parent window";
    ASSERT_TRUE(combo.Create(CBS_DROPDOWNLIST | WS_VISIBLE, RECT{10, 10, 110, 120}, &parent, kComboId));
    EXPECT_EQ(CWnd::FromHandlePermanent(combo.m_hWnd), &combo);
    EXPECT_EQ(::GetDlgItem(parent.m_hWnd, kComboId), combo.m_hWnd);
    EXPECT_FALSE(combo.Create(CBS_DROPDOWNLIST, RECT{10, 10, 110, 120}, &parent, kComboId)) << "made once";
    EXPECT_EQ(combo.GetCount(), 0);
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);
    EXPECT_EQ(combo.AddString("one"), 0);
    EXPECT_EQ(combo.AddString(nullptr), 1);
    EXPECT_EQ(combo.GetCount(), 2);
    EXPECT_EQ(combo.SetCurSel(1), 1);
    EXPECT_EQ(combo.GetCurSel(), 1);
    EXPECT_EQ(combo.SetCurSel(5), CB_ERR) << "no such item";
    EXPECT_FALSE(combo.GetDroppedState());
    combo.DestroyWindow();
    EXPECT_EQ(combo.m_hWnd, nullptr);
}

TEST_F(ComboBox, AnOwnerDrawnControlTakenOverByIdDrawsThroughTheObject)
{
    HWND control = ::CreateWindowExA(0, "COMBOBOX", nullptr,
                                     WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, 10, 10, 80, 120,
                                     parent.m_hWnd, reinterpret_cast<HMENU>(UINT_PTR(kComboId)),
                                     ::GetModuleHandleA(nullptr), nullptr);
    ASSERT_TRUE(control);
    RedCombo combo;
    EXPECT_FALSE(combo.SubclassDlgItem(int(kComboId) + 1, &parent)) << "no such control";
    ASSERT_TRUE(combo.SubclassDlgItem(int(kComboId), &parent));
    EXPECT_EQ(combo.m_hWnd, control);
    combo.AddString("");
    combo.SetCurSel(0);
    EXPECT_NE(combo.SetItemHeight(0, 16), CB_ERR);
    EXPECT_EQ(combo.GetItemHeight(0), 16);
    EXPECT_NE(combo.SetItemHeight(-1, 16), CB_ERR);
    EXPECT_GE(combo.GetItemHeight(-1), 16) << "the field may add its own padding";

    RECT client;
    ::GetClientRect(control, &client);
    DibSurface surface(client.right, client.bottom, RGB(255, 255, 255));
    combo.actions.clear();
    ::SendMessageA(control, WM_PRINTCLIENT, WPARAM(surface.DC()), PRF_CLIENT);
    ASSERT_FALSE(combo.actions.empty()) << "the control asked its parent, which asked the object";
    EXPECT_TRUE(combo.actions.front() & ODA_DRAWENTIRE);
    EXPECT_EQ(surface.Pixel(client.right / 4, client.bottom / 2), RGB(255, 0, 0)) << "the selection field";
    ::DestroyWindow(control);
}

} // namespace
