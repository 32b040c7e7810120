// The selected objects of a drawing, remembered for the update passes of the
// menus and bars (CCmdUI::UpdatePass). Every menu item and button asks about
// the selection, most through a walk of every object; during a pass the
// drawing does not change, so the selection is walked once and each question
// is answered from the selected objects alone. Outside a pass nothing is
// answered from the memo. The drawing forgets its memo whenever its
// selection or the listing of an object changes; the memo also holds the
// stamp of the drawing's object table, which every new or removed object and
// every restacking changes. A later pass that finds both as they were (the
// pass after a mouse move, say) takes the memo as it is, without a walk of
// the drawing.
#pragma once

#include "model/OVObjectFilter.h"
#include "model/OVObjectRecord.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct OVDrawing;

class OVSelectionMemo {
public:
    // The drawing's memo for the pass now running, made on first use; null
    // outside a pass.
    static OVSelectionMemo* For(const OVDrawing& drawing);
    static void Forget(const OVDrawing& drawing);

    // The walks of OVDrawing for a filter that asks for selected objects.
    OVObjectId First(const OVDrawing& drawing, OVObjectFilter filter);
    // False when `id` is not among the selected objects (the caller walks).
    bool Next(const OVDrawing& drawing, OVObjectId id, OVObjectFilter filter, OVObjectId* next);
    int32_t Count(const OVDrawing& drawing, OVObjectFilter filter) const;

private:
    const OVDrawing* drawing_ = nullptr;
    uint32_t pass_ = 0;
    uint32_t stamp_ = 0; // of the drawing's object table when walked
    // In stacking order, as the drawing's walk meets them.
    std::vector<OVObjectId> selected_;
    size_t lastAnswer_ = 0;
};
