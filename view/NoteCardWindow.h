// The notecard view: one symbol's notecard (its NoteCard field) in a
// document window of its own, always being edited in place over a text frame
// whose right edge is a margin the user drags. Made by the document template
// as a view of a new child frame; bound to the symbol by ShowNotecard. It
// closes when its symbol leaves the drawing.
#pragma once

#include "view/OVWindow.h"

#include <memory>
#include <string>

class NoteMarginTracker;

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
    // The cursor of the margin bar.
    static constexpr int kMarginCursor = 6009;
    static constexpr int kArrowCursor = 1, kTextCursor = 2;
    // The context menu's commands.
    static constexpr UINT kCutCommand = 57635, kCopyCommand = 57634, kPasteCommand = 57637;
    static constexpr UINT kClearCommand = 32004, kSelectAllCommand = 32024;
    static constexpr UINT kInsertObjectCommand = 57856;
    static constexpr UINT kOtherSizeCommand = 20010, kTextAttributesCommand = 32035;
    static constexpr UINT kShowHierarchyCommand = 32843;
    static constexpr UINT kFindReplaceCommand = 32028, kFindAgainCommand = 32029;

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
    // The notecard got a new title: its frame is restored, activated and
    // captioned with it.
    void ShowRetitled(const std::string& title);

    OVObjectId GetNotecardObject() const override { return noteSymbol_; }
    const VRect& GetTextFrame() const { return textFrame_; }
    int32_t SavedSelectionStart() const { return savedSelStart_; }
    int32_t SavedSelectionEnd() const { return savedSelEnd_; }
    // The margin moved to document position `margin` (the right edge of the
    // text frame), held within its limits; editing restarts on the new frame.
    bool SetMargin(int16_t margin);

    // The cursor a move over a document point gives: the I-beam over the
    // text frame (edges included), the margin cursor over the bar, the
    // arrow elsewhere.
    int CursorAt(VPoint point) const;
    int CursorShown() const { return cursor_; }
    // The scroll target that puts the line of the selection's end in the
    // middle of the window, when that line is not wholly in sight; false
    // when it is (or there is no editor).
    bool CaretLineTarget(VPoint* target) const;
    // The selection's context menu at a client point: Cut, Copy, Paste,
    // Clear and Select All; the chosen item reaches the view as a menu
    // command. False without a document or an editor.
    bool ShowContextMenu(POINT client);

    bool OnCmdMsg(UINT id, CmdCode code, CCmdUI* ui) override;
    bool EndTextEdit(bool byUser) override;
    bool DrawHandlesNow(bool, OVObjectId) override { return true; }
    void OnObjectListed(bool listed, OVObjectId object) override;
    void InvalidateObject(OVObjectId) override {}
    void UpdateTitle() override;
    void OnInitialUpdate() override;
    void OnDraw(HDC dc) override;
    bool OnDestroyView() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Printing: the pages of the text frame (the dialog bound to the
    // notecard alone), the job record from the frame, one page tile of the
    // notecard per OnPrint. Editing ends before the dialog.
    bool OnPreparePrinting(CPrintInfo* info) override;
    void OnBeginPrinting(HDC printer, CPrintInfo* info) override;
    void OnPrint(HDC printer, CPrintInfo* info) override;
    void OnEndPrinting(HDC printer, CPrintInfo* info) override;

protected:
    void OnSize(UINT type, int width, int height) override;
    void OnSetFocus(HWND oldWindow) override;
    bool OnInputMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    int ClientCursor() const override { return cursor_; }

    void OnOtherSize();
    void OnTextAttributes();
    void OnShowHierarchy();
    void OnFindReplace();
    void OnUpdateFindReplace(CCmdUI* ui);
    void OnFindAgain();
    void OnUpdateFindAgain(CCmdUI* ui);
    void OnUpdateAlwaysEnabled(CCmdUI* ui);
    void OnUpdateDisabled(CCmdUI* ui);
    void UpdateCutItem(CCmdUI* ui);
    void UpdateCopyItem(CCmdUI* ui);
    void UpdatePasteItem(CCmdUI* ui);

private:
    int16_t PageWidth() const;
    VRect ClientArea() const;
    void SetCaptionForTitle();
    void SetCaption(const std::string& title);
    void ShowPrompt();
    bool HasSelectedText() const;
    // The margin bar's press: true when it started a margin drag.
    bool PressMargin(VPoint point);
    void KeepCaretInSight();
    bool UpdateTextAttributeItem(UINT id, CCmdUI* ui);

    OVObjectId noteSymbol_ = 0;
    int32_t noteField_ = 0;
    VPoint lastScrollTarget_;
    int32_t savedSelStart_ = -1;
    int32_t savedSelEnd_ = -1;
    VRect textFrame_;
    int cursor_ = kArrowCursor;
    // The last margin drag; it has left the view's list once it ended.
    std::unique_ptr<NoteMarginTracker> marginTracker_;
};
