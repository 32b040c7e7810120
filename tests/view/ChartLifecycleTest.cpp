// A chart view's life: the first view of a new document shows the top
// drawing; a drawing without a window opens one; a destroyed view leaves
// nothing behind in the command centre or the drawing.
#include "ChartViewFixture.h"

#include "foundation/VCommand.h"
#include "foundation/VCommandCenter.h"
#include "framework/Clock.h"
#include "framework/FrameworkIds.h"
#include "model/OVDataKey.h"
#include "support/LoopInput.h"
#include "support/MessageBoxRecorder.h"
#include "support/MessagePump.h"
#include "symbols/LineSymbolManager.h"
#include "symbols/OVLinePoint.h"
#include "symbols/OVObjectKind.h"

#include <functional>

namespace {

using ChartLifecycle = ChartViewTest;

// Does no work and reports success, so the undo entry checked later comes from the command
// centre's bookkeeping alone.
struct NothingCommand : VCommand {
    bool Do(VCommandTarget*) override { return true; }
};

TEST_F(ChartLifecycle, TheFirstViewShowsTheTopDrawingAndTitlesItsFrame)
{
    ASSERT_TRUE(NewView());
    EXPECT_EQ(view_->GetDrawingNumber(), Document()->GetTopDrawing());
    EXPECT_EQ(Document()->GetFirstChartView(), view_);
    EXPECT_EQ(view_->GetZoom(), 100);
    EXPECT_EQ(view_->GetViewMode(), OVDrawingWindow::kZoom100);
    bool listed = false;
    // ForEachWindow returns nothing to test, so the lambda notes a match itself; |= keeps it when
    // windows visited later differ.
    Drawing()->ForEachWindow([&](OVDrawingWindow* window) { listed |= window == view_; });
    EXPECT_TRUE(listed);
    const std::string caption = Frame()->GetWindowText();
    EXPECT_EQ(caption, Document()->GetTitle() + "::" + Drawing()->GetTitle());
}

TEST_F(ChartLifecycle, ADrawingWithoutAWindowOpensOne)
{
    ASSERT_TRUE(NewView());
    const OVObjectId symbol = AddObject(8, VRect(10, 10, 60, 90));
    const int32_t lower = Document()->AddDrawingEntry();
    // Zero stands for no entry, so the number is checked before it is used to look up a drawing.
    ASSERT_NE(lower, 0);
    OVDrawing* drawing = Document()->GetDrawing(lower);
    ASSERT_TRUE(drawing->Init(Document(), lower, Document()->GetTopDrawing(), symbol, false, true));
    HWND frame = nullptr;
    OVDrawingWindow* window = drawing->ShowWindow(&frame);
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->IsChartWindow());
    EXPECT_NE(frame, Frame()->m_hWnd);
    // The cast has no run-time check; it relies on the IsChartWindow result above.
    EXPECT_EQ(static_cast<OVChartWindow*>(window)->GetDrawingNumber(), lower);
    EXPECT_EQ(drawing->FindWindow(true), window);
}

TEST_F(ChartLifecycle, ASecondWindowShowsTheSameDrawingAtTheSameZoom)
{
    ASSERT_TRUE(NewView());
    // The size feeds the scroll check at the end: 2000 at 200 percent is 4000, and the expected
    // total is one more, 4001.
    Drawing()->SetSize(VPoint(2000, 2000));
    ::SendMessageA(Frame()->m_hWnd, WM_COMMAND, MAKEWPARAM(OVChartWindow::kZoom200Command, 0), 0);
    // New Window copies the active child window, so the frame of view_ has to be the active one
    // when the command arrives.
    Frame()->ActivateFrame();
    ::SendMessageA(mainFrame->m_hWnd, WM_COMMAND, MAKEWPARAM(ID_WINDOW_NEW, 0), 0);
    // The command hands back no pointer. The new view is found as the one in the document's list
    // that is not view_, and the cast leaves null if it is no chart window.
    OVChartWindow* second = nullptr;
    for (CView* view : Document()->GetViews())
        if (view != view_)
            second = dynamic_cast<OVChartWindow*>(view);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->GetDrawingNumber(), view_->GetDrawingNumber());
    EXPECT_EQ(second->GetZoom(), 200);
    EXPECT_EQ(second->GetViewMode(), OVDrawingWindow::kZoom200);
    EXPECT_EQ(static_cast<CScrollView*>(second)->GetTotalSize().cx, 4001);
    EXPECT_EQ(Document()->GetFirstChartView(), view_);
}

