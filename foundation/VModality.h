// A temporary input handler on a window: a mouse tracker for one drag, the
// text editor while text is edited in place. While installed, the window
// offers it every message before its own handling and lets it draw under and
// over the drawing when it paints. Modalities are ordered by priority,
// highest first; the first that takes a message keeps it from the others.
#pragma once

#include "foundation/VMessage.h"
#include "foundation/VModalityHost.h"
#include "foundation/VObject.h"
#include "foundation/VRect.h"

#include <cstdint>

class imgPort;

class VModality : public VObject {
    V_DECLARE_CLASS(VModality, VObject)
    V_DECLARE_NEW(VModality)

    // Trackers, text editors and the click-to-number mode use it.
    static constexpr uint16_t kModalPriority = 0x8000;

    VModality() { RegisterOwnClass(); }
    ~VModality() override;
    // Aborts the modality first, so it never stays in a list once gone.
    void Release() override;

    // Gives up the modality's work; by default Remove.
    virtual void Abort();
    // Ends the modality's work normally; by default Remove.
    virtual void End();
    // Leaves the owner's list and forgets the owner.
    virtual void Remove();
    // Places the modality in the window's list of that kind, before the
    // first member of lower priority. Refused when it sits on another
    // window or already in a list of this one, and for a null window.
    virtual bool Install(VModalityHost* window, int16_t listKind, uint16_t priority);
    // True when the modality took the message.
    virtual bool HandleMessage(const VMessage& message);
    // Draws before the window paints its objects; `update` is in document
    // coordinates.
    virtual bool DrawBehind(imgPort* port, const VRect& update);
    // Draws after the window has painted everything else.
    virtual bool Draw(imgPort* port, const VRect& update);

    VModalityHost* Owner() const { return owner_; }
    int16_t ListKind() const { return listKind_; }
    uint16_t Priority() const { return priority_; }
    VModality* Next() const { return next_; }
    VModality* Previous() const { return previous_; }

private:
    friend class VModalityList;

    VModality* next_ = nullptr;
    VModality* previous_ = nullptr;
    VModalityHost* owner_ = nullptr;
    int16_t listKind_ = 0;
    uint16_t priority_ = 0;
};
