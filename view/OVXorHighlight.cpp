/*
 * Draws an object's outline in XOR through its symbol manager, so that a second Toggle over the
 * same pixels takes it away again.
 */
#include "view/OVXorHighlight.h"

#include "foundation/VModalityHost.h"
#include "foundation/imgPort.h"
#include "model/OVDrawing.h"
#include "symbols/SymbolManager.h"
#include "view/OVChartWindow.h"

void OVXorHighlight::Draw(OVChartWindow* view, OVObjectId object, imgPort* port)
{
    OVDrawing* drawing = view && object ? view->GetDrawing() : nullptr;
    SymbolManager* manager = drawing ? drawing->GetObjectManager(object) : nullptr;
    if (manager && port)
        manager->DrawXorOutline(view->GetDrawingNumber(), object, port);
}

void OVXorHighlight::Toggle(VModalityHost* window, OVChartWindow* view, OVObjectId object)
{
    if (!window || !object)
        return;
    if (imgPort* port = window->AcquirePort()) {
        Draw(view, object, port);
        // The port goes back in copy mode, so that the outline's pen mode does not reach its next
        // user.
        port->SetPenMode(kPenCopy);
        window->ReleasePort(port);
    }
}
