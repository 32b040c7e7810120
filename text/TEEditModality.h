// The styled-text editor: a modality that holds one text as runs, styles and
// rulers (its four stores), lays it out into visual lines inside its frame,
// draws it on its view with a caret or a highlight, and reads and writes the
// stored block of a text. Opened shown it sits in a view's message list and
// edits in place; opened unshown it lays out, restyles or prints a stored
// text and never touches a window.
//
// The implementation is split by concern: TEEditModality.cpp (opening,
// commands, selection), TEEditModalityRuns.cpp (run operations),
// TEEditModalityLayout.cpp (positions, measuring, line layout),
// TEEditModalityDisplay.cpp (drawing, caret, pages) and
// TEEditModalityBlock.cpp (the stored block); editing by keys, mouse,
// clipboard and attribute commands in TEEditModalityKeys.cpp,
// TEEditModalityMouse.cpp, TEEditModalityClipboard.cpp and
// TEEditModalityAttributes.cpp.
#pragma once

#include "foundation/VModality.h"
#include "foundation/VRect.h"
#include "text/OVTextAttr.h"
#include "text/TEEditOwner.h"
#include "text/TELineOffsetCache.h"
#include "text/TERecords.h"
#include "text/TESlotArray.h"
#include "text/TESlotList.h"
#include "text/TETextPool.h"

#include <cstdint>
#include <vector>

class VStream;

class TEEditModality : public VModality {
    V_DECLARE_CLASS(TEEditModality, VModality)
    V_DECLARE_NEW(TEEditModality)

    enum DisplayFlags : uint16_t {
        kShown = 0x01,
        kTransparent = 0x02,
        kAlignTop = 0x20,
        kAlignMiddle = 0x40,
        kAlignBottom = 0x80,
        kVerticalMask = 0xE0,
    };
    enum Mode : uint16_t { kInPlaceMode = 0x21, kUnshownMode = 0x20 };
    enum WriteMode : uint16_t { kWriteStored = 0, kWriteNoGeometry = 1, kWriteCharactersOnly = 2 };
    enum Command : int32_t {
        kRelayoutCommand = 11111,
        kSetSelectionStartCommand = 11121,
        kSetSelectionEndCommand = 11131,
        kResizeFrameCommand = 11141,
        kMoveFrameCommand = 11151,
        kDrawOnceCommand = 11161,
        kTextHeightCommand = 11171,
        kDeleteSelectionCommand = 11181,
        kInsertStringCommand = 11191,
    };
    static constexpr uint16_t kMessagePriority = 0x8000;
    static constexpr int16_t kDefaultTabWidth = 36;
    static constexpr uint32_t kSignature = 't' | ('e' << 8) | ('V' << 16) | (uint32_t('Q') << 24);
    static constexpr uint32_t kVersion = 0x00010000;

    TEEditModality() { RegisterOwnClass(); }
    ~TEEditModality() override
    {
        if (BeginDestructorRelease())
            TEEditModality::Release();
    }
    // Stops the caret, leaves the view, frees the stores and the object.
    void Release() override;

    // ---- Opening (view may be null for an unshown modality) ----
    bool Open(VModalityHost* view, const OVTextAttr* attr, const VRect& frame, int16_t tabWidth, uint16_t mode);
    bool HandleMessage(const VMessage& message) override;
    bool Draw(imgPort* port, const VRect& update) override;

