// Moves a connecting line's ends to another pair of symbols, keeping its
// reference rectangles, path number and first bend, and queues it for
// routing. Doing it again swaps back, so Do serves as Undo and Redo.
#pragma once

#include "foundation/VCommand.h"
#include "model/OVObjectRecord.h"

#include <cstdint>

class OVDocument;

class ChangeConnsForLine : public VCommand {
    V_DECLARE_CLASS(ChangeConnsForLine, VCommand)
    V_DECLARE_NEW(ChangeConnsForLine)

    static constexpr int32_t kCommandId = 1;

    ChangeConnsForLine() { RegisterOwnClass(); }

    // False when the drawing, the line or either symbol is missing or the
    // line has no connection.
    bool Init(OVDocument* document, int32_t drawing, OVObjectId line, OVObjectId newStart, OVObjectId newEnd);

    bool MatchesCommandId(VCommandTarget*, int32_t, int32_t) override { return false; }
    // The line on the held pair, the held pair now the one it left. False,
    // the line still on its pair, when the new connection cannot be made.
    bool Do(VCommandTarget* target) override;

    OVObjectId StartSymbol() const { return m_start; }
    OVObjectId EndSymbol() const { return m_end; }

private:
    OVDocument* m_document = nullptr;
    int32_t m_drawing = 0;
    OVObjectId m_line = 0;
    OVObjectId m_start = 0;
    OVObjectId m_end = 0;
};
