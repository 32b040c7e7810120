// What the chart-view benchmarks share: an application with the program's
// document template, a shown main frame of a chosen size holding the chart
// view of a new untitled document, and the best of several timed runs.
#pragma once

#include "framework/CDocTemplate.h"
#include "framework/CMDIFrameWnd.h"
#include "framework/CWinApp.h"
#include "model/OVDocument.h"
#include "resources/resource.h"
#include "shell/OVChildFrame.h"
#include "view/OVChartWindow.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

namespace chart_view_bench {

class BenchApp : public CWinApp {
public:
    explicit BenchApp(const char* name) : CWinApp(name) {}
};

// Adds the document template to `app`, makes its main frame `width` x
// `height` pixels and opens an untitled document; its first chart view, or
// null (said on the output) when the frame or the document cannot be made.
inline OVChartWindow* OpenChartView(BenchApp& app, int width, int height)
{
    auto* docTemplate = new CMultiDocTemplate(IDR_DOCTYPE, RUNTIME_CLASS(OVDocument), RUNTIME_CLASS(OVChildFrame),
                                              RUNTIME_CLASS(OVChartWindow));
    app.AddDocTemplate(docTemplate);
    auto* mainFrame = new CMDIFrameWnd;
    app.m_pMainWnd = mainFrame;
    if (!mainFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
        std::printf("# the main frame could not be made\n");
        return nullptr;
    }
    ::SetWindowPos(mainFrame->m_hWnd, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_SHOWWINDOW);
    auto* document = dynamic_cast<OVDocument*>(docTemplate->OpenDocumentFile(nullptr));
    return document ? document->GetFirstChartView() : nullptr;
}

// Closes the documents and the main frame that OpenChartView made.
inline void CloseChartView(BenchApp& app)
{
    app.CloseAllDocuments(false);
    if (app.m_pMainWnd)
        app.m_pMainWnd->DestroyWindow();
}

// The shortest of `runs` runs, in milliseconds.
inline double BestOf(int runs, const std::function<void()>& run)
{
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        best = std::min(best, ms);
    }
    return best;
}

} // namespace chart_view_bench