    // ---- Virtual operations of the editor ----
    // The first style and run: from the attributes, or font 0, size 12, left
    // alignment, black and no ruler.
    virtual bool InitialStyle(const OVTextAttr* attr);
    // True when the command was handled.
    virtual bool DoCommand(int32_t id, intptr_t argument);
    // Keyboard input: key-downs with the key in the high 16 bits, characters
    // in the low 16; true when consumed.
    virtual bool DoKey(uint32_t key, uint16_t modifiers, const VMessage* message);
    // How far the text wants to grow (v down, h right).
    virtual bool GrowToFit(VPoint* growth);
    virtual bool WriteAll(VStream* stream);
    virtual bool ReadStyledText(VStream* stream);
    // start and end are absolute character offsets.
    virtual bool WriteStyledText(uint32_t start, uint32_t end, VStream* stream, uint16_t mode);
    virtual uint32_t WriteAllPlain(VStream* stream);
    virtual uint32_t WritePlain(uint32_t start, uint32_t end, VStream* stream, uint16_t mode);
    virtual bool FrameChanged(const VRect* outer);

    // ---- Stores ----
    TESlotList& Runs() { return m_runs; }
    TESlotArray& Styles() { return m_styles; }
    TESlotArray& Rulers() { return m_rulers; }
    TETextPool& Pool() { return m_pool; }
    TERun* Run(uint16_t run) const { return static_cast<TERun*>(m_runs.Record(run)); }
    TEStyle* Style(uint16_t style) const { return static_cast<TEStyle*>(m_styles.Record(style)); }
    TERuler* Ruler(uint16_t ruler) const { return static_cast<TERuler*>(m_rulers.Record(ruler)); }
    // The characters of a run (zero-terminated), null without a block.
    const char* RunText(uint16_t run) const;
    // The run begins with a paragraph mark.
    bool IsMarkRun(uint16_t run) const;
    bool IsOpen() const { return m_open; }

    // ---- Run operations ----
    // Inserts the string into the run at the position, or, with a pending
    // style, as a run of that style there; the run, 0 on failure.
    uint16_t InsertText(TEPosition position, const char* text);
    // Inserts `length` characters as a run of their own with `style` at the
    // position; the new run, 0 on failure.
    uint16_t InsertRun(TEPosition position, const char* text, uint32_t length, uint16_t style);
    bool DeleteRange(TEPosition a, TEPosition b);
    // The run that starts at the position after splitting there; 0 at the
    // end of the text or on failure.
    uint16_t SplitRun(TEPosition position, imgPort* port, bool geometry);
    void DeleteRun(uint16_t run);
    uint16_t FindStyle(const TEStyle& style) const;

    // ---- Positions and measuring ----
    uint32_t TotalCharCount() const;
    uint32_t OffsetFromPosition(TEPosition position) const;
    TEPosition PositionFromOffset(uint32_t offset) const;
    TEPosition NextPosition(TEPosition position) const;
    TEPosition PrevPosition(TEPosition position) const;
    uint16_t LineEnd(uint16_t run) const;
    uint16_t LineStart(uint16_t run) const;
    TEPosition NormalizePosition(TEPosition position) const;
    TEPosition PrevWordStart(TEPosition position, bool stepFirst) const;
    TEPosition NextWordEnd(TEPosition position) const;
    static bool IsDelimiter(char character);
    uint16_t MeasureOffset(imgPort* port, TEPosition position, uint16_t* heightInOut = nullptr);
    uint16_t MeasureFontHeight(imgPort* port, uint16_t style, uint16_t fallback);
    void GetStyleMetrics(imgPort* port, uint16_t style, int16_t* descent, int16_t* ascent);
    uint16_t OffsetInRun(imgPort* port, uint16_t run, int16_t h);
    TEPosition PositionFromPoint(imgPort* port, VPoint point, int16_t* runOffset = nullptr);
    VRect GetCharRect(imgPort* port, TEPosition position);
    // The box of the visual line that holds the position: its runs' boxes
    // together; empty without a run there.
    VRect GetLineRect(TEPosition position) const;
    uint16_t EarlierRun(uint16_t a, uint16_t b) const;
    uint16_t LaterRun(uint16_t a, uint16_t b) const;
    // Lays out what is waiting; answers the rectangle that changed.
    VRect Relayout(imgPort* port);
    // Marks the text for layout from `run` (the earlier of it and what waits).
    void MarkForLayout(uint16_t run);
    uint16_t FirstToLayout() const { return m_firstToLayout; }
    void SetStopRun(uint16_t run) { m_stopRun = run; }
    bool StoppedEarly() const { return m_earlyStop; }
    int16_t VerticalShift() const { return m_verticalShift; }

