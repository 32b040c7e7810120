/*
 * Takes a symbol's lower-level drawing and the drawings beneath it out of use, reversibly until
 * Commit. Do fills two lists, one of symbol and drawing pairs and one of link bytes, and Undo,
 * Redo and Commit work from these lists without searching the document again. Drawings and objects
 * are kept as numbers and ids and looked up at each use, so one that can no longer be found is
 * skipped. m_done tells whether the removal is in effect, and Commit deletes drawings only while
 * it is set.
 */
#include "commands/DeleteDwgCmd.h"

#include "commands/EditCommandSupport.h"
#include "foundation/VList.h"
#include "model/OVDataKey.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVLinkRecord.h"
#include "model/VDBAccess.h"
#include "symbols/SymbolManager.h"

#include <cstring>
#include <deque>
#include <set>
#include <utility>

namespace {

using editcmd::NewOrNull;

constexpr uint32_t kListCapacity = 5;
constexpr uint32_t kListGrowBy = 5;

// Gives back a list ready for use or null; a list whose Init fails is released here, so the caller
// has nothing to clean up in that case.
VList* MakeList(uint32_t elementSize)
{
    VList* list = NewOrNull<VList>();
    if (list && !list->Init(elementSize, kListCapacity, kListGrowBy)) {
        list->Release();
        list = nullptr;
    }
    return list;
}

// Copies the element's bytes into a new slot. List indexes start at 1, so a slot of 0 means that
// none was made, and the result is false for that as for a null list.
template <typename Element>
bool Append(VList* list, const Element& element)
{
    const uint32_t slot = list ? list->Insert(0) : 0;
    void* address = slot ? list->ElementAt(slot) : nullptr;
    if (!address)
        return false;
    std::memcpy(address, &element, sizeof(element));
    return true;
}

// Returns a copy, zero-filled when the list is null or the index lies outside 1 to the count.
template <typename Element>
Element ElementOf(VList* list, uint32_t index)
{
    Element element = {};
    if (list && index >= 1 && index <= list->GetCount())
        std::memcpy(&element, list->ElementAt(index), sizeof(element));
    return element;
}

} // namespace

// A link emptied because it led into the branch: where it was found and its
// stored bytes, to be put back as they were.
struct DeleteDwgCmd::SavedLink {
    int32_t drawing;
    OVObjectId object;
    uint8_t bytes[OVLinkRecord::kStoredSize];
};

void DeleteDwgCmd::Release()
{
    // Each member is cleared before its list is released, so a further Release finds nothing to
    // release twice. The document is not owned and is merely forgotten.
    for (VList** list : {&m_branch, &m_savedLinks})
        if (VList* owned = *list) {
            *list = nullptr;
            owned->Release();
        }
    m_document = nullptr;
    VCommand::Release();
}

bool DeleteDwgCmd::Init(OVDrawing* drawing, OVObjectId symbol)
{
    OVDocument* document = drawing ? drawing->GetOwnerDocument() : nullptr;
    if (!document || drawing->GetNumber() == 0 || symbol == 0)
        return false;
    // Both lists must exist before any member is set; if either fails, the other is released and
    // the command stays as it was.
    VList* branch = MakeList(sizeof(BranchEntry));
    VList* links = MakeList(sizeof(SavedLink));
    if (!branch || !links) {
        if (branch)
            branch->Release();
        if (links)
            links->Release();
        return false;
    }
    m_branch = branch;
    m_savedLinks = links;
    m_document = document;
    m_drawing = drawing->GetNumber();
    m_symbol = symbol;
    m_done = 0;
    return InitCommand(kCommandId, true, true);
}

uint32_t DeleteDwgCmd::GetBranchCount() const { return m_branch ? m_branch->GetCount() : 0; }

DeleteDwgCmd::BranchEntry DeleteDwgCmd::GetBranchEntry(uint32_t index) const
{
    return ElementOf<BranchEntry>(m_branch, index);
}

uint32_t DeleteDwgCmd::GetSavedLinkCount() const { return m_savedLinks ? m_savedLinks->GetCount() : 0; }

