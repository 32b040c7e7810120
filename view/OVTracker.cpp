/*
 * Ties a mouse tracker to one chart view before the base tracker starts the drag, and hands the
 * XOR outlines on to the shared highlight code together with that view.
 */
#include "view/OVTracker.h"

#include "foundation/imgPort.h"
#include "model/OVDrawing.h"
#include "symbols/SymbolManager.h"
#include "view/OVChartWindow.h"
#include "view/OVXorHighlight.h"

bool OVTracker::Start(OVChartWindow* view, VPoint anchor, bool allowDragOut)
{
    if (!view || !view->m_hWnd)
        return false;
    view_ = view;
    RECT client;
    ::GetClientRect(view->m_hWnd, &client);
    const VRect area = VRect::FromRECT(client);
    // Client corners count from the window's own origin, so both are moved to screen positions.
    visibleArea_ = view->ConvertRect(area, VModalityHost::kClient, VModalityHost::kScreen);
    allowDragOut_ = allowDragOut ? 1 : 0;
    return VTracker::Start(view, anchor, kModeLimits);
}

void OVTracker::DrawXorHighlight(OVObjectId object, imgPort* port)
{
    OVXorHighlight::Draw(view_, object, port);
}

void OVTracker::ToggleXorHighlight(OVObjectId object)
{
    OVXorHighlight::Toggle(Owner(), view_, object);
}
