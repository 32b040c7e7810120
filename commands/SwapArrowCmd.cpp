/*
 * Init records the ids of the selected lines once, and Do, Undo and Redo run the same exchange
 * over that list, whatever is selected by then; the drawing is kept as a number and looked up
 * again for each run.
 */
#include "commands/SwapArrowCmd.h"

#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "symbols/OVObjectKind.h"

#include <new>
#include <utility>

namespace {

bool IsLine(int32_t kind) { return kind == kKindConnectingLine || kind == kKindLine; }

} // namespace

bool SwapArrowCmd::Init(OVDocument* document, int32_t drawing)
{
    OVDrawing* sheet = document && drawing ? document->GetDrawing(drawing) : nullptr;
    if (!sheet)
        return false;
    try {
        m_objects.clear();
        for (OVObjectId id = sheet->FirstObject(kFilterEditableSelection); id != 0;
             id = sheet->NextObject(id, kFilterEditableSelection))
            if (IsLine(sheet->GetObject(id)->kind))
                m_objects.push_back(id);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // A selection without lines is refused here, before the command stores its document or is set
    // up.
    if (m_objects.empty())
        return false;
    m_document = document;
    m_drawing = drawing;
    return InitCommand(kCommandId, true, true);
}

bool SwapArrowCmd::Swap()
{
    OVDrawing* drawing = m_document ? m_document->GetDrawing(m_drawing) : nullptr;
    if (!drawing)
        return false;
    for (int32_t id : m_objects) {
        OVObjectRecord* record = drawing->GetObject(id);
        // A recorded id whose object is gone or is no longer a line is passed over, and the
        // remaining lines are still swapped.
        if (!record || !IsLine(record->kind))
            continue;
        std::swap(record->beginLineEnd, record->endLineEnd);
        drawing->RedrawObject(id);
    }
    return true;
}

bool SwapArrowCmd::Do(VCommandTarget*) { return Swap(); }
bool SwapArrowCmd::Undo(VCommandTarget*) { return Swap(); }
bool SwapArrowCmd::Redo(VCommandTarget*) { return Swap(); }
