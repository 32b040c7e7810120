// Gives a connecting line new ends together with a new path: used where a
// line starts and ends on one symbol before or after the change, so that its
// points are kept rather than routed between two symbols. The new ends'
// reference rectangles are their symbols' rectangles and the path number is
// 0. Each Do exchanges the line's path and connection with the held ones,
// so Do serves as Undo and Redo, and the symbols' lists of connected lines
// follow the connection every time.
#pragma once

#include "foundation/VCommand.h"
#include "model/OVObjectRecord.h"
#include "symbols/OVLineConnection.h"
#include "symbols/OVLinePointBlock.h"

#include <cstdint>

class OVDocument;
struct OVLinePoint;

class SwapConnectionForLink : public VCommand {
    V_DECLARE_CLASS(SwapConnectionForLink, VCommand)
    V_DECLARE_NEW(SwapConnectionForLink)

    static constexpr int32_t kCommandId = 1;

    SwapConnectionForLink() { RegisterOwnClass(); }

    // False without the line, either symbol or the line's connection, or
    // without at least two points.
    bool Init(OVDocument* document, int32_t drawing, OVObjectId line, OVObjectId newStart, OVObjectId newEnd,
              const OVLinePoint* points, int32_t count);

    bool MatchesCommandId(VCommandTarget*, int32_t, int32_t) override { return false; }
    // False, the line unchanged, when the path or the connection cannot be
    // written.
    bool Do(VCommandTarget* target) override;

    const OVLineConnection& HeldConnection() const { return m_connection; }
    const OVLinePointBlock& HeldPath() const { return m_points; }

private:
    OVDocument* m_document = nullptr;
    int32_t m_drawing = 0;
    OVObjectId m_line = 0;
    OVLineConnection m_connection;
    OVLinePointBlock m_points;
};
