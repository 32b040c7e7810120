/*
 * Turns objects into a group and back, with two routines doing the work for Do, Undo and Redo.
 * MakeGroup builds a group object from a member list, and Dissolve frees the members of a group
 * and deletes it. m_saved carries the members between them, and m_groupId names the group that a
 * later Undo or Redo has to dissolve. m_group tells which of the two commands this is, and Redo
 * flips it for a moment to run Undo the other way round.
 */
#include "commands/ZGroupCmd.h"

#include "commands/EditCommandSupport.h"
#include "foundation/VList.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "symbols/GroupSymbolManager.h"
#include "symbols/OVObjectKind.h"

#include <cstring>

namespace {

// Shared by all ZGroupCmd objects; while it is set, WriteMembers does not reach the group manager
// at all.
GroupMemberWriter g_memberWriter = nullptr;

// Up to this many members repaint one by one; more repaint the windows once.
constexpr size_t kMembersRedrawnOneByOne = 64;

bool WriteMembers(OVDocument& document, int32_t drawing, OVObjectId group, const std::vector<ZGroupCmd::Member>& members)
{
    if (g_memberWriter)
        return g_memberWriter(drawing, group, members);
    auto* manager = dynamic_cast<GroupSymbolManager*>(document.GetSymbolManager(kKindGroup));
    if (!manager)
        return false;
    std::vector<GroupSymbolManager::Member> entries;
    // The entries keep the order of `members`, so the group stores them in the order the caller
    // chose.
    entries.reserve(members.size());
    for (const ZGroupCmd::Member& member : members)
        entries.push_back({member.id, member.rect});
    return manager->SetMembers(drawing, group, entries);
}

// Top-level unlocked selected objects, and how many of them are groups.
void CountTopLevelSelection(OVDrawing& drawing, int32_t* topLevel, int32_t* groups)
{
    *topLevel = *groups = 0;
    for (OVObjectId id = drawing.FirstObject(kFilterEditableSelection); id != 0;
         id = drawing.NextObject(id, kFilterEditableSelection)) {
        const OVObjectRecord* record = drawing.GetObject(id);
        // Objects inside a group are not counted; only the outermost ones decide whether a command
        // is available.
        if (record->groupId != 0)
            continue;
        ++*topLevel;
        if (record->kind == kKindGroup)
            ++*groups;
    }
}

} // namespace

void SetGroupMemberWriter(GroupMemberWriter writer)
{
    g_memberWriter = writer;
}

void ZGroupCmd::Release()
{
    m_saved.clear();
    m_saved.shrink_to_fit();
    m_document = nullptr;
    VCommand::Release();
}

bool ZGroupCmd::Init(OVDrawing* drawing, int32_t commandId)
{
    OVDocument* document = drawing ? drawing->GetOwnerDocument() : nullptr;
    if (!document || drawing->GetNumber() == 0)
        return false;
    if (commandId == kGroupCommand)
        m_group = 1;
    else if (commandId == kUngroupCommand)
        m_group = 0;
    else
        return false;
    m_document = document;
    m_drawing = drawing->GetNumber();
    m_groupId = 0;
    m_saved.clear();
    return InitCommand(commandId, true, true);
}

bool ZGroupCmd::MatchesCommandId(VCommandTarget* window, int32_t commandId, int32_t)
{
    if (commandId != kGroupCommand && commandId != kUngroupCommand)
        return false;
    OVDrawing* drawing = editcmd::DrawingOfChartWindow(window);
    if (!drawing || drawing->CountSelected() == 0)
        return false;
    int32_t topLevel = 0, groups = 0;
    CountTopLevelSelection(*drawing, &topLevel, &groups);
    // A selected group and a rectangle count as 2 top-level objects with 1 group: Group is offered
    // and Ungroup is not. Ungroup needs exactly one top-level object, and that must be a group.
    if (commandId == kGroupCommand)
        return topLevel > 1;
    return topLevel == 1 && groups == 1;
}

VCommand* ZGroupCmd::CreateForCommand(VCommandTarget* window, int32_t commandId, int32_t)
{
    return editcmd::MakeForChartWindow<ZGroupCmd>(window, commandId);
}

bool ZGroupCmd::MakeGroup(OVDrawing& drawing, const std::vector<Member>& members)
{
    const OVObjectId group = drawing.NewObject(kKindGroup);
    OVObjectRecord* groupRecord = group ? drawing.GetObject(group) : nullptr;
    if (!groupRecord) {
        if (group)
            drawing.DeleteObject(group);
        return false;
    }
    groupRecord->kind = kKindGroup;

    // Each member as it was, to be put back when a step fails.
    struct Joined {
        OVObjectId id;
        OVObjectId groupBefore;
        bool selectedBefore;
    };
    std::vector<Joined> joined;
    joined.reserve(members.size());
    // Goes through the members backwards, so that if an id was listed twice, the state recorded
    // first, which is the original one, is written last. The group object is deleted only after
    // the members have let go of it.
    auto putBack = [&]() {
        for (auto it = joined.rbegin(); it != joined.rend(); ++it) {
            OVObjectRecord* record = drawing.GetObject(it->id);
            if (!record)
                continue;
            record->groupId = 0;
            drawing.SelectObject(it->selectedBefore, it->id);
            record->groupId = it->groupBefore;
        }
        drawing.InvalidateAllWindows();
        drawing.DeleteObject(group);
    };

    for (const Member& member : members) {
        OVObjectRecord* record = drawing.GetObject(member.id);
        // A missing member, or the new group listed as its own member, undoes the members already
        // joined.
        if (!record || member.id == group) {
            putBack();
            return false;
        }
        // Recorded before the object is changed, so putBack covers this member as well.
        // SelectObject is called with groupId at 0, here as in putBack, and the group is written
        // only afterwards; keep that order.
        joined.push_back({member.id, record->groupId, record->IsSelected()});
        record->groupId = 0;
        drawing.SelectObject(false, member.id);
        record->groupId = group;
    }
    if (!WriteMembers(*m_document, m_drawing, group, members)) {
        putBack();
        return false;
    }
    drawing.SelectObject(true, group);
    drawing.RedrawObject(group);
    // Remembered for the step that dissolves this group. A remade group is a new object, so the id
    // is set again on each success.
    m_groupId = group;
    return true;
}

