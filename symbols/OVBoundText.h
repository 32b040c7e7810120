// Texts bound to connecting lines: the text's BoundTxtInfo record names its
// line, and the line's BoundTxtInfo list names its texts.
#pragma once

#include "model/OVObjectRecord.h"

#include <cstdint>

class OVDocument;

// Releases a text from its line: the text's placement record is emptied and
// the text leaves the list of the line it names. Nothing happens without the
// document, the drawing, the text, its fields record or the field, or when the
// text is bound to nothing.
void DetachBoundText(OVDocument* document, int32_t drawing, OVObjectId text);
