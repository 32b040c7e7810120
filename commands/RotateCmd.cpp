/*
 * Turns or mirrors the selected objects through their symbol managers and corrects the rectangles
 * the managers leave. Init maps the command to a pair of flag values, one for doing and one for
 * undoing. Do walks the selection and records each object's rectangle before and after; Undo and
 * Redo replay those entries through TurnTo instead of reading the selection again.
 */
#include "commands/RotateCmd.h"

#include "commands/EditCommandSupport.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "symbols/SymbolManager.h"

namespace {

int32_t HalfDown(int32_t value)
{
    // Plain division rounds toward zero, so negatives are handled apart: 5 gives 2, and -5 gives
    // -(6 / 2) = -3, where -5 / 2 would give -2.
    return value >= 0 ? value / 2 : -((1 - value) / 2);
}

} // namespace

VPoint RotateCmd::CentreOf(const VRect& rect)
{
    return VPoint(int16_t(rect.top + HalfDown(rect.bottom - rect.top)),
                  int16_t(rect.left + HalfDown(rect.right - rect.left)));
}

void RotateCmd::Release()
{
    m_entries.clear();
    m_entries.shrink_to_fit();
    m_document = nullptr;
    VCommand::Release();
}

bool RotateCmd::Init(OVDrawing* drawing, int32_t commandId)
{
    OVDocument* document = drawing ? drawing->GetOwnerDocument() : nullptr;
    if (!document || drawing->GetNumber() == 0)
        return false;
    switch (commandId) {
    case kRotate:
        m_doFlags = 1;
        m_undoFlags = 3;
        break;
    case kFlipHorizontal:
        // A mirror undoes itself, so one value serves both ways; a quarter turn needs a different
        // value to turn back.
        m_doFlags = m_undoFlags = 4;
        break;
    case kFlipVertical:
        m_doFlags = m_undoFlags = 6;
        break;
    default:
        return false;
    }
    m_document = document;
    m_drawing = drawing->GetNumber();
    m_entries.clear();
    return InitCommand(commandId, true, true);
}

bool RotateCmd::MatchesCommandId(VCommandTarget* window, int32_t commandId, int32_t)
{
    OVDrawing* drawing = editcmd::DrawingOfChartWindow(window);
    return (commandId == kRotate || commandId == kFlipHorizontal || commandId == kFlipVertical) && drawing &&
           drawing->CountSelected() > 0;
}

VCommand* RotateCmd::CreateForCommand(VCommandTarget* window, int32_t commandId, int32_t)
{
    return editcmd::MakeForChartWindow<RotateCmd>(window, commandId);
}

bool RotateCmd::TurnTo(OVDrawing& drawing, OVObjectId object, uint16_t flags, const VRect& rect)
{
    const OVObjectRecord* record = drawing.GetObject(object);
    SymbolManager* manager = record ? drawing.GetObjectManager(object) : nullptr;
    if (!manager || !manager->Rotate(m_drawing, object, CentreOf(record->bounds), flags))
        return false;
    // Rotate may have changed the bounds, so the record is read again. SetRect is called only if
    // they differ from the rectangle wanted, as they can after an odd-sized turn or a shift back
    // inside the drawing.
    record = drawing.GetObject(object);
    if (record && !(record->bounds == rect) && !manager->SetRect(m_drawing, object, rect, false))
        return false;
    drawing.RedrawObject(object);
    return true;
}

bool RotateCmd::Do(VCommandTarget*)
{
    OVDrawing* drawing = m_document ? m_document->GetDrawing(m_drawing) : nullptr;
    if (!drawing)
        return false;
    m_entries.clear();
    const VPoint size = drawing->GetSize();
    const bool quarterTurn = (m_doFlags & 1) != 0;
    for (OVObjectId id = drawing->FirstObject(kFilterEditableSelection); id != 0;
         id = drawing->NextObject(id, kFilterEditableSelection)) {
        const OVObjectRecord* record = drawing->GetObject(id);
        if (record->groupId != 0)
            continue; // members turn with their group
        SymbolManager* manager = drawing->GetObjectManager(id);
        if (!manager)
            return false;
        // The rectangle is copied before Rotate can change it; `after` is filled in once the final
        // place is known.
        Entry entry{id, 0, 0, record->bounds, record->bounds};
        if (!manager->Rotate(m_drawing, id, CentreOf(entry.before), m_doFlags))
            return false;
        record = drawing->GetObject(id);
        if (!record)
            return false;
        // A mirror keeps the rectangle; a quarter turn is moved back inside.
        VRect turned = quarterTurn ? record->bounds : entry.before;
        int32_t dh = 0, dv = 0;
        // With a drawing 100 wide, left 80 and right 120 give a shift of -20, so the object ends
        // at 60 to 100. One too wide to fit keeps its left edge at 0: 10 to 130 first gives -30,
        // then -10, ending at 0 to 120.
        if (turned.right > size.h)
            dh = size.h - turned.right;
        if (turned.left + dh < 0)
            dh = -turned.left;
        if (turned.bottom > size.v)
            dv = size.v - turned.bottom;
        if (turned.top + dv < 0)
            dv = -turned.top;
        entry.horizontalShift = int16_t(dh);
        entry.verticalShift = int16_t(dv);
        turned = VRect(int16_t(turned.top + dv), int16_t(turned.left + dh), int16_t(turned.bottom + dv),
                       int16_t(turned.right + dh));
        if (!(record->bounds == turned) && !manager->SetRect(m_drawing, id, turned, false))
            return false;
        entry.after = turned;
        drawing->RedrawObject(id);
        m_entries.push_back(entry);
    }
    return true;
}

bool RotateCmd::Undo(VCommandTarget*)
{
    OVDrawing* drawing = m_document ? m_document->GetDrawing(m_drawing) : nullptr;
    if (!drawing)
        return false;
    // Entries are undone last to first, the reverse of Do. The turn is about the shifted centre,
    // and `before` then puts the object back in its old place.
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
        if (!TurnTo(*drawing, it->object, m_undoFlags, it->before))
            return false;
    return true;
}

bool RotateCmd::Redo(VCommandTarget*)
{
    OVDrawing* drawing = m_document ? m_document->GetDrawing(m_drawing) : nullptr;
    if (!drawing)
        return false;
    for (const Entry& entry : m_entries)
        if (!TurnTo(*drawing, entry.object, m_doFlags, entry.after))
            return false;
    return true;
}
