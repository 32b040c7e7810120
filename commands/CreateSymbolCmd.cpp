/*
 * Inserts new objects into a drawing as a single undoable step. AddNewSymbol and AddObject each
 * store an entry, and Do walks the entries, listing the objects while the command is in effect and
 * hiding them otherwise. The first Do may also call AutoConnect, whose line enters the same list
 * and so follows the symbols on later runs. Commit disposes of the objects when the command ends
 * undone. It needs the entries and the document, so it has to run before Finish drops both; Init
 * has to come before any of this.
 */
#include "commands/CreateSymbolCmd.h"

#include "commands/CommandEntryList.h"
#include "commands/LineCrossingUpdates.h"
#include "commands/ObjectDisposal.h"
#include "commands/RefusalBeep.h"
#include "foundation/VList.h"
#include "model/OVDataKey.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVDrawingWindow.h"
#include "model/OVRedrawBatch.h"
#include "symbols/LineSymbolManager.h"
#include "symbols/OVElementFlags.h"
#include "symbols/OVLinePath.h"
#include "symbols/OVObjectKind.h"
#include "symbols/OVShapeArray.h"
#include "symbols/OVShapePalette.h"

#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Top left: what a new text object's text is justified to.
constexpr uint16_t kTopLeftJustification = 0x11;
// Bit of the default line modes: new lines are curved.
constexpr int32_t kCurvedLineMode = 0x1;
// Up to this many new objects repaint one by one.
constexpr uint32_t kObjectsRedrawnOneByOne = 64;

// Symbols that Auto Chart and Star Burst join: polygons, rectangles, rounded
// rectangles, ovals and custom shapes.
bool IsChartableKind(int32_t kind)
{
    return (kind >= kKindPolygon && kind <= kKindOval) || kind >= kKindFirstCustomShape;
}

// Kinds that keep their own fill and pen inside a shape design.
bool KeepsOwnAttributes(int32_t kind)
{
    switch (kind) {
    case kKindOleObject: case kKindMetafile: case kKindBitmap: case kKindGroup: case kKindMacPicture: case kKindDib:
        return true;
    default:
        return false;
    }
}

} // namespace

void CreateSymbolCmd::Release()
{
    Finish();
    VCommand::Release();
}

bool CreateSymbolCmd::Init(OVDrawing* drawing, bool interactive)
{
    if (!drawing || !drawing->GetOwnerDocument())
        return false;
    VList* entries = NewCommandEntryList(sizeof(Entry));
    if (!entries)
        return false;
    // The new list is made before the old state goes, so a failed allocation leaves the command as
    // it was. Finish also clears m_document, which is why the fields are set after it.
    Finish();
    m_entries = entries;
    m_drawing = drawing->GetNumber();
    m_document = drawing->GetOwnerDocument();
    m_interactive = interactive ? 1 : 0;
    // The anchor from before the insertion; runs of Do after the first swap it with the drawing's
    // current one.
    m_savedAnchor = drawing->lastSelected;
    m_doneOnce = 0;
    return InitCommand(kCommandId, true, true);
}

// Looks the drawing up by number on each call instead of holding a pointer. The result is null
// after Finish, so callers test it.
OVDrawing* CreateSymbolCmd::Drawing() const
{
    return m_document ? m_document->GetDrawing(m_drawing) : nullptr;
}

// Insert gives the new entry's index counted from 1, so a slot of 0 means that nothing was added.
bool CreateSymbolCmd::AppendEntry(const Entry& entry)
{
    const uint32_t slot = m_entries ? m_entries->Insert(0) : 0;
    void* element = slot ? m_entries->ElementAt(slot) : nullptr;
    if (!element)
        return false;
    std::memcpy(element, &entry, sizeof(entry));
    return true;
}

uint32_t CreateSymbolCmd::GetEntryCount() const
{
    return m_entries ? m_entries->GetCount() : 0;
}

