/*
 * Runs one decoded attribute change through saving, applying and restoring. Init decodes the
 * command id and value into m_change and copies the document's defaults; Do saves an Entry for
 * each object it will change and then applies the change from those entries. Undo and Redo walk
 * the same entries, not the current selection, and refuse to start if a recorded object is gone.
 * SaveEntry, Apply and Restore switch on the same attribute and must agree on what savedValue and
 * savedFlag mean for it.
 */
#include "commands/SymAttrCmd.h"

#include "commands/CommandEntryList.h"
#include "foundation/VList.h"
#include "model/NewInitialised.h"
#include "model/OVDataKey.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVDrawingWindow.h"
#include "model/OVValue.h"
#include "model/VDBAccess.h"
#include "symbols/OVObjectKind.h"
#include "symbols/SymbolManager.h"

#include <cstring>

namespace {

// Bits of elementFlags that Apply clears when it sets a fill or pen attribute; Restore brings them
// back with the whole saved word.
constexpr uint32_t kFillChosen = 0x100;
constexpr uint32_t kPenChosen = 0x200;

// Null for a target that is not a drawing window, or for a window without a document.
OVDrawing* DrawingOfWindow(VCommandTarget* window)
{
    auto* view = dynamic_cast<OVDrawingWindow*>(window);
    OVDocument* document = view ? view->GetDrawingDocument() : nullptr;
    return document ? document->GetDrawing(view->GetDrawingNumber()) : nullptr;
}

// Apply and Restore both ask here before a size reset, so an object of a kind that one skips is
// skipped by the other too.
bool ResizableKind(int32_t kind)
{
    return kind == kKindRectangle || kind == kKindRoundRect || kind == kKindOval || kind >= kKindFirstCustomShape;
}

// The object's stored number, when it has one.
bool ReadNumber(OVDocument& document, const OVObjectRecord& record, OVValue* value)
{
    VDBAccess* fields = document.GetFieldsDatabase();
    const int32_t field = document.GetDataKeyField(kKeySymbolNumber);
    // A field shorter than an OVValue counts as no number, so a partial value is not decoded.
    if (!fields || !record.fieldsRecord || field == 0 ||
        fields->GetFieldLength(record.fieldsRecord, uint32_t(field)) < sizeof(OVValue))
        return false;
    uint8_t bytes[sizeof(OVValue)] = {};
    if (fields->GetField(record.fieldsRecord, uint32_t(field), bytes, sizeof(bytes)) < sizeof(bytes))
        return false;
    *value = OVValue::FromBytes(bytes);
    return true;
}

// Does nothing when the object has no fields record or the document has no field for the number.
void WriteNumber(OVDocument& document, const OVObjectRecord& record, const OVValue& value)
{
    VDBAccess* fields = document.GetFieldsDatabase();
    const int32_t field = document.GetDataKeyField(kKeySymbolNumber);
    if (fields && record.fieldsRecord && field != 0)
        fields->SetField(record.fieldsRecord, uint32_t(field), value.Bytes(), sizeof(OVValue));
}

void SetNumberHidden(OVDocument& document, const OVObjectRecord& record, bool hidden)
{
    OVValue value;
    if (!ReadNumber(document, record, &value))
        return;
    uint8_t bytes[sizeof(OVValue)];
    // Only the hidden bit of the first byte changes. The other bits and bytes are written back as
    // they were read, so the same number reappears when it is shown again.
    std::memcpy(bytes, value.Bytes(), sizeof(bytes));
    bytes[0] = hidden ? uint8_t(bytes[0] | OVValue::kHidden) : uint8_t(bytes[0] & ~OVValue::kHidden);
    WriteNumber(document, record, OVValue::FromBytes(bytes));
}

} // namespace

void SymAttrCmd::Release()
{
    // The member is cleared before the list is released, so a second Release finds no list to
    // free.
    if (VList* entries = m_entries) {
        m_entries = nullptr;
        entries->Release();
    }
    m_document = nullptr;
    VCommand::Release();
}

