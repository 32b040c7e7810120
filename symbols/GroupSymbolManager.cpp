/*
 * Keeps a group as a list of member ids with their rectangles in a reference frame. Drawing,
 * resizing, turning and connecting map those rectangles into the group's present one and pass the
 * call to each member's manager; hit testing asks the members where they stand. Draw, SetRect,
 * Rotate and the two point queries fetch the list through LockGroup, which first measures a stale
 * frame again. A shared list of the groups being walked stops a group that contains itself, and
 * keeps members from marking the group that is moving them. Resizing leaves the frame alone;
 * turning, measuring and SetMembers rewrite it.
 */
#include "symbols/GroupSymbolManager.h"

#include "foundation/VGeometry.h"
#include "foundation/imgPort.h"
#include "model/OVDataKey.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVRedrawBatch.h"
#include "model/VDBAccess.h"
#include "symbols/GroupPlacement.h"
#include "symbols/OVObjectKind.h"
#include "symbols/OVShapeArray.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// The groups whose members are being walked, innermost last.
std::vector<std::pair<const VDBAccess*, uint32_t>>& GroupsOnTheWay()
{
    // One list serves all managers and documents without a lock, so walks have to stay on one
    // thread. It is empty whenever no walk is open.
    static std::vector<std::pair<const VDBAccess*, uint32_t>> groups;
    return groups;
}

// Marks a group as walked for its lifetime; refused when it already is.
class GroupWalk {
public:
    // The database is part of the key because two documents can use the same record number for
    // different groups.
    GroupWalk(const VDBAccess* fields, uint32_t fieldsRecord) : key_(fields, fieldsRecord)
    {
        auto& groups = GroupsOnTheWay();
        entered_ = std::find(groups.begin(), groups.end(), key_) == groups.end();
        if (entered_)
            groups.push_back(key_);
    }
    ~GroupWalk()
    {
        // Walks live on the stack and close in reverse order, so the last entry is this walk's
        // own. A refused walk added nothing; popping here would drop the entry of a walk that is
        // still open.
        if (entered_)
            GroupsOnTheWay().pop_back();
    }
    // A copy would take the entry off a second time.
    GroupWalk(const GroupWalk&) = delete;
    GroupWalk& operator=(const GroupWalk&) = delete;
    bool Entered() const { return entered_; }

private:
    std::pair<const VDBAccess*, uint32_t> key_;
    bool entered_ = false;
};

bool OnTheWay(const VDBAccess* fields, uint32_t fieldsRecord)
{
    const auto& groups = GroupsOnTheWay();
    return std::find(groups.begin(), groups.end(), std::make_pair(fields, fieldsRecord)) != groups.end();
}

// A member to visit: it exists, and it is no group whose members are
// already being walked (the group itself or one around it).
bool Visitable(const VDBAccess* fields, const OVObjectRecord* member)
{
    // If group A holds B and B holds A, walking A and then B skips the inner A, so the recursion
    // ends. A group listed twice side by side is still visited twice, as its first walk has closed
    // by then.
    return member && !(member->kind == kKindGroup && OnTheWay(fields, member->fieldsRecord));
}

// Grows `total` to cover `rect`; the first rectangle starts it.
void Unite(VRect& total, const VRect& rect, bool& first)
{
    // What `total` held before plays no part once a rectangle arrives. With top, left, bottom,
    // right: (10, 10, 20, 20) and then (5, 15, 30, 18) give (5, 10, 30, 20).
    if (first) {
        total = rect;
        first = false;
        return;
    }
    total.top = std::min(total.top, rect.top);
    total.left = std::min(total.left, rect.left);
    total.bottom = std::max(total.bottom, rect.bottom);
    total.right = std::max(total.right, rect.right);
}

VPoint CentreOf(const VRect& rect)
{
    // Half the size is added to the near edge, and an odd size drops its half: top 10 and bottom
    // 21 give 10 + 11 / 2 = 15. The vertical coordinate comes first in the point.
    return VPoint(int16_t(rect.top + (rect.bottom - rect.top) / 2), int16_t(rect.left + (rect.right - rect.left) / 2));
}

// Maps `rect` from `frame` into `target`. SetRect, whose result stays with the member, asks for
// clamping; drawing and connecting only borrow the result and pass false.
VRect Place(const VRect& target, const VRect& frame, const VRect& rect, uint32_t elementFlags, bool clamp)
{
    VRect placed;
    OVShapeArray::MapShapeElementRect(target, frame, rect, elementFlags, &placed, clamp);
    return placed;
}

} // namespace

