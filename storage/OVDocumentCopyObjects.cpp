// The copy routines shared by every copy of objects between drawings and
// documents: one object with its record, fields, picture, custom shape and
// lower-level drawing; the elements of a custom shape; a whole drawing.
#include "model/OVDocument.h"

#include "commands/CreateSymbolCmd.h"
#include "model/OVDataKey.h"
#include "model/OVDrawing.h"
#include "model/OVDrawingWindow.h"
#include "model/OVObjectPicture.h"
#include "model/OVValue.h"
#include "model/VDBAccess.h"
#include "storage/OVObjectCopy.h"
#include "symbols/OVLineConnection.h"
#include "symbols/OVLinePointBlock.h"
#include "symbols/OVObjectKind.h"
#include "symbols/OVShapeArray.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace {

// GroupInfo keeps the number of the group's drawing at byte 12, after a
// head of 28 bytes in all.
constexpr uint32_t kGroupDrawingOffset = 12;
constexpr uint32_t kGroupHeadSize = 28;
// NodeConectors: a 32-bit count, then 12-byte entries with the crossing
// point (v, h) at entry byte 8.
constexpr uint32_t kCrossingEntrySize = 12;
constexpr uint32_t kCrossingPointOffset = 8;

// Elements of these kinds are passed over by CopyShapeElementsTo before CopyObjectTo is called, so
// meeting one is no failure of the copy.
bool IsElementLeftOut(int32_t kind)
{
    return kind == kKindConnectingLine || kind == kKindFieldPlaceholder || IsMasterPageKind(kind) ||
           kind == kKindGroup;
}

// Builds the value byte by byte, so it depends neither on the alignment of `at` nor on the host's
// byte order. Each byte is widened before its shift, which keeps the top byte out of a signed int.
// Bytes 2C 01 00 00 give 300.
uint32_t Get32(const uint8_t* at)
{
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

void Put32(uint8_t* at, uint32_t value)
{
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
    at[2] = uint8_t(value >> 16);
    at[3] = uint8_t(value >> 24);
}

// A drawing of `target` numbered `wanted` when that number is free and
// `exact` allows it, otherwise the lowest free number; 0 on failure.
int32_t AddDrawing(OVDocument& target, int32_t wanted, bool exact)
{
    OVDocTable* table = target.GetDrawingTable();
    if (!table)
        return 0;
    // A wanted number that is already taken is no error: the drawing gets another one. Callers
    // must therefore go on with the returned number, never with `wanted`.
    if (exact && wanted > 0 && !target.GetDrawing(wanted))
        return int32_t(table->InsertAt(uint32_t(wanted), 0));
    return target.AddDrawingEntry();
}

// Sets a new drawing up; on failure its entry goes again.
bool InitDrawing(OVDocument& target, int32_t number, int32_t parentDrawing, OVObjectId parentSymbol)
{
    OVDrawing* drawing = target.GetDrawing(number);
    if (drawing && drawing->Init(&target, number, parentDrawing, parentSymbol, false, true))
        return true;
    // The entry was made by AddDrawing just before. It is removed here, so a caller that gets
    // false has nothing of this drawing left to undo.
    target.RemoveDrawingEntry(number);
    return false;
}

// The lines of a drawing whose two ends are both selected symbols.
std::vector<OVObjectId> LinesBetweenSelected(OVDocument& document, OVDrawing& drawing)
{
    std::vector<OVObjectId> lines;
    // Walks all listed objects and not just the selection, so a line counts through its two ends
    // even when it is not selected itself.
    for (OVObjectId id = drawing.FirstObject(kFilterListed); id != 0; id = drawing.NextObject(id, kFilterListed)) {
        const OVObjectRecord* record = drawing.GetObject(id);
        OVLineConnection connection;
        if (record->kind != kKindConnectingLine ||
            !OVLineConnection::ReadField(document, record->fieldsRecord, &connection))
            continue;
        // An end id of 0 is an end attached to nothing; such a line is left out even if its other
        // end is selected.
        if (connection.startId && connection.endId && drawing.IsSelected(connection.startId) &&
            drawing.IsSelected(connection.endId))
            lines.push_back(id);
    }
    return lines;
}

} // namespace

