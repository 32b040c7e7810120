/*
 * Drags one end of a connecting line to a symbol and posts the command that suits the drop. Start
 * reads the line's connections and adds an outline for the chosen end; Apply reads the line afresh
 * and compares the symbol under the drop with those connections. The same symbol only moves the
 * end point, a line that starts or ends up with both ends on one symbol is swapped, and another
 * symbol changes the connection. A drop on no symbol changes nothing.
 */
#include "view/OVChangeConnTracker.h"

#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "symbols/LineSymbolManager.h"
#include "symbols/OVLineConnection.h"
#include "symbols/OVLinePointBlock.h"
#include "symbols/OVModifyLinePoints.h"
#include "view/ChangeConnsForLine.h"
#include "view/OVChartWindow.h"
#include "view/OVConnEndOutline.h"
#include "view/SwapConnectionForLink.h"

#include <cstdint>
#include <memory>

bool OVChangeConnTracker::Start(OVChartWindow* view, VPoint point, OVObjectId line, int32_t pointNumber)
{
    OVDocument* document = view ? view->GetOVDocument() : nullptr;
    OVDrawing* drawing = view ? view->GetDrawing() : nullptr;
    const OVObjectRecord* record = drawing ? drawing->GetObject(line) : nullptr;
    OVLineConnection ends;
    if (!document || !record || !OVLineConnection::ReadField(*document, record->fieldsRecord, &ends))
        return false;
    std::unique_ptr<OVConnEndOutline> outline(new OVConnEndOutline);
    if (!outline->Init(view, ends.startId, ends.endId, line, record->fieldsRecord, point, pointNumber != 1) ||
        !AddOutline(outline.get()))
        return false;
    // Given up only once AddOutline has accepted it; on a failure above, the unique_ptr frees the
    // outline.
    outline.release();
    line_ = line;
    pointNumber_ = pointNumber;
    return OVTracker::Start(view, point, false);
}

OVConnEndOutline* OVChangeConnTracker::EndOutline() const
{
    return dynamic_cast<OVConnEndOutline*>(Outlines());
}

void OVChangeConnTracker::Apply(uint32_t)
{
    OVConnEndOutline* outline = EndOutline();
    OVDocument* document = view_ ? view_->GetOVDocument() : nullptr;
    OVDrawing* drawing = view_ ? view_->GetDrawing() : nullptr;
    const OVObjectRecord* record = drawing ? drawing->GetObject(line_) : nullptr;
    LineSymbolManager* lines = LineSymbolManager::ForConnectingLines(document);
    OVLinePointBlock block;
    OVLineConnection ends;
    // A press that never became a drag leaves the line alone.
    if (!WasShown() || !outline || !record || !lines ||
        !lines->GetControlPoints(record->fieldsRecord, record->bounds, &block) || block.Count() < 2 ||
        !OVLineConnection::ReadField(*document, record->fieldsRecord, &ends))
        return;
    const VPoint drop = outline->Current().BottomRight();
    const OVObjectId symbol = OVConnEndOutline::SymbolUnder(view_, line_, drop);
    if (symbol == 0)
        return;
    const bool isEnd = outline->IsEnd();
    // A reference into the local block: setting it changes no drawing data until a command carries
    // the points there. The check for two points keeps front and back distinct.
    OVLinePoint& end = isEnd ? block.points.back() : block.points.front();
    const int32_t number = drawing->GetNumber();

    if (symbol == (isEnd ? ends.endId : ends.startId)) {
        end.SetPoint(drop);
        std::unique_ptr<OVModifyLinePoints> command(new OVModifyLinePoints);
        // The count is checked before it is narrowed to int16_t. The command is released only when
        // PostCommand accepts it, and is freed here otherwise.
        if (block.Count() <= INT16_MAX && command->Init(document, number) &&
            command->AddLine(line_, 0, int16_t(block.Count()), block.points.data(), nullptr, nullptr) &&
            view_->PostCommand(command.get()))
            command.release();
        return;
    }
    const OVObjectId newStart = isEnd ? ends.startId : symbol;
    const OVObjectId newEnd = isEnd ? symbol : ends.endId;
    // For a line from 7 to 9, dropping the end on 7 makes both ends 7 and meets the first test.
    // For a line from 7 to 7, dropping the end on 9 meets the second.
    if (newStart == newEnd || ends.startId == ends.endId) {
        end.SetPoint(drop);
        std::unique_ptr<SwapConnectionForLink> command(new SwapConnectionForLink);
        if (command->Init(document, number, line_, newStart, newEnd, block.points.data(), block.Count()) &&
            view_->PostCommand(command.get()))
            command.release();
        return;
    }
    // Unlike the two cases above, this command gets only the new symbols, not the dropped point.
    std::unique_ptr<ChangeConnsForLine> command(new ChangeConnsForLine);
    if (command->Init(document, number, line_, newStart, newEnd) && view_->PostCommand(command.get()))
        command.release();
}
