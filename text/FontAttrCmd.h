// The undoable change of the text attributes of a chart view's selected
// objects: each object's record takes the attributes under the mask, its
// stored text is restyled to match, and a symbol whose text no longer fits
// grows (text objects silently, other symbols when the user agrees). Every
// entry keeps the object's other state (text, attributes, rectangle and
// uniform-attributes mask), so Undo and Redo swap the two states exactly.
#pragma once

#include "foundation/VCommand.h"
#include "foundation/VRect.h"
#include "model/OVObjectRecord.h"
#include "text/OVTextAttr.h"

#include <cstdint>
#include <vector>

class OVWindow;
class imgPort;

class FontAttrCmd : public VCommand {
    V_DECLARE_CLASS(FontAttrCmd, VCommand)
    V_DECLARE_NEW(FontAttrCmd)

public:
    static constexpr int32_t kCommandId = 32035;
    // A master-page item is its text plus this much each way.
    static constexpr int16_t kFieldItemMargin = 14;

    struct Entry {
        OVObjectId object = 0;
        uint32_t length = 0; // of the saved text, 0 for none
        uint32_t offset = 0; // of the saved text in the text buffer
        OVTextAttr attr;
        VRect bounds;
        uint32_t attributeMask = 0;
    };

    FontAttrCmd() { RegisterOwnClass(); }

    // False for a missing record or a view that is not a chart view.
    bool Init(OVWindow* view, const OVTextAttr* record, OVTextAttrMask mask);

    // Changes every listed, selected, unlocked object. A pass that fails
    // part-way puts the objects it changed back before answering false.
    bool Do(VCommandTarget* target) override;
    // Swaps each recorded object's state with the one kept; also Redo.
    bool Undo(VCommandTarget* target) override;
    bool Redo(VCommandTarget* target) override { return Undo(target); }

    const std::vector<Entry>& Entries() const { return m_entries; }

private:
    bool SaveObjectState(OVWindow& view, Entry* entry, OVObjectId object, std::vector<uint8_t>* texts);
    bool ApplyToObject(OVWindow& view, OVObjectId object, imgPort* port);
    bool AskResize(OVWindow& view, OVObjectId object);
    void FitFieldItem(OVWindow& view, OVObjectId object, imgPort* port);
    // Sets the object back to the entry's state, the text read from `texts`.
    bool RestoreObject(OVWindow& view, const Entry& entry, const std::vector<uint8_t>& texts);

    OVTextAttr m_record;
    OVTextAttrMask m_mask = 0;
    std::vector<Entry> m_entries;
    // The saved texts of the state not on screen, one after the other.
    std::vector<uint8_t> m_texts;
    bool m_skipAll = false;
    bool m_resizeAll = false;
};
