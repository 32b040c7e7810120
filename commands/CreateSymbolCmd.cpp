#include "commands/CreateSymbolCmd.h"

#include "foundation/VList.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "symbols/OVElementFlags.h"
#include "symbols/OVObjectKind.h"
#include "symbols/OVShapeArray.h"
#include "symbols/OVShapePalette.h"

#include <cstring>

namespace {

constexpr uint32_t kListCapacity = 5;
constexpr uint32_t kListGrowBy = 5;
// Top left: what a new text object's text is justified to.
constexpr uint16_t kTopLeftJustification = 0x11;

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
    VList* entries = nullptr;
    try {
        entries = new VList;
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!entries->Init(sizeof(Entry), kListCapacity, kListGrowBy)) {
        entries->Release();
        return false;
    }
    Finish();
    m_entries = entries;
    m_drawing = drawing->GetNumber();
    m_document = drawing->GetOwnerDocument();
    m_interactive = interactive ? 1 : 0;
    m_doneOnce = 0;
    return InitCommand(kCommandId, true, true);
}

OVDrawing* CreateSymbolCmd::Drawing() const
{
    return m_document ? m_document->GetDrawing(m_drawing) : nullptr;
}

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
        kind = defaults->paletteTool;
    }
    const OVShapeArray* shapes = m_document->GetShapeArray();
    if (shapes && shapes->GetShapeDrawing(kind) == drawing) {
        MessageBeep(0);
        return 0;
    }
    const OVObjectId object = drawing->NewObject(kind);
    OVObjectRecord* record = drawing->GetObject(object);
    if (!record)
        return 0;
    if (!AppendEntry(Entry{rect, kind, object})) {
        drawing->DeleteObject(object);
        return 0;
    }
    record->kind = kind;
    record->bounds = rect;
    record->listed = 0;
    if (shapeDrawing) {
        record->elementFlags = KeepsOwnAttributes(kind) ? 0 : kElementSelectableFill | kElementSelectablePen;
    }
    if (kind == kKindFieldPlaceholder) {
        record->fieldId = defaults->createSymbolFieldId;
        if (palette)
            defaults->paletteTool = palette->CurrentTool();
    }
    return object;
}

bool CreateSymbolCmd::AddObject(OVObjectId object)
{
    OVDrawing* drawing = Drawing();
    const OVObjectRecord* record = drawing ? drawing->GetObject(object) : nullptr;
    if (!record || !m_entries)
        return false;
    return AppendEntry(Entry{record->bounds, record->kind, object});
}

bool CreateSymbolCmd::Do(VCommandTarget*)
{
    OVDrawing* drawing = Drawing();
    if (!drawing || GetEntryCount() == 0)
        return false;
    const bool inEffect = IsInEffect();
    if (m_interactive)
        drawing->SelectAll(false);
    const bool shapeDrawing = drawing->IsShapeDesign();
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
        if (!m_doneOnce && record->kind == kKindText)
            record->justification = kTopLeftJustification;
        if (m_interactive)
            record->selected = 0;
        drawing->SetObjectListed(inEffect, entry.object);
        drawing->RedrawObject(entry.object);
    }
    m_doneOnce = 1;
    return true;
}

bool CreateSymbolCmd::Commit(VCommandTarget*)
{
    OVDrawing* drawing = Drawing();
    if (!drawing || IsInEffect())
        return true;
    for (uint32_t i = 1; i <= GetEntryCount(); ++i) {
        const OVObjectId object = GetEntry(i).object;
        if (drawing->GetObject(object)) {
            drawing->SetObjectListed(false, object);
            drawing->DeleteObject(object);
        }
    }
    return true;
}

void CreateSymbolCmd::Finish()
{
    if (VList* entries = m_entries) {
        m_entries = nullptr;
        entries->Release();
    }
    m_document = nullptr;
}
