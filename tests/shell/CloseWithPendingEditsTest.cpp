// Closing a document whose views still hold undoable edits: the edits are
// made final while the windows go, and what they do to the document's
// windows (a deleted symbol's lower level closes its own window) must not
// leave the close working on windows that are gone.
#include "ShellFixture.h"

#include "foundation/VCommandCenter.h"
#include "framework/CDocManager.h"
#include "framework/CDocTemplate.h"
#include "framework/CFrameWnd.h"
#include "framework/FrameworkIds.h"
#include "model/OVDocDefaults.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "symbols/OVObjectKind.h"
#include "support/MessageBoxRecorder.h"
#include "support/MessagePump.h"
#include "view/OVChartWindow.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr UINT kDeleteCommand = 32004;      // Edit > Clear
constexpr UINT kLowerLevelCommand = 32042;  // Symbols > Lower Level

void Settle()
{
    for (int pass = 0; pass < 10; ++pass) {
        PumpMessages();
        if (!GetCommandCenter().RunPendingCommands())
            break;
    }
    PumpMessages();
}

// A key pressed with Ctrl held, through the program's loop: the
// application's translation first (the frame's accelerators), then dispatch.
void PressWithControl(CWinApp& app, HWND window, UINT key)
{
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    ::SetKeyboardState(keys);
    MSG message = {};
    message.hwnd = window;
    message.message = WM_KEYDOWN;
    message.wParam = key;
    message.lParam = 1;
    if (!app.PreTranslateMessage(&message)) {
        ::TranslateMessage(&message);
        ::DispatchMessageA(&message);
    }
    keys[VK_CONTROL] = 0;
    ::SetKeyboardState(keys);
}

BOOL CALLBACK CollectFrames(HWND window, LPARAM list)
{
    if (dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(window)))
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

OVChartWindow* ChartViewOf(OVDocument* document, int32_t drawing)
{
    for (CView* view : document->GetViews())
        if (auto* chart = dynamic_cast<OVChartWindow*>(view))
            if (chart->GetDrawingNumber() == drawing)
                return chart;
    return nullptr;
}

// Selects `symbol` alone in its drawing.
void SelectOnly(OVDrawing* drawing, OVObjectId symbol)
{
    drawing->SelectAll(false);
    drawing->SelectObject(true, symbol);
    drawing->summaryStale = 1;
}

// An oval in the view's drawing with a lower level, made and opened in a
// window of its own by Symbols > Lower Level; the lower level's view.
OVChartWindow* OvalWithOpenLowerLevel(OVChartWindow* view, OVObjectId* symbol)
{
    OVDocument* document = view->GetOVDocument();
    OVDrawing* drawing = view->GetDrawing();
    *symbol = drawing->NewObject(kKindOval);
    drawing->GetObject(*symbol)->bounds = VRect(40, 40, 100, 140);
    SelectOnly(drawing, *symbol);
    ::SendMessageA(view->m_hWnd, WM_COMMAND, MAKEWPARAM(kLowerLevelCommand, 0), 0);
    Settle();
    const OVObjectRecord* record = view->GetDrawing()->GetObject(*symbol);
    return record && record->lowerDrawing ? ChartViewOf(document, record->lowerDrawing) : nullptr;
}

TEST(CloseWithPendingEdits, CtrlWAfterDeletingASymbolWhoseLowerLevelsAreOpenClosesEveryWindow)
{
    ShellProgram program;
    ASSERT_TRUE(program.Start());
    auto* document =
        dynamic_cast<OVDocument*>(program.app->m_pDocManager->GetTemplates().front()->GetDocuments().front());
    ASSERT_TRUE(document);
    document->GetDefaults()->askDrawingTitle = 0;
    OVChartWindow* topView = ChartViewOf(document, document->GetTopDrawing());
    ASSERT_TRUE(topView);

    // A symbol whose lower level holds a symbol with a lower level of its
    // own, both levels open in windows of their own.
    OVObjectId symbol = 0, inner = 0;
    OVChartWindow* lowerView = OvalWithOpenLowerLevel(topView, &symbol);
    ASSERT_TRUE(lowerView);
    ASSERT_TRUE(OvalWithOpenLowerLevel(lowerView, &inner));
    ASSERT_EQ(document->Frames().size(), 3u);

    // Deleted in the top window, OK to the warning about its lower levels:
    // the deletion waits in the undo list, made final when the window goes.
    SelectOnly(topView->GetDrawing(), symbol);
    {
        MessageBoxRecorder boxes(IDOK);
        ::SendMessageA(topView->m_hWnd, WM_COMMAND, MAKEWPARAM(kDeleteCommand, 0), 0);
        Settle();
        EXPECT_EQ(boxes.Count(), 1u) << "the warning about the lower levels";
    }
    ASSERT_FALSE(topView->GetDrawing()->GetObject(symbol)->listed);

    // Ctrl+W in the top window, without saving: one question, and the
    // document goes with all its windows.
    MessageBoxRecorder boxes(IDNO);
    PressWithControl(*program.app, topView->m_hWnd, 'W');
    Settle();
    EXPECT_EQ(boxes.Count(), 1u) << "the question about saving, once";
    EXPECT_EQ(program.app->m_pDocManager->GetOpenDocumentCount(), 0);
    std::vector<HWND> frames;
    ::EnumChildWindows(program.MainWindow(), &CollectFrames, reinterpret_cast<LPARAM>(&frames));
    EXPECT_TRUE(frames.empty()) << "no document window is left";
}

} // namespace
