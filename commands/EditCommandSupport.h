// Small helpers the selection commands share: the drawing of a chart window
// and allocation that answers null when memory runs out.
#pragma once

#include "model/NewInitialised.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVDrawingWindow.h"

#include <new>

namespace editcmd {

// The current drawing of a chart window; null for any other target.
inline OVDrawing* DrawingOfChartWindow(VCommandTarget* window)
{
    auto* view = dynamic_cast<OVDrawingWindow*>(window);
    OVDocument* document = view && view->IsChartWindow() ? view->GetDrawingDocument() : nullptr;
    return document ? document->GetDrawing(view->GetDrawingNumber()) : nullptr;
}

template <typename T>
T* NewOrNull()
{
    try {
        return new T;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Makes and initialises a command for a chart window's drawing; null when
// the window is no chart window or the command cannot be set up.
template <typename T>
VCommand* MakeForChartWindow(VCommandTarget* window, int32_t commandId)
{
    OVDrawing* drawing = DrawingOfChartWindow(window);
    if (!drawing)
        return nullptr;
    return NewInitialised<T>(drawing, commandId);
}

} // namespace editcmd
