// The undoable change of the document's default line path or default begin,
// inside or end arrowhead, which new lines receive.
#pragma once

#include "foundation/VCommand.h"

#include <cstdint>

struct OVDocDefaults;

class DSetArrowCmd : public VCommand {
    V_DECLARE_CLASS(DSetArrowCmd, VCommand)
    V_DECLARE_NEW(DSetArrowCmd)

    DSetArrowCmd() { RegisterOwnClass(); }

    // False for an id that is no path or arrowhead.
    bool Init(VCommandTarget* window, int32_t commandId);

    bool MatchesCommandId(VCommandTarget* window, int32_t commandId, int32_t extra) override;
    bool Do(VCommandTarget* target) override;
    bool Undo(VCommandTarget* target) override;
    bool Redo(VCommandTarget* target) override;
    virtual VCommand* CreateForCommand(VCommandTarget* window, int32_t commandId, int32_t value);

private:
    static OVDocDefaults* DefaultsOf(VCommandTarget* window);
    void Store(OVDocDefaults& defaults, int32_t value);

    int32_t m_savedValue = 0; // the whole default, so undo gives back every byte of the path
    int16_t m_newValue = 0;
    int16_t m_which = 0;
};
