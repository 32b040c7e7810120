/*
 * Init builds the new connection and path and leaves the line itself alone. Do reads the line's
 * present pair, writes the held pair, then holds what it read. Init has to succeed first, since Do
 * finds the line again through the document, drawing number and id stored there.
 */
#include "view/SwapConnectionForLink.h"

#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "symbols/LineSymbolManager.h"
#include "view/OVLineReconnect.h"

#include <new>
#include <utility>

bool SwapConnectionForLink::Init(OVDocument* document, int32_t drawing, OVObjectId line, OVObjectId newStart,
                                 OVObjectId newEnd, const OVLinePoint* points, int32_t count)
{
    OVDrawing* sheet = document ? document->GetDrawing(drawing) : nullptr;
    const OVObjectRecord* record = sheet ? sheet->GetObject(line) : nullptr;
    const OVObjectRecord* start = sheet ? sheet->GetObject(newStart) : nullptr;
    const OVObjectRecord* end = sheet ? sheet->GetObject(newEnd) : nullptr;
    // Read only for its first bend distance, which the new connection keeps; a line whose
    // connection can't be read is refused.
    OVLineConnection now;
    if (!record || !start || !end || !points || count < 2 ||
        !OVLineConnection::ReadField(*document, record->fieldsRecord, &now))
        return false;
    try {
        m_points.points.assign(points, points + count);
    } catch (const std::bad_alloc&) {
        return false;
    }
    m_points.bounds = GetLinePointsBounds(points, count);
    m_connection = OVLineConnection();
    m_connection.startId = newStart;
    m_connection.startRect = start->bounds;
    m_connection.endId = newEnd;
    m_connection.endRect = end->bounds;
    m_connection.pathNumber = 0;
    m_connection.firstBendDistance = now.firstBendDistance;
    m_document = document;
    m_drawing = drawing;
    m_line = line;
    return InitCommand(kCommandId, true, true);
}

bool SwapConnectionForLink::Do(VCommandTarget*)
{
    OVDrawing* drawing = m_document ? m_document->GetDrawing(m_drawing) : nullptr;
    const OVObjectRecord* record = drawing ? drawing->GetObject(m_line) : nullptr;
    LineSymbolManager* lines = LineSymbolManager::ForConnectingLines(m_document);
    OVLineConnection before;
    OVLinePointBlock pathBefore;
    if (!record || !lines || !OVLineConnection::ReadField(*m_document, record->fieldsRecord, &before) ||
        !lines->GetPathPoints(record->fieldsRecord, &pathBefore))
        return false;
    // Copied out now so that the path write below doesn't use the record pointer after
    // ReconnectLine has changed the drawing.
    const uint32_t fieldsRecord = record->fieldsRecord;
    if (!ReconnectLine(*drawing, m_line, before, m_connection))
        return false;
    if (!lines->SetPathPoints(fieldsRecord, m_points.points.data(), m_points.Count())) {
        // The connection is already written here, so the same call with the two swapped puts it
        // back. The held pair is still untouched.
        ReconnectLine(*drawing, m_line, m_connection, before);
        return false;
    }
    // Exchanged only after both writes succeed; any earlier and a failed Do would lose the pair to
    // be written.
    m_points = std::move(pathBefore);
    m_connection = before;
    m_document->QueueLineRoute(m_drawing, m_line);
    return true;
}
