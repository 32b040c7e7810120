// The chart view: shows one drawing of a document in a document window and
// is where it is edited. Its paint pass draws, in device pixels, the grey
// area outside the drawing, the drawing's background, page breaks and grid
// marks, then the drawing title, the objects through their symbol managers
// and the selection handles, with the modalities drawing under and over it.
// It zooms in steps, to presets and to fit, switches the grid and keeps the
// ruler pair of its frame in step with its zoom and scrolling.
#pragma once

#include "model/OVValue.h"
#include "view/OVWindow.h"

#include <functional>
#include <memory>
#include <vector>

class ManualRenumber;
class MstPagePanelBar;
class OVPolygonEditer;
class CSEWPanelBar;
class OVDropTarget;
class OVRulerBar;
class OVRulerHost;
class OVTracker;
struct IDataObject;

class OVChartWindow : public OVWindow {
    DECLARE_RUNTIME_CLASS(OVChartWindow)
    DECLARE_MESSAGE_MAP()

public:
    // Steps of Increase View and Decrease View.
    static constexpr int kMinimumStepZoom = 50;
    static constexpr int kMaximumZoom = 400;
    // Below this zoom neither grid marks nor rulers are shown.
    static constexpr int kGridZoom = 50;
    // Reduced To Fit keeps the zoom within these.
    static constexpr int kMinimumFitZoom = 5;
    static constexpr int kMaximumFitZoom = 100;
    // Colours of the pass (channel value 0x8000 and 0xC000).
    static constexpr COLORREF kOutsideGrey = RGB(128, 128, 128);
    static constexpr COLORREF kGridGrey = RGB(192, 192, 192);

    OVChartWindow();
    ~OVChartWindow() override;

    // Binds a drawing: the base attach, the press state cleared, the window
    // text and scroll size from the drawing, and the document's first view.
    bool SetDrawing(OVDocument* document, int32_t number) override;
    // A second window on a drawing (the current view of the creation
    // context is a chart view) shows the same drawing at the same zoom.
    bool Create(CWnd* parent, UINT id, CCreateContext* context) override;
    bool IsChartWindow() const override { return true; }
    bool IsShapeEditing() const override;
    bool IsMasterPage() const override;
    // The command router answers its ranges before the message maps.
    bool OnCmdMsg(UINT id, CmdCode code, CCmdUI* ui) override;

    // ---- Painting ------------------------------------------------------

    void OnDraw(HDC dc) override;
    // Printing: the pages of the drawing's size (the dialog bound to the
    // drawing), the job record from its used area, one page tile per OnPrint.
    bool OnPreparePrinting(CPrintInfo* info) override;
    void OnBeginPrinting(HDC printer, CPrintInfo* info) override;
    void OnPrint(HDC printer, CPrintInfo* info) override;
    void OnEndPrinting(HDC printer, CPrintInfo* info) override;
    void OnUpdateFilePrintPreview(CCmdUI* ui);
    // Each takes the area to draw in document coordinates (null: the
    // window). False without document, drawing or defaults.
    bool DrawBackground(imgPort* port, const VRect* rect);
    // Of `candidates` (in stacking order, each meeting the area: a print
    // job's objects of the page's tile) only those still listed are drawn.
    bool DrawObjects(imgPort* port, const VRect* rect, const std::vector<OVObjectId>* candidates = nullptr);
    bool DrawSelection(imgPort* port, const VRect* rect);
    virtual bool AfterDrawObject(imgPort*, OVObjectRecord*) { return true; }
    // Where the drawing title was drawn; (0, 0, 36, 72) without one.
    VRect GetTitleRect() const { return titleRect_; }

    // ---- Zoom and grid ----------------------------------------------------

    // Stores the zoom and shows, repaints or removes the frame's rulers;
    // set the view mode first. Changes neither scroll size nor picture.
    void SetZoom(int percent) override;
    // The scroll size for the drawing at the present zoom.
    void SetScrollSizeForZoom();
    // Scrolls so that document point `p` is at the window's centre at zoom z.
    void CenterOn(VPoint p, int zoom);
    // The steps: the next zoom up (from below 400) and down (from above 50).
    static int NextZoomUp(int zoom, int* mode);
    static int NextZoomDown(int zoom, int* mode);
    void OnIncreaseView();
    void OnDecreaseView();
    // 100 %, 75 %, 200 %, 50 % and Reduced To Fit.
    void OnZoomPreset(UINT id);
    void OnReducedToFit();
    void OnVisibleGrid();
    void OnSnapToGrid();
    // Symbols > Alignment > Center Horizontal and Center Vertical.
    void OnCenterHorizontal();
    void OnCenterVertical();
    // Symbols > Alignment > Align Symbols (the dialog), Align Again and
    // Align To Grid (OVChartWindowAlign.cpp).
    void OnAlignSymbols();
    void OnAlignAgain();
    void OnAlignToGrid();

