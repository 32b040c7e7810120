/*
 * Runs a command's hooks in a fixed order and keeps its state in a packed flags word. InitCommand
 * sets the lasting properties; Perform then calls the hooks that the step bits ask for and records
 * in kInEffect whether the change stands. A failed step skips the later hooks, but the target is
 * still notified of a tried do or undo.
 */
#include "foundation/VCommand.h"

namespace {
constexpr uint16_t kFieldMask = 0x0003; // each flag field is two bits wide
} // namespace

bool VCommand::MatchesCommandId(VCommandTarget*, int32_t commandId, int32_t)
{
    return commandId == commandId_;
}

bool VCommand::Undo(VCommandTarget* target)
{
    return Do(target);
}

bool VCommand::Redo(VCommandTarget* target)
{
    return Do(target);
}

bool VCommand::Commit(VCommandTarget*)
{
    return true;
}

bool VCommand::Prepare(VCommandTarget*)
{
    return true;
}

bool VCommand::MarkDone(VCommandTarget*)
{
    SetFlag(kDoneMark, RecordsDoneState());
    return true;
}

bool VCommand::MarkUndone(VCommandTarget*)
{
    SetFlag(kDoneMark, false);
    return true;
}

void VCommand::Finish()
{
}

void VCommand::NotifyTarget(VCommandTarget* target)
{
    if (target)
        target->CommandChangedTarget();
}

bool VCommand::InitCommand(int32_t commandId, bool modifiesDocument, bool canUndo)
{
    commandId_ = commandId;
    flags_ = 0;
    SetFlag(kRecordsDone, modifiesDocument);
    SetFlag(kNotifiesTarget, modifiesDocument);
    SetFlag(kCanUndo, canUndo);
    SetFlag(kAutoDelete, true);
    return true;
}

void VCommand::SetFlag(uint16_t field, bool on)
{
    // `field` is the low bit of its two-bit field.
    uint16_t mask = uint16_t(field * kFieldMask);
    // For kInEffect (0x0010) the mask is 0x0030: both bits are cleared, then the low one is set if
    // asked.
    flags_ = uint16_t((flags_ & ~mask) | (on ? field : 0));
}

bool VCommand::Perform(VCommandTarget* target, unsigned steps)
{
    // This return also skips the delete step: commit with delete and a null target leaves the
    // command alive.
    if ((steps & (kDo | kUndo | kRedoModifier | kCommit)) && !target)
        return false;

    bool ok = true;
    const bool preparesAndMarks = RecordsDoneState() && CanUndo();

    if (steps & kDo) {
        const bool redo = (steps & kRedoModifier) != 0;
        if (!redo && preparesAndMarks)
            ok = Prepare(target);
        // Set before the hook runs, so Do or Redo already sees the command in effect; the result
        // then settles it.
        SetFlag(kInEffect, ok);
        if (ok)
            ok = redo ? Redo(target) : Do(target);
        SetFlag(kInEffect, ok);
        if (ok && preparesAndMarks)
            ok = MarkDone(target);
        if (NotifiesTarget())
            NotifyTarget(target);
    }

    if (ok && (steps & kUndo)) {
        ok = CanUndo();
        // Cleared before Undo runs and set again when it fails, since the change then still counts
        // as standing.
        SetFlag(kInEffect, !ok);
        if (ok) {
            ok = Undo(target);
            SetFlag(kInEffect, !ok);
        }
        if (ok && RecordsDoneState())
            ok = MarkUndone(target);
        if (NotifiesTarget())
            NotifyTarget(target);
    }

    if (ok) {
        if (steps & kCommit)
            ok = Commit(target);
        if (ok && (steps & kFinish))
            Finish();
    }

    // Destroys the command even when an earlier step failed.
    if ((steps & kDelete) && IsAutoDelete())
        delete this;
    // The result is a local, so it can be returned after the object is gone.
    return ok;
}
