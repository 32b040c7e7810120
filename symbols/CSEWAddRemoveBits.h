// The undoable change of the element flags of a shape drawing's selected
// elements: pins, fixed sizes and selectable fill and pen. An element that
// becomes fill-selectable gets a solid white fill, one that becomes
// pen-selectable a solid black pen of width 1; Undo gives back the flags and
// those colours, Redo applies the change again.
#pragma once

#include "foundation/VColor.h"
#include "foundation/VCommand.h"
#include "model/OVObjectRecord.h"

#include <cstdint>
#include <vector>

class OVDocument;

class CSEWAddRemoveBits : public VCommand {
    V_DECLARE_CLASS(CSEWAddRemoveBits, VCommand)
    V_DECLARE_NEW(CSEWAddRemoveBits)
    V_DESTRUCTOR_RELEASES(CSEWAddRemoveBits)

    static constexpr int32_t kCommandId = 1;

    // What an element had before the change.
    struct Entry {
        OVObjectId element;
        uint32_t flags;
        VColor fillColor;
        int32_t fillKind;
        VColor penColor;
        int32_t penKind;
        int32_t penWidth;
    };

    CSEWAddRemoveBits() { RegisterOwnClass(); }
    void Release() override;

    // False without the document or the drawing.
    bool Init(OVDocument* document, int32_t drawing, uint32_t setBits, uint32_t clearBits);

    bool Do(VCommandTarget* target) override;
    bool Undo(VCommandTarget* target) override;
    bool Redo(VCommandTarget* target) override;

    const std::vector<Entry>& GetEntries() const { return m_entries; }

private:
    // The new flags, and the colours selectable fill and pen ask for.
    bool Apply(OVObjectRecord& element) const;

    OVDocument* m_document = nullptr;
    int32_t m_drawing = 0;
    uint32_t m_set = 0;
    uint32_t m_clear = 0;
    std::vector<Entry> m_entries;
};
