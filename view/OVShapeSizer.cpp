/*
 * Moves or sizes objects by their outlines, and hands the drag to the installed OVDragOut once the
 * mouse leaves the visible area. TrackTo decides when to switch, DragOut runs the other drag loop
 * and ends the tracker by its result, and Apply posts the change as a command.
 */
#include "view/OVShapeSizer.h"

#include "commands/MoveSizeCmd.h"
#include "model/OVDocument.h"
#include "view/OVChartWindow.h"
#include "view/OVDragOut.h"

#include <memory>

namespace {

// Returns a reference, so Install can assign through it.
OVDragOut*& InstalledDragOut()
{
    static OVDragOut* dragOut = nullptr;
    return dragOut;
}

} // namespace

OVDragOut* OVDragOut::Installed() { return InstalledDragOut(); }

OVDragOut* OVDragOut::Install(OVDragOut* dragOut)
{
    OVDragOut* before = InstalledDragOut();
    InstalledDragOut() = dragOut;
    return before;
}

bool OVShapeSizer::IsInsideView(VPoint screen) const
{
    return visibleArea_.top <= screen.v && screen.v <= visibleArea_.bottom && visibleArea_.left <= screen.h &&
           screen.h <= visibleArea_.right;
}

void OVShapeSizer::TrackTo(VPoint point, uint32_t flags)
{
    // Each condition keeps tracking ordinary. inDragOut_ matters during Run: moves arriving then
    // must not start a second drag-out.
    if (!view_ || !allowDragOut_ || inDragOut_ || !IsShown() || !OVDragOut::Installed() ||
        IsInsideView(view_->ConvertPoint(point, VModalityHost::kDocument, VModalityHost::kScreen))) {
        VTracker::TrackTo(point, flags);
        return;
    }
    DragOut();
}

void OVShapeSizer::DragOut()
{
    OVDragOut* dragOut = OVDragOut::Installed();
    OVChartWindow* view = view_;
    if (!dragOut->Prepare(view, this))
        return; // the next mouse event tries again
    // The drag loop takes the mouse: give the capture back first, so that
    // losing it does not abort this tracker.
    EraseShown();
    ReleaseMouse();
    StopDragTimer();
    // Set before Run, since tracking calls made inside it depend on the flag.
    inDragOut_ = true;
    draggedOut_ = true;
    const OVDragOut::Result result = dragOut->Run(view, this);
    inDragOut_ = false;
    switch (result) {
    case OVDragOut::Result::kDroppedMove:
        // The objects now live where they were dropped, so the originals are deleted and no move
        // is applied.
        view->PostQuietDelete();
        End();
        break;
    case OVDragOut::Result::kDroppedNone:
        // Dropped on this drawing: the outlines were moved to the drop.
        shownAtDrop_ = IsShown();
        // Finish comes after shownAtDrop_ is set, because Apply reads it to tell a drop here from
        // one elsewhere.
        Finish(ShownFlags());
        break;
    default:
        End();
        break;
    }
    dragOut->CleanUp();
}

void OVShapeSizer::Apply(uint32_t)
{
    if (!view_ || !WasShown() || !Outlines())
        return;
    OVDocument* document = view_->GetOVDocument();
    if (!document)
        return;
    if (draggedOut_ && !shownAtDrop_)
        return; // dropped nowhere: nothing moves
    std::unique_ptr<MoveSizeCmd> command(new MoveSizeCmd);
    if (!command->InitFromOutlines(document, view_->GetDrawingNumber(), Outlines()))
        return;
    // Ownership passes to the view only on success.
    if (view_->PostCommand(command.get()))
        command.release();
}