bool DeleteDwgCmd::Do(VCommandTarget*)
{
    OVDrawing* drawing = m_document ? m_document->GetDrawing(m_drawing) : nullptr;
    OVObjectRecord* symbol = drawing ? drawing->GetObject(m_symbol) : nullptr;
    if (!symbol || symbol->lowerDrawing == 0 || !m_branch || !m_savedLinks)
        return false;
    // Emptied first so that entries from an earlier Do are not mixed with the new ones.
    m_branch->RemoveAll();
    m_savedLinks->RemoveAll();
    const int32_t lower = symbol->lowerDrawing;

    // The branch: every drawing whose chain of parents reaches the lower level.
    std::set<int32_t> branch;
    for (int32_t number = m_document->FirstDrawing(); number != 0; number = m_document->NextDrawing(number))
        for (int32_t up : m_document->PathToTop(number))
            if (up == lower) {
                branch.insert(number);
                break;
            }

    // Links into the branch from outside it are emptied.
    VDBAccess* fields = m_document->GetFieldsDatabase();
    const int32_t linkField = m_document->GetDataKeyField(kKeyOffPageConectors);
    if (fields && linkField != 0) {
        for (int32_t number = m_document->FirstDrawing(); number != 0; number = m_document->NextDrawing(number)) {
            // Drawings of the branch are passed over, so links between two of its drawings keep
            // their bytes and need no restoring.
            OVDrawing* other = branch.count(number) ? nullptr : m_document->GetDrawing(number);
            if (!other)
                continue;
            for (OVObjectId id = other->FirstObject(kFilterAllListed); id != 0;
                 id = other->NextObject(id, kFilterAllListed)) {
                const uint32_t record = other->GetObject(id)->fieldsRecord;
                SavedLink saved = {number, id, {}};
                OVLinkRecord link;
                // A link counts only if its field has exactly the stored size, all of its bytes
                // are read, they parse, and the target lies in the branch. The size test ensures
                // that the copy in `saved` is complete.
                if (!record || fields->GetFieldLength(record, uint32_t(linkField)) != OVLinkRecord::kStoredSize ||
                    fields->GetField(record, uint32_t(linkField), saved.bytes, sizeof(saved.bytes)) !=
                        sizeof(saved.bytes) ||
                    !link.Read(saved.bytes, sizeof(saved.bytes)) || !branch.count(link.targetDrawing))
                    continue;
                // The bytes are saved before the field is emptied below, since Undo can restore
                // only what is in the list.
                if (!Append(m_savedLinks, saved))
                    return false;
                // Bounds are taken while the link is still in place, so that the area it was drawn
                // in gets repainted.
                VRect bounds;
                SymbolManager* manager = other->GetObjectManager(id);
                const bool known = manager && manager->GetBounds(number, id, &bounds);
                fields->SetField(record, uint32_t(linkField), nullptr, 0);
                other->InvalidateWindows(known ? &bounds : nullptr);
            }
        }
    }

    // Breadth first from the command's own symbol: every symbol of the
    // branch that owns a lower level, each drawing once.
    std::deque<std::pair<OVObjectId, int32_t>> pending{{m_symbol, m_drawing}};
    std::set<int32_t> visited;
    while (!pending.empty()) {
        const auto [id, number] = pending.front();
        pending.pop_front();
        OVDrawing* holder = m_document->GetDrawing(number);
        const OVObjectRecord* record = holder ? holder->GetObject(id) : nullptr;
        const int32_t below = record ? record->lowerDrawing : 0;
        OVDrawing* lowerDrawing = below ? m_document->GetDrawing(below) : nullptr;
        // The visited set also ends the walk if drawings lead back to one another.
        if (!lowerDrawing || !visited.insert(below).second)
            continue;
        if (!Append(m_branch, BranchEntry{id, below}))
            return false;
        // False hides the frames of this drawing; Undo passes true to bring them back.
        lowerDrawing->NotifyFrames(false);
        for (OVObjectId child = lowerDrawing->FirstObject(kFilterAllListed); child != 0;
             child = lowerDrawing->NextObject(child, kFilterAllListed))
            if (lowerDrawing->GetObject(child)->lowerDrawing != 0)
                pending.emplace_back(child, below);
    }
    // Comes after the walk, which starts from the symbol's lowerDrawing and would find nothing
    // once that is 0.
    DetachBranch();
    m_done = 1;
    return true;
}

// The command's symbol lets go of its lower level: its badge disappears.
void DeleteDwgCmd::DetachBranch()
{
    OVDrawing* drawing = m_document->GetDrawing(m_drawing);
    OVObjectRecord* symbol = drawing ? drawing->GetObject(m_symbol) : nullptr;
    if (!symbol)
        return;
    // Redrawn on both sides of the change, so that the symbol's area is covered as it looked
    // before and as it looks after.
    drawing->RedrawObject(m_symbol);
    symbol->lowerDrawing = 0;
    drawing->RedrawObject(m_symbol);
}

