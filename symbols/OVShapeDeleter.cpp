/*
 * Takes one shape out of the table and can put it back. Init records the id, its position, the
 * table and the document's identity stamp. Do, Redo, Undo and Commit go through DocumentUnchanged
 * before they touch the table, so a command that no longer fits the document changes nothing.
 */
#include "symbols/OVShapeDeleter.h"

#include "model/OVDocument.h"
#include "symbols/OVShapeArray.h"
#include "symbols/OVShapePalette.h"

bool OVShapeDeleter::Init(OVDocument* document, OVShapeArray* shapes, int32_t id)
{
    if (!document || !shapes)
        return false;
    m_position = shapes->FindShape(id);
    if (m_position == 0)
        return false;
    m_document = document;
    m_shapes = shapes;
    m_stamp = document->GetIdentityStamp();
    m_id = id;
    return InitCommand(kCommandId, true, true);
}

bool OVShapeDeleter::DocumentUnchanged(VCommandTarget* target) const
{
    return m_document && target == static_cast<VCommandTarget*>(m_document) &&
           m_document->GetIdentityStamp() == m_stamp && m_document->GetShapeArray() == m_shapes;
}

void OVShapeDeleter::SyncPalette()
{
    OVShapeArray::RedrawPalette();
    OVShapePalette* palette = OVShapeArray::GetPalette();
    if (OVDocDefaults* defaults = m_document->GetDefaults(); palette && defaults)
        defaults->paletteTool = palette->CurrentTool();
}

bool OVShapeDeleter::Do(VCommandTarget* target)
{
    // The id at the old position is checked before the removal, so a table reordered since then
    // makes the command fail instead of losing another shape.
    if (!DocumentUnchanged(target) || m_shapes->GetShapeAt(m_position) != m_id || !m_shapes->RemoveShapeAt(m_position))
        return false;
    SyncPalette();
    return true;
}

bool OVShapeDeleter::Undo(VCommandTarget* target)
{
    if (!DocumentUnchanged(target) || !m_shapes->InsertShapeAt(m_position, m_id))
        return false;
    SyncPalette();
    return true;
}

bool OVShapeDeleter::Redo(VCommandTarget* target)
{
    return Do(target);
}

bool OVShapeDeleter::Commit(VCommandTarget* target)
{
    if (!DocumentUnchanged(target) || !IsInEffect() || m_shapes->FindShape(m_id) != 0)
        return true;
    if (OVDrawing* drawing = m_shapes->GetShapeDrawing(m_id)) {
        // FreeShapeBitmaps needs the drawing, so it has to run before DeleteDrawing.
        OVShapeArray::FreeShapeBitmaps(*drawing);
        m_document->DeleteDrawing(drawing->number);
    }
    return true;
}
