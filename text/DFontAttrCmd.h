// The undoable change of a document's default text attributes, made when a
// text attribute command finds nothing selected. Do applies the record under
// its mask and keeps the defaults it replaced; Undo and Redo swap the two.
#pragma once

#include "foundation/VCommand.h"
#include "text/OVTextAttr.h"

#include <cstdint>

class OVWindow;

class DFontAttrCmd : public VCommand {
    V_DECLARE_CLASS(DFontAttrCmd, VCommand)
    V_DECLARE_NEW(DFontAttrCmd)

public:
    static constexpr int32_t kCommandId = 32035;

    DFontAttrCmd() { RegisterOwnClass(); }

    // False for a missing record or a view that is not a chart view.
    bool Init(OVWindow* view, const OVTextAttr* record, OVTextAttrMask mask);

    bool Do(VCommandTarget* target) override;
    bool Undo(VCommandTarget* target) override;
    bool Redo(VCommandTarget* target) override { return Undo(target); }

    const OVTextAttr& Record() const { return m_record; }
    OVTextAttrMask Mask() const { return m_mask; }

private:
    OVTextAttr m_record;
    OVTextAttrMask m_mask = 0;
};
