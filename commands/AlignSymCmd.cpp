/*
 * Moves the selected top-level objects by a three-stage path: Do copies their current rectangles
 * into m_entries, Compute derives the new ones from those copies, and Apply writes the result
 * through each object's manager. Redo runs Compute again on the same copies, and Undo gives the
 * copies themselves to Apply, so both depend on the entries left by the last Do. Init must succeed
 * first, because it sets the kind, the document and the drawing number. The drawing is looked up
 * by that number on each run, and a drawing that is gone makes the command return false.
 */
#include "commands/AlignSymCmd.h"

#include "commands/AlignOrder.h"
#include "foundation/VCommandCenter.h"
#include "framework/AfxMessageBox.h"
#include "framework/CWinApp.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVRedrawBatch.h"
#include "symbols/OVObjectKind.h"
#include "symbols/SymbolManager.h"

#include <windows.h>

#include <algorithm>
#include <string>

namespace {

// Which way an axis runs: along x the near edge is the left.
struct Axis {
    bool vertical;
    int32_t Near(const VRect& r) const { return vertical ? r.top : r.left; }
    int32_t Far(const VRect& r) const { return vertical ? r.bottom : r.right; }
    int32_t Other(const VRect& r) const { return vertical ? r.left : r.top; }
    int32_t Size(const VRect& r) const { return Far(r) - Near(r); }
    // The size is read before either edge is written, since it is worked out from both edges. A
    // rectangle from 10 to 40 placed at 100 becomes 100 to 130.
    void Place(VRect& r, int32_t nearEdge) const
    {
        const int32_t size = Size(r);
        if (vertical) {
            r.top = int16_t(nearEdge);
            r.bottom = int16_t(nearEdge + size);
        } else {
            r.left = int16_t(nearEdge);
            r.right = int16_t(nearEdge + size);
        }
    }
};

// Spreads the rectangles along one axis: by equal gaps when they fit side by
// side, otherwise by equal steps of their centres.
void Distribute(std::vector<VRect>& rects, const Axis& axis)
{
    // At least two rectangles are required, because the gap is divided by count - 1; Compute calls
    // this with three or more.
    const size_t count = rects.size();
    size_t first = 0, last = 0; // the objects that first reached the smallest near and largest far edge
    int64_t sum = 0;
    for (size_t i = 0; i < count; ++i) {
        if (axis.Near(rects[i]) < axis.Near(rects[first]))
            first = i;
        if (axis.Far(rects[i]) > axis.Far(rects[last]))
            last = i;
        sum += axis.Size(rects[i]);
    }
    const int32_t span = axis.Far(rects[last]) - axis.Near(rects[first]);
    const std::vector<size_t> order = AlignOrder::Along(rects, axis.vertical);
    // Equal gaps: the first in order stays and each next one starts a gap after the one before.
    // Sizes 10, 20 and 10 within 0 to 100 leave 60, so the gap is 30 and they land on 0-10, 40-60
    // and 90-100. The division drops a remainder, so the last may end up to count - 2 units short
    // of the old far edge.
    if (span >= sum) {
        const int32_t gap = int32_t((span - sum) / int64_t(count - 1));
        int32_t position = axis.Far(rects[order[0]]);
        for (size_t k = 1; k < count; ++k) {
            VRect& rect = rects[order[k]];
            axis.Place(rect, position + gap);
            position = axis.Far(rect);
        }
        return;
    }
    // Overlapping objects: with 0-50, 30-80 and 60-110 the step is (60 - 50) / 2 = 5, and the
    // middle centre goes to 50 + 5 = 55. When one object holds both extremes, all the others need
    // a place inside it, hence one step more: two objects within 0-100 get centres at 33 and 66.
    const int32_t steps = int32_t(first != last ? count - 1 : count);
    int32_t step = (axis.Near(rects[last]) - axis.Far(rects[first])) / steps;
    int32_t position = axis.Far(rects[order[0]]);
    // A negative step means that the last object begins before the first one ends. The walk then
    // starts at the last one's near edge and goes forward: 0-50, 10-60 and 20-70 give -15, so the
    // middle centre is 20 + 15 = 35.
    if (step < 0) {
        position = axis.Near(rects[last]);
        step = -step;
    }
    for (size_t k = 1; k < count; ++k) {
        // The object with the largest far edge stays where it is and uses up no step.
        if (order[k] == last)
            continue;
        VRect& rect = rects[order[k]];
        position += step;
        axis.Place(rect, position - axis.Size(rect) / 2);
    }
}

// A text id of 0 leaves the item's wording alone, and `enable` false leaves out only the explicit
// enabling step.
void UpdateAlignAgainItem(bool enable, uint32_t textId)
{
    const HWND main = AfxGetMainWindowHandle();
    const HMENU menu = main ? ::GetMenu(main) : nullptr;
    if (!menu)
        return;
    if (enable) {
        const UINT state = ::GetMenuState(menu, AlignSymCmd::kAlignAgainCommand, MF_BYCOMMAND);
        // GetMenuState returns -1 for an item the menu lacks; with all its bits set, that would
        // otherwise pass for a disabled item.
        if (state != UINT(-1) && (state & (MF_DISABLED | MF_GRAYED)))
            ::EnableMenuItem(menu, AlignSymCmd::kAlignAgainCommand, MF_BYCOMMAND | MF_ENABLED);
    }
    const std::string text = textId ? AfxLoadString(textId) : std::string();
    if (!text.empty()) {
        ::ModifyMenuA(menu, AlignSymCmd::kAlignAgainCommand, MF_BYCOMMAND | MF_STRING,
                      AlignSymCmd::kAlignAgainCommand, text.c_str());
    }
}

} // namespace

