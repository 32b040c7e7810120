// A chart view's life: the first view of a new document shows the top
// drawing; a drawing without a window opens one; a destroyed view leaves
// nothing behind in the command centre or the drawing.
#include "ChartViewFixture.h"

#include "foundation/VCommand.h"
#include "foundation/VCommandCenter.h"
#include "framework/FrameworkIds.h"

namespace {

using ChartLifecycle = ChartViewTest;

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
    ASSERT_NE(lower, 0);
    OVDrawing* drawing = Document()->GetDrawing(lower);
    ASSERT_TRUE(drawing->Init(Document(), lower, Document()->GetTopDrawing(), symbol, false, true));
    HWND frame = nullptr;
    OVDrawingWindow* window = drawing->ShowWindow(&frame);
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->IsChartWindow());
    EXPECT_NE(frame, Frame()->m_hWnd);
    EXPECT_EQ(static_cast<OVChartWindow*>(window)->GetDrawingNumber(), lower);
    EXPECT_EQ(drawing->FindWindow(true), window);
}

TEST_F(ChartLifecycle, ASecondWindowShowsTheSameDrawingAtTheSameZoom)
{
    ASSERT_TRUE(NewView());
    Drawing()->SetSize(VPoint(2000, 2000));
    ::SendMessageA(Frame()->m_hWnd, WM_COMMAND, MAKEWPARAM(OVChartWindow::kZoom200Command, 0), 0);
    Frame()->ActivateFrame();
    ::SendMessageA(mainFrame->m_hWnd, WM_COMMAND, MAKEWPARAM(ID_WINDOW_NEW, 0), 0);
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
    view_->OnActivateView(true, view_, nullptr);
    EXPECT_EQ(center.ActiveWindow(), static_cast<VCommandTarget*>(view_));
    auto* command = new NothingCommand;
    command->InitCommand(1, false, true);
    ASSERT_TRUE(view_->PostCommand(command));
    center.ProcessPendingCommands();
    ASSERT_TRUE(center.CanUndo(view_));

    // A second document keeps the first one's drawing table alive.
    const int32_t number = drawing->GetNumber();
    document->SetAutoDelete(false);
    OVChartWindow* gone = view_;
    Frame()->DestroyWindow();
    view_ = nullptr;
    EXPECT_EQ(center.ActiveWindow(), nullptr);
    EXPECT_FALSE(center.CanUndo(gone));
    EXPECT_EQ(center.UndoList()->FindEntry(gone, VUndoCmdList::kForward, 0), 0u);
    bool listed = false;
    document->GetDrawing(number)->ForEachWindow([&](OVDrawingWindow*) { listed = true; });
    EXPECT_FALSE(listed);
    EXPECT_EQ(document->GetFirstChartView(), nullptr);
    docTemplate->RemoveDocument(document);
    delete document;
}

} // namespace