TEST_F(ChartLifecycle, ADestroyedViewLeavesNoCommandWindowEntryOrActiveView)
{
    ASSERT_TRUE(NewView());
    OVDocument* document = Document();
    OVDrawing* drawing = Drawing();
    VCommandCenter& center = GetCommandCenter();
    center.Init();
    // The handler is called directly, so the activation does not depend on which window Windows
    // gives the focus.
    view_->OnActivateView(true, view_, nullptr);
    EXPECT_EQ(center.ActiveWindow(), static_cast<VCommandTarget*>(view_));
    auto* command = new NothingCommand;
    command->InitCommand(1, false, true);
    ASSERT_TRUE(view_->PostCommand(command));
    // Posting leaves the command pending; it has to run before there is anything to undo. The true
    // result from CanUndo here gives the false one after the destruction its meaning.
    center.ProcessPendingCommands();
    ASSERT_TRUE(center.CanUndo(view_));

    // A second document keeps the first one's drawing table alive.
    const int32_t number = drawing->GetNumber();
    // MFC deletes a document along with its last view. With that turned off, the document can
    // still be questioned after the frame is gone, and this test has to delete it.
    document->SetAutoDelete(false);
    // After DestroyWindow this is just an address to look up in the command centre; nothing may be
    // called through it.
    OVChartWindow* gone = view_;
    Frame()->DestroyWindow();
    view_ = nullptr;
    EXPECT_EQ(center.ActiveWindow(), nullptr);
    EXPECT_FALSE(center.CanUndo(gone));
    EXPECT_EQ(center.UndoList()->FindEntry(gone, VUndoCmdList::kForward, 0), 0u);
    bool listed = false;
    // The drawing is looked up again by its number instead of through the pointer taken before the
    // destruction.
    document->GetDrawing(number)->ForEachWindow([&](OVDrawingWindow*) { listed = true; });
    EXPECT_FALSE(listed);
    EXPECT_EQ(document->GetFirstChartView(), nullptr);
    // Taken out of the template's list first, so that the list does not keep a pointer to a
    // deleted document.
    docTemplate->RemoveDocument(document);
    delete document;
}

// Whatever runs in a view when its document is closed from the keyboard ends
// with it: the mouse is free, no timer of the view fires into what is gone,
// and the command centre holds no active view.
class ClosingUnderWay : public ChartViewTest {
protected:
    // Set in the constructor so that the value is in place before the fixture's SetUp runs.
    ClosingUnderWay() { recording = false; }
    void SetUp() override
    {
        GetCommandCenter().Init();
        ChartViewTest::SetUp();
        // The clock now reads the ticks member through this object, which is why TearDown resets
        // it before anything else.
        Clock::FixTickCount([this] { return ticks; });
    }
    void TearDown() override
    {
        Clock::Reset();
        ChartViewTest::TearDown();
        GetCommandCenter().Init();
    }
    // Hides the fixture's Send and moves the clock on by 600 after the message: a press at 1000 is
    // followed by a release at 1600. That is longer than the 500 ms Windows allows by default for
    // a double click.
    void Send(UINT message, WPARAM keys, VPoint at)
    {
        ChartViewTest::Send(message, keys, at);
        ticks += 600;
    }
    DWORD ticks = 1000;
};

