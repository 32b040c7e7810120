/*
 * Builds, edits, walks and tears down a drawing record that lives as raw bytes in its document's
 * store. Init constructs the embedded object table and window list in place, and Teardown destroys
 * them and clears `document`, which the other methods test before they touch either. Changes to
 * objects or selection drop the selection memo, then reach the screen through an open redraw batch
 * or else through each attached window. Walks asking for selected objects try that memo first and
 * otherwise follow the stacking links. Sizes are counted in pages, up to 25 each way for pasted
 * content.
 */
#include "model/OVDrawing.h"

#include "commands/OVDrawingTitleDlg.h"
#include "framework/AfxMessageBox.h"
#include "framework/ModalSeam.h"
#include "model/OVDataKey.h"
#include "model/OVDocument.h"
#include "model/OVDrawingWindow.h"
#include "model/OVObjectPicture.h"
#include "model/OVRedrawBatch.h"
#include "model/OVSelectionMemo.h"
#include "model/VDBAccess.h"
#include "resources/resource.h"
#include "symbols/OVShapeArray.h"
#include "text/OVStyledText.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <set>
#include <vector>

namespace {

// The object kind whose members are listed in its group-info field and are selected together with
// it.
constexpr int32_t kGroupKind = 22;
// Size of the buffer that receives a symbol's text, so it bounds a title taken from that text.
constexpr size_t kMaxTitleFromText = 256;
constexpr int kMaxGroupDepth = 64;
// Despite its name the limit is applied down the drawing as well as across.
constexpr int kPagesAcross = 25;

// One opener serves all drawings. It is null until SetWindowOpener runs, and ShowWindow then opens
// nothing.
OVDrawing::WindowOpener& Opener()
{
    static OVDrawing::WindowOpener opener = nullptr;
    return opener;
}

OVValue ValueFromBytes(const uint8_t bytes[12])
{
    return OVValue::FromBytes(bytes);
}

void ValueToBytes(const OVValue& value, uint8_t bytes[12])
{
    std::memcpy(bytes, value.Bytes(), 12);
}

// The bytes of a field of an object's record; false when it has none.
bool ReadField(VDBAccess* fields, uint32_t record, int32_t fieldId, std::vector<uint8_t>& bytes)
{
    if (!fields || !record || fieldId <= 0)
        return false;
    const uint8_t* address = fields->GetFieldAddress(record, uint32_t(fieldId));
    if (!address)
        return false;
    const uint32_t length = fields->GetFieldLength(record, uint32_t(fieldId));
    bytes.assign(address, address + length);
    // Closes the access begun by GetFieldAddress. The bytes are copied out first, so callers never
    // hold an address into the database.
    fields->EndFieldAccess(record, uint32_t(fieldId));
    return true;
}

// Decides which kinds SelectObject records in `lastSelected`: 7 to 10, and everything from 256 up.
bool RemembersAsLastSelected(int32_t kind)
{
    return (kind >= 7 && kind <= 10) || kind >= 256;
}

// Whole pages of `page` that cover `length`, in 16-bit units; held at the
// largest 16-bit length instead of wrapping.
int16_t WholePages(int length, int page)
{
    if (page <= 0)
        return int16_t(length);
    // Rounds up: a length of 1000 on pages of 720 gives (1000 + 719) / 720 = 2 pages, so 1440 is
    // covered.
    const int pages = (length + page - 1) / page;
    const int covered = pages * page;
    // A length of 32500 on pages of 720 needs 46 pages, or 33120, which a signed 16-bit value
    // cannot hold; the answer is then 32767.
    return int16_t(covered > 32767 ? 32767 : covered);
}

// Answers 0 for a page size of zero or less, which avoids the division and passes every check
// against kPagesAcross.
int PageCount(int length, int page)
{
    return page > 0 ? (length + page - 1) / page : 0;
}

} // namespace

void OVDrawing::SetWindowOpener(WindowOpener opener)
{
    Opener() = opener;
}

// ---- Setting up ---------------------------------------------------------------

