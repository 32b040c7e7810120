// Edits a polygon by its vertices. While installed on a chart view the
// polygon shows a handle on every vertex; a press on a vertex or an edge
// drags, removes or inserts a point through the view's line press, a press
// elsewhere inside moves the whole polygon, and a press outside, a menu
// command, Backspace or Delete ends the editing. Trackers it starts run
// above it; it takes the messages again when they end.
#pragma once

#include "foundation/VModality.h"
#include "model/OVObjectRecord.h"

class OVChartWindow;

class OVPolygonEditer : public VModality {
    V_DECLARE_CLASS(OVPolygonEditer, VModality)
    V_DECLARE_NEW(OVPolygonEditer)

    // Below the trackers, so that those it starts run above it.
    static constexpr uint16_t kPriority = 7;

    OVPolygonEditer() { RegisterOwnClass(); }

    // Selects the polygon alone, swaps its selection handles for vertex
    // handles and installs the editor. False without a drawing, for a
    // missing object or one that is not a polygon.
    bool Start(OVChartWindow* view, OVObjectId polygon);

    void Remove() override;
    bool HandleMessage(const VMessage& message) override;
    bool Draw(imgPort* port, const VRect& update) override;

    OVObjectId Polygon() const { return polygon_; }
    // Erases the vertex handles and ends the editing.
    void EndEditing();
    // The view is going: ends without touching it.
    void ForgetView();

private:
    bool OnPress(VPoint point, uint32_t flags);
    bool OnMouseMove(VPoint point, uint32_t flags);
    // Draws the vertex handles once through a port of the view (drawing
    // them again erases them).
    void ToggleHandles();

    OVChartWindow* view_ = nullptr;
    OVObjectId polygon_ = 0;
};
