// The undoable deletion of a drawing's selected objects (Clear, the Del key,
// objects dragged out of the window). The connecting lines attached to them
// go too, and so do their lower levels, after one question. Do and Redo
// unlist the objects and take their links out of the objects that stay (a
// text bound to a deleted line is unbound), Undo lists them again and puts
// the links back; a commit of a deletion still in effect deletes them for
// good with their lower-level drawings.
#pragma once

#include "commands/DeletionLinks.h"
#include "foundation/VCommand.h"
#include "model/OVObjectRecord.h"

#include <cstdint>

class DeleteDwgCmd;
class OVDocument;
class VList;
struct OVDrawing;

class DeleteObjectCmd : public VCommand {
    V_DECLARE_CLASS(DeleteObjectCmd, VCommand)
    V_DECLARE_NEW(DeleteObjectCmd)
    V_DESTRUCTOR_RELEASES(DeleteObjectCmd)

    static constexpr int32_t kCommandId = 1;
    // Edit > Clear.
    static constexpr int32_t kClearCommand = 32004;

    // One deleted object and, for a symbol with a lower level, the command
    // that removes it.
    struct Entry {
        OVObjectId object;
        DeleteDwgCmd* lowerLevel;
    };

    DeleteObjectCmd() { RegisterOwnClass(); }
    void Release() override;

    // For the selection of `drawing`; `quiet` deletes lower levels without
    // asking. False without the drawing, its document or its number, or
    // when the entry list cannot be made.
    bool Init(OVDrawing* drawing, bool quiet);

    // Clear, in a chart window with a selection.
    bool MatchesCommandId(VCommandTarget* window, int32_t commandId, int32_t extra) override;
    // A deletion of the window's selection; null for a window that is no
    // chart window or when it cannot be made.
    virtual VCommand* CreateForCommand(VCommandTarget* window, int32_t commandId, int32_t value);

    bool Do(VCommandTarget* target) override;
    bool Undo(VCommandTarget* target) override;
    bool Redo(VCommandTarget* target) override;
    bool Commit(VCommandTarget* target) override;

    uint32_t GetEntryCount() const;
    Entry GetEntry(uint32_t index) const;
    bool IsHidden() const { return m_hidden != 0; }

private:
    bool AppendEntry(const Entry& entry);
    bool AskAboutLowerLevels(VCommandTarget* target, OVDrawing& drawing) const;
    void Hide(OVDrawing& drawing, VCommandTarget* target, bool redo);

    VList* m_entries = nullptr;
    // What the hidden objects' links to the objects that stay were, while
    // the deletion is in effect.
    DeletionLinks m_links;
    OVDocument* m_document = nullptr;
    int32_t m_drawing = 0;
    uint8_t m_quiet = 0;
    int32_t m_hidden = 0;
};

static_assert(sizeof(DeleteObjectCmd::Entry) == 8, "a deletion entry is an id and a command pointer");