bool OVDrawing::Init(OVDocument* owner, int32_t drawingNumber, int32_t parentDrawing, OVObjectId parentSymbol,
                     bool showWindow, bool skipNaming)
{
    if (!owner)
        return false;
    // Set before anything can fail, because Teardown returns at once while `document` is null and
    // would then leave the constructed tables behind.
    document = owner;
    number = drawingNumber;
    summaryStale = 0;
    changed = 0;
    // SetTitle frees any nonzero handle it finds here, so this must be 0 before NameDrawing runs.
    title = 0;
    shapeCategory = 0;
    renderedShapeImage = 0;
    stored = OVDrawingStoredPart{};
    stored.background = VColor(VColor::kColor, 0xFFFF, 0xFFFF, 0xFFFF);
    stored.backgroundFill = 3;
    stored.reserved14 = 100;
    std::memset(&summary, 0, sizeof(summary));
    std::memset(editor.buttons, 0, sizeof(editor.buttons));

    // The record came zero-filled from the store: its embedded tables are
    // constructed in place.
    new (&objects) OVObjectArray;
    new (&windows) OVLongList;
    reserved = 0;
    // Both tables are already constructed at this point, so Teardown may run their destructors
    // whichever Init failed.
    if (!objects.Init(owner) || !windows.Init(owner, 10)) {
        Teardown();
        return false;
    }

    // The parent pair must be in place before NameDrawing, which reads it to tell a top drawing
    // from a lower one and to find the parent symbol.
    stored.parentDrawing = parentDrawing;
    stored.parentSymbol = parentSymbol;
    // Numbering starts at 1 in steps of 1, so the first two calls of TakeNextNumber give 1 and 2.
    ValueToBytes(OVValue::FromInt(1), stored.nextNumber);
    ValueToBytes(OVValue::FromInt(1), stored.numberStep);
    // A new drawing is one page large; GrowToPages extends it later.
    stored.size = owner->GetPageSize().Packed();

    if (!NameDrawing(skipNaming)) {
        Teardown();
        return false;
    }
    if (showWindow)
        ShowWindow(nullptr);

    stored.flags = 0;
    stored.reserved52 = 0;
    stored.designRect = VRect();
    stored.minimumSize = 0;
    lastSelected = 0;
    pastedShapeImage = 0;
    RenewStamp();
    return true;
}

// Gives a top drawing a fixed title and a lower one a title from its parent symbol: the symbol's
// text, a shape name, or the parent's title with the symbol's number. The document defaults choose
// between them and may then ask the user. False makes Init tear the record down.
bool OVDrawing::NameDrawing(bool skipNaming)
{
    if (stored.parentDrawing == 0 && stored.parentSymbol == 0) {
        SetTitle(AfxLoadString(IDS_TOP_LEVEL_DRAWING).c_str());
        return true;
    }
    const OVDocDefaults* defaults = document->GetDefaults();
    OVDrawing* parent = document->GetDrawing(stored.parentDrawing);
    const OVObjectRecord* symbol = parent ? parent->GetObject(stored.parentSymbol) : nullptr;
    // Tested before `skipNaming`, so a lower drawing with no parent symbol fails even when no
    // title is wanted.
    if (!defaults || !symbol)
        return false;
    if (skipNaming)
        return true;

    VDBAccess* fields = document->GetFieldsDatabase();
    std::vector<uint8_t> bytes;
    if (defaults->drawingTitledFromSymbol) {
        const int32_t textField = document->GetDataKeyField(kKeySymbolText);
        // The shape name below stands in only when the text field is undefined or cannot be read.
        // A field that was read but yields no characters sets no title here.
        if (textField && ReadField(fields, symbol->fieldsRecord, textField, bytes)) {
            // The field holds a styled-text block; one that fails its checks
            // counts as no text.
            char characters[kMaxTitleFromText];
            const uint32_t length =
                StyledTextCharacters(bytes.data(), uint32_t(bytes.size()), characters, uint32_t(kMaxTitleFromText));
            const std::string text(characters, length);
            if (!text.empty())
                SetTitle(text.c_str());
        } else {
            // A custom shape's symbol takes the shape's name.
            const OVShapeArray* shapes = document->GetShapeArray();
            const std::string shapeName = shapes ? shapes->GetShapeName(symbol->kind) : std::string();
            SetTitle(shapeName.empty() ? AfxLoadString(IDS_PRIMITIVE_DRAWING).c_str() : shapeName.c_str());
        }
    } else {
        uint32_t symbolNumber = 0;
        const int32_t numberField = document->GetDataKeyField(kKeySymbolNumber);
        if (numberField && ReadField(fields, symbol->fieldsRecord, numberField, bytes) &&
            bytes.size() >= sizeof(OVValue)) {
            // The sign is dropped (also of the most negative number).
            const int32_t value = OVValue::FromBytes(bytes.data()).Number().ToInt();
            // Negating in unsigned arithmetic is defined for every value: -3 gives 3, and
            // -2147483648 gives 2147483648, which a signed negation could not hold.
            symbolNumber = value < 0 ? 0u - uint32_t(value) : uint32_t(value);
        }
        char suffix[16];
        // With a parent titled "Plan" and a symbol number of 3 the title becomes "Plan.3". The
        // longest suffix is a dot, ten digits and the terminator, 12 bytes of the 16.
        std::snprintf(suffix, sizeof(suffix), ".%u", unsigned(symbolNumber));
        SetTitle((parent->GetTitle() + suffix).c_str());
    }

    // The dialog is given the drawing by number, after the proposed title has been stored. Both an
    // OK result and the accepted flag are needed; otherwise the whole drawing is given up.
    if (defaults->askDrawingTitle) {
        int accepted = 0;
        OVDrawingTitleDlg dialog(document, number, OVDocument::MainWindow(), &accepted);
        if (dialog.DoModal() != IDOK || !accepted)
            return false;
    }
    return true;
}