// Copies one object in steps: make the new object, lay the source's stored bytes over it, bring
// its shape and lower-level drawing, then replace its fields and correct those that hold
// positions, drawing numbers or symbol numbers. True with *newId still 0 means that the object was
// left out on purpose, or was broken into elements; false means failure. Whatever was already
// reported to `copy` stays in the target after a failure, so the caller must deal with it through
// `copy`.
bool OVDocument::CopyObjectTo(OVObjectId object, const OVObjectRecord& source, int32_t sourceDrawing, VPoint offset,
                              const std::vector<OVObjectId>* lineList, OVDocument& target, bool fromShapeDrawing,
                              int32_t targetDrawing, OVObjectId* newId, OVObjectCopy& copy, bool keepIds,
                              bool keepDrawingNumbers, bool copyAllLines, CreateSymbolCmd* command, bool elementMode)
{
    if (!newId)
        return false;
    *newId = 0;
    // Element mode breaks a custom shape into its parts. A shape inside a shape comes back through
    // here and is broken up in turn, while the simple kinds fall through to the ordinary copy
    // below.
    if (elementMode) {
        if (source.kind == kKindConnectingLine || source.kind == kKindGroup)
            return true;
        if (source.kind >= kKindFirstCustomShape)
            return CopyShapeElementsTo(object, source, sourceDrawing, offset, target, targetDrawing, copy, keepIds,
                                       command);
    }
    OVDrawing* into = target.GetDrawing(targetDrawing);
    VDBAccess* fromFields = GetFieldsDatabase();
    VDBAccess* intoFields = target.GetFieldsDatabase();
    OVDocDefaults* defaults = target.GetDefaults();
    if (!into || !fromFields || !intoFields || !defaults)
        return false;
    // A field placeholder is copied only out of a shape drawing; from elsewhere it is skipped as a
    // success.
    if (source.kind == kKindFieldPlaceholder && !fromShapeDrawing)
        return true;
    // An embedded item arrives as a picture of its appearance: the metafile
    // of it alone, as a metafile picture object. One that cannot be drawn
    // (it has no item) is left out.
    const int32_t copiedKind = source.kind == kKindOleObject ? int32_t(kKindMetafile) : source.kind;
    HGLOBAL itemPicture = nullptr;
    if (source.kind == kKindOleObject) {
        OVDrawing* from = GetDrawing(sourceDrawing);
        itemPicture = from ? from->RenderMetafilePict(false, false, object) : nullptr;
        if (!itemPicture)
            return true;
    }
    // Owns the rendered metafile until the new record takes it. Each early return before that
    // point frees it; after the std::exchange below itemPicture is null and the destructor does
    // nothing.
    struct PictureGuard {
        HGLOBAL* picture;
        ~PictureGuard()
        {
            if (*picture)
                FreeObjectPicture(kKindMetafile, uint32_t(reinterpret_cast<uintptr_t>(*picture)));
        }
    } pictureGuard{&itemPicture};
    // Without copyAllLines a connecting line must be named in lineList. A null list therefore
    // leaves out every connecting line.
    if (source.kind == kKindConnectingLine && !copyAllLines &&
        !(lineList && std::find(lineList->begin(), lineList->end(), object) != lineList->end()))
        return true;

    // The symbol number the source shows, if any.
    const int32_t sourceNumberField = GetDataKeyField(kKeySymbolNumber);
    OVValue sourceNumber;
    // Only a field that yields a whole OVValue counts as a number; a missing, empty or short one
    // counts as none.
    const bool sourceHasNumber =
        sourceNumberField && source.fieldsRecord &&
        fromFields->GetField(source.fieldsRecord, uint32_t(sourceNumberField), &sourceNumber, sizeof(sourceNumber)) ==
            sizeof(sourceNumber);

    OVObjectId id = 0;
    // With keepIds the source's own id is asked for, because the fields are copied byte for byte
    // and a connecting line's fields name its end symbols by id.
    if (keepIds) {
        id = into->objects.AllocateId(object);
    } else {
        id = into->NewObject(copiedKind);
    }
    OVObjectRecord* record = into->GetObject(id);
    if (!record)
        return false;
    // An object that `copy` could not note would be unknown to any later undoing, so it is deleted
    // on the spot.
    if (!copy.MadeObject(targetDrawing, id)) {
        into->DeleteObject(id);
        return false;
    }

    // The number a new object was given, shown only when the source showed
    // its own and the target numbers new symbols.
    const int32_t targetNumberField = target.GetDataKeyField(kKeySymbolNumber);
    OVValue number = sourceNumber;
    if (!keepIds) {
        OVValue given;
        if (targetNumberField && record->fieldsRecord &&
            intoFields->GetField(record->fieldsRecord, uint32_t(targetNumberField), &given, sizeof(given)) ==
                sizeof(given))
            number = given;
        // All three conditions must hold for the number to show. If the source shows 7 and the new
        // object was given 12, the copy shows 12 when the target numbers new symbols; if the
        // source's 7 was hidden, the copy carries 12 hidden.
        number.SetHidden(!(sourceHasNumber && !sourceNumber.IsHidden() && defaults->numberNewSymbols));
    }

    uint32_t picture = 0;
    if (itemPicture)
        picture = uint32_t(reinterpret_cast<uintptr_t>(std::exchange(itemPicture, nullptr)));
    else if (!OVObjectPictures::Copy(source.kind, source.pictureData, &picture))
        return false;

    // The stored bytes over the new record; the memory-only part stays.
    const uint32_t ownFields = record->fieldsRecord;
    std::memcpy(static_cast<void*>(record), &source, kStoredObjectRecordSize);
    record->fieldsRecord = ownFields;
    record->pictureData = picture;
    record->kind = copiedKind;
    // The offset is a point in the source drawing that becomes the origin, so it is subtracted.
    // With offset v 100, h 50, an object at top 120, left 80 lands at top 20, left 30.
    record->bounds.top = int16_t(record->bounds.top - offset.v);
    record->bounds.bottom = int16_t(record->bounds.bottom - offset.v);
    record->bounds.left = int16_t(record->bounds.left - offset.h);
    record->bounds.right = int16_t(record->bounds.right - offset.h);
    record->listed = 1;
    record->selected = 1;
    // The source's number would name a drawing of the source document. It stays 0 unless a drawing
    // is made for this object below.
    record->lowerDrawing = 0;
    if (elementMode)
        record->groupId = 0;
    // A copy under a new id starts unlocked; one that keeps its id keeps its lock too.
    if (!keepIds)
        record->flags &= ~uint32_t(OVObjectRecord::kLocked);
    if (command && !command->AddObject(id))
        return false;

    // A custom shape brings its shape drawing, or finds the same shape (by
    // identity stamp) in the target.
    if (source.kind >= kKindFirstCustomShape) {
        OVShapeArray* fromShapes = GetShapeArray();
        OVShapeArray* intoShapes = target.GetShapeArray();
        OVDrawing* shape = fromShapes ? fromShapes->GetShapeDrawing(source.kind) : nullptr;
        if (!shape || !intoShapes)
            return false;
        // Kind numbers of custom shapes derive from drawing numbers, so the same shape can have
        // another kind in the target. Only the stamps are compared, and the first match ends the
        // search. Positions in the shape array count from 1.
        int32_t kind = 0;
        for (uint32_t i = 1; i <= intoShapes->GetCount() && kind == 0; ++i) {
            const int32_t candidate = intoShapes->GetShapeAt(i);
            const OVDrawing* known = intoShapes->GetShapeDrawing(candidate);
            if (known && std::memcmp(known->stored.stamp, shape->stored.stamp, sizeof(shape->stored.stamp)) == 0)
                kind = candidate;
        }
        if (kind == 0) {
            // A shape drawing tries to keep its number whatever keepDrawingNumbers says, unlike a
            // lower-level drawing further down.
            const int32_t number = AddDrawing(target, shape->GetNumber(), true);
            if (number == 0 || !InitDrawing(target, number, 0, 0))
                return false;
            OVDrawing* made = target.GetDrawing(number);
            if (!copy.MadeDrawing(number)) {
                target.DeleteDrawing(number);
                return false;
            }
            // Known as a shape at once, so that later copies of the same
            // shape find it.
            made->stored.flags = shape->stored.flags;
            std::memcpy(made->stored.stamp, shape->stored.stamp, sizeof(made->stored.stamp));
            kind = OVShapeArray::ShapeIdOfDrawing(number);
            if (!intoShapes->InsertShapeAt(intoShapes->GetCount() + 1, kind))
                return false;
            // The drawing is already noted in `copy` by now, so only the array entry has to be
            // taken back here.
            if (!copy.MadeShape(kind)) {
                intoShapes->RemoveShapeAt(intoShapes->FindShape(kind));
                return false;
            }
            try {
                // Only an empty drawing exists so far. The pair, source number first and target
                // number second, asks for its contents to be copied later, which keeps this method
                // from recursing through shape drawings.
                copy.queue.push_back({shape->GetNumber(), number});
            } catch (const std::bad_alloc&) {
                return false;
            }
        }
        record->kind = kind;
    }

    // A lower-level drawing of its own, filled later from the queue.
    OVDrawingWindow* window = into->FindWindow(false);
    // Shape designs and master pages get no lower levels: an object copied into one keeps
    // lowerDrawing 0. The drawing may have no window, so the window is tested first.
    const bool intoSpecial = (window && (window->IsShapeEditing() || window->IsMasterPage())) ||
                             into->IsShapeDesign() || targetDrawing == target.GetMasterPageDrawing();
    if (source.lowerDrawing != 0 && CopiesLowerLevels() && !intoSpecial) {
        const int32_t number = AddDrawing(target, source.lowerDrawing, keepDrawingNumbers);
        if (number == 0 || !InitDrawing(target, number, targetDrawing, id))
            return false;
        if (!copy.MadeDrawing(number)) {
            target.DeleteDrawing(number);
            return false;
        }
        record = into->GetObject(id);
        record->lowerDrawing = number;
        try {
            copy.queue.push_back({source.lowerDrawing, number});
        } catch (const std::bad_alloc&) {
            return false;
        }
    }

    // The fields record, byte for byte; field ids are mapped afterwards.
    uint32_t values = 0;
    // Every copied object ends with a fields record of its own, a fresh one if the source had
    // none. A source record that cannot be locked or has no bytes leaves `values` at 0 and fails
    // the copy.
    if (source.fieldsRecord) {
        const uint8_t* bytes = fromFields->LockRecord(source.fieldsRecord);
        const uint32_t length = fromFields->GetRecordLength(source.fieldsRecord);
        values = bytes && length ? intoFields->NewRecordFromBytes(bytes, length) : 0;
        if (bytes)
            fromFields->UnlockRecord(source.fieldsRecord);
    } else {
        values = intoFields->NewRecord();
    }
    if (!values)
        return false;
    record = into->GetObject(id);
    // The record that came with the new object is deleted before its number is overwritten, as
    // nothing would refer to it afterwards.
    if (record->fieldsRecord)
        intoFields->GetStore().DeleteRecord(record->fieldsRecord);
    record->fieldsRecord = values;

    // Crossing points are stored in drawing coordinates, so they must move by the same offset as
    // the line's rectangle. A field too short to hold the count is left as it is.
    if (source.kind == kKindConnectingLine && (offset.v != 0 || offset.h != 0)) {
        const int32_t field = target.GetDataKeyField(kKeyNodeConectors);
        const uint32_t length = field ? intoFields->GetFieldLength(values, uint32_t(field)) : 0;
        if (length >= 4) {
            std::vector<uint8_t> bytes(length);
            intoFields->GetField(values, uint32_t(field), bytes.data(), length);
            const uint32_t count = Get32(bytes.data());
            // Dividing the length avoids the overflow that multiplying a bad count could cause. A
            // field of 28 bytes has room for (28 - 4) / 12 = 2 entries, so a count of 3 fails the
            // copy before any byte past the end is touched.
            if (count > (length - 4) / kCrossingEntrySize)
                return false;
            for (uint32_t i = 0; i < count; ++i) {
                // For the second entry, i = 1, the point starts at byte 4 + 12 + 8 = 24: v in
                // bytes 24 and 25, h in 26 and 27.
                uint8_t* at = bytes.data() + 4 + kCrossingEntrySize * i + kCrossingPointOffset;
                const int16_t v = int16_t(at[0] | at[1] << 8), h = int16_t(at[2] | at[3] << 8);
                // Negative results survive the unsigned type: v 5 less offset 10 gives 65531,
                // stored as FB FF, which reads back as -5.
                const uint16_t nv = uint16_t(v - offset.v), nh = uint16_t(h - offset.h);
                at[0] = uint8_t(nv);
                at[1] = uint8_t(nv >> 8);
                at[2] = uint8_t(nh);
                at[3] = uint8_t(nh >> 8);
            }
            if (!intoFields->SetField(values, uint32_t(field), bytes.data(), length))
                return false;
        }
    }
    // The points of a line or polygon move with its rectangle, so that they
    // stay the points of that rectangle.
    if ((source.kind == kKindConnectingLine || source.kind == kKindLine || source.kind == kKindPolygon) &&
        (offset.v != 0 || offset.h != 0)) {
        const int32_t field = target.GetDataKeyField(kKeyLinePts);
        const uint32_t length = field ? intoFields->GetFieldLength(values, uint32_t(field)) : 0;
        if (length != 0) {
            std::vector<uint8_t> bytes(length);
            OVLinePointBlock block;
            // Unlike a missing field, which is simply skipped, one that is present but cannot be
            // read whole or parsed fails the copy.
            if (intoFields->GetField(values, uint32_t(field), bytes.data(), length) != length ||
                !OVLinePointBlock::Read(bytes.data(), length, &block))
                return false;
            // The block carries its own rectangle beside the points; both move by the same offset,
            // or they would no longer agree.
            block.bounds.top = int16_t(block.bounds.top - offset.v);
            block.bounds.bottom = int16_t(block.bounds.bottom - offset.v);
            block.bounds.left = int16_t(block.bounds.left - offset.h);
            block.bounds.right = int16_t(block.bounds.right - offset.h);
            for (OVLinePoint& point : block.points) {
                point.v = int16_t(point.v - offset.v);
                point.h = int16_t(point.h - offset.h);
            }
            if (!block.WriteField(target, values, field))
                return false;
        }
    }
    if (source.kind == kKindGroup) {
        const int32_t field = target.GetDataKeyField(kKeyGroupInfo);
        const uint32_t length = field ? intoFields->GetFieldLength(values, uint32_t(field)) : 0;
        // A group cannot do without this field, so a missing or short one is a failure here, not
        // something to skip.
        if (length < kGroupHeadSize)
            return false;
        std::vector<uint8_t> bytes(length);
        intoFields->GetField(values, uint32_t(field), bytes.data(), length);
        // The copied bytes still name the source's drawing; the group now belongs to
        // targetDrawing.
        Put32(bytes.data() + kGroupDrawingOffset, uint32_t(targetDrawing));
        if (!intoFields->SetField(values, uint32_t(field), bytes.data(), length))
            return false;
    }

    if (!keepIds && targetNumberField) {
        // The copied fields hold the source's number, so it must be replaced or emptied when the
        // object is new. A source without a number leaves the copy without one, as does a master
        // page; a source with a hidden number gives a copy with a hidden number. With keepIds the
        // copied number stands.
        const bool remove = (number.IsHidden() && !sourceHasNumber) || targetDrawing == target.GetMasterPageDrawing();
        static const uint8_t empty = 0;
        const bool written = remove ? intoFields->SetField(values, uint32_t(targetNumberField), &empty, 0) != 0
                                    : intoFields->SetField(values, uint32_t(targetNumberField), number.Bytes(),
                                                           sizeof(OVValue)) != 0;
        if (!written)
            return false;
    }
    *newId = id;
    return true;
}

