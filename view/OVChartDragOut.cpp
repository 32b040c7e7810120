/*
 * Carries a chart selection out through OLE drag and drop in three steps. Prepare copies the
 * unlocked part of the selection into a transfer document and wraps it in a data object, Run
 * publishes the drag to the rest of the process and blocks in the drag loop, and CleanUp lets go
 * of what Prepare made. Run needs a Prepare that succeeded. The running-drag record, its flag and
 * the replaceable loop are static, so the whole process shares them.
 */
#include "view/OVChartDragOut.h"

#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVSelectionMemo.h"
#include "shell/OVApp.h"
#include "storage/OVClipDataObject.h"
#include "view/OVChartWindow.h"
#include "view/OVDropSource.h"
#include "view/OVShapeSizer.h"

#include <new>
#include <utility>
#include <vector>

namespace {

OVChartDragOut::DragLoop& Loop()
{
    static OVChartDragOut::DragLoop loop;
    return loop;
}

OVChartDragOut::Running& RunningDrag()
{
    static OVChartDragOut::Running running;
    return running;
}

bool& DragRuns()
{
    static bool runs = false;
    return runs;
}

// The locked objects of a selection step out of it while the transfer
// document is made, and back in afterwards: what is dragged is what the
// outlines show.
class LockedStepAside {
public:
    explicit LockedStepAside(OVDrawing& drawing) : drawing_(drawing)
    {
        // The ids are gathered first and the flags cleared in a second loop, because deselecting
        // during the walk would change the set NextObject steps through.
        for (OVObjectId id = drawing.FirstObject(kFilterSelection); id != 0; id = drawing.NextObject(id, kFilterSelection))
            if (OVObjectRecord* record = drawing.GetObject(id); record && record->IsLocked())
                locked_.push_back(id);
        for (OVObjectId id : locked_)
            drawing.GetObject(id)->selected = 0;
        OVSelectionMemo::Forget(drawing);
    }
    ~LockedStepAside()
    {
        for (OVObjectId id : locked_)
            if (OVObjectRecord* record = drawing_.GetObject(id))
                record->selected = 1;
        OVSelectionMemo::Forget(drawing_);
    }
    LockedStepAside(const LockedStepAside&) = delete;
    LockedStepAside& operator=(const LockedStepAside&) = delete;

private:
    OVDrawing& drawing_;
    std::vector<OVObjectId> locked_;
};

} // namespace

OVChartDragOut::DragLoop OVChartDragOut::SetDragLoop(DragLoop loop) { return std::exchange(Loop(), std::move(loop)); }

const OVChartDragOut::Running* OVChartDragOut::Current() { return DragRuns() ? &RunningDrag() : nullptr; }

OVChartDragOut& OVChartDragOut::Instance()
{
    static OVChartDragOut instance;
    return instance;
}

bool OVChartDragOut::Prepare(OVChartWindow* view, OVShapeSizer* sizer)
{
    CleanUp();
    OVDocument* document = view ? view->GetOVDocument() : nullptr;
    OVDrawing* drawing = view ? view->GetDrawing() : nullptr;
    if (!document || !drawing || !sizer || DragRuns())
        return false;
    {
        // The block bounds the deselection: count, origin and copy leave out locked objects, and
        // the destructor selects them again on the early return too. With five selected and two
        // locked the count is 3; with all five locked it is 0 and Prepare answers false.
        LockedStepAside aside(*drawing);
        if (drawing->CountSelected() == 0)
            return false;
        origin_ = document->GetSelectionOrigin(drawing->GetNumber());
        try {
            transfer_.reset(document->CreateTransferDocument(drawing->GetNumber(), false, false));
        } catch (const std::bad_alloc&) {
            transfer_.reset();
        }
    }
    if (!transfer_)
        return false;
    OVClipDragSource drag;
    drag.drawing = transfer_->GetTopDrawing();
    drag.viewDrawingStamp = drawing->GetStamp();
    drag.tracker = 0; // the tracker is this process's own state, never handed out
    data_ = VComPtr<IDataObject>::Retain(CreateSelectionDataObject(transfer_, true, &drag, drag.drawing));
    auto* source = new (std::nothrow) OVDropSource;
    source_ = VComPtr<IDropSource>::Retain(source);
    // The nothrow allocation can leave source_ empty; dropping the half-made set makes Run refuse,
    // since it tests all three members.
    if (!data_ || !source_) {
        CleanUp();
        return false;
    }
    return true;
}

OVDragOut::Result OVChartDragOut::Run(OVChartWindow* view, OVShapeSizer* sizer)
{
    if (!data_ || !source_ || !transfer_ || !view || DragRuns())
        return Result::kError;
    Running& running = RunningDrag();
    running.transfer = transfer_.get();
    running.transferDrawing = transfer_->GetTopDrawing();
    running.stamp = transfer_->GetIdentityStamp();
    running.sourceDocument = view->GetOVDocument();
    running.sourceDrawing = view->GetDrawingNumber();
    running.view = view;
    running.sizer = sizer;
    running.origin = origin_;
    // Raised only once the record is filled, and lowered before it is emptied, because Current
    // hands the record out by this flag alone.
    DragRuns() = true;
    OVApp* app = GetOVApp();
    if (app) {
        app->m_pDragDoc = transfer_.get();
        app->m_nDragDrawing = transfer_->GetTopDrawing();
    }

    DWORD effect = DROPEFFECT_NONE;
    const DWORD allowed = DROPEFFECT_MOVE | DROPEFFECT_COPY;
    const HRESULT result = Loop() ? Loop()(data_.Get(), source_.Get(), allowed, &effect)
                                  : ::DoDragDrop(data_.Get(), source_.Get(), allowed, &effect);

    DragRuns() = false;
    running = Running();
    if (app) {
        app->m_pDragDoc = nullptr;
        app->m_nDragDrawing = 0;
    }
    // Cancel and drop are both success codes, so they are compared by value; a loop that ends with
    // plain S_OK counts as an error.
    if (result == DRAGDROP_S_CANCEL)
        return Result::kCancelled;
    if (result != DRAGDROP_S_DROP)
        return Result::kError;
    // Move is tested first, so an effect with both bits set counts as a move; a drop with neither
    // bit is kDroppedNone.
    if (effect & DROPEFFECT_MOVE)
        return Result::kDroppedMove;
    if (effect & DROPEFFECT_COPY)
        return Result::kDroppedCopy;
    return Result::kDroppedNone;
}

void OVChartDragOut::CleanUp()
{
    source_.Reset();
    data_.Reset();
    transfer_.reset();
}