// Indexes run from 1 to GetEntryCount(). Outside that range, or without a list, the entry comes
// back zeroed, with object 0.
CreateSymbolCmd::Entry CreateSymbolCmd::GetEntry(uint32_t index) const
{
    Entry entry = {};
    if (m_entries && index >= 1 && index <= m_entries->GetCount())
        std::memcpy(&entry, m_entries->ElementAt(index), sizeof(entry));
    return entry;
}

OVObjectId CreateSymbolCmd::AddNewSymbol(int32_t kind, const VRect& rect)
{
    OVDrawing* drawing = Drawing();
    OVDocDefaults* defaults = m_document ? m_document->GetDefaults() : nullptr;
    if (!drawing || !m_entries || !defaults)
        return 0;
    const bool shapeDrawing = drawing->IsShapeDesign();
    OVShapePalette* palette = OVShapeArray::GetPalette();
    if (!shapeDrawing && kind == kKindFieldPlaceholder) {
        // Field elements belong in shape designs: the palette's tool instead.
        if (palette)
            defaults->paletteTool = palette->CurrentTool();
        // Without a palette this is the tool the defaults already hold.
        kind = defaults->paletteTool;
    }
    const OVShapeArray* shapes = m_document->GetShapeArray();
    // Tested after the placeholder has been replaced, since the palette's tool may itself be the
    // shape this drawing designs.
    if (shapes && shapes->GetShapeDrawing(kind) == drawing) {
        RefusalBeep();
        return 0;
    }
    const OVObjectId object = drawing->NewObject(kind);
    OVObjectRecord* record = drawing->GetObject(object);
    if (!record)
        return 0;
    if (!AppendEntry(Entry{rect, kind, object})) {
        // An object without an entry would stay hidden in the drawing, as neither Do nor Commit
        // would reach it.
        drawing->DeleteObject(object);
        return 0;
    }
    record->kind = kind;
    record->bounds = rect;
    // Hidden until Do lists it.
    record->listed = 0;
    if (shapeDrawing) {
        // Do reads these flags to give the element its fill and pen; a kind that keeps its own
        // attributes gets none and is passed over there.
        record->elementFlags = KeepsOwnAttributes(kind) ? 0 : kElementSelectableFill | kElementSelectablePen;
    }
    if (kind == kKindFieldPlaceholder) {
        record->fieldId = defaults->createSymbolFieldId;
        if (palette)
            defaults->paletteTool = palette->CurrentTool();
    }
    return object;
}

// The entry copies the bounds and kind of this moment. The object's listed state is left alone
// until Do sets it.
bool CreateSymbolCmd::AddObject(OVObjectId object)
{
    OVDrawing* drawing = Drawing();
    const OVObjectRecord* record = drawing ? drawing->GetObject(object) : nullptr;
    if (!record || !m_entries)
        return false;
    return AppendEntry(Entry{record->bounds, record->kind, object});
}

bool CreateSymbolCmd::IsOwnObject(OVObjectId object) const
{
    for (uint32_t i = 1; i <= GetEntryCount(); ++i)
        if (static_cast<const Entry*>(m_entries->ElementAt(i))->object == object)
            return true;
    return false;
}

// The nearest chartable symbol below the first new object that is not one of
// the command's own.
OVObjectId CreateSymbolCmd::SearchAnchor(OVDrawing& drawing) const
{
    const OVObjectId first = GetEntry(1).object;
    for (OVObjectId id = drawing.PrevObject(first, kFilterAllListed); id != 0;
         id = drawing.PrevObject(id, kFilterAllListed))
        if (IsChartableKind(drawing.GetObject(id)->kind) && !IsOwnObject(id))
            return id;
    return 0;
}

