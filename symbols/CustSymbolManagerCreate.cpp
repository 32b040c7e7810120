// Creating objects from creation outlines, and turning a shape into its
// elements when it is dropped on a shape drawing.
#include "symbols/CustSymbolManager.h"

#include "commands/CreateSymbolCmd.h"
#include "commands/MoveSizeCmd.h"
#include "foundation/VPictureCopy.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVDrawingWindow.h"
#include "model/VDBAccess.h"
#include "symbols/OVObjectKind.h"
#include "symbols/OVShapeArray.h"
#include "symbols/SymbolDragOutline.h"

#include <cstring>
#include <new>

namespace {

constexpr int kMinCreatedExtent = 5;

// Both sides must reach the limit, so 5 x 5 passes and 40 x 4 fails. A level or upright line would
// fail too, which is why the callers test for kKindLine before relying on this.
bool LargeEnough(const VRect& rect)
{
    return rect.Width() >= kMinCreatedExtent && rect.Height() >= kMinCreatedExtent;
}

// Kinds of a shape design that do not become objects of their own.
bool StaysInTheShape(int32_t kind)
{
    return kind == kKindConnectingLine || kind == kKindFieldPlaceholder || IsMasterPageKind(kind) || kind == kKindGroup;
}

// A copy of an element's picture data for a new object; 0 for none.
uint32_t CopyPictureData(const OVObjectRecord& element)
{
    // The record keeps the picture as a 32-bit number, which is widened to a pointer here and
    // narrowed again on return. The kind tells what sort of handle it is, and each sort needs its
    // own way of copying. A kind that has no picture leaves the copy null, which returns 0.
    void* source = reinterpret_cast<void*>(uintptr_t(element.pictureData));
    void* copy = nullptr;
    switch (element.kind) {
    case kKindMacPicture:
    case kKindDib:
        copy = CopyGlobalBlock(static_cast<HGLOBAL>(source));
        break;
    case kKindMetafile:
        copy = CopyMetafilePicture(static_cast<HGLOBAL>(source));
        break;
    case kKindBitmap:
        copy = CopyBitmap(static_cast<HBITMAP>(source));
        break;
    default:
        break;
    }
    return uint32_t(reinterpret_cast<uintptr_t>(copy));
}

// Releases a command that was never posted, with every object it made.
void Abandon(CreateSymbolCmd* command)
{
    command->Commit(nullptr);
    command->Release();
}

} // namespace

// Walks the shape's design and makes one object in the target drawing for each element that does
// not stay in the shape. A false return can come after some elements were already made. Those
// belong to the command, so the caller must abandon it, as CreateNewSymbols does.
bool CustSymbolManager::CreateShapeElements(int32_t kind, const VRect& rect, OVDrawingWindow* window,
                                            CreateSymbolCmd* command)
{
    // A rectangle that is too small counts as success, so one tiny outline does not make the
    // caller abandon the whole chain.
    if (kind != kKindLine && !LargeEnough(rect))
        return true;
    OVDocument* document = GetDocument();
    OVDrawing* target = window && document && window->GetDrawingDocument() == document
                            ? document->GetDrawing(window->GetDrawingNumber())
                            : nullptr;
    OVDrawing* shape = ShapeDrawingOf(kind);
    // A shape is refused in its own design: the loop below would be walking the same drawing that
    // the command is adding objects to.
    if (!target || !shape || shape == target || !command)
        return false;
    VDBAccess* fields = document->GetFieldsDatabase();
    const VRect design = shape->stored.designRect;
    for (OVObjectId id = shape->FirstObject(kFilterAllListed); id != 0; id = shape->NextObject(id, kFilterAllListed)) {
        const OVObjectRecord* element = shape->GetObject(id);
        if (StaysInTheShape(element->kind))
            continue;
        VRect placed;
        OVShapeArray::MapShapeElementRect(rect, design, *element, &placed, true);
        const OVObjectId made = command->AddNewSymbol(element->kind, placed);
        OVObjectRecord* record = target->GetObject(made);
        if (!record)
            return false;

        // The element's stored record, but at its placed rectangle, in no
        // group, hidden until the command is done and then selected.
        const uint32_t fieldsRecord = record->fieldsRecord;
        std::memcpy(static_cast<void*>(record), element, kStoredObjectRecordSize);
        record->bounds = placed;
        record->groupId = 0;
        record->listed = 0;
        record->selected = 1;
        // The copied record still holds the element's own handle. Giving the new object a
        // duplicate keeps the two from sharing one picture; for kinds without a picture the field
        // becomes 0.
        record->pictureData = CopyPictureData(*element);
        if (fields && element->fieldsRecord) {
            // The bytes stay locked until the new record has been made from them, and are unlocked
            // only if the lock succeeded.
            const uint8_t* bytes = fields->LockRecord(element->fieldsRecord);
            const uint32_t size = fields->GetRecordLength(element->fieldsRecord);
            const uint32_t copy = bytes ? fields->NewRecordFromBytes(bytes, size) : 0;
            if (bytes)
                fields->UnlockRecord(element->fieldsRecord);
            if (copy) {
                // The record the new object came with is deleted only once its replacement exists;
                // the object then owns a copy separate from the shape's.
                if (fieldsRecord)
                    fields->DeleteRecord(fieldsRecord);
                record->fieldsRecord = copy;
            }
        }
        // Comes last, when the record already holds its final kind, picture and fields. A kind
        // without a manager is only redrawn, since its bounds were set above.
        if (SymbolManager* manager = document->GetSymbolManager(record->kind))
            manager->SetRect(target->number, made, placed, false);
        else
            target->RedrawObject(made);
    }
    return true;
}

