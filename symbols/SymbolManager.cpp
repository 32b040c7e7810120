/*
 * Answers questions about stored symbols and changes their rectangle and orientation, looking the
 * record up from a drawing number and an object id. A non-null record also proves that the
 * document pointer is set, so code after a successful lookup uses it without a second test.
 * Rotation goes through SetRect of the kind's own manager; the version here stores the rectangle,
 * asks for repainting, queues connecting lines and marks the group, and the turn bits are written
 * afterwards. While a GroupPlacement is open for the drawing, repainting and line queueing are
 * handed to it.
 */
#include "symbols/SymbolManager.h"

#include "foundation/imgPort.h"
#include "model/OVDataKey.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVDrawingWindow.h"
#include "model/VDBAccess.h"
#include "symbols/GroupPlacement.h"
#include "symbols/GroupSymbolManager.h"
#include "symbols/LineFieldBytes.h"
#include "symbols/OVObjectKind.h"

#include <algorithm>
#include <vector>

namespace {

// Saturates instead of wrapping: 32770 becomes 32767, where a plain cast would give -32766 and
// throw the edge to the far side.
int16_t ClampToInt16(int32_t value)
{
    return int16_t(std::clamp<int32_t>(value, -32768, 32767));
}

bool HasShadow(const OVObjectRecord& record)
{
    return record.shadowStyle >= 1 && record.shadowStyle <= 8;
}

} // namespace

// ---- Kind-level operations -------------------------------------------------------

bool SymbolManager::GetStandardSize(int32_t kind, VPoint* size)
{
    const OVDocDefaults* defaults = m_document ? m_document->GetDefaults() : nullptr;
    if (!defaults || !size)
        return false;
    VPoint standard(defaults->symbolHeight, defaults->symbolWidth);
    if (kind == kKindText) {
        // Doubled in 32 bits and then clamped, so a default width of 20000 gives 32767 and not a
        // negative number.
        standard.h = ClampToInt16(int32_t(standard.h) * 2);
        standard.v = kTextObjectHeight;
    }
    *size = standard;
    return true;
}

bool SymbolManager::GetSizeLimits(int32_t, VPoint* minimum, VPoint* maximum)
{
    if (minimum)
        *minimum = VPoint(kMinSymbolExtent, kMinSymbolExtent);
    if (maximum)
        *maximum = VPoint(kMaxSymbolExtent, kMaxSymbolExtent);
    return true;
}

bool SymbolManager::KeepsProportions(int32_t)
{
    return false;
}

bool SymbolManager::ShowsSymbolNumberForKind(int32_t)
{
    return false;
}

// ---- Geometry of a stored object -------------------------------------------------

bool SymbolManager::GetBounds(int32_t drawing, OVObjectId object, VRect* bounds)
{
    const OVObjectRecord* record = LockObject(drawing, object);
    if (!record || !bounds || !m_document->GetDefaults())
        return false;
    // Worked out in 32 bits and clamped at the end, so that an object near the coordinate limit
    // cannot wrap round.
    const int margin = record->lowerDrawing != 0 || HasShadow(*record) ? kBoundsMarginWithExtras : kBoundsMargin;
    int32_t top = record->bounds.top - margin;
    const int32_t left = record->bounds.left - margin;
    const int32_t bottom = record->bounds.bottom + margin;
    int32_t right = record->bounds.right + margin;

    // The badges are drawn in a row above the object.
    const bool badges = record->lowerDrawing != 0 || record->kind == kKindGroup ||
                        KeyFieldLength(*record, kKeyNoteCard) > 0 ||
                        KeyFieldLength(*record, kKeyOffPageConectors) > 0;
    // With a lower-level drawing, an object at top 100, left 100 and right 110 has margin 5: the
    // top becomes 95 - 19 = 76, and the width 115 - 95 = 20 is under 44, so the right edge moves
    // to 95 + 44 = 139.
    if (badges) {
        top -= kBadgeRowHeight;
        if (right - left < kBadgeRowWidth)
            right = left + kBadgeRowWidth;
    }
    *bounds = VRect(ClampToInt16(top), ClampToInt16(left), ClampToInt16(bottom), ClampToInt16(right));
    return true;
}

