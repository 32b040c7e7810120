/*
 * Draws the rubber line of a dragged connecting line end and picks its fixed point from what lies
 * under the mouse. Init reads the line's points once and keeps both candidates; Draw tests for a
 * symbol again only when the moving corner has changed, then lets the base class draw.
 */
#include "view/OVConnEndOutline.h"

#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "symbols/LineSymbolManager.h"
#include "symbols/OVLinePointBlock.h"
#include "view/OVChartWindow.h"

bool OVConnEndOutline::Init(OVChartWindow* view, OVObjectId startSymbol, OVObjectId endSymbol, OVObjectId line,
                            uint32_t fieldsRecord, VPoint point, bool isEnd)
{
    OVDocument* document = view ? view->GetOVDocument() : nullptr;
    OVDrawing* drawing = view ? view->GetDrawing() : nullptr;
    const OVObjectRecord* record = drawing ? drawing->GetObject(line) : nullptr;
    LineSymbolManager* lines = LineSymbolManager::ForConnectingLines(document);
    OVLinePointBlock block;
    // Members are set only past this test, so a failed Init leaves them unchanged.
    if (!record || !lines || !lines->GetControlPoints(fieldsRecord, record->bounds, &block) || block.Count() < 2)
        return false;
    const std::vector<OVLinePoint>& points = block.points;
    view_ = view;
    startSymbol_ = startSymbol;
    endSymbol_ = endSymbol;
    line_ = line;
    fieldsRecord_ = fieldsRecord;
    isEnd_ = isEnd ? 1 : 0;
    // For points A, B, C, D, dragging the end gives neighbour C and other end A; dragging the
    // start gives B and D.
    neighbour_ = isEnd ? points[points.size() - 2].Point() : points[1].Point();
    otherEnd_ = isEnd ? points.front().Point() : points.back().Point();
    endPosition_ = point;
    VDragOutline::Init(VRect(neighbour_, point), kOutlineKind);
    return true;
}

OVObjectId OVConnEndOutline::SymbolUnder(OVChartWindow* view, OVObjectId line, VPoint point)
{
    OVDrawing* drawing = view ? view->GetDrawing() : nullptr;
    OVObjectRecord* record = drawing ? drawing->GetObject(line) : nullptr;
    if (!record)
        return 0;
    // Hidden from the test for the call only, without telling the windows.
    const uint8_t listed = record->listed;
    record->listed = 0;
    int32_t part = 0;
    const OVObjectId under = view->HitTest(point, &part, true);
    // Looked up again by id, since the pointer from before the hit test may no longer hold.
    if (OVObjectRecord* again = drawing->GetObject(line))
        again->listed = listed;
    return under;
}

void OVConnEndOutline::UpdateFixedEnd()
{
    const OVObjectId under = SymbolUnder(view_, line_, endPosition_);
    const bool keepsPoints =
        startSymbol_ == endSymbol_ || (under != 0 && (under == startSymbol_ || under == endSymbol_));
    const VPoint fixed = keepsPoints ? neighbour_ : otherEnd_;
    // Both rectangles take the new fixed corner and keep their own moving one.
    SetRects(VRect(fixed, Base().BottomRight()), VRect(fixed, Current().BottomRight()));
}

bool OVConnEndOutline::Draw(imgPort* port)
{
    if (Current().BottomRight() != endPosition_) {
        endPosition_ = Current().BottomRight();
        UpdateFixedEnd();
    }
    return VDragOutline::Draw(port);
}
