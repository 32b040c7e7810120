/*
 * Sets one of three arrow fields of the selected objects and can put the old values back. Init
 * decodes the command id into the field and the new value; Do saves each object's old value in
 * m_entries and calls Store, which Undo and Redo call too. The entries share m_which and
 * m_newArrow, so each holds just the object and its old value.
 */
#include "commands/SetArrowCmd.h"

#include "commands/CommandEntryList.h"
#include "commands/EditCommandSupport.h"
#include "foundation/VList.h"
#include "model/NewInitialised.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVDrawingWindow.h"
#include "symbols/OVObjectKind.h"

#include <cstring>

namespace {

bool IsLine(int32_t kind) { return kind == kKindConnectingLine || kind == kKindLine; }

} // namespace

// Gives a reference into the record, so the same call serves to read the old value and to write
// the new one. Anything but kBegin or kInside means the end field.
int16_t& ArrowOf(OVObjectRecord& record, int16_t which)
{
    if (which == ArrowCommandId::kBegin)
        return record.beginLineEnd;
    if (which == ArrowCommandId::kInside)
        return record.insideLineEnd;
    return record.endLineEnd;
}

void SetArrowCmd::Release()
{
    // The member is cleared before the list is released, so the list cannot be reached through it
    // meanwhile.
    if (VList* entries = m_entries) {
        m_entries = nullptr;
        entries->Release();
    }
    m_document = nullptr;
    VCommand::Release();
}

bool SetArrowCmd::Init(OVDrawing* drawing, int32_t commandId)
{
    OVDocument* document = drawing ? drawing->GetOwnerDocument() : nullptr;
    ArrowCommandId::Setting which;
    int16_t value = 0;
    if (!document || drawing->GetNumber() == 0 || !ArrowCommandId::IsArrow(commandId) ||
        !ArrowCommandId::Decode(commandId, &which, &value))
        return false;
    // A list from an earlier Init is reused; Do empties it before filling it.
    if (!m_entries)
        m_entries = NewCommandEntryList(sizeof(Entry));
    if (!m_entries)
        return false;
    m_document = document;
    m_drawing = drawing->GetNumber();
    m_which = which;
    m_newArrow = value;
    return InitCommand(commandId, true, true);
}

bool SetArrowCmd::MatchesCommandId(VCommandTarget* window, int32_t commandId, int32_t)
{
    OVDrawing* drawing = editcmd::DrawingOfChartWindow(window);
    return drawing && drawing->CountSelected() > 0 && ArrowCommandId::IsArrow(commandId);
}

VCommand* SetArrowCmd::CreateForCommand(VCommandTarget* window, int32_t commandId, int32_t)
{
    OVDrawing* drawing = editcmd::DrawingOfChartWindow(window);
    if (!drawing)
        return nullptr;
    return NewInitialised<SetArrowCmd>(drawing, commandId);
}

uint32_t SetArrowCmd::GetEntryCount() const { return m_entries ? m_entries->GetCount() : 0; }

SetArrowCmd::Entry SetArrowCmd::GetEntry(uint32_t index) const
{
    return ReadCommandEntry<Entry>(m_entries, index);
}

bool SetArrowCmd::AppendEntry(const Entry& entry) { return AppendCommandEntry(m_entries, entry); }

OVDrawing* SetArrowCmd::Drawing() const
{
    return m_document && m_drawing ? m_document->GetDrawing(m_drawing) : nullptr;
}

bool SetArrowCmd::Do(VCommandTarget*)
{
    OVDrawing* drawing = Drawing();
    if (!drawing || !m_entries)
        return false;
    // Every old value is saved before any is changed: a failure changes nothing.
    m_entries->RemoveAll();
    for (OVObjectId id = drawing->FirstObject(kFilterEditableSelection); id != 0;
         id = drawing->NextObject(id, kFilterEditableSelection)) {
        OVObjectRecord* record = drawing->GetObject(id);
        if (!record || !AppendEntry(Entry{id, ArrowOf(*record, m_which)})) {
            m_entries->RemoveAll();
            return false;
        }
    }
    // With nothing selected the list is empty and Store returns true without changing a record.
    return Store(true);
}

bool SetArrowCmd::Undo(VCommandTarget*) { return Store(false); }

bool SetArrowCmd::Redo(VCommandTarget*) { return Store(true); }

bool SetArrowCmd::Store(bool newValues)
{
    OVDrawing* drawing = Drawing();
    if (!drawing)
        return false;
    // A first pass checks that every object is still there, so a missing one fails the step before
    // any record is written. Entries are counted from 1.
    for (uint32_t i = 1; i <= GetEntryCount(); ++i)
        if (!drawing->GetObject(GetEntry(i).object))
            return false;
    for (uint32_t i = 1; i <= GetEntryCount(); ++i) {
        const Entry entry = GetEntry(i);
        OVObjectRecord* record = drawing->GetObject(entry.object);
        ArrowOf(*record, m_which) = newValues ? m_newArrow : entry.oldArrow;
        // Other kinds get the value in their record too, but only lines are redrawn.
        if (IsLine(record->kind))
            drawing->RedrawObject(entry.object);
    }
    return true;
}
