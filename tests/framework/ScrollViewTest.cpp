// The scroll view: positions beyond 16 bits, held inside the drawing, and
// scrolling that moves the drawn pixels and leaves only the new strip to
// paint.
#include "framework/CScrollView.h"

#include <gtest/gtest.h>

namespace {

class CountingScrollView : public CScrollView {
public:
    void OnDraw(HDC) override {}
    void PostNcDestroy() override {} // owned by the test
};

class ScrollFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                                    nullptr));
        ASSERT_TRUE(view.Create(&parent, 1, nullptr));
        ::MoveWindow(view.m_hWnd, 0, 0, 200, 100, TRUE);
    }
    void TearDown() override
    {
        view.DestroyWindow();
        parent.DestroyWindow();
    }
    CWnd parent;
    CountingScrollView view;
};

TEST_F(ScrollFixture, PositionsGoBeyondSixteenBitsAndStayInsideTheDrawing)
{
    view.SetScrollSizes(SIZE{300000, 200000});
    RECT client;
    ::GetClientRect(view.m_hWnd, &client);

    view.ScrollToPosition(POINT{100000, 150000});
    EXPECT_EQ(view.GetScrollPosition().x, 100000);
    EXPECT_EQ(view.GetScrollPosition().y, 150000);
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_POS;
    ::GetScrollInfo(view.m_hWnd, SB_VERT, &info);
    EXPECT_EQ(info.nPos, 150000);

    // Past the end: the last position at which the drawing still fills the window.
    view.ScrollToPosition(POINT{400000, 400000});
    EXPECT_EQ(view.GetScrollPosition().x, 300000 - client.right);
    EXPECT_EQ(view.GetScrollPosition().y, 200000 - client.bottom);
    view.ScrollToPosition(POINT{-5, -5});
    EXPECT_EQ(view.GetScrollPosition().x, 0);
    EXPECT_EQ(view.GetScrollPosition().y, 0);

    // Line and page steps of the bars.
    ::SendMessageA(view.m_hWnd, WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(view.GetScrollPosition().y, client.bottom); // a page is at most the window
    view.ScrollToPosition(POINT{0, 50000});
    ::SendMessageA(view.m_hWnd, WM_VSCROLL, SB_LINEUP, 0);
    EXPECT_EQ(view.GetScrollPosition().y, 48000); // a line is a tenth of a tenth of the drawing
    ::SendMessageA(view.m_hWnd, WM_HSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(view.GetScrollPosition().x, 300000 - client.right);
}

TEST_F(ScrollFixture, ScrollingRepaintsOnlyTheStripThatComesIntoView)
{
    view.SetScrollSizes(SIZE{2000, 2000}, SIZE{50, 50}, SIZE{10, 10});
    ::UpdateWindow(view.m_hWnd);
    ::ValidateRect(view.m_hWnd, nullptr);
    RECT client;
    ::GetClientRect(view.m_hWnd, &client);

    ASSERT_TRUE(view.ScrollBy(0, 10));
    RECT update = {};
    ASSERT_TRUE(::GetUpdateRect(view.m_hWnd, &update, FALSE));
    EXPECT_EQ(update.top, client.bottom - 10);
    EXPECT_EQ(update.bottom, client.bottom);
    EXPECT_EQ(update.left, 0);
    EXPECT_EQ(update.right, client.right);

    // The origin follows: drawing coordinates come out scrolled.
    HDC dc = ::GetDC(view.m_hWnd);
    view.OnPrepareDC(dc);
    POINT origin;
    ::GetViewportOrgEx(dc, &origin);
    EXPECT_EQ(origin.y, -10);
    ::ReleaseDC(view.m_hWnd, dc);

    // Nothing moves at the edge.
    view.ScrollToPosition(POINT{0, 0});
    ::ValidateRect(view.m_hWnd, nullptr);
    EXPECT_FALSE(view.ScrollBy(0, -10));
    EXPECT_FALSE(::GetUpdateRect(view.m_hWnd, &update, FALSE));
}

TEST_F(ScrollFixture, SizesSetAgainKeepTheBarsInStepWithTheWindowAndRepaint)
{
    auto bar = [&](int which) {
        SCROLLINFO info = {};
        info.cbSize = sizeof info;
        info.fMask = SIF_ALL;
        ::GetScrollInfo(view.m_hWnd, which, &info);
        return info;
    };
    view.SetScrollSizes(SIZE{2000, 1500});
    view.ScrollToPosition(POINT{1900, 1400});
    // A larger window holds the position inside the drawing and widens the
    // thumbs; the same sizes set again change nothing of that but repaint.
    ::MoveWindow(view.m_hWnd, 0, 0, 300, 200, TRUE);
    ::UpdateWindow(view.m_hWnd);
    ::ValidateRect(view.m_hWnd, nullptr);
    view.SetScrollSizes(SIZE{2000, 1500});
    RECT client;
    ::GetClientRect(view.m_hWnd, &client);
    EXPECT_EQ(bar(SB_HORZ).nPage, UINT(client.right));
    EXPECT_EQ(bar(SB_VERT).nPage, UINT(client.bottom));
    EXPECT_EQ(bar(SB_HORZ).nMax, 1999);
    EXPECT_EQ(view.GetScrollPosition().x, 2000 - client.right);
    EXPECT_EQ(bar(SB_VERT).nPos, 1500 - client.bottom);
    RECT update = {};
    EXPECT_TRUE(::GetUpdateRect(view.m_hWnd, &update, FALSE));

    // New sizes set the bars again and hold the position inside them.
    view.SetScrollSizes(SIZE{1000, 800});
    EXPECT_EQ(bar(SB_HORZ).nMax, 999);
    EXPECT_EQ(bar(SB_VERT).nMax, 799);
    EXPECT_EQ(view.GetScrollPosition().y, 800 - client.bottom);
    EXPECT_EQ(bar(SB_VERT).nPos, 800 - client.bottom);
}

} // namespace
