// The undoable command that replaces the paths of one or more lines: for
// each line the new points, the reference rectangles of its two ends and
// its path number. Do exchanges each entry with what the line holds, so
// that the command is its own inverse: Undo and Redo run Do again. It
// changes every line or, when one cannot be changed, none.
#pragma once

#include "foundation/VCommand.h"
#include "foundation/VRect.h"
#include "model/OVObjectRecord.h"
#include "symbols/OVLinePoint.h"

#include <cstdint>

class OVDocument;
class VList;
class VMemoryPool;

class OVModifyLinePoints : public VCommand {
    V_DECLARE_CLASS(OVModifyLinePoints, VCommand)
    V_DECLARE_NEW(OVModifyLinePoints)
    V_DESTRUCTOR_RELEASES(OVModifyLinePoints)

    // The undo item reads as the Edit Polygon command.
    static constexpr int32_t kCommandId = 32120;

#pragma pack(push, 1)
    struct Entry {
        int32_t line;
        VRect startRect;
        VRect endRect;
        int16_t count;
        uint32_t block;     // pool handle of an OVLinePointBlock
        int16_t pathNumber;
    };
#pragma pack(pop)
    static_assert(sizeof(Entry) == 28, "an entry is 28 bytes");

    OVModifyLinePoints() { RegisterOwnClass(); }
    void Release() override;

    bool Init(OVDocument* document, int32_t drawing);
    // Adds a line. Kinds other than connecting lines, lines and polygons are
    // passed over (true, no entry). With path number 0, or with points or a
    // rectangle given, the given points are used; with a path number of 1 to
    // 20 alone, a connecting line between two different symbols gets that
    // path's template (other lines are passed over). A missing rectangle of a
    // connecting line is its symbol's rectangle. False, adding nothing, when
    // the line is missing, there are no points, or the rectangles cannot be
    // had.
    bool AddLine(OVObjectId line, int16_t pathNumber, int16_t count, const OVLinePoint* points,
                 const VRect* startRect, const VRect* endRect);
    uint32_t EntryCount() const;
    const Entry* EntryAt(uint32_t index) const; // 1-based

    bool MatchesCommandId(VCommandTarget*, int32_t, int32_t) override { return false; }
    bool Do(VCommandTarget* target) override;

private:
    bool AppendEntry(OVObjectId line, int16_t pathNumber, const OVLinePoint* points, int16_t count,
                     const VRect& startRect, const VRect& endRect);
    uint32_t StoreBlock(const OVLinePoint* points, int16_t count);

    OVDocument* m_document = nullptr;
    int32_t m_drawing = 0;
    VList* m_entries = nullptr;
    VMemoryPool* m_pool = nullptr;
};
