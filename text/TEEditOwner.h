// What the text editor asks of the view it edits on: ending or abandoning
// the in-place editing, and the colours of the view's document. A view that
// lends itself to the editor implements it beside VModalityHost; the editor
// finds it on its view.
#pragma once

#include "foundation/VColor.h"

#include <cstdint>

class TEEditOwner {
public:
    virtual ~TEEditOwner() = default;

    // Ends the editing, writing the text back; with `fit` the symbol is
    // fitted to it. The editor is released before this returns.
    virtual bool EndTextEdit(bool fit) = 0;
    // Abandons the editing without writing anything back; the editor is
    // released before this returns.
    virtual void CancelTextEdit() = 0;
    // Entry `index` of the colour table of the document the view shows;
    // false when the view shows no document or the table has no such entry.
    virtual bool DocumentColour(int32_t index, VColor* colour) const = 0;
};