// ---- GroupInfo ----------------------------------------------------------------------------

bool GroupSymbolManager::ReadInfo(uint32_t fieldsRecord, Info* info) const
{
    OVDocument* document = GetDocument();
    VDBAccess* fields = document ? document->GetFieldsDatabase() : nullptr;
    const int32_t field = document ? document->GetDataKeyField(kKeyGroupInfo) : 0;
    if (!fields || field == 0 || fieldsRecord == 0 || !info)
        return false;
    const uint32_t length = fields->GetFieldLength(fieldsRecord, uint32_t(field));
    // Besides guarding the head, this keeps the subtraction of kHeadSize below from wrapping
    // around.
    if (length < kHeadSize)
        return false;
    // Read in place: a group of thousands holds a large block.
    const uint8_t* bytes = fields->GetFieldAddress(fieldsRecord, uint32_t(field));
    if (!bytes)
        return false;
    uint16_t count = 0;
    std::memcpy(&info->frame, bytes + kFrameOffset, sizeof(VRect));
    std::memcpy(&count, bytes + kCountOffset, sizeof count);
    std::memcpy(&info->drawing, bytes + kDrawingOffset, sizeof info->drawing);
    info->stale = bytes[kStaleFlagOffset] == 1;
    // Only as many members as the bytes hold.
    const uint32_t held = std::min<uint32_t>(count, (length - kHeadSize) / kEntrySize);
    // A stored count of 5 in a field of 64 bytes gives (64 - 28) / 12 = 3 members, so the loop
    // never reads past the block.
    info->members.resize(held);
    for (uint32_t i = 0; i < held; ++i) {
        const uint8_t* entry = bytes + kHeadSize + i * kEntrySize;
        std::memcpy(&info->members[i].id, entry, sizeof(int32_t));
        std::memcpy(&info->members[i].rect, entry + 4, sizeof(VRect));
    }
    // Ends the access opened by GetFieldAddress; `bytes` must not be used after this, and
    // everything needed has been copied out.
    fields->EndFieldAccess(fieldsRecord, uint32_t(field));
    return true;
}

// Replaces the whole field: three members take 28 + 3 * 12 = 64 bytes. Head bytes that Info has no
// place for are written as zero, and so a caller that only wants the flag changed uses ClearStale
// instead.
bool GroupSymbolManager::WriteInfo(uint32_t fieldsRecord, const Info& info)
{
    OVDocument* document = GetDocument();
    VDBAccess* fields = document ? document->GetFieldsDatabase() : nullptr;
    const int32_t field = document ? document->GetDataKeyField(kKeyGroupInfo) : 0;
    // The count is stored in 16 bits; 65536 members would be written as 0.
    if (!fields || field == 0 || fieldsRecord == 0 || info.members.size() > 0xFFFF)
        return false;
    std::vector<uint8_t> bytes(kHeadSize + kEntrySize * info.members.size(), 0);
    const uint16_t count = uint16_t(info.members.size());
    std::memcpy(bytes.data() + kFrameOffset, &info.frame, sizeof(VRect));
    std::memcpy(bytes.data() + kCountOffset, &count, sizeof count);
    bytes[kStaleFlagOffset] = info.stale ? 1 : 0;
    std::memcpy(bytes.data() + kDrawingOffset, &info.drawing, sizeof info.drawing);
    for (size_t i = 0; i < info.members.size(); ++i) {
        uint8_t* entry = bytes.data() + kHeadSize + i * kEntrySize;
        std::memcpy(entry, &info.members[i].id, sizeof(int32_t));
        std::memcpy(entry + 4, &info.members[i].rect, sizeof(VRect));
    }
    return fields->SetField(fieldsRecord, uint32_t(field), bytes.data(), uint32_t(bytes.size())) != 0;
}

