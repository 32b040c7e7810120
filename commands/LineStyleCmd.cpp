/*
 * Changes the curved and dashed bits of the selected editable objects and can take the change
 * back. Init settles which bits to set or clear from the selection as it stands then, and Do saves
 * each object's old mode before changing any. Undo writes the saved modes back, while Redo works
 * the new ones out again from them. All three pass each changed object to UpdatePoints, which
 * brings its stored points and crossings into line with the new mode.
 */
#include "commands/LineStyleCmd.h"

#include "commands/ArrowCommandId.h"
#include "commands/CommandEntryList.h"
#include "commands/LineCrossingUpdates.h"
#include "foundation/VList.h"
#include "model/NewInitialised.h"
#include "model/OVDataKey.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVDrawingWindow.h"
#include "symbols/OVLinePointBlock.h"
#include "symbols/OVObjectKind.h"

#include <cstring>

namespace {

// Null when the window is no drawing window, has no document or, with chartOnly, is not a chart
// window. The callers here rely on that one null test.
OVDrawing* DrawingOfWindow(VCommandTarget* window, bool chartOnly)
{
    auto* view = dynamic_cast<OVDrawingWindow*>(window);
    OVDocument* document = view && (!chartOnly || view->IsChartWindow()) ? view->GetDrawingDocument() : nullptr;
    return document ? document->GetDrawing(view->GetDrawingNumber()) : nullptr;
}

bool HasPoints(int32_t kind) { return kind == kKindConnectingLine || kind == kKindLine || kind == kKindPolygon; }

void SetCurveBits(OVLinePointBlock& block, bool curved)
{
    for (OVLinePoint& point : block.points)
        point.flags = curved ? uint16_t(point.flags | OVLinePoint::kCurve) : uint16_t(point.flags & ~OVLinePoint::kCurve);
}

} // namespace

void LineStyleCmd::Release()
{
    // The member is cleared before the list is released, so a second call finds nothing left to
    // release.
    if (VList* entries = m_entries) {
        m_entries = nullptr;
        entries->Release();
    }
    m_document = nullptr;
    VCommand::Release();
}

bool LineStyleCmd::Init(VCommandTarget* window, int32_t commandId)
{
    OVDrawing* drawing = DrawingOfWindow(window, false);
    OVDocument* document = drawing ? drawing->GetOwnerDocument() : nullptr;
    if (!document || drawing->GetNumber() == 0)
        return false;
    m_set = m_clear = 0;
    if (commandId == kCurvedLine || commandId == kDashedLine) {
        // An accelerator may post the command without an update query first.
        if (drawing->summaryStale)
            drawing->GetSelectionAttributes(nullptr);
        // The bit is cleared only if the selection agrees on its line mode and has the bit. For an
        // agreed mode of 0x3, Curved Line gives m_clear = 0x1; for a mixed selection it gives
        // m_set = 0x1, so the objects end up alike.
        const int32_t bit = commandId == kCurvedLine ? kCurved : kDashed;
        const bool agreeing = (drawing->summary.agreementMask & OVSelectionSummary::kLineStyle) != 0;
        if (agreeing && (drawing->SummaryAttributes().lineStyle & bit) != 0)
            m_clear = bit;
        else
            m_set = bit;
    } else if (!ArrowCommandId::IsPath(commandId)) {
        return false;
    }
    if (!m_entries)
        m_entries = NewCommandEntryList(sizeof(Entry));
    if (!m_entries)
        return false;
    m_document = document;
    m_drawing = drawing->GetNumber();
    return InitCommand(commandId, true, true);
}

bool LineStyleCmd::MatchesCommandId(VCommandTarget* window, int32_t commandId, int32_t)
{
    OVDrawing* drawing = DrawingOfWindow(window, true);
    return drawing && drawing->CountSelected() > 0 &&
           (commandId == kCurvedLine || commandId == kDashedLine || ArrowCommandId::IsPath(commandId));
}

VCommand* LineStyleCmd::CreateForCommand(VCommandTarget* window, int32_t commandId, int32_t)
{
    if (!DrawingOfWindow(window, true))
        return nullptr;
    return NewInitialised<LineStyleCmd>(window, commandId);
}

uint32_t LineStyleCmd::GetEntryCount() const { return m_entries ? m_entries->GetCount() : 0; }

LineStyleCmd::Entry LineStyleCmd::GetEntry(uint32_t index) const
{
    return ReadCommandEntry<Entry>(m_entries, index);
}

bool LineStyleCmd::AppendEntry(const Entry& entry) { return AppendCommandEntry(m_entries, entry); }

OVDrawing* LineStyleCmd::Drawing() const
{
    return m_document && m_drawing ? m_document->GetDrawing(m_drawing) : nullptr;
}