bool ZGroupCmd::Dissolve(OVDrawing& drawing, OVObjectId group, bool saveMembers)
{
    const OVObjectRecord* groupRecord = drawing.GetObject(group);
    auto* manager = dynamic_cast<GroupSymbolManager*>(m_document->GetSymbolManager(kKindGroup));
    GroupSymbolManager::Info info;
    if (!groupRecord || groupRecord->kind != kKindGroup || !manager ||
        !manager->ReadInfo(groupRecord->fieldsRecord, &info))
        return false;
    // Every member must be there before any is freed.
    for (const GroupSymbolManager::Member& member : info.members)
        if (!drawing.GetObject(member.id))
            return false;
    // Only DoUngroup asks for this. When Undo dissolves a group, m_saved already holds the members
    // it was made from.
    if (saveMembers) {
        m_saved.clear();
        for (const GroupSymbolManager::Member& member : info.members)
            m_saved.push_back({member.id, member.rect});
    }
    // With 64 members each one is redrawn by itself; with 65 the windows are invalidated once and
    // the single redraws are left out.
    const bool oneByOne = info.members.size() <= kMembersRedrawnOneByOne;
    if (!oneByOne)
        drawing.InvalidateAllWindows();
    for (const GroupSymbolManager::Member& member : info.members) {
        OVObjectRecord* record = drawing.GetObject(member.id);
        // A member that no longer points at this group keeps the group it has.
        if (record->groupId == group)
            record->groupId = 0;
        if (!record->IsSelected())
            drawing.SelectObject(true, member.id);
        if (oneByOne)
            drawing.RedrawObject(member.id);
    }
    // The group is redrawn while its record still exists, then deleted after its members are free.
    if (oneByOne)
        drawing.RedrawObject(group);
    drawing.DeleteObject(group);
    if (m_groupId == group)
        m_groupId = 0;
    return true;
}

bool ZGroupCmd::DoGroup(OVDrawing& drawing)
{
    // The connecting lines whose two ends both lie on selected unlocked
    // objects come first.
    VList travelling, rerouted;
    // Nothing has been changed yet, so a failure here needs no putting back.
    if (!travelling.Init(sizeof(OVObjectId), 4, 4) || !rerouted.Init(sizeof(OVObjectId), 4, 4) ||
        !drawing.CollectAttachedLines(&travelling, &rerouted, false, true))
        return false;
    std::vector<Member> members;
    for (uint32_t i = 1; i <= travelling.GetCount(); ++i) {
        OVObjectId line = 0;
        std::memcpy(&line, travelling.ElementAt(i), sizeof(line));
        const OVObjectRecord* record = drawing.GetObject(line);
        if (record && record->groupId == 0)
            members.push_back({line, record->bounds});
    }
    for (OVObjectId id = drawing.FirstObject(kFilterEditableSelection); id != 0;
         id = drawing.NextObject(id, kFilterEditableSelection)) {
        const OVObjectRecord* record = drawing.GetObject(id);
        // Connecting lines are left out because those with both ends selected were added above;
        // the others stay outside the group.
        if (record->groupId == 0 && record->kind != kKindConnectingLine && record->kind != kKindFieldPlaceholder)
            members.push_back({id, record->bounds});
    }
    // The list is complete before MakeGroup starts, since MakeGroup deselects the members and
    // would disturb a walk over the selection.
    if (members.empty() || !MakeGroup(drawing, members))
        return false;
    m_saved = members;
    return true;
}

bool ZGroupCmd::DoUngroup(OVDrawing& drawing)
{
    OVObjectId group = 0;
    for (OVObjectId id = drawing.FirstObject(kFilterEditableSelection); id != 0;
         id = drawing.NextObject(id, kFilterEditableSelection))
        if (drawing.GetObject(id)->groupId == 0) {
            group = id;
            break;
        }
    // Only the first top-level object found is considered; if it is not a group, nothing is
    // dissolved.
    if (!group || drawing.GetObject(group)->kind != kKindGroup)
        return false;
    return Dissolve(drawing, group, true);
}

bool ZGroupCmd::Do(VCommandTarget*)
{
    OVDrawing* drawing = m_document ? m_document->GetDrawing(m_drawing) : nullptr;
    if (!drawing)
        return false;
    return m_group ? DoGroup(*drawing) : DoUngroup(*drawing);
}

bool ZGroupCmd::Undo(VCommandTarget*)
{
    OVDrawing* drawing = m_document ? m_document->GetDrawing(m_drawing) : nullptr;
    if (!drawing)
        return false;
    if (m_group)
        return Dissolve(*drawing, m_groupId, false);
    // Remade from the saved members with their saved rectangles.
    return MakeGroup(*drawing, m_saved);
}

bool ZGroupCmd::Redo(VCommandTarget* target)
{
    // With the flag flipped, Undo of a Group remakes it from m_saved, and Undo of an Ungroup
    // dissolves m_groupId. The second flip restores the flag whether or not the step succeeded.
    m_group = m_group ? 0 : 1;
    const bool done = Undo(target);
    m_group = m_group ? 0 : 1;
    return done;
}
