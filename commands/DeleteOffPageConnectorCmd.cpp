/*
 * Do empties the link of each object in the editable selection and keeps what it held, Undo writes
 * the kept records back, and Redo empties the same objects again without looking at the selection.
 * The three share m_entries, where each record carries a drawing number and an object id, so
 * objects are looked up anew on each call. A missing drawing or object makes the answer false, but
 * Undo and Redo still go on with the remaining entries.
 */
#include "commands/DeleteOffPageConnectorCmd.h"

#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVDrawingWindow.h"
#include "model/OVObjectFilter.h"
#include "model/OVObjectLink.h"
#include "symbols/SymbolManager.h"

#include <cstring>

void DeleteOffPageConnectorCmd::Release()
{
    m_entries.clear();
    m_entries.shrink_to_fit();
    m_window = nullptr;
    m_document = nullptr;
    VCommand::Release();
}

bool DeleteOffPageConnectorCmd::Init(OVDrawingWindow* window)
{
    OVDocument* document = window ? window->GetDrawingDocument() : nullptr;
    if (!document || !document->GetDrawing(window->GetDrawingNumber()))
        return false;
    m_window = window;
    m_document = document;
    m_drawing = window->GetDrawingNumber();
    m_entries.clear();
    m_entries.reserve(5);
    return InitCommand(kCommandId, true, true);
}

bool DeleteOffPageConnectorCmd::Do(VCommandTarget*)
{
    OVDrawing* drawing = m_document ? m_document->GetDrawing(m_drawing) : nullptr;
    if (!drawing)
        return false;
    // A repeated Do starts from an empty list, or Undo would also store links kept by the earlier
    // run.
    m_entries.clear();
    for (OVObjectId id = drawing->FirstObject(kFilterEditableSelection); id != 0;
         id = drawing->NextObject(id, kFilterEditableSelection)) {
        const OVObjectRecord* record = drawing->GetObject(id);
        if (!record || ObjectLinkLength(*m_document, *record) == 0)
            continue;
        // A value too short to be a link is still taken away; its entry
        // then brings back a cleared record.
        OVLinkRecord entry = {};
        ReadObjectLink(*m_document, *record, &entry);
        // These two fields are overwritten so that Undo and Redo can find the object: a link taken
        // from object 12 of drawing 3 is kept with 3 and 12.
        entry.ownerDrawing = m_drawing;
        entry.symbol = int32_t(id);
        m_entries.push_back(entry);
        if (!Empty(entry))
            return false;
    }
    return true;
}

bool DeleteOffPageConnectorCmd::Undo(VCommandTarget*)
{
    bool all = true;
    for (const OVLinkRecord& entry : m_entries) {
        OVDrawing* drawing = m_document ? m_document->GetDrawing(entry.ownerDrawing) : nullptr;
        const OVObjectRecord* record = drawing ? drawing->GetObject(OVObjectId(entry.symbol)) : nullptr;
        if (!record || !StoreObjectLink(*m_document, *record, &entry)) {
            all = false;
            continue;
        }
        drawing->RedrawObject(OVObjectId(entry.symbol));
    }
    return all;
}

bool DeleteOffPageConnectorCmd::Redo(VCommandTarget*)
{
    bool all = true;
    // Empty stands before the && so that it still runs for the later entries after one has failed.
    for (const OVLinkRecord& entry : m_entries)
        all = Empty(entry) && all;
    return all;
}

bool DeleteOffPageConnectorCmd::Empty(const OVLinkRecord& entry)
{
    OVDrawing* drawing = m_document ? m_document->GetDrawing(entry.ownerDrawing) : nullptr;
    const OVObjectId id = OVObjectId(entry.symbol);
    const OVObjectRecord* record = drawing ? drawing->GetObject(id) : nullptr;
    if (!record)
        return false;
    // The bounds are read before the link is emptied, so the area invalidated below is the one the
    // object covered with its link.
    VRect bounds;
    SymbolManager* manager = drawing->GetObjectManager(id);
    const bool known = manager && manager->GetBounds(drawing->GetNumber(), id, &bounds);
    if (!StoreObjectLink(*m_document, *record, nullptr))
        return false;
    if (known)
        drawing->InvalidateWindows(&bounds);
    return true;
}