bool CreateSymbolCmd::AutoConnect(OVDrawing* drawing, OVObjectId from, OVObjectId to)
{
    if (!drawing || !m_document || from == 0 || to == 0)
        return false;
    if ((drawing->stored.flags & OVDrawingStoredPart::kNoAutoConnect) ||
        drawing->GetNumber() == m_document->GetMasterPageDrawing())
        return true;
    const OVDocDefaults* defaults = m_document->GetDefaults();
    auto* lines = dynamic_cast<LineSymbolManager*>(m_document->GetSymbolManager(kKindConnectingLine));
    OVLinePathTemplate path = {};
    // All that can be refused beforehand is tested before the line is made, so these exits have
    // nothing to delete. A path needs at least its two end points.
    if (!defaults || !lines || !GetLinePathTemplate(&path, defaults->pathTemplate, defaults->firstBendDistance) ||
        path.count < 2)
        return false;
    const OVObjectId line = drawing->NewObject(kKindConnectingLine);
    OVObjectRecord* record = drawing->GetObject(line);
    if (!record)
        return false;
    record->kind = kKindConnectingLine;
    record->listed = 0;
    record->bounds = VRect();
    if (defaults->lineStyle & kCurvedLineMode)
        for (int16_t i = 0; i < path.count; ++i)
            path.points[i].flags |= OVLinePoint::kCurve;
    // A line that is not whole leaves no trace in either symbol.
    if (!lines->SetPathPoints(record->fieldsRecord, path.points, path.count) ||
        !drawing->ConnectLine(line, from, path.startBox, to, path.endBox)) {
        drawing->DeleteObject(line);
        return false;
    }
    if (!AddObject(line)) {
        // By now both symbols know of the line, so it is disconnected before it is deleted.
        drawing->DisconnectLine(line);
        drawing->DeleteObject(line);
        return false;
    }
    m_document->QueueLineRoute(drawing->GetNumber(), line);
    // Under the lower of its two symbols.
    if (drawing->objects.Last() == line && record->prev != 0) {
        for (OVObjectId id = drawing->FirstObject(kFilterEvery); id != 0; id = drawing->NextObject(id, kFilterEvery))
            if (id == from || id == to) {
                drawing->objects.MoveBefore(line, id);
                break;
            }
    }
    return true;
}

// Opens the text editor on a new object where that applies. Each unmet condition just returns, so
// an insertion succeeds even when no editor can be opened.
void CreateSymbolCmd::BeginEditingText(VCommandTarget* target, OVDrawing& drawing, OVObjectId object, int32_t field)
{
    const OVObjectRecord* record = drawing.GetObject(object);
    if (!record)
        return;
    // In a drawing with this flag only text objects go straight into editing.
    if ((drawing.stored.flags & OVDrawingStoredPart::kNoAutoConnect) && record->kind != kKindText)
        return;
    if (record->kind != kKindText && !IsChartableKind(record->kind))
        return;
    auto* window = dynamic_cast<OVDrawingWindow*>(target);
    SymbolManager* manager = drawing.GetObjectManager(object);
    VRect rect;
    if (window && m_interactive && manager && manager->GetTextRect(drawing.GetNumber(), object, field, &rect))
        window->BeginTextEdit(object, field, rect, 1, 0, 0);
}

