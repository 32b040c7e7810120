// The undoable removal of a symbol's lower-level drawing with every drawing
// below it. Do detaches the branch from the symbol, hides its windows and
// empties the links that lead into it from elsewhere; only a commit of a
// command still in effect deletes the drawings.
#pragma once

#include "foundation/VCommand.h"
#include "model/OVObjectRecord.h"

#include <cstdint>

class OVDocument;
class VList;
struct OVDrawing;

class DeleteDwgCmd : public VCommand {
    V_DECLARE_CLASS(DeleteDwgCmd, VCommand)
    V_DECLARE_NEW(DeleteDwgCmd)
    V_DESTRUCTOR_RELEASES(DeleteDwgCmd)

    static constexpr int32_t kCommandId = 1;

    // One drawing of the branch and the symbol that owned it.
    struct BranchEntry {
        OVObjectId symbol;
        int32_t drawing;
    };

    DeleteDwgCmd() { RegisterOwnClass(); }
    void Release() override;

    // For the lower level of `symbol` in `drawing`. False without the
    // drawing, its document or the symbol id, or when a list cannot be made.
    bool Init(OVDrawing* drawing, OVObjectId symbol);

    bool Do(VCommandTarget* target) override;
    bool Undo(VCommandTarget* target) override;
    bool Redo(VCommandTarget* target) override;
    bool Commit(VCommandTarget* target) override;

    bool IsDone() const { return m_done != 0; }
    uint32_t GetBranchCount() const;
    BranchEntry GetBranchEntry(uint32_t index) const;
    uint32_t GetSavedLinkCount() const;

private:
    struct SavedLink;
    void EmptySavedLinks();
    void RestoreSavedLinks();
    void DetachBranch();

    VList* m_branch = nullptr;
    VList* m_savedLinks = nullptr;
    OVDocument* m_document = nullptr;
    int32_t m_drawing = 0;
    OVObjectId m_symbol = 0;
    uint16_t m_done = 0;
};
