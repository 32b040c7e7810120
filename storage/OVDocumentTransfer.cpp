// The transfer document: a whole scratch document holding a copy of one
// drawing's objects (all of them or the selection), with the drawings below
// them, the custom shapes they use, the source's defaults and user fields.
// Copy, Cut, Duplicate and dragging out of a view hand their objects over
// through it.
#include "model/OVDocument.h"

#include "foundation/VIDMapper.h"
#include "model/OVDrawing.h"
#include "model/OVFieldMerge.h"
#include "model/VDBAccess.h"
#include "storage/OVObjectCopy.h"
#include "symbols/OVObjectKind.h"
#include "symbols/OVShapeArray.h"

#include <objbase.h>

#include <memory>
#include <new>
#include <vector>

namespace {

// Whether every user field of `source` kept its id in the copy.
bool KeepsFieldIds(const OVDocument& source, VIDMapper& fieldMap)
{
    const VDBAccess* fields = source.GetFieldsDatabase();
    std::vector<uint32_t> order;
    if (!fields || !OVFieldMerge::GetFieldsInEvalOrder(*fields, &order))
        return false;
    for (uint32_t id : order)
        if (fieldMap.Map(id) != id)
            return false;
    return true;
}

} // namespace

bool OVDocument::CopyFieldDefinitionsTo(OVDocument& target, VIDMapper& fieldMap)
{
    // A field of the same name and type already in the target is used as it
    // is; any other is made anew, formulas rewritten through the map.
    return CopyUserFields(target, fieldMap);
}

OVDocument* OVDocument::CreateTransferDocument(int32_t drawingNumber, bool allObjects, bool skipFieldElements)
{
    OVDrawing* source = GetDrawing(drawingNumber);
    if (!source || !GetDefaults())
        return nullptr;
    std::unique_ptr<OVDocument> transfer(new (std::nothrow) OVDocument(false));
    if (!transfer || !transfer->OnNewDocument())
        return nullptr;
    transfer->SetEmbedded(true);
    IStorage* storage = nullptr;
    if (FAILED(::StgCreateDocfile(nullptr,
                                  STGM_CREATE | STGM_DELETEONRELEASE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0,
                                  &storage)) ||
        !storage)
        return nullptr;
    transfer->SetRootStorage(storage);
    storage->Release();
    *transfer->GetDefaults() = *GetDefaults();
    // Only what the copy brings: no shapes of its own, no drawings.
    if (OVShapeArray* shapes = transfer->GetShapeArray())
        shapes->RemoveAll();
    transfer->TearDownDrawings();

    VIDMapper fieldMap;
    if (!fieldMap.Init() || !CopyFieldDefinitionsTo(*transfer, fieldMap))
        return nullptr;

    // The copied drawing keeps its number, so that ids and drawing numbers
    // can be kept throughout.
    OVDocTable* table = transfer->GetDrawingTable();
    if (!table || table->InsertAt(uint32_t(drawingNumber), 0) != uint32_t(drawingNumber))
        return nullptr;
    OVDrawing* top = transfer->GetDrawing(drawingNumber);
    if (!top || !top->Init(transfer.get(), drawingNumber, 0, 0, false, true)) {
        transfer->RemoveDrawingEntry(drawingNumber);
        return nullptr;
    }
    transfer->SetTopDrawing(drawingNumber);
    transfer->SetMasterPageDrawing(0);

    OVObjectCopy copy(*transfer);
    if (!CopyDrawingTo(drawingNumber, *transfer, drawingNumber, copy, allObjects, true, true, skipFieldElements))
        return nullptr;
    while (!copy.queue.empty()) {
        const OVCopyLevel level = copy.queue.front();
        copy.queue.pop_front();
        if (!CopyDrawingTo(level.sourceDrawing, *transfer, level.targetDrawing, copy, true, true, true, false))
            return nullptr;
    }

    // The values were copied under this document's field ids; where a field
    // got another id in the transfer document its values follow it, so that
    // a later copy out of the transfer document maps them by its own ids.
    if (!KeepsFieldIds(*this, fieldMap)) {
        const CopyMaps fieldsOnly{&fieldMap, nullptr, nullptr, nullptr};
        for (int32_t number = transfer->FirstDrawing(); number != 0; number = transfer->NextDrawing(number)) {
            OVDrawing* drawing = transfer->GetDrawing(number);
            std::vector<OVObjectId> lines;
            for (OVObjectId id = drawing ? drawing->FirstObject(kFilterEvery) : 0; id != 0;
                 id = drawing->NextObject(id, kFilterEvery)) {
                if (!RemapObject(*transfer, number, id, fieldsOnly, VPoint()))
                    return nullptr;
                if (drawing->GetObject(id)->kind == kKindConnectingLine)
                    lines.push_back(id);
            }
            transfer->RecomputeLineCrossingsFrom(number, lines);
        }
    }
    transfer->SetModifiedFlag(false);
    return transfer.release();
}
