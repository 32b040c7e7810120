// The chart view's commands on connecting lines: Swap Arrows, Copy Line Path
// and Apply Line Path (through the program's line-path clipboard), and Auto
// Nodes, which switches the document's line-crossing nodes on and off.
#include "view/OVChartWindow.h"

#include "commands/SwapArrowCmd.h"
#include "framework/CCmdUI.h"
#include "model/OVDataKey.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/PostNewCommand.h"
#include "symbols/OVLineConnection.h"
#include "symbols/OVLinePathClipboard.h"
#include "symbols/OVLinePointBlock.h"
#include "symbols/OVModifyLinePoints.h"
#include "symbols/OVObjectKind.h"

#include <new>

namespace {

// The node style Auto Nodes brings back when it is switched on: the last
// one in force when it was switched off, jumps at first.
uint8_t& RememberedNodeStyle()
{
    // One value for the whole program, not one per document: a style switched off in one document
    // is what Auto Nodes brings back in the next. It is returned by reference so that callers can
    // set it.
    static uint8_t style = uint8_t(OVDocument::kNodeJump);
    return style;
}

// OnAutoNodes writes this value to switch nodes off, but it counts any style other than skip and
// jump as off when reading.
constexpr uint8_t kNodesOff = 1;
constexpr int kSmallestNodeSize = 2, kLargestNodeSize = 24;

// Whether the drawing has a selection and every selected object passes.
template <class Test>
bool EverySelected(const OVDrawing& drawing, Test test)
{
    // An empty selection fails instead of passing trivially, so the commands that rely on this
    // test stay disabled when nothing is selected.
    OVObjectId id = drawing.FirstObject(kFilterSelection);
    if (id == 0)
        return false;
    for (; id != 0; id = drawing.NextObject(id, kFilterSelection))
        if (!test(*drawing.GetObject(id)))
            return false;
    return true;
}

bool IsConnectingLine(const OVObjectRecord& record) { return record.kind == kKindConnectingLine; }

// The wider test, used by Swap Arrows. Copying and applying a path ask for connecting lines, so a
// plain line is refused there.
bool IsAnyLine(const OVObjectRecord& record)
{
    return record.kind == kKindConnectingLine || record.kind == kKindLine;
}

// The one selected object when it is a connecting line; 0 otherwise.
OVObjectId SoleSelectedLine(const OVDrawing& drawing)
{
    if (drawing.CountSelected() != 1)
        return 0;
    const OVObjectId id = drawing.FirstObject(kFilterSelection);
    const OVObjectRecord* record = id ? drawing.GetObject(id) : nullptr;
    return record && IsConnectingLine(*record) ? id : 0;
}

} // namespace

void OVChartWindow::AddLineCommandHandlers(MessageMap& map)
{
    map.OnCommand(SwapArrowCmd::kCommandId, &OVChartWindow::OnSwapArrows);
    map.OnUpdate(SwapArrowCmd::kCommandId, &OVChartWindow::OnUpdateSwapArrows);
    map.OnCommand(kCopyLinePathCommand, &OVChartWindow::OnCopyLinePath);
    map.OnUpdate(kCopyLinePathCommand, &OVChartWindow::OnUpdateCopyLinePath);
    map.OnCommand(kApplyLinePathCommand, &OVChartWindow::OnApplyLinePath);
    map.OnUpdate(kApplyLinePathCommand, &OVChartWindow::OnUpdateApplyLinePath);
    map.OnCommand(kAutoNodesCommand, &OVChartWindow::OnAutoNodes);
    map.OnUpdate(kAutoNodesCommand, &OVChartWindow::OnUpdateAutoNodes);
}

// The remembered style outlives any document, so it has to be reset explicitly. Afterwards Auto
// Nodes switches on with jumps, as at program start.
void OVChartWindow::ForgetRememberedNodeStyle() { RememberedNodeStyle() = uint8_t(OVDocument::kNodeJump); }

// ---- Swap Arrows ---------------------------------------------------------------------

void OVChartWindow::OnSwapArrows()
{
    OVDocument* document = GetOVDocument();
    OVDrawing* drawing = GetDrawing();
    // Repeats the test of OnUpdateSwapArrows, so one selected object that is not a line stops the
    // whole command, not just its own part.
    if (!document || !drawing || !EverySelected(*drawing, IsAnyLine))
        return;
    PostNewCommand<SwapArrowCmd>(*this, document, drawing->GetNumber());
}

void OVChartWindow::OnUpdateSwapArrows(CCmdUI* ui)
{
    OVDrawing* drawing = GetDrawing();
    ui->Enable(drawing && EverySelected(*drawing, IsAnyLine));
}

// ---- Copy and Apply Line Path ---------------------------------------------------------

