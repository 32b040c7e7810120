// The placeholders of master-page texts ("<...>" names that stand for the
// page number, the page count and the like) and their expansion while the
// master page is placed on a page. Until the master page is placed on pages
// nothing sets the placing flag, and these find nothing.
#pragma once

#include "foundation/VRect.h"

#include <cstdint>

class OVDocument;
class imgPort;

// Finds a placeholder in a styled-text block, searching backwards from the
// character before `*start` (from the end for a null or negative start).
// True with its start, end and number.
bool GetMasterPlaceholder(const void* block, uint32_t length, int32_t* start, int32_t* end, int32_t* index);

// Draws a styled text in `rect` with its placeholders replaced by the
// document's placement context; false when nothing was drawn.
bool ExpandMasterPlaceholders(OVDocument& document, imgPort* port, const VRect& rect, const void* block,
                              uint32_t length);