    // ---- Edit, Arrange and Symbols menus (OVChartWindowEdit.cpp) -----------

    static constexpr UINT kDuplicateCommand = 32005;
    static constexpr UINT kEditPolygonCommand = 32120;
    static constexpr UINT kCreateLowerLevelCommand = 32042;
    static constexpr UINT kDeleteLowerLevelCommand = 32151;
    // Each posts the undoable command of its item for the view's drawing.
    void OnLock();
    void OnUnlock();
    void OnGroup(UINT id);
    void OnChangeShape();
    void OnRotate(UINT id);
    void OnChangeOrder(UINT id);
    void OnResetSize();
    void OnOpenPolygon();
    void OnShowNumbers(UINT id);
    void OnDeleteLowerLevel();
    // Copies the selection one grid step to the right and down, as one
    // undoable creation; the clipboard is not touched.
    void OnDuplicate();
    void OnEditPolygon();
    // Opens the lower level of the one selected object, making it first.
    void OnCreateLowerLevel();
    // The "Other..." items of Format > Size and View.
    void OnOtherTextSize();
    void OnOtherZoom();

    // ---- The remaining menu items (OVChartWindowMenuHandlers.cpp) ------------

    static constexpr UINT kDrawingAttributesCommand = 32049;
    static constexpr UINT kRenumberCommand = 32134;
    static constexpr UINT kSetNextNumberCommand = 32135;
    static constexpr UINT kNotecardTitleCommand = 32145;
    static constexpr UINT kChooseOnPaletteCommand = 32901;
    static constexpr UINT kShowHierarchyCommand = 32843;
    static constexpr UINT kFindCommand = 32028;
    static constexpr UINT kFindAgainCommand = 32029;
    void OnDrawingAttributes();
    void OnRenumber();
    void OnSetNextNumber();
    void OnChangeNotecardTitle();
    void OnLineDistance();
    // Without a selection it sets the default corner size.
    void OnRoundRectCorners();
    void OnChooseSymbolOnPalette();
    void OnShowHierarchy();
    void OnFindAndReplace();
    void OnFindAgain();
    // Puts the view into click-to-number mode (ManualRenumber); false when
    // it cannot start.
    bool StartManualRenumber(int32_t options, const OVValue& start, const OVValue& increment);
    // The click-to-number mode while it runs, else null.
    ManualRenumber* GetManualRenumber() const;

    // ---- Notecards (OVChartWindowNotecards.cpp) -------------------------------

    static constexpr UINT kCreateNotecardCommand = 32143;
    static constexpr UINT kDeleteNotecardCommand = 32144;
    void OnCreateNotecard();
    // Empties the notecards of the selected symbols after asking; the
    // titles stay, and nothing of it can be undone.
    void OnDeleteNotecard();
    // Asks for the title of a new notecard (stored already); false when the
    // user cancelled. The notecard title dialog asks unless another asker is
    // installed; an empty one keeps the proposed title.
    using NotecardTitleAsker = std::function<bool(OVChartWindow& view, OVObjectId symbol)>;
    static NotecardTitleAsker SetNotecardTitleAsker(NotecardTitleAsker asker);

    // ---- Links and off-page connectors (OVChartWindowLinks.cpp) --------------

    static constexpr UINT kOffPageLinkCommand = 32904;
    static constexpr UINT kDeleteOffPageCommand = 32905;
    static constexpr UINT kWebLinkCommand = 35692;
    static constexpr UINT kProgramLinkCommand = 35693;
    static constexpr UINT kOffPagePrompt = 35675;
    // Follows the selected symbol's link, or starts a new off-page
    // connector: the end drawing is chosen in Show Hierarchy, then clicked.
    void OnCreateOffPageLink();
    // Follow the selected symbol's link, or ask for a new one in their
    // dialog and store it (not undoable).
    void OnCreateWebLink();
    void OnCreateProgramLink();
    void OnDeleteOffPageConnector();

