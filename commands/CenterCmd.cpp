/*
 * Shifts the selected objects, and the lines that travel with them, by one offset along one axis.
 * Do measures the block, works out the offset and records what has to move; MoveBy then applies
 * it. Undo and Redo call MoveBy with the negated or the same offset, so they rely on the entries
 * and offset of the last Do.
 */
#include "commands/CenterCmd.h"

#include "foundation/VList.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVDrawingWindow.h"
#include "symbols/OVObjectKind.h"
#include "symbols/SymbolManager.h"

#include <algorithm>
#include <cstring>

void CenterCmd::Release()
{
    m_entries.clear();
    m_entries.shrink_to_fit();
    m_window = nullptr;
    m_document = nullptr;
    VCommand::Release();
}

bool CenterCmd::Init(OVDrawingWindow* window, int32_t commandId)
{
    OVDocument* document = window ? window->GetDrawingDocument() : nullptr;
    if (!document || window->GetDrawingNumber() == 0 ||
        (commandId != kCenterHorizontal && commandId != kCenterVertical))
        return false;
    m_window = window;
    m_document = document;
    m_drawing = window->GetDrawingNumber();
    m_commandId = commandId;
    m_offset = 0;
    m_entries.clear();
    return InitCommand(commandId, true, true);
}

bool CenterCmd::CanCenter(const OVDrawing* drawing)
{
    const OVObjectId first = drawing ? drawing->FirstObject(kFilterEditableSelection) : 0;
    if (!first)
        return false;
    // With more than one object selected the kinds are not looked at, so two connecting lines pass
    // here; Do then returns false because it finds no bounds to measure.
    return drawing->CountSelected() > 1 || drawing->GetObject(first)->kind != kKindConnectingLine;
}

bool CenterCmd::Do(VCommandTarget*)
{
    OVDrawing* drawing = m_document ? m_document->GetDrawing(m_drawing) : nullptr;
    if (!drawing || !drawing->FirstObject(kFilterEditableSelection))
        return false;
    const VPoint size = drawing->GetSize();

    int32_t top = 32767, left = 32767, bottom = 0, right = 0;
    auto widen = [&](const VRect& rect) {
        top = std::min<int32_t>(top, rect.top);
        left = std::min<int32_t>(left, rect.left);
        bottom = std::max<int32_t>(bottom, rect.bottom);
        right = std::max<int32_t>(right, rect.right);
    };
    for (OVObjectId id = drawing->FirstObject(kFilterEditableSelection); id != 0;
         id = drawing->NextObject(id, kFilterEditableSelection))
        if (drawing->GetObject(id)->kind != kKindConnectingLine)
            widen(drawing->GetObject(id)->bounds);
    if (bottom <= top || right <= left)
        return false;

    // The lines that move whole with the selection.
    VList travelling, rerouted;
    // Only `travelling` is used further on; `rerouted` is there because the call fills two lists.
    if (!travelling.Init(sizeof(OVObjectId), 5, 5) || !rerouted.Init(sizeof(OVObjectId), 5, 5) ||
        !drawing->CollectAttachedLines(&travelling, &rerouted, true, false))
        return false;
    std::vector<OVObjectId> lines;
    // VList elements count from 1. The id is copied out bytewise, as the list stores raw elements.
    for (uint32_t i = 1; i <= travelling.GetCount(); ++i) {
        OVObjectId line = 0;
        std::memcpy(&line, travelling.ElementAt(i), sizeof(line));
        if (const OVObjectRecord* record = drawing->GetObject(line)) {
            lines.push_back(line);
            // A travelling line also widens the block, so one that bulges out beyond the symbols
            // shifts the centre.
            widen(record->bounds);
        }
    }
    // The distance from the block's centre to the drawing's: with a height of 600 and a block from
    // 100 to 200, it is 300 - 150 = 150, which puts the block at 250 to 350.
    m_offset = m_commandId == kCenterVertical ? size.v / 2 - (top + bottom) / 2 : size.h / 2 - (left + right) / 2;

    m_entries.clear();
    for (OVObjectId id = drawing->FirstObject(kFilterEditableSelection); id != 0;
         id = drawing->NextObject(id, kFilterEditableSelection)) {
        const OVObjectRecord* record = drawing->GetObject(id);
        if (record->kind == kKindConnectingLine)
            continue;
        // A missing manager ends the command here, before any object has moved.
        if (!drawing->GetObjectManager(id))
            return false;
        m_entries.push_back({id, record->bounds});
    }
    // Lines come after the symbols in the entries, so MoveBy places them last.
    for (OVObjectId line : lines)
        m_entries.push_back({line, drawing->GetObject(line)->bounds});
    return MoveBy(m_offset);
}

bool CenterCmd::Undo(VCommandTarget*)
{
    return MoveBy(-m_offset);
}

bool CenterCmd::Redo(VCommandTarget*)
{
    return MoveBy(m_offset);
}

// Moves objects relative to their current bounds, not the saved `before` rectangles, so Undo
// restores positions only if nothing else has moved the objects in between.
bool CenterCmd::MoveBy(int32_t offset)
{
    OVDrawing* drawing = m_document ? m_document->GetDrawing(m_drawing) : nullptr;
    if (!drawing)
        return false;
    // All entries are checked before the first move, so a failure leaves no half-moved block. This
    // also holds for an offset of 0, which succeeds only when every object is still there.
    for (const Entry& entry : m_entries)
        if (!drawing->GetObject(entry.object) || !drawing->GetObjectManager(entry.object))
            return false;
    if (offset == 0)
        return true;
    const bool vertical = m_commandId == kCenterVertical;
    for (const Entry& entry : m_entries) {
        const OVObjectRecord* record = drawing->GetObject(entry.object);
        if (record->groupId != 0)
            continue; // members move with their group
        VRect rect = record->bounds;
        if (vertical) {
            rect.top = int16_t(rect.top + offset);
            rect.bottom = int16_t(rect.bottom + offset);
        } else {
            rect.left = int16_t(rect.left + offset);
            rect.right = int16_t(rect.right + offset);
        }
        drawing->GetObjectManager(entry.object)->SetRect(m_drawing, entry.object, rect, false);
    }
    return true;
}
