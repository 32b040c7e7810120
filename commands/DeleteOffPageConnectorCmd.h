// "De&lete Off Page Connector": the links of the selected, unlocked objects
// are emptied, whatever their kind; each is kept whole (272 bytes) so that
// Undo stores it back exactly. Objects without a link are passed over.
#pragma once

#include "foundation/VCommand.h"
#include "model/OVLinkRecord.h"

#include <cstdint>
#include <vector>

class OVDocument;
class OVDrawingWindow;

class DeleteOffPageConnectorCmd : public VCommand {
    V_DECLARE_CLASS(DeleteOffPageConnectorCmd, VCommand)
    V_DECLARE_NEW(DeleteOffPageConnectorCmd)
    V_DESTRUCTOR_RELEASES(DeleteOffPageConnectorCmd)

    static constexpr int32_t kCommandId = 32904;
    static constexpr int32_t kMenuCommand = 32905;

    DeleteOffPageConnectorCmd() { RegisterOwnClass(); }
    void Release() override;

    bool Init(OVDrawingWindow* window);

    bool Do(VCommandTarget* target) override;
    bool Undo(VCommandTarget* target) override;
    bool Redo(VCommandTarget* target) override;

    // The links taken away, each with the drawing and object it was taken from.
    const std::vector<OVLinkRecord>& GetEntries() const { return m_entries; }

private:
    bool Empty(const OVLinkRecord& entry);

    OVDrawingWindow* m_window = nullptr;
    OVDocument* m_document = nullptr;
    int32_t m_drawing = 0;
    std::vector<OVLinkRecord> m_entries;
};