// Runs in a fixed order: title, windows, pictures, tables, and `document` last. A second call
// finds `document` null and does nothing.
void OVDrawing::Teardown()
{
    if (!document)
        return;
    if (title)
        document->FreeBlock(title);
    // Cleared before the frames close, so a view that asks for the title on its way out gets an
    // empty string instead of a freed block.
    title = 0;
    // The handles are gathered first and the frames closed afterwards, because a closing view may
    // detach itself and change the window list during the walk.
    std::vector<HWND> frames;
    // Each frame is asked once, however many of its views show the drawing.
    ForEachWindow([&](OVDrawingWindow* window) {
        HWND frame = window->GetParentFrameHandle();
        if (frame && std::find(frames.begin(), frames.end(), frame) == frames.end())
            frames.push_back(frame);
    });
    // SendMessage returns only after the frame has handled WM_CLOSE, so that handling still finds
    // the objects and the window list alive.
    for (HWND frame : frames)
        ::SendMessageA(frame, WM_CLOSE, 0, 0);
    // The pictures of the objects are theirs, outside the store: they go
    // with the drawing, those of objects kept for undo too, and so do the
    // palette pictures of a shape drawing.
    for (OVObjectId id = 1; id < objects.Capacity(); ++id)
        if (OVObjectRecord* record = objects.GetRecord(id))
            ReleaseObjectPicture(*record);
    // Receives the drawing while its object table is still constructed, so it has to come before
    // the destructors below.
    OVShapeArray::FreeShapeBitmaps(*this);
    // The embedded tables end here; the object records stay in the store
    // until the document closes.
    objects.~OVObjectArray();
    windows.~OVLongList();
    // Leaves the bytes as zero-filled as they came from the store, so Init can construct the
    // tables here again.
    std::memset(static_cast<void*>(&objects), 0, sizeof(objects));
    std::memset(static_cast<void*>(&windows), 0, sizeof(windows));
    // Marks the record as torn down: from here GetObject answers null, the walks that start at an
    // end answer 0, and ForEachWindow visits nothing.
    document = nullptr;
}

// ---- Title and numbering ------------------------------------------------------

std::string OVDrawing::GetTitle() const
{
    const char* text = title && document ? static_cast<const char*>(document->LockBlock(title)) : nullptr;
    return text ? std::string(text) : std::string();
}

void OVDrawing::SetTitle(const char* text)
{
    if (!text || !*text || !document)
        return;
    const size_t length = std::strlen(text);
    // The new block is filled before the old one is freed, so a failed allocation leaves the
    // present title in place.
    const uint32_t block = document->AllocBlock(uint32_t(length + 1));
    char* copy = block ? static_cast<char*>(document->LockBlock(block)) : nullptr;
    if (!copy)
        return;
    for (size_t i = 0; i < length; ++i) {
        // Read as unsigned so that characters from 128 up are kept; as negative signed values they
        // would count as control characters.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        copy[i] = c < 32 ? ' ' : char(c);
    }
    copy[length] = 0;
    if (title)
        document->FreeBlock(title);
    title = block;
    ForEachWindow([](OVDrawingWindow* window) { window->UpdateTitle(); });
}

OVValue OVDrawing::GetNextNumber() const
{
    return ValueFromBytes(stored.nextNumber);
}

void OVDrawing::SetNextNumber(const OVValue& value)
{
    ValueToBytes(value, stored.nextNumber);
}

OVValue OVDrawing::GetNumberStep() const
{
    return ValueFromBytes(stored.numberStep);
}

void OVDrawing::SetNumberStep(const OVValue& value)
{
    ValueToBytes(value, stored.numberStep);
}

// With a next number of 5 and a step of 2 it answers 5 and stores 7.
OVValue OVDrawing::TakeNextNumber()
{
    const OVValue taken = GetNextNumber();
    OVValue next = taken;
    next.Add(GetNumberStep());
    SetNextNumber(next);
    return taken;
}

// ---- Objects --------------------------------------------------------------------

OVObjectRecord* OVDrawing::GetObject(OVObjectId id) const
{
    return document ? objects.GetRecord(id) : nullptr;
}

SymbolManager* OVDrawing::GetObjectManager(OVObjectId id) const
{
    const OVObjectRecord* record = GetObject(id);
    return record ? document->GetSymbolManager(record->kind) : nullptr;
}

