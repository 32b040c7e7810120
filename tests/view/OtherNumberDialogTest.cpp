// The Other number dialog: starting values and ranges by command, refused
// values with the range message, the commands OK makes, the editor taking a
// size during in-place editing and a new zoom centred on the kept point.
#include "ChartViewFixture.h"

#include "foundation/VCommand.h"
#include "foundation/VCommandCenter.h"
#include "framework/ModalSeam.h"
#include "model/OVDataKey.h"
#include "shell/OVOtherDlg.h"
#include "support/MessageBoxRecorder.h"
#include "symbols/SymbolManager.h"
#include "text/TEEditModality.h"
#include "text/TEInPlaceEditor.h"
#include "text/TETextAttrCommands.h"
#include "view/OVCommandMakers.h"

#include <string>
#include <vector>

namespace {

// Runs the real modal dialog on a live view and judges it by DoModal's result, the recorded
// message boxes and the requests that reach the command makers. SetUp registers Recording as the
// maker for two command ranges, so pressing OK logs a request in MadeLog and no command is built.
// Run then installs a ModalSeam handler that fills the edit and presses OK while the dialog is up.
// The log is static and shared by the tests, which is why SetUp empties it. A new zoom leaves no
// request to read, so those tests look at the view itself.
struct Made {
    bool withSelection;
    OVCommandRequest request;
};
// Both instantiations of Recording append here. A reference such as MadeLog()[0] must not be kept
// across another Run, since growth can move the elements.
std::vector<Made>& MadeLog()
{
    static std::vector<Made> log;
    return log;
}

// The flag is a template argument so that each variant has its own address to register; the logged
// value then tells which maker the dialog chose.
template <bool WithSelection>
VCommand* Recording(OVChartWindow*, const OVCommandRequest& request)
{
    MadeLog().push_back({WithSelection, request});
    // With a null command nothing in the document changes, yet OK still ends the dialog with IDOK.
    return nullptr;
}

class OtherNumberDialog : public ChartViewTest {
protected:
    void SetUp() override
    {
        ChartViewTest::SetUp();
        ASSERT_TRUE(NewView());
        MadeLog().clear();
        for (OVCommandRange range : {OVCommandRange::kTextAttributes, OVCommandRange::kSymbolAttribute}) {
            OVCommandMakers::Set(range, true, &Recording<true>);
            OVCommandMakers::Set(range, false, &Recording<false>);
        }
    }
    void TearDown() override
    {
        // The makers are static state that outlives the fixture, so they are put back before the
        // view goes.
        OVCommandMakers::Reset();
        ChartViewTest::TearDown();
    }

