// Gives every symbol of one custom shape, in every drawing of the document's
// hierarchy, the shape's standard size with its top-left corner kept (what
// the shape editor's Resize Existing does when the editor closes). Undo gives
// each symbol its former size back, Redo the standard size again.
#pragma once

#include "foundation/VCommand.h"
#include "foundation/VPoint.h"
#include "model/OVObjectRecord.h"

#include <cstdint>
#include <vector>

class OVDocument;

class OVSetAllStdSizeCmd : public VCommand {
    V_DECLARE_CLASS(OVSetAllStdSizeCmd, VCommand)
    V_DECLARE_NEW(OVSetAllStdSizeCmd)
    V_DESTRUCTOR_RELEASES(OVSetAllStdSizeCmd)

    static constexpr int32_t kCommandId = 1;

    struct Entry {
        int32_t drawing;
        OVObjectId symbol;
        int16_t height; // before the change
        int16_t width;
    };

    OVSetAllStdSizeCmd() { RegisterOwnClass(); }
    void Release() override;

    // False without the document or for an id that is no custom shape.
    bool Init(OVDocument* document, int32_t shapeId);

    // True when at least one symbol was resized.
    bool Do(VCommandTarget* target) override;
    bool Undo(VCommandTarget* target) override;
    bool Redo(VCommandTarget* target) override;

    const std::vector<Entry>& GetEntries() const { return m_entries; }

private:
    bool StandardSize(VPoint* size) const;
    // Each recorded symbol's rectangle from its top-left corner and a size.
    bool Resize(bool standard);

    OVDocument* m_document = nullptr;
    int32_t m_shape = 0;
    std::vector<Entry> m_entries;
};
