/*
 * Draws the objects of the document's master drawing onto another drawing, one page-sized tile at
 * a time. PlaceMasterItems works out the page size, the grid of tiles and the page count, then
 * passes each tile to DrawMasterItemsOnTile. That method lends each record a placed rectangle,
 * draws it and puts the record back, so the master itself ends unchanged. The placement context
 * set on the document lasts only for one tile.
 */
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVMasterPage.h"

#include "foundation/VGeometry.h"
#include "symbols/OVShapeArray.h"
#include "symbols/SymbolManager.h"

#include <algorithm>

namespace {

constexpr int16_t kWholeClip = 32000;
constexpr int32_t kPageNumberKind = 14;
constexpr int32_t kPageOfPagesKind = 15;
constexpr int32_t kLastItemKind = 20;

int16_t Clamp16(int32_t value)
{
    // Pins instead of wrapping: 50 rows of 700 give 35000, which becomes 32767, where a plain cast
    // would give -30536.
    return int16_t(value < -32768 ? -32768 : value > 32767 ? 32767 : value);
}

// A member of a group that stands on the same drawing is drawn by its group.
bool DrawnByItsGroup(const OVDrawing& drawing, const OVObjectRecord& record)
{
    if (record.groupId == 0)
        return false;
    // A member whose group is missing or not listed here still has to be drawn on its own.
    const OVObjectRecord* group = drawing.GetObject(record.groupId);
    return group && group->IsListed();
}

} // namespace

OVObjectId OVDrawing::FindObjectOfKind(int32_t kind, OVObjectFilter filter) const
{
    // The first match in the filter's order wins; 0 ends the walk and also reports that nothing
    // matched.
    for (OVObjectId id = FirstObject(filter); id != 0; id = NextObject(id, filter))
        if (GetObject(id)->kind == kind)
            return id;
    return 0;
}

bool OVDrawing::PlaceMasterItems(OVDrawing* drawing, imgPort* port, const VRect* clip, const VPoint* pageSize,
                                 int32_t count)
{
    OVDocument* document = drawing ? drawing->document : nullptr;
    if (!document || !port)
        return false;
    // Having no master drawing counts as success, since there is nothing to place; only a missing
    // drawing, document or port returns false.
    OVDrawing* master = document->GetDrawing(document->GetMasterPageDrawing());
    if (!master)
        return true;

    const VRect clipRect = clip ? *clip : VRect(0, 0, kWholeClip, kWholeClip);
    VPoint page = document->GetPageSize();
    if (pageSize)
        page = *pageSize;
    // A side of 0 (a drawing of size 0, a printer page of 0) stands for the
    // default page, as everywhere else.
    if (page.h <= 0)
        page.h = OVDocument::kLetterWidth;
    if (page.v <= 0)
        page.v = OVDocument::kLetterHeight;

    const VPoint size = drawing->GetSize();
    // The added 1 lets a drawing one unit short still count in full: size 999 with page 500 gives
    // 2 columns. A further part page gets no tile, so 1300 also gives 2.
    const int32_t columns = std::max<int32_t>(1, (int32_t(size.h) + 1) / page.h);
    const int32_t rows = std::max<int32_t>(1, (int32_t(size.v) + 1) / page.v);
    if (count == 0)
        count = columns * rows;

    const bool onAllPages = (master->stored.flags & OVDrawingStoredPart::kOnAllPages) != 0;
    if (!onAllPages) {
        // The objects other than the page numbers are placed once, against
        // the whole drawing; the page numbers are skipped there (count -1).
        master->stored.flags |= OVDrawingStoredPart::kOnAllPages;
        // The flag set above makes this nested call take the other branch; without it the call
        // would repeat itself endlessly. With the drawing's own size as page, the grid normally
        // comes to a single tile.
        PlaceMasterItems(drawing, port, &clipRect, &size, -1);
        master->stored.flags &= uint16_t(~OVDrawingStoredPart::kOnAllPages);
    }

    int32_t number = 1;
    for (int32_t row = 0; row < rows; ++row) {
        for (int32_t column = 0; column < columns; ++column, ++number) {
            // Rectangles take top, left, bottom, right: row 1, column 0 of a page 500 wide and 700
            // high is (700, 0, 1400, 500).
            const VRect tile(Clamp16(row * page.v), Clamp16(column * page.h), Clamp16((row + 1) * page.v),
                             Clamp16((column + 1) * page.h));
            DrawMasterItemsOnTile(port, master, drawing, tile, clipRect, !onAllPages, number, count);
        }
    }
    return true;
}

void OVDrawing::DrawMasterItemsOnTile(imgPort* port, OVDrawing* master, OVDrawing* paged, const VRect& tile,
                                      const VRect& clip, bool pageNumbersOnly, int32_t page, int32_t count)
{
    OVDocument* document = master ? master->document : nullptr;
    if (!document || !paged || !RectsIntersect(tile, clip))
        return;
    // Set only after the early return above, so every set is matched by the clear at the end.
    document->SetPlacementContext(Clamp16(page), Clamp16(count), paged->number);

    const VPoint masterSize = master->GetSize();
    const VRect reference(0, 0, masterSize.v, masterSize.h);
    for (OVObjectId id = master->FirstObject(kFilterAllListed); id != 0;
         id = master->NextObject(id, kFilterAllListed)) {
        OVObjectRecord* record = master->GetObject(id);
        const int32_t kind = record->kind;
        const bool pageNumber = kind == kPageNumberKind || kind == kPageOfPagesKind;
        if ((pageNumbersOnly && !pageNumber) || DrawnByItsGroup(*master, *record))
            continue;
        if (pageNumber && count <= 0)
            continue;

        // The anchoring holds only for this placing: the object keeps its own
        // element flags (a group member scales with its group by them).
        const uint32_t ownFlags = record->elementFlags;
        const VRect ownRect = record->bounds;
        ChooseMasterItemAnchor(reference, *record);
        VRect placed;
        OVShapeArray::MapShapeElementRect(tile, reference, *record, &placed, true);
        if (RectsIntersect(placed, clip)) {
            // The manager gets only the id, so the placed rectangle has to reach it through the
            // record's bounds.
            record->bounds = placed;
            if (kind >= kPageNumberKind && kind <= kLastItemKind) {
                DrawMasterItem(page, count, *paged, *record, port);
            } else if (SymbolManager* manager = master->GetObjectManager(id)) {
                manager->Draw(master->number, id, port);
            }
            record->bounds = ownRect;
        }
        // Restored outside the clip test, because the anchor was already changed for objects that
        // turn out not to be drawn.
        record->elementFlags = ownFlags;
    }
    document->ClearPlacementContext();
}
