// What a drawing asks of the windows that show it. The chart and notecard
// views implement it; a drawing keeps the windows in its window list.
#pragma once

#include "foundation/VPoint.h"
#include "foundation/VRect.h"
#include "model/OVObjectRecord.h"

#include <windows.h>

#include <cstdint>

class OVDocument;
class VCommand;

class OVDrawingWindow {
public:
    // Zoom modes; kZoomFitDrawing is recomputed whenever the window or the
    // drawing changes size.
    enum ZoomMode { kZoom200 = 1, kZoom100 = 2, kZoom75 = 3, kZoom50 = 4, kZoomFitDrawing = 5, kZoomOther = 6 };

    virtual ~OVDrawingWindow() = default;

    virtual HWND GetWindowHandle() const = 0;
    // The frame that holds the view; null when there is none.
    virtual HWND GetParentFrameHandle() const = 0;
    // True for chart views (not notecard views).
    virtual bool IsChartWindow() const = 0;

    virtual void InvalidateObject(OVObjectId id) = 0;
    // The object's listed state changed: repaint its place.
    virtual void ObjectListedChanged(bool listed, OVObjectId id) = 0;
    // A rectangle in drawing units, or null for the whole client area.
    virtual void InvalidateDocRect(const VRect* rect) = 0;
    virtual void DrawObjectNow(bool selected, OVObjectId id) = 0;
    virtual void UpdateTitle() = 0;
    // Shows (SW_SHOWNA) or hides (SW_HIDE) the view's frame.
    virtual void ActivateFrame(int showCommand) = 0;

    // Chart views: zoom, scroll size and position.
    virtual int GetZoomMode() const = 0;
    virtual void SetZoomMode(int mode) = 0;
    virtual int GetZoom() const = 0;
    virtual void SetZoom(int percent) = 0;
    // Height in the low half, width in the high half, window pixels.
    virtual void SetTotalSize(uint32_t packedSize) = 0;
    // Window pixels, 32-bit.
    virtual void ScrollToPoint(POINT position) = 0;
    virtual bool IsShapeEditing() const = 0;
    virtual bool IsMasterPage() const = 0;
    // Makes the frame's rulers anew, after bars were docked in it; false
    // when the view shows none.
    virtual bool RecreateRulers() { return false; }
    // Makes the view show a drawing.
    virtual bool SetDrawing(OVDocument* document, int32_t drawing) = 0;
    // The document and the number of the drawing the view shows; null and 0
    // while it shows none.
    virtual OVDocument* GetDrawingDocument() const { return nullptr; }
    virtual int32_t GetDrawingNumber() const { return 0; }
    // Hands a command to the command centre with the view as target; the
    // command centre then owns it. False (the caller keeps the command) for
    // a null command or a view that cannot take one.
    virtual bool PostCommand(VCommand*) { return false; }
    // Starts in-place editing of a text field of an object in its text
    // rectangle (document coordinates). Called by a command while it is
    // performed on the idle pass; false when the view edits no text.
    virtual bool BeginTextEdit(OVObjectId /*object*/, int32_t /*field*/, const VRect& /*rect*/, int32_t /*select*/,
                               int32_t /*first*/, int32_t /*last*/)
    {
        return false;
    }
};
