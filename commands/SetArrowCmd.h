// The undoable change of the begin, inside or end arrowhead of a drawing's
// selected, unlocked objects. Every such object stores the value; only the
// lines show it.
#pragma once

#include "commands/ArrowCommandId.h"
#include "foundation/VCommand.h"
#include "model/OVObjectRecord.h"

#include <cstdint>

class OVDocument;
class VList;
struct OVDrawing;

class SetArrowCmd : public VCommand {
    V_DECLARE_CLASS(SetArrowCmd, VCommand)
    V_DECLARE_NEW(SetArrowCmd)
    V_DESTRUCTOR_RELEASES(SetArrowCmd)

#pragma pack(push, 1)
    struct Entry {
        OVObjectId object;
        int16_t oldArrow;
    };
#pragma pack(pop)

    SetArrowCmd() { RegisterOwnClass(); }
    void Release() override;

    // False without the drawing's document or number, or for an id that is
    // no arrowhead.
    bool Init(OVDrawing* drawing, int32_t commandId);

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
    bool Store(bool newValues);

    VList* m_entries = nullptr;
    int16_t m_which = 0;
    int16_t m_newArrow = 0;
    OVDocument* m_document = nullptr;
    int32_t m_drawing = 0;
};

// The arrowhead field of a record for a setting of ArrowCommandId.
int16_t& ArrowOf(OVObjectRecord& record, int16_t which);
