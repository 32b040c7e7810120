/*
 * Turns a finished drag into a command that adds a symbol, or a plain click into a symbol at the
 * anchor.
 */
#include "view/OVShapeCreator.h"

#include "commands/CreateSymbolCmd.h"
#include "model/OVDrawing.h"
#include "symbols/OVObjectKind.h"
#include "symbols/SymbolDragOutline.h"
#include "view/OVChartWindow.h"

#include <memory>

void OVShapeCreator::Apply(uint32_t)
{
    auto* outline = dynamic_cast<SymbolDragOutline*>(Outlines());
    OVDrawing* drawing = view_ ? view_->GetDrawing() : nullptr;
    if (!outline || !drawing)
        return;
    const int32_t kind = outline->ObjectKind();
    if (!WasShown()) {
        view_->CreateSymbolAt(Anchor(), kind);
        return;
    }
    VRect rect = outline->Current();
    // A line skips both steps: normalizing would lose its direction, and a level line has no
    // height. Any other kind measuring 4 by 30 creates nothing.
    if (kind != kKindLine) {
        VDragOutline::NormalizeRect(rect, outline->Current(), true);
        if (rect.Width() < kMinimumExtent || rect.Height() < kMinimumExtent)
            return;
    }
    std::unique_ptr<CreateSymbolCmd> command(new CreateSymbolCmd);
    if (!command->Init(drawing, true) || command->AddNewSymbol(kind, rect) == 0)
        return;
    // The command is given up only when the view accepts it; otherwise it is deleted here.
    if (view_->PostCommand(command.get()))
        command.release();
}
