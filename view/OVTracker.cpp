#include "view/OVTracker.h"

#include "view/OVChartWindow.h"

bool OVTracker::Start(OVChartWindow* view, VPoint anchor, bool allowDragOut)
{
    if (!view || !view->m_hWnd)
        return false;
    view_ = view;
    RECT client;
    ::GetClientRect(view->m_hWnd, &client);
    const VRect area = VRect::FromRECT(client);
    visibleArea_ = view->ConvertRect(area, VModalityHost::kClient, VModalityHost::kScreen);
    allowDragOut_ = allowDragOut ? 1 : 0;
    return VTracker::Start(view, anchor, kModeLimits);
}
