// The Drawing Attributes dialog in a real chart view: what it shows, the
// size in pages that covers the objects, refused page counts and view sizes
// (nothing stored after a refusal), page counts whose size would pass 16
// bits, and a 25 x 25 page drawing at 400 % scrolled to its last page.
#include "ChartViewFixture.h"

#include "commands/OVDrawingAttrDlg.h"
#include "framework/ModalSeam.h"
#include "support/MessageBoxRecorder.h"
#include "symbols/OVObjectKind.h"

#include <functional>
#include <string>

namespace {

// Each test starts with one chart view in a 400 by 300 frame. The tests act inside the callback
// given to Run, because the dialog's controls exist only while it is open, and they copy what they
// need into locals to check afterwards.
class DrawingAttributesDialog : public ChartViewTest {
protected:
    void SetUp() override
    {
        ChartViewTest::SetUp();
        ASSERT_TRUE(NewView());
        SizeFrame(400, 300);
    }

    // Runs the dialog for the view's drawing (or `drawing`); `user` sees the
    // live dialog and presses its buttons; a dialog left open is cancelled.
    INT_PTR Run(const std::function<void(HWND)>& user, int32_t drawing = -1)
    {
        // The handler must be in place before DoModal, which does not return until the dialog has
        // ended. It captures the callback by reference; that holds because the previous handler is
        // put back before Run returns.
        auto previous = ModalSeam::SetLiveDialogHandler([&](HWND dialog, int templateId) {
            EXPECT_EQ(OVDrawingAttrDlg::kTemplateId, UINT(templateId));
            user(dialog);
        });
        // A negative number stands for the view's own drawing. Other numbers go through unchecked,
        // so a test can open the dialog for a drawing that does not exist.
        OVDrawingAttrDlg dialog(Document(), drawing < 0 ? view_->GetDrawingNumber() : drawing, view_,
                                Frame()->m_hWnd);
        const INT_PTR result = dialog.DoModal();
        ModalSeam::SetLiveDialogHandler(previous);
        return result;
    }

    static std::string Text(HWND dialog, int id)
    {
        // The zeroed buffer gives an empty string when the control cannot be read. Text longer
        // than 299 characters is cut off.
        char text[300] = {};
        ::GetDlgItemTextA(dialog, id, text, sizeof text);
        return text;
    }
    // SendMessage returns after the dialog has handled the click, so a refusal, its message box
    // and the corrected field are all there to be read on the next line of a callback.
    static void Press(HWND dialog, int button)
    {
        ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), LPARAM(::GetDlgItem(dialog, button)));
    }
    // Types the three numbers and presses OK.
    static void TypeAndOk(HWND dialog, const char* across, const char* down, const char* viewSize)
    {
        ::SetDlgItemTextA(dialog, OVDrawingAttrDlg::kAcrossEdit, across);
        ::SetDlgItemTextA(dialog, OVDrawingAttrDlg::kDownEdit, down);
        ::SetDlgItemTextA(dialog, OVDrawingAttrDlg::kViewSizeEdit, viewSize);
        Press(dialog, IDOK);
    }
};

