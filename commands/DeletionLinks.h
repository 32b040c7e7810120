// The links between the objects a deletion hides and the objects that stay:
// a text that stays bound to a deleted line, a deleted line in the list of
// an end symbol that stays, a deleted text in the list of a line that stays.
// While the deletion is in effect they are taken out, so that nothing that
// stays names an object that is gone (nor does a save write such a link,
// which the next open would drop); undo puts each back as it was.
#pragma once

#include "model/OVObjectRecord.h"

#include <cstdint>
#include <vector>

class OVDocument;

class DeletionLinks {
public:
    // Takes the links between the listed objects of drawing `drawing` and
    // the `hidden` objects (unlisted already) out of the objects that stay.
    void Unlink(OVDocument& document, int32_t drawing, const std::vector<OVObjectId>& hidden);
    // Puts back, newest first, every link Unlink took out. A field changed
    // since is given back only what it lacks.
    void Relink(OVDocument& document, int32_t drawing);
    bool IsEmpty() const { return m_saved.empty(); }
    void Clear() { m_saved.clear(); }

private:
    // One field of an object that stays, as it was and as Unlink left it.
    struct Saved {
        OVObjectId object;
        int32_t field;
        bool placement; // a text's placement, else a list of ids
        std::vector<uint8_t> before;
        std::vector<uint8_t> after;
    };
    std::vector<Saved> m_saved;
};
