// Bitmap menus: items turned into pictures (also in the document menu at
// start-up, with their columns), measured from their bitmap, drawn into a
// DIB section (the picture, the frame of a selected or checked item, the
// inversion of the selection), and the check mark handed from item to item.
#include "ShellFixture.h"

#include "shell/OVBitmapMenu.h"
#include "shell/OVMainFrame.h"
#include "support/DibSurface.h"

#include <gtest/gtest.h>

namespace {

class BitmapMenus : public ::testing::Test {
protected:
    void SetUp() override
    {
        menu_ = ::CreatePopupMenu();
        for (UINT n = 0; n < 12; ++n)
            ::AppendMenuA(menu_, MF_STRING, 20015 + n, "item");
        ::AppendMenuA(menu_, MF_STRING, 4711, "no picture");
        wrapper.Attach(menu_);
    }
    void TearDown() override
    {
        wrapper.Detach();
        ::DestroyMenu(menu_);
    }
    UINT TypeOf(UINT id)
    {
        MENUITEMINFOA info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_DATA;
        ::GetMenuItemInfoA(menu_, id, FALSE, &info);
        data_ = info.dwItemData;
        return info.fType;
    }
    DRAWITEMSTRUCT Item(UINT action, UINT state, const RECT& rect)
    {
        DRAWITEMSTRUCT item = {};
        item.CtlType = ODT_MENU;
        item.itemID = 20015;
        item.itemAction = action;
        item.itemState = state;
        item.hDC = surface.DC();
        item.rcItem = rect;
        item.itemData = 301;
        return item;
    }

