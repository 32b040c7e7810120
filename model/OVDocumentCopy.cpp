// Copying the objects of one drawing into a drawing of any document:
// merging the user fields, copying the objects with the paste-area check,
// filling the new lower-level drawings, and rewriting the references between
// the copies through four id maps. The copy is all or nothing.
#include "model/OVDocument.h"

#include "commands/CreateSymbolCmd.h"
#include "foundation/VIDMapper.h"
#include "model/OVDataKey.h"
#include "model/OVDrawing.h"
#include "model/OVDrawingWindow.h"
#include "model/OVFieldMerge.h"
#include "model/OVRedrawBatch.h"
#include "model/VDBAccess.h"
#include "storage/OVObjectCopy.h"
#include "symbols/OVIdList.h"
#include "symbols/OVLineConnection.h"
#include "symbols/OVObjectKind.h"
#include "symbols/OVShapeArray.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

namespace {

// The stored link of a symbol: the target drawing number at byte 4, the
// link kind in the last byte (1 program, 2 web).
constexpr uint32_t kLinkRecordSize = 272;
constexpr uint32_t kLinkDrawingOffset = 4;
constexpr uint32_t kLinkKindOffset = 271;
// GroupInfo: the member count at byte 8, 12-byte entries from byte 28.
constexpr uint32_t kGroupCountOffset = 8;
// An entry's first four bytes hold the member's object id; the other eight are carried over as
// they are.
constexpr uint32_t kGroupHeadSize = 28;
constexpr uint32_t kGroupEntrySize = 12;

// Puts the number together byte by byte, lowest byte first, so the address needs no alignment. The
// bytes 10 27 00 00 (hex) give 10000. Put32 writes the same order.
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

// The id's copy, or 0 when it was not copied.
int32_t MappedOrZero(VIDMapper& map, int32_t id)
{
    // The lookup comes before Map so that a missing pair shows as 0, the value callers store for a
    // reference whose object or drawing has no copy.
    return id != 0 && map.FindEntry(uint32_t(id)) ? int32_t(map.Map(uint32_t(id))) : 0;
}

// False covers a field id of 0, an empty value and a read that returns another length. Callers
// take false as nothing to rewrite and go on, so it does not stop the copy.
bool ReadValue(VDBAccess& fields, uint32_t record, int32_t fieldId, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    if (fieldId == 0)
        return false;
    const uint32_t length = fields.GetFieldLength(record, uint32_t(fieldId));
    if (length == 0)
        return false;
    bytes.resize(length);
    return fields.GetField(record, uint32_t(fieldId), bytes.data(), length) == length;
}

bool WriteValue(VDBAccess& fields, uint32_t record, int32_t fieldId, const std::vector<uint8_t>& bytes)
{
    // data() of an empty vector may be null, so a zero-length value is written through the address
    // of a static byte instead.
    static const uint8_t empty = 0;
    return fields.SetField(record, uint32_t(fieldId), bytes.empty() ? &empty : bytes.data(),
                           uint32_t(bytes.size())) != 0;
}

// Both edges of each axis get the same amount, so the size stays. With offset.h 20, left 100 and
// right 180 become 120 and 200.
void MoveRect(VRect& rect, VPoint offset)
{
    rect.top = int16_t(rect.top + offset.v);
    rect.bottom = int16_t(rect.bottom + offset.v);
    rect.left = int16_t(rect.left + offset.h);
    rect.right = int16_t(rect.right + offset.h);
}

// Moves the values of user fields (ids above the built-in ones) to the
// target's ids; a value of a field the source no longer defines has no
// pair and is dropped, since its id would name an unrelated target field.
// False for a damaged record or a failed allocation, the record unchanged.
bool RemapRecordFields(VDBAccess& fields, OVObjectRecord& object, VIDMapper& map)
{
    const uint32_t record = object.fieldsRecord;
    const uint8_t* bytes = record ? fields.LockRecord(record) : nullptr;
    if (!bytes)
        return true;
    const uint32_t total = fields.GetRecordLength(record);
    // The entry count is at byte 4. A record shorter than 8 bytes gets count 0 here and is then
    // refused by the 32-byte test below.
    const uint32_t count = total >= 8 ? Get32(bytes + 4) : 0;
    // Entries of 12 bytes (id, offset, length) follow a 32-byte head. The limit is found by
    // division, so a huge count cannot overflow a product: a record of 68 bytes has room for at
    // most (68 - 32) / 12 = 3 entries.
    if (total < 32 || count > (total - 32) / 12) {
        fields.UnlockRecord(record);
        return false;
    }
    struct Entry {
        uint32_t id, offset, length;
    };
    std::vector<Entry> entries;
    bool changes = false;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* at = bytes + 32 + 12 * i;
        const Entry entry{Get32(at), Get32(at + 4), Get32(at + 8)};
        // The offset is tested first, so total - entry.offset cannot wrap below zero. Each value
        // must lie wholly inside the record, because the loop below copies straight from these
        // bytes.
        if (entry.offset > total || entry.length > total - entry.offset) {
            fields.UnlockRecord(record);
            return false;
        }
        // A rebuild is needed when a user field has no pair or maps to another id. If each user
        // field keeps its number, the record is left untouched.
        if (entry.id > OVFieldMerge::kLastBuiltInField &&
            (!map.FindEntry(entry.id) || map.Map(entry.id) != entry.id))
            changes = true;
        entries.push_back(entry);
    }
    if (!changes) {
        fields.UnlockRecord(record);
        return true;
    }
    // The values go into a second record because ids may trade places. If A maps to B and B to A,
    // writing in place would overwrite B's value before it was read. The old record stays locked
    // through the loop, since bytes points into it.
    const uint32_t rebuilt = fields.NewRecord();
    bool ok = rebuilt != 0;
    for (const Entry& entry : entries) {
        if (!ok)
            break;
        uint32_t id = entry.id;
        if (id > OVFieldMerge::kLastBuiltInField) {
            if (!map.FindEntry(id))
                continue;
            id = map.Map(id);
        }
        static const uint8_t empty = 0;
        ok = fields.SetField(rebuilt, id, entry.length ? bytes + entry.offset : &empty, entry.length) != 0;
    }
    fields.UnlockRecord(record);
    if (!ok) {
        if (rebuilt)
            fields.GetStore().DeleteRecord(rebuilt);
        return false;
    }
    // The object is pointed at the new record before the old one is deleted, so it does not refer
    // to a deleted record. RemapObject must therefore read fieldsRecord after this call.
    object.fieldsRecord = rebuilt;
    // The record store's own delete: no formula needs computing again for
    // a record that is replaced.
    fields.GetStore().DeleteRecord(record);
    return true;
}

