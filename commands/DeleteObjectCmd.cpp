/*
 * Deletes the selected objects of a drawing along with the lines attached to them, first only by
 * hiding them. Do lists the objects, giving those with a lower level a DeleteDwgCmd of their own,
 * and Hide then unlists them, cuts their links and updates line crossings. Undo reverses these
 * steps from the same entries, and Redo calls Hide again. The objects stay in the document until
 * Commit, which disposes of them only while m_hidden is set.
 */
#include "commands/DeleteObjectCmd.h"

#include "commands/DeleteDwgCmd.h"
#include "commands/EditCommandSupport.h"
#include "commands/LineCrossingUpdates.h"
#include "commands/ObjectDisposal.h"
#include "foundation/VList.h"
#include "framework/AfxMessageBox.h"
#include "framework/ModalSeam.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVDrawingWindow.h"
#include "resources/resource.h"
#include "symbols/OVObjectKind.h"

#include <cstring>
#include <unordered_set>
#include <vector>

namespace {

using editcmd::NewOrNull;

constexpr uint32_t kListCapacity = 5;
constexpr uint32_t kListGrowBy = 5;
// Up to this many objects repaint one by one; more repaint the windows once.
constexpr uint32_t kObjectsRedrawnOneByOne = 64;

} // namespace

void DeleteObjectCmd::Release()
{
    // The lower-level commands belong to the deletion and go with it.
    if (VList* entries = m_entries) {
        m_entries = nullptr;
        for (uint32_t i = 1; i <= entries->GetCount(); ++i) {
            auto* entry = static_cast<Entry*>(entries->ElementAt(i));
            // The entry lets go of its command before Perform finishes and deletes it, so the list
            // never holds a pointer to a deleted command.
            if (DeleteDwgCmd* lower = entry->lowerLevel) {
                entry->lowerLevel = nullptr;
                lower->Perform(nullptr, VCommand::kFinish | VCommand::kDelete);
            }
        }
        entries->Release();
    }
    m_links.Clear();
    m_document = nullptr;
    VCommand::Release();
}

bool DeleteObjectCmd::Init(OVDrawing* drawing, bool quiet)
{
    OVDocument* document = drawing ? drawing->GetOwnerDocument() : nullptr;
    if (!document || drawing->GetNumber() == 0)
        return false;
    // A list made by an earlier Init is kept, so calling Init again does not leak it.
    if (!m_entries) {
        VList* entries = NewOrNull<VList>();
        if (!entries)
            return false;
        if (!entries->Init(sizeof(Entry), kListCapacity, kListGrowBy)) {
            entries->Release();
            return false;
        }
        m_entries = entries;
    }
    m_document = document;
    m_drawing = drawing->GetNumber();
    m_quiet = quiet ? 1 : 0;
    m_hidden = 0;
    return InitCommand(kCommandId, true, true);
}

bool DeleteObjectCmd::MatchesCommandId(VCommandTarget* window, int32_t commandId, int32_t)
{
    OVDrawing* drawing = editcmd::DrawingOfChartWindow(window);
    return commandId == kClearCommand && drawing && drawing->CountSelected() > 0;
}

VCommand* DeleteObjectCmd::CreateForCommand(VCommandTarget* window, int32_t, int32_t)
{
    OVDrawing* drawing = editcmd::DrawingOfChartWindow(window);
    if (!drawing)
        return nullptr;
    return NewInitialised<DeleteObjectCmd>(drawing, false);
}

uint32_t DeleteObjectCmd::GetEntryCount() const { return m_entries ? m_entries->GetCount() : 0; }

// Returns a copy, zero-filled for an index outside 1 to the count. The lowerLevel pointer in the
// copy still belongs to the list.
DeleteObjectCmd::Entry DeleteObjectCmd::GetEntry(uint32_t index) const
{
    Entry entry = {};
    if (m_entries && index >= 1 && index <= m_entries->GetCount())
        std::memcpy(&entry, m_entries->ElementAt(index), sizeof(entry));
    return entry;
}