OVObjectId OVDrawing::NewObject(int32_t kind)
{
    if (!document)
        return 0;
    const OVDocDefaults* defaults = document->GetDefaults();
    if (!defaults)
        return 0;
    // A new object changes what the walks should find, so an answer remembered from before must
    // not be used.
    OVSelectionMemo::Forget(*this);
    OVObjectId id = objects.NewObjectId();
    if (id == 0)
        id = objects.NewObjectId(); // the table answers 0 once when it is full above its hint
    OVObjectRecord* record = objects.GetRecord(id);
    if (!record)
        return 0;

    const auto* from = reinterpret_cast<const uint8_t*>(defaults);
    auto* to = reinterpret_cast<uint8_t*>(record);
    // The copies depend on matching layouts: bytes 0 to 45 of the defaults go to record offsets 30
    // to 75, and bytes 46 to 69 to offsets 76 to 99. Moving a field in either structure means
    // adjusting these numbers.
    std::memcpy(to + 30, from + 0, 46);  // fill, pen and line attributes
    std::memcpy(to + 76, from + 46, 24); // text attributes
    record->shadowColor = defaults->shadowColor;
    record->shadowStyle = defaults->shadowStyle;
    record->kind = kind;
    record->listed = 1;
    record->selected = 0;
    // The rectangle lies at the origin with the height before the width: VRect takes top, left,
    // bottom, right.
    record->bounds = VRect(0, 0, defaults->symbolHeight, defaults->symbolWidth);
    record->flags = 0;
    record->lowerDrawing = 0;
    record->groupId = 0;
    record->elementFlags = 0;
    record->fieldId = 0;
    record->closedOutline = defaults->closedOutline;
    record->textWidening = uint32_t(defaults->textWidening);
    record->cornerRounding = int16_t(defaults->cornerRounding & 0xFFFF);
    VDBAccess* fields = document->GetFieldsDatabase();
    // Stays 0 without a fields database; the object is still created, but gets no number.
    record->fieldsRecord = fields ? fields->NewRecord() : 0;
    record->pictureData = 0;
    record->attributeMask = 0;

    // Everything needed to store a number is checked before one is taken, so an object that cannot
    // carry it uses none up. Objects on the master page are not numbered.
    if (number != document->GetMasterPageDrawing() && defaults->numberNewSymbols &&
        document->ShowsSymbolNumber(kind) && fields && record->fieldsRecord) {
        const int32_t numberField = document->GetDataKeyField(kKeySymbolNumber);
        if (numberField) {
            const OVValue value = TakeNextNumber();
            fields->SetField(record->fieldsRecord, uint32_t(numberField), value.Bytes(), sizeof(OVValue));
        }
    }
    return id;
}

// Releases what hangs on the record first and removes the record last. Hiding it in between lets
// the windows repaint its place while its bounds can still be read.
bool OVDrawing::DeleteObject(OVObjectId id)
{
    OVObjectRecord* record = GetObject(id);
    if (!record)
        return false;
    if (VDBAccess* fields = document->GetFieldsDatabase(); fields && record->fieldsRecord)
        fields->DeleteRecord(record->fieldsRecord);
    record->fieldsRecord = 0;
    ReleaseObjectPicture(*record);
    OVSelectionMemo::Forget(*this);
    SetObjectListed(false, id);
    // The id must not outlive its object in `lastSelected`.
    if (lastSelected == id)
        lastSelected = 0;
    objects.Remove(id);
    return true;
}

// Shows or hides an object without taking it out of the table, so its record, fields and picture
// stay and it can be listed again.
void OVDrawing::SetObjectListed(bool listed, OVObjectId id)
{
    OVObjectRecord* record = GetObject(id);
    if (!record)
        return;
    record->listed = listed ? 1 : 0;
    // Restoring or hiding an object may change its selection with it.
    OVSelectionMemo::Forget(*this);
    // The repaint of its place joins an open batch as RedrawObject's does.
    if (windows.GetCount() != 0 && !OVRedrawBatch::Gather(*this, id))
        ForEachWindow([&](OVDrawingWindow* window) { window->ObjectListedChanged(listed, id); });
}

void OVDrawing::RedrawObject(OVObjectId id)
{
    // Shown nowhere: nothing to look up (a route run calls this for every line).
    if (windows.GetCount() != 0 && !OVRedrawBatch::Gather(*this, id) && GetObject(id))
        ForEachWindow([&](OVDrawingWindow* window) { window->InvalidateObject(id); });
    // Gathered: the containers hear of it once, after the command pass.
    if (document)
        document->NotifyAllItems(OLE_CHANGED, 1);
}

void OVDrawing::RedrawObjectsOfKind(int32_t kind)
{
    for (OVObjectId id = FirstObject(kFilterEvery); id != 0; id = NextObject(id, kFilterEvery))
        if (GetObject(id)->kind == kind)
            RedrawObject(id);
}