// Every id of a stored id list mapped, or 0 when it has no copy.
bool RemapIdList(VDBAccess& fields, uint32_t record, int32_t fieldId, VIDMapper& map)
{
    // An object without the list counts as success; a list that ReadExact refuses is a failure.
    // Slots keep their positions: 5, 9, 12 with pairs 5 to 41 and 12 to 42 becomes 41, 0, 42.
    std::vector<uint8_t> bytes;
    if (!ReadValue(fields, record, fieldId, bytes))
        return true;
    std::vector<int32_t> slots;
    if (!OVIdList::ReadExact(bytes.data(), uint32_t(bytes.size()), &slots))
        return false;
    for (int32_t& slot : slots)
        slot = MappedOrZero(map, slot);
    std::vector<uint8_t> out = OVIdList::Bytes(slots);
    // Bytes past the slots, if any, stay as they were.
    std::copy(out.begin(), out.end(), bytes.begin());
    return WriteValue(fields, record, fieldId, bytes);
}

} // namespace

// Offers each source field to MergeField with one shared session and with fieldMap, which
// RemapRecordFields later uses to renumber the copies' values. Nothing is undone here on failure;
// CopyDrawingObjects calls TakeBack for that.
bool OVDocument::CopyUserFields(OVDocument& target, VIDMapper& fieldMap)
{
    VDBAccess* from = GetFieldsDatabase();
    VDBAccess* into = target.GetFieldsDatabase();
    if (!from || !into)
        return false;
    std::vector<uint32_t> order;
    if (!OVFieldMerge::GetFieldsInEvalOrder(*from, &order))
        return false;
    OVFieldMerge::Session session(*into, uint32_t(order.size()));
    for (uint32_t id : order) {
        const char* name = from->GetFieldName(id);
        if (!name)
            return false;
        const uint16_t type = from->GetFieldType(id);
        std::vector<uint8_t> value;
        try {
            value.resize(from->GetFormulaValueLength(id));
        } catch (const std::bad_alloc&) {
            return false;
        }
        // A formula value that comes back with another length than announced stops the merge, so
        // no partly filled buffer is passed on.
        if (!value.empty() && from->GetFormulaValue(id, value.data(), uint32_t(value.size())) != value.size())
            return false;
        // Formula text is asked for and passed on for formula fields; other types give a null text
        // of length 0.
        const bool formula = type == kFieldFormula;
        char nameBuffer[36] = {};
        uint32_t mapped = id;
        if (!OVFieldMerge::MergeField(*into, &mapped, name, type, from->GetNumberFormat(id),
                                      from->GetFieldDisplayStyle(id), value.empty() ? nullptr : value.data(),
                                      uint32_t(value.size()), nameBuffer, &fieldMap,
                                      formula ? from->GetFormulaText(id) : nullptr,
                                      formula ? from->GetFormulaTextLength(id) : 0, &session))
            return false;
    }
    return true;
}

