// The base of the document views: a scroll view that shows one drawing of its
// document (by number) at a zoom percent. It keeps the two modality lists and
// offers every window message to the message list first, converts points
// between screen, client and document coordinates, lends a graphics port for
// one drawing pass, scrolls, titles its frame, marks the document and the
// drawing modified, and is a member of its drawing's window list.
//
// Scroll positions and total sizes are device pixels held in 32 bits: a
// drawing of 25 pages at 400 % is far wider than 32767 pixels. Document
// coordinates stay 16-bit; results outside that range are clamped, never
// wrapped.
#pragma once

#include "foundation/VCommandTarget.h"
#include "foundation/VModalityHost.h"
#include "framework/CScrollView.h"
#include "model/OVDrawingWindow.h"
#include "text/TEEditOwner.h"
#include "text/TEInPlaceEditor.h"

#include <cstdint>
#include <string>
#include <vector>

class COleClientItem;
class OVCntrItem;
class OVDocument;
class OVPrintDlg;
class OVPrintingDlg;
class CPrintInfo;
class CCmdUI;
struct OVDrawing;
class VCommand;
class VModality;

class OVWindow : public CScrollView,
                 public VCommandTarget,
                 public VModalityHost,
                 public OVDrawingWindow,
                 public TEEditOwner {
    DECLARE_RUNTIME_CLASS(OVWindow)
    DECLARE_MESSAGE_MAP()

public:
    // The window class every document view is made with.
    static constexpr const char* kWindowClassName = "OV_DervMFCWnd";
    static constexpr int kDefaultZoom = 100;
    // The document accelerator's command for Escape.
    static constexpr UINT kCancelInPlaceItemCommand = 32768;
    // Ends the user interface of the document's activation in a container.
    static constexpr UINT kCancelInPlaceServerCommand = 32769;

    OVWindow();
    ~OVWindow() override;

    OVDocument* GetOVDocument() const;
    // The drawing shown; null when there is none or it is gone.
    OVDrawing* GetDrawing() const;
    int32_t GetDrawingNumber() const override { return drawingNumber_; }

    // ---- Coordinates, scrolling and size --------------------------------

    VPoint ConvertPoint(VPoint point, int from, int to) const override;
    VRect ConvertRect(const VRect& rect, int from, int to) const;
    // Device pixels of the scrolled area (32 bits) to document points and
    // back; document results are held within 16 bits.
    VPoint DeviceToDocument(POINT device) const;
    POINT DocumentToDevice(VPoint document) const;
    // The scroll view's own position and total size, for the modalities.
    POINT GetScrollPoint() const override { return GetScrollPosition(); }
    SIZE GetTotalSize() const override { return CScrollView::GetTotalSize(); }
    // Scrolls so that `position` (device pixels) is the top left corner,
    // held inside the scroll range; the rulers repaint when it moved.
    void ScrollToPoint(POINT position) override { ScrollToDevicePoint(position); }
    void ScrollToDevicePoint(POINT position);
    // Sets the total scroll size in device pixels; a negative size is
    // refused. A position past a size smaller than the window returns to 0.
    bool SetTotalPixels(SIZE size);
    // The drawing asks for a new scroll size (packed in 16 bits): the view
    // computes it itself from the drawing's size at its zoom, in 32 bits.
    void SetTotalSize(uint32_t packedSize) override;
    // trunc(length x zoom x 0.01 + 1) each way.
    static SIZE ScrollSizeFor(VPoint drawingSize, int zoom);
    int GetZoom() const override { return zoom_; }
    int GetViewMode() const { return viewMode_; }
    void SetViewMode(int mode) { viewMode_ = mode; }
    // Invalidates a document rectangle (with erase); null for the whole
    // client area.
    void InvalidateDocRect(const VRect* rect) override;

    // ---- Drawing port ----------------------------------------------------

    // A port on the window's device context, prepared for the scroll
    // position and zoom; null when no device context can be had.
    imgPort* AcquirePort() override;
    void ReleasePort(imgPort* port) override;

    // ---- Drawing, objects and selection ---------------------------------

    // Makes the view show drawing `number` of its document: zoom 100,
    // view mode 2, text editing state cleared, the view in the drawing's
    // window list. False without a document.
    bool AttachDrawing(int32_t number);
    bool SelectObject(bool select, OVObjectId object);
    void SelectAll(bool select);
    void SelectAllExcept(bool select, OVObjectId object);
    int32_t CountSelected() const;
    bool InvalidateObjectInAllViews(OVObjectId object);
    // Hands a command to the command centre for its next idle pass; false
    // (the caller keeps it) for a null command.
    bool PostCommand(VCommand* command) override;

    // ---- The view's own operations --------------------------------------

    // WM_DESTROY reaches it (unless a modality took the message).
    virtual bool OnDestroyView() { return true; }
    // Called at the end of OnInitialUpdate.
    virtual bool CreateRulers() { return true; }
    virtual bool DrawHandlesNow(bool selected, OVObjectId object);
    virtual void OnObjectListed(bool listed, OVObjectId object);
    void InvalidateObject(OVObjectId object) override;
    void UpdateTitle() override;
    virtual OVObjectId GetNotecardObject() const { return 0; }
    // Marks the document modified (with a non-zero flag) and sets the
    // drawing's changed byte to the flag.
    virtual void SetModified(bool modified);
    virtual bool IsModified() const;

    // In-place text editing: the edited object, its editor and field, kept
    // by the text engine's edit state, which the view forwards to.
    bool IsTextEditing() const { return textEdit_.IsEditing(); }
    OVObjectId GetEditObject() const { return textEdit_.EditObject(); }
    VModality* GetEditModality() const;
    int32_t GetEditField() const { return textEdit_.EditField(); }
    TEInPlaceEditor& GetTextEdit() { return textEdit_; }
    bool BeginTextEdit(const TEInPlaceEditor::Request& request) { return textEdit_.BeginTextEdit(request); }
    // From a command on the idle pass: a non-zero `openingCommand` means the
    // command records the change itself (no undo record of the edit).
    bool BeginTextEdit(OVObjectId object, int32_t field, const VRect& rect, int32_t openingCommand, int32_t attributes,
                       int32_t pressPoint) override;
    // Ends in-place editing, writing the text back; `byUser` is set when a
    // user action ends it, and fits the symbol to its text. False when the
    // symbol was left too small for its text.
    bool EndTextEdit(bool byUser) override { return textEdit_.EndTextEdit(byUser); }
    void CancelTextEdit() override { textEdit_.CancelTextEdit(); }
    bool DocumentColour(int32_t index, VColor* colour) const override { return textEdit_.DocumentColour(index, colour); }
    bool RestyleObjectText(OVObjectId object, int32_t field, const OVRestyleCommand* commands, imgPort* port)
    {
        return textEdit_.RestyleObjectText(object, field, commands, port);
    }

    // ---- Objects of other programs (OVWindowItems.cpp) ----------------------

    static constexpr UINT kInsertObjectCommand = 57856;
    // The container item the view holds as its current one (the last one
    // selected, inserted or pasted); null for none, or once its object has
    // gone.
    OVCntrItem* GetSelectedItem() const;
    void SetSelectedItem(OVCntrItem* item);
    bool IsSelected(const COleClientItem* item) const;
    // Insert New Object: the Insert Object dialog's choice becomes a new
    // object of the drawing at the chart view's last press, sized by its
    // server; when it cannot be made nothing is left and the user is told.
    void OnInsertObject();

    // Opens the lower-level drawing of a symbol, making it first when the
    // symbol has none (which marks the document modified). False in a
    // shape-editing drawing or the master page, for a missing object and for
    // a kind that carries no lower level.
    bool OpenLowerLevel(OVObjectId object);

    // ---- Framework -------------------------------------------------------

    bool PreCreateWindow(CREATESTRUCTA& cs) override;
    // A key pressed in the view reaches a running drag before the frame's
    // accelerators: the drag gives up on any key but Space and the
    // modifiers, and an accelerator would take the key unseen (under mouse
    // capture without even its command). The key then goes its usual way.
    bool PreTranslateMessage(MSG* message) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnInitialUpdate() override;
    void OnActivateView(bool activate, CView* activated, CView* deactivated) override;
    void OnDraw(HDC) override {}

    // ---- Printing ----------------------------------------------------------

    // The print dialog (or, for a direct job or a preview, the document's
    // printer without asking) and a printer device context; the common
    // dialog's failures are reported in a "Print Error" box.
    bool DoPreparePrinting(CPrintInfo* info) override;
    // File > Print (57607): the program's own job over one drawing, its
    // branch or the whole document, with notecards, copies and collation,
    // the Printing dialog and Cancel.
    void OnFilePrint();
    void OnUpdateFilePrint(CCmdUI* ui);
    // The framework's direct print and preview of the view.
    void OnPrintDirect();
    void OnPrintPreview();
    // Prints one notecard of `drawing` during File > Print; false only when
    // a page failed or the user cancelled.
    virtual bool PrintNotecard(int32_t drawing, OVObjectId symbol, int32_t zoom, VPoint pageSize, CPrintInfo& info,
                               HDC printer, OVPrintingDlg& printing);

    // ---- What the command centre and the drawing ask ----------------------

    void CommandChangedTarget() override { SetModified(true); }
    HWND WindowHandle() const override { return m_hWnd; }
    HWND GetWindowHandle() const override { return m_hWnd; }
    HWND GetParentFrameHandle() const override;
    bool IsChartWindow() const override { return false; }
    void ObjectListedChanged(bool listed, OVObjectId id) override { OnObjectListed(listed, id); }
    void DrawObjectNow(bool selected, OVObjectId id) override { DrawHandlesNow(selected, id); }
    void ActivateFrame(int showCommand) override;
    int GetZoomMode() const override { return viewMode_; }
    void SetZoomMode(int mode) override { viewMode_ = mode; }
    void SetZoom(int percent) override { zoom_ = percent > 0 ? percent : 1; }
    bool IsShapeEditing() const override { return false; }
    bool IsMasterPage() const override { return false; }
    bool SetDrawing(OVDocument*, int32_t number) override { return AttachDrawing(number); }
    OVDocument* GetDrawingDocument() const override { return GetOVDocument(); }

protected:
    // Mouse and keyboard messages no modality took; true when handled.
    virtual bool OnInputMessage(UINT, WPARAM, LPARAM) { return false; }
    // The cursor the client area shows (VCommandCenter ids).
    virtual int ClientCursor() const { return 1; }
    // Invalidates both ruler bars of the frame (the chart view has them).
    virtual void InvalidateRulers() {}
    // Escape, as the accelerator hands it over: the view's modalities get the
    // key they never saw (text editing ends, fitting its symbol), then the
    // in-place active item would close.
    void OnCancelInPlaceItem();
    void OnCancelInPlaceServer();
    // The focus goes on to an item active in place with its user interface;
    // a new size tells an item active in place where it is now.
    void OnSetFocus(HWND oldWindow) override;
    void OnSize(UINT type, int width, int height) override;
    // Offers a key message to the trackers installed on the view; true
    // when one took it.
    bool OfferKeyToTrackers(const MSG& message);
    void OnEditCopy();
    void OnEditCut();
    void OnEditPaste();
    void OnUpdateEditCopy(CCmdUI* ui);
    void OnUpdateEditPaste(CCmdUI* ui);
    // Shows a context menu the view built, at a screen point, owned by the
    // view; its items keep the states the view gave them (no update pass).
    // The command chosen, 0 for none.
    UINT TrackContextMenu(HMENU menu, POINT screen);
    void OnInitMenuPopup(HMENU popup, UINT index, bool systemMenu) override;
    // Edit > Preferences: the document's Preferences sheet over the main
    // window; always there.
    void OnPreferences();
    void OnUpdatePreferences(CCmdUI* ui);
    // 1 for a standard edit control, 2 for a rich edit control, else 0.
    static int FocusEditKind(HWND window);

    int32_t zoom_ = kDefaultZoom;
    int32_t viewMode_ = kZoom100;
    int32_t drawingNumber_ = 0;
    uint8_t drawSelection_ = 1;
    // The object of the current container item, in the view's drawing.
    OVObjectId selectedItemObject_ = 0;

private:
    // File > Print's passes over the drawings once the print document has
    // started; false when the job is to be aborted.
    bool PrintJobPages(CPrintInfo& info, OVPrintDlg& dialog, HDC printer, OVPrintingDlg& printing,
                       const std::string& title);

    struct LentPort {
        imgPort* port;
        HDC dc;
    };
    void LeaveDrawing();

    TEInPlaceEditor textEdit_{*this, *this};
    bool trackingContextMenu_ = false;
    std::vector<LentPort> lentPorts_;
};
