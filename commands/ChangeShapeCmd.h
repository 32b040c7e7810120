// The undoable exchange of the shape of a drawing's selected symbols for the
// shape chosen on the shape palette (Change Shape). Rectangles, text and
// data stay; the attached lines are re-routed.
#pragma once

#include "foundation/VCommand.h"
#include "model/OVObjectRecord.h"

#include <cstdint>

class OVDocument;
class VList;
struct OVDrawing;

class ChangeShapeCmd : public VCommand {
    V_DECLARE_CLASS(ChangeShapeCmd, VCommand)
    V_DECLARE_NEW(ChangeShapeCmd)
    V_DESTRUCTOR_RELEASES(ChangeShapeCmd)

    static constexpr int32_t kCommandId = 32119;

#pragma pack(push, 1)
    struct Entry {
        OVObjectId object;
        int32_t oldKind;
    };
#pragma pack(pop)

    // Rectangles, round rectangles, ovals and custom shapes.
    static bool IsReplaceable(int32_t kind);

    ChangeShapeCmd() { RegisterOwnClass(); }
    void Release() override;

    // False without a selection, document or number, or when the palette's
    // shape cannot replace one; a beep and false when the palette's shape is
    // the one this drawing designs.
    bool Init(OVDrawing* drawing);

    bool MatchesCommandId(VCommandTarget* window, int32_t commandId, int32_t extra) override;
    bool Do(VCommandTarget* target) override;
    bool Undo(VCommandTarget* target) override;
    bool Redo(VCommandTarget* target) override;
    virtual VCommand* CreateForCommand(VCommandTarget* window, int32_t commandId, int32_t value);

    uint32_t GetEntryCount() const;
    Entry GetEntry(uint32_t index) const;

protected:
    virtual bool AppendEntry(const Entry& entry);

private:
    OVDrawing* Drawing() const;
    bool Store(bool newKinds);
    void Requeue(OVDrawing& drawing, OVObjectId id);

    int32_t m_drawing = 0;
    OVDocument* m_document = nullptr;
    int32_t m_newKind = 0;
    VList* m_entries = nullptr;
};