    // ---- Selection ----
    void SetSelection(TEPosition anchor, TEPosition active, imgPort* port = nullptr, bool measureDirectly = false);
    TEPosition SelectionStart() const { return m_selectionStart; }
    TEPosition SelectionEnd() const { return m_selectionEnd; }
    bool SelectionIsEmpty() const { return m_selectionStart == m_selectionEnd; }

    // ---- Display ----
    imgPort* BorrowPort();
    void ReturnPort();
    // Lends a port for `uses` borrowings (0 takes it back without releasing it).
    void LendPort(imgPort* port, int32_t uses);
    void InvalidateText(const VRect* rect);
    VRect GetViewRect() const;
    void EraseText(imgPort* port, const VRect* rect, bool shifted);
    bool Update(imgPort* port, const VRect* rect, bool fullPass);
    bool DrawRun(imgPort* port, uint16_t run);
    void InvertRange(imgPort* port, TEPosition a, TEPosition b);
    void ScrollText(imgPort* port, int16_t from, int16_t to, const VRect* rect);
    void RedrawMoved(imgPort* port, const VRect& oldBox, const VRect& newBox);
    void SetFrame(const VRect& frame, const VRect* outer);
    void SetTextRect(const VRect& rect, const VRect* outer);
    bool BlinkCaret(uint32_t timerId, imgPort* port = nullptr);
    void ShowCaret(imgPort* port, bool show);
    struct PageRange {
        uint16_t first;
        uint16_t end; // not drawn; 0 = to the end of the text
    };
    // Splits the text into pages of height h; the number of pages.
    uint32_t CollectPageBreaks(int16_t pageHeight, std::vector<PageRange>* pages);
    bool DrawPageRange(VPoint origin, const PageRange& page);
    // Breaks the laid-out visual lines into pages of at most the page's
    // height (v), whole lines each: per page its first line and the line
    // after its last (0 for the end). A line taller than a page gets a page
    // of its own. The number of pages; 0 without a list or a text.
    uint32_t CollectPrintLines(VPoint pageSize, std::vector<PageRange>* pages);
    // Draws the lines of one page with its first line at `topLeft`, clipped
    // to the rectangle up to `bottomRight`; false without a port or a line.
    bool OffsetLines(VPoint topLeft, VPoint bottomRight, const PageRange& page);

    uint16_t DisplayFlags() const { return m_displayFlags; }
    void SetDisplayFlags(uint16_t flags) { m_displayFlags = flags; }
    bool IsShown() const { return (m_displayFlags & kShown) != 0; }
    bool CaretDrawn() const { return (m_state & kCaretDrawn) != 0; }
    VRect CaretRect() const { return m_caretRect; }
    uint32_t CaretTimer() const { return m_caretTimer; }
    int16_t VerticalOffset() const { return m_verticalOffset; }
    int16_t TextHeight() const { return m_textHeight; }
    const VRect& FrameRect() const { return m_frame; }
    const VRect& TextRect() const { return m_textRect; }
    int16_t TabWidth() const { return m_tabWidth; }
    VModalityHost* View() const { return m_view; }
    imgPort* LentPort() const { return m_port; }
    int32_t PortUses() const { return m_portUses; }
    void SetRotation(uint16_t flags) { m_rotation = flags; }
    TELineOffsetCache& OffsetCache() { return m_offsetCache; }

