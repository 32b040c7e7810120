// Which objects each page tile of a print job draws: the listed objects
// outside groups whose bounds meet the tile, in stacking order, found in one
// walk over the drawing instead of a walk over all of it for every page.
#pragma once

#include "foundation/VPoint.h"
#include "model/OVObjectRecord.h"

#include <cstdint>
#include <vector>

class OVDocument;

class OVPrintTileIndex {
public:
    // The most tiles indexed; a larger grid is printed without the index.
    static constexpr int32_t kMaxTiles = 0xFFFE;

    // Indexes drawing `number` of `document` for a grid of `columns` x
    // `rows` tiles of `pageSize` (OVPrintLayout::TileRect with a shift of 1,
    // as the pages print); false, with nothing indexed, without the drawing
    // or for a grid of more than kMaxTiles.
    bool Build(OVDocument* document, int32_t number, int32_t columns, int32_t rows, VPoint pageSize);
    bool IsBuilt() const { return !tiles_.empty(); }
    // The objects whose bounds meet page `page` (from 1, across then down),
    // bottom to top; null when nothing is indexed or the page is outside
    // the grid.
    const std::vector<OVObjectId>* ObjectsOf(int32_t page) const;

private:
    std::vector<std::vector<OVObjectId>> tiles_;
};