bool AlignSymCmd::IsKind(int32_t kind)
{
    switch (kind) {
    case kAlignLeft:
    case kAlignCentreHorizontally:
    case kAlignRight:
    case kAlignTop:
    case kAlignCentreVertically:
    case kAlignBottom:
    case kDistributeHorizontally:
    case kDistributeVertically:
    case kDistributeBoth:
    case kAlignToGrid:
        return true;
    default:
        return false;
    }
}

void AlignSymCmd::Release()
{
    m_entries.clear();
    m_entries.shrink_to_fit();
    m_document = nullptr;
    VCommand::Release();
}

// Leaves the entries empty: the selection is read when Do runs, not here.
bool AlignSymCmd::Init(OVDrawing* drawing, int32_t kind)
{
    OVDocument* document = drawing ? drawing->GetOwnerDocument() : nullptr;
    if (!document || drawing->GetNumber() == 0 || !IsKind(kind))
        return false;
    m_kind = kind;
    m_document = document;
    m_drawing = drawing->GetNumber();
    m_entries.clear();
    return InitCommand(kCommandId, true, true);
}

// Starts from the saved rectangles and never from the objects' current ones, so Redo gets the same
// result as Do as long as the grid setting is unchanged.
bool AlignSymCmd::Compute(std::vector<VRect>* rects) const
{
    rects->clear();
    for (const Entry& entry : m_entries)
        rects->push_back(entry.before);
    if (rects->empty())
        return false;
    // The extremes start at the opposite ends of the int16 range, so the first rectangle replaces
    // them all.
    int32_t minLeft = 32767, maxRight = -32768, minTop = 32767, maxBottom = -32768;
    for (const VRect& r : *rects) {
        minLeft = std::min<int32_t>(minLeft, r.left);
        maxRight = std::max<int32_t>(maxRight, r.right);
        minTop = std::min<int32_t>(minTop, r.top);
        maxBottom = std::max<int32_t>(maxBottom, r.bottom);
    }
    const Axis across{false}, down{true};
    int32_t gridDh = 0, gridDv = 0;
    if (m_kind == kAlignToGrid) {
        const OVDocDefaults* defaults = m_document->GetDefaults();
        // A damaged grid setting of 0 or less is taken as a step of 1.
        const int32_t h = std::max<int32_t>(defaults ? defaults->gridWidth : 1, 1);
        const int32_t v = std::max<int32_t>(defaults ? defaults->gridHeight : 1, 1);
        // Rounds the block's left edge to the nearest grid line and keeps only the shift. With a
        // step of 10, an edge at 27 gives 10 * (32 / 10) - 27 = 3, and one at 24 gives -4. Every
        // rectangle gets the same shift, so distances within the block are kept.
        gridDh = h * ((h / 2 + minLeft) / h) - minLeft;
        gridDv = v * ((v / 2 + minTop) / v) - minTop;
    }
    switch (m_kind) {
    case kDistributeHorizontally:
    case kDistributeVertically:
    case kDistributeBoth:
        if (rects->size() < 3)
            return false;
        if (m_kind != kDistributeVertically)
            Distribute(*rects, across);
        // For kDistributeBoth this pass sees rectangles already moved along x, and their new left
        // edges settle the ties in its order.
        if (m_kind != kDistributeHorizontally)
            Distribute(*rects, down);
        return true;
    default:
        break;
    }
    for (VRect& r : *rects) {
        switch (m_kind) {
        case kAlignLeft: across.Place(r, minLeft); break;
        case kAlignRight: across.Place(r, maxRight - across.Size(r)); break;
        // Half of the spare width goes before the object: a width of 30 within 0 to 100 starts at
        // 35.
        case kAlignCentreHorizontally: across.Place(r, minLeft + (maxRight - minLeft - across.Size(r)) / 2); break;
        case kAlignTop: down.Place(r, minTop); break;
        case kAlignBottom: down.Place(r, maxBottom - down.Size(r)); break;
        case kAlignCentreVertically: down.Place(r, minTop + (maxBottom - minTop - down.Size(r)) / 2); break;
        case kAlignToGrid:
            across.Place(r, r.left + gridDh);
            down.Place(r, r.top + gridDv);
            break;
        default: return false;
        }
    }
    return true;
}

