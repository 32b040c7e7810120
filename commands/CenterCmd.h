// Center Horizontal and Center Vertical: the selected objects move as one
// block so that the block's centre lies on the drawing's centre line. The
// connecting lines between selected objects move with them; the other lines
// of the moved symbols are re-routed after the command.
#pragma once

#include "foundation/VCommand.h"
#include "foundation/VRect.h"
#include "model/OVObjectRecord.h"

#include <cstdint>
#include <vector>

class OVDocument;
class OVDrawingWindow;
struct OVDrawing;

class CenterCmd : public VCommand {
    V_DECLARE_CLASS(CenterCmd, VCommand)
    V_DECLARE_NEW(CenterCmd)
    V_DESTRUCTOR_RELEASES(CenterCmd)

    static constexpr int32_t kCenterHorizontal = 32912;
    static constexpr int32_t kCenterVertical = 32913;

    struct Entry {
        OVObjectId object;
        VRect before;
    };

    CenterCmd() { RegisterOwnClass(); }
    void Release() override;

    bool Init(OVDrawingWindow* window, int32_t commandId);

    bool Do(VCommandTarget* target) override;
    bool Undo(VCommandTarget* target) override;
    bool Redo(VCommandTarget* target) override;

    // Whether the items may be used: an unlocked object is selected and the
    // selection is not one connecting line alone.
    static bool CanCenter(const OVDrawing* drawing);

    int32_t GetOffset() const { return m_offset; }
    const std::vector<Entry>& GetEntries() const { return m_entries; }

private:
    bool MoveBy(int32_t offset);

    OVDrawingWindow* m_window = nullptr;
    OVDocument* m_document = nullptr;
    int32_t m_drawing = 0;
    std::vector<Entry> m_entries;
    int32_t m_commandId = 0;
    int32_t m_offset = 0;
};
