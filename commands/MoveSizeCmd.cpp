/*
 * Collects old and new rectangles for objects of a drawing and then sets one side or the other of
 * that list. An Init method must come first: it binds the document and creates the list, and the
 * two bulk ones then feed AddEntry, which fits each rectangle to the drawing and saves the
 * object's present bounds as the old side. Do, Undo and Redo all run through Apply, which finds
 * objects afresh by number, so no object pointer is kept between calls.
 */
#include "commands/MoveSizeCmd.h"

#include "commands/CommandEntryList.h"
#include "foundation/VDragOutline.h"
#include "foundation/VList.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVRedrawBatch.h"
#include "symbols/OVObjectKind.h"
#include "symbols/SymbolDragOutline.h"
#include "symbols/SymbolManager.h"

#include <cstring>

namespace {

constexpr uint32_t kListCapacity = 5;

} // namespace

void MoveSizeCmd::Release()
{
    // The member is cleared before the list is released; the document is merely forgotten, as the
    // command does not own it.
    if (VList* entries = m_entries) {
        m_entries = nullptr;
        entries->Release();
    }
    m_document = nullptr;
    VCommand::Release();
}

bool MoveSizeCmd::Init(OVDocument* document)
{
    if (!document)
        return false;
    if (!m_entries)
        m_entries = NewCommandEntryList(sizeof(Entry));
    if (!m_entries)
        return false;
    m_document = document;
    return InitCommand(kCommandId, true, true);
}

bool MoveSizeCmd::InitMoveBy(OVDocument* document, int32_t drawing, uint32_t offset)
{
    // Each half becomes a signed 16-bit value, so 0x0001FFFF means one unit up (-1) and one to the
    // right (+1).
    const int16_t dv = int16_t(offset & 0xFFFF);
    const int16_t dh = int16_t(offset >> 16);
    OVDrawing* sheet = document && drawing ? document->GetDrawing(drawing) : nullptr;
    if (!sheet || (dv == 0 && dh == 0) || !Init(document))
        return false;
    for (OVObjectId id = sheet->FirstObject(kFilterSelection); id != 0; id = sheet->NextObject(id, kFilterSelection)) {
        const VRect& bounds = sheet->GetObject(id)->bounds;
        const VRect moved(int16_t(bounds.top + dv), int16_t(bounds.left + dh), int16_t(bounds.bottom + dv),
                          int16_t(bounds.right + dh));
        // A failure part way empties the list, so Do would then fail rather than move only some of
        // the selection.
        if (!AddEntry(drawing, id, moved)) {
            m_entries->RemoveAll();
            return false;
        }
    }
    return true;
}

bool MoveSizeCmd::InitFromOutlines(OVDocument* document, int32_t drawing, VDragOutline* outlines)
{
    if (!document || drawing == 0 || !document->GetDrawing(drawing) || !Init(document))
        return false;
    for (VDragOutline* outline = outlines; outline; outline = outline->Next()) {
        const auto* symbol = dynamic_cast<const SymbolDragOutline*>(outline);
        VRect rect;
        VDragOutline::NormalizeRect(rect, outline->Current(), true);
        // An outline of another class gives a null symbol and fails the whole chain.
        if (!symbol || !AddEntry(drawing, symbol->ObjectId(), rect)) {
            m_entries->RemoveAll();
            return false;
        }
    }
    return true;
}

bool MoveSizeCmd::AddEntry(int32_t drawing, OVObjectId object, const VRect& rect)
{
    OVDrawing* sheet = m_document ? m_document->GetDrawing(drawing) : nullptr;
    if (!sheet || !m_entries)
        return false;
    // Moved inside the drawing, never resized: right and bottom first, so a
    // rectangle larger than the drawing ends at its top-left corner.
    const VPoint size = sheet->GetSize();
    // In a drawing 100 wide, 80..130 shifts by -30 to 50..100. 10..150 first gets -50, which would
    // put its left at -40, so the left test replaces the shift with -10 and it ends at 0..140.
    int32_t dv = 0, dh = 0;
    if (rect.right > size.h)
        dh = size.h - rect.right;
    if (rect.bottom > size.v)
        dv = size.v - rect.bottom;
    if (rect.left + dh < 0)
        dh = -rect.left;
    if (rect.top + dv < 0)
        dv = -rect.top;
    const VRect kept(int16_t(rect.top + dv), int16_t(rect.left + dh), int16_t(rect.bottom + dv), int16_t(rect.right + dh));

    const OVObjectRecord* record = sheet->GetObject(object);
    if (!record)
        return false;
    if (record->kind == kKindConnectingLine || record->IsLocked() || record->bounds == kept)
        return true;
    // A full list doubles: a move of thousands of symbols is not copied every
    // few entries.
    const uint32_t count = m_entries->GetCount();
    // Below five entries growth is left to Insert; after that a full list of 5 gets room for 10,
    // then 20.
    if (count >= m_entries->GetCapacity() && count >= kListCapacity && !m_entries->SetCapacity(count * 2))
        return false;
    // Slots count from 1, so 0 means no element was made.
    const uint32_t slot = m_entries->Insert(0);
    void* element = slot ? m_entries->ElementAt(slot) : nullptr;
    if (!element)
        return false;
    // The old side is the live bounds, so entries must be collected before the objects move, or
    // Undo would have nothing to go back to.
    const Entry entry{drawing, object, record->bounds, kept};
    std::memcpy(element, &entry, sizeof(entry));
    return true;
}

uint32_t MoveSizeCmd::GetEntryCount() const
{
    return m_entries ? m_entries->GetCount() : 0;
}

MoveSizeCmd::Entry MoveSizeCmd::GetEntry(uint32_t index) const
{
    // An index outside 1..count yields this zeroed entry and leaves the list untouched.
    Entry entry = {};
    if (m_entries && index >= 1 && index <= m_entries->GetCount())
        std::memcpy(&entry, m_entries->ElementAt(index), sizeof(entry));
    return entry;
}

bool MoveSizeCmd::Apply(bool newRects, bool failWhenEmpty)
{
    if (!m_document)
        return false;
    // An empty list makes Do fail but lets Undo and Redo succeed, as there is nothing to change.
    if (GetEntryCount() == 0)
        return !failWhenEmpty;
    // The entries are all of one drawing but for a rare few.
    OVRedrawBatch repaint(m_document->GetDrawing(GetEntry(1).drawing));
    int32_t drawingNumber = 0;
    OVDrawing* drawing = nullptr;
    for (uint32_t i = 1; i <= GetEntryCount(); ++i) {
        const Entry entry = GetEntry(i);
        // The lookup is repeated only when the number differs from the previous entry's, so a run
        // of entries for one drawing needs just one.
        if (!drawing || entry.drawing != drawingNumber) {
            drawingNumber = entry.drawing;
            drawing = m_document->GetDrawing(drawingNumber);
        }
        const OVObjectRecord* record = drawing ? drawing->GetObject(entry.object) : nullptr;
        if (!record)
            return false;
        SymbolManager* manager = m_document->GetSymbolManager(record->kind);
        if (!manager)
            return true;
        manager->SetRect(entry.drawing, entry.object, newRects ? entry.newRect : entry.oldRect, false);
    }
    return true;
}

bool MoveSizeCmd::Do(VCommandTarget*)
{
    return Apply(true, true);
}

bool MoveSizeCmd::Undo(VCommandTarget*)
{
    return Apply(false, false);
}

bool MoveSizeCmd::Redo(VCommandTarget*)
{
    return Apply(true, false);
}
