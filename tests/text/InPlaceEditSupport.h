// What the in-place editing tests share: a real window that is a view of a
// document's top drawing and owns the edit state, as the chart view does,
// over a document whose symbols are drawn by the program's own managers.
#pragma once

#include <gtest/gtest.h>

#include "TextTestSupport.h"
#include "foundation/VCommandTarget.h"
#include "support/MessageBoxRecorder.h"
#include "support/StubDrawingView.h"
#include "symbols/SymbolTestSupport.h"
#include "text/TEInPlaceEditor.h"

#include <string>
#include <vector>

class InPlaceView : public TextHostWindow, public StubDrawingView, public VCommandTarget, public TEEditOwner {
public:
    InPlaceView(OVDocument& document, int32_t drawing);
    ~InPlaceView() override;

    // TEEditOwner: what the editor asks goes to the edit state.
    bool EndTextEdit(bool fit) override { return edit.EndTextEdit(fit); }
    void CancelTextEdit() override { edit.CancelTextEdit(); }
    bool DocumentColour(int32_t index, VColor* colour) const override { return edit.DocumentColour(index, colour); }

    // OVDrawingWindow: a real window that repaints all of itself
    HWND GetWindowHandle() const override { return WindowHandle(); }
    void InvalidateObject(OVObjectId) override { ::InvalidateRect(WindowHandle(), nullptr, FALSE); }
    void InvalidateDocRect(const VRect*) override { ::InvalidateRect(WindowHandle(), nullptr, FALSE); }
    bool PostCommand(VCommand* command) override;

    TEInPlaceEditor edit;
};

class InPlaceEditing : public ::testing::Test {
protected:
    InPlaceEditing();
    ~InPlaceEditing() override;

    static OVTextAttr Attr(int32_t size = 12);
    // A stored styled text of the characters (paragraphs split at '\n').
    static std::vector<uint8_t> Block(const char* characters, int32_t size = 12);
    // The characters of a stored block; "" for none.
    static std::string Characters(const std::vector<uint8_t>& block);

    OVObjectId Place(int32_t kind, VRect rect);
    uint32_t NewField(const char* name, uint16_t type);
    void SetValue(OVObjectId object, uint32_t field, const std::vector<uint8_t>& bytes);
    std::vector<uint8_t> Value(OVObjectId object, uint32_t field);
    uint32_t TextField() const { return uint32_t(symbols.document->GetDataKeyField(kKeySymbolText)); }
    // The field's text rectangle in the object; the object's inside for a
    // field it does not show.
    VRect TextRect(OVObjectId object, uint32_t field);
    // Opens the editor over the field's text rectangle; false when it did not open.
    bool Begin(OVObjectId object, uint32_t field, bool withUndo = true);
    TEEditModality& E() { return *view->edit.Editor(); }
    // The characters after the first paragraph mark.
    std::string Text();

    LRESULT Char(char character);
    void Type(const char* characters);
    LRESULT Key(UINT key);
    LRESULT Command(int32_t id);
    void SelectAll();
    // The idle pass of the command centre.
    void RunCommands();
    bool Undo();
    bool Redo();

    ScopedFontManager fonts;
    SymbolFixture symbols;
    std::unique_ptr<InPlaceView> view;
    MessageBoxRecorder boxes{IDNO};
};