// The steps depend on their order. Fields are merged first, then the top-level objects are copied,
// then the queued lower drawings are filled, and references are rewritten last, when the maps hold
// all the pairs. Once the selection has been touched, each failure leaves through fail().
bool OVDocument::CopyDrawingObjects(int32_t sourceDrawing, OVDocument* target, int32_t targetDrawing, VPoint offset,
                                    bool intoShapeDesign, OVDrawingWindow* view, bool deselectFirst)
{
    if (sourceDrawing == 0 || !target || targetDrawing == 0)
        return false;
    OVDrawing* into = target->GetDrawing(targetDrawing);
    if (!into || !GetDrawing(sourceDrawing))
        return false;

    // The copies and the deselected objects are repainted in one go.
    std::optional<OVRedrawBatch> repaint(std::in_place, into);
    std::vector<OVObjectId> wasSelected;
    if (deselectFirst) {
        // The ids are collected before SelectAll(false), because afterwards the selection filter
        // would no longer find them. fail() uses the list to select them again.
        for (OVObjectId id = into->FirstObject(kFilterSelection); id != 0; id = into->NextObject(id, kFilterSelection))
            wasSelected.push_back(id);
        into->SelectAll(false);
    }

    // objectMap holds pairs for top-level objects, and groupMap repeats those of the groups among
    // them. drawingMap pairs lower-level drawing numbers, and fieldMap pairs user field ids.
    VIDMapper fieldMap, objectMap, drawingMap, groupMap;
    CreateSymbolCmd* command = nullptr;
    try {
        // A failed allocation is kept as null and tested together with the Init calls, so that it
        // too goes through fail() and the old selection comes back.
        command = new CreateSymbolCmd;
    } catch (const std::bad_alloc&) {
        command = nullptr;
    }
    OVObjectCopy copy(*target);
    // Captures by reference, so it sees the command as it is at the time of failure. The command
    // is still released here when PostCommand fails; after a successful post this function does
    // not release it.
    auto fail = [&]() {
        copy.TakeBack();
        if (command)
            command->Release();
        for (OVObjectId id : wasSelected)
            into->SelectObject(true, id);
        return false;
    };
    if (!fieldMap.Init() || !objectMap.Init() || !drawingMap.Init() || !groupMap.Init() || !command ||
        !command->Init(into, false))
        return fail();

    // Must come before CopyUserFields, which can add fields to the target, so that the state noted
    // is the one before the merge.
    copy.NoteFieldsBefore();
    if (!CopyUserFields(*target, fieldMap))
        return fail();
    const CopyMaps maps{&fieldMap, &objectMap, &drawingMap, &groupMap};
    VPoint extent;
    if (!CopyObjects(sourceDrawing, *target, targetDrawing, offset, extent, maps, copy, intoShapeDesign, command))
        return fail();

    // Lower levels, first in, first out; their objects keep their ids in
    // the new, empty drawings, and only drawing numbers are mapped.
    std::vector<int32_t> levels;
    while (!copy.queue.empty()) {
        // Taken by value, since pop_front destroys the queue's own element. CopyDrawingTo receives
        // the same copy object, and the queue is tested again on each pass, so levels queued
        // meanwhile are filled as well.
        const OVCopyLevel level = copy.queue.front();
        copy.queue.pop_front();
        try {
            levels.push_back(level.targetDrawing);
        } catch (const std::bad_alloc&) {
            return fail();
        }
        // The pair is added for each level before any reference is rewritten. A link to a drawing
        // missing from this map would be cleared by RemapObject.
        if (!drawingMap.AddMapping(uint32_t(level.sourceDrawing), uint32_t(level.targetDrawing)) ||
            !CopyDrawingTo(level.sourceDrawing, *target, level.targetDrawing, copy, true, true, false, false))
            return fail();
    }
    // A view runs the command, whose first run renews the copies' crossings.
    if (!RemapReferences(*target, targetDrawing, maps, offset, copy, levels, view == nullptr))
        return fail();

    // Only a complete copy is handed to the view, so Undo removes all of it.
    if (view) {
        if (!view->PostCommand(command))
            return fail();
    } else {
        command->Release();
    }
    command = nullptr;
    // Ends the batch before the window is updated below: UpdateWindow paints at once, and only
    // what has already been marked invalid.
    repaint.reset();
    into->GrowToPages(extent);
    into->changed = 1;

    OVShapeArray::RedrawPalette();
    if (OVDrawingWindow* window = into->FindWindow(false))
        ::UpdateWindow(window->GetWindowHandle());
    else
        target->InvalidateAllViews();
    return true;
}

