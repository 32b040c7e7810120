// Conversion between client and document coordinates at a zoom and scroll
// position, what modalities see of mouse messages, and the 32-bit scroll
// range of a large drawing at a high zoom.
#include "ChartViewFixture.h"

#include "foundation/VModality.h"

namespace {

constexpr int kClient = VModalityHost::kClient;
constexpr int kDocument = VModalityHost::kDocument;

// Keeps the document points of the mouse messages it is offered; takes
// the messages it is told to take.
class RecordingModality : public VModality {
public:
    // No test here sends message 0, so a modality made with the default declines whatever it is
    // offered.
    explicit RecordingModality(UINT takes = 0) : takes_(takes) {}
    bool HandleMessage(const VMessage& message) override
    {
        // Other messages carry no mouse position, so they are kept by number alone. The two
        // vectors can therefore differ in length, and an index into one does not fit the other.
        if (VMessage::IsMouseMessage(message.message))
            points.push_back(message.MousePoint());
        messages.push_back(message.message);
        // True consumes the message; false lets it go on to lower modalities and the view.
        return message.message == takes_;
    }
    std::vector<VPoint> points;
    std::vector<UINT> messages;

private:
    UINT takes_;
};

using ViewCoordinates = ChartViewTest;

TEST_F(ViewCoordinates, PointsConvertAtTheZoomWithTruncation)
{
    ASSERT_TRUE(NewView());
    struct Case {
        int zoom;
        VPoint in;
        int from, to;
        VPoint out;
    };
    // Points are written vertical first. At 75 %, 10 * 75 / 100 = 7.5 becomes 7, and going back 7
    // * 100 / 75 = 9.33 becomes 9, so a round trip can lose a point.
    const Case cases[] = {
        {200, VPoint(50, 100), kClient, kDocument, VPoint(25, 50)},
        {50, VPoint(50, 100), kClient, kDocument, VPoint(100, 200)},
        {75, VPoint(0, 10), kDocument, kClient, VPoint(0, 7)},
        {75, VPoint(0, 7), kClient, kDocument, VPoint(0, 9)},
        {100, VPoint(-5, 30), kDocument, kDocument, VPoint(-5, 30)},
    };
    for (const Case& c : cases) {
        view_->SetZoom(c.zoom);
        const VPoint got = view_->ConvertPoint(c.in, c.from, c.to);
        EXPECT_EQ(got, c.out) << "zoom " << c.zoom << " from " << c.from << " (" << c.in.v << ", " << c.in.h
                              << ") -> (" << got.v << ", " << got.h << ")";
    }
}

TEST_F(ViewCoordinates, ResultsOutsideSixteenBitsAreClampedNotWrapped)
{
    ASSERT_TRUE(NewView());
    // Cut to its low 16 bits, 200000 would come out as 3392, a believable but wrong point;
    // clamping keeps the result at the edge on the correct side.
    view_->SetZoom(10);
    // 20000 client pixels at 10 % are 200000 points: the largest point.
    EXPECT_EQ(view_->ConvertPoint(VPoint(20000, -20000), kClient, kDocument), VPoint(32767, -32768));
    view_->SetZoom(400);
    // 30000 points at 400 % are 120000 pixels: the largest client point.
    EXPECT_EQ(view_->ConvertPoint(VPoint(30000, 30000), kDocument, kClient), VPoint(32767, 32767));
}

TEST_F(ViewCoordinates, ModalitiesSeeMousePointsInDocumentCoordinates)
{
    ASSERT_TRUE(NewView());
    RecordingModality modality;
    ASSERT_TRUE(modality.Install(view_, VModalityHost::kMessageList, VModality::kModalPriority));
    // The zoom in force when a message arrives decides the conversion. Client x 100, y 50 is v 25,
    // h 50 at 200 %, and v 100, h 200 at 50 %.
    view_->SetZoom(200);
    ::SendMessageA(view_->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 50));
    view_->SetZoom(50);
    ::SendMessageA(view_->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(100, 50));
    // Fatal on a mismatch, since the next lines index both points.
    ASSERT_EQ(modality.points.size(), 2u);
    EXPECT_EQ(modality.points[0], VPoint(25, 50));
    EXPECT_EQ(modality.points[1], VPoint(100, 200));
    // The modality is a local object, so it is taken off the view before it goes out of scope.
    modality.Remove();
}