// Resets the flag byte alone. True also when the group was fresh already, in which case nothing is
// written.
bool GroupSymbolManager::ClearStale(uint32_t fieldsRecord)
{
    OVDocument* document = GetDocument();
    VDBAccess* fields = document ? document->GetFieldsDatabase() : nullptr;
    const uint32_t field = document ? uint32_t(document->GetDataKeyField(kKeyGroupInfo)) : 0;
    if (!fields || field == 0 || fieldsRecord == 0 || fields->GetFieldLength(fieldsRecord, field) < kHeadSize)
        return false;
    const uint8_t* stored = fields->GetFieldAddress(fieldsRecord, field);
    const bool stale = stored && stored[kStaleFlagOffset] == 1;
    // The access ends before the field is read again and replaced below.
    fields->EndFieldAccess(fieldsRecord, field);
    if (!stored)
        return false;
    if (!stale)
        return true;
    // Only the flag changes; the members' bytes stay as they were.
    std::vector<uint8_t> bytes(fields->GetFieldLength(fieldsRecord, field));
    fields->GetField(fieldsRecord, field, bytes.data(), uint32_t(bytes.size()));
    bytes[kStaleFlagOffset] = 0;
    return fields->SetField(fieldsRecord, field, bytes.data(), uint32_t(bytes.size())) != 0;
}

// True means that no further mark is needed, not that one was written: a group already stale, or
// one whose members are being walked, is left as it is.
bool GroupSymbolManager::MarkGroupDirty(OVDocument& document, int32_t drawing, OVObjectId group)
{
    OVDrawing* sheet = document.GetDrawing(drawing);
    const OVObjectRecord* record = sheet ? sheet->GetObject(group) : nullptr;
    VDBAccess* fields = document.GetFieldsDatabase();
    const int32_t field = document.GetDataKeyField(kKeyGroupInfo);
    if (!record || record->kind != kKindGroup || !record->fieldsRecord || !fields || field == 0)
        return false;
    // Twelve bytes are enough here, as the flag at offset 11 is all that is touched; ReadInfo asks
    // for the full head.
    const uint32_t length = fields->GetFieldLength(record->fieldsRecord, uint32_t(field));
    if (length <= kStaleFlagOffset)
        return false;
    // A group placing its members itself keeps its frame.
    if (OnTheWay(fields, record->fieldsRecord))
        return true;
    // Read in place: every member of a resized group marks it, and only the
    // first finds it fresh.
    const uint8_t* stored = fields->GetFieldAddress(record->fieldsRecord, uint32_t(field));
    const bool stale = stored && stored[kStaleFlagOffset] == 1;
    fields->EndFieldAccess(record->fieldsRecord, uint32_t(field));
    if (!stored)
        return false;
    if (stale)
        return true;
    std::vector<uint8_t> info(length);
    // A short read would put zero bytes in place of members when the block is written back, so it
    // gives up instead.
    if (fields->GetField(record->fieldsRecord, uint32_t(field), info.data(), length) != length)
        return false;
    info[kStaleFlagOffset] = 1;
    return fields->SetField(record->fieldsRecord, uint32_t(field), info.data(), length) != 0;
}

// Builds two unions that may differ: the frame from the rectangles passed in, and the group's
// shown rectangle from the bounds the objects have now. A member whose object does not exist
// counts for the frame only; if none exists, the group keeps its bounds.
bool GroupSymbolManager::SetMembers(int32_t drawing, OVObjectId group, const std::vector<Member>& members)
{
    OVDocument* document = GetDocument();
    OVDrawing* sheet = document ? document->GetDrawing(drawing) : nullptr;
    OVObjectRecord* record = sheet ? sheet->GetObject(group) : nullptr;
    if (!record || members.size() > 0xFFFF)
        return false;
    Info info;
    info.drawing = drawing;
    info.members = members;
    bool firstEntry = true, firstMember = true;
    VRect shown = record->bounds;
    for (const Member& member : members) {
        Unite(info.frame, member.rect, firstEntry);
        if (const OVObjectRecord* object = sheet->GetObject(member.id))
            Unite(shown, object->bounds, firstMember);
    }
    if (!WriteInfo(record->fieldsRecord, info))
        return false;
    // Set only after the write succeeded, so a failure leaves the group's rectangle unchanged.
    record->bounds = shown;
    return true;
}