void OVDrawing::InvalidateWindows(const VRect* rect)
{
    ForEachWindow([&](OVDrawingWindow* window) { window->InvalidateDocRect(rect); });
}

void OVDrawing::InvalidateAllWindows()
{
    // A null rectangle names no particular area. OLE containers showing the drawing are told
    // separately, since they are not in the window list.
    InvalidateWindows(nullptr);
    if (document)
        document->NotifyAllItems(OLE_CHANGED, 1);
}

// ---- Selection ------------------------------------------------------------------

namespace {

// Walks a group's members as selecting it does, nested groups not yet in the
// requested state first. With `apply` false nothing changes: the walk only
// finds out whether every member list is sound. `done` holds the nested
// groups already walked, which the applying walk leaves in the requested state.
bool WalkGroupMembers(OVDrawing& drawing, OVObjectId group, bool selected, int depth, bool apply,
                      std::set<OVObjectId>& done)
{
    // A damaged document may nest groups in a cycle: the depth ends it.
    if (depth > kMaxGroupDepth)
        return false;
    // The group-info field has a 28-byte head with the member count at bytes 8 and 9, then 12
    // bytes for each member, beginning with its id. Three members need 28 + 36 = 64 bytes, and the
    // third id starts at byte 52.
    const OVObjectRecord* record = drawing.GetObject(group);
    VDBAccess* fields = drawing.document->GetFieldsDatabase();
    const int32_t infoField = drawing.document->GetDataKeyField(kKeyGroupInfo);
    std::vector<uint8_t> info;
    if (!record || !fields || !infoField || !ReadField(fields, record->fieldsRecord, infoField, info) ||
        info.size() < 10)
        return false;
    uint16_t count = 0;
    std::memcpy(&count, info.data() + 8, 2);
    // Checked before the loop, so a count larger than the data can never cause a read past its
    // end.
    if (info.size() < 28 + size_t(count) * 12)
        return false;
    for (uint16_t i = 0; i < count; ++i) {
        OVObjectId member = 0;
        std::memcpy(&member, info.data() + 28 + size_t(i) * 12, 4);
        OVObjectRecord* memberRecord = drawing.GetObject(member);
        // A member that no longer exists, or a group that lists itself, counts as damage and fails
        // the whole walk.
        if (!memberRecord || member == group)
            return false;
        // Nested groups already in the requested state are passed over. `done` keeps the checking
        // walk, which changes no state, from walking a nested group again each time it is listed.
        if (memberRecord->kind == kGroupKind && memberRecord->IsSelected() != selected && !done.count(member) &&
            !WalkGroupMembers(drawing, member, selected, depth + 1, apply, done))
            return false;
        // Written straight to the record because SelectObject leaves objects with a group id
        // unchanged.
        if (apply)
            memberRecord->selected = selected ? 1 : 0;
    }
    done.insert(group);
    return true;
}

} // namespace

bool OVDrawing::SetGroupMembersSelected(OVObjectId group, bool selected, int depth)
{
    // A damaged member list anywhere below leaves every member as it was.
    std::set<OVObjectId> checked, applied;
    // The checking walk must succeed before anything is changed. The applying walk needs its own
    // set: given `checked`, it would take every nested group for finished and leave those members
    // unchanged.
    if (!WalkGroupMembers(*this, group, selected, depth, false, checked))
        return false;
    OVSelectionMemo::Forget(*this);
    return WalkGroupMembers(*this, group, selected, depth, true, applied);
}

// Answers true when nothing needs changing and for group members, which it leaves as they are.
// False means a missing object or a group with a damaged member list.
bool OVDrawing::SelectObject(bool selected, OVObjectId id)
{
    OVObjectRecord* record = GetObject(id);
    if (!record)
        return false;
    if (record->IsSelected() == selected)
        return true;
    if (record->groupId != 0)
        return true; // groups are selected as a whole
    // Members go first, so a group whose list is damaged is not marked selected itself.
    if (record->kind == kGroupKind && !SetGroupMembersSelected(id, selected, 0))
        return false;
    record->selected = selected ? 1 : 0;
    OVSelectionMemo::Forget(*this);
    // In an open batch the handles are repainted with the object's place
    // (its bounds hold them) instead of being drawn at once.
    if (windows.GetCount() != 0 && OVRedrawBatch::Gather(*this, id))
        summaryStale = 1;
    else
        ForEachWindow([&](OVDrawingWindow* window) { window->DrawObjectNow(selected, id); });
    // Deselecting does not clear `lastSelected`; it names the last suitable object selected, which
    // may no longer be selected.
    if (selected && RemembersAsLastSelected(record->kind))
        lastSelected = id;
    return true;
}

