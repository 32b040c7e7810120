// Bring To Front, Send To Back, Bring Forward and Send Behind: moves the
// selected objects within the drawing's stacking order. The order before
// and after is kept whole, so Undo and Redo put back exactly what was (other
// objects the drawing gained or lost meanwhile do not stand in the way); the
// crossings of the drawing's connecting lines are renewed after each change.
#pragma once

#include "foundation/VCommand.h"
#include "model/OVObjectRecord.h"

#include <cstdint>
#include <vector>

class OVDocument;
struct OVDrawing;

class ChgOrderCmd : public VCommand {
    V_DECLARE_CLASS(ChgOrderCmd, VCommand)
    V_DECLARE_NEW(ChgOrderCmd)
    V_DESTRUCTOR_RELEASES(ChgOrderCmd)

    static constexpr int32_t kBringToFront = 32073;
    static constexpr int32_t kSendToBack = 32074;
    static constexpr int32_t kBringForward = 32075;
    static constexpr int32_t kSendBehind = 32076;

    enum Order : int16_t { kToFront = 0, kToBack = 1, kForward = 2, kBehind = 3 };

    ChgOrderCmd() { RegisterOwnClass(); }
    void Release() override;

    bool Init(OVDrawing* drawing, int32_t commandId);

    bool MatchesCommandId(VCommandTarget* window, int32_t commandId, int32_t extra) override;
    virtual VCommand* CreateForCommand(VCommandTarget* window, int32_t commandId, int32_t value);

    bool Do(VCommandTarget* target) override;
    bool Undo(VCommandTarget* target) override;
    bool Redo(VCommandTarget* target) override;

    // Every object of the drawing, bottom to top, before the change.
    const std::vector<OVObjectId>& GetSavedOrder() const { return m_saved; }

private:
    // Links the drawing's objects that `order` names in that order, bottom
    // first, within the places they hold now (others keep theirs), redraws
    // what moved and renews the lines' crossings.
    bool Restack(OVDrawing& drawing, const std::vector<OVObjectId>& order);

    std::vector<OVObjectId> m_saved;
    std::vector<OVObjectId> m_changed;
    int16_t m_order = kToFront;
    OVDocument* m_document = nullptr;
    int32_t m_drawing = 0;
};