TEST_F(ViewCoordinates, AConsumingModalityKeepsTheMessageFromLowerOnesAndTheView)
{
    ASSERT_TRUE(NewView());
    RecordingModality high(WM_KEYDOWN), low;
    // Priority 7 ranks below kModalPriority, so the high modality is offered each message first.
    ASSERT_TRUE(low.Install(view_, VModalityHost::kMessageList, 7));
    ASSERT_TRUE(high.Install(view_, VModalityHost::kMessageList, VModality::kModalPriority));
    EXPECT_EQ(::SendMessageA(view_->m_hWnd, WM_KEYDOWN, 'A', 0), 0);
    EXPECT_EQ(high.messages, std::vector<UINT>{WM_KEYDOWN});
    EXPECT_TRUE(low.messages.empty());
    ::SendMessageA(view_->m_hWnd, WM_KEYUP, 'A', 0);
    EXPECT_EQ(low.messages, std::vector<UINT>{WM_KEYUP}) << "what the high one declines goes on";

    high.Remove();
    low.Remove();
}

TEST_F(ViewCoordinates, AModalityThatThrowsDoesNotUnwindThroughTheWindowProcedure)
{
    // HandleMessage runs inside the window procedure, and a C++ exception must not travel through
    // the Windows frames that called it. The send is expected to return 0 and the window to live
    // on.
    struct Thrower : VModality {
        bool HandleMessage(const VMessage&) override { throw std::bad_alloc(); }
    } thrower;
    ASSERT_TRUE(NewView());
    ASSERT_TRUE(thrower.Install(view_, VModalityHost::kMessageList, VModality::kModalPriority));
    EXPECT_EQ(::SendMessageA(view_->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5)), 0);
    EXPECT_TRUE(::IsWindow(view_->m_hWnd));
    thrower.Remove();
}

// A drawing of 25 pages (15300 x 19800 points) at 400 % is 61201 x 79201
// pixels: the whole range scrolls, and a click at the far corner arrives
// at the right document point.
TEST_F(ViewCoordinates, ALargeDrawingAtFourHundredPercentScrollsToItsFarCornerAndClicksLandThere)
{
    ASSERT_TRUE(NewView());
    // Height comes first: 19800 points down and 15300 across.
    Drawing()->SetSize(VPoint(19800, 15300));
    view_->SetViewMode(OVDrawingWindow::kZoomOther);
    view_->SetZoom(400);
    // The scroll size depends on the drawing's size and the zoom, so it is set after both. Each
    // side is points * 4 + 1: 15300 gives 61201 and 19800 gives 79201, both beyond 16 bits.
    view_->SetScrollSizeForZoom();
    const SIZE total = static_cast<CScrollView*>(view_)->GetTotalSize();
    EXPECT_EQ(total.cx, 61201);
    EXPECT_EQ(total.cy, 79201);

    // Far outside the range on both axes, so the position stops where the last pixel meets the
    // client edge: total size less client size.
    view_->ScrollToDevicePoint(POINT{1000000, 1000000});
    RECT client;
    ::GetClientRect(view_->m_hWnd, &client);
    const POINT scroll = view_->GetScrollPosition();
    EXPECT_EQ(scroll.x, total.cx - client.right);
    EXPECT_EQ(scroll.y, total.cy - client.bottom);

    RecordingModality modality;
    ASSERT_TRUE(modality.Install(view_, VModalityHost::kMessageList, VModality::kModalPriority));
    ::SendMessageA(view_->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.right - 4, client.bottom - 4));
    ASSERT_EQ(modality.points.size(), 1u);
    // Client position plus scroll position, divided by 4 for 400 %. As scroll.y + client.bottom is
    // 79201, v is 79197 / 4 = 19799 for any window size; likewise h is 61197 / 4 = 15299.
    EXPECT_EQ(modality.points[0].h, (scroll.x + client.right - 4) / 4);
    EXPECT_EQ(modality.points[0].v, (scroll.y + client.bottom - 4) / 4);
    EXPECT_GT(modality.points[0].v, 19700);
    modality.Remove();
}

