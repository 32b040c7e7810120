/*
 * Applies a masked set of text attributes to the selected, unlocked objects of a drawing and grows
 * objects whose restyled text no longer fits, asking the user for kinds other than plain text. Do
 * saves each object's state before touching it; the text bytes of all entries share one buffer,
 * which the entries address by offset and length. If an object fails, the saved states are put
 * back in reverse order. Undo exchanges saved and current state entry by entry, so calling it
 * again brings the change back.
 */
#include "text/FontAttrCmd.h"

#include "foundation/imgPort.h"
#include "framework/CWinApp.h"
#include "framework/CWnd.h"
#include "model/OVDataKey.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/VDBAccess.h"
#include "symbols/MstPgSymbolManager.h"
#include "symbols/OVObjectKind.h"
#include "symbols/OVShapeArray.h"
#include "symbols/SymbolManager.h"
#include "text/OVResizeSymbolDlg.h"
#include "text/TEEditModality.h"
#include "text/TETextAttrCommands.h"
#include "view/OVChartWindow.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr size_t kInitialTextCapacity = 512;
constexpr int16_t kAskScrollMargin = 15;
constexpr int16_t kGrowMargin = 5;
// From this kind up, ApplyToObject takes the new bounds from the document's shape array; for lower
// kinds it works them out from the text height.
constexpr int32_t kFirstCustomKind = 256;
// Both ends count: after restyling, Do passes kinds 14 to 20 to FitFieldItem.
constexpr int32_t kFirstFieldItemKind = 14;
constexpr int32_t kLastFieldItemKind = 20;

// Copies sizeof(OVTextAttr) bytes starting at fontNumber, so the record's text fields must lie
// together from there in the same order and sizes as in OVTextAttr. A change to one layout alone
// breaks this and SetRecordTextAttr without a compile error.
OVTextAttr RecordTextAttr(const OVObjectRecord& record)
{
    OVTextAttr attr;
    std::memcpy(static_cast<void*>(&attr), &record.fontNumber, sizeof attr);
    return attr;
}

void SetRecordTextAttr(OVObjectRecord* record, const OVTextAttr& attr)
{
    std::memcpy(&record->fontNumber, &attr, sizeof attr);
}

