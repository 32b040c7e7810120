/*
 * Holds one value of a field and exchanges it with the one in the database. Init binds the
 * command, Do captures the current value, and Undo and Redo are the same Swap, which calls Do
 * again to capture the value it is about to replace. The drawing and object are kept as numbers
 * and looked up anew at each step, while the document is a plain pointer that must outlive the
 * command.
 */
#include "text/OpenEditingCommand.h"

#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVDrawingWindow.h"
#include "model/VDBAccess.h"
#include "text/TEEditOwner.h"

bool OpenEditingCommand::Init(OVDrawingWindow* view, OVObjectId object, int32_t field)
{
    m_document = view ? view->GetDrawingDocument() : nullptr;
    if (!m_document)
        return false;
    m_drawing = view->GetDrawingNumber();
    m_object = object;
    m_field = field;
    m_saved.clear();
    return InitCommand(kCommandId, true, true);
}

bool OpenEditingCommand::Do(VCommandTarget*)
{
    OVDrawing* drawing = m_document ? m_document->GetDrawing(m_drawing) : nullptr;
    const OVObjectRecord* record = drawing ? drawing->GetObject(m_object) : nullptr;
    VDBAccess* fields = m_document ? m_document->GetFieldsDatabase() : nullptr;
    if (!record)
        return false;
    // An empty field is kept as empty: nothing of an earlier value stays.
    m_saved.clear();
    if (fields && record->fieldsRecord) {
        const uint32_t length = fields->GetFieldLength(record->fieldsRecord, uint32_t(m_field));
        if (length > 0) {
            m_saved.resize(length);
            if (fields->GetField(record->fieldsRecord, uint32_t(m_field), m_saved.data(), length) != length)
                m_saved.clear();
        }
    }
    return true;
}

bool OpenEditingCommand::Undo(VCommandTarget* target)
{
    return Swap(target);
}

bool OpenEditingCommand::Redo(VCommandTarget* target)
{
    return Swap(target);
}

bool OpenEditingCommand::Swap(VCommandTarget* target)
{
    OVDrawing* drawing = m_document ? m_document->GetDrawing(m_drawing) : nullptr;
    VDBAccess* fields = m_document ? m_document->GetFieldsDatabase() : nullptr;
    const OVObjectRecord* record = drawing ? drawing->GetObject(m_object) : nullptr;
    // With no object or no fields there is nothing to exchange, and the step counts as done.
    if (!record || !fields || record->fieldsRecord == 0)
        return true;
    // An editor still open on the view would write over the value restored.
    if (TEEditOwner* owner = dynamic_cast<TEEditOwner*>(target))
        owner->EndTextEdit(false);
    // Ending the edit can change the drawing, so the earlier record pointer is not used again.
    record = drawing->GetObject(m_object);
    if (!record)
        return true;
    const uint32_t fieldsRecord = record->fieldsRecord;
    std::vector<uint8_t> kept;
    // The kept value must be moved out first, because Do overwrites m_saved. If the field holds B
    // and A is kept, the field ends with A and B is kept, ready for the opposite step.
    kept.swap(m_saved);
    Do(target);
    if (fields->SetField(fieldsRecord, uint32_t(m_field), kept.data(), uint32_t(kept.size())) == 0) {
        // The value stays; so does what undoing it would bring back.
        m_saved.swap(kept);
        return false;
    }
    fields->RecalcDependants(fieldsRecord, uint32_t(m_field));
    drawing->RedrawObject(m_object);
    return true;
}
