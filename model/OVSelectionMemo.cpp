#include "model/OVSelectionMemo.h"

#include "framework/CCmdUI.h"
#include "model/OVDrawing.h"

#include <array>

namespace {

// A pass asks about a few drawings at most: the active view's, and those of
// the views whose frames are updated with it.
std::array<OVSelectionMemo, 4>& Memos()
{
    static std::array<OVSelectionMemo, 4> memos;
    return memos;
}

size_t g_nextSlot = 0;

// The drawing's walk in stacking order, taking each record once: a link is
// followed only when the object it leads to links back and is not the first
// again, and no walk takes more steps than the table has entries.
void CollectSelected(const OVDrawing& drawing, std::vector<OVObjectId>* selected)
{
    if (!drawing.document)
        return;
    const OVObjectArray& objects = drawing.objects;
    const OVObjectId first = objects.First();
    OVObjectId id = first;
    const OVObjectRecord* record = id ? objects.GetRecord(id) : nullptr;
    for (int32_t steps = objects.Capacity(); record && steps >= 0; --steps) {
        if (OVPassesFilter(record, kFilterSelected))
            selected->push_back(id);
        const OVObjectId next = record->next;
        if (next == 0 || next == first)
            break;
        const OVObjectRecord* nextRecord = objects.GetRecord(next);
        if (!nextRecord || nextRecord->prev != id)
            break;
        id = next;
        record = nextRecord;
    }
}

} // namespace

OVSelectionMemo* OVSelectionMemo::For(const OVDrawing& drawing)
{
    const uint32_t pass = CCmdUI::CurrentUpdatePass();
    if (pass == 0)
        return nullptr;
    auto& memos = Memos();
    OVSelectionMemo* slot = nullptr;
    const uint32_t stamp = drawing.objects.Stamp();
    for (OVSelectionMemo& memo : memos) {
        if (memo.drawing_ == &drawing && (memo.pass_ == pass || (stamp != 0 && memo.stamp_ == stamp))) {
            memo.pass_ = pass;
            return &memo;
        }
        if (!slot && memo.pass_ != pass)
            slot = &memo;
    }
    if (!slot) {
        slot = &memos[g_nextSlot];
        g_nextSlot = (g_nextSlot + 1) % memos.size();
    }
    slot->drawing_ = &drawing;
    slot->pass_ = pass;
    slot->stamp_ = stamp;
    slot->lastAnswer_ = 0;
    slot->selected_.clear();
    try {
        CollectSelected(drawing, &slot->selected_);
    } catch (...) {
        slot->drawing_ = nullptr;
        slot->pass_ = 0;
        slot->stamp_ = 0;
        return nullptr;
    }
    return slot;
}

void OVSelectionMemo::Forget(const OVDrawing& drawing)
{
    for (OVSelectionMemo& memo : Memos())
        if (memo.drawing_ == &drawing) {
            memo.drawing_ = nullptr;
            memo.pass_ = 0;
            memo.stamp_ = 0;
        }
}

OVObjectId OVSelectionMemo::First(const OVDrawing& drawing, OVObjectFilter filter)
{
    for (size_t i = 0; i < selected_.size(); ++i)
        if (drawing.PassesFilter(selected_[i], filter)) {
            lastAnswer_ = i;
            return selected_[i];
        }
    return 0;
}

bool OVSelectionMemo::Next(const OVDrawing& drawing, OVObjectId id, OVObjectFilter filter, OVObjectId* next)
{
    // A walk asks for the one after the answer it had last, mostly.
    size_t at = lastAnswer_ < selected_.size() && selected_[lastAnswer_] == id ? lastAnswer_ : selected_.size();
    for (size_t i = 0; at == selected_.size() && i < selected_.size(); ++i)
        if (selected_[i] == id)
            at = i;
    if (at == selected_.size())
        return false;
    *next = 0;
    for (size_t i = at + 1; i < selected_.size(); ++i)
        if (drawing.PassesFilter(selected_[i], filter)) {
            *next = selected_[i];
            lastAnswer_ = i;
            break;
        }
    return true;
}

int32_t OVSelectionMemo::Count(const OVDrawing& drawing, OVObjectFilter filter) const
{
    int32_t count = 0;
    for (OVObjectId id : selected_)
        count += drawing.PassesFilter(id, filter) ? 1 : 0;
    return count;
}