bool SymAttrCmd::Init(VCommandTarget* window, int32_t commandId, int32_t value)
{
    OVDrawing* drawing = DrawingOfWindow(window);
    OVDocument* document = drawing ? drawing->GetOwnerDocument() : nullptr;
    if (!document || drawing->GetNumber() == 0 || !document->GetDefaults())
        return false;
    // Decoding comes before any member is written, so a refused id or value leaves the command as
    // it was.
    AttributeChange change;
    if (!AttributeChange::Decode(*document, commandId, value, true, &change))
        return false;
    // A repeated Init keeps the list it already has; Do empties it before use.
    if (!m_entries)
        m_entries = NewCommandEntryList(sizeof(Entry));
    if (!m_entries)
        return false;
    m_document = document;
    m_drawing = drawing->GetNumber();
    m_commandId = uint32_t(commandId);
    m_hasSelection = drawing->CountSelected() != 0 ? 1 : 0;
    // Both copies start equal. Do changes at most one field of m_defaultsAfter, while
    // m_defaultsBefore stays untouched for Undo.
    m_defaultsBefore = *document->GetDefaults();
    m_defaultsAfter = m_defaultsBefore;
    m_change = change;
    m_newFlag = change.what == AttributeChange::kSuppressNumbers ? 1 : 0;
    m_newCorner = change.what == AttributeChange::kCornerSize ? int16_t(change.value) : 0;
    m_newLineDistance = change.what == AttributeChange::kLineDistance ? change.value : 0;
    return InitCommand(commandId, true, true);
}

bool SymAttrCmd::MatchesCommandId(VCommandTarget* window, int32_t commandId, int32_t)
{
    auto* view = dynamic_cast<OVDrawingWindow*>(window);
    OVDrawing* drawing = view && view->IsChartWindow() ? DrawingOfWindow(window) : nullptr;
    if (!drawing || drawing->CountSelected() == 0)
        return false;
    // These commands are accepted as a range, so any id that falls between the two ends passes.
    const bool numbersOrSize = commandId >= AttributeChange::kSuppressNumbersId &&
                               commandId <= AttributeChange::kResetSizeId;
    if (!AttributeChange::IsPaletteOrMenuId(commandId) && !numbersOrSize)
        return false;
    // The count above was not zero, so the flag agrees with the window. At 1 it keeps Do, Undo and
    // Redo away from the defaults.
    if (commandId == AttributeChange::kOpenPolygonId)
        m_hasSelection = 1;
    return true;
}

VCommand* SymAttrCmd::CreateForCommand(VCommandTarget* window, int32_t commandId, int32_t value)
{
    auto* view = dynamic_cast<OVDrawingWindow*>(window);
    if (!view || !view->IsChartWindow())
        return nullptr;
    return NewInitialised<SymAttrCmd>(window, commandId, value);
}

// Entry indexes run from 1 to this count; without a list the count is 0 and the loops below do
// nothing.
uint32_t SymAttrCmd::GetEntryCount() const { return m_entries ? m_entries->GetCount() : 0; }

SymAttrCmd::Entry SymAttrCmd::GetEntry(uint32_t index) const
{
    return ReadCommandEntry<Entry>(m_entries, index);
}

bool SymAttrCmd::AppendEntry(const Entry& entry) { return AppendCommandEntry(m_entries, entry); }

// Looked up by number on each call, so Do, Undo and Redo fail cleanly with false when the document
// no longer finds the drawing.
OVDrawing* SymAttrCmd::Drawing() const
{
    return m_document && m_drawing ? m_document->GetDrawing(m_drawing) : nullptr;
}