bool SymbolManager::IsTextField(int32_t drawing, OVObjectId object, int32_t fieldId)
{
    const OVObjectRecord* record = LockObject(drawing, object);
    // Field id 0 stands for "no such field" here; refusing it first keeps it from matching a key
    // that has no field and also yields 0.
    if (!record || fieldId == 0 || IsHalfOvalKind(record->kind))
        return false;
    return fieldId == m_document->GetDataKeyField(kKeySymbolText);
}

bool SymbolManager::GetTextRect(int32_t drawing, OVObjectId object, int32_t fieldId, VRect* rect)
{
    if (!IsTextField(drawing, object, fieldId))
        return false;
    if (!rect)
        return true;
    const OVObjectRecord* record = LockObject(drawing, object);
    if (!record)
        return false;
    *rect = TextRectFor(record->kind, record->bounds);
    return true;
}

VRect SymbolManager::TextRectFor(int32_t kind, const VRect& frame)
{
    if (kind == kKindText)
        return frame;
    // A frame from 0 to 20 is inset to 5..15 and then widened to 4..16. In a frame from 0 to 4 the
    // inset edges cross (5 and -1), and the widening brings them back to the frame's own 0 and 4.
    VRect text(ClampToInt16(frame.top + kTextInset), ClampToInt16(frame.left + kTextInset),
               ClampToInt16(frame.bottom - kTextInset), ClampToInt16(frame.right - kTextInset));
    EnsureMinTextRect(frame, text);
    return text;
}

bool SymbolManager::EnsureMinTextRect(const VRect& outer, VRect& inner)
{
    const VRect before = inner;
    const int widthShort = kMinTextExtent - inner.Width();
    // Half the shortage goes to each side in whole units, so a shortage of 1 would add nothing and
    // is skipped. The outer edges limit the growth, which can leave less than the minimum.
    if (widthShort > 1) {
        inner.left = ClampToInt16(std::max<int32_t>(outer.left, inner.left - widthShort / 2));
        inner.right = ClampToInt16(std::min<int32_t>(outer.right, inner.right + widthShort / 2));
    }
    const int heightShort = kMinTextExtent - inner.Height();
    if (heightShort > 1) {
        inner.top = ClampToInt16(std::max<int32_t>(outer.top, inner.top - heightShort / 2));
        inner.bottom = ClampToInt16(std::min<int32_t>(outer.bottom, inner.bottom + heightShort / 2));
    }
    return inner != before;
}

bool SymbolManager::Rotate(int32_t drawing, OVObjectId object, VPoint pivot, uint16_t flags)
{
    const OVObjectRecord* record = LockObject(drawing, object);
    if (!record)
        return false;
    // The call may arrive at a manager of another kind, so the record's kind picks the one whose
    // SetRect must run.
    SymbolManager* own = m_document->GetSymbolManager(record->kind);
    VRect turned = record->bounds;
    imgPort::RotateFlipRect(turned, flags, pivot);
    if (!own || !own->SetRect(drawing, object, turned, false))
        return false;

    // The bits mean "turn, then mirror". Turning an object that is already
    // mirrored turns its unmirrored shape the other way.
    OVObjectRecord* stored = LockObject(drawing, object);
    // The record is looked up again after SetRect, so that nothing rests on the earlier pointer
    // still being good.
    if (!stored)
        return false;
    const uint32_t old = stored->flags;
    const bool wasMirrored = (old & OVObjectRecord::kMirrored) != 0;
    const uint32_t oldTurns = old & OVObjectRecord::kQuarterTurns;
    const uint32_t addedTurns = flags & OVObjectRecord::kQuarterTurns;
    // Unmirrored, 3 old turns and 2 added give 5 % 4 = 1. Mirrored, 1 old and 1 added give (1 + 4
    // - 1) % 4 = 0; the 4 keeps the difference from going below zero.
    const uint32_t turns = (wasMirrored ? oldTurns + 4 - addedTurns : oldTurns + addedTurns) % 4;
    // Two mirrorings cancel, so the new state is the exclusive or of the old one and the request.
    const bool mirrored = wasMirrored != ((flags & imgPort::kMirror) != 0);
    stored->flags = (old & ~uint32_t(OVObjectRecord::kQuarterTurns | OVObjectRecord::kMirrored)) | turns |
                    (mirrored ? uint32_t(OVObjectRecord::kMirrored) : 0u);
    return true;
}