TEST_F(ClosingUnderWay, ClosingTheDocumentEndsADragTextOrPolygonEditingInItsView)
{
    auto symbol = [this] { return AddObject(kKindRectangle, VRect(100, 100, 160, 200)); };
    // Rectangles are given as top, left, bottom, right, so (130, 150) is the middle of the symbol.
    // No button-up follows, which leaves the drag under way.
    auto move = [&] {
        view_->SelectObject(true, symbol());
        Send(WM_LBUTTONDOWN, MK_LBUTTON, VPoint(130, 150));
        Send(WM_MOUSEMOVE, MK_LBUTTON, VPoint(230, 250));
    };
    // Press and release fall on the same point, and the move then comes with no button held, so
    // this connection goes on without a drag.
    auto connectByClicks = [&] {
        symbol();
        Document()->GetDefaults()->paletteTool = kKindConnectingLine;
        Send(WM_LBUTTONDOWN, MK_LBUTTON, VPoint(130, 150));
        Send(WM_LBUTTONUP, 0, VPoint(130, 150));
        Send(WM_MOUSEMOVE, 0, VPoint(300, 400));
    };
    // A failed ASSERT in here leaves just the lambda, not the test; the check for one running
    // modality in the loop below still follows.
    auto editText = [&] {
        const OVObjectId id = symbol();
        const int32_t field = Document()->GetDataKeyField(kKeySymbolText);
        VRect rect;
        ASSERT_TRUE(Drawing()->GetObjectManager(id)->GetTextRect(Drawing()->GetNumber(), id, field, &rect));
        ASSERT_TRUE(view_->BeginTextEdit(id, field, rect, 0, 0, 0));
        GetCommandCenter().RunPendingCommands();
        TypeThroughLoop(app, view_->m_hWnd, "ab");
    };
    auto editPolygon = [&] {
        const OVObjectId polygon = AddObject(kKindPolygon, VRect(100, 100, 250, 300));
        // The triangle touches all four sides of the polygon's rectangle: v runs from 100 to 250
        // and h from 100 to 300.
        OVLinePoint corners[3];
        corners[0].v = 100, corners[0].h = 100, corners[1].v = 100, corners[1].h = 300;
        corners[2].v = 250, corners[2].h = 200;
        auto* lines = dynamic_cast<LineSymbolManager*>(Document()->GetSymbolManager(kKindPolygon));
        ASSERT_TRUE(lines && lines->SetPathPoints(Record(polygon)->fieldsRecord, corners, 3));
        view_->SelectObject(true, polygon);
        ASSERT_TRUE(view_->EditPolygon());
    };
    struct Case {
        const char* name;
        std::function<void()> begin;
        UINT key; // with Ctrl
    };
    const Case cases[] = {
        {"a move, Ctrl+F4", move, VK_F4},
        {"a move, Ctrl+W", move, 'W'},
        {"a connection by clicks, Ctrl+W", connectByClicks, 'W'},
        {"text editing, Ctrl+W", editText, 'W'},
        {"polygon editing, Ctrl+W", editPolygon, 'W'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(NewView());
        Document()->GetDefaults()->askDrawingTitle = 0;
        view_->OnActivateView(true, view_, nullptr);
        c.begin();
        // Proves that the operation really started; otherwise closing an idle view would pass as
        // well.
        ASSERT_EQ(1u, view_->ModalityList(VModalityHost::kMessageList).Count()) << "under way";
        // Answers No to a message box, so that a changed document can close without being saved.
        MessageBoxRecorder saveChanges(IDNO);
        PressKeyThroughLoop(app, view_->m_hWnd, c.key, kLoopControl);
        view_ = nullptr;
        EXPECT_TRUE(docTemplate->GetDocuments().empty()) << "the document closed";
        EXPECT_EQ(nullptr, ::GetCapture());
        EXPECT_EQ(nullptr, GetCommandCenter().ActiveWindow());
        // The condition is never met, so messages are pumped for the whole 60 and a timer left
        // behind gets its chance to fire before the capture is checked again.
        PumpUntil([] { return false; }, 60); // the timers' ticks come and go
        EXPECT_EQ(nullptr, ::GetCapture());
        // Clears away a document that stayed open after a failed expectation, so the next case
        // starts without it.
        app.CloseAllDocuments(false);
    }
}

} // namespace