// Must run before Apply touches the object. The flags word, corner, line distance and outline are
// saved whatever the attribute; the switch then adds the colour or value that belongs to this
// change.
bool SymAttrCmd::SaveEntry(OVDrawing& drawing, OVObjectId id, const OVObjectRecord& record)
{
    Entry entry = {};
    entry.object = id;
    entry.savedFlags = int32_t(record.elementFlags);
    entry.savedCorner = record.cornerRounding;
    entry.savedLineDistance = record.firstBendDistance;
    entry.savedFlag = record.closedOutline;
    switch (m_change.what) {
    case AttributeChange::kPenColor:
        // A colour change saves the pattern as well, because Apply passes it through
        // PatternForColor and may store a different one.
        entry.savedColor = record.penColor;
        entry.savedValue = record.penKind;
        break;
    case AttributeChange::kFillColor:
        entry.savedColor = record.fillColor;
        entry.savedValue = record.fillKind;
        break;
    case AttributeChange::kShadowColor:
        entry.savedColor = record.shadowColor;
        entry.savedValue = record.shadowStyle;
        break;
    case AttributeChange::kPenPattern: entry.savedValue = record.penKind; break;
    case AttributeChange::kFillPattern: entry.savedValue = record.fillKind; break;
    case AttributeChange::kPenWidth: entry.savedValue = record.penWidth; break;
    case AttributeChange::kShadowStyle: entry.savedValue = record.shadowStyle; break;
    case AttributeChange::kSuppressNumbers:
    case AttributeChange::kDisplayNumbers: {
        // For the number commands savedFlag drops the outline value stored above and becomes 0 for
        // a shown number, 1 for a hidden one and kNoNumber for none.
        OVValue number;
        if (ReadNumber(*m_document, record, &number)) {
            entry.savedFlag = number.IsHidden() ? 1 : 0;
        } else {
            entry.savedFlag = kNoNumber;
            SymbolManager* manager = m_document->GetSymbolManager(record.kind);
            // A symbol that shows numbers but has none gets one; undo then hides it.
            if (m_change.what == AttributeChange::kDisplayNumbers && manager &&
                manager->ShowsSymbolNumber(m_drawing, id))
                entry.savedFlag = 1;
        }
        break;
    }
    case AttributeChange::kResetSize:
        // Only the bottom-right corner is saved, because Apply keeps the top-left one. Bounds with
        // top 10, left 20, bottom 60 and right 100 save the point v 60, h 100.
        entry.savedValue = int32_t(VPoint(record.bounds.bottom, record.bounds.right).Packed());
        break;
    default: break;
    }
    (void)drawing;
    return AppendEntry(entry);
}

// Used by both Do and Redo. What it needs comes from the entry, the command's own values and the
// record as Undo left it, so a Redo repeats the result of Do.
void SymAttrCmd::Apply(OVDrawing& drawing, OVObjectId id, const Entry& entry)
{
    OVObjectRecord* record = drawing.GetObject(id);
    if (!record)
        return;
    const AttributeChange::What what = m_change.what;
    switch (what) {
    case AttributeChange::kPenColor:
        record->elementFlags &= ~kPenChosen;
        // The new pattern is worked out from the record's present one. Undo has put the old
        // pattern back by the time Redo runs, so both start from the same value.
        record->penKind = PatternForColor(what, record->penKind);
        record->penColor = m_change.color;
        break;
    case AttributeChange::kFillColor:
        record->elementFlags &= ~kFillChosen;
        record->fillKind = PatternForColor(what, record->fillKind);
        record->fillColor = m_change.color;
        break;
    case AttributeChange::kShadowColor:
        record->shadowColor = m_change.color;
        record->shadowStyle = PatternForColor(what, record->shadowStyle);
        break;
    case AttributeChange::kPenPattern:
        record->elementFlags &= ~kPenChosen;
        record->penKind = m_change.value;
        break;
    case AttributeChange::kFillPattern:
        record->elementFlags &= ~kFillChosen;
        record->fillKind = m_change.value;
        break;
    case AttributeChange::kPenWidth:
        record->elementFlags &= ~kPenChosen;
        record->penWidth = m_change.value;
        break;
    case AttributeChange::kShadowStyle:
        drawing.RedrawObject(id); // the old shadow's extent
        record->shadowStyle = m_change.value;
        break;
    // The new state is the opposite of the saved one, not of the record's present one. A saved 1
    // gives 0 and a saved 0 gives 1, so a mixed selection is inverted object by object.
    case AttributeChange::kOpenPolygon: record->closedOutline = entry.savedFlag ? 0 : 1; break;
    case AttributeChange::kCornerSize: record->cornerRounding = m_newCorner; break;
    case AttributeChange::kLineDistance: record->firstBendDistance = m_newLineDistance; break;
    case AttributeChange::kSuppressNumbers:
    case AttributeChange::kDisplayNumbers: {
        // Take Display Numbers on a symbol that has no number but shows one: savedFlag is 1, so Do
        // takes the next number and writes it. Undo hides that number, and Redo then finds it and
        // only shows it again, without taking another.
        OVValue number;
        if (ReadNumber(*m_document, *record, &number))
            SetNumberHidden(*m_document, *record, what == AttributeChange::kSuppressNumbers);
        else if (what == AttributeChange::kDisplayNumbers && entry.savedFlag == 1)
            WriteNumber(*m_document, *record, drawing.TakeNextNumber());
        break;
    }
    case AttributeChange::kResetSize: {
        SymbolManager* manager = m_document->GetSymbolManager(record->kind);
        VPoint size;
        // An object of another kind, or one without a standard size, keeps its bounds and is
        // merely redrawn.
        if (!ResizableKind(record->kind) || !manager || !manager->GetStandardSize(record->kind, &size))
            break;
        m_change.value = int32_t(size.Packed());
        // The top-left corner stays and the standard size is added to it: top 10 and left 20 with
        // a size of v 30, h 40 give bottom 40 and right 60.
        const VRect bounds = record->bounds;
        manager->SetRect(m_drawing, id,
                         VRect(bounds.top, bounds.left, int16_t(bounds.top + size.v), int16_t(bounds.left + size.h)),
                         false);
        break;
    }
    default: break;
    }
    drawing.RedrawObject(id);
}