    HMENU menu_ = nullptr;
    ULONG_PTR data_ = 0;
    OVBitmapMenu wrapper;
    DibSurface surface{80, 60, RGB(255, 255, 255)};
};

TEST_F(BitmapMenus, ItemsBecomeOwnerDrawnPicturesAndColumnsStartWhereAsked)
{
    // Four columns of three: new columns at the 4th, 7th and 10th items.
    for (UINT n = 0; n < 12; ++n)
        EXPECT_TRUE(wrapper.SetItemBitmap(20015 + n, 290 + n, n == 3 || n == 6 || n == 9));
    int columns = 1;
    for (UINT n = 0; n < 12; ++n) {
        UINT type = TypeOf(20015 + n);
        EXPECT_TRUE(type & MFT_OWNERDRAW) << n;
        EXPECT_EQ(data_, 290 + n);
        if (type & MFT_MENUBARBREAK)
            ++columns;
    }
    EXPECT_EQ(columns, 4);
    // A bitmap that does not load, or an item that is not there, changes nothing.
    EXPECT_FALSE(wrapper.SetItemBitmap(4711, 9999, false));
    EXPECT_FALSE(TypeOf(4711) & MFT_OWNERDRAW);
    EXPECT_FALSE(wrapper.SetItemBitmap(4712, 290, false));
}

TEST_F(BitmapMenus, AnItemIsMeasuredFromItsBitmapLessTheCheckRoom)
{
    MEASUREITEMSTRUCT item = {};
    item.CtlType = ODT_MENU;
    item.itemID = 20015;
    item.itemData = 301; // a justification picture, 32 x 28
    wrapper.MeasureItem(&item);
    EXPECT_EQ(item.itemWidth, 20u);
    EXPECT_EQ(item.itemHeight, 28u);
}

TEST_F(BitmapMenus, DrawingShowsThePictureFramesTheSelectionAndInvertsIt)
{
    const RECT rect = {4, 4, 44, 34};
    // Plain: the picture's black lines on the white background, no frame.
    DRAWITEMSTRUCT plain = Item(ODA_DRAWENTIRE, 0, rect);
    wrapper.DrawItem(&plain);
    EXPECT_GT(surface.CountPixels(rect, RGB(0, 0, 0)), 40);
    EXPECT_EQ(surface.Pixel(43, 33), RGB(255, 255, 255)); // the item's corner, outside the picture
    EXPECT_EQ(surface.Pixel(2, 2), RGB(255, 255, 255));   // nothing outside the item

    // Selected: the frame is drawn, then the whole item inverted; the
    // frame's corner turns white, the background black.
    surface.Fill(RGB(255, 255, 255));
    DRAWITEMSTRUCT selected = Item(ODA_DRAWENTIRE, ODS_SELECTED, rect);
    wrapper.DrawItem(&selected);
    EXPECT_EQ(surface.Pixel(4, 4), RGB(255, 255, 255));
    EXPECT_EQ(surface.Pixel(43, 33), RGB(255, 255, 255));
    EXPECT_EQ(surface.Pixel(40, 31), RGB(0, 0, 0));
    // The selection moves away: the area is inverted back, the frame stays.
    DRAWITEMSTRUCT away = Item(ODA_SELECT, 0, rect);
    wrapper.DrawItem(&away);
    EXPECT_EQ(surface.Pixel(4, 4), RGB(0, 0, 0));
    EXPECT_EQ(surface.Pixel(43, 33), RGB(0, 0, 0));
    EXPECT_EQ(surface.Pixel(40, 31), RGB(255, 255, 255));

    // Checked: framed, not inverted.
    surface.Fill(RGB(255, 255, 255));
    DRAWITEMSTRUCT checked = Item(ODA_DRAWENTIRE, ODS_CHECKED, rect);
    wrapper.DrawItem(&checked);
    EXPECT_EQ(surface.Pixel(5, 5), RGB(0, 0, 0));
    EXPECT_EQ(surface.Pixel(40, 31), RGB(255, 255, 255));
}

TEST_F(BitmapMenus, TheCheckMarkIsHandedFromItemToItem)
{
    EXPECT_EQ(wrapper.GetCheckedItem(), 0u);
    wrapper.MoveCheckTo(20016);
    EXPECT_EQ(wrapper.GetCheckedItem(), 20016u);
    wrapper.MoveCheckTo(20020);
    EXPECT_EQ(wrapper.GetCheckedItem(), 20020u);
    EXPECT_FALSE(::GetMenuState(menu_, 20016, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_TRUE(::GetMenuState(menu_, 20020, MF_BYCOMMAND) & MF_CHECKED);
    // Going, the wrapper leaves the menu to its owner.
    {
        OVBitmapMenu borrowed;
        borrowed.Attach(menu_);
    }
    EXPECT_TRUE(::IsMenu(menu_));
}

TEST(BitmapMenuBar, TheDocumentMenuShowsPictureColumnsAfterStartUp)
{
    ShellProgram program;
    ASSERT_TRUE(program.Start());
    auto* frame = dynamic_cast<OVMainFrame*>(program.app->m_pMainWnd);
    HMENU bar = ::GetMenu(program.MainWindow());
    HMENU lines = ::GetSubMenu(bar, 3);
    struct Case {
        OVMainFrame::BitmapMenu menu;
        HMENU submenu;
        int columns;
    };
    const Case cases[] = {{OVMainFrame::kLinePaths, ::GetSubMenu(lines, 0), 2},
                          {OVMainFrame::kBeginArrow, ::GetSubMenu(lines, 1), 3},
                          {OVMainFrame::kInsideArrow, ::GetSubMenu(lines, 2), 2},
                          {OVMainFrame::kEndArrow, ::GetSubMenu(lines, 3), 3},
                          {OVMainFrame::kPenWidth, ::GetSubMenu(lines, 4), 1},
                          {OVMainFrame::kJustification, ::GetSubMenu(::GetSubMenu(bar, 2), 5), 4}};
    for (const Case& c : cases) {
        EXPECT_EQ(frame->GetBitmapMenu(c.menu).GetSafeHmenu(), c.submenu) << c.menu;
        int columns = 1;
        int count = ::GetMenuItemCount(c.submenu);
        for (int index = 0; index < count; ++index) {
            MENUITEMINFOA info = {};
            info.cbSize = sizeof info;
            info.fMask = MIIM_FTYPE;
            ::GetMenuItemInfoA(c.submenu, UINT(index), TRUE, &info);
            EXPECT_TRUE(info.fType & MFT_OWNERDRAW) << c.menu << " " << index;
            if (info.fType & MFT_MENUBARBREAK)
                ++columns;
        }
        EXPECT_EQ(columns, c.columns) << c.menu;
        // Each column of the arrows holds the same number of pictures.
        EXPECT_EQ(count % c.columns, 0) << c.menu;
    }
    // The main frame measures the pictures of its menus.
    MEASUREITEMSTRUCT measure = {};
    measure.CtlType = ODT_MENU;
    measure.itemID = 32808;
    measure.itemData = 211;
    EXPECT_TRUE(::SendMessageA(program.MainWindow(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure)));
    EXPECT_EQ(measure.itemHeight, 18u);
}

} // namespace