// Puts the elements of a custom shape into the target drawing in place of the symbol. Each element
// is mapped from the shape's design rectangle to the symbol's bounds and handed to CopyObjectTo in
// element mode, which calls back here for a custom shape among them. Elements made before a
// failure stay noted in `copy`.
bool OVDocument::CopyShapeElementsTo(OVObjectId object, const OVObjectRecord& source, int32_t sourceDrawing,
                                     VPoint offset, OVDocument& target, int32_t targetDrawing, OVObjectCopy& copy,
                                     bool keepIds, CreateSymbolCmd* command)
{
    (void)object;
    (void)sourceDrawing;
    // Elements join a drawing that has objects of its own: they always
    // take new ids.
    (void)keepIds;
    OVShapeArray* shapes = GetShapeArray();
    OVDrawing* shape = shapes ? shapes->GetShapeDrawing(source.kind) : nullptr;
    // The depth limit ends the recursion between this method and CopyObjectTo when shapes are
    // nested too deeply, or contain themselves.
    if (!shape || copy.shapeDepth >= OVObjectCopy::kMaxShapeDepth)
        return false;
    ++copy.shapeDepth;
    const VRect design = shape->stored.designRect;
    // The ids are gathered before anything is copied, so objects added meanwhile cannot disturb
    // the walk.
    std::vector<OVObjectId> elements;
    for (OVObjectId id = shape->FirstObject(kFilterAllListed); id != 0; id = shape->NextObject(id, kFilterAllListed))
        elements.push_back(id);
    bool ok = true;
    for (OVObjectId id : elements) {
        const OVObjectRecord* element = shape->GetObject(id);
        if (!element || IsElementLeftOut(element->kind))
            continue;
        // The element as it appears in the symbol, on a copy of its record.
        OVObjectRecord placed = *element;
        // The mapped bounds are still in the source drawing's coordinates. CopyObjectTo subtracts
        // the offset when it makes a simple object; for a nested shape it passes bounds and offset
        // on untouched, so the offset is applied once at any depth.
        OVShapeArray::MapShapeElementRect(source.bounds, design, *element, &placed.bounds, true);
        placed.groupId = 0;
        OVObjectId made = 0;
        if (!CopyObjectTo(id, placed, shape->GetNumber(), offset, nullptr, target, true, targetDrawing, &made, copy,
                          false, false, true, command, true)) {
            // Leaves the loop instead of returning, so that shapeDepth is counted down again on
            // failure too.
            ok = false;
            break;
        }
    }
    --copy.shapeDepth;
    return ok;
}

