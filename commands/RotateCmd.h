// Rotate, Flip Horizontal and Flip Vertical: each selected top-level object
// is turned or mirrored about its own centre and moved back inside the
// drawing. Every entry keeps the object's rectangle before and after, so
// Undo and Redo end on exactly those rectangles whatever the rounding of an
// odd width or height; a flip leaves the rectangle where it was.
#pragma once

#include "foundation/VCommand.h"
#include "foundation/VRect.h"
#include "model/OVObjectRecord.h"

#include <cstdint>
#include <vector>

class OVDocument;
struct OVDrawing;

class RotateCmd : public VCommand {
    V_DECLARE_CLASS(RotateCmd, VCommand)
    V_DECLARE_NEW(RotateCmd)
    V_DESTRUCTOR_RELEASES(RotateCmd)

    static constexpr int32_t kFlipHorizontal = 32113;
    static constexpr int32_t kFlipVertical = 32114;
    static constexpr int32_t kRotate = 32115;

    struct Entry {
        OVObjectId object;
        int16_t verticalShift;
        int16_t horizontalShift;
        VRect before;
        VRect after;
    };

    RotateCmd() { RegisterOwnClass(); }
    void Release() override;

    bool Init(OVDrawing* drawing, int32_t commandId);

    bool MatchesCommandId(VCommandTarget* window, int32_t commandId, int32_t extra) override;
    virtual VCommand* CreateForCommand(VCommandTarget* window, int32_t commandId, int32_t value);

    bool Do(VCommandTarget* target) override;
    bool Undo(VCommandTarget* target) override;
    bool Redo(VCommandTarget* target) override;

    const std::vector<Entry>& GetEntries() const { return m_entries; }
    uint16_t GetDoFlags() const { return m_doFlags; }
    uint16_t GetUndoFlags() const { return m_undoFlags; }

    // The centre an object turns about: halves rounded toward minus infinity.
    static VPoint CentreOf(const VRect& rect);

private:
    // Turns the object with `flags` about its present centre and gives it `rect`.
    bool TurnTo(OVDrawing& drawing, OVObjectId object, uint16_t flags, const VRect& rect);

    std::vector<Entry> m_entries;
    int32_t m_drawing = 0;
    OVDocument* m_document = nullptr;
    uint16_t m_doFlags = 0;
    uint16_t m_undoFlags = 0;
};