// Sums are made in 32 bits and limited here before they become coordinates: 32760 + 20 gives 32767
// and does not wrap to a negative number.
int16_t Clamp16(int32_t value)
{
    return int16_t(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

// The view, its document and drawing, with the text field, when all exist.
struct Scene {
    OVDocument* document = nullptr;
    OVDrawing* drawing = nullptr;
    VDBAccess* fields = nullptr;
    uint32_t textField = 0;
};

bool GetScene(OVWindow& view, Scene* scene)
{
    scene->document = view.GetOVDocument();
    scene->drawing = view.GetDrawing();
    scene->fields = scene->document ? scene->document->GetFieldsDatabase() : nullptr;
    if (!scene->document || !scene->drawing || !scene->fields)
        return false;
    const int32_t field = scene->document->GetDataKeyField(kKeySymbolText);
    // 0 stands for no text field. The scene still counts as complete, and callers test textField
    // before they read or write text.
    scene->textField = field > 0 ? uint32_t(field) : 0;
    return true;
}

// Does nothing for an object without a manager.
void SetObjectRect(OVDrawing& drawing, OVObjectId object, const VRect& rect)
{
    SymbolManager* manager = drawing.GetObjectManager(object);
    if (manager)
        manager->SetRect(drawing.GetNumber(), object, rect, false);
}

} // namespace

bool FontAttrCmd::Init(OVWindow* view, const OVTextAttr* record, OVTextAttrMask mask)
{
    // Cleared before the checks, so a refused Init leaves no entries from an earlier use.
    m_entries.clear();
    m_texts.clear();
    m_skipAll = m_resizeAll = false;
    if (!view || !record || !dynamic_cast<OVChartWindow*>(view))
        return false;
    m_entries.reserve(5);
    m_texts.reserve(kInitialTextCapacity);
    m_record = *record;
    m_mask = mask;
    return InitCommand(kCommandId, true, true);
}

// Appends the object's text to texts and notes in the entry where it lies. False means that the
// object is gone or memory ran out; an object without text succeeds with length 0.
bool FontAttrCmd::SaveObjectState(OVWindow& view, Entry* entry, OVObjectId object, std::vector<uint8_t>* texts)
{
    Scene scene;
    const OVObjectRecord* record = GetScene(view, &scene) ? scene.drawing->GetObject(object) : nullptr;
    if (!record)
        return false;
    entry->object = object;
    entry->attr = RecordTextAttr(*record);
    entry->bounds = record->bounds;
    entry->attributeMask = record->attributeMask;
    entry->offset = uint32_t(texts->size());
    entry->length = 0;
    const uint32_t length =
        scene.textField ? scene.fields->GetFieldLength(record->fieldsRecord, scene.textField) : 0;
    if (length == 0)
        return true;
    const size_t offset = texts->size();
    try {
        texts->resize(offset + length);
    } catch (const std::bad_alloc&) {
        return false;
    }
    const uint32_t copied =
        scene.fields->GetField(record->fieldsRecord, scene.textField, texts->data() + offset, length);
    // After a short read the partial bytes are dropped and the length stays 0, so a later restore
    // leaves the object's text alone.
    if (copied != length) {
        texts->resize(offset);
        return true;
    }
    entry->length = length;
    return true;
}

bool FontAttrCmd::RestoreObject(OVWindow& view, const Entry& entry, const std::vector<uint8_t>& texts)
{
    Scene scene;
    OVObjectRecord* record = GetScene(view, &scene) ? scene.drawing->GetObject(entry.object) : nullptr;
    if (!record)
        return false;
    SetRecordTextAttr(record, entry.attr);
    record->attributeMask = entry.attributeMask;
    // A text range outside the buffer makes the result false, but attributes and bounds are still
    // put back.
    bool whole = true;
    if (entry.length != 0 && scene.textField) {
        if (size_t(entry.offset) + entry.length > texts.size())
            whole = false;
        else
            scene.fields->SetField(record->fieldsRecord, scene.textField, texts.data() + entry.offset, entry.length);
    }
    if (!(record->bounds == entry.bounds))
        SetObjectRect(*scene.drawing, entry.object, entry.bounds);
    scene.drawing->RedrawObject(entry.object);
    return whole;
}

bool FontAttrCmd::Do(VCommandTarget* target)
{
    auto* view = dynamic_cast<OVWindow*>(target);
    OVDrawing* drawing = view ? view->GetDrawing() : nullptr;
    if (!drawing)
        return false;
    m_entries.clear();
    m_texts.clear();
    m_skipAll = m_resizeAll = false;
    imgPort* port = view->AcquirePort();
    bool ok = true;
    for (OVObjectId id = drawing->FirstObject(OVObjectFilter(kFilterSelection | kFilterNotLocked)); id != 0;
         id = drawing->NextObject(id, OVObjectFilter(kFilterSelection | kFilterNotLocked))) {
        const OVObjectRecord* record = drawing->GetObject(id);
        if (!record)
            continue;
        Entry entry;
        if (!SaveObjectState(*view, &entry, id, &m_texts)) {
            ok = false;
            break;
        }
        // Stored before the object is changed, so that the rollback also covers an object on which
        // ApplyToObject fails halfway.
        m_entries.push_back(entry);
        if (!ApplyToObject(*view, id, port)) {
            ok = false;
            break;
        }
        if (record->kind >= kFirstFieldItemKind && record->kind <= kLastFieldItemKind)
            FitFieldItem(*view, id, port);
    }
    if (!ok) {
        // A failed command is dropped at once: nothing it changed may stay.
        for (auto entry = m_entries.rbegin(); entry != m_entries.rend(); ++entry)
            RestoreObject(*view, *entry, m_texts);
        // The saved states are used up, so an Undo after a failed Do finds nothing to swap.
        m_entries.clear();
        m_texts.clear();
    }
    if (port)
        view->ReleasePort(port);
    return ok;
}

// Keeps the top left corner and sets the other two sides from the text measured with the record's
// new attributes, plus kFieldItemMargin. The object keeps its size without a port, without a
// MstPgSymbolManager or when that manager gives no text for the kind.
void FontAttrCmd::FitFieldItem(OVWindow& view, OVObjectId object, imgPort* port)
{
    OVDrawing* drawing = view.GetDrawing();
    OVObjectRecord* record = drawing ? drawing->GetObject(object) : nullptr;
    auto* manager = record ? dynamic_cast<MstPgSymbolManager*>(drawing->GetObjectManager(object)) : nullptr;
    std::string text;
    if (!manager || !port || !manager->GetFieldText(&text, record->kind))
        return;
    const VPoint extent = port->MeasureTextWith(text.c_str(), int(text.size()), record->fontNumber,
                                                record->fontSize, record->textStyle, record->textColor);
    const VRect& r = record->bounds;
    const VRect fitted(r.top, r.left, Clamp16(r.top + extent.v + kFieldItemMargin),
                       Clamp16(r.left + extent.h + kFieldItemMargin));
    SetObjectRect(*drawing, object, fitted);
}

// Works in three stages: the record's own attributes, the stored text through a command list, then
// the object's size. False makes Do roll everything back; a resize the user declines still counts
// as success.
bool FontAttrCmd::ApplyToObject(OVWindow& view, OVObjectId object, imgPort* port)
{
    Scene scene;
    OVObjectRecord* record = GetScene(view, &scene) ? scene.drawing->GetObject(object) : nullptr;
    if (!record)
        return false;
    OVTextAttr attr = RecordTextAttr(*record);
    ApplyTextAttr(&attr, m_record, m_mask);
    SetRecordTextAttr(record, attr);
    // Adds to the bits already set. The entry saved before this call holds the old mask, which is
    // how Undo removes them again.
    record->attributeMask |= m_mask;

    SymbolManager* manager = scene.drawing->GetObjectManager(object);
    const bool hasText = scene.textField && scene.fields->GetFieldLength(record->fieldsRecord, scene.textField) != 0;
    if (!manager || !hasText) {
        scene.drawing->RedrawObject(object);
        return true;
    }
    const int32_t drawingNumber = scene.drawing->GetNumber();
    // The layout size used if GetTextRect leaves the rectangle as it is.
    VRect textRect(0, 0, 100, 100);
    manager->GetTextRect(drawingNumber, object, int32_t(scene.textField), &textRect);
    const int32_t height = textRect.bottom - textRect.top;
    const int32_t width = textRect.right - textRect.left;

    int32_t laidOutHeight = 0;
    // The order matters: first the selection, then a command for each attribute in the mask, then
    // the frame size and relayout, and last the height, which must be read from the new layout.
    std::vector<OVRestyleCommand> commands;
    commands.push_back({TEEditModality::kSetSelectionStartCommand, 1});
    commands.push_back({TEEditModality::kSetSelectionEndCommand, -1});
    if (m_mask & kTextAttrFont)
        commands.push_back({TEAttrCommand::kFont, m_record.font});
    if (m_mask & kTextAttrSize)
        commands.push_back({TEAttrCommand::kSize, m_record.size});
    if (m_mask & kTextAttrJustify)
        commands.push_back({JustificationCommand(m_record.justification), 0});
    if (m_mask & kTextAttrColor)
        commands.push_back({TEAttrCommand::kColour, intptr_t(m_record.WindowsColor())});
    if (m_mask & kTextAttrBackground)
        commands.push_back({m_record.background != 0 ? TEAttrCommand::kTransparent : TEAttrCommand::kOpaque, 0});
    if (m_mask & kTextAttrBold)
        commands.push_back({(m_record.style & OVTextAttr::kBold) ? TEAttrCommand::kBoldOn : TEAttrCommand::kBoldOff, 0});
    if (m_mask & kTextAttrItalic)
        commands.push_back(
            {(m_record.style & OVTextAttr::kItalic) ? TEAttrCommand::kItalicOn : TEAttrCommand::kItalicOff, 0});
    if (m_mask & kTextAttrUnderline)
        commands.push_back(
            {(m_record.style & OVTextAttr::kUnderline) ? TEAttrCommand::kUnderlineOn : TEAttrCommand::kUnderlineOff, 0});
    // Packs the height into the low 16 bits and the width into the high 16: height 40 and width
    // 200 give 0x00C80028.
    commands.push_back({TEEditModality::kResizeFrameCommand,
                        intptr_t((uint32_t(uint16_t(height)) & 0xFFFF) | (uint32_t(uint16_t(width)) << 16))});
    commands.push_back({TEEditModality::kRelayoutCommand, 0});
    // The address of a local travels as an integer. The list must have run by the time
    // RestyleObjectText returns, as the value is read right after it.
    commands.push_back({TEEditModality::kTextHeightCommand, reinterpret_cast<intptr_t>(&laidOutHeight)});
    // The list is handed over as a bare pointer without a count, so this pair marks its end.
    commands.push_back({0, 0});
    if (!view.RestyleObjectText(object, int32_t(scene.textField), commands.data(), port))
        return false;
    scene.drawing->RedrawObject(object);

    // Looked up again instead of trusting the pointer from before the restyle. A height of 0 means
    // no layout to fit to.
    record = scene.drawing->GetObject(object);
    if (!record || laidOutHeight == 0)
        return true;
    const int32_t need = laidOutHeight + 2;
    const VRect bounds = record->bounds;
    // Plain text objects grow downwards without a question and do not shrink. A laid-out height of
    // 48 needs 50, so an object 40 high with its top at 10 gets its bottom at 60.
    if (record->kind == kKindText) {
        if (bounds.bottom - bounds.top < need)
            SetObjectRect(*scene.drawing, object, VRect(bounds.top, bounds.left, Clamp16(bounds.top + need), bounds.right));
    } else {
        VRect inside;
        if (!manager->GetTextRect(drawingNumber, object, int32_t(scene.textField), &inside) ||
            need <= inside.bottom - inside.top) {
            scene.drawing->RedrawObject(object);
            return true;
        }
        // The text area wanted: the needed height with kGrowMargin added on all four sides. Only
        // custom kinds use it, to derive their outer bounds.
        const VRect grownText(Clamp16(inside.top - kGrowMargin), Clamp16(inside.left - kGrowMargin),
                              Clamp16(inside.top + need + kGrowMargin), Clamp16(inside.right + kGrowMargin));
        // Other kinds keep top, left and right; a need of 50 makes the object 60 high.
        VRect grown(bounds.top, bounds.left, Clamp16(bounds.top + need + 2 * kGrowMargin), bounds.right);
        bool sized = true;
        if (record->kind >= kFirstCustomKind) {
            OVShapeArray* shapes = scene.document->GetShapeArray();
            grown = bounds;
            sized = shapes && shapes->SizeSymbolForElement(record->kind, int32_t(scene.textField), grownText, &grown);
        }
        // The size is settled first, so the user is not asked about a symbol for which none could
        // be worked out.
        if (sized && AskResize(view, object))
            SetObjectRect(*scene.drawing, object, grown);
    }
    scene.drawing->RedrawObject(object);
    return true;
}

// An earlier answer for all objects is used without asking again. Both flags last for one run, as
// Do clears them at its start.
bool FontAttrCmd::AskResize(OVWindow& view, OVObjectId object)
{
    if (m_skipAll)
        return false;
    if (m_resizeAll)
        return true;
    OVDrawing* drawing = view.GetDrawing();
    const OVObjectRecord* record = drawing ? drawing->GetObject(object) : nullptr;
    SymbolManager* manager = record ? drawing->GetObjectManager(object) : nullptr;
    if (!manager)
        return false;
    const VPoint corner(Clamp16(record->bounds.top - kAskScrollMargin), Clamp16(record->bounds.left - kAskScrollMargin));
    // Brings the object's top left corner into view with a small margin. The window is then
    // painted at once, so that a pending paint does not wipe out the outline drawn next.
    view.ScrollToDevicePoint(view.DocumentToDevice(corner));
    ::UpdateWindow(view.m_hWnd);
    if (imgPort* port = view.AcquirePort()) {
        // Drawn once and not removed here; ApplyToObject redraws the object after either answer.
        manager->DrawXorOutline(drawing->GetNumber(), object, port);
        view.ReleasePort(port);
    }
    CWnd* main = AfxGetMainWnd();
    switch (OVResizeSymbolDlg::Ask(main ? main->m_hWnd : view.m_hWnd)) {
    case OVResizeSymbolDlg::kResize:
        return true;
    case OVResizeSymbolDlg::kResizeAll:
        m_resizeAll = true;
        return true;
    case OVResizeSymbolDlg::kSkipAll:
        m_skipAll = true;
        return false;
    // Any other answer leaves this one object at its size, and the next one asks again.
    default:
        return false;
    }
}

// Each entry's current state is saved into a new buffer while its old state is restored from
// m_texts. For example, if the first object now has 30 bytes of text, its entry gets offset 0 and
// length 30, and the next entry's text starts at 30.
bool FontAttrCmd::Undo(VCommandTarget* target)
{
    auto* view = dynamic_cast<OVWindow*>(target);
    if (!view || !view->GetDrawing() || !view->GetOVDocument())
        return false;
    std::vector<uint8_t> shown;
    try {
        // Running out of memory here ends the call before any object has changed.
        shown.reserve(std::max(m_texts.size(), kInitialTextCapacity));
    } catch (const std::bad_alloc&) {
        return false;
    }
    // An entry not swapped now (its object gone, or the walk ended) keeps
    // its text by moving it into the new buffer.
    auto carryOver = [&](Entry& entry) {
        // A range outside the old buffer cannot be copied, so the entry gives up its text and
        // keeps only attributes and bounds.
        if (entry.length == 0 || size_t(entry.offset) + entry.length > m_texts.size()) {
            entry.length = 0;
            return;
        }
        const uint32_t offset = uint32_t(shown.size());
        shown.insert(shown.end(), m_texts.begin() + entry.offset, m_texts.begin() + entry.offset + entry.length);
        entry.offset = offset;
    };
    bool whole = true;
    for (Entry& entry : m_entries) {
        // After a failure no further object is swapped, but the loop runs on: m_texts is about to
        // be replaced, and each remaining entry needs its bytes in the new buffer.
        if (!whole || !view->GetDrawing()->GetObject(entry.object)) {
            carryOver(entry);
            continue;
        }
        // SaveObjectState overwrites the entry, so the state to restore is copied first; its
        // offset still refers to m_texts.
        const Entry kept = entry;
        if (!SaveObjectState(*view, &entry, kept.object, &shown)) {
            // The failed save may have filled part of the entry, so the old values return before
            // their text is carried over.
            entry = kept;
            carryOver(entry);
            whole = false;
            continue;
        }
        if (!RestoreObject(*view, kept, m_texts))
            whole = false;
    }
    // Swapped only after the loop, since restores read the old buffer until then. From here the
    // entries' offsets refer to m_texts again.
    m_texts.swap(shown);
    return whole;
}
