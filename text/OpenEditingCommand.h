// The undo record of one in-place edit of a field: it keeps the value the
// field had when the editing began. Undo and Redo each swap the field's
// value with the kept one, recalculate the formulas that read the field and
// redraw the object.
#pragma once

#include "foundation/VCommand.h"
#include "model/OVObjectRecord.h"

#include <cstdint>
#include <vector>

class OVDocument;
class OVDrawingWindow;

class OpenEditingCommand : public VCommand {
    V_DECLARE_CLASS(OpenEditingCommand, VCommand)
    V_DECLARE_NEW(OpenEditingCommand)

    static constexpr int32_t kCommandId = 1;

    OpenEditingCommand() { RegisterOwnClass(); }

    // Binds the command to the view's document and drawing, the object and
    // the field; false when the view shows no document.
    bool Init(OVDrawingWindow* view, OVObjectId object, int32_t field);

    // Keeps the field's current value (nothing for an empty field); false
    // when the drawing or the object is gone.
    bool Do(VCommandTarget* target) override;
    bool Undo(VCommandTarget* target) override;
    bool Redo(VCommandTarget* target) override;

    const std::vector<uint8_t>& SavedValue() const { return m_saved; }

private:
    bool Swap(VCommandTarget* target);

    OVDocument* m_document = nullptr;
    int32_t m_drawing = 0;
    OVObjectId m_object = 0;
    int32_t m_field = 0;
    std::vector<uint8_t> m_saved;
};
