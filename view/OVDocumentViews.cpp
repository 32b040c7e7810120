// What the document does with its chart views: the rulers of their frames.
#include "model/OVDocument.h"

#include "framework/CFrameWnd.h"
#include "view/OVChartWindow.h"
#include "view/OVRulerBar.h"
#include "view/OVRulerHost.h"

void OVDocument::ShowRulers()
{
    // While the document is active in place, or has no defaults to read the setting from, the
    // rulers stay as they are.
    if (IsInPlaceActive() || !GetDefaults())
        return;
    const bool show = GetDefaults()->rulersShown != 0;
    for (CView* view : GetViews()) {
        auto* chart = dynamic_cast<OVChartWindow*>(view);
        CFrameWnd* frame = chart ? chart->GetParentFrame() : nullptr;
        // Casting a null frame gives null, so one test skips both other views and unsuitable
        // frames.
        auto* host = dynamic_cast<OVRulerHost*>(frame);
        if (!host)
            continue;
        if (show)
            OVRulerBar::CreatePair(chart, host, frame);
        else
            OVRulerBar::RemovePair(host);
    }
}
