// What the members of a group leave to the group while it places them in a
// new rectangle. On its own, each member's SetRect repaints its old and new
// place, queues its attached lines for routing and marks its group stale
// (which does nothing while the group is being placed); for a group of
// thousands of members that is most of the resize. While a placement is open
// for a drawing, the members' SetRect hands it their painted bounds and their
// lines instead and leaves the marks of the groups being placed. The
// outermost placement of the drawing, when it closes, repaints the union of
// those bounds once (within an open redraw batch, if any), queues each line
// once, in id order, and tells the document's containers of the change once.
// A nested group's placement joins the open one.
#pragma once

#include "foundation/VRect.h"
#include "foundation/VRectUnion.h"
#include "model/OVObjectRecord.h"

#include <cstdint>
#include <vector>

class OVDocument;
struct OVDrawing;

class GroupPlacement {
public:
    // Opened by the group `group` of drawing `groupDrawing` before it places
    // its members, which lie in `drawing`.
    GroupPlacement(OVDocument& document, int32_t groupDrawing, OVObjectId group, int32_t drawing);
    ~GroupPlacement();
    GroupPlacement(const GroupPlacement&) = delete;
    GroupPlacement& operator=(const GroupPlacement&) = delete;

    // The placement that gathers for the document's drawing, or null.
    static GroupPlacement* Open(const OVDocument* document, int32_t drawing);

    // Whether the group of `drawing` is one being placed.
    bool Places(int32_t drawing, OVObjectId group) const;
    // Whether the drawing is shown anywhere, so that bounds are worth adding.
    bool Repaints() const { return repaints_; }
    // A rectangle to repaint when the placement closes.
    void Repaint(const VRect& bounds);
    // A member changed: the containers hear of it when the placement closes.
    void Changed() { changed_ = true; }
    // A line to queue for routing when the placement closes.
    void QueueLine(OVObjectId line)
    {
        // Neighbours share lines: a line met twice in a row is kept once.
        if (lines_.empty() || lines_.back() != line)
            lines_.push_back(line);
    }

private:
    void Finish();

    OVDocument& document_;
    OVDrawing* sheet_;
    int32_t groupDrawing_, drawing_;
    OVObjectId group_;
    GroupPlacement* outer_;
    GroupPlacement* owner_; // the outermost placement of the drawing
    bool repaints_ = false, changed_ = false;
    VRectUnion painted_;
    std::vector<OVObjectId> lines_;
};