    // Runs the dialog for `command`, types `text` and presses OK; what the
    // edit showed at the start goes to `shown`.
    INT_PTR Run(UINT command, const std::string& text, std::string* shown = nullptr, std::string* title = nullptr)
    {
        // The handler captures the arguments of Run by reference, so it must be replaced before
        // Run returns.
        auto previous = ModalSeam::SetLiveDialogHandler([&](HWND dialog, int templateId) {
            EXPECT_EQ(templateId, 261);
            char buffer[64] = {};
            ::GetDlgItemTextA(dialog, OVOtherDlg::kEditId, buffer, sizeof buffer);
            if (shown)
                *shown = buffer;
            if (title) {
                ::GetWindowTextA(dialog, buffer, sizeof buffer);
                *title = buffer;
            }
            ::SetDlgItemTextA(dialog, OVOtherDlg::kEditId, text.c_str());
            ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        });
        OVOtherDlg dialog(command, view_);
        // An accepted value gives IDOK. After a refused one the dialog is still open when the
        // handler has finished, and the result is IDCANCEL.
        const INT_PTR result = dialog.DoModal();
        ModalSeam::SetLiveDialogHandler(previous);
        return result;
    }
};

TEST_F(OtherNumberDialog, WholeNumbersAreReadStrictly)
{
    struct Case {
        const char* text;
        bool ok;
        uint32_t value;
    };
    // 4294967295 is the largest 32-bit value and one more is refused. The twenty nines do not fit
    // 64 bits either, so a parser that wraps round would be caught.
    const Case cases[] = {{"12", true, 12},     {" 7 ", true, 7},           {"0", true, 0},
                          {"", false, 0},       {"abc", false, 0},          {"12x", false, 0},
                          {"-3", false, 0},     {"4294967295", true, 4294967295u},
                          {"4294967296", false, 0}, {"99999999999999999999", false, 0}};
    for (const Case& c : cases) {
        // None of the cases expects 1234, so a success that stores nothing fails the value check.
        uint32_t value = 1234;
        EXPECT_EQ(OVOtherDlg::ParseWholeNumber(c.text, &value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST_F(OtherNumberDialog, AnEightThousandPointDrawingAllowsThreeHundredNinetyEightAndRefusesOne)
{
    EXPECT_EQ(OVOtherDlg::HighestZoomFor(8200, 700), 398u);
    EXPECT_EQ(OVOtherDlg::HighestZoomFor(600, 700), 400u);
    // VPoint takes v first: the drawing becomes 700 high and 8200 wide.
    Drawing()->SetSize(VPoint(700, 8200));
    MessageBoxRecorder boxes;
    std::string shown;
    EXPECT_EQ(Run(OVOtherDlg::kMagnificationCommand, "1", &shown), IDCANCEL) << "refused: stays open";
    EXPECT_EQ(shown, "100");
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "The value must be between 5 and 398.");
    EXPECT_EQ(boxes.Last().caption, "Warning!");
    EXPECT_EQ(boxes.Last().style & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));
    EXPECT_EQ(view_->GetZoom(), 100);
    boxes.Clear();
    EXPECT_EQ(Run(OVOtherDlg::kMagnificationCommand, "399"), IDCANCEL);
    EXPECT_EQ(boxes.Count(), 1u);
    // The upper bound is inclusive: 398 passes where 399 was refused, and the zoom goes straight
    // to the view.
    EXPECT_EQ(Run(OVOtherDlg::kMagnificationCommand, "398"), IDOK);
    EXPECT_EQ(view_->GetZoom(), 398);
    EXPECT_EQ(view_->GetViewMode(), OVDrawingWindow::kZoomOther);
}

TEST_F(OtherNumberDialog, CornerZeroIsAcceptedLineDistanceOneAndNonNumbersAreRefused)
{
    MessageBoxRecorder boxes;
    std::string title;
    EXPECT_EQ(Run(OVOtherDlg::kCornerSizeCommand, "0", nullptr, &title), IDOK);
    EXPECT_EQ(title, "Round Corners");
    ASSERT_EQ(MadeLog().size(), 1u);
    EXPECT_FALSE(MadeLog()[0].withSelection) << "nothing selected: the defaults";
    EXPECT_EQ(MadeLog()[0].request.id, int32_t(OVOtherDlg::kCornerSizeCommand));
    EXPECT_EQ(MadeLog()[0].request.value, 0);
    EXPECT_EQ(boxes.Count(), 0u);

    EXPECT_EQ(Run(OVOtherDlg::kLineDistanceCommand, "1", nullptr, &title), IDCANCEL);
    EXPECT_EQ(title, "Line Distance");
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "The value must be between 2 and 72.");

    // Not a whole number, or past 32 bits: refused, never read as 0.
    for (const char* text : {"abc", "4294967296"}) {
        // Cleared in each round, so that a count of 1 belongs to this text alone.
        boxes.Clear();
        EXPECT_EQ(Run(OVOtherDlg::kCornerSizeCommand, text), IDCANCEL) << text;
        ASSERT_EQ(boxes.Count(), 1u) << text;
        EXPECT_EQ(boxes.Last().text, "The value must be between 0 and 256.");
    }
    EXPECT_EQ(MadeLog().size(), 1u);

    // With a selection the first selected object's value starts, and the
    // selection's command is made.
    const OVObjectId object = AddObject(9, VRect(10, 10, 60, 90));
    // Written straight into the record: the 14 the edit shows can then come only from the selected
    // object.
    Drawing()->GetObject(object)->cornerRounding = 14;
    view_->SelectObject(true, object);
    std::string shown;
    EXPECT_EQ(Run(OVOtherDlg::kCornerSizeCommand, "20", &shown), IDOK);
    EXPECT_EQ(shown, "14");
    ASSERT_EQ(MadeLog().size(), 2u);
    EXPECT_TRUE(MadeLog()[1].withSelection);
    EXPECT_EQ(MadeLog()[1].request.value, 20);
}

TEST_F(OtherNumberDialog, ATextSizeGoesToTheDefaultsOrDuringEditingToTheEditor)
{
    EXPECT_EQ(Run(OVOtherDlg::kTextSizeCommand, "30"), IDOK);
    ASSERT_EQ(MadeLog().size(), 1u);
    EXPECT_FALSE(MadeLog()[0].withSelection);
    EXPECT_EQ(MadeLog()[0].request.attributes.size, 30);
    EXPECT_EQ(MadeLog()[0].request.mask, OVTextAttrMask(kTextAttrSize));

    GetCommandCenter().Init();
    const OVObjectId object = AddObject(8, VRect(20, 30, 120, 230));
    view_->SelectObject(true, object);
    TEInPlaceEditor::Request request;
    request.object = object;
    request.field = Document()->GetDataKeyField(kKeySymbolText);
    // Fills in the frame of the request, so it has to come before BeginTextEdit.
    ASSERT_TRUE(Drawing()->GetObjectManager(object)->GetTextRect(Drawing()->GetNumber(), object, request.field,
                                                                  &request.frame));
    ASSERT_TRUE(view_->BeginTextEdit(request));
    // Drops the entry of the first half. The object is still selected, so an empty log afterwards
    // shows that the running edit took precedence over the selection.
    MadeLog().clear();
    EXPECT_EQ(Run(OVOtherDlg::kTextSizeCommand, "30"), IDOK);
    EXPECT_TRUE(MadeLog().empty()) << "not the selected objects";
    TEEditModality::AttributeRecord record{};
    ASSERT_TRUE(view_->GetTextEdit().Editor()->DoCommand(TEAttrCommand::kCollectAttributes, intptr_t(&record)));
    EXPECT_EQ(record.attr.size, 30);
    view_->CancelTextEdit();
}

TEST_F(OtherNumberDialog, ANewZoomKeepsTheRememberedPointCentred)
{
    SizeFrame(300, 200);
    view_->SetLastPress(VPoint(400, 300)); // v 400, h 300
    EXPECT_EQ(Run(OVOtherDlg::kMagnificationCommand, "150"), IDOK);
    EXPECT_EQ(view_->GetZoom(), 150);
    RECT client;
    ::GetClientRect(view_->m_hWnd, &client);
    const POINT scroll = view_->GetScrollPosition();
    // At 150 % the point h 300, v 400 lies at 300 * 1.5 = 450 across and 400 * 1.5 = 600 down.
    // Scroll position plus half the client size is the centre; the 2 allows for rounding.
    EXPECT_NEAR(scroll.x + client.right / 2, 450, 2);
    EXPECT_NEAR(scroll.y + client.bottom / 2, 600, 2);
}

TEST_F(OtherNumberDialog, WithoutAValueOkIsRefusedAndCancelCloses)
{
    // A drawing without extent leaves no zoom to accept, so even 100 is refused and the view mode
    // stays as it was.
    Drawing()->SetSize(VPoint(0, 0));
    EXPECT_EQ(Run(OVOtherDlg::kMagnificationCommand, "100"), IDCANCEL);
    EXPECT_EQ(view_->GetViewMode(), OVDrawingWindow::kZoom100);
    // Run presses OK, so cancelling needs a handler of its own.
    auto previous = ModalSeam::SetLiveDialogHandler(
        [](HWND dialog, int) { ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); });
    OVOtherDlg dialog(OVOtherDlg::kCornerSizeCommand, view_);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ModalSeam::SetLiveDialogHandler(previous);
    EXPECT_TRUE(MadeLog().empty());
}

} // namespace