// Individual failures are ignored: a group that cannot be selected is passed over and the answer
// is still true.
bool OVDrawing::SelectAll(bool selected)
{
    for (OVObjectId id = FirstObject(kFilterAllListed); id != 0; id = NextObject(id, kFilterAllListed))
        SelectObject(selected, id);
    return true;
}

bool OVDrawing::SelectAllExcept(bool selected, OVObjectId except)
{
    for (OVObjectId id = FirstObject(kFilterAllListed); id != 0; id = NextObject(id, kFilterAllListed))
        if (id != except)
            SelectObject(selected, id);
    return true;
}

bool OVDrawing::IsSelected(OVObjectId id) const
{
    const OVObjectRecord* record = GetObject(id);
    return record && record->IsSelected();
}

int32_t OVDrawing::CountSelected() const
{
    // A memo exists only at certain times; without one the links are walked from the beginning.
    if (const OVSelectionMemo* memo = OVSelectionMemo::For(*this))
        return memo->Count(*this, kFilterSelection);
    int32_t count = 0;
    for (OVObjectId id = WalkFirst(kFilterSelection); id != 0; id = WalkNext(id, kFilterSelection))
        ++count;
    return count;
}

// ---- Walks ------------------------------------------------------------------------

bool OVDrawing::PassesFilter(OVObjectId id, OVObjectFilter filter) const
{
    return OVPassesFilter(GetObject(id), filter);
}

// The walks step through the stacking links. A damaged table could link in
// a cycle; no walk takes more steps than the table has entries.
OVObjectId OVDrawing::FirstObject(OVObjectFilter filter) const
{
    // The memo is consulted only when the filter asks for selected objects; all other filters go
    // straight to the links.
    if (filter & kFilterSelected)
        if (OVSelectionMemo* memo = OVSelectionMemo::For(*this))
            return memo->First(*this, filter);
    return WalkFirst(filter);
}

OVObjectId OVDrawing::WalkFirst(OVObjectFilter filter) const
{
    // After Teardown the table is only zeroed bytes, so it must not be asked.
    const OVObjectId first = document ? objects.First() : 0;
    if (first == 0 || PassesFilter(first, filter))
        return first;
    return WalkNext(first, filter);
}

OVObjectId OVDrawing::LastObject(OVObjectFilter filter) const
{
    const OVObjectId last = document ? objects.Last() : 0;
    if (last == 0 || PassesFilter(last, filter))
        return last;
    return PrevObject(last, filter);
}

OVObjectId OVDrawing::NextObject(OVObjectId id, OVObjectFilter filter) const
{
    OVObjectId next = 0;
    if (filter & kFilterSelected)
        if (OVSelectionMemo* memo = OVSelectionMemo::For(*this))
            if (memo->Next(*this, id, filter, &next))
                return next;
    return WalkNext(id, filter);
}

// Looks only at objects after `id`; `id` itself is not tested against the filter. 0 means the end
// of the order or a link that is not sound.
OVObjectId OVDrawing::WalkNext(OVObjectId id, OVObjectFilter filter) const
{
    int32_t steps = objects.Capacity();
    for (OVObjectId next = SoundNext(id); next != 0 && steps-- > 0; next = SoundNext(next))
        if (PassesFilter(next, filter))
            return next;
    return 0;
}

OVObjectId OVDrawing::PrevObject(OVObjectId id, OVObjectFilter filter) const
{
    int32_t steps = objects.Capacity();
    for (OVObjectId prev = SoundPrev(id); prev != 0 && steps-- > 0; prev = SoundPrev(prev))
        if (PassesFilter(prev, filter))
            return prev;
    return 0;
}

// A link is followed only when the object it leads to links back and is not
// the other end of the order, so a walk from either end always finishes.
OVObjectId OVDrawing::SoundNext(OVObjectId id) const
{
    // If object 4 names 7 as its next but 7 names 5 as its previous, the walk ends at 4.
    const OVObjectId next = objects.Next(id);
    const OVObjectRecord* record = next ? objects.GetRecord(next) : nullptr;
    return record && record->prev == id && next != objects.First() ? next : 0;
}

OVObjectId OVDrawing::SoundPrev(OVObjectId id) const
{
    const OVObjectId prev = objects.Prev(id);
    const OVObjectRecord* record = prev ? objects.GetRecord(prev) : nullptr;
    return record && record->next == id && prev != objects.Last() ? prev : 0;
}

// ---- Windows ----------------------------------------------------------------------

bool OVDrawing::AttachWindow(OVDrawingWindow* window)
{
    if (!window || !document)
        return false;
    // The pointer is kept as a 32-bit value, which holds only in a 32-bit build. Insert answers 0
    // when the entry could not be added.
    if (windows.Insert(uint32_t(reinterpret_cast<uintptr_t>(window))) == 0)
        return false;
    // The new window's menus and palette need the selection summary.
    summaryStale = 1;
    return true;
}

