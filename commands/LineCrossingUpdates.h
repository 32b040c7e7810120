// Keeping the crossing lists of connecting lines right as lines appear and
// disappear through commands. The line code installs what computes the
// crossings; until it does, the commands change no crossing list.
#pragma once

#include "model/OVObjectRecord.h"

#include <cstdint>

class OVDocument;

struct LineCrossingHooks {
    // Computes a line's crossings against the lines whose bounds meet it.
    void (*update)(OVDocument& document, int32_t drawing, OVObjectId line) = nullptr;
    // Takes a line out of the crossing lists of the other lines and empties its own.
    void (*remove)(OVDocument& document, int32_t drawing, OVObjectId line) = nullptr;
};

void SetLineCrossingHooks(const LineCrossingHooks& hooks);
void UpdateLineCrossings(OVDocument& document, int32_t drawing, OVObjectId line);
void RemoveLineCrossings(OVDocument& document, int32_t drawing, OVObjectId line);
