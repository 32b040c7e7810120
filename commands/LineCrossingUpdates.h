// Keeping the crossing lists of connecting lines right as lines appear and
// disappear through commands: the document's own crossing code, or what a
// test installs in its place to watch which lines are renewed. Many lines at
// once are handled in one walk of the drawing's lines, not one walk each.
#pragma once

#include "model/OVObjectRecord.h"

#include <cstdint>
#include <vector>

class OVDocument;

struct LineCrossingHooks {
    // Null: the document's UpdateLineCrossings and RemoveLineCrossings.
    // Computes a line's crossings against the lines whose bounds meet it.
    void (*update)(OVDocument& document, int32_t drawing, OVObjectId line) = nullptr;
    // Takes a line out of the crossing lists of the other lines and empties its own.
    void (*remove)(OVDocument& document, int32_t drawing, OVObjectId line) = nullptr;
};

void SetLineCrossingHooks(const LineCrossingHooks& hooks);
void UpdateLineCrossings(OVDocument& document, int32_t drawing, OVObjectId line);
void RemoveLineCrossings(OVDocument& document, int32_t drawing, OVObjectId line);

// The same for every line of `lines` (other ids are passed over).
void UpdateLineCrossings(OVDocument& document, int32_t drawing, const std::vector<OVObjectId>& lines);
void RemoveLineCrossings(OVDocument& document, int32_t drawing, const std::vector<OVObjectId>& lines);