// With both masks zero, which is how Init leaves them for a path id, the two style bits go and
// other bits stay. Otherwise only the chosen bit changes: 0x1 with dashes set becomes 0x3, and 0x3
// with the curve cleared becomes 0x2.
int32_t LineStyleCmd::NewMode(int32_t oldMode) const
{
    if (m_set == 0 && m_clear == 0)
        return oldMode & ~(kCurved | kDashed);
    return (oldMode | m_set) & ~m_clear;
}

// The record's lineStyle must already hold the new mode, since the curve bit is taken from it.
// Objects of kinds without points are only redrawn.
void LineStyleCmd::UpdatePoints(OVDrawing& drawing, OVObjectId id, bool keepComputed)
{
    OVObjectRecord* record = drawing.GetObject(id);
    if (!record || !HasPoints(record->kind)) {
        drawing.RedrawObject(id);
        return;
    }
    const bool curved = (record->lineStyle & kCurved) != 0;
    const int32_t pathField = m_document->GetDataKeyField(kKeyLinePathInfo);
    const int32_t pointsField = m_document->GetDataKeyField(kKeyLinePts);
    OVLinePointBlock path;
    if (pathField && OVLinePointBlock::ReadField(*m_document, record->fieldsRecord, pathField, &path)) {
        SetCurveBits(path, curved);
        path.WriteField(*m_document, record->fieldsRecord, pathField);
    }
    OVLinePointBlock computed;
    if (pointsField && OVLinePointBlock::ReadField(*m_document, record->fieldsRecord, pointsField, &computed)) {
        // Do keeps the computed points and changes only their curve bits; Undo and Redo empty
        // them.
        if (keepComputed)
            SetCurveBits(computed, curved);
        else
            computed.points.clear(); // rebuilt from the path when next needed
        computed.WriteField(*m_document, record->fieldsRecord, pointsField);
    }
    if (record->kind == kKindConnectingLine) {
        // Removal comes first, because it empties the line's own list as well as its entries in
        // other lists; the update then computes that list anew.
        RemoveLineCrossings(*m_document, m_drawing, id);
        UpdateLineCrossings(*m_document, m_drawing, id);
    }
    drawing.RedrawObject(id);
}

bool LineStyleCmd::Do(VCommandTarget*)
{
    OVDrawing* drawing = Drawing();
    if (!drawing || !m_entries)
        return false;
    // Every old mode is saved before any is changed: a failure changes nothing.
    m_entries->RemoveAll();
    for (OVObjectId id = drawing->FirstObject(kFilterEditableSelection); id != 0;
         id = drawing->NextObject(id, kFilterEditableSelection)) {
        const OVObjectRecord* record = drawing->GetObject(id);
        if (!record || !AppendEntry(Entry{id, record->lineStyle})) {
            // A partly filled list is dropped, so a later Undo or Redo finds no entries to apply.
            m_entries->RemoveAll();
            return false;
        }
    }
    // Entries are numbered from 1, so the last index equals the count.
    for (uint32_t i = 1; i <= GetEntryCount(); ++i) {
        const Entry entry = GetEntry(i);
        drawing->GetObject(entry.object)->lineStyle = NewMode(entry.oldMode);
        UpdatePoints(*drawing, entry.object, true);
    }
    return true;
}

bool LineStyleCmd::Undo(VCommandTarget*)
{
    OVDrawing* drawing = Drawing();
    if (!drawing)
        return false;
    // All objects are looked up before the first change, so a missing one makes Undo fail with the
    // drawing untouched.
    for (uint32_t i = 1; i <= GetEntryCount(); ++i)
        if (!drawing->GetObject(GetEntry(i).object))
            return false;
    for (uint32_t i = 1; i <= GetEntryCount(); ++i) {
        const Entry entry = GetEntry(i);
        drawing->GetObject(entry.object)->lineStyle = entry.oldMode;
        UpdatePoints(*drawing, entry.object, false);
    }
    return true;
}

bool LineStyleCmd::Redo(VCommandTarget*)
{
    OVDrawing* drawing = Drawing();
    if (!drawing)
        return false;
    for (uint32_t i = 1; i <= GetEntryCount(); ++i)
        if (!drawing->GetObject(GetEntry(i).object))
            return false;
    // The mode is worked out from the saved old mode, not the current one, so repeated Undo and
    // Redo give the same result each time.
    for (uint32_t i = 1; i <= GetEntryCount(); ++i) {
        const Entry entry = GetEntry(i);
        drawing->GetObject(entry.object)->lineStyle = NewMode(entry.oldMode);
        UpdatePoints(*drawing, entry.object, false);
    }
    return true;
}
