// What the editing tests share: a host window that also takes the editor's
// requests (ending and abandoning the editing, the document's colours) and
// records them, a shown editor on it, and input sent as window messages.
#pragma once

#include <gtest/gtest.h>

#include "TextTestSupport.h"
#include "model/OVColorTable.h"
#include "text/TEEditOwner.h"

#include <set>
#include <string>
#include <vector>

class EditHostWindow : public TextHostWindow, public TEEditOwner {
public:
    EditHostWindow();
    ~EditHostWindow() override;

    bool EndTextEdit(bool fit) override;
    void CancelTextEdit() override;
    bool DocumentColour(int32_t index, VColor* colour) const override;

    // The editor open on the host; null once the host released it.
    TEEditModality* editor = nullptr;
    std::vector<bool> endRequests; // the fit flag of each EndTextEdit
    int cancelRequests = 0;
    OVColorTable colours;
};

class TextEditing : public ::testing::Test {
protected:
    TextEditing();
    ~TextEditing() override;

    static OVTextAttr Attr(int32_t size = 12, uint16_t justification = OVTextAttr::kLeft | OVTextAttr::kTop);
    // Opens a shown editor with the text, laid out and drawn, the caret at
    // the end; null when it could not open.
    TEEditModality* Open(const char* characters, const VRect& frame = VRect(10, 10, 150, 280),
                         const OVTextAttr* attr = nullptr);
    TEEditModality& E() { return *host.editor; }

    // Input as the window receives it; the keys named are down meanwhile.
    LRESULT Key(UINT key, std::set<int> down = {});
    LRESULT Char(char character);
    LRESULT Command(int32_t id, LPARAM argument = 0);
    LRESULT Mouse(UINT message, VPoint point, WPARAM keys = 0);

    void Select(uint32_t anchor, uint32_t active);
    void Caret(uint32_t offset) { Select(offset, offset); }
    uint32_t Anchor() { return E().OffsetFromPosition(E().SelectionStart()); }
    uint32_t Active() { return E().OffsetFromPosition(E().SelectionEnd()); }
    // The characters after the first paragraph mark.
    std::string Text();
    std::string Selected();
    std::vector<std::string> RunTexts();
    // The run that holds the character at the offset.
    uint16_t RunAt(uint32_t offset);
    const TEStyle& StyleAt(uint32_t offset);
    // The middle of the left edge of the character at the offset, in the
    // window's coordinates.
    VPoint PointAt(uint32_t offset);

    ScopedFontManager fonts;
    EditHostWindow host;
    std::set<int> keysDown;
};
