// The document's line-route queue: the connecting lines (and the objects
// whose lines must follow them) queued by the commands that move or resize
// symbols. Posted to the command centre when it is made, it runs on the next
// idle pass, after the command that filled it, and routes every queued line
// of every drawing once: lines on lines after the lines they end on, each
// line's crossings renewed and its bound texts placed again. It cannot be
// undone and does not mark the document modified.
#pragma once

#include "foundation/VCommand.h"
#include "model/OVObjectRecord.h"

#include <cstdint>
#include <vector>

class OVDocument;
struct OVLineConnection;
class VSortedList;

class OVRouteLineCmd : public VCommand {
    V_DECLARE_CLASS(OVRouteLineCmd, VCommand)
    V_DECLARE_NEW(OVRouteLineCmd)
    V_DESTRUCTOR_RELEASES(OVRouteLineCmd)

    static constexpr int32_t kCommandId = 1;

#pragma pack(push, 1)
    struct Entry {
        int32_t drawing;
        int32_t object;
        int16_t flag; // 1 queued for routing, 0 queued plainly; nothing reads it
    };
#pragma pack(pop)
    static_assert(sizeof(Entry) == 10, "a queue entry is 10 bytes");

    OVRouteLineCmd() { RegisterOwnClass(); }
    // A queue still pending with its document is no longer pending there.
    void Release() override;

    bool Init(OVDocument* document);
    // Adds the entry unless the drawing and object are queued already; false
    // only when it cannot be inserted.
    bool QueueLine(int32_t drawing, OVObjectId object, int16_t flag);
    uint32_t EntryCount() const;
    const Entry* EntryAt(uint32_t index) const; // 1-based, in drawing and id order

    bool MatchesCommandId(VCommandTarget*, int32_t, int32_t) override { return false; }
    // Routes every queued drawing, the highest number first; true when the
    // queue is empty afterwards.
    bool Do(VCommandTarget* target) override;

    // Routes one drawing's queued objects and the lines attached to them.
    bool RouteDrawing(int32_t drawing);
    // Routes one connecting line (other kinds need nothing): its path fitted
    // to its symbols, stored as its points, its rectangle set to their
    // bounds, its crossings renewed and its bound texts placed. False when
    // the line, its path, its connection or an end object is missing. With
    // `renewLater`, the line is added to it instead and its caller renews
    // the crossings of all such lines at once.
    static bool RouteLine(OVDocument& document, int32_t drawing, OVObjectId line,
                          std::vector<OVObjectId>* renewLater = nullptr);

private:
    // RouteLine with the line's connection already read (null: read it).
    static bool RouteOne(OVDocument& document, int32_t drawing, OVObjectId line, const OVLineConnection* known,
                         std::vector<OVObjectId>* renewLater);

    OVDocument* m_document = nullptr;
    VSortedList* m_entries = nullptr;
};

// Hands the document the functions that make and feed its queue.
void InstallRouteLineQueue();
