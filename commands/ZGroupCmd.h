// Group and Ungroup: makes one group object of the selected top-level
// objects (with the connecting lines between them), or dissolves a selected
// group. Undo of an Ungroup makes a new group object from the saved members
// and their rectangles; a step that fails puts every member's group and
// selection back and deletes a group object it made.
#pragma once

#include "foundation/VCommand.h"
#include "foundation/VRect.h"
#include "model/OVObjectRecord.h"

#include <cstdint>
#include <vector>

class OVDocument;
struct OVDrawing;

class ZGroupCmd : public VCommand {
    V_DECLARE_CLASS(ZGroupCmd, VCommand)
    V_DECLARE_NEW(ZGroupCmd)
    V_DESTRUCTOR_RELEASES(ZGroupCmd)

    static constexpr int32_t kGroupCommand = 32127;
    static constexpr int32_t kUngroupCommand = 32128;

    struct Member {
        OVObjectId id;
        VRect rect;
    };

    ZGroupCmd() { RegisterOwnClass(); }
    void Release() override;

    bool Init(OVDrawing* drawing, int32_t commandId);

    bool MatchesCommandId(VCommandTarget* window, int32_t commandId, int32_t extra) override;
    virtual VCommand* CreateForCommand(VCommandTarget* window, int32_t commandId, int32_t value);

    bool Do(VCommandTarget* target) override;
    bool Undo(VCommandTarget* target) override;
    bool Redo(VCommandTarget* target) override;

    OVObjectId GetGroupId() const { return m_groupId; }
    const std::vector<Member>& GetSavedMembers() const { return m_saved; }

private:
    bool DoGroup(OVDrawing& drawing);
    bool DoUngroup(OVDrawing& drawing);
    // Makes a group of `members` (in order), each deselected and pointed at
    // it, and selects it; on failure everything is put back.
    bool MakeGroup(OVDrawing& drawing, const std::vector<Member>& members);
    // Frees the members of `group`, selects them and deletes the group.
    bool Dissolve(OVDrawing& drawing, OVObjectId group, bool saveMembers);

    uint8_t m_group = 0;
    OVDocument* m_document = nullptr;
    int32_t m_drawing = 0;
    OVObjectId m_groupId = 0;
    std::vector<Member> m_saved;
};

// How a group's member list is written: the group manager's SetMembers, or
// what a test installs to make the write fail. Null puts the manager back.
using GroupMemberWriter = bool (*)(int32_t drawing, OVObjectId group, const std::vector<ZGroupCmd::Member>& members);
void SetGroupMemberWriter(GroupMemberWriter writer);