    // ---- Line commands (OVChartWindowLineCommands.cpp) ----------------------

    static constexpr UINT kCopyLinePathCommand = 50912;
    static constexpr UINT kApplyLinePathCommand = 50913;
    static constexpr UINT kAutoNodesCommand = 35695;
    void OnSwapArrows();
    void OnCopyLinePath();
    void OnApplyLinePath();
    // Switches the document's line-crossing nodes off, or back on in the
    // style last in force; not undoable.
    void OnAutoNodes();
    // The remembered node style back to its start (jumps).
    static void ForgetRememberedNodeStyle();

    // ---- Clipboard (OVChartWindowClipboard.cpp, OVChartWindowPaste.cpp) -----

    static constexpr UINT kCutCommand = 57635;
    static constexpr UINT kCopyCommand = 57634;
    static constexpr UINT kPasteCommand = 57637;
    static constexpr UINT kPasteTextCommand = 32019;
    static constexpr UINT kPasteBitmapCommand = 32020;
    static constexpr UINT kPasteMetafileCommand = 32021;
    // Copy puts the selection on the clipboard as a transfer document; Cut
    // then deletes what it put there through one posted command. Field
    // elements and master-page items stay behind, deselected.
    void OnEditCopy();
    void OnEditCut();
    // The program's own data comes back as copies at the insertion point,
    // undone as one step; anything else as a picture or a text object.
    void OnEditPaste();
    void OnPasteText();
    void OnPasteBitmap();
    void OnPasteMetafile();
    // Where a paste goes: the last press, or the top-left corner of the
    // visible part of the drawing when the press lies outside it; on the
    // grid with `snap` when the document snaps to it.
    VPoint PasteInsertionPoint(bool snap) const;
    // A new picture object from a metafile picture block (the clipboard's
    // when null) or from the clipboard's bitmap; a new text object, edited
    // in place, from the clipboard's styled or plain text (into the open
    // editor when there is one). False, inserting nothing, when the data is
    // missing or damaged or would not fit the drawing.
    bool PasteMetafile(HGLOBAL picture);
    bool PasteBitmap();
    bool PasteText();
    // A copy of a metafile picture block (GMEM_MOVEABLE | GMEM_ZEROINIT) and
    // its size in screen pixels by its mapping mode; null when the block is
    // damaged. A size that cannot be a rectangle's comes back as it is, for
    // the caller to refuse.
    static HGLOBAL CopyMetafilePict(HGLOBAL picture, long* height, long* width);

    // ---- Objects of other programs (OVChartWindowItems.cpp) ------------------

    static constexpr UINT kPasteOtherCommand = 32959;
    // Insert New Object is not offered while a custom shape is edited or the
    // master page is shown.
    void OnUpdateInsertObject(CCmdUI* ui);
    // Paste Other: the clipboard's formats through the Paste Special dialog.
    // A link becomes an item (no undo entry), an object shown as an icon an
    // undoable icon item, the plain formats a picture or text object, and
    // anything else goes as Paste.
    void OnPasteOther();
    void OnUpdatePasteOther(CCmdUI* ui);
    // The clipboard's object as a new item drawn as `icon` (a metafile
    // picture block the item takes, freed on failure), `size` (height,
    // width) at the insertion point, undoable. False, leaving nothing, when
    // the object cannot be made.
    bool PasteAsIconItem(HGLOBAL icon, VPoint size);
    // Another program's object of `data` as a new item at `at`, sized by its
    // server and undoable; false, leaving nothing, when it cannot be made.
    bool PasteEmbeddedItem(IDataObject* data, VPoint at);

    // The view's drop target, registered while its window exists.
    OVDropTarget* GetDropTarget() const { return dropTarget_.get(); }

    // The last press, the anchor of zoom changes (document coordinates).
    VPoint GetLastPress() const { return lastPress_; }
    bool PressSeen() const { return pressSeen_ != 0; }
    void SetLastPress(VPoint point)
    {
        lastPress_ = point;
        pressSeen_ = 1;
    }

    // ---- Mouse and keys (OVChartWindowInput.cpp) -----------------------------