bool DeleteDwgCmd::Undo(VCommandTarget*)
{
    if (!m_document)
        return false;
    for (uint32_t i = 1; i <= GetBranchCount(); ++i) {
        const BranchEntry entry = GetBranchEntry(i);
        if (OVDrawing* branch = m_document->GetDrawing(entry.drawing))
            branch->NotifyFrames(true);
        // Entry 1 is the command's own symbol, the only one whose lowerDrawing was set to 0. The
        // deeper symbols kept theirs, so showing their frames is enough.
        if (i == 1) {
            OVDrawing* drawing = m_document->GetDrawing(m_drawing);
            if (OVObjectRecord* symbol = drawing ? drawing->GetObject(m_symbol) : nullptr) {
                drawing->RedrawObject(m_symbol);
                symbol->lowerDrawing = entry.drawing;
                drawing->RedrawObject(m_symbol);
            }
        }
    }
    m_done = 0;
    RestoreSavedLinks();
    return true;
}

// Writes the saved bytes back unchanged. Without a fields database or link field the loop does not
// run, and an object that is gone or has no fields record is skipped.
void DeleteDwgCmd::RestoreSavedLinks()
{
    VDBAccess* fields = m_document->GetFieldsDatabase();
    const int32_t linkField = m_document->GetDataKeyField(kKeyOffPageConectors);
    for (uint32_t i = 1; fields && linkField != 0 && i <= GetSavedLinkCount(); ++i) {
        const SavedLink saved = ElementOf<SavedLink>(m_savedLinks, i);
        OVDrawing* drawing = m_document->GetDrawing(saved.drawing);
        const OVObjectRecord* record = drawing ? drawing->GetObject(saved.object) : nullptr;
        if (!record || !record->fieldsRecord)
            continue;
        fields->SetField(record->fieldsRecord, uint32_t(linkField), saved.bytes, sizeof(saved.bytes));
        drawing->RedrawObject(saved.object);
    }
}

// The counterpart for Redo: it empties exactly the links that Do recorded instead of searching for
// them again. The list is left alone, so the next Undo can still restore them.
void DeleteDwgCmd::EmptySavedLinks()
{
    VDBAccess* fields = m_document->GetFieldsDatabase();
    const int32_t linkField = m_document->GetDataKeyField(kKeyOffPageConectors);
    for (uint32_t i = 1; fields && linkField != 0 && i <= GetSavedLinkCount(); ++i) {
        const SavedLink saved = ElementOf<SavedLink>(m_savedLinks, i);
        OVDrawing* drawing = m_document->GetDrawing(saved.drawing);
        const OVObjectRecord* record = drawing ? drawing->GetObject(saved.object) : nullptr;
        if (!record || !record->fieldsRecord)
            continue;
        // Measured and invalidated before the field is emptied, while the bounds still include the
        // link; the redraw afterwards covers the new look.
        VRect bounds;
        SymbolManager* manager = drawing->GetObjectManager(saved.object);
        const bool known = manager && manager->GetBounds(saved.drawing, saved.object, &bounds);
        drawing->InvalidateWindows(known ? &bounds : nullptr);
        fields->SetField(record->fieldsRecord, uint32_t(linkField), nullptr, 0);
        drawing->RedrawObject(saved.object);
    }
}

bool DeleteDwgCmd::Redo(VCommandTarget*)
{
    if (!m_document)
        return false;
    EmptySavedLinks();
    for (uint32_t i = 1; i <= GetBranchCount(); ++i)
        if (OVDrawing* branch = m_document->GetDrawing(GetBranchEntry(i).drawing))
            branch->NotifyFrames(false);
    DetachBranch();
    m_done = 1;
    return true;
}

bool DeleteDwgCmd::Commit(VCommandTarget*)
{
    // An undone or never executed command has nothing to delete, which counts as success.
    if (!m_document || !m_done)
        return true;
    // Deleting a drawing closes its frames.
    for (uint32_t i = GetBranchCount(); i >= 1; --i)
        m_document->DeleteDrawing(GetBranchEntry(i).drawing);
    m_done = 0;
    return true;
}
