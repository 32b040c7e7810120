// Align and distribute: lines the selected top-level symbols up on a common
// edge or centre, spreads them evenly, or moves them as one block onto the
// grid. Each entry keeps an object's rectangle before the change; Redo
// computes the change again from those rectangles, Undo puts them back.
#pragma once

#include "foundation/VCommand.h"
#include "foundation/VRect.h"
#include "model/OVObjectRecord.h"

#include <cstdint>
#include <vector>

class OVDocument;
struct OVDrawing;

class AlignSymCmd : public VCommand {
    V_DECLARE_CLASS(AlignSymCmd, VCommand)
    V_DECLARE_NEW(AlignSymCmd)
    V_DESTRUCTOR_RELEASES(AlignSymCmd)

    static constexpr int32_t kCommandId = 1;
    // The kinds: the radio buttons of the Align Symbols dialog, and the menu
    // command Align To Grid.
    static constexpr int32_t kAlignLeft = 1028;
    static constexpr int32_t kAlignCentreHorizontally = 1042;
    static constexpr int32_t kAlignRight = 1044;
    static constexpr int32_t kAlignTop = 1041;
    static constexpr int32_t kAlignCentreVertically = 1043;
    static constexpr int32_t kAlignBottom = 1035;
    static constexpr int32_t kDistributeHorizontally = 1045;
    static constexpr int32_t kDistributeVertically = 1046;
    static constexpr int32_t kDistributeBoth = 1036;
    static constexpr int32_t kAlignToGrid = 32079;
    // The main window's menu item that repeats the last choice.
    static constexpr int32_t kAlignAgainCommand = 32078;
    static constexpr uint32_t kAlignAgainText = 35446;
    static constexpr uint32_t kDistributeAgainText = 35447;

    struct Entry {
        OVObjectId object;
        VRect before;
    };

    AlignSymCmd() { RegisterOwnClass(); }
    void Release() override;

    bool Init(OVDrawing* drawing, int32_t kind);

    bool Do(VCommandTarget* target) override;
    bool Undo(VCommandTarget* target) override;
    bool Redo(VCommandTarget* target) override;

    static bool IsKind(int32_t kind);
    const std::vector<Entry>& GetEntries() const { return m_entries; }

private:
    // The new rectangles for the entries, in entry order; false when
    // nothing is to move (fewer than three objects to distribute).
    bool Compute(std::vector<VRect>* rects) const;
    bool Apply(const std::vector<VRect>& rects);

    int32_t m_kind = 0;
    OVDocument* m_document = nullptr;
    int32_t m_drawing = 0;
    std::vector<Entry> m_entries;
};