// Copies a drawing's settings and then its objects, either all of them in place or, without
// allObjects, the selection moved to the origin. Shape and lower-level drawings met on the way are
// only queued in `copy`; filling them is left to the caller. The first object that fails ends the
// copy.
bool OVDocument::CopyDrawingTo(int32_t sourceDrawing, OVDocument& target, int32_t targetDrawing, OVObjectCopy& copy,
                               bool allObjects, bool keepIds, bool keepDrawingNumbers, bool skipFieldElements)
{
    OVDrawing* from = GetDrawing(sourceDrawing);
    OVDrawing* into = target.GetDrawing(targetDrawing);
    if (!from || !into)
        return false;
    into->stored.flags = from->stored.flags;
    into->stored.background = from->stored.background;
    into->stored.backgroundFill = from->stored.backgroundFill;
    into->stored.reserved14 = from->stored.reserved14; // the zoom word
    into->SetNextNumber(from->GetNextNumber());
    into->SetNumberStep(from->GetNumberStep());
    into->stored.designRect = from->stored.designRect;
    into->stored.minimumSize = from->stored.minimumSize;
    // The stamp goes along because CopyObjectTo recognises a shape already present in a target by
    // comparing stamps.
    std::memcpy(into->stored.stamp, from->stored.stamp, sizeof(into->stored.stamp));
    into->SetSize(from->GetSize());
    const std::string title = from->GetTitle();
    // An empty title leaves the target's own title in place.
    if (!title.empty())
        into->SetTitle(title.c_str());

    const bool fromShape = from->IsShapeDesign();
    std::vector<OVObjectId> lines;
    VPoint offset;
    if (!allObjects) {
        lines = LinesBetweenSelected(*this, *from);
        // The copy's top-left selected object lands at (0, 0).
        offset = GetSelectionOrigin(sourceDrawing, lines);
    }
    // Taken first: source and target may be one drawing.
    std::vector<OVObjectId> ids;
    for (OVObjectId id = from->FirstObject(kFilterAllListed); id != 0; id = from->NextObject(id, kFilterAllListed))
        ids.push_back(id);
    for (OVObjectId id : ids) {
        const OVObjectRecord* record = from->GetObject(id);
        if (!record)
            continue;
        if (!allObjects) {
            if (skipFieldElements && fromShape && record->kind == kKindFieldPlaceholder)
                continue;
            const bool isLine = record->kind == kKindConnectingLine;
            // A connecting line is judged by the list and not by its own selection: an unselected
            // line between two selected symbols is copied, a selected line with an unselected end
            // is not.
            if (isLine ? std::find(lines.begin(), lines.end(), id) == lines.end() : !record->IsSelected())
                continue;
        }
        // Passed on as a copy, since CopyObjectTo adds objects and writes records while it still
        // reads its source, and both may be in one drawing.
        const OVObjectRecord source = *record;
        OVObjectId made = 0;
        if (!CopyObjectTo(id, source, sourceDrawing, offset, &lines, target, fromShape, targetDrawing, &made, copy,
                          keepIds, keepDrawingNumbers, allObjects, nullptr, false))
            return false;
    }
    return true;
}

