// The undoable insertion of new objects into one drawing. Objects are made
// hidden as they are added and become listed when the command is done;
// undo hides them again, and a command that leaves the history undone
// deletes them. With Auto Chart or Star Burst on, the first Do joins a new
// chartable symbol to the drawing's chart anchor with a connecting line,
// which then comes and goes with the command's other objects.
#pragma once

#include "foundation/VCommand.h"
#include "foundation/VRect.h"
#include "model/OVObjectRecord.h"

#include <cstdint>

class OVDocument;
class VList;
struct OVDrawing;

class CreateSymbolCmd : public VCommand {
    V_DECLARE_CLASS(CreateSymbolCmd, VCommand)
    V_DECLARE_NEW(CreateSymbolCmd)
    V_DESTRUCTOR_RELEASES(CreateSymbolCmd)

    static constexpr int32_t kCommandId = 1;

    // One object the command brings in.
    struct Entry {
        VRect rect;
        int32_t kind;
        OVObjectId object;
    };

    CreateSymbolCmd() { RegisterOwnClass(); }
    void Release() override;

    // Binds the command to a drawing. `interactive` clears the drawing's
    // selection before the objects appear. False without the drawing or its
    // document, or when the entry list cannot be made.
    bool Init(OVDrawing* drawing, bool interactive);
    // A new hidden object of `kind` at `rect` with the document's default
    // attributes; its id, 0 on failure. A custom shape inside its own shape
    // drawing is refused with a beep.
    OVObjectId AddNewSymbol(int32_t kind, const VRect& rect);
    // Records an object already made in the command's drawing.
    bool AddObject(OVObjectId object);

    // Joins `from` to `to` with a new connecting line of the document's
    // default path, recorded as one of the command's objects and drawn
    // under the lower of the two symbols. True without a line in a shape
    // drawing or the master page. A line that cannot be made whole is
    // deleted again.
    bool AutoConnect(OVDrawing* drawing, OVObjectId from, OVObjectId to);

    bool Do(VCommandTarget* target) override;
    bool Commit(VCommandTarget* target) override;
    void Finish() override;

    uint32_t GetEntryCount() const;
    Entry GetEntry(uint32_t index) const;
    int32_t GetDrawingNumber() const { return m_drawing; }
    OVDocument* GetDocument() const { return m_document; }

private:
    OVDrawing* Drawing() const;
    bool AppendEntry(const Entry& entry);
    bool IsOwnObject(OVObjectId object) const;
    OVObjectId SearchAnchor(OVDrawing& drawing) const;
    void BeginEditingText(VCommandTarget* target, OVDrawing& drawing, OVObjectId object, int32_t field);

    int32_t m_drawing = 0;
    OVDocument* m_document = nullptr;
    VList* m_entries = nullptr;
    OVObjectId m_savedAnchor = 0;
    uint16_t m_doneOnce = 0;
    uint8_t m_interactive = 0;
};