    // ---- Editing: keys, mouse, clipboard and attribute commands ----
    // (TEEditModalityKeys.cpp, TEEditModalityMouse.cpp,
    // TEEditModalityClipboard.cpp, TEEditModalityAttributes.cpp)
    enum EditCommand : int32_t {
        kUndoCommand = 57643,
        kRedoCommand = 32015,
        kSelectAllCommand = 32024,
        kClearCommand = 32004,
        kCopyCommand = 57634,
        kCutCommand = 57635,
        kPasteCommand = 57637,
    };
    enum Modifier : uint16_t { kControlKey = 0x10, kAltKey = 0x20, kShiftKey = 0x80 };
    // Event codes of mouse messages: modifier bits, then one event.
    enum MouseEvent : uint32_t {
        kMouseLeftButton = 0x01,
        kMouseMiddleButton = 0x02,
        kMouseRightButton = 0x04,
        kMouseControl = 0x10,
        kMouseAlt = 0x20,
        kMouseShift = 0x80,
        kMouseLeftDown = 256,
        kMouseLeftUp = 512,
        kMouseLeftDoubleClick = 1024,
        kMouseMoveNoButton = 2048,
        kMouseMoveLeft = 4096,
        kMouseMoveRight = 0x3000,
        kMouseRightDown = 8448,
        kMouseRightUp = 8704,
        kMouseRightDoubleClick = 9216,
    };
    // What command 50014 writes at its argument.
    struct AttributeRecord {
        OVTextAttrMask mask;
        OVTextAttr attr;
    };

    // The modifiers of the keyboard now: Control, Alt and Shift.
    static uint16_t KeyModifiers();
    static uint32_t MouseEventCode(const VMessage& message);
    // A command that came in a window message. The ids whose argument is an
    // address are refused: a message's lParam is no address of ours.
    bool DoMessageCommand(int32_t id, intptr_t argument);
    // The mouse messages of the view; true when consumed.
    bool HandleMouse(const VMessage& message);
    void MouseDown(VPoint point, bool shift);
    void MouseMove(VPoint point);
    void MouseUp(VPoint point);
    void DoubleClick(VPoint point, bool shift);
    // Another window took the mouse: a selection in progress ends there.
    void CaptureLost();
    bool MouseSelecting() const { return (m_state & kMouseSelecting) != 0; }
    TEPosition WordAnchor() const { return m_wordAnchor; }
    int16_t RememberedColumn() const { return m_rememberedColumn; }

    // The clipboard format "OrvantaText", registered on first use.
    static UINT ClipboardFormat();
    // Only with a non-empty selection; false when the clipboard refused.
    bool CopySelection();
    // Deletes the selection only once it is on the clipboard.
    bool CutSelection();
    bool PasteClipboard();

    // The view this editor edits on, when it takes the editor's requests.
    TEEditOwner* EditOwner() const;
    uint16_t PendingStyle() const { return m_pendingStyle; }
    // Forgets the style chosen for the next characters, and frees its record
    // unless a run came to use it.
    void DropPendingStyle();
    // Applies an attribute command to a style; false when the id is no
    // attribute command or its argument is refused.
    bool ApplyCommandToStyle(TEStyle* style, int32_t id, intptr_t argument, bool uniform) const;
    // The colour of a colour command from the view's document; black when
    // there is none.
    VColor ColourFromCommand(int32_t id) const;
    // Narrows the attributes agreeing so far to those the style shares; an
    // empty mask takes all of the style's.
    void CollectAttributes(const TEStyle& style, OVTextAttrMask* mask, OVTextAttr* attr) const;
    // The attributes common to the selection (command 50014).
    bool CollectSelectionAttributes(AttributeRecord* record);
    // An attribute command at the selection, or at a caret on the pending
    // style; false when the id is no attribute command.
    bool ApplyAttributeCommand(int32_t id, intptr_t argument);

protected:
    enum StateBits : uint16_t { kCaretDrawn = 0x03, kMouseSelecting = 0x0C };