// Runs in both directions: IsInEffect() decides whether the objects are shown or hidden, and
// m_doneOnce separates the first run, which may add a line and open the editor, from the later
// ones.
bool CreateSymbolCmd::Do(VCommandTarget* target)
{
    OVDrawing* drawing = Drawing();
    OVDocDefaults* defaults = m_document ? m_document->GetDefaults() : nullptr;
    if (!drawing || !defaults || GetEntryCount() == 0)
        return false;
    const bool inEffect = IsInEffect();
    const bool firstRun = m_doneOnce == 0;
    if (m_interactive)
        drawing->SelectAll(false);

    const bool autoChart = defaults->autoChart != 0;
    const bool starBurst = defaults->starBurst != 0;
    const Entry first = GetEntry(1);
    // The anchor may be unset or name an object that is gone; the charting modes then look for one
    // below the new symbol.
    if ((autoChart || starBurst) && (drawing->lastSelected == 0 || !drawing->GetObject(drawing->lastSelected)))
        drawing->lastSelected = SearchAnchor(*drawing);
    if (firstRun) {
        const bool chartable = IsChartableKind(first.kind);
        if (drawing->lastSelected != 0 && (autoChart || starBurst) && chartable) {
            // The result is not needed: without a line the symbol is still inserted. A line that
            // is made becomes an entry, so the loop below lists it too.
            AutoConnect(drawing, drawing->lastSelected, first.object);
            // Auto Chart builds a chain and Star Burst a hub. With anchor 5 and new symbol 9, both
            // join 5 to 9; Auto Chart then makes 9 the anchor for the next symbol, while Star
            // Burst stays at 5.
            if (!starBurst)
                drawing->lastSelected = first.object;
        } else if (!starBurst && chartable) {
            drawing->lastSelected = first.object;
        }
    } else {
        // With old anchor 5 and new anchor 9, undo puts 5 back and saves 9, and redo swaps them
        // again.
        std::swap(drawing->lastSelected, m_savedAnchor);
    }

    const bool shapeDrawing = drawing->IsShapeDesign();
    // A field of 0 on later runs keeps undo and redo from opening the text editor.
    const int32_t textField = firstRun ? m_document->GetDataKeyField(kKeySymbolText) : 0;
    OVObjectId textObject = 0;
    // Past a few objects one repaint of the windows is cheaper than a
    // rectangle each.
    const bool redrawEach = GetEntryCount() <= kObjectsRedrawnOneByOne;
    std::optional<OVRedrawBatch> repaint;
    if (!redrawEach)
        repaint.emplace(drawing); // the windows are repainted whole below
    std::vector<OVObjectId> lines;
    for (uint32_t i = 1; i <= GetEntryCount(); ++i) {
        const Entry entry = GetEntry(i);
        OVObjectRecord* record = drawing->GetObject(entry.object);
        if (!record)
            continue;
        if (shapeDrawing) {
            if (record->elementFlags & kElementSelectableFill) {
                record->fillKind = 3;
                record->fillColor = VColor::kWhite;
            }
            if (record->elementFlags & kElementSelectablePen) {
                record->penKind = 3;
                record->penColor = VColor::kBlack;
            }
        }
        if (firstRun && record->kind == kKindText)
            record->justification = kTopLeftJustification;
        if (m_interactive)
            record->selected = 0;
        // The listed state changes before the redraw, so the repaint shows the object as it is
        // now.
        drawing->SetObjectListed(inEffect, entry.object);
        if (record->kind == kKindConnectingLine)
            lines.push_back(entry.object);
        if (redrawEach)
            drawing->RedrawObject(entry.object);
        // Only the first entry that has the symbol text field is edited.
        if (firstRun && textObject == 0 && textField != 0) {
            SymbolManager* manager = drawing->GetObjectManager(entry.object);
            if (manager && manager->IsTextField(m_drawing, entry.object, textField))
                textObject = entry.object;
        }
    }
    // Crossings wait until the loop has given all the entries their new listed state.
    if (inEffect)
        UpdateLineCrossings(*m_document, m_drawing, lines);
    else
        RemoveLineCrossings(*m_document, m_drawing, lines);
    if (!redrawEach)
        drawing->InvalidateAllWindows();
    if (textObject != 0)
        BeginEditingText(target, *drawing, textObject, textField);
    m_doneOnce = 1;
    return true;
}

bool CreateSymbolCmd::Commit(VCommandTarget*)
{
    OVDrawing* drawing = Drawing();
    // While the command is in effect its objects belong to the drawing and stay.
    if (!drawing || IsInEffect())
        return true;
    // Undone for good: every object goes, with what it holds and the
    // drawings below it.
    for (uint32_t i = 1; i <= GetEntryCount(); ++i) {
        const OVObjectId object = GetEntry(i).object;
        const OVObjectRecord* record = drawing->GetObject(object);
        if (!record)
            continue;
        // Read now, because the record goes with the object.
        const int32_t lower = record->lowerDrawing;
        drawing->SetObjectListed(false, object);
        if (lower != 0)
            DeleteDrawingBranch(*m_document, lower);
        DisposeObject(*drawing, object);
    }
    return true;
}

// May be called repeatedly, as Init and Release do: the list pointer is cleared before the list is
// released. Afterwards Drawing() is null, so Do fails and Commit has nothing to work on.
void CreateSymbolCmd::Finish()
{
    if (VList* entries = m_entries) {
        m_entries = nullptr;
        entries->Release();
    }
    m_document = nullptr;
}