TEST_F(DrawingAttributesDialog, ShowsTheDrawingAndCoversItsObjectsWithWholePages)
{
    // VPoint holds the vertical value first and the horizontal one second, so v goes with the
    // pages down and h with the pages across.
    const VPoint page = Document()->GetPageSize();
    Drawing()->SetTitle("Plan");
    // Two pages down and three across, so the dialog must show 3 in the across field and 2 in the
    // down field. Different counts would expose swapped axes.
    Drawing()->SetSize(VPoint(int16_t(page.v * 2), int16_t(page.h * 3)));
    // Reaches 1.5 pages to the right.
    AddObject(kKindRectangle, VRect(10, int16_t(page.h), 50, int16_t(page.h + page.h / 2)));
    // Cleared after the setup, so that the modified flag checked at the end can only come from the
    // accepted dialog.
    Document()->SetModifiedFlag(false);
    std::string title, across, down, viewSize, date;
    const INT_PTR result = Run([&](HWND dialog) {
        title = Text(dialog, OVDrawingAttrDlg::kTitleEdit);
        across = Text(dialog, OVDrawingAttrDlg::kAcrossEdit);
        down = Text(dialog, OVDrawingAttrDlg::kDownEdit);
        viewSize = Text(dialog, OVDrawingAttrDlg::kViewSizeEdit);
        date = Text(dialog, OVDrawingAttrDlg::kDateText);
        ::SetDlgItemTextA(dialog, OVDrawingAttrDlg::kTitleEdit, "Floor");
        // Asks for less than the objects need. The right edge lies at page.h + page.h / 2, so one
        // page across grows to two, while the bottom edge at 50 leaves one page down as typed.
        TypeAndOk(dialog, "1", "1", "100");
    });
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ("Plan", title);
    EXPECT_EQ("3", across);
    EXPECT_EQ("2", down);
    EXPECT_EQ("100", viewSize);
    // Only the fixed start of the text is compared, because the date after it varies.
    EXPECT_EQ(0u, date.find("Last Modified Date:  ")) << date;
    EXPECT_EQ("Floor", Drawing()->GetTitle());
    EXPECT_EQ(page.h * 2, Drawing()->GetSize().h) << "1.5 pages of objects need 2 pages";
    EXPECT_EQ(page.v, Drawing()->GetSize().v);
    EXPECT_TRUE(Document()->IsModified());
}

TEST_F(DrawingAttributesDialog, RefusesPageCountsAndCorrectsTheFirstOffendingField)
{
    struct Case {
        const char* across;
        const char* down;
        int field;
        const char* corrected;
    };
    // The last row fixes the order of the checks: with 30 across and 0 down, the zero is reported
    // first and 30 is left for later. Text that is no number is treated like zero and becomes 1,
    // and counts above 25 become 25.
    const Case cases[] = {
        {"0", "2", OVDrawingAttrDlg::kAcrossEdit, "1"},
        {"3", "0", OVDrawingAttrDlg::kDownEdit, "1"},
        {"x", "2", OVDrawingAttrDlg::kAcrossEdit, "1"},
        {"26", "2", OVDrawingAttrDlg::kAcrossEdit, "25"},
        {"3", "30", OVDrawingAttrDlg::kDownEdit, "25"},
        {"30", "0", OVDrawingAttrDlg::kDownEdit, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.across) + " x " + c.down);
        MessageBoxRecorder boxes;
        std::string corrected;
        HWND focus = nullptr;
        // After the refusal the callback leaves the dialog open, so Run ends it with IDCANCEL. An
        // IDOK here would mean that the bad count had been accepted.
        const INT_PTR result = Run([&](HWND dialog) {
            TypeAndOk(dialog, c.across, c.down, "100");
            corrected = Text(dialog, c.field);
            // Focus has to be compared while the dialog is live, since its controls are gone once
            // Run returns. Null records that the focus was somewhere other than the corrected
            // field.
            focus = ::GetFocus() == ::GetDlgItem(dialog, c.field) ? ::GetFocus() : nullptr;
        });
        EXPECT_EQ(IDCANCEL, result) << "a dialog left open ends with IDCANCEL";
        // An assertion rather than an expectation, because Last() below needs a recorded box.
        ASSERT_EQ(1u, boxes.Count());
        EXPECT_EQ("Number of pages is invalid.", boxes.Last().text);
        EXPECT_EQ("Invalid Entry", boxes.Last().caption);
        EXPECT_EQ(UINT(MB_ICONERROR), boxes.Last().style & MB_ICONMASK);
        EXPECT_EQ(c.corrected, corrected);
        EXPECT_NE(nullptr, focus);
    }
}