// On success the list takes over entry.lowerLevel, which Release later finishes; on failure the
// caller still owns it.
bool DeleteObjectCmd::AppendEntry(const Entry& entry)
{
    const uint32_t slot = m_entries ? m_entries->Insert(0) : 0;
    void* element = slot ? m_entries->ElementAt(slot) : nullptr;
    if (!element)
        return false;
    std::memcpy(element, &entry, sizeof(entry));
    return true;
}

// True to go on: nothing to ask, a quiet deletion, or OK.
bool DeleteObjectCmd::AskAboutLowerLevels(VCommandTarget* target, OVDrawing& drawing) const
{
    // Without a drawing window there is nowhere to show the question, so the deletion goes on as
    // if it were quiet.
    auto* window = dynamic_cast<OVDrawingWindow*>(target);
    if (!window || m_quiet)
        return true;
    bool owns = false;
    // Stops at the first selected object that owns a lower level, so the question comes once
    // however many there are.
    for (OVObjectId id = drawing.FirstObject(kFilterEditableSelection); id != 0 && !owns;
         id = drawing.NextObject(id, kFilterEditableSelection))
        owns = drawing.GetObject(id)->lowerDrawing != 0;
    if (!owns)
        return true;
    const std::string text = AfxLoadString(IDS_DELETE_LOWER_LEVEL);
    const std::string caption = AfxLoadString(IDS_DELETE_WARNING);
    return ModalSeam::ShowMessageBox(window->GetWindowHandle(), text.c_str(), caption.c_str(),
                                     MB_OKCANCEL | MB_ICONWARNING) != IDCANCEL;
}

bool DeleteObjectCmd::Do(VCommandTarget* target)
{
    OVDrawing* drawing = m_document ? m_document->GetDrawing(m_drawing) : nullptr;
    if (!drawing || !m_entries)
        return false;
    // Locked objects are never deleted.
    const OVObjectFilter lockedSelection = kFilterSelection | kFilterLocked;
    // Ids are collected first, because deselecting during the walk would change the very selection
    // being walked.
    std::vector<OVObjectId> locked;
    for (OVObjectId id = drawing->FirstObject(lockedSelection); id != 0; id = drawing->NextObject(id, lockedSelection))
        locked.push_back(id);
    for (OVObjectId id : locked)
        drawing->SelectObject(false, id);
    if (!AskAboutLowerLevels(target, *drawing))
        return false;

    // Holds the ids already listed, so that no object gets two entries. A selected line attached
    // to a selected box is recorded here and skipped when the attached lines are added.
    std::unordered_set<OVObjectId> recorded;
    for (OVObjectId id = drawing->FirstObject(kFilterEditableSelection); id != 0;
         id = drawing->NextObject(id, kFilterEditableSelection)) {
        // The drawing must not go on naming an object as last selected once it is hidden.
        if (drawing->lastSelected == id)
            drawing->lastSelected = 0;
        Entry entry{id, nullptr};
        if (drawing->GetObject(id)->lowerDrawing != 0) {
            auto* lower = NewOrNull<DeleteDwgCmd>();
            if (lower && lower->Init(drawing, id))
                entry.lowerLevel = lower;
            else
                delete lower;
        }
        if (!AppendEntry(entry)) {
            // This command is not in the list yet, so Release would not find it; it has to be
            // finished here.
            if (entry.lowerLevel)
                entry.lowerLevel->Perform(nullptr, VCommand::kFinish | VCommand::kDelete);
            return false;
        }
        recorded.insert(id);
    }
    if (GetEntryCount() == 0)
        return false; // nothing to delete: no undo entry

    // The connecting lines attached to the objects go with them.
    VList attached;
    if (!attached.Init(sizeof(Entry), kListCapacity, kListGrowBy) ||
        !drawing->CollectAttachedLines(&attached, &attached, true, true))
        return false;
    for (uint32_t i = 1; i <= attached.GetCount(); ++i) {
        OVObjectId line = 0;
        // Only the object id at the start of each element is read; the rest of the Entry-sized
        // slot is ignored.
        std::memcpy(&line, attached.ElementAt(i), sizeof(line));
        if (recorded.insert(line).second && !AppendEntry(Entry{line, nullptr}))
            return false;
    }
    Hide(*drawing, target, false);
    return true;
}

