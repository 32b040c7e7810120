// The undoable change of the curved or dashed mode of a drawing's selected,
// unlocked objects. A line's path and computed points carry the curve bit
// with the mode; its crossings are renewed.
#pragma once

#include "foundation/VCommand.h"
#include "model/OVObjectRecord.h"

#include <cstdint>

class OVDocument;
class VList;
struct OVDrawing;

class LineStyleCmd : public VCommand {
    V_DECLARE_CLASS(LineStyleCmd, VCommand)
    V_DECLARE_NEW(LineStyleCmd)
    V_DESTRUCTOR_RELEASES(LineStyleCmd)

    static constexpr int32_t kCurvedLine = 32061;
    static constexpr int32_t kDashedLine = 32062;
    // Bits of an object's line mode.
    static constexpr int32_t kCurved = 0x1;
    static constexpr int32_t kDashed = 0x2;

#pragma pack(push, 1)
    struct Entry {
        OVObjectId object;
        int32_t oldMode;
    };
#pragma pack(pop)

    LineStyleCmd() { RegisterOwnClass(); }
    void Release() override;

    // Curved Line straightens a selection whose lines are all curved and
    // curves any other; Dashed Line the same with dashes. A path id clears
    // both. False without the window's drawing or for another id.
    bool Init(VCommandTarget* window, int32_t commandId);

    bool MatchesCommandId(VCommandTarget* window, int32_t commandId, int32_t extra) override;
    bool Do(VCommandTarget* target) override;
    bool Undo(VCommandTarget* target) override;
    bool Redo(VCommandTarget* target) override;
    virtual VCommand* CreateForCommand(VCommandTarget* window, int32_t commandId, int32_t value);

    int32_t BitsToSet() const { return m_set; }
    int32_t BitsToClear() const { return m_clear; }
    uint32_t GetEntryCount() const;
    Entry GetEntry(uint32_t index) const;

protected:
    virtual bool AppendEntry(const Entry& entry);

private:
    OVDrawing* Drawing() const;
    int32_t NewMode(int32_t oldMode) const;
    // Sets the curve bit of the line's path points by its mode; the computed
    // points too, or empties them so they are rebuilt from the path.
    void UpdatePoints(OVDrawing& drawing, OVObjectId id, bool keepComputed);

    VList* m_entries = nullptr;
    int32_t m_set = 0;
    int32_t m_clear = 0;
    OVDocument* m_document = nullptr;
    int32_t m_drawing = 0;
};