// The counterpart of Apply: each case writes back what Apply sets for the same attribute. An
// attribute added to one needs its case in the other, and in SaveEntry if the value is not saved
// yet.
void SymAttrCmd::Restore(OVDrawing& drawing, OVObjectId id, const Entry& entry)
{
    OVObjectRecord* record = drawing.GetObject(id);
    if (!record)
        return;
    switch (m_change.what) {
    case AttributeChange::kPenColor:
        // The whole flags word goes back, which returns kPenChosen to its earlier state.
        record->elementFlags = uint32_t(entry.savedFlags);
        record->penKind = entry.savedValue;
        record->penColor = entry.savedColor;
        break;
    case AttributeChange::kFillColor:
        record->elementFlags = uint32_t(entry.savedFlags);
        record->fillKind = entry.savedValue;
        record->fillColor = entry.savedColor;
        break;
    case AttributeChange::kShadowColor:
        record->shadowColor = entry.savedColor;
        record->shadowStyle = entry.savedValue;
        break;
    case AttributeChange::kPenPattern:
        record->elementFlags = uint32_t(entry.savedFlags);
        record->penKind = entry.savedValue;
        break;
    case AttributeChange::kFillPattern:
        record->elementFlags = uint32_t(entry.savedFlags);
        record->fillKind = entry.savedValue;
        break;
    case AttributeChange::kPenWidth:
        record->elementFlags = uint32_t(entry.savedFlags);
        record->penWidth = entry.savedValue;
        break;
    case AttributeChange::kShadowStyle:
        // Redrawn here with the changed shadow still in place and again at the end with the old
        // one, so the areas of both are repainted.
        drawing.RedrawObject(id);
        record->shadowStyle = entry.savedValue;
        break;
    case AttributeChange::kOpenPolygon: record->closedOutline = entry.savedFlag; break;
    case AttributeChange::kCornerSize: record->cornerRounding = entry.savedCorner; break;
    case AttributeChange::kLineDistance: record->firstBendDistance = entry.savedLineDistance; break;
    case AttributeChange::kSuppressNumbers:
    case AttributeChange::kDisplayNumbers:
        // With kNoNumber the object had no number and Apply gave it none, so there is nothing to
        // hide or show.
        if (entry.savedFlag != kNoNumber)
            SetNumberHidden(*m_document, *record, entry.savedFlag != 0);
        break;
    case AttributeChange::kResetSize: {
        SymbolManager* manager = m_document->GetSymbolManager(record->kind);
        if (!ResizableKind(record->kind) || !manager)
            break;
        // The saved corner is joined to the present top-left one. With the top-left still at 10,
        // 20, a saved v 60, h 100 gives the old bounds back.
        const VPoint corner = VPoint::FromPacked(uint32_t(entry.savedValue));
        manager->SetRect(m_drawing, id, VRect(record->bounds.top, record->bounds.left, corner.v, corner.h), false);
        break;
    }
    default: break;
    }
    drawing.RedrawObject(id);
}

