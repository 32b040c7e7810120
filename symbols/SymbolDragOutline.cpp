#include "symbols/SymbolDragOutline.h"

#include "foundation/imgPort.h"
#include "symbols/SymbolManager.h"

#include <algorithm>

namespace {

constexpr uint32_t kAltFlag = 0x20;
constexpr uint32_t kShiftFlag = 0x80;
constexpr int32_t kPaletteLineKind = 6;

constexpr uint16_t kHeldEdges =
    VDragOutline::kHoldTop | VDragOutline::kHoldLeft | VDragOutline::kHoldBottom | VDragOutline::kHoldRight;

int16_t Clamp16(int32_t value)
{
    return int16_t(std::clamp<int32_t>(value, -32768, 32767));
}

// Sets the extent between `fixed` and `moving` to `extent`, keeping the side
// that `moving` lies on.
void SetExtent(int16_t fixed, int16_t& moving, int32_t extent)
{
    moving = Clamp16(moving >= fixed ? fixed + extent : fixed - extent);
}

} // namespace

bool SymbolDragOutline::Draw(imgPort* port)
{
    if (!manager_ || !SetUpPort(port))
        return false;
    VRect rect;
    NormalizeRect(rect, Current(), true);
    if (object_ == 0)
        return manager_->AddOutline(kind_, rect, 0, port);

    OVObjectRecord* record = manager_->LockObject(drawing_, object_);
    if (!record)
        return false;
    const VRect stored = record->bounds;
    record->bounds = rect;
    SymbolOrientationSave orientation;
    manager_->BeginOrientedDraw(port, record, &orientation);
    const bool drawn = manager_->AddOutline(kind_, record->bounds, record->fieldsRecord, port);
    manager_->EndOrientedDraw(port, record, &orientation);
    record->bounds = stored;
    return drawn;
}

bool SymbolDragOutline::OffsetRect(VRect& out, const VRect& source, VPoint offset, uint32_t flags)
{
    if (!VDragOutline::OffsetRect(out, source, offset, flags))
        return false;
    const uint16_t held = Kind() & kHeldEdges;
    if (!manager_ || held == 0)
        return true; // a move keeps the size

    // The edges that move are those not held; a side with both edges free
    // keeps its size.
    const bool leftMoves = !(held & kHoldLeft), rightMoves = !(held & kHoldRight);
    const bool topMoves = !(held & kHoldTop), bottomMoves = !(held & kHoldBottom);
    VPoint minimum(1, 1), maximum(0x7FFF, 0x7FFF);
    manager_->GetSizeLimits(kind_, &minimum, &maximum);

    int32_t width = std::abs(out.right - out.left);
    int32_t height = std::abs(out.bottom - out.top);
    width = std::clamp<int32_t>(width, minimum.h, std::max(minimum.h, maximum.h));
    height = std::clamp<int32_t>(height, minimum.v, std::max(minimum.v, maximum.v));

    // Alt, or a kind that asks for it, keeps the standard proportions; Shift
    // squares (never a palette line). Proportions win over the square, and
    // need a standard size above 0 both ways: an empty design has none.
    const bool keeps = manager_->KeepsProportions(kind_);
    const bool wantsProportion = keeps || (flags & kAltFlag);
    const bool wantsSquare = (flags & kShiftFlag) && kind_ != kPaletteLineKind;
    VPoint standard;
    bool constrained = false;
    int32_t ratioV = 1, ratioH = 1;
    if (wantsProportion && manager_->GetStandardSize(kind_, &standard) && standard.h > 0 && standard.v > 0) {
        ratioV = standard.v;
        ratioH = standard.h;
        constrained = true;
        const OVObjectRecord* record = object_ ? manager_->LockObject(drawing_, object_) : nullptr;
        if (record && (record->flags & 1))
            std::swap(ratioV, ratioH); // a quarter turn turns the proportions
    } else if (wantsSquare) {
        constrained = true;
    }
    if (constrained) {
        // The dimension being dragged leads; with both, the width.
        if (leftMoves != rightMoves)
            height = std::max<int32_t>(minimum.v, width * ratioV / ratioH);
        else
            width = std::max<int32_t>(minimum.h, height * ratioH / ratioV);
    }

    const bool proportional = constrained;
    if (leftMoves != rightMoves) {
        if (rightMoves)
            SetExtent(out.left, out.right, width);
        else
            SetExtent(out.right, out.left, width);
    } else if (topMoves != bottomMoves && proportional) {
        out.right = Clamp16(out.left + width);
    }
    if (topMoves != bottomMoves) {
        if (bottomMoves)
            SetExtent(out.top, out.bottom, height);
        else
            SetExtent(out.bottom, out.top, height);
    } else if (leftMoves != rightMoves && proportional) {
        out.bottom = Clamp16(out.top + height);
    }
    return true;
}
