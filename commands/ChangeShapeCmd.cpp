/*
 * Replaces the kind of the selected symbols with the kind of the tool chosen in the palette. Init
 * fixes that new kind, Do records each object's old kind and then makes the change, and Store
 * switches between the two for Undo and Redo. The drawing is found again by its number on each
 * run. After every change of kind, Requeue has the attached lines queued and the object redrawn.
 */
#include "commands/ChangeShapeCmd.h"

#include "commands/CommandEntryList.h"
#include "commands/EditCommandSupport.h"
#include "commands/RefusalBeep.h"
#include "foundation/VList.h"
#include "model/NewInitialised.h"
#include "model/OVDataKey.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVDrawingWindow.h"
#include "model/VDBAccess.h"
#include "symbols/OVObjectKind.h"
#include "symbols/OVShapeArray.h"
#include "symbols/SymbolManager.h"

#include <cstring>

// Serves both ways: Init tests the new kind with it, and Do tests each selected object's present
// kind.
bool ChangeShapeCmd::IsReplaceable(int32_t kind)
{
    return kind == kKindRectangle || kind == kKindRoundRect || kind == kKindOval || kind >= kKindFirstCustomShape;
}

void ChangeShapeCmd::Release()
{
    // The member is cleared before the list is released, so a second call finds nothing left to
    // release.
    if (VList* entries = m_entries) {
        m_entries = nullptr;
        entries->Release();
    }
    m_document = nullptr;
    VCommand::Release();
}

bool ChangeShapeCmd::Init(OVDrawing* drawing)
{
    OVDocument* document = drawing ? drawing->GetOwnerDocument() : nullptr;
    if (!document || drawing->GetNumber() == 0 || drawing->CountSelected() == 0 || !document->GetDefaults())
        return false;
    // The tool is read once, here, so choosing another one later does not affect Redo.
    const int32_t kind = document->GetDefaults()->paletteTool;
    if (!IsReplaceable(kind))
        return false;
    // A custom shape cannot stand inside its own design, as creating one
    // there is refused.
    const OVShapeArray* shapes = document->GetShapeArray();
    if (shapes && shapes->GetShapeDrawing(kind) == drawing) {
        RefusalBeep();
        return false;
    }
    // A list from an earlier Init is used again; Do empties it before filling it.
    if (!m_entries)
        m_entries = NewCommandEntryList(sizeof(Entry));
    if (!m_entries)
        return false;
    m_document = document;
    m_drawing = drawing->GetNumber();
    m_newKind = kind;
    return InitCommand(kCommandId, true, true);
}

bool ChangeShapeCmd::MatchesCommandId(VCommandTarget* window, int32_t commandId, int32_t)
{
    OVDrawing* drawing = editcmd::DrawingOfChartWindow(window);
    return commandId == kCommandId && drawing && drawing->CountSelected() > 0;
}

// Returns null when Init refuses, for instance because the palette holds a tool that is not a
// replaceable shape.
VCommand* ChangeShapeCmd::CreateForCommand(VCommandTarget* window, int32_t, int32_t)
{
    OVDrawing* drawing = editcmd::DrawingOfChartWindow(window);
    if (!drawing)
        return nullptr;
    return NewInitialised<ChangeShapeCmd>(drawing);
}

uint32_t ChangeShapeCmd::GetEntryCount() const { return m_entries ? m_entries->GetCount() : 0; }

ChangeShapeCmd::Entry ChangeShapeCmd::GetEntry(uint32_t index) const
{
    return ReadCommandEntry<Entry>(m_entries, index);
}

bool ChangeShapeCmd::AppendEntry(const Entry& entry) { return AppendCommandEntry(m_entries, entry); }

OVDrawing* ChangeShapeCmd::Drawing() const
{
    return m_document && m_drawing ? m_document->GetDrawing(m_drawing) : nullptr;
}

// Call this after the kind has been written, so that the manager is looked up for the object as it
// now is. Without a manager the object is still redrawn.
void ChangeShapeCmd::Requeue(OVDrawing& drawing, OVObjectId id)
{
    if (SymbolManager* manager = drawing.GetObjectManager(id))
        manager->QueueAttachedLines(m_drawing, id);
    drawing.RedrawObject(id);
}

bool ChangeShapeCmd::Do(VCommandTarget*)
{
    OVDrawing* drawing = Drawing();
    if (!drawing || !m_entries)
        return false;
    // The old kinds are saved before any changes: a failure changes nothing.
    m_entries->RemoveAll();
    for (OVObjectId id = drawing->FirstObject(kFilterEditableSelection); id != 0;
         id = drawing->NextObject(id, kFilterEditableSelection)) {
        const OVObjectRecord* record = drawing->GetObject(id);
        if (!record) {
            m_entries->RemoveAll();
            return false;
        }
        // Other selected objects, such as connecting lines, are passed over without failing the
        // command. If none is replaceable, Do succeeds with an empty list.
        if (!IsReplaceable(record->kind))
            continue;
        if (!AppendEntry(Entry{id, record->kind})) {
            m_entries->RemoveAll();
            return false;
        }
    }
    VDBAccess* fields = m_document->GetFieldsDatabase();
    const int32_t numberField = m_document->GetDataKeyField(kKeySymbolNumber);
    for (uint32_t i = 1; i <= GetEntryCount(); ++i) {
        const OVObjectId id = GetEntry(i).object;
        OVObjectRecord* record = drawing->GetObject(id);
        SymbolManager* oldManager = drawing->GetObjectManager(id);
        // Must be asked before the kind changes, since the answer is wanted for the old shape.
        const bool showed = oldManager && oldManager->ShowsSymbolNumber(m_drawing, id);
        record->kind = m_newKind;
        // A symbol whose new shape shows numbers and that has none gets the next one.
        SymbolManager* newManager = drawing->GetObjectManager(id);
        // Each condition is tested before TakeNextNumber is called, so no number is used up on a
        // symbol that will not receive it. A symbol whose number field already holds data keeps
        // it: a field length of 0 is what counts as having none.
        if (!showed && fields && record->fieldsRecord && numberField &&
            fields->GetFieldLength(record->fieldsRecord, uint32_t(numberField)) == 0 && newManager &&
            newManager->ShowsSymbolNumber(m_drawing, id)) {
            const OVValue value = drawing->TakeNextNumber();
            fields->SetField(record->fieldsRecord, uint32_t(numberField), value.Bytes(), sizeof(OVValue));
        }
        Requeue(*drawing, id);
    }
    return true;
}

bool ChangeShapeCmd::Undo(VCommandTarget*) { return Store(false); }

bool ChangeShapeCmd::Redo(VCommandTarget*) { return Store(true); }

// Writes the kind and nothing else: a number that Do gave to a symbol stays in its record after
// Undo, and Redo takes no new one.
bool ChangeShapeCmd::Store(bool newKinds)
{
    OVDrawing* drawing = Drawing();
    if (!drawing)
        return false;
    // Every object must still exist before the first kind is written, so a failure leaves all the
    // kinds unchanged.
    for (uint32_t i = 1; i <= GetEntryCount(); ++i)
        if (!drawing->GetObject(GetEntry(i).object))
            return false;
    for (uint32_t i = 1; i <= GetEntryCount(); ++i) {
        const Entry entry = GetEntry(i);
        drawing->GetObject(entry.object)->kind = newKinds ? m_newKind : entry.oldKind;
        Requeue(*drawing, entry.object);
    }
    return true;
}