// The first outline alone decides for the whole chain: if it names an object that exists in the
// drawing, everything is a move or resize, otherwise everything is a creation.
bool CustSymbolManager::CreateSymbolsFromList(OVDrawingWindow* window, VDragOutline* outlines)
{
    OVDocument* document = GetDocument();
    OVDrawing* drawing = window && document && window->GetDrawingDocument() == document
                             ? document->GetDrawing(window->GetDrawingNumber())
                             : nullptr;
    if (!drawing || !outlines)
        return false;
    const auto* first = dynamic_cast<const SymbolDragOutline*>(outlines);
    // An outline of another class, an object number of 0 and a number the drawing does not know
    // all lead to creation.
    if (!first || first->ObjectId() == 0 || !drawing->GetObject(first->ObjectId()))
        return CreateNewSymbols(window, outlines);
    // The outlines move or resize existing objects.
    MoveSizeCmd* command = nullptr;
    try {
        command = new MoveSizeCmd;
    } catch (const std::bad_alloc&) {
        return false;
    }
    // If the setup fails, the command is never posted, and in both failures it is released here.
    // After a successful post this function does not touch it again.
    if (!command->InitFromOutlines(document, drawing->number, outlines) || !window->PostCommand(command)) {
        command->Release();
        return false;
    }
    return true;
}

// Gathers the objects of all outlines in a single command and posts it once at the end, so one
// failure can take back the whole chain.
bool CustSymbolManager::CreateNewSymbols(OVDrawingWindow* window, VDragOutline* outlines)
{
    OVDocument* document = GetDocument();
    OVDrawing* drawing = window && document && window->GetDrawingDocument() == document
                             ? document->GetDrawing(window->GetDrawingNumber())
                             : nullptr;
    if (!drawing)
        return false;
    CreateSymbolCmd* command = nullptr;
    try {
        command = new CreateSymbolCmd;
    } catch (const std::bad_alloc&) {
        return false;
    }
    const bool shapeEditing = window->IsShapeEditing();
    // No object has been added yet, so a plain release is enough here; the later failures need
    // Abandon.
    if (!command->Init(drawing, !shapeEditing)) {
        command->Release();
        return false;
    }
    for (VDragOutline* outline = outlines; outline; outline = outline->Next()) {
        const auto* symbol = dynamic_cast<const SymbolDragOutline*>(outline);
        const int32_t kind = symbol ? symbol->ObjectKind() : 0;
        VRect rect;
        VDragOutline::NormalizeRect(rect, outline->Current(), true);
        // Starts as true so that an outline skipped for its size is not taken for a failure.
        bool made = true;
        // Only a window that edits a shape breaks a custom shape up. Elsewhere it goes through the
        // last branch and becomes one object.
        if (shapeEditing && kind >= kKindFirstCustomShape) {
            made = CreateShapeElements(kind, rect, window, command);
        } else if (kind == kKindLine) {
            // Normalising would lose the direction. A line drawn from (30, 20) to (10, 40) would
            // become (10, 20) to (30, 40), which is the other diagonal.
            made = command->AddNewSymbol(kind, outline->Current()) != 0;
        } else if (LargeEnough(rect)) {
            made = command->AddNewSymbol(kind, rect) != 0;
        }
        if (!made) {
            Abandon(command);
            return false;
        }
    }
    if (!window->PostCommand(command)) {
        Abandon(command);
        return false;
    }
    return true;
}
