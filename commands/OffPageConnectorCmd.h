// Stores a new off-page connector: the document's pending link, completed by
// the click into its end drawing, goes under the source symbol's link key.
// Undo empties the symbol's link again and Redo stores it once more.
#pragma once

#include "foundation/VCommand.h"
#include "model/OVLinkRecord.h"
#include "model/OVObjectRecord.h"

#include <cstdint>

class OVDocument;
class OVDrawingWindow;

class OffPageConnectorCmd : public VCommand {
    V_DECLARE_CLASS(OffPageConnectorCmd, VCommand)
    V_DECLARE_NEW(OffPageConnectorCmd)
    V_DESTRUCTOR_RELEASES(OffPageConnectorCmd)

    static constexpr int32_t kCommandId = 32904;

    OffPageConnectorCmd() { RegisterOwnClass(); }
    void Release() override;

    // `window` is the view that took the click into the end drawing. Takes
    // the document's pending link, whose block is freed: no link is pending
    // after it. False, leaving the pending link, when the drawing is missing,
    // no link is pending, or the view edits a shape or the master page.
    bool Init(OVDrawingWindow* window);

    bool Do(VCommandTarget* target) override;
    bool Undo(VCommandTarget* target) override;
    bool Redo(VCommandTarget* target) override;

    const OVLinkRecord& GetLink() const { return m_link; }

private:
    // The symbol the record names, null when it is gone.
    OVObjectRecord* Source(OVObjectId* id) const;
    bool Store(bool present);

    OVDrawingWindow* m_window = nullptr;
    OVDocument* m_document = nullptr;
    int32_t m_drawing = 0;
    OVObjectId m_selected = 0;
    OVLinkRecord m_link = {};
};