void OVChartWindow::OnCopyLinePath()
{
    OVDocument* document = GetOVDocument();
    OVDrawing* drawing = GetDrawing();
    const OVObjectId line = drawing ? SoleSelectedLine(*drawing) : 0;
    if (!document || line == 0 || !drawing->GetObjectManager(line))
        return;
    const OVObjectRecord* record = drawing->GetObject(line);
    OVLinePointBlock path;
    OVLineConnection connection;
    // A path needs two points or more, its start and its end. Any failed read returns before Hold,
    // which leaves the clipboard as it was.
    if (!OVLinePointBlock::ReadField(*document, record->fieldsRecord, document->GetDataKeyField(kKeyLinePathInfo),
                                     &path) ||
        path.Count() < 2 || !OVLineConnection::ReadField(*document, record->fieldsRecord, &connection))
        return;
    // A loop's path fits only its own symbol: an earlier path stays held.
    if (connection.startId == connection.endId)
        return;
    // The two end rectangles are held along with the points, because OnApplyLinePath hands them to
    // AddLine with the path.
    OVLinePathClipboard::Get().Hold(path, connection.startRect, connection.endRect);
}

void OVChartWindow::OnUpdateCopyLinePath(CCmdUI* ui)
{
    OVDrawing* drawing = GetDrawing();
    ui->Enable(drawing && SoleSelectedLine(*drawing) != 0);
}

void OVChartWindow::OnApplyLinePath()
{
    OVDocument* document = GetOVDocument();
    OVDrawing* drawing = GetDrawing();
    OVLinePathClipboard& clipboard = OVLinePathClipboard::Get();
    OVLinePointBlock path;
    // GetPath fills the local path and fails when there is none to apply, so it also guards the
    // use of the clipboard's rectangles below.
    if (!document || !drawing || !EverySelected(*drawing, IsConnectingLine) || !clipboard.GetPath(&path))
        return;
    OVModifyLinePoints* command = nullptr;
    try {
        command = new OVModifyLinePoints;
    } catch (const std::bad_alloc&) {
        return;
    }
    // Until PostCommand accepts it, the command belongs to this function, so each failure from
    // here on deletes it.
    if (!command->Init(document, drawing->GetNumber())) {
        delete command;
        return;
    }
    const VRect startRect = clipboard.GetStartRect(), endRect = clipboard.GetEndRect();
    // All lines go into one command. With three lines selected and one refused, the command is
    // posted with two entries.
    for (OVObjectId id = drawing->FirstObject(kFilterSelection); id != 0; id = drawing->NextObject(id, kFilterSelection))
        command->AddLine(id, 0, int16_t(path.Count()), path.points.data(), &startRect, &endRect); // a refusal skips the line
    // A command without entries is not posted: the left side of the test is true, so PostCommand
    // is skipped and the command is deleted.
    if (command->EntryCount() == 0 || !PostCommand(command))
        delete command;
}

void OVChartWindow::OnUpdateApplyLinePath(CCmdUI* ui)
{
    OVDrawing* drawing = GetDrawing();
    // IsHeld comes before the walk over the selection, so that walk is skipped while no path is
    // held.
    ui->Enable(drawing && OVLinePathClipboard::Get().IsHeld() && EverySelected(*drawing, IsConnectingLine));
}

// ---- Auto Nodes ------------------------------------------------------------------------

void OVChartWindow::OnAutoNodes()
{
    OVDocument* document = GetOVDocument();
    OVDocDefaults* defaults = document ? document->GetDefaults() : nullptr;
    if (!defaults || IsShapeEditing() || IsMasterPage())
        return;
    // Skip and jump both count as on. A document with skip goes to off and, at the next call, back
    // to skip through the remembered style.
    const uint8_t style = defaults->lineCrossings;
    if (style == OVDocument::kNodeSkip || style == OVDocument::kNodeJump) {
        RememberedNodeStyle() = style;
        defaults->lineCrossings = kNodesOff;
    } else {
        defaults->lineCrossings = RememberedNodeStyle();
        // The size is stored as an unsigned byte but read as a signed one, so 200 counts as -56
        // and falls below the range. Sizes from 2 to 24 are kept; others become the default.
        const int size = int8_t(defaults->crossingNodeSize);
        if (size < kSmallestNodeSize || size > kLargestNodeSize)
            defaults->crossingNodeSize = uint8_t(OVDocument::kDefaultNodeSize);
        // Runs after the style and size are set, so the crossings are worked out with the new
        // values in place. Switching off does not recompute them.
        document->RecomputeAllCrossings();
    }
    // Not undoable, but a change of the document all the same: closing it
    // must ask.
    document->SetModifiedFlag(true);
    document->InvalidateAllViews();
}

void OVChartWindow::OnUpdateAutoNodes(CCmdUI* ui)
{
    OVDocument* document = GetOVDocument();
    const OVDocDefaults* defaults = document ? document->GetDefaults() : nullptr;
    if (!defaults || IsShapeEditing() || IsMasterPage()) {
        ui->Enable(false);
        return;
    }
    ui->Enable(true);
    const uint8_t style = defaults->lineCrossings;
    // The same test as in OnAutoNodes, so the check mark shows which way the next call will
    // switch.
    ui->SetCheck(style == OVDocument::kNodeSkip || style == OVDocument::kNodeJump ? 1 : 0);
}
