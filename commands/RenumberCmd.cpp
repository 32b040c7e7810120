/*
 * Gives symbols consecutive numbers by running the drawing's own number counter, and keeps enough
 * to reverse it. Do sets the counter to the start and step, has BuildList choose and order the
 * symbols, then records each old and new number in m_entries before Store writes them to the
 * fields database. Undo and Redo reuse those entries and the saved counter values, so they neither
 * rebuild the list nor take new numbers.
 */
#include "commands/RenumberCmd.h"

#include "model/OVDataKey.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVRedrawBatch.h"
#include "model/VDBAccess.h"
#include "symbols/SymbolManager.h"

#include <algorithm>

void RenumberCmd::Release()
{
    m_entries.clear();
    m_entries.shrink_to_fit();
    m_manual.clear();
    m_manual.shrink_to_fit();
    m_document = nullptr;
    VCommand::Release();
}

bool RenumberCmd::Init(OVDrawing* drawing, int32_t options, const OVValue& start, const OVValue& increment,
                       const std::vector<OVObjectId>& manual)
{
    OVDocument* document = drawing ? drawing->GetOwnerDocument() : nullptr;
    if (!document)
        return false;
    m_document = document;
    m_drawing = drawing->GetNumber();
    m_options = options;
    m_start = start;
    m_increment = increment;
    // A clicked order given without kManualOrder is dropped.
    m_manual = (options & kManualOrder) ? manual : std::vector<OVObjectId>();
    m_entries.clear();
    return InitCommand(kCommandId, true, true);
}

OVDrawing* RenumberCmd::Drawing() const
{
    return m_document ? m_document->GetDrawing(m_drawing) : nullptr;
}

void RenumberCmd::BuildList(OVDrawing& drawing)
{
    m_entries.clear();
    auto add = [&](OVObjectId id) {
        const OVObjectRecord* record = drawing.GetObject(id);
        // Objects without a fields record are left out, since the number is stored there; Do
        // relies on this when it uses the record untested.
        if (record && record->fieldsRecord)
            m_entries.push_back({id, record->bounds, OVValue(), OVValue(), false});
    };
    // The clicked order is taken as it is: the selection and listing filters, the symbol-number
    // test and the sorts below are all passed over.
    if (m_options & kManualOrder) {
        for (OVObjectId id : m_manual)
            add(id);
        return;
    }
    OVObjectFilter filter = kFilterEvery;
    if (m_options & kSelectedOnly)
        filter |= kFilterSelected;
    if (m_options & kListedOnly)
        filter |= kFilterListed;
    // Without kFrontToBack the walk starts at the first object, so back to front is also the order
    // when no order bit is set.
    const bool backward = (m_options & kFrontToBack) != 0;
    for (OVObjectId id = backward ? drawing.LastObject(filter) : drawing.FirstObject(filter); id != 0;
         id = backward ? drawing.PrevObject(id, filter) : drawing.NextObject(id, filter)) {
        SymbolManager* manager = drawing.GetObjectManager(id);
        if (manager && manager->ShowsSymbolNumber(m_drawing, id))
            add(id);
    }
    // Equal keys keep the order of the walk.
    if (m_options & kHorizontal)
        std::stable_sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
            // Rows go by exact top: symbols at (top 100, left 300), (100, 50) and (101, 10) come
            // out with lefts 50, 300, 10.
            return a.bounds.top != b.bounds.top ? a.bounds.top < b.bounds.top : a.bounds.left < b.bounds.left;
        });
    else if (m_options & kVertical)
        std::stable_sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
            return a.bounds.left != b.bounds.left ? a.bounds.left < b.bounds.left : a.bounds.top < b.bounds.top;
        });
}

bool RenumberCmd::Do(VCommandTarget*)
{
    OVDrawing* drawing = Drawing();
    VDBAccess* fields = m_document ? m_document->GetFieldsDatabase() : nullptr;
    const int32_t field = m_document ? m_document->GetDataKeyField(kKeySymbolNumber) : 0;
    if (!drawing || !fields || !field)
        return false;
    m_savedNext = drawing->GetNextNumber();
    m_savedStep = drawing->GetNumberStep();
    // The counter must be set before TakeNextNumber is called below. With a start of 10 and a step
    // of 5, three symbols get 10, 15 and 20.
    drawing->SetNextNumber(m_start);
    drawing->SetNumberStep(m_increment);
    BuildList(*drawing);
    for (Entry& entry : m_entries) {
        const OVObjectRecord* record = drawing->GetObject(entry.object);
        entry.hadNumber = fields->GetFieldLength(record->fieldsRecord, uint32_t(field)) == sizeof(OVValue) &&
                          fields->GetField(record->fieldsRecord, uint32_t(field), &entry.oldNumber,
                                           sizeof(OVValue)) == sizeof(OVValue);
        if (!entry.hadNumber)
            entry.oldNumber = OVValue();
        entry.newNumber = drawing->TakeNextNumber();
    }
    // Saved so that Redo can leave the counter past the run without taking the numbers again.
    m_nextAfter = drawing->GetNextNumber();
    Store(*drawing, true);
    return true;
}

bool RenumberCmd::Undo(VCommandTarget*)
{
    OVDrawing* drawing = Drawing();
    if (!drawing)
        return false;
    drawing->SetNextNumber(m_savedNext);
    drawing->SetNumberStep(m_savedStep);
    Store(*drawing, false);
    return true;
}

bool RenumberCmd::Redo(VCommandTarget*)
{
    OVDrawing* drawing = Drawing();
    if (!drawing)
        return false;
    drawing->SetNumberStep(m_increment);
    drawing->SetNextNumber(m_nextAfter);
    Store(*drawing, true);
    return true;
}

void RenumberCmd::Store(OVDrawing& drawing, bool newNumbers)
{
    VDBAccess* fields = m_document->GetFieldsDatabase();
    const int32_t field = m_document->GetDataKeyField(kKeySymbolNumber);
    if (!fields || !field)
        return;
    OVRedrawBatch batch(&drawing);
    for (const Entry& entry : m_entries) {
        const OVObjectRecord* record = drawing.GetObject(entry.object);
        // An entry whose object or fields record is no longer there is skipped; the rest are still
        // written.
        if (!record || !record->fieldsRecord)
            continue;
        if (newNumbers)
            fields->SetField(record->fieldsRecord, uint32_t(field), entry.newNumber.Bytes(), sizeof(OVValue));
        else if (entry.hadNumber)
            fields->SetField(record->fieldsRecord, uint32_t(field), entry.oldNumber.Bytes(), sizeof(OVValue));
        else
            fields->SetField(record->fieldsRecord, uint32_t(field), nullptr, 0); // it had none
        drawing.RedrawObject(entry.object);
    }
}