bool OVDrawing::DetachWindow(OVDrawingWindow* window)
{
    // Views closed by Teardown may still call this after the list has been destroyed, and there is
    // nothing left to remove.
    if (!document)
        return true;
    const uint32_t value = uint32_t(reinterpret_cast<uintptr_t>(window));
    for (uint32_t i = windows.First(); i != 0; i = windows.NextIndex(i))
        if (windows.ValueAt(i) == value)
            windows.Remove(i);
    return true;
}

OVDrawingWindow* OVDrawing::FindWindow(bool chartViewsOnly)
{
    OVDrawingWindow* found = nullptr;
    // ForEachWindow cannot be stopped by its visitor, so the first match is kept and the remaining
    // windows are ignored.
    ForEachWindow([&](OVDrawingWindow* window) {
        if (!found && (!chartViewsOnly || window->IsChartWindow()))
            found = window;
    });
    return found;
}

// A drawing that already has a window gets no second one; in that case `frame` is left untouched.
OVDrawingWindow* OVDrawing::ShowWindow(HWND* frame)
{
    if (OVDrawingWindow* window = FindWindow(false)) {
        ::SetForegroundWindow(window->GetWindowHandle());
        if (HWND parent = window->GetParentFrameHandle())
            ::BringWindowToTop(parent);
        return window;
    }
    if (!Opener() || !document)
        return nullptr;
    HWND newFrame = nullptr;
    OVDrawingWindow* view = Opener()(document, number, &newFrame);
    // The frame is handed over before the view is checked, so a caller may receive one even when
    // the answer is null.
    if (frame)
        *frame = newFrame;
    if (!view || !view->IsChartWindow())
        return nullptr;
    // The view has to know its drawing before UpdateTitle can show that drawing's title.
    view->SetDrawing(document, number);
    view->UpdateTitle();
    return view;
}

void OVDrawing::NotifyFrames(bool show)
{
    // SW_SHOWNA shows a frame without activating it, so the active window does not change.
    ForEachWindow([&](OVDrawingWindow* window) { window->ActivateFrame(show ? SW_SHOWNA : SW_HIDE); });
}

// ---- Size ---------------------------------------------------------------------------

VPoint OVDrawing::SetSize(VPoint size)
{
    const VPoint old = GetSize();
    // Stored before the windows are visited, so a view that asks for the size while it adjusts
    // gets the new one.
    stored.size = size.Packed();
    if (old == size)
        return old;
    ForEachWindow([&](OVDrawingWindow* window) {
        if (!window->IsChartWindow() || window->GetZoomMode() != OVDrawingWindow::kZoomFitDrawing)
            return;
        if (size.h <= 0 || size.v <= 0)
            return;
        RECT client = {};
        ::GetClientRect(window->GetWindowHandle(), &client);
        // A client area of 800 by 600 and a drawing of 1000 by 1500 give 80 and 40 percent. The
        // smaller is used so that the whole drawing fits, then held within 5 to 100.
        const int byWidth = int(double(client.right - client.left) / size.h * 100.0);
        const int byHeight = int(double(client.bottom - client.top) / size.v * 100.0);
        int zoom = byWidth < byHeight ? byWidth : byHeight;
        zoom = zoom < 5 ? 5 : (zoom > 100 ? 100 : zoom);
        window->SetZoom(zoom);
        window->SetTotalSize(ScrollSizeAt(zoom, size));
        window->ScrollToPoint(POINT{0, 0});
        window->InvalidateDocRect(nullptr);
    });
    return old;
}

uint32_t OVDrawing::ScrollSizeAt(int zoom, VPoint size)
{
    const auto half = [zoom](int length) {
        const double pixels = zoom * 0.01 * length + 1;
        // Limited before the conversion, because converting a double outside the range of uint32_t
        // is undefined.
        return pixels <= 0 ? 0u : pixels >= 65535.0 ? 0xFFFFu : uint32_t(pixels);
    };
    // At 50 percent a drawing 720 wide and 540 high gives 361 and 271: the width goes to the high
    // half and the height to the low half.
    return half(size.v) | (half(size.h) << 16);
}

