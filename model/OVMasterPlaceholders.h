// The placeholders of master-page texts ("<...>" names that stand for the
// page number, the page count and the like) and their expansion while the
// master page is placed on a page.
#pragma once

#include "foundation/VRect.h"

#include <cstdint>
#include <string>

class OVDocument;
class imgPort;

// The placeholders, by number.
enum OVMasterPlaceholder : int32_t {
    kPlaceholderPageNumber = 0,   // "<Page No.>"
    kPlaceholderEndNumber = 1,    // "<End No.>"
    kPlaceholderDrawingTitle = 2, // "<Drawing Title>"
    kPlaceholderDocName = 3,      // "<Doc Name>"
    kPlaceholderCreated = 4,      // "<Cr Date/Time>"
    kPlaceholderModified = 5,     // "<Mod Date/Time>"
    kPlaceholderPrinted = 6,      // "<Prt Date/Time>"
    kPlaceholderCount = 7,
};

// Finds a placeholder in a styled-text block, searching backwards from the
// character before `*start` (from the end for a null or negative start).
// True with its start, end and number. A block whose text does not lie
// inside its `length` bytes holds none.
bool GetMasterPlaceholder(const void* block, uint32_t length, int32_t* start, int32_t* end, int32_t* index);

// What a placeholder stands for in the document's placement context; "" for
// the drawing's values when the paged drawing is missing.
std::string MasterPlaceholderText(OVDocument& document, int32_t index);

// Draws a styled text in `rect` with its placeholders replaced by the
// document's placement context; false when the editor or a stream cannot be
// set up.
bool ExpandMasterPlaceholders(OVDocument& document, imgPort* port, const VRect& rect, const void* block,
                              uint32_t length);