    // Modifier flags of the handlers (VTracker's values).
    enum Modifier : uint32_t { kControl = 0x10, kAlt = 0x20, kShift = 0x80 };
    // Hit parts: edge and corner handles are their edge bits (1 left, 2 top,
    // 4 right, 8 bottom), then the body, the border and the markers.
    enum HitPart : int32_t {
        kPartInside = 16,
        kPartBorder = 32,
        kPartLowerLevel = 256,
        kPartNotecard = 512,
        kPartOffPage = 1024,
    };
    // Cursors (VCommandCenter ids; above 5999 the program's resources).
    enum Cursor : int {
        kCursorArrow = 1,
        kCursorIBeam = 2,
        kCursorCross = 6002,
        kCursorConnect = 6004,
        kCursorBindText = 6005,
        kCursorHand = 6006,
        kCursorOffPage = 6007,
        kCursorVertical = 6008,
        kCursorHorizontal = 6009,
        kCursorDiagonalDown = 6010,
        kCursorDiagonalUp = 6011,
        kCursorMove = 6012,
    };
    static constexpr UINT kCloseInPlaceCommand = 32768;
    static constexpr UINT kSelectConnectingLinesCommand = 32026;
    static constexpr UINT kLinePath11Command = 32102;
    static constexpr UINT kLinePath12Command = 32103;
    static constexpr UINT kFirstAncestorCommand = 51000;

    // The object under a document point and its part there; `members`
    // treats group members one by one instead of their groups. 0 for none.
    OVObjectId HitTest(VPoint point, int32_t* part, bool members);
    // Each true when the event was consumed.
    bool OnMouseDown(VPoint point, uint32_t modifiers);
    bool OnDoubleClick(VPoint point, uint32_t modifiers, UINT message);
    bool OnMouseOver(VPoint point, uint32_t modifiers);
    bool OnRightButtonDown(VPoint point, uint32_t modifiers);
    // Virtual keys in the high half, characters in the low half.
    bool OnKey(uint32_t key, uint32_t modifiers);
    bool HighlightTextArea(OVObjectId object, int32_t field);
    // The pop-up menu of the drawings above this one, parent first.
    void ShowAncestorMenu(VPoint point);
    // A symbol of `kind` at its standard size with its top left at the point
    // on the grid, kept inside the drawing; posted as one command.
    virtual bool CreateSymbolAt(VPoint point, int32_t kind, uint32_t modifiers = 0);
    virtual bool UsesContextCursor() const;
    // Edit > Clear: deletes the selection (Delete and Backspace).
    virtual void OnEditClear();
    // Posts the undoable delete of the selection that a move dropped
    // elsewhere ends with: lower levels go without a question.
    virtual bool PostQuietDelete();
    // Moves the selection by a delta through one posted command.
    bool MoveSelectionBy(VPoint delta);

    // In-place editing of a symbol's text field, the caret at the press.
    virtual bool BeginTextEditAt(OVObjectId object, int32_t field, const VRect& rect, VPoint press);
    // Steps that later tools take; each answers whether it took the press.
    virtual bool StartLineCreation(VPoint point, int32_t kind);
    virtual bool StartConnection(VPoint point, OVObjectId startSymbol);
    // Whether the document is making an off-page connector (its pending link).
    virtual bool HasPendingConnector() const;
    // The click at `point` ends the pending connector in this view's
    // drawing: the source symbol is centred in its own window and the
    // connector is posted. False when none was posted.
    virtual bool CompletePendingConnector(VPoint point);
    // Brings up the symbol's notecard view, making the notecard's title
    // first when it has none. False when no view was shown.
    virtual bool OpenNotecard(OVObjectId symbol);
    // Follows the object's link: an off-page connector centres its target
    // point in a window of the target drawing at that window's zoom; a web
    // or program link goes out through LinkLauncher. False when the object
    // has no link.
    virtual bool FollowLink(OVObjectId object);
    // The selection's context menu at a client point (OVChartWindowContextMenu.cpp);
    // false when none was shown.
    virtual bool ShowObjectContextMenu(VPoint point);

    // ---- Line points (OVChartWindowPoints.cpp) ------------------------------

    // What an arrow press on a line (kinds 2, 6 and 7) does: toggles a
    // curve point (Alt), re-attaches a connecting line's end, drags a point
    // or a segment, or inserts a point (Ctrl). True when the press was used.
    bool PressOnLine(OVObjectId line, VPoint point, uint32_t flags, int32_t part);
    // Turns an inner point of a line into a curve point and back, straight
    // in the document (not undoable, but the document is modified).
    bool ToggleCurvePoint(OVObjectId line, int32_t index);
    // Dragging a connecting line's end point (1-based number) onto a symbol.
    virtual bool StartConnectionChange(VPoint point, OVObjectId line, int32_t pointNumber);
    // Edit Polygon: edits the first selected object by its vertices when it
    // is a polygon. False otherwise.
    bool EditPolygon();
    // The polygon editor while it is installed, else null.
    OVPolygonEditer* GetPolygonEditor() const;
    void EndPolygonEdit();
    // Whether the paint pass and selection changes draw selection handles.
    void SetDrawSelection(bool on) { drawSelection_ = on ? 1 : 0; }
    bool DrawsSelection() const { return drawSelection_ != 0; }

