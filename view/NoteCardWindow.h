// The notecard view: one symbol's notecard (its NoteCard field) in a
// document window of its own, always being edited in place over a text frame
// whose right edge is a margin the user drags. Made by the document template
// as a view of a new child frame; bound to the symbol by ShowNotecard. It
// closes when its symbol leaves the drawing.
#pragma once

#include "view/OVWindow.h"

class NoteCardWindow : public OVWindow {
    DECLARE_RUNTIME_CLASS(NoteCardWindow)
    DECLARE_MESSAGE_MAP()

public:
    // The margin bar's width and the narrowest text frame.
    static constexpr int16_t kMarginBarWidth = 6;
    static constexpr int16_t kMinimumMargin = 75;
    static constexpr int16_t kDefaultPageWidth = 612;
    // Help topic "Activating Text Editing".
    static constexpr int kHelpTopic = 13;

    NoteCardWindow();
    ~NoteCardWindow() override;

    // A new window of the document's template whose view is a notecard
    // view, shown; null when none could be made.
    static NoteCardWindow* CreateNotecardView(OVDocument* document);
    // The open notecard view of a symbol of a drawing, null for none.
    static NoteCardWindow* FindNotecardView(OVDrawing* drawing, OVObjectId symbol);

    // Binds the view to the symbol's notecard and starts editing it; false
    // for a missing drawing, symbol or field.
    bool ShowNotecard(OVDocument* document, int32_t drawing, OVObjectId symbol);
    bool StartEditing();
    void UpdateScrollSizes();
    // The notecard was emptied behind the view's back: the editor goes
    // without writing and starts again on the empty text.
    void RestartOnEmptyNotecard();

    OVObjectId GetNotecardObject() const override { return noteSymbol_; }
    const VRect& GetTextFrame() const { return textFrame_; }
    int32_t SavedSelectionStart() const { return savedSelStart_; }
    int32_t SavedSelectionEnd() const { return savedSelEnd_; }
    // The margin moved to document position `margin` (the right edge of the
    // text frame), held within its limits; editing restarts on the new frame.
    bool SetMargin(int16_t margin);

    bool EndTextEdit(bool byUser) override;
    bool DrawHandlesNow(bool, OVObjectId) override { return true; }
    void OnObjectListed(bool listed, OVObjectId object) override;
    void InvalidateObject(OVObjectId) override {}
    void UpdateTitle() override;
    void OnInitialUpdate() override;
    void OnDraw(HDC dc) override;
    bool OnDestroyView() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void OnSize(UINT type, int width, int height) override;
    void OnSetFocus(HWND oldWindow) override;

private:
    int16_t PageWidth() const;
    VRect ClientArea() const;
    void SetCaptionForTitle();
    void ShowPrompt();

    OVObjectId noteSymbol_ = 0;
    int32_t noteField_ = 0;
    VPoint lastScrollTarget_;
    int32_t savedSelStart_ = -1;
    int32_t savedSelEnd_ = -1;
    VRect textFrame_;
};
