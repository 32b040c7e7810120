/*
 * Sets or clears the lock flag on the selected objects and can undo it. Do records the selection
 * with its flags, and Apply does the changing for Do, Undo and Redo alike. Undo and Redo work from
 * that record, so a selection changed in the meantime does not matter.
 */
#include "commands/LockFlagCmd.h"

#include "commands/EditCommandSupport.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"

namespace {

template <typename T>
VCommand* MakeLockCommand(VCommandTarget* window, int32_t commandId)
{
    // Lock and Unlock each answer only to their own menu id; any other gives null.
    if (commandId != T::kMenuCommand)
        return nullptr;
    return editcmd::MakeForChartWindow<T>(window, commandId);
}

} // namespace

void LockFlagCmd::Release()
{
    m_entries.clear();
    m_entries.shrink_to_fit();
    m_document = nullptr;
    VCommand::Release();
}

bool LockFlagCmd::Init(OVDrawing* drawing, int32_t)
{
    OVDocument* document = drawing ? drawing->GetOwnerDocument() : nullptr;
    if (!document || drawing->GetNumber() == 0)
        return false;
    // Entries of an earlier run are dropped, as they belong to the drawing set before.
    m_entries.clear();
    m_document = document;
    m_drawing = drawing->GetNumber();
    return InitCommand(kCommandId, true, true);
}

bool LockFlagCmd::MatchesCommandId(VCommandTarget* window, int32_t commandId, int32_t)
{
    OVDrawing* drawing = editcmd::DrawingOfChartWindow(window);
    return commandId == m_menuCommand && drawing && drawing->FirstObject(kFilterSelection) != 0;
}

bool LockFlagCmd::Do(VCommandTarget*)
{
    OVDrawing* drawing = m_document ? m_document->GetDrawing(m_drawing) : nullptr;
    if (!drawing)
        return false;
    m_entries.clear();
    // This walks the plain selection, not the editable one, since Unlock has to reach locked
    // objects.
    for (OVObjectId id = drawing->FirstObject(kFilterSelection); id != 0;
         id = drawing->NextObject(id, kFilterSelection))
        m_entries.push_back({id, drawing->GetObject(id)->flags});
    return Apply(false);
}

bool LockFlagCmd::Undo(VCommandTarget*)
{
    return Apply(true);
}

bool LockFlagCmd::Redo(VCommandTarget*)
{
    return Apply(false);
}

bool LockFlagCmd::Apply(bool restore)
{
    OVDrawing* drawing = m_document ? m_document->GetDrawing(m_drawing) : nullptr;
    if (!drawing)
        return false;
    // Every object must still exist before any flag is touched, so a failure changes nothing.
    for (const Entry& entry : m_entries)
        if (!drawing->GetObject(entry.object))
            return false;
    for (const Entry& entry : m_entries) {
        OVObjectRecord* record = drawing->GetObject(entry.object);
        // The whole former value returns, not just the lock bit turned round: if one of two
        // objects was locked already, undoing Lock unlocks only the other.
        if (restore)
            record->flags = entry.flagsBefore;
        else if (m_lock)
            record->flags |= OVObjectRecord::kLocked;
        else
            record->flags &= ~uint32_t(OVObjectRecord::kLocked);
        drawing->RedrawObject(entry.object);
    }
    return true;
}

VCommand* LockCmd::CreateForCommand(VCommandTarget* window, int32_t commandId, int32_t)
{
    return MakeLockCommand<LockCmd>(window, commandId);
}

VCommand* UnlockCmd::CreateForCommand(VCommandTarget* window, int32_t commandId, int32_t)
{
    return MakeLockCommand<UnlockCmd>(window, commandId);
}