    // What the pointer shows: the cursor id and the prompt (string id, or 0
    // with the text).
    int GetViewCursor() const { return cursor_; }
    void SetViewCursor(int cursor);
    UINT GetPromptId() const { return promptId_; }
    const char* GetPromptText() const { return promptText_; }
    OVTracker* GetTracker() const { return tracker_; }
    int ContextMenuRequests() const { return contextMenuRequests_; }
    OVObjectId GetHoverObject() const { return hoverObject_; }

    // ---- Rulers -------------------------------------------------------------

    bool CreateRulers() override;
    // The frame's ruler pair, null when it has none.
    OVRulerBar* GetVerticalRuler() const;
    OVRulerBar* GetHorizontalRuler() const;
    // Scrolls the ruler's picture along with the view.
    static void ScrollRulerBy(OVRulerBar* ruler, int dx, int dy);

    bool OnDestroyView() override;
    void UpdateTitle() override;

    // ---- Shape editing (OVChartWindowShapeEdit.cpp) ---------------------------

    // The editor's commands and update queries, and the menu items shape
    // editing keeps grey; true when `id` was answered.
    bool RouteShapeEdit(UINT id, CmdCode code, CCmdUI* ui);
    // Whether shape editing (or the master page) decides command `id`, and
    // how: grey unless the selection allows it.
    bool ShapeEditMenuState(UINT id, bool* enabled) const;
    // Greys those items in the main menu bar while a shape or the master
    // page is edited.
    void UpdateMenusForShapeEdit();
    // Sets and clears element flags of the selected elements through one
    // posted command; a flag the selection may not take is refused with a
    // message. False when nothing was posted.
    bool ChangeElementFlags(uint32_t set, uint32_t clear);
    // Removes the shape's number or text field element, or adds one.
    bool ToggleShapeField(int key);
    void OnShapeEditOK();
    void OnShapeEditCancel();
    // The copy of the shape drawing made when it was attached; 0 none.
    int32_t GetBackupDrawing() const { return backupDrawing_; }
    CSEWPanelBar* GetShapePanel() const;
    bool RecreateRulers() override;

    // ---- The master page (OVChartWindowMasterPage.cpp) ----------------------

    // The master-page commands and their update queries; true when `id`
    // was answered.
    bool RouteMasterPage(UINT id, CmdCode code, CCmdUI* ui);
    // Format > Master Page Layout: makes the document's master page on first
    // use and shows it in a window of its own with the master-page panel
    // docked on the left, or brings its window forward.
    void OnMasterPageLayout();
    // Removes the master page's item of `kind` when `present`, else inserts
    // one in its default place; one posted, undoable command. False when
    // nothing was posted.
    bool ToggleMasterItem(int32_t kind, bool present);
    // Switches whether the master page's objects repeat on every page.
    void OnOnAllPages();
    // The master page's Options: the preferences sheet at its master-page
    // options page, through the opener the program installs; a beep while
    // none is installed.
    void OnMasterPageOptions();
    using PreferencesOpener = void (*)(OVDocument* document, OVChartWindow* view);
    // Installs the opener (null: none); answers the one before.
    static PreferencesOpener SetMasterPageOptionsOpener(PreferencesOpener opener);
    MstPagePanelBar* GetMasterPagePanel() const;

    // Opens a new document window on a drawing: what a drawing does when it
    // has no window yet.
    static OVDrawingWindow* OpenWindow(OVDocument* document, int32_t drawing, HWND* frame);

protected:
    // The window takes drops from the moment it exists until it goes.
    int OnCreate(CREATESTRUCTA* cs) override;
    void OnDestroy() override;
    bool OnInputMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    int ClientCursor() const override { return cursor_; }
    void OnSize(UINT type, int width, int height) override;
    void OnHScroll(UINT code, UINT position, HWND scrollBar) override;
    void OnVScroll(UINT code, UINT position, HWND scrollBar) override;
    void InvalidateRulers() override;