TEST_F(DrawingAttributesDialog, ViewSizesOutsideFiveToFourHundredAreRefused)
{
    struct Case {
        const char* size;
        bool taken;
    };
    // The values lie on both sides of each limit: 4 and 401 are just outside, 5 and 400 are the
    // outermost sizes taken.
    for (const Case& c : {Case{"4", false}, Case{"401", false}, Case{"5", true}, Case{"400", true}}) {
        SCOPED_TRACE(c.size);
        MessageBoxRecorder boxes;
        // Read anew on each pass, because an accepted size changes the zoom of the view that the
        // passes share.
        const int zoomBefore = view_->GetZoom();
        const INT_PTR result = Run([&](HWND dialog) { TypeAndOk(dialog, "1", "1", c.size); });
        if (c.taken) {
            EXPECT_EQ(IDOK, result);
            EXPECT_EQ(0u, boxes.Count());
            EXPECT_EQ(std::atoi(c.size), view_->GetZoom());
            EXPECT_EQ(OVDrawingWindow::kZoomOther, view_->GetViewMode());
        } else {
            EXPECT_EQ(IDCANCEL, result);
            ASSERT_EQ(1u, boxes.Count());
            EXPECT_EQ("View scale size must be between 5 and 400.", boxes.Last().text);
            EXPECT_EQ("Invalid Entry", boxes.Last().caption);
            EXPECT_EQ(zoomBefore, view_->GetZoom());
        }
    }
}

TEST_F(DrawingAttributesDialog, ARefusedOkStoresNothingThatCancelWouldKeep)
{
    const VColor before = Drawing()->stored.background;
    const std::string title = Drawing()->GetTitle();
    Document()->SetModifiedFlag(false);
    // Each pass fails a different check. With "100" the across count is 0 and the page check
    // refuses; with "4" the pages are 1 x 1 and pass, so the view size check refuses.
    for (const char* viewSize : {"100", "4"}) {
        SCOPED_TRACE(viewSize);
        MessageBoxRecorder boxes;
        Run([&](HWND dialog) {
            // The colour popup writes the chosen colour into the dialog.
            auto* receiver = dynamic_cast<OVColorReceiver*>(CWnd::FromHandlePermanent(dialog));
            // FromHandlePermanent finds only a window object already attached to the handle, which
            // is the real dialog and not a temporary wrapper that would fail the cast. A failure
            // here leaves just the callback, and Run then cancels the dialog.
            ASSERT_NE(nullptr, receiver);
            receiver->SetChosenColor(VColor(VColor::kColor, 0xFFFF, 0, 0));
            ::SetDlgItemTextA(dialog, OVDrawingAttrDlg::kTitleEdit, "Other");
            TypeAndOk(dialog, viewSize[0] == '1' ? "0" : "1", "1", viewSize);
            // Cancelling after the refused OK shows that neither step stored the colour or the
            // title.
            Press(dialog, IDCANCEL);
        });
        EXPECT_EQ(1u, boxes.Count());
        EXPECT_EQ(before.red, Drawing()->stored.background.red);
        EXPECT_EQ(before.kind, Drawing()->stored.background.kind);
        EXPECT_EQ(title, Drawing()->GetTitle());
        EXPECT_FALSE(Document()->IsModified());
    }
}

TEST_F(DrawingAttributesDialog, APageTooLargeForTwentyFivePagesIsRefused)
{
    // 25 pages of 1400 points make 35000, beyond the 32767 a 16-bit size can hold, although 25 is
    // within the normal limit.
    Document()->SetPageSize(VPoint(792, 1400), 100);
    MessageBoxRecorder boxes;
    std::string corrected;
    Run([&](HWND dialog) {
        TypeAndOk(dialog, "25", "1", "100");
        corrected = Text(dialog, OVDrawingAttrDlg::kAcrossEdit);
        // The corrected count is typed back in and must be taken without a second message, which
        // is why one box is expected for two presses of OK. 23 x 1400 = 32200 fits.
        TypeAndOk(dialog, corrected.c_str(), "1", "100");
    });
    ASSERT_EQ(1u, boxes.Count());
    EXPECT_EQ("Number of pages is invalid.", boxes.Last().text);
    EXPECT_EQ("23", corrected) << "23 pages of 1400 points are the most within 32767";
    EXPECT_EQ(23 * 1400, Drawing()->GetSize().h);
    EXPECT_GT(Drawing()->GetSize().v, 0);
}