// Takes the members' present bounds as their new frame rectangles, so that frame and group
// rectangle coincide afterwards. If no member qualifies, the stored frame is kept and becomes the
// group's rectangle.
bool GroupSymbolManager::RecomputeGroupBounds(int32_t drawing, OVObjectId group)
{
    OVObjectRecord* record = LockObject(drawing, group);
    Info info;
    if (!record || record->kind != kKindGroup || !ReadInfo(record->fieldsRecord, &info))
        return false;
    OVDrawing* members = GetDocument()->GetDrawing(info.drawing);
    bool first = true;
    for (Member& member : info.members) {
        // Objects that are gone, belong to no group or are the group itself do not count for the
        // frame; their entries stay in the list with the old rectangles.
        const OVObjectRecord* object = members ? members->GetObject(member.id) : nullptr;
        if (!object || object->groupId == 0 || object == record)
            continue;
        member.rect = object->bounds;
        Unite(info.frame, member.rect, first);
    }
    info.stale = false;
    if (!WriteInfo(record->fieldsRecord, info))
        return false;
    // The base class is named on purpose: the group's own SetRect would place the members again,
    // although they are what was just measured.
    return SymbolManager::SetRect(drawing, group, info.frame, false);
}

OVObjectRecord* GroupSymbolManager::LockGroup(int32_t drawing, OVObjectId group, Info* info)
{
    OVObjectRecord* record = LockObject(drawing, group);
    if (!record || !ReadInfo(record->fieldsRecord, info))
        return nullptr;
    // During a walk the members may carry borrowed rectangles, and measuring those would spoil the
    // frame. A stale group that is already on the way is therefore refused.
    if (info->stale) {
        if (OnTheWay(GetDocument()->GetFieldsDatabase(), record->fieldsRecord))
            return nullptr;
        RecomputeGroupBounds(drawing, group);
        // Both are fetched again because the measuring rewrote the field; the Info read earlier
        // still holds the old frame.
        record = LockObject(drawing, group);
        if (!record || !ReadInfo(record->fieldsRecord, info))
            return nullptr;
    }
    return record;
}

// ---- The operations ---------------------------------------------------------------------

bool GroupSymbolManager::IsTextField(int32_t, OVObjectId, int32_t)
{
    return false;
}

bool GroupSymbolManager::CanConnect(int32_t, OVObjectId)
{
    return false;
}

bool GroupSymbolManager::ShowsSymbolNumber(int32_t, OVObjectId)
{
    return false;
}

// Works from the fields record alone and does not refresh a stale frame; Draw does that beforehand
// through LockGroup. True means that the list was walked, even if no member could be drawn.
bool GroupSymbolManager::DrawMembers(const VRect& target, uint32_t fieldsRecord, DrawMode mode, imgPort* port)
{
    Info info;
    OVDocument* document = GetDocument();
    if (!port || !ReadInfo(fieldsRecord, &info))
        return false;
    // ReadInfo has failed already if there is no document, so `document` can be used here.
    OVDrawing* sheet = document->GetDrawing(info.drawing);
    if (!sheet)
        return false;
    GroupWalk walk(document->GetFieldsDatabase(), fieldsRecord);
    if (!walk.Entered())
        return false;
    for (const Member& member : info.members) {
        OVObjectRecord* record = sheet->GetObject(member.id);
        SymbolManager* manager =
            Visitable(document->GetFieldsDatabase(), record) ? document->GetSymbolManager(record->kind) : nullptr;
        if (!manager)
            continue; // a member that is gone hides none of the others
        const VRect own = record->bounds;
        // The member borrows the placed rectangle while it draws and gets its own back below. A
        // nested group reads its target from these bounds, so the placement carries down through
        // the levels.
        record->bounds = Place(target, info.frame, member.rect, record->elementFlags, false);
        if (mode == kDrawWhole) {
            manager->Draw(info.drawing, member.id, port);
        } else {
            SymbolOrientationSave save;
            BeginOrientedDraw(port, record, &save);
            if (mode == kDrawBodies)
                manager->DrawBody(record->kind, record->bounds, record->fieldsRecord, port);
            else
                manager->AddOutline(record->kind, record->bounds, record->fieldsRecord, port);
            // Has to come before the bounds are restored, so that both ends of the oriented
            // drawing see the same record.
            EndOrientedDraw(port, record, &save);
        }
        record->bounds = own;
    }
    return true;
}

bool GroupSymbolManager::AddOutline(int32_t, const VRect& rect, uint32_t fieldsRecord, imgPort* port)
{
    return DrawMembers(rect, fieldsRecord, kAddOutlines, port);
}

bool GroupSymbolManager::DrawBody(int32_t, const VRect& rect, uint32_t fieldsRecord, imgPort* port)
{
    return DrawMembers(rect, fieldsRecord, kDrawBodies, port);
}