// Shared by Do and Redo. With `redo` set, the lower-level commands replay what they recorded;
// otherwise they run for the first time and record it.
void DeleteObjectCmd::Hide(OVDrawing& drawing, VCommandTarget* target, bool redo)
{
    // With 64 entries each object is redrawn by itself; with 65 the loop redraws none and the
    // windows are invalidated once at the end.
    const bool redrawEach = GetEntryCount() <= kObjectsRedrawnOneByOne;
    std::vector<OVObjectId> lines;
    std::vector<OVObjectId> hidden;
    for (uint32_t i = 1; i <= GetEntryCount(); ++i) {
        const Entry entry = GetEntry(i);
        if (entry.lowerLevel) {
            if (redo)
                entry.lowerLevel->Redo(target);
            else
                entry.lowerLevel->Do(target);
        }
        const OVObjectRecord* record = drawing.GetObject(entry.object);
        if (!record)
            continue;
        // Asked for while the object is still listed; Undo, in turn, lists the object first and
        // redraws it afterwards.
        if (redrawEach)
            drawing.RedrawObject(entry.object);
        drawing.SetObjectListed(false, entry.object);
        hidden.push_back(entry.object);
        if (record->kind == kKindConnectingLine)
            lines.push_back(entry.object);
    }
    // Once every object is hidden: links between hidden objects stay.
    m_links.Clear();
    m_links.Unlink(*m_document, m_drawing, hidden);
    RemoveLineCrossings(*m_document, m_drawing, lines);
    if (!redrawEach)
        drawing.InvalidateAllWindows();
    m_hidden = 1;
}

bool DeleteObjectCmd::Undo(VCommandTarget* target)
{
    OVDrawing* drawing = m_document ? m_document->GetDrawing(m_drawing) : nullptr;
    if (!drawing)
        return false;
    const bool redrawEach = GetEntryCount() <= kObjectsRedrawnOneByOne;
    std::vector<OVObjectId> lines;
    for (uint32_t i = 1; i <= GetEntryCount(); ++i) {
        const Entry entry = GetEntry(i);
        const OVObjectRecord* record = drawing->GetObject(entry.object);
        if (!record)
            continue;
        // Listed again before the lower level is undone, because that step redraws the symbol to
        // bring back its badge.
        drawing->SetObjectListed(true, entry.object);
        if (entry.lowerLevel)
            entry.lowerLevel->Undo(target);
        if (redrawEach)
            drawing->RedrawObject(entry.object);
        if (record->kind == kKindConnectingLine)
            lines.push_back(entry.object);
    }
    // Waits until the loop has listed the objects again, so that both ends of a link between two
    // of them are back. Crossings are updated after that, once the lines have their links.
    m_links.Relink(*m_document, m_drawing);
    UpdateLineCrossings(*m_document, m_drawing, lines);
    if (!redrawEach)
        drawing->InvalidateAllWindows();
    m_hidden = 0;
    return true;
}

bool DeleteObjectCmd::Redo(VCommandTarget* target)
{
    OVDrawing* drawing = m_document ? m_document->GetDrawing(m_drawing) : nullptr;
    if (!drawing)
        return false;
    Hide(*drawing, target, true);
    return true;
}

bool DeleteObjectCmd::Commit(VCommandTarget* target)
{
    OVDrawing* drawing = m_document ? m_document->GetDrawing(m_drawing) : nullptr;
    // After an Undo m_hidden is 0, so the objects now back in the drawing are left alone and the
    // commit still succeeds.
    if (!drawing || !m_hidden)
        return true;
    for (uint32_t i = 1; i <= GetEntryCount(); ++i) {
        const Entry entry = GetEntry(i);
        // An object may already be gone, for instance when disposing of an earlier entry took it
        // along.
        if (!drawing->GetObject(entry.object))
            continue;
        // The branch goes first; deleting its drawings closes their frames.
        if (entry.lowerLevel)
            entry.lowerLevel->Commit(target);
        DisposeObject(*drawing, entry.object);
    }
    // A second Commit now finds nothing to do.
    m_hidden = 0;
    return true;
}