// Copies the objects of one level and records the pairs. offset is both input and output: it
// returns the shift really used. extent returns the lower right corner the copies need, which
// CopyDrawingObjects passes to GrowToPages.
bool OVDocument::CopyObjects(int32_t sourceDrawing, OVDocument& target, int32_t targetDrawing, VPoint& offset,
                             VPoint& extent, const CopyMaps& maps, OVObjectCopy& copy, bool intoShapeDesign,
                             CreateSymbolCmd* command)
{
    OVDrawing* from = GetDrawing(sourceDrawing);
    OVDrawing* into = target.GetDrawing(targetDrawing);
    if (!from || !into || !maps.objects || !maps.groups)
        return false;
    const bool fromShape = from->IsShapeDesign();

    // The objects to copy, taken before any copy is made: source and target
    // may be one drawing.
    std::vector<OVObjectId> ids;
    int bottom = 0, right = 0;
    try {
        for (OVObjectId id = from->FirstObject(kFilterAllListed); id != 0; id = from->NextObject(id, kFilterAllListed)) {
            const OVObjectRecord* record = from->GetObject(id);
            ids.push_back(id);
            bottom = std::max<int>(bottom, record->bounds.bottom);
            right = std::max<int>(right, record->bounds.right);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The shift is handed on with its sign turned, so subtracting it adds the offset. With offset
    // v 30, h 20 and objects reaching bottom 500, right 400, negated is -30, -20 and extent is
    // 530, 420. An empty drawing gives an extent equal to the offset.
    VPoint negated(int16_t(-offset.v), int16_t(-offset.h));
    extent = VPoint(int16_t(bottom - negated.v), int16_t(right - negated.h));
    if (!into->FitPasteArea(extent, negated))
        return false;
    // Read back from negated after FitPasteArea. RemapReferences later moves the stored end
    // rectangles of lines by this same offset, so they shift as far as the copied objects.
    offset = VPoint(int16_t(-negated.v), int16_t(-negated.h));

    const bool intoMasterPage = targetDrawing == target.GetMasterPageDrawing();
    for (OVObjectId id : ids) {
        const OVObjectRecord* record = from->GetObject(id);
        if (!record)
            continue;
        // Connecting lines are left out of a master page. They get no pair, so id lists that name
        // them receive 0 in that slot.
        if (record->kind == kKindConnectingLine && intoMasterPage)
            continue;
        // The record is copied because CopyObjectTo may add objects to the very drawing that owns
        // it. A false result ends the whole copy, while made staying 0 just passes over this
        // object.
        const OVObjectRecord source = *record;
        OVObjectId made = 0;
        if (!CopyObjectTo(id, source, sourceDrawing, negated, nullptr, target, fromShape, targetDrawing, &made, copy,
                          false, false, true, command, intoShapeDesign))
            return false;
        if (made == 0)
            continue; // passed over
        if (!maps.objects->AddMapping(uint32_t(id), uint32_t(made)))
            return false;
        // Groups are entered a second time because RemapObject maps an object's groupId through
        // this map alone.
        if (source.kind == kKindGroup && !maps.groups->AddMapping(uint32_t(id), uint32_t(made)))
            return false;
        into->RedrawObject(made);
    }
    return true;
}

// The top level goes by the copy log, filtered by drawing number, because the target drawing may
// hold objects that were there before and must stay as they are. The lower drawings are new, so
// RemapDrawing walks them whole.
bool OVDocument::RemapReferences(OVDocument& target, int32_t targetDrawing, const CopyMaps& maps, VPoint offset,
                                 const OVObjectCopy& copy, const std::vector<int32_t>& levels, bool renewCrossings)
{
    // By index: remapping never adds to the log.
    const auto& made = copy.Objects();
    OVDrawing* drawing = target.GetDrawing(targetDrawing);
    std::vector<OVObjectId> lines;
    for (size_t i = 0; i < made.size(); ++i) {
        if (made[i].first != targetDrawing)
            continue;
        if (!RemapObject(target, targetDrawing, made[i].second, maps, offset))
            return false;
        const OVObjectRecord* record = drawing ? drawing->GetObject(made[i].second) : nullptr;
        if (record && record->kind == kKindConnectingLine)
            lines.push_back(made[i].second);
    }
    // Crossings are a cache of the drawing's geometry, made afresh for all
    // the copied lines at once.
    if (renewCrossings)
        target.RecomputeLineCrossingsFrom(targetDrawing, lines);
    for (int32_t level : levels)
        if (!RemapDrawing(target, level, maps))
            return false;
    return true;
}

bool OVDocument::RemapDrawing(OVDocument& target, int32_t drawingNumber, const CopyMaps& maps)
{
    OVDrawing* drawing = target.GetDrawing(drawingNumber);
    if (!drawing)
        return false;
    // Objects in lower drawings kept their ids, so the object and group maps are left null and
    // RemapObject skips those parts. Applying the top-level pairs would turn a reference to this
    // drawing's object 7 into the copy of an unrelated object 7.
    const CopyMaps lower{maps.fields, nullptr, maps.drawings, nullptr};
    std::vector<OVObjectId> lines;
    for (OVObjectId id = drawing->FirstObject(kFilterAllListed); id != 0;
         id = drawing->NextObject(id, kFilterAllListed)) {
        if (!RemapObject(target, drawingNumber, id, lower, VPoint()))
            return false;
        // GetObject is used without a null test because RemapObject has just returned true, which
        // requires the record to exist.
        if (drawing->GetObject(id)->kind == kKindConnectingLine)
            lines.push_back(id);
    }
    target.RecomputeLineCrossingsFrom(drawingNumber, lines);
    return true;
}

// Rewrites what one copied object refers to: field ids, group, connected objects and linked
// drawing. A null map skips its part. offset matters only for the end rectangles of a connecting
// line.
bool OVDocument::RemapObject(OVDocument& target, int32_t drawingNumber, OVObjectId object, const CopyMaps& maps,
                             VPoint offset)
{
    OVDrawing* drawing = target.GetDrawing(drawingNumber);
    OVObjectRecord* record = drawing ? drawing->GetObject(object) : nullptr;
    VDBAccess* fields = target.GetFieldsDatabase();
    if (!record || !fields)
        return false;
    if (maps.fields && !RemapRecordFields(*fields, *record, *maps.fields))
        return false;
    // Read after RemapRecordFields, which may have replaced the record and deleted the old one.
    const uint32_t values = record->fieldsRecord;
    const int32_t kind = record->kind;

    // An object whose group was not copied along gets group 0 and so stands alone.
    if (maps.groups)
        record->groupId = MappedOrZero(*maps.groups, record->groupId);

    std::vector<uint8_t> bytes;
    if (maps.objects && values) {
        VIDMapper& objects = *maps.objects;
        if (kind == kKindConnectingLine) {
            const int32_t field = target.GetDataKeyField(kKeySymConnInfo);
            if (ReadValue(*fields, values, field, bytes)) {
                OVLineConnection connection;
                if (!OVLineConnection::Read(bytes.data(), uint32_t(bytes.size()), &connection))
                    return false;
                // An end whose symbol was copied follows it; any other end
                // comes free.
                const int32_t start = MappedOrZero(objects, connection.startId);
                // If startId 12 has the pair 57 and endId 9 has none, the line is stored with
                // startId 57 and its start rectangle moved, and with endId 0 and its end rectangle
                // unmoved.
                const int32_t end = MappedOrZero(objects, connection.endId);
                if (start)
                    MoveRect(connection.startRect, offset);
                if (end)
                    MoveRect(connection.endRect, offset);
                connection.startId = start;
                connection.endId = end;
                const auto stored = connection.Bytes();
                std::copy(stored.begin(), stored.end(), bytes.begin());
                if (!WriteValue(*fields, values, field, bytes))
                    return false;
            }
            if (!RemapIdList(*fields, values, target.GetDataKeyField(kKeyBoundTxtInfo), objects))
                return false;
            // The list of crossings named the source's lines; it is made
            // afresh for the copies.
            const int32_t crossings = target.GetDataKeyField(kKeyNodeConectors);
            // Four zero bytes replace the old list, and only where the line had one.
            // RemapReferences or the posted command fills it in later.
            if (ReadValue(*fields, values, crossings, bytes) && !WriteValue(*fields, values, crossings,
                                                                            std::vector<uint8_t>(4, 0)))
                return false;
        } else if (kind == kKindText) {
            // The same key holds a single id in the first four bytes for a text, while for a
            // connecting line it holds an id list. The id becomes 0 if that object was not copied.
            const int32_t field = target.GetDataKeyField(kKeyBoundTxtInfo);
            if (ReadValue(*fields, values, field, bytes)) {
                if (bytes.size() < 4)
                    return false;
                Put32(bytes.data(), uint32_t(MappedOrZero(objects, int32_t(Get32(bytes.data())))));
                if (!WriteValue(*fields, values, field, bytes))
                    return false;
            }
        } else if (kind == kKindGroup) {
            const int32_t field = target.GetDataKeyField(kKeyGroupInfo);
            if (ReadValue(*fields, values, field, bytes)) {
                if (bytes.size() < kGroupHeadSize)
                    return false;
                const uint32_t count = uint32_t(bytes[kGroupCountOffset]) | uint32_t(bytes[kGroupCountOffset + 1]) << 8;
                // The head size was tested just above, so the subtraction cannot wrap. A value of
                // 100 bytes has room for (100 - 28) / 12 = 6 entries; a larger count is refused
                // before any entry is touched.
                if (count > (bytes.size() - kGroupHeadSize) / kGroupEntrySize)
                    return false;
                for (uint32_t i = 0; i < count; ++i) {
                    uint8_t* at = bytes.data() + kGroupHeadSize + kGroupEntrySize * i;
                    const uint32_t member = Get32(at);
                    if (member && objects.FindEntry(member))
                        Put32(at, objects.Map(member));
                }
                if (!WriteValue(*fields, values, field, bytes))
                    return false;
            }
        }
        // Stands outside the chain of kinds, so this list is mapped for each object that has one.
        if (!RemapIdList(*fields, values, target.GetDataKeyField(kKeyLineConnInfo), objects))
            return false;
    }

    if (maps.drawings && values) {
        const int32_t field = target.GetDataKeyField(kKeyOffPageConectors);
        if (ReadValue(*fields, values, field, bytes)) {
            bool keep = false;
            if (bytes.size() >= kLinkRecordSize) {
                const int32_t linked = int32_t(Get32(bytes.data() + kLinkDrawingOffset));
                const uint8_t linkKind = bytes[kLinkKindOffset];
                // Drawing number 0 with a nonzero kind is kept unchanged. A link to drawing 3 with
                // the pair 18 is rewritten to 18. Anything else, such as a link to a drawing that
                // was not copied or a record under 272 bytes, is replaced by an empty value, since
                // its number would mean another drawing in the target.
                if (linked == 0 && linkKind > 0) {
                    keep = true; // a program or web link
                } else if (const int32_t copied = MappedOrZero(*maps.drawings, linked)) {
                    Put32(bytes.data() + kLinkDrawingOffset, uint32_t(copied));
                    keep = true;
                }
            }
            if (!keep)
                bytes.clear();
            if (!WriteValue(*fields, values, field, bytes))
                return false;
        }
    }
    return true;
}