bool GroupSymbolManager::Draw(int32_t drawing, OVObjectId object, imgPort* port)
{
    Info info;
    // Without a port nothing is locked, and a stale frame is not measured just for this call.
    const OVObjectRecord* record = port ? LockGroup(drawing, object, &info) : nullptr;
    return record && DrawMembers(record->bounds, record->fieldsRecord, kDrawWhole, port);
}

// Moves the group's own rectangle first, then every member that can be visited. The frame is only
// read, so each resize starts from the same reference and rounding does not build up over a series
// of resizes.
bool GroupSymbolManager::SetRect(int32_t drawing, OVObjectId object, const VRect& rect, bool keepPoints)
{
    Info info;
    OVObjectRecord* record = LockGroup(drawing, object, &info);
    OVDocument* document = GetDocument();
    OVDrawing* sheet = record ? document->GetDrawing(info.drawing) : nullptr;
    if (!sheet)
        return false;
    const uint32_t fieldsRecord = record->fieldsRecord;
    GroupWalk walk(document->GetFieldsDatabase(), fieldsRecord);
    if (!walk.Entered())
        return false;
    if (!SymbolManager::SetRect(drawing, object, rect, keepPoints))
        return false;
    // The members repaint as one rectangle, queue their lines once and
    // leave the group's frame to it.
    OVRedrawBatch repaint(sheet);
    // Declared after the batch and so closed before it: the single repaint it makes on closing
    // falls inside the batch. The walk was opened earlier and outlasts both.
    GroupPlacement placement(*document, drawing, object, info.drawing);
    for (const Member& member : info.members) {
        OVObjectRecord* memberRecord = sheet->GetObject(member.id);
        SymbolManager* manager = Visitable(document->GetFieldsDatabase(), memberRecord)
                                     ? document->GetSymbolManager(memberRecord->kind)
                                     : nullptr;
        if (!manager)
            continue;
        // The member starts from its frame rectangle, not from where the last resize left it,
        // before its manager takes it to the new place.
        memberRecord->bounds = member.rect;
        const VRect placed = Place(rect, info.frame, member.rect, memberRecord->elementFlags, true);
        manager->SetRect(info.drawing, member.id, placed, false);
    }
    // A member placed here leaves the frame as it is; one that marked the
    // group stale before (a nested group's own walk) is cleared.
    ClearStale(fieldsRecord);
    return true;
}

// A quarter turn one way is undone by three more, so 1 and 3 swap. 0 and 2 need nothing, as a half
// turn about its centre leaves a rectangle in place.
uint16_t GroupSymbolManager::InverseTurn(uint16_t flags)
{
    // Turned about its own centre, a rectangle only changes with an odd
    // number of quarter turns; mirrored or not, each undoes itself.
    switch (flags & 7) {
    case 1:
        return 3;
    case 3:
        return 1;
    case 5:
        return 5;
    case 7:
        return 7;
    case 4:
    case 6:
        return uint16_t(flags & 7);
    default:
        return 0;
    }
}

