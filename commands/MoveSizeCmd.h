// The undoable change of objects' rectangles: the end of a move or resize
// drag and the arrow-key nudge. Each entry keeps an object's old and new rectangle; doing sets the
// new ones through the objects' managers (which queue their attached lines),
// undoing the old ones.
#pragma once

#include "foundation/VCommand.h"
#include "foundation/VRect.h"
#include "model/OVObjectRecord.h"

#include <cstdint>

class OVDocument;
class VDragOutline;
class VList;

class MoveSizeCmd : public VCommand {
    V_DECLARE_CLASS(MoveSizeCmd, VCommand)
    V_DECLARE_NEW(MoveSizeCmd)
    V_DESTRUCTOR_RELEASES(MoveSizeCmd)

    static constexpr int32_t kCommandId = 1;

    struct Entry {
        int32_t drawing;
        OVObjectId object;
        VRect oldRect;
        VRect newRect;
    };

    MoveSizeCmd() { RegisterOwnClass(); }
    void Release() override;

    bool Init(OVDocument* document);
    // The arrow-key nudge: every listed, selected object of the drawing
    // moved by `offset` (vertical in the low 16 bits, horizontal in the high
    // 16 bits). False for a zero offset or a missing drawing; all or nothing.
    bool InitMoveBy(OVDocument* document, int32_t drawing, uint32_t offset);
    // One entry per outline of a tracker's chain: the outline's object at
    // its current rectangle, normalised. All or nothing.
    bool InitFromOutlines(OVDocument* document, int32_t drawing, VDragOutline* outlines);
    // Adds an object's move to `rect`, moved (never resized) to lie inside
    // the drawing. Connecting lines, locked objects and objects that would
    // not change are passed over with success.
    bool AddEntry(int32_t drawing, OVObjectId object, const VRect& rect);

    bool Do(VCommandTarget* target) override;
    bool Undo(VCommandTarget* target) override;
    bool Redo(VCommandTarget* target) override;

    uint32_t GetEntryCount() const;
    Entry GetEntry(uint32_t index) const;

private:
    bool Apply(bool newRects, bool failWhenEmpty);

    VList* m_entries = nullptr;
    OVDocument* m_document = nullptr;
};
