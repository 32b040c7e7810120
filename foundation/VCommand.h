// The base of every undoable command. A command holds the menu command id that
// made it and a word of flags, and runs its hooks only through Perform, in one
// fixed order for the steps do, undo, redo, commit, finish and delete. The
// command centre decides when each step runs.
#pragma once

#include "foundation/VCommandTarget.h"
#include "foundation/VObject.h"

#include <cstdint>

class VCommand : public VObject {
    V_DECLARE_CLASS(VCommand, VObject)

    // Step bits of Perform.
    enum Step : unsigned {
        kDo = 0x01,
        kUndo = 0x02,
        kRedoModifier = 0x04, // with kDo: Redo instead of Prepare and Do
        kCommit = 0x08,
        kFinish = 0x10,
        kDelete = 0x20,
        kRedo = kDo | kRedoModifier,
    };

    // Fields of the flags word, each two bits wide and holding 0 or 1.
    enum Flag : uint16_t {
        kRecordsDone = 0x0001,
        kDoneMark = 0x0004,
        kInEffect = 0x0010,
        kCanUndo = 0x0040,
        kNotifiesTarget = 0x0100,
        kAutoDelete = 0x0400,
    };

    VCommand() { RegisterOwnClass(); }

    // Whether this command class handles the menu command `commandId` in
    // `window`. By default: the id equals the command's own.
    virtual bool MatchesCommandId(VCommandTarget* window, int32_t commandId, int32_t extra);
    // Applies the change. Every concrete command overrides it.
    virtual bool Do(VCommandTarget* target) = 0;
    // Reverts the change; by default Do again.
    virtual bool Undo(VCommandTarget* target);
    // Applies the change again after an undo; by default Do again.
    virtual bool Redo(VCommandTarget* target);
    // The command leaves the history for good: release what was kept for
    // undo or redo (IsInEffect tells which).
    virtual bool Commit(VCommandTarget* target);
    // Before the first Do of a command that records its done state and can
    // be undone.
    virtual bool Prepare(VCommandTarget* target);
    virtual bool MarkDone(VCommandTarget* target);
    virtual bool MarkUndone(VCommandTarget* target);
    // Once, before the command is deleted through Perform.
    virtual void Finish();
    // Tells the target that it changed.
    virtual void NotifyTarget(VCommandTarget* target);

    // Every concrete command's initialiser ends with this call.
    bool InitCommand(int32_t commandId, bool modifiesDocument, bool canUndo);

    // Runs the steps whose bits are set, in their fixed order; true when
    // every step that ran succeeded. A null target refuses every step but
    // finish and delete. After the delete step the command is gone.
    bool Perform(VCommandTarget* target, unsigned steps);

    int32_t CommandId() const { return commandId_; }
    uint16_t Flags() const { return flags_; }

    bool RecordsDoneState() const { return (flags_ & 0x0003) != 0; }
    bool IsDoneMarked() const { return (flags_ & 0x000C) != 0; }
    bool IsInEffect() const { return (flags_ & 0x0030) != 0; }
    bool CanUndo() const { return (flags_ & 0x00C0) != 0; }
    bool NotifiesTarget() const { return (flags_ & 0x0300) != 0; }
    bool IsAutoDelete() const { return (flags_ & 0x0C00) != 0; }
    // A change to the target that cannot be undone: the target's history
    // has to go.
    bool InvalidatesHistory() const { return NotifiesTarget() && !CanUndo(); }

protected:
    void SetFlag(uint16_t field, bool on);

private:
    int32_t commandId_ = 0;
    uint16_t flags_ = 0;
};