// Works in two passes: the turned frame is stored and SetRect moves the members to their turned
// places, then each member turns about its own centre to get its new orientation.
bool GroupSymbolManager::Rotate(int32_t drawing, OVObjectId object, VPoint pivot, uint16_t flags)
{
    Info info;
    OVObjectRecord* record = LockGroup(drawing, object, &info);
    OVDocument* document = GetDocument();
    OVDrawing* sheet = record ? document->GetDrawing(info.drawing) : nullptr;
    VDBAccess* fields = document->GetFieldsDatabase();
    // Checked before anything is written: SetRect refuses a group that is being walked, and the
    // frame would by then have been turned already.
    if (!sheet || OnTheWay(fields, record->fieldsRecord))
        return false;
    const uint32_t fieldsRecord = record->fieldsRecord;

    VRect turned = record->bounds;
    imgPort::RotateFlipRect(turned, flags, pivot);
    // The group turns about the caller's pivot, but the frame about its own centre. Only the
    // members' places relative to the frame matter, and those turn alike.
    const VPoint frameCentre = CentreOf(info.frame);
    imgPort::RotateFlipRect(info.frame, flags, frameCentre);
    for (Member& member : info.members)
        imgPort::RotateFlipRect(member.rect, flags, frameCentre);
    // The frame is written first because SetRect reads it back from the field.
    if (!WriteInfo(fieldsRecord, info) || !SetRect(drawing, object, turned, false))
        return false;

    // Opened only now, since SetRect opens a walk of its own and would be refused inside this one.
    // It keeps the turning members from marking this group.
    GroupWalk walk(fields, fieldsRecord);
    const uint16_t inverse = InverseTurn(flags);
    for (const Member& member : info.members) {
        OVObjectRecord* memberRecord = sheet->GetObject(member.id);
        SymbolManager* manager = Visitable(document->GetFieldsDatabase(), memberRecord)
                                     ? document->GetSymbolManager(memberRecord->kind)
                                     : nullptr;
        if (!manager)
            continue;
        // Turned back first, so that its own turn ends at the placed
        // rectangle with its orientation (or its points) turned.
        const VPoint centre = CentreOf(memberRecord->bounds);
        // With flags 1, a member placed at 20 high and 40 wide is turned back by 3 to 40 by 20,
        // and its own Rotate then brings it to 20 by 40 again.
        imgPort::RotateFlipRect(memberRecord->bounds, inverse, centre);
        manager->Rotate(info.drawing, member.id, centre, flags);
        // SetRect asked for its repaint before the members had turned, so each is redrawn in its
        // new orientation.
        sheet->RedrawObject(member.id);
    }
    ClearStale(fieldsRecord);
    return true;
}

// Asks each member for its point and keeps the one nearest to `from`. `point` is left untouched
// when no member answers.
bool GroupSymbolManager::GetConnectionPoint(int32_t drawing, OVObjectId object, VPoint from, VPoint toward,
                                            VPoint* point)
{
    Info info;
    const OVObjectRecord* record = LockGroup(drawing, object, &info);
    OVDocument* document = GetDocument();
    OVDrawing* sheet = record ? document->GetDrawing(info.drawing) : nullptr;
    if (!sheet)
        return false;
    GroupWalk walk(document->GetFieldsDatabase(), record->fieldsRecord);
    if (!walk.Entered())
        return false;
    const VRect shown = record->bounds;
    bool found = false;
    int nearest = 0;
    VPoint best;
    for (const Member& member : info.members) {
        OVObjectRecord* memberRecord = sheet->GetObject(member.id);
        SymbolManager* manager = Visitable(document->GetFieldsDatabase(), memberRecord)
                                     ? document->GetSymbolManager(memberRecord->kind)
                                     : nullptr;
        if (!manager)
            continue;
        const VRect own = memberRecord->bounds;
        // The member is asked as it appears within the group's rectangle; its own bounds return
        // below whether or not it answers.
        memberRecord->bounds = Place(shown, info.frame, member.rect, memberRecord->elementFlags, false);
        VPoint answer;
        if (manager->GetConnectionPoint(info.drawing, member.id, from, toward, &answer)) {
            const int distance = PointDistance(from, answer);
            // Strictly nearer, so the earlier member wins a tie: distances 12, 7 and 7 choose the
            // second.
            if (!found || distance < nearest) {
                best = answer;
                nearest = distance;
                found = true;
            }
        }
        memberRecord->bounds = own;
    }
    if (found && point)
        *point = best;
    return found;
}

// Members are tested at their own bounds, with no placing from the frame. The first in list order
// to answer wins, and a nested group's answer passes up unchanged; 0 means no hit.
int32_t GroupSymbolManager::HitObject(int32_t drawing, OVObjectId object, VPoint point)
{
    Info info;
    const OVObjectRecord* record = LockGroup(drawing, object, &info);
    OVDocument* document = GetDocument();
    OVDrawing* sheet = record ? document->GetDrawing(info.drawing) : nullptr;
    if (!sheet)
        return 0;
    GroupWalk walk(document->GetFieldsDatabase(), record->fieldsRecord);
    if (!walk.Entered())
        return 0;
    for (const Member& member : info.members) {
        const OVObjectRecord* memberRecord = sheet->GetObject(member.id);
        SymbolManager* manager = Visitable(document->GetFieldsDatabase(), memberRecord)
                                     ? document->GetSymbolManager(memberRecord->kind)
                                     : nullptr;
        if (!manager)
            continue;
        if (const int32_t hit = manager->HitObject(info.drawing, member.id, point))
            return hit;
    }
    return 0;
}