// Takes the smallest top and the smallest left separately, so the origin need not be the corner of
// any object. Objects at (v 120, h 80) and (v 60, h 200) give (60, 80), and land at (60, 0) and
// (0, 120). Selected connecting lines outside lineList are ignored, as they are not copied either;
// with nothing to measure the origin keeps its default.
VPoint OVDocument::GetSelectionOrigin(int32_t drawingNumber, const std::vector<OVObjectId>& lineList)
{
    OVDrawing* drawing = GetDrawing(drawingNumber);
    VPoint origin;
    if (!drawing)
        return origin;
    bool any = false;
    for (OVObjectId id = drawing->FirstObject(kFilterSelection); id != 0; id = drawing->NextObject(id, kFilterSelection)) {
        const OVObjectRecord* record = drawing->GetObject(id);
        if (record->kind == kKindConnectingLine && std::find(lineList.begin(), lineList.end(), id) == lineList.end())
            continue;
        // The first object sets the origin outright; otherwise the starting value would take part
        // in the minimum.
        origin.v = any ? std::min(origin.v, record->bounds.top) : record->bounds.top;
        origin.h = any ? std::min(origin.h, record->bounds.left) : record->bounds.left;
        any = true;
    }
    return origin;
}

// Works out the line list itself, by the same rule as CopyDrawingTo, so both arrive at the same
// origin for the same selection.
VPoint OVDocument::GetSelectionOrigin(int32_t drawingNumber)
{
    OVDrawing* drawing = GetDrawing(drawingNumber);
    if (!drawing)
        return VPoint();
    return GetSelectionOrigin(drawingNumber, LinesBetweenSelected(*this, *drawing));
}