// Rectangles and entries are paired by index, so their counts must agree. Every object is checked
// before the first one moves, so a missing object or manager leaves the drawing as it was.
bool AlignSymCmd::Apply(const std::vector<VRect>& rects)
{
    OVDrawing* drawing = m_document ? m_document->GetDrawing(m_drawing) : nullptr;
    if (!drawing || rects.size() != m_entries.size())
        return false;
    for (const Entry& entry : m_entries)
        if (!drawing->GetObject(entry.object) || !drawing->GetObjectManager(entry.object))
            return false;
    OVRedrawBatch repaint(drawing);
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const OVObjectId id = m_entries[i].object;
        // Objects already in place are skipped, so SetRect is called only for a real change.
        if (!(drawing->GetObject(id)->bounds == rects[i]))
            drawing->GetObjectManager(id)->SetRect(m_drawing, id, rects[i], false);
    }
    return true;
}

bool AlignSymCmd::Do(VCommandTarget* target)
{
    OVDrawing* drawing = m_document ? m_document->GetDrawing(m_drawing) : nullptr;
    if (!target || !drawing)
        return false;
    // The choice is recorded before the selection is measured, so it counts even when nothing can
    // move, as when distributing two objects.
    GetCommandCenter().SetLastAlignment(m_kind);
    UpdateAlignAgainItem(true, 0);

    m_entries.clear();
    for (OVObjectId id = drawing->FirstObject(kFilterEditableSelection); id != 0;
         id = drawing->NextObject(id, kFilterEditableSelection)) {
        const OVObjectRecord* record = drawing->GetObject(id);
        // Group members and connecting lines get no entry; a group is represented by its own
        // object.
        if (record->groupId == 0 && record->kind != kKindConnectingLine)
            m_entries.push_back({id, record->bounds});
    }
    std::vector<VRect> rects;
    if (!Compute(&rects))
        return true; // nothing to move
    if (!Apply(rects))
        return false;
    const bool distributing =
        m_kind == kDistributeHorizontally || m_kind == kDistributeVertically || m_kind == kDistributeBoth;
    if (distributing)
        UpdateAlignAgainItem(false, kDistributeAgainText);
    else
        UpdateAlignAgainItem(false, kAlignAgainText);
    return true;
}

bool AlignSymCmd::Undo(VCommandTarget* target)
{
    if (!target)
        return false;
    std::vector<VRect> rects;
    for (const Entry& entry : m_entries)
        rects.push_back(entry.before);
    return Apply(rects);
}

bool AlignSymCmd::Redo(VCommandTarget* target)
{
    if (!target)
        return false;
    std::vector<VRect> rects;
    // False here means that Do had nothing to move either, so there is nothing to repeat.
    if (!Compute(&rects))
        return true;
    return Apply(rects);
}