TEST_F(ViewCoordinates, ScrollingStopsAtTheRangeAndASmallerSizeReturnsToTheStart)
{
    ASSERT_TRUE(NewView());
    Drawing()->SetSize(VPoint(3000, 3000));
    view_->SetScrollSizeForZoom();
    RECT client;
    ::GetClientRect(view_->m_hWnd, &client);
    view_->ScrollToPoint(POINT{-40, -40});
    EXPECT_EQ(view_->GetScrollPoint().x, 0);
    EXPECT_EQ(view_->GetScrollPoint().y, 0);
    // Each axis is limited by itself: 500 lies in range and is kept, while 30000 is cut to the
    // last position, 3001 pixels less the client height.
    view_->ScrollToPoint(POINT{500, 30000});
    EXPECT_EQ(view_->GetScrollPoint().x, 500);
    EXPECT_EQ(view_->GetScrollPoint().y, 3001 - client.bottom);

    EXPECT_FALSE(view_->SetTotalPixels(SIZE{-1, 4000})) << "a negative size is refused";
    EXPECT_EQ(view_->GetScrollPoint().x, 500);
    // Ten pixels narrower than the client area, so nothing is left to scroll across and x returns
    // to 0. The height still exceeds the window, so y stays above 0.
    ASSERT_TRUE(view_->SetTotalPixels(SIZE{client.right - 10, 4000}));
    EXPECT_EQ(view_->GetScrollPoint().x, 0);
    EXPECT_GT(view_->GetScrollPoint().y, 0);
}

TEST_F(ViewCoordinates, AScrollRepaintsOnlyTheUncoveredStrip)
{
    ASSERT_TRUE(NewView());
    Drawing()->SetSize(VPoint(3000, 3000));
    // The paints pending after this are flushed and the rest is validated, so the update rectangle
    // read below comes from the scroll alone.
    view_->SetScrollSizeForZoom();
    ::UpdateWindow(Frame()->m_hWnd);
    ::UpdateWindow(view_->m_hWnd);
    ::ValidateRect(view_->m_hWnd, nullptr);
    RECT client;
    ::GetClientRect(view_->m_hWnd, &client);

    view_->ScrollToPoint(POINT{50, 0});
    RECT update = {};
    ASSERT_TRUE(::GetUpdateRect(view_->m_hWnd, &update, FALSE));
    // Scrolling by 50 moves the existing pixels 50 to the left and uncovers the last 50 columns.
    EXPECT_EQ(update.left, client.right - 50);
    EXPECT_EQ(update.right, client.right);
    EXPECT_EQ(update.top, 0);

    // The repaint draws only the objects in the strip.
    const OVObjectId inStrip = AddObject(8, VRect(10, int16_t(50 + client.right - 20), 40, int16_t(50 + client.right)));
    // With the view scrolled by 50, this object covers client columns 10 to 40, outside the strip,
    // while inStrip covers the last 20 columns.
    const OVObjectId left = AddObject(8, VRect(10, 60, 40, 90));
    // The list gathers ids over time, so it is emptied just before the paint under test.
    RecordingManager::Drawn().clear();
    ::UpdateWindow(view_->m_hWnd);
    EXPECT_EQ(RecordingManager::Drawn(), std::vector<OVObjectId>{inStrip});
    (void)left;
}

} // namespace
