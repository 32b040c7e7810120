// Renumber Symbols as one undoable step: the symbols of a drawing that show a
// symbol number get new consecutive numbers from a start value by a step, in
// stacking order (either way), by rows, by columns or in the order the user
// clicked them. The drawing's next number and step become those of the run;
// Undo puts back every old number (none where a symbol had none), the old
// next number and step.
#pragma once

#include "foundation/VCommand.h"
#include "foundation/VRect.h"
#include "model/OVObjectRecord.h"
#include "model/OVValue.h"

#include <cstdint>
#include <vector>

class OVDocument;
struct OVDrawing;

class RenumberCmd : public VCommand {
    V_DECLARE_CLASS(RenumberCmd, VCommand)
    V_DECLARE_NEW(RenumberCmd)
    V_DESTRUCTOR_RELEASES(RenumberCmd)

    static constexpr int32_t kCommandId = 1;

    // The option bits: one order, and what is numbered.
    enum Option : int32_t {
        kManualOrder = 0x01,
        kBackToFront = 0x02,
        kFrontToBack = 0x04,
        kHorizontal = 0x08,
        kVertical = 0x10,
        kSelectedOnly = 0x20,
        kListedOnly = 0x40,
    };
    // The order bit of an index of the dialog's order list (0 to 3).
    static int32_t OrderBitForIndex(int index) { return int32_t(1) << (index + 1); }

    struct Entry {
        OVObjectId object;
        VRect bounds; // when the list was made
        OVValue newNumber;
        OVValue oldNumber;
        bool hadNumber;
    };

    RenumberCmd() { RegisterOwnClass(); }
    void Release() override;

    // `manual` is the clicked order (kManualOrder only). False without a
    // drawing of a document.
    bool Init(OVDrawing* drawing, int32_t options, const OVValue& start, const OVValue& increment,
              const std::vector<OVObjectId>& manual = {});

    bool Do(VCommandTarget* target) override;
    bool Undo(VCommandTarget* target) override;
    bool Redo(VCommandTarget* target) override;

    const std::vector<Entry>& GetEntries() const { return m_entries; }

private:
    OVDrawing* Drawing() const;
    void BuildList(OVDrawing& drawing);
    // Writes each entry's new (or old) number and redraws the objects.
    void Store(OVDrawing& drawing, bool newNumbers);

    OVDocument* m_document = nullptr;
    int32_t m_drawing = 0;
    std::vector<Entry> m_entries;
    std::vector<OVObjectId> m_manual;
    int32_t m_options = 0;
    OVValue m_start;
    OVValue m_increment;
    OVValue m_savedNext;
    OVValue m_savedStep;
    OVValue m_nextAfter;
};
