#include "view/OVPrintTileIndex.h"

#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVObjectFilter.h"
#include "symbols/SymbolManager.h"
#include "view/OVPrintLayout.h"

#include <algorithm>

bool OVPrintTileIndex::Build(OVDocument* document, int32_t number, int32_t columns, int32_t rows, VPoint pageSize)
{
    tiles_.clear();
    OVDrawing* drawing = document ? document->GetDrawing(number) : nullptr;
    if (!drawing || columns < 1 || rows < 1 || int64_t(columns) * rows > kMaxTiles)
        return false;

    // A tile's left and right depend only on its column and its top and
    // bottom only on its row, each in step with it (held within 16 bits, a
    // run of tiles shares the limit), so the tiles an object meets are a
    // range of columns by a range of rows.
    std::vector<int16_t> lefts(static_cast<size_t>(columns)), rights(static_cast<size_t>(columns));
    for (int32_t column = 0; column < columns; ++column) {
        const VRect tile = OVPrintLayout::TileRect(column + 1, columns, pageSize, 1);
        lefts[size_t(column)] = tile.left;
        rights[size_t(column)] = tile.right;
    }
    std::vector<int16_t> tops(static_cast<size_t>(rows)), bottoms(static_cast<size_t>(rows));
    for (int32_t row = 0; row < rows; ++row) {
        const VRect tile = OVPrintLayout::TileRect(row * columns + 1, columns, pageSize, 1);
        tops[size_t(row)] = tile.top;
        bottoms[size_t(row)] = tile.bottom;
    }

    tiles_.resize(size_t(columns) * size_t(rows));
    for (OVObjectId id = drawing->FirstObject(kFilterListed); id != 0; id = drawing->NextObject(id, kFilterListed)) {
        const OVObjectRecord* record = drawing->GetObject(id);
        SymbolManager* manager = record ? document->GetSymbolManager(record->kind) : nullptr;
        VRect bounds;
        if (!manager || record->groupId != 0 || !manager->GetBounds(number, id, &bounds))
            continue;
        // The tiles it meets, edges included, as the page's own test has it.
        const auto firstColumn = std::lower_bound(rights.begin(), rights.end(), bounds.left) - rights.begin();
        const auto endColumn = std::upper_bound(lefts.begin(), lefts.end(), bounds.right) - lefts.begin();
        const auto firstRow = std::lower_bound(bottoms.begin(), bottoms.end(), bounds.top) - bottoms.begin();
        const auto endRow = std::upper_bound(tops.begin(), tops.end(), bounds.bottom) - tops.begin();
        for (auto row = firstRow; row < endRow; ++row)
            for (auto column = firstColumn; column < endColumn; ++column)
                tiles_[size_t(row) * size_t(columns) + size_t(column)].push_back(id);
    }
    return true;
}

const std::vector<OVObjectId>* OVPrintTileIndex::ObjectsOf(int32_t page) const
{
    if (page < 1 || size_t(page) > tiles_.size())
        return nullptr;
    return &tiles_[size_t(page) - 1];
}
