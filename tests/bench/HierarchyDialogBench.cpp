// Opening the Show Hierarchy dialog (filled, expanded, the current drawing
// selected) on a document of 1000 drawings: the top drawing, 10 below it,
// 100 below those and 889 below those, each owned by a symbol of its
// parent, some titles alike.
#include "ChartViewBench.h"

#include "commands/OVShowHierarchyDlg.h"
#include "framework/ModalSeam.h"
#include "model/OVDrawing.h"
#include "symbols/OVObjectKind.h"

#include <string>
#include <vector>

namespace {

// Builds a four-level tree of drawings in memory, then times constructing the hierarchy dialog,
// running it and closing it. Each lower drawing is linked both ways: it records its parent drawing
// and the symbol that owns it, and that symbol records it in lowerDrawing. A handler cancels the
// dialog so that the modal loop ends without a user, and it has to be set before the first timed
// run.
int32_t AddLower(OVDocument& document, int32_t parent, const std::string& title)
{
    const OVObjectId symbol = document.GetDrawing(parent)->NewObject(kKindRectangle);
    const int32_t lower = document.NewDrawing(0, 0, false);
    OVDrawing* drawing = document.GetDrawing(lower);
    drawing->stored.parentDrawing = parent;
    drawing->stored.parentSymbol = symbol;
    drawing->SetTitle(title.c_str());
    document.GetDrawing(parent)->GetObject(symbol)->lowerDrawing = lower;
    return lower;
}

} // namespace

int main()
{
    chart_view_bench::BenchApp app("Hierarchy Dialog Bench");
    OVChartWindow* view = chart_view_bench::OpenChartView(app, 900, 700);
    if (!view)
        return 1;
    OVDocument& document = *view->GetOVDocument();
    document.GetDefaults()->askDrawingTitle = 0;
    const int32_t top = view->GetDrawingNumber();
    std::vector<int32_t> second, third;
    for (int i = 0; i < 10; ++i)
        second.push_back(AddLower(document, top, "Level 1." + std::to_string(i)));
    for (int i = 0; i < 100; ++i)
        third.push_back(AddLower(document, second[size_t(i % 10)], "Level 2." + std::to_string(i)));
    // With 300 titles for 889 drawings, numbers 0, 300 and 600 share the title "Level 3.0" and, as
    // 300 is a multiple of 100, the same parent, so drawings with like titles are siblings.
    for (int i = 0; i < 889; ++i)
        AddLower(document, third[size_t(i % 100)], "Level 3." + std::to_string(i % 300)); // some alike
    int drawings = 0;
    // The walk ends at drawing number 0; a wrong count is only reported and the timing still goes
    // ahead.
    for (int32_t d = document.GetRootDrawing(); d; d = document.NextDrawing(d))
        ++drawings;
    if (drawings != 1000)
        std::printf("# %d drawings instead of 1000\n", drawings);

    ModalSeam::SetLiveDialogHandler([](HWND dialog, int) {
        ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    const double ms = chart_view_bench::BestOf(5, [&] {
        OVShowHierarchyDlg dialog(view, OVShowHierarchyDlg::kNormal);
        dialog.DoModal();
    });
    ModalSeam::SetLiveDialogHandler(nullptr);
    std::printf("show_hierarchy_1000 %.1f ms\n", ms);
    chart_view_bench::CloseChartView(app);
    return 0;
}
