// The chart view's presses that start the line tools.
#include "view/OVChartWindow.h"

#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "view/OVLineCreater.h"

bool OVChartWindow::StartLineCreation(VPoint point, int32_t kind)
{
    OVDocument* document = GetOVDocument();
    const OVDocDefaults* defaults = document ? document->GetDefaults() : nullptr;
    if (!defaults)
        return false;
    auto* creator = new OVLineCreater;
    AdoptTracker(creator);
    if (!creator->Start(this, point, kind)) {
        AdoptTracker(nullptr);
        return false;
    }
    creator->SetGrid(point, VPoint(defaults->gridHeight, defaults->gridWidth), defaults->snapToGrid != 0);
    return true;
}
