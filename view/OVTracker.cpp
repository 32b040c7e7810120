#include "view/OVTracker.h"

#include "foundation/imgPort.h"
#include "model/OVDrawing.h"
#include "symbols/SymbolManager.h"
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

void OVTracker::DrawXorHighlight(OVObjectId object, imgPort* port)
{
    OVDrawing* drawing = view_ && object ? view_->GetDrawing() : nullptr;
    SymbolManager* manager = drawing ? drawing->GetObjectManager(object) : nullptr;
    if (manager && port)
        manager->DrawXorOutline(view_->GetDrawingNumber(), object, port);
}

void OVTracker::ToggleXorHighlight(OVObjectId object)
{
    VModalityHost* window = Owner();
    if (!window || !object)
        return;
    if (imgPort* port = window->AcquirePort()) {
        DrawXorHighlight(object, port);
        port->SetPenMode(kPenCopy);
        window->ReleasePort(port);
    }
}
