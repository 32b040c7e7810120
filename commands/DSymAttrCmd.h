// The undoable change of one drawing attribute in the document's defaults,
// the attributes new objects receive: a colour with the pattern it brings,
// a pattern, shadow style, pen width, open outline, corner size or line
// distance.
#pragma once

#include "commands/AttributeChange.h"
#include "foundation/VCommand.h"

#include <cstdint>

class OVDocument;
struct OVDocDefaults;

class DSymAttrCmd : public VCommand {
    V_DECLARE_CLASS(DSymAttrCmd, VCommand)
    V_DECLARE_NEW(DSymAttrCmd)

    DSymAttrCmd() { RegisterOwnClass(); }

    // False unless `window` is a chart window whose document has its
    // defaults, and for an id outside the table or a refused colour index.
    bool Init(VCommandTarget* window, int32_t commandId, int32_t value);

    bool MatchesCommandId(VCommandTarget* window, int32_t commandId, int32_t extra) override;
    bool Do(VCommandTarget* target) override;
    bool Undo(VCommandTarget* target) override;
    bool Redo(VCommandTarget* target) override;
    virtual VCommand* CreateForCommand(VCommandTarget* window, int32_t commandId, int32_t value);

private:
    static OVDocDefaults* DefaultsOf(VCommandTarget* window);
    void Store(OVDocDefaults& defaults, bool saved);

    AttributeChange::What m_what = AttributeChange::kNone;
    VColor m_newColor;
    VColor m_savedColor;
    int32_t m_newValue = 0;
    int32_t m_savedValue = 0;
    uint8_t m_newFlag = 0;
    uint8_t m_savedFlag = 0;
    int16_t m_newCorner = 0;
    int32_t m_savedCorner = 0; // the whole 32-bit default, so undo gives back every byte
    int32_t m_newLineDistance = 0;
    int32_t m_savedLineDistance = 0;
    uint32_t m_commandId = 0;
};
