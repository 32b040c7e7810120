// The manager of groups (kind 22). A group's members stay ordinary objects of
// the drawing; its GroupInfo field lists them with their rectangles in a
// reference frame, and the group draws, resizes, turns, hits and connects
// through them, each member placed from the frame into the group's
// rectangle. Byte 11 of GroupInfo says that a member changed by itself since
// the frame was measured; the next operation on the group measures it again.
//
// A damaged file can make a group its own member, directly or through nested
// groups: every walk over members stops at a group already on the way.
#pragma once

#include "symbols/SymbolManager.h"

#include <vector>

class VDBAccess;

class GroupSymbolManager : public SymbolManager {
    V_DECLARE_CLASS(GroupSymbolManager, SymbolManager)
    V_DECLARE_NEW(GroupSymbolManager)

    // The layout of GroupInfo: a 28-byte head, then 12 bytes per member.
    static constexpr uint32_t kFrameOffset = 0;
    static constexpr uint32_t kCountOffset = 8;
    static constexpr uint32_t kStaleFlagOffset = 11;
    static constexpr uint32_t kDrawingOffset = 12;
    static constexpr uint32_t kHeadSize = 28;
    static constexpr uint32_t kEntrySize = 12;

    // One member: its id and its rectangle in the reference frame.
    struct Member {
        OVObjectId id = 0;
        VRect rect;
    };
    // GroupInfo as read; only the members whose bytes are there.
    struct Info {
        VRect frame;
        bool stale = false;
        int32_t drawing = 0;
        std::vector<Member> members;
    };

    GroupSymbolManager() { RegisterOwnClass(); }

    // Writes the group's GroupInfo from `members` in list order and sets the
    // group's rectangle to the union of the members' stored rectangles.
    bool SetMembers(int32_t drawing, OVObjectId group, const std::vector<Member>& members);
    // Measures the frame again from the members' current rectangles and sets
    // the group's rectangle to it.
    bool RecomputeGroupBounds(int32_t drawing, OVObjectId group);
    // Marks the group's member frame stale. False when the object is not a
    // group with a fields record, or its GroupInfo is missing or too short
    // to hold the flag.
    static bool MarkGroupDirty(OVDocument& document, int32_t drawing, OVObjectId group);

    // GroupInfo of a fields record; false when it is missing or shorter than
    // its head.
    bool ReadInfo(uint32_t fieldsRecord, Info* info) const;
    bool WriteInfo(uint32_t fieldsRecord, const Info& info);

    // ---- The operations --------------------------------------------------

    bool IsTextField(int32_t drawing, OVObjectId object, int32_t fieldId) override;
    bool Rotate(int32_t drawing, OVObjectId object, VPoint pivot, uint16_t flags) override;
    bool SetRect(int32_t drawing, OVObjectId object, const VRect& rect, bool keepPoints) override;
    bool GetConnectionPoint(int32_t drawing, OVObjectId object, VPoint from, VPoint toward, VPoint* point) override;
    bool CanConnect(int32_t drawing, OVObjectId object) override;
    bool ShowsSymbolNumber(int32_t drawing, OVObjectId object) override;
    bool AddOutline(int32_t kind, const VRect& rect, uint32_t fieldsRecord, imgPort* port) override;
    bool DrawBody(int32_t kind, const VRect& rect, uint32_t fieldsRecord, imgPort* port) override;
    bool Draw(int32_t drawing, OVObjectId object, imgPort* port) override;
    int32_t HitObject(int32_t drawing, OVObjectId object, VPoint point) override;

    // The turn that undoes `flags` on a rectangle turned about its own centre.
    static uint16_t InverseTurn(uint16_t flags);

private:
    enum DrawMode { kDrawBodies = 1, kAddOutlines = 2, kDrawWhole = 3 };
    bool DrawMembers(const VRect& target, uint32_t fieldsRecord, DrawMode mode, imgPort* port);
    // The group's record and GroupInfo, measured again first when stale.
    OVObjectRecord* LockGroup(int32_t drawing, OVObjectId group, Info* info);
    bool ClearStale(uint32_t fieldsRecord);
};
