// What a printed notecard shows besides its text: the heading on its first
// page ("Notecard for: ..." with the notecard's title) and the page label
// at the foot of every page, formatted as the master page numbers its pages.
#pragma once

#include "foundation/VRect.h"
#include "model/OVObjectRecord.h"

#include <cstdint>
#include <string>

class OVDocument;
class imgPort;

class OVNotecardPrint {
public:
    // Where the heading and the label stand: the heading this far from the
    // page's top, the label this far below the text.
    static constexpr int16_t kHeadingTop = 4;
    static constexpr int16_t kLabelGap = 4;
    static constexpr int32_t kHeadingSize = 16;
    static constexpr int32_t kLabelSize = 12;

    // The heading of the symbol's notecard; empty when it has no title.
    static std::string GetNotecardHeading(OVDocument* document, int32_t drawing, OVObjectId symbol);
    // The label of page `page` of `count`: the master page's page number
    // texts when the document has its defaults, else "Page n".
    static std::string PageLabel(OVDocument* document, int32_t page, int32_t count);
    // Draws the page label centred under `text` (never left of it) and, on
    // page 1, the heading above it.
    static void DrawNotecardPageLabel(OVDocument* document, int32_t drawing, OVObjectId symbol, imgPort* port,
                                      const VRect& text, int32_t page, int32_t count);
};