TEST_F(DrawingAttributesDialog, ObjectsNearTheEdgeHoldTheCoveringSizeWithinSixteenBits)
{
    Document()->SetPageSize(VPoint(792, 1400), 100);
    // Reaches past 23 pages: whole pages would be 24 x 1400 = 33600.
    Drawing()->SetSize(VPoint(792, 32767));
    // The right edge at 32700 lies beyond 23 pages, which end at 32200, so one page across is not
    // enough. The size stops at 32767 instead of going on to a whole 24th page.
    AddObject(kKindRectangle, VRect(10, 32300, 50, 32700));
    Run([&](HWND dialog) { TypeAndOk(dialog, "1", "1", "100"); });
    EXPECT_EQ(32767, Drawing()->GetSize().h);
}

TEST_F(DrawingAttributesDialog, TwentyFivePagesAtFourHundredPercentScrollToTheLastPage)
{
    const VPoint page = Document()->GetPageSize();
    // The object ends 2 points short of the drawing's far corner, so it can be seen only if the
    // view really reaches the last page.
    AddObject(kKindRectangle, VRect(int16_t(page.v * 25 - 60), int16_t(page.h * 25 - 60), int16_t(page.v * 25 - 2),
                                    int16_t(page.h * 25 - 2)));
    ASSERT_EQ(IDOK, Run([&](HWND dialog) { TypeAndOk(dialog, "25", "25", "400"); }));
    const SIZE expected = OVWindow::ScrollSizeFor(Drawing()->GetSize(), 400);
    // Makes sure the case is worth testing: the scrolled width must be more than a signed 16-bit
    // value can hold.
    ASSERT_GT(expected.cx, 32767);
    SCROLLINFO bar = {};
    bar.cbSize = sizeof bar;
    bar.fMask = SIF_RANGE | SIF_PAGE;
    ASSERT_TRUE(::GetScrollInfo(view_->m_hWnd, SB_HORZ, &bar));
    // A scroll bar's range includes its maximum and starts at 0 here, so the full size is nMax +
    // 1.
    EXPECT_EQ(expected.cx, bar.nMax + 1);
    ASSERT_TRUE(::GetScrollInfo(view_->m_hWnd, SB_VERT, &bar));
    EXPECT_EQ(expected.cy, bar.nMax + 1);

    // The point asked for is the far end of the content. The view must stop one client area before
    // it, so that the last page fills the window with nothing beyond it.
    view_->ScrollToDevicePoint(POINT{expected.cx, expected.cy});
    RECT client;
    ::GetClientRect(view_->m_hWnd, &client);
    EXPECT_EQ(expected.cx - client.right, view_->GetScrollPosition().x);
    EXPECT_EQ(expected.cy - client.bottom, view_->GetScrollPosition().y);
    DibSurface surface(client.right, client.bottom);
    Paint(surface);
    // The object in the bottom-right corner is painted.
    EXPECT_EQ(RGB(0, 0, 0), surface.Pixel(client.right - 20, client.bottom - 20));
}

TEST_F(DrawingAttributesDialog, ADrawingThatIsGoneKeepsTheDialogOpenUntilCancel)
{
    std::string title;
    // No drawing has the number 9999. The dialog still opens, with an empty title, and OK does not
    // close it.
    const INT_PTR result = Run(
        [&](HWND dialog) {
            title = Text(dialog, OVDrawingAttrDlg::kTitleEdit);
            TypeAndOk(dialog, "1", "1", "100");
        },
        9999);
    EXPECT_EQ(IDCANCEL, result) << "a dialog left open ends with IDCANCEL";
    EXPECT_EQ("", title);
}

} // namespace
