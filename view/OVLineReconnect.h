// Moves a connecting line from one pair of symbols to another: the old
// symbols' lists of connected lines let go of it, the new ones list it, and
// its connection record becomes exactly `to`. When that cannot be done the
// line is put back on `from`, lists and record, and the answer is false.
#pragma once

#include "model/OVObjectRecord.h"

struct OVLineConnection;
class OVDrawing;

bool ReconnectLine(OVDrawing& drawing, OVObjectId line, const OVLineConnection& from, const OVLineConnection& to);