// Asked before the first entry is touched, so that a missing object stops Undo or Redo while the
// others are still unchanged.
bool SymAttrCmd::AllRecordsExist(OVDrawing& drawing) const
{
    for (uint32_t i = 1; i <= GetEntryCount(); ++i)
        if (!drawing.GetObject(GetEntry(i).object))
            return false;
    return true;
}

// Copies only the field this command governs, so other defaults changed since Init survive Do,
// Undo and Redo.
void SymAttrCmd::StoreDefaults(const OVDocDefaults& from)
{
    OVDocDefaults* defaults = m_document ? m_document->GetDefaults() : nullptr;
    if (!defaults)
        return;
    if (m_change.what == AttributeChange::kOpenPolygon)
        defaults->closedOutline = from.closedOutline;
    else if (m_change.what == AttributeChange::kSuppressNumbers || m_change.what == AttributeChange::kDisplayNumbers)
        defaults->numberNewSymbols = from.numberNewSymbols;
}

bool SymAttrCmd::Do(VCommandTarget*)
{
    OVDrawing* drawing = Drawing();
    if (!drawing || !m_entries)
        return false;
    // Everything is saved before anything changes, so a failure leaves the
    // objects as they were.
    m_entries->RemoveAll();
    for (OVObjectId id = drawing->FirstObject(kFilterEditableSelection); id != 0;
         id = drawing->NextObject(id, kFilterEditableSelection)) {
        const OVObjectRecord* record = drawing->GetObject(id);
        if (!record || !SaveEntry(*drawing, id, *record)) {
            // A half-filled list would let a later Undo restore objects that were never changed.
            m_entries->RemoveAll();
            return false;
        }
    }
    for (uint32_t i = 1; i <= GetEntryCount(); ++i) {
        const Entry entry = GetEntry(i);
        Apply(*drawing, entry.object, entry);
    }
    // The new default is worked out from the copy Init made: a closedOutline of 1 becomes 0. It
    // stays in m_defaultsAfter so that Redo can store it again. Other attributes change no
    // default, and Do still returns true.
    if (!m_hasSelection) {
        if (m_change.what == AttributeChange::kOpenPolygon)
            m_defaultsAfter.closedOutline = m_defaultsBefore.closedOutline ? 0 : 1;
        else if (m_change.what == AttributeChange::kSuppressNumbers)
            m_defaultsAfter.numberNewSymbols = 0;
        else if (m_change.what == AttributeChange::kDisplayNumbers)
            m_defaultsAfter.numberNewSymbols = 1;
        StoreDefaults(m_defaultsAfter);
    }
    return true;
}

bool SymAttrCmd::Undo(VCommandTarget*)
{
    OVDrawing* drawing = Drawing();
    if (!drawing || !AllRecordsExist(*drawing))
        return false;
    for (uint32_t i = 1; i <= GetEntryCount(); ++i) {
        const Entry entry = GetEntry(i);
        Restore(*drawing, entry.object, entry);
    }
    // The same test as in Do, so the defaults are put back only when Do could have changed them.
    if (!m_hasSelection)
        StoreDefaults(m_defaultsBefore);
    return true;
}

bool SymAttrCmd::Redo(VCommandTarget*)
{
    OVDrawing* drawing = Drawing();
    if (!drawing || !AllRecordsExist(*drawing))
        return false;
    // The entries are reused as Do saved them. Saving again here is not needed, since they still
    // hold the values from before the change.
    for (uint32_t i = 1; i <= GetEntryCount(); ++i) {
        const Entry entry = GetEntry(i);
        Apply(*drawing, entry.object, entry);
    }
    if (!m_hasSelection)
        StoreDefaults(m_defaultsAfter);
    return true;
}
