// The undoable change of the document's default line modes (Curved Line,
// Dashed Line) and of the two automatic modes Auto Chart and Star Burst,
// which exclude each other. The Lines menu items of the main window show
// the new state.
#pragma once

#include "foundation/VCommand.h"

#include <cstdint>

struct OVDocDefaults;

class DCharModeCmd : public VCommand {
    V_DECLARE_CLASS(DCharModeCmd, VCommand)
    V_DECLARE_NEW(DCharModeCmd)

    static constexpr int32_t kCurvedLine = 32061;
    static constexpr int32_t kDashedLine = 32062;
    static constexpr int32_t kAutoChart = 32063;
    static constexpr int32_t kStarBurst = 32064;

    DCharModeCmd() { RegisterOwnClass(); }

    // False for an id other than the four modes.
    bool Init(int32_t commandId);

    bool MatchesCommandId(VCommandTarget* window, int32_t commandId, int32_t extra) override;
    bool Do(VCommandTarget* target) override;
    bool Undo(VCommandTarget* target) override;
    bool Redo(VCommandTarget* target) override;
    virtual VCommand* CreateForCommand(VCommandTarget* window, int32_t commandId, int32_t value);

private:
    static OVDocDefaults* DefaultsOf(VCommandTarget* window);
    static void CheckItem(int32_t id, bool checked);
    static void CheckLineModes(int32_t modes);

    int32_t m_mode = 0;
    int32_t m_newModes = 0;
    int32_t m_savedValue = 0;
};