bool SymbolManager::SetRect(int32_t drawing, OVObjectId object, const VRect& rect, bool keepPoints)
{
    OVDrawing* sheet = m_document ? m_document->GetDrawing(drawing) : nullptr;
    OVObjectRecord* record = sheet ? sheet->GetObject(object) : nullptr;
    if (!record)
        return false;
    GroupPlacement* placement = GroupPlacement::Open(m_document, drawing);
    if (!placement) {
        // Called before and after the change, while the record holds the old and then the new
        // rectangle, so that both the place left and the place entered are repainted.
        sheet->RedrawObject(object);
        record->bounds = rect;
        sheet->RedrawObject(object);
    } else {
        // A member placed by its group: the group repaints all of them once.
        VRect painted;
        // GetBounds reads the record, so this call must come before the assignment to give the old
        // area; the one after it gives the new area. Both include margins and badges.
        if (placement->Repaints() && GetBounds(drawing, object, &painted))
            placement->Repaint(painted);
        record->bounds = rect;
        if (placement->Repaints() && GetBounds(drawing, object, &painted))
            placement->Repaint(painted);
        placement->Changed();
    }

    // The route queue may not exist yet; the rectangle stands either way.
    if (!(record->kind == kKindConnectingLine && keepPoints))
        QueueAttachedLines(drawing, object);
    // A member changed by itself makes its group stale. When the open placement is the one placing
    // that group, the mark is left out, because the change comes from the group itself.
    if (record->groupId != 0 && !(placement && placement->Places(drawing, record->groupId)))
        GroupSymbolManager::MarkGroupDirty(*m_document, drawing, record->groupId);
    return true;
}

bool SymbolManager::QueueAttachedLines(int32_t drawing, OVObjectId object)
{
    const OVObjectRecord* record = LockObject(drawing, object);
    VDBAccess* fields = m_document ? m_document->GetFieldsDatabase() : nullptr;
    if (!record || !fields || record->fieldsRecord == 0)
        return false;
    // While its group places it, the group queues its lines once for all.
    GroupPlacement* placement = GroupPlacement::Open(m_document, drawing);
    // Queueing directly can fail and then ends the whole call; handing the line to an open
    // placement counts as success.
    const auto queue = [&](OVObjectId line) {
        if (!placement)
            return m_document->QueueLineRoute(drawing, line);
        placement->QueueLine(line);
        return true;
    };
    // A connecting line is itself queued first, before the lines recorded as attached to it.
    if (record->kind == kKindConnectingLine && !queue(object))
        return false;

    const int32_t field = m_document->GetDataKeyField(kKeyLineConnInfo);
    if (field == 0)
        return true;
    // The value is a 4-byte count followed by 4-byte line ids. The count is limited to what the
    // length can hold: 14 bytes have room for (14 - 4) / 4 = 2 ids, so a stored count of 5 is cut
    // to 2.
    const uint32_t length = fields->GetFieldLength(record->fieldsRecord, uint32_t(field));
    // A value too short for the count means no attached lines, which is a success.
    if (length < 4)
        return true;
    const uint8_t* bytes = fields->GetFieldAddress(record->fieldsRecord, uint32_t(field));
    if (!bytes)
        return true;
    // Copied first: queueing may change the fields record. Most symbols have
    // a few lines, copied without taking memory.
    const uint32_t count = std::min(LineFieldBytes::Get32(bytes), (length - 4) / 4);
    int32_t few[16];
    std::vector<int32_t> many;
    int32_t* lines = few;
    // Up to 16 ids fit the stack array; a longer list moves to the vector, which must outlive the
    // pointer into it.
    if (count > sizeof few / sizeof few[0]) {
        many.resize(count);
        lines = many.data();
    }
    for (uint32_t i = 0; i < count; ++i)
        lines[i] = int32_t(LineFieldBytes::Get32(bytes + 4 + 4 * i));
    // The access ends once the ids are copied and before any queueing; the bytes must not be read
    // after this.
    fields->EndFieldAccess(record->fieldsRecord, uint32_t(field));
    // Zero ids are empty entries and are passed over. The first failure stops the loop, and lines
    // queued before it stay queued.
    for (uint32_t i = 0; i < count; ++i)
        if (lines[i] != 0 && !queue(lines[i]))
            return false;
    return true;
}