// Each direction is handled alone and never shrinks. With pages 612 wide, reaching 1500 across
// takes three pages, 1836. False means the point was already inside or the drawing is torn down.
bool OVDrawing::GrowToPages(VPoint point)
{
    if (!document)
        return false; // torn down: its views are closing
    const VPoint page = document->GetPageSize();
    VPoint size = GetSize();
    bool grew = false;
    if (size.h < point.h) {
        size.h = WholePages(point.h, page.h);
        grew = true;
    }
    if (size.v < point.v) {
        size.v = WholePages(point.v, page.v);
        grew = true;
    }
    if (!grew)
        return false;
    SetSize(size);
    InvalidateAllWindows();
    if (OVDrawingWindow* first = FindWindow(false)) {
        // Scroll sizes are window pixels: scaled by the view's zoom, as
        // everywhere else a drawing's size reaches its views.
        first->SetTotalSize(ScrollSizeAt(first->GetZoom(), size));
        // Takes the first window out of fit-to-drawing mode, so later SetSize calls no longer
        // change its zoom.
        first->SetZoomMode(OVDrawingWindow::kZoomOther);
        first->InvalidateDocRect(nullptr);
    }
    return true;
}

// Works in int, so sums beyond 16 bits can be tested before anything is narrowed. `extent` and
// `offset` are written only on the last successful path; the early success and both refusals leave
// them as they came.
bool OVDrawing::FitPasteArea(VPoint& extent, VPoint& offset)
{
    OVDrawingWindow* window = FindWindow(false);
    if (!window)
        return false;
    const VPoint page = document->GetPageSize();
    const VPoint size = GetSize();
    const bool special = window->IsShapeEditing() || window->IsMasterPage();
    // A drawing already exactly 25 pages across or down skips the quick acceptance and goes
    // through the full fitting.
    const bool exactlyFullAcross = size.h == page.h * kPagesAcross;
    const bool exactlyFullDown = size.v == page.v * kPagesAcross;
    if (!special && !exactlyFullAcross && !exactlyFullDown &&
        PageCount(size.h + extent.h, page.h) <= kPagesAcross && PageCount(size.v + extent.v, page.v) <= kPagesAcross)
        return true;

    // The incoming objects' own corner, before they are moved back inside.
    const int cornerH = extent.h + offset.h;
    const int cornerV = extent.v + offset.v;
    int extentH = extent.h, extentV = extent.v, offsetH = offset.h, offsetV = offset.v;
    // What exceeds the drawing moves from the extent to the offset. A width of 600, an extent of
    // 800 and an offset of -50 give an extent of 600 and an offset of 150.
    if (size.h < extentH) {
        offsetH += extentH - size.h;
        extentH = size.h;
    }
    if (size.v < extentV) {
        offsetV += extentV - size.v;
        extentV = size.v;
    }
    // With pages over 1310 points, 25 of them pass the 16 bits that a corner
    // has: such a corner is refused too, rather than wrapped.
    if (((offsetH > 0 || offsetV > 0) && special) || PageCount(cornerH, page.h) > kPagesAcross ||
        PageCount(cornerV, page.v) > kPagesAcross || cornerH > 32767 || cornerV > 32767) {
        ModalSeam::ShowMessageBox(window->GetWindowHandle(), AfxLoadString(IDS_PASTE_TOO_BIG).c_str(),
                                  AfxLoadString(IDS_PASTE_WARNING).c_str(), MB_OK | MB_ICONWARNING);
        return false;
    }
    // A positive offset goes back into the extent: 600 + 150 gives 750, the corner computed above,
    // with an offset of 0. That corner has passed the 32767 check, so narrowing it loses nothing.
    if (offsetH > 0) {
        extentH += offsetH;
        offsetH = 0;
    }
    if (offsetV > 0) {
        extentV += offsetV;
        offsetV = 0;
    }
    // VPoint takes the vertical value first.
    extent = VPoint(int16_t(extentV), int16_t(extentH));
    offset = VPoint(int16_t(offsetV), int16_t(offsetH));
    return true;
}

bool OVDrawing::CanHold(long bottom, long right) const
{
    // The range is tested on the long values, before they are narrowed to int.
    if (!document || bottom <= 0 || right <= 0 || bottom > 32767 || right > 32767)
        return false;
    const VPoint page = document->GetPageSize();
    // With pages 612 wide the limit is 25 x 612 = 15300: a right edge at 15300 fits, while 15301
    // needs a 26th page.
    return PageCount(int(right), page.h) <= kPagesAcross && PageCount(int(bottom), page.v) <= kPagesAcross;
}

// ---- Identity -------------------------------------------------------------------------

OVIdentityStamp OVDrawing::GetStamp() const
{
    OVIdentityStamp stamp;
    // The record keeps the stamp as plain bytes, so it is copied rather than accessed through a
    // cast pointer.
    std::memcpy(&stamp, stored.stamp, sizeof(stamp));
    return stamp;
}

// Replaces the stamp with a newly filled one; the earlier stamp is not kept.
void OVDrawing::RenewStamp()
{
    OVIdentityStamp stamp;
    stamp.Fill();
    std::memcpy(stored.stamp, &stamp, sizeof(stamp));
}
