/*
 * Moves both ends of a line to other objects as a command. Init checks and stores the ids; Do
 * reconnects the line, then keeps the replaced ends in place of the new ones.
 */
#include "view/ChangeConnsForLine.h"

#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "symbols/OVLineConnection.h"
#include "view/OVLineReconnect.h"

bool ChangeConnsForLine::Init(OVDocument* document, int32_t drawing, OVObjectId line, OVObjectId newStart,
                              OVObjectId newEnd)
{
    OVDrawing* sheet = document ? document->GetDrawing(drawing) : nullptr;
    const OVObjectRecord* record = sheet ? sheet->GetObject(line) : nullptr;
    OVLineConnection ends;
    // The line and both new end objects must exist, and the line must have a readable connection;
    // otherwise no member is set.
    if (!record || !sheet->GetObject(newStart) || !sheet->GetObject(newEnd) ||
        !OVLineConnection::ReadField(*document, record->fieldsRecord, &ends))
        return false;
    m_document = document;
    m_drawing = drawing;
    m_line = line;
    m_start = newStart;
    m_end = newEnd;
    return InitCommand(kCommandId, true, true);
}

bool ChangeConnsForLine::Do(VCommandTarget*)
{
    OVDrawing* drawing = m_document ? m_document->GetDrawing(m_drawing) : nullptr;
    const OVObjectRecord* record = drawing ? drawing->GetObject(m_line) : nullptr;
    OVLineConnection before;
    if (!record || !OVLineConnection::ReadField(*m_document, record->fieldsRecord, &before))
        return false;
    // The new ends keep the old reference rectangles, path number and first
    // bend: routing fits the path from them to the new symbols.
    OVLineConnection after = before;
    after.startId = m_start;
    after.endId = m_end;
    if (!ReconnectLine(*drawing, m_line, before, after))
        return false;
    // Stored only after success: a line moved from A, B to C, D leaves A, B here, so another Do
    // would move it back.
    m_start = before.startId;
    m_end = before.endId;
    m_document->QueueLineRoute(m_drawing, m_line);
    return true;
}
