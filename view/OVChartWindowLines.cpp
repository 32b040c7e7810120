// The chart view's presses that start the line tools.
#include "view/OVChartWindow.h"

#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "view/OVChangeConnTracker.h"
#include "view/OVLineCreater.h"
#include "view/OVObjectConnecter.h"

// The window adopts the tracker before Start runs. A refused start is undone with
// AdoptTracker(nullptr), and nothing is deleted here. The defaults are checked first, since
// SetGrid needs them.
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
    // The grid is given after a successful start, with the press point, the grid height before the
    // width, and the document's own snap setting.
    creator->SetGrid(point, VPoint(defaults->gridHeight, defaults->gridWidth), defaults->snapToGrid != 0);
    return true;
}

// Follows the order of StartLineCreation: defaults, adoption, start, grid.
bool OVChartWindow::StartConnection(VPoint point, OVObjectId startSymbol)
{
    OVDocument* document = GetOVDocument();
    const OVDocDefaults* defaults = document ? document->GetDefaults() : nullptr;
    if (!defaults)
        return false;
    auto* connecter = new OVObjectConnecter;
    AdoptTracker(connecter);
    if (!connecter->Start(this, point, startSymbol)) {
        AdoptTracker(nullptr);
        return false;
    }
    // Snapping off, so that Ctrl turns it on during the drag.
    connecter->SetGrid(point, VPoint(defaults->gridHeight, defaults->gridWidth), false);
    return true;
}

// Sets no grid on its tracker, so it needs no document defaults and leaves the remaining checks to
// Start.
bool OVChartWindow::StartConnectionChange(VPoint point, OVObjectId line, int32_t pointNumber)
{
    auto* tracker = new OVChangeConnTracker;
    AdoptTracker(tracker);
    if (!tracker->Start(this, point, line, pointNumber)) {
        AdoptTracker(nullptr);
        return false;
    }
    return true;
}