    void OnUpdateIncreaseView(CCmdUI* ui);
    void OnUpdateDecreaseView(CCmdUI* ui);
    void OnUpdateVisibleGrid(CCmdUI* ui);
    void OnUpdateSnapToGrid(CCmdUI* ui);
    void OnUpdateCenter(CCmdUI* ui);
    void OnUpdateAlignSymbols(CCmdUI* ui);
    void OnUpdateAlignAgain(CCmdUI* ui);
    void OnUpdateAlignToGrid(CCmdUI* ui);
    void OnUpdateWithSelection(CCmdUI* ui);
    void OnUpdateLock(CCmdUI* ui);
    void OnUpdateUnlock(CCmdUI* ui);
    void OnUpdateGroup(CCmdUI* ui);
    void OnUpdateUngroup(CCmdUI* ui);
    void OnUpdateChangeShape(CCmdUI* ui);
    void OnUpdateEditPolygon(CCmdUI* ui);
    void OnUpdateCreateLowerLevel(CCmdUI* ui);
    void OnUpdateDeleteLowerLevel(CCmdUI* ui);
    void OnUpdateOpenPolygon(CCmdUI* ui);
    void OnUpdateShowNumbers(CCmdUI* ui);
    void OnUpdateOtherZoom(CCmdUI* ui);
    void OnUpdateSwapArrows(CCmdUI* ui);
    void OnUpdateCopyLinePath(CCmdUI* ui);
    void OnUpdateApplyLinePath(CCmdUI* ui);
    void OnUpdateAutoNodes(CCmdUI* ui);
    void OnUpdateCreateNotecard(CCmdUI* ui);
    void OnUpdateDeleteNotecard(CCmdUI* ui);
    void OnUpdateEditCutCopy(CCmdUI* ui);
    void OnUpdateEditPaste(CCmdUI* ui);
    void OnUpdatePasteSpecial(CCmdUI* ui);
    void OnUpdateLinkCommand(CCmdUI* ui);
    void OnUpdateDeleteOffPage(CCmdUI* ui);
    // The usual condition: a drawing that is neither a shape being edited
    // nor the master page.
    void OnUpdateOrdinaryDrawing(CCmdUI* ui);
    void OnUpdateAlways(CCmdUI* ui);
    void OnUpdateFindAndReplace(CCmdUI* ui);
    void OnUpdateFindAgain(CCmdUI* ui);
    void OnUpdateChangeNotecardTitle(CCmdUI* ui);
    void OnUpdateRoundRectCorners(CCmdUI* ui);
    void OnUpdateChooseSymbolOnPalette(CCmdUI* ui);
    bool HasOneNotecardSelected() const;
    bool CanSetCornerSize() const;
    // A symbol leaving the listing also leaves the click-to-number order.
    void OnObjectListed(bool listed, OVObjectId object) override;
    // Their entries in the message map.
    static void AddClipboardHandlers(MessageMap& map);
    static void AddItemHandlers(MessageMap& map);
    static void AddStructureEditHandlers(MessageMap& map);
    static void AddLineCommandHandlers(MessageMap& map);
    static void AddNotecardHandlers(MessageMap& map);
    static void AddLinkHandlers(MessageMap& map);
    static void AddExportHandlers(MessageMap& map);
    static void AddMenuHandlers(MessageMap& map);

public:
    // File > Import and File > Export (OVChartWindowPictureFiles.cpp,
    // OVChartWindowTextExport.cpp).
    static constexpr UINT kExportGraphicCommand = 35699;
    static constexpr UINT kImportGraphicCommand = 35700;
    static constexpr UINT kExportTextCommand = 32902;
    static constexpr UINT kExportNotecardsCommand = 32921;
    static constexpr UINT kExportHierarchyCommand = 35694;
    void OnImportGraphicFile();
    void OnExportGraphicFile();
    // Places the picture of a file as a new DIB picture object at the last
    // press, undoably; false (after telling the user) when the file is no
    // picture or the picture is too large for a drawing or a document.
    bool ImportGraphicFile(const char* fileName);
    void OnExportText();
    void OnExportNotecards();
    void OnExportHierarchy();
    void OnUpdateExportWithDocument(CCmdUI* ui);
    void OnUpdateAlwaysEnabled(CCmdUI* ui);
    // Writes the text export of the whole document (symbol texts, notecards
    // or the hierarchy of drawings) to a file the user chooses.
    void ExportTextFile(bool notecards, bool hierarchy);
    // One step of the depth-first walk: into the object's lower-level
    // drawing, else to the next object, else up past the parent symbols
    // until an object follows; (top, 0, 0) at the end. False when a drawing
    // or object record is missing.
    static bool NextInHierarchy(OVDocument& document, OVDrawing*& drawing, OVObjectId& object, int32_t& depth);