bool SymbolManager::CanConnect(int32_t drawing, OVObjectId object)
{
    return LockObject(drawing, object) != nullptr;
}

bool SymbolManager::ShowsSymbolNumber(int32_t drawing, OVObjectId object)
{
    const OVObjectRecord* record = LockObject(drawing, object);
    if (!record)
        return false;
    const int32_t numberField = m_document->GetDataKeyField(kKeySymbolNumber);
    VDBAccess* fields = m_document->GetFieldsDatabase();
    if (fields && record->fieldsRecord && numberField) {
        uint8_t first = 0;
        // One byte is enough, since the hidden bit sits in the first. A value that is missing or
        // empty does not count as hidden.
        if (fields->GetField(record->fieldsRecord, uint32_t(numberField), &first, 1) >= 1 &&
            (first & kNumberHidden) != 0)
            return false;
    }
    // The virtual IsTextField decides last. The version in this class accepts just the
    // kKeySymbolText field, so a kind that shows a number has to accept the number field in its
    // override.
    return IsTextField(drawing, object, numberField);
}

// ---- Helpers ---------------------------------------------------------------------

bool SymbolManager::AttachDocument(OVDocument* document)
{
    // Replaces any earlier document; while the pointer is null, LockObject finds nothing and the
    // operations built on it fail.
    m_document = document;
    return true;
}

OVObjectRecord* SymbolManager::LockObject(int32_t drawing, OVObjectId object) const
{
    OVDrawing* sheet = m_document ? m_document->GetDrawing(drawing) : nullptr;
    return sheet ? sheet->GetObject(object) : nullptr;
}

int32_t SymbolManager::GetObjectKind(int32_t drawing, OVObjectId object) const
{
    const OVObjectRecord* record = LockObject(drawing, object);
    return record ? record->kind : 0;
}

bool SymbolManager::GetObjectRect(int32_t drawing, OVObjectId object, VRect* rect) const
{
    const OVObjectRecord* record = LockObject(drawing, object);
    if (!record || !rect)
        return false;
    *rect = record->bounds;
    return true;
}

bool SymbolManager::InvalidateObject(int32_t drawing, OVObjectId object, OVDrawingWindow* window)
{
    VRect bounds;
    if (!window || !GetBounds(drawing, object, &bounds))
        return false;
    // The bounds come from the virtual GetBounds, so a kind that draws further out is covered by
    // its own override.
    window->InvalidateDocRect(&bounds);
    return true;
}

uint32_t SymbolManager::KeyFieldLength(const OVObjectRecord& record, int key) const
{
    VDBAccess* fields = m_document ? m_document->GetFieldsDatabase() : nullptr;
    const int32_t field = m_document ? m_document->GetDataKeyField(key) : 0;
    // A length of 0 covers a missing database, record or field as well as an empty value; callers
    // take a length above 0 to mean that the extra exists.
    if (!fields || !record.fieldsRecord || field == 0)
        return 0;
    return fields->GetFieldLength(record.fieldsRecord, uint32_t(field));
}

// With v 100, h 50 and delta -3 the result runs from (97, 47) to (103, 53). A positive delta puts
// top below bottom and left beyond right.
void RectAroundPoint(VRect* rect, int16_t v, int16_t h, int16_t delta)
{
    if (!rect)
        return;
    *rect = VRect(ClampToInt16(v + delta), ClampToInt16(h + delta), ClampToInt16(v - delta), ClampToInt16(h - delta));
}