    struct LineResult;
    // Lays out the visual line that starts at `start`; the run after it.
    uint16_t LayoutLine(imgPort* port, uint16_t start, int16_t top, LineResult* result);
    void PlaceRun(imgPort* port, uint16_t run, int16_t x, int16_t width, int16_t top, int16_t* height,
                  int16_t* ascent);
    void MergeLineRuns(std::vector<uint16_t>& line);
    uint16_t ParagraphMarkOf(uint16_t run) const;
    TERuler RulerOfStyle(uint16_t style) const;
    bool NextTabStop(const TERuler& ruler, int32_t x, int32_t* stop, int32_t* kind);
    // Natural width of a run's first `count` characters, at the document size.
    int32_t MeasureChars(imgPort* port, uint16_t run, uint32_t count, int16_t* height = nullptr);
    // The offsets of every character of a run, spread over its box width.
    const uint16_t* CharOffsets(imgPort* port, uint16_t run);
    void RenumberRuns();
    void ClearStores();
    void MoveSelectionEnds(uint16_t from, uint16_t fromOffset, uint16_t to, int32_t delta);
    void UpdateVerticalOffset(imgPort* port);
    void ShiftRunsAfter(uint16_t run, int16_t shift);
    // The records of a block; true when they ended with an end record.
    bool ReadRecords(VStream* stream, const std::vector<char>& characters, TEPosition* insertion, bool singleRun,
                     bool withGeometry);

    uint16_t m_displayFlags = 0;
    uint16_t m_state = 0;
    uint16_t m_measureDirectly = 0;
    int16_t m_verticalOffset = 0;
    int16_t m_textHeight = 0;
    uint16_t m_rotation = 0;
    VPoint m_rotationCentre;
    VRect m_frame;
    VRect m_textRect;
    mutable TETextPool m_pool;
    TESlotList m_runs;
    TESlotArray m_styles;
    TESlotArray m_rulers;
    TEPosition m_selectionStart = 0;
    TEPosition m_selectionEnd = 0;
    uint16_t m_firstToLayout = 0;
    uint16_t m_stopRun = 0;
    bool m_earlyStop = false;
    int16_t m_verticalShift = 0;
    int16_t m_tabWidth = kDefaultTabWidth;
    uint16_t m_pendingStyle = 0;
    uint32_t m_caretTimer = 0;
    uint32_t m_blinkTime = 0;
    VRect m_caretRect;
    TEPosition m_wordAnchor = 0;
    int16_t m_rememberedColumn = 0;
    TELineOffsetCache m_offsetCache;
    std::vector<uint16_t> m_scratchOffsets;
    imgPort* m_port = nullptr;
    int32_t m_portUses = 0;
    bool m_portFromView = false;
    uint16_t m_outerFlags = 0;
    VRect m_outerRect;
    VModalityHost* m_view = nullptr;
    bool m_open = false;

    // The edit commands beyond the engine's own; false when not handled.
    bool DoEditCommand(int32_t id, intptr_t argument);
    // Inserts the string as a run of the pending style.
    uint16_t InsertWithPendingStyle(TEPosition position, const char* text);
    bool DoKeyDown(uint16_t key, uint16_t modifiers);
    bool TypeCharacter(char character);
    // Deletes the selection, or the character before or after a caret.
    void DeleteForKey(bool forward);
    void MoveForKey(uint16_t key, uint16_t modifiers);
    // Lays out from the line before the changed run's and draws.
    void RedrawAfterEdit(uint16_t changedRun, bool fullPass);
    TEPosition FirstOfSelection() const;
    TEPosition LastOfSelection() const;
    bool PositionBefore(TEPosition a, TEPosition b) const;
    void SetMouseSelection(TEPosition anchor, TEPosition active);
    VPoint MousePointInText(const VMessage& message) const;
    bool ApplyToRange(int32_t id, intptr_t argument);

    // One line of plain text: tabs, line feeds and carriage returns are
    // dropped from what is inserted.
    bool m_singleLine = false;
    bool m_columnRemembered = false;
    bool m_attributesValid = false;
    AttributeRecord m_attributes = {};
};
