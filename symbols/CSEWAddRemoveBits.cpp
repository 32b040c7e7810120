/*
 * Changes element flags on the selected elements of a shape drawing so that the change can be
 * undone. Do walks the selection, records each element's old flags, fill and pen, and then lets
 * Apply change it; Undo and Redo work from those entries and not from the selection, which may
 * differ by then. The drawing is looked up by number in every step, and each step fails if it is
 * gone.
 */
#include "symbols/CSEWAddRemoveBits.h"

#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "symbols/OVElementFlags.h"
#include "symbols/OVObjectKind.h"

namespace {

constexpr VColor kWhite(VColor::kColor, 0xFFFF, 0xFFFF, 0xFFFF);
constexpr VColor kBlackColor(VColor::kColor, 0, 0, 0);
constexpr int32_t kSolid = 3;

// Pictures, embedded objects and groups have no fill or pen of their own.
bool HasNoOwnColours(int32_t kind)
{
    switch (kind) {
    case kKindOleObject:
    case kKindMetafile:
    case kKindBitmap:
    case kKindGroup:
    case kKindMacPicture:
    case kKindDib:
        return true;
    default:
        return false;
    }
}

} // namespace

void CSEWAddRemoveBits::Release()
{
    m_entries.clear();
    m_entries.shrink_to_fit();
    m_document = nullptr;
    VCommand::Release();
}

bool CSEWAddRemoveBits::Init(OVDocument* document, int32_t drawing, uint32_t setBits, uint32_t clearBits)
{
    // Checks the drawing once here, but only the document pointer and the number are kept; the
    // document is not owned.
    if (!document || !document->GetDrawing(drawing))
        return false;
    m_document = document;
    m_drawing = drawing;
    m_set = setBits;
    m_clear = clearBits;
    m_entries.clear();
    return InitCommand(kCommandId, true, true);
}

bool CSEWAddRemoveBits::Apply(OVObjectRecord& element) const
{
    // Clears first and sets second, so a bit in both masks ends up set. With flags 0110, clear
    // 0010 and set 0001 the result is 0101.
    element.elementFlags = (element.elementFlags & ~m_clear) | m_set;
    bool recoloured = false;
    // An element that is already solid white counts as unchanged, so Apply returns false and the
    // caller does not redraw it.
    if ((m_set & kElementSelectableFill) && !(element.fillKind == kSolid && element.fillColor == kWhite)) {
        element.fillKind = kSolid;
        element.fillColor = kWhite;
        recoloured = true;
    }
    if ((m_set & kElementSelectablePen) &&
        !(element.penKind == kSolid && element.penColor == kBlackColor && element.penWidth == 1)) {
        element.penKind = kSolid;
        element.penColor = kBlackColor;
        element.penWidth = 1;
        recoloured = true;
    }
    return recoloured;
}

bool CSEWAddRemoveBits::Do(VCommandTarget*)
{
    OVDrawing* drawing = m_document ? m_document->GetDrawing(m_drawing) : nullptr;
    if (!drawing)
        return false;
    // With either selectable bit in the set mask, an element without its own colours is skipped
    // whole: other bits of the same command do not reach it either, and it gets no entry.
    const bool selectable = (m_set & (kElementSelectableFill | kElementSelectablePen)) != 0;
    // Drops the entries of an earlier run, so that no element is recorded twice.
    m_entries.clear();
    for (OVObjectId id = drawing->FirstObject(kFilterEditableSelection); id != 0;
         id = drawing->NextObject(id, kFilterEditableSelection)) {
        OVObjectRecord* element = drawing->GetObject(id);
        if (!element || (selectable && HasNoOwnColours(element->kind)))
            continue;
        // Has to be taken before Apply, which overwrites these fields. The values follow the
        // member order of Entry.
        m_entries.push_back({id, element->elementFlags, element->fillColor, element->fillKind, element->penColor,
                             element->penKind, element->penWidth});
        if (Apply(*element))
            drawing->RedrawObject(id);
    }
    drawing->summaryStale = 1;
    return true;
}

bool CSEWAddRemoveBits::Undo(VCommandTarget*)
{
    OVDrawing* drawing = m_document ? m_document->GetDrawing(m_drawing) : nullptr;
    if (!drawing)
        return false;
    for (const Entry& entry : m_entries) {
        OVObjectRecord* element = drawing->GetObject(entry.element);
        // An element that no longer exists is passed over and the rest are still restored.
        if (!element)
            continue;
        element->elementFlags = entry.flags;
        element->fillColor = entry.fillColor;
        element->fillKind = entry.fillKind;
        element->penColor = entry.penColor;
        element->penKind = entry.penKind;
        element->penWidth = entry.penWidth;
        drawing->RedrawObject(entry.element);
    }
    drawing->summaryStale = 1;
    return true;
}

bool CSEWAddRemoveBits::Redo(VCommandTarget*)
{
    OVDrawing* drawing = m_document ? m_document->GetDrawing(m_drawing) : nullptr;
    if (!drawing)
        return false;
    for (const Entry& entry : m_entries) {
        OVObjectRecord* element = drawing->GetObject(entry.element);
        if (!element)
            continue;
        // Starts from the recorded flags, so Apply gives the same flags as Do did.
        element->elementFlags = entry.flags;
        if (Apply(*element))
            drawing->RedrawObject(entry.element);
    }
    drawing->summaryStale = 1;
    return true;
}