    static constexpr UINT kZoom100Command = 32039;
    static constexpr UINT kZoom75Command = 32044;
    static constexpr UINT kZoom200Command = 32045;
    static constexpr UINT kZoom50Command = 32046;
    static constexpr UINT kReducedToFitCommand = 32047;
    static constexpr UINT kIncreaseViewCommand = 32943;
    static constexpr UINT kDecreaseViewCommand = 32945;
    static constexpr UINT kVisibleGridCommand = 32948;
    static constexpr UINT kSnapToGridCommand = 32949;
    static constexpr UINT kAlignSymbolsCommand = 32077;
    static constexpr UINT kAlignAgainCommand = 32078;
    static constexpr UINT kAlignToGridCommand = 32079;

private:
    friend class OVObjectConnecter; // its status prompts in click mode
    friend class OVPolygonEditer;   // its prompts and the trackers it starts
    friend class OVDropTarget;      // the rulers follow its scrolling
    OVRulerHost* RulerHost() const;
    // Whether the frame shows rulers at all (document defaults, not in place).
    bool RulersAllowed() const;
    void FitToWindowOnResize();
    // The first listed, selected, unlocked object when the view may give it
    // a link: no shape or master page, exactly one selected, no connector
    // pending and a kind that carries links. 0 otherwise.
    OVObjectId LinkableSelection() const;
    void CreateExternalLink(uint8_t kind);
    void RedrawNow();
    void AfterZoomChange(VPoint keep, bool redrawNow);

    // Copy and Cut: the selection onto the clipboard; false when nothing
    // went there.
    bool PutSelectionOnClipboard();
    // The program's own data of `data`, from this process's transfer
    // document or read from its storage, pasted at `at`.
    bool PasteOwnData(IDataObject* data, VPoint at);
    // The plain formats in their order: metafile, bitmap, text.
    bool PastePlainFormats();

    bool MakeShapeBackup();
    void ReleaseShapeBackup();
    void RefreshShapeEditState();
    void CloseEditorFrame();
    // What the view's close does for the edited shape.
    void CloseShapeEditing();
    enum ShapeEditEnd : uint8_t { kShapeOpen, kShapeKept, kShapeCancelled, kShapeRemoved };

    int32_t backupDrawing_ = 0;
    ShapeEditEnd shapeEditEnd_ = kShapeOpen;
    VRect titleRect_ = VRect(0, 0, 36, 72);
    VPoint lastPress_;
    uint8_t pressSeen_ = 0;
    OVObjectId hoverObject_ = 0;
    int32_t hoverField_ = 0;

    // The input's own state.
    void SetPrompt(UINT id, const char* text = nullptr);
    void PromptAndCursorForPart(int32_t part);
    void LinePrompt(OVObjectId object, VPoint point, uint32_t modifiers);
    VPoint SnapPoint(VPoint point, uint32_t modifiers) const;
    // Replaces the tracker of the last press (freed here) with a new one.
    void AdoptTracker(OVTracker* tracker);
    bool PressWithArrow(VPoint point, uint32_t modifiers, OVObjectId top, int32_t topPart);
    bool PressOnEmptySpace(VPoint point, uint32_t modifiers);
    bool PressWithTool(VPoint point, uint32_t modifiers, int32_t tool);

    int cursor_ = kCursorArrow;
    UINT promptId_ = 0;
    const char* promptText_ = "";
    OVTracker* tracker_ = nullptr;
    OVPolygonEditer* polygonEditor_ = nullptr;
    ManualRenumber* manualRenumber_ = nullptr;
    std::unique_ptr<OVDropTarget> dropTarget_;
    int contextMenuRequests_ = 0;
    // A Ctrl+key already handled as a virtual key: its character is next.
    uint32_t controlCharHandled_ = 0;
};

// Whether every listed, selected object of the drawing is a connecting line
// (or, with `includeFreeLines`, a connecting or free line); true for none.
bool SelectionIsAllLines(const OVDrawing* drawing, bool includeFreeLines);
