// The drag outline of a symbol being made, moved or resized: drawn by its
// manager's own outline shape (turned with the object), and resized within
// the kind's size limits, keeping the standard size's proportions where the
// kind asks for it.
#pragma once

#include "foundation/VDragOutline.h"
#include "model/OVObjectRecord.h"

#include <cstdint>

class SymbolManager;

class SymbolDragOutline : public VDragOutline {
public:
    // Drawing 0 and object 0 for an object not made yet.
    SymbolDragOutline(SymbolManager* manager, int32_t drawing, OVObjectId object, int32_t kind)
        : manager_(manager), drawing_(drawing), object_(object), kind_(kind)
    {
    }

    bool Draw(imgPort* port) override;
    bool OffsetRect(VRect& out, const VRect& source, VPoint offset, uint32_t flags) override;

    SymbolManager* Manager() const { return manager_; }
    int32_t DrawingNumber() const { return drawing_; }
    OVObjectId ObjectId() const { return object_; }
    int32_t ObjectKind() const { return kind_; }

private:
    SymbolManager* manager_;
    int32_t drawing_;
    OVObjectId object_;
    int32_t kind_;
};
