// The undoable change of one drawing attribute (a colour, pattern, pen
// width, shadow, corner size, line distance, open outline, shown number or
// original size) on the selected, unlocked objects of a drawing. Without a
// selection only Open Polygon and Suppress and Display Numbers act, on the
// document's defaults.
#pragma once

#include "commands/AttributeChange.h"
#include "foundation/VCommand.h"
#include "model/OVDocDefaults.h"
#include "model/OVObjectRecord.h"

#include <cstdint>

class OVDocument;
class VList;
struct OVDrawing;

class SymAttrCmd : public VCommand {
    V_DECLARE_CLASS(SymAttrCmd, VCommand)
    V_DECLARE_NEW(SymAttrCmd)
    V_DESTRUCTOR_RELEASES(SymAttrCmd)

    // What one object had before the change.
#pragma pack(push, 1)
    struct Entry {
        OVObjectId object;
        VColor savedColor;
        int32_t savedValue;   // pattern, width or style; old bottom-right for a reset size
        uint8_t savedFlag;    // open outline; hidden bit of the number, kNoNumber without one
        int16_t savedCorner;
        int32_t savedLineDistance;
        int32_t savedFlags;   // element flags word
    };
#pragma pack(pop)
    static constexpr uint8_t kNoNumber = 0xFF;

    SymAttrCmd() { RegisterOwnClass(); }
    void Release() override;

    // For the drawing `window` shows. False without its drawing, document or
    // number, for an id outside the table or a refused colour index.
    bool Init(VCommandTarget* window, int32_t commandId, int32_t value);

    bool MatchesCommandId(VCommandTarget* window, int32_t commandId, int32_t extra) override;
    bool Do(VCommandTarget* target) override;
    bool Undo(VCommandTarget* target) override;
    bool Redo(VCommandTarget* target) override;
    virtual VCommand* CreateForCommand(VCommandTarget* window, int32_t commandId, int32_t value);

    uint32_t GetEntryCount() const;
    Entry GetEntry(uint32_t index) const;
    bool HasSelection() const { return m_hasSelection != 0; }

protected:
    // Adds an entry at the end; false when it cannot be added.
    virtual bool AppendEntry(const Entry& entry);

private:
    OVDrawing* Drawing() const;
    bool SaveEntry(OVDrawing& drawing, OVObjectId id, const OVObjectRecord& record);
    void Apply(OVDrawing& drawing, OVObjectId id, const Entry& entry);
    void Restore(OVDrawing& drawing, OVObjectId id, const Entry& entry);
    bool AllRecordsExist(OVDrawing& drawing) const;
    void StoreDefaults(const OVDocDefaults& from);

    VList* m_entries = nullptr;
    AttributeChange m_change;
    uint8_t m_newFlag = 0;
    int16_t m_newCorner = 0;
    OVDocument* m_document = nullptr;
    int32_t m_drawing = 0;
    uint32_t m_commandId = 0;
    uint8_t m_hasSelection = 0;
    OVDocDefaults m_defaultsBefore = {};
    OVDocDefaults m_defaultsAfter = {};
    int32_t m_newLineDistance = 0;
};
