// The undoable removal of a shape from the document's shape table. Do takes
// the shape off the palette, Undo puts it back at its old position; the
// shape's drawing is deleted only when the command leaves the history with
// the deletion in effect.
#pragma once

#include "foundation/VCommand.h"
#include "model/OVIdentityStamp.h"

#include <cstdint>

class OVDocument;
class OVShapeArray;

class OVShapeDeleter : public VCommand {
    V_DECLARE_CLASS(OVShapeDeleter, VCommand)
    V_DECLARE_NEW(OVShapeDeleter)

    static constexpr int32_t kCommandId = 1;

    OVShapeDeleter() { RegisterOwnClass(); }

    // False when the id is not in the table.
    bool Init(OVDocument* document, OVShapeArray* shapes, int32_t id);

    bool Do(VCommandTarget* target) override;
    bool Undo(VCommandTarget* target) override;
    bool Redo(VCommandTarget* target) override;
    bool Commit(VCommandTarget* target) override;

    int32_t GetShapeId() const { return m_id; }
    uint32_t GetPosition() const { return m_position; }

private:
    // The document is the one the command was made for and still carries
    // the stamp it had then.
    bool DocumentUnchanged(VCommandTarget* target) const;
    // Redraws the palette and takes its current tool into the defaults.
    void SyncPalette();

    OVDocument* m_document = nullptr;
    OVShapeArray* m_shapes = nullptr;
    OVIdentityStamp m_stamp = {};
    int32_t m_id = 0;
    uint32_t m_position = 0;
};
