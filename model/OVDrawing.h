// One drawing of a document's hierarchy: its objects in stacking order, the
// windows that show it, its title, symbol numbering, size and background.
// The record lives in a block of the document's store, reached by drawing
// number through the drawing table; the block never moves, so a record's
// address stays valid until the drawing is deleted.
#pragma once

#include "foundation/VColor.h"
#include "foundation/VPoint.h"
#include "foundation/VRect.h"
#include "model/OVDrawingStoredPart.h"
#include "model/OVIdentityStamp.h"
#include "model/OVLongList.h"
#include "model/OVObjectArray.h"
#include "model/OVObjectFilter.h"
#include "model/OVValue.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class OVDocument;
class OVDrawingWindow;
class SymbolManager;
class VList;
class imgPort;
struct OVExportOptions;
class OVPictureFileQueue;

// What the editable selection has in common (GetSelectionAttributes). A
// value is meaningful only while its bit of the agreement mask is set.
struct OVSelectionSummary {
    enum : uint32_t {
        kShadowColor = 0x000001, kShadowStyle = 0x000002, kFillColor = 0x000004, kFillKind = 0x000008,
        kPenColor = 0x000010, kPenKind = 0x000020, kPenWidth = 0x000040, kLineStyle = 0x000080,
        kFontNumber = 0x000100, kFontSize = 0x000200, kBold = 0x000400, kHorizontalJustification = 0x000800,
        kTextColor = 0x001000, kTextBackground = 0x002000, kBeginLineEnd = 0x004000, kInsideLineEnd = 0x008000,
        kEndLineEnd = 0x010000, kLineSetting = 0x020000, kClosedOutline = 0x040000, kItalic = 0x080000,
        kUnderline = 0x100000, kVerticalJustification = 0x200000,
        kAllAttributes = 0x3FFFFF,
        // Bits an object's attribute mask never narrows.
        kUnmaskedTextBits = 0x7C0FF,
    };

    uint32_t agreementMask;
    uint8_t closedOutline;
    // Laid out as an object record from offset 18 to 99.
    uint8_t attributes[82];
};

// The custom-shape editor's panel state kept with a drawing.
struct OVShapeEditorState {
    // Bits of `availability`: what the selected elements agree on, and what
    // the drawing holds.
    enum : uint32_t {
        kAgreeFill = 0x01, kAgreePen = 0x02, kAgreeTop = 0x04, kAgreeLeft = 0x08,
        kAgreeRight = 0x10, kAgreeBottom = 0x20, kAgreeWidth = 0x40, kAgreeHeight = 0x80,
        kAgreeAll = 0xFF,
        kSomeSelected = 0x100, kFieldSelected = 0x200, kHasTextField = 0x400, kHasNumberField = 0x800,
        kHasPageNumber = 0x1000, kHasPageOfPages = 0x2000, kHasDrawingTitle = 0x4000, kHasFileName = 0x8000,
        kHasCreatedDate = 0x10000, kHasModifiedDate = 0x20000, kHasPrintedDate = 0x40000,
    };
    // Which state each of `buttons` holds.
    enum Button { kBottom, kLeft, kRight, kTop, kFill, kPen, kWidth, kHeight };

    uint8_t buttons[8];    // 1 pressed
    uint32_t availability; // also which master-page items the drawing holds
    uint32_t flags1;       // element flags that may not be added to the selection
    uint32_t flags2;       // element flags of the first selected element
};

struct OVDrawing {
    // Size of the block that holds a drawing record.
    static constexpr uint32_t kRecordSize = 327;

    // ---- Setting up --------------------------------------------------------

    // Sets the record up as drawing `number` of `document`, under a parent
    // symbol or as a top drawing, and names it unless `skipNaming`. False
    // when the parent is missing or naming fails (the title dialog was
    // cancelled, for one); the caller then drops the record.
    bool Init(OVDocument* document, int32_t number, int32_t parentDrawing, OVObjectId parentSymbol,
              bool showWindow, bool skipNaming);
    // Frees the title, closes the frames of the drawing's windows, frees
    // every object's picture and releases the object table and window list.
    void Teardown();

    OVDocument* GetOwnerDocument() const { return document; }
    int32_t GetNumber() const { return number; }

    // ---- Title and numbering ---------------------------------------------

    // The title, "" when there is none.
    std::string GetTitle() const;
    // Stores the text with control characters as spaces; an empty text is
    // ignored. Every window updates its frame title.
    void SetTitle(const char* text);
    // A copy of the next symbol number; the step is added to it.
    OVValue TakeNextNumber();
    OVValue GetNextNumber() const;
    void SetNextNumber(const OVValue& value);
    OVValue GetNumberStep() const;
    void SetNumberStep(const OVValue& value);

    // ---- Objects -----------------------------------------------------------

    OVObjectRecord* GetObject(OVObjectId id) const;
    SymbolManager* GetObjectManager(OVObjectId id) const;
    // A new object of `kind` on top with the document's default attributes;
    // 0 on failure.
    OVObjectId NewObject(int32_t kind);
    // Deletes the object's fields and picture, hides it and removes it from
    // the table.
    bool DeleteObject(OVObjectId id);
    void SetObjectListed(bool listed, OVObjectId id);
    void RedrawObject(OVObjectId id);
    void RedrawObjectsOfKind(int32_t kind);
    void InvalidateWindows(const VRect* rect);
    void InvalidateAllWindows();

    // ---- Connecting lines (OVDrawingLines.cpp) ------------------------------

    // Attaches connecting line `line` to its start and end symbols: the line
    // joins both symbols' LineConnInfo lists and its SymConnInfo records the
    // two ids and reference rectangles with the line's path number and bend
    // distance. False, with every list and the line as they were, when an id
    // is 0, an object is missing, `line` is not a connecting line, a field is
    // missing or a value cannot be written.
    bool ConnectLine(OVObjectId line, OVObjectId start, const VRect& startRect, OVObjectId end,
                     const VRect& endRect);
    // Detaches a connecting line from both ends: it leaves the lists of the
    // symbols that still exist and its SymConnInfo ids become 0 (rectangles,
    // path number and bend distance stay). False when `line` is not a
    // connecting line with SymConnInfo, or a value cannot be written.
    bool DisconnectLine(OVObjectId line);
    // The connecting lines attached to the listed, selected objects (only
    // the unlocked ones with `unlockedOnly`; selected lines themselves with
    // `includeLines`), each once. A line whose two ends both travel with the
    // selection goes to `travelling`, any other to `rerouted`; when both are
    // the same list every line goes to it. Each entry gets the line id in
    // its first 32 bits. False when an entry cannot be added.
    bool CollectAttachedLines(VList* travelling, VList* rerouted, bool includeLines, bool unlockedOnly);

    // ---- Selection ---------------------------------------------------------

    bool SelectObject(bool selected, OVObjectId id);
    bool SelectAll(bool selected);
    bool SelectAllExcept(bool selected, OVObjectId except);
    bool IsSelected(OVObjectId id) const;
    int32_t CountSelected() const;

    // ---- Walks -------------------------------------------------------------
    // During an update pass of the menus and bars, the walks that ask for
    // selected objects (and CountSelected) are answered from the pass's
    // memo of the selection (OVSelectionMemo).

    bool PassesFilter(OVObjectId id, OVObjectFilter filter) const;
    OVObjectId FirstObject(OVObjectFilter filter) const;
    OVObjectId LastObject(OVObjectFilter filter) const;
    OVObjectId NextObject(OVObjectId id, OVObjectFilter filter) const;
    OVObjectId PrevObject(OVObjectId id, OVObjectFilter filter) const;

    // The first object of `kind` passing the filter, in stacking order; 0 none.
    OVObjectId FindObjectOfKind(int32_t kind, OVObjectFilter filter) const;

    // ---- Master page (OVDrawingMasterPage.cpp) -------------------------------

    // Places the document's master page on every page tile of `drawing`:
    // `clip` limits what is drawn (all when null), `pageSize` replaces the
    // document's page size, `count` is the page count (0: the tiles'). False
    // without a drawing or a port; true with nothing drawn without a master page.
    static bool PlaceMasterItems(OVDrawing* drawing, imgPort* port, const VRect* clip, const VPoint* pageSize,
                                 int32_t count);
    // Draws the master page's objects (only the page numbers, with
    // `pageNumbersOnly`) anchored onto one tile of `paged`.
    static void DrawMasterItemsOnTile(imgPort* port, OVDrawing* master, OVDrawing* paged, const VRect& tile,
                                      const VRect& clip, bool pageNumbersOnly, int32_t page, int32_t count);

    // ---- Pictures (storage/OVDrawingPictures.cpp) ------------------------------
    // Each object is drawn through its manager as the chart view draws it at
    // 100 %; group members are drawn by their groups. An embedded item (kind
    // 11) without an item is left out; its view object draws any other,
    // except that in a metafile or a caller's port an item that keeps an
    // iconic picture is drawn by its manager, which plays that picture.

    // The metafile picture block (16 bytes, MM_ANISOTROPIC, extents in
    // HIMETRIC, unlocked, the caller's) of the whole drawing, else of one
    // object moved to the origin, else of the listed objects (unlocked ones
    // only with `unlockedOnly`) cut to their bounds. Null for an empty set,
    // an object without a manager or bounds, or when it cannot be made.
    HGLOBAL RenderMetafilePict(bool wholeDrawing, bool unlockedOnly, OVObjectId object);
    // What a recorded picture shows.
    struct PictureContent {
        OVObjectFilter filter = kFilterListed;
        OVObjectId object = 0;  // only this object, whatever the filter
        VPoint shift;           // added to every object's place
        bool wholeDrawing = false;
    };
    // Records `content` in a memory metafile whose window is `frame`; the
    // drawing's background under it when `backgroundAllowed`. Null when no
    // metafile can be made or an object has no manager.
    HMETAFILE RecordMetafile(const VRect& frame, const PictureContent& content, bool backgroundAllowed);
    // A bitmap like the screen's (the main window's), one pixel a drawing
    // unit, of the whole drawing or of the listed objects' bounds; the
    // caller's. Null as above, or when a bitmap of that size cannot be made.
    HBITMAP RenderBitmap(bool wholeDrawing, bool unlockedOnly);
    // Draws the listed objects (the selected ones with `selectedOnly`) into
    // a port the caller set up, `frame` being the picture's area; with the
    // drawing's background and the master page's items placed on the frame
    // as one page, as asked. The port's origin is put back.
    // `only`, when given, holds the objects to draw (of those listed, bottom
    // to top): a picture drawn in bands draws each band's own.
    bool DrawObjectsToPort(imgPort* port, const VRect& frame, bool selectedOnly, bool paintBackground,
                           bool withMasterItems, const std::vector<OVObjectId>* only = nullptr);
    // The objects DrawObjectsToPort draws, bottom to top, with the bounds
    // their managers give them (the largest rectangle for one whose manager
    // gives none).
    struct PortObject {
        OVObjectId id = 0;
        VRect bounds;
    };
    std::vector<PortObject> GetPortObjects(bool selectedOnly) const;
    // Whether the background DrawObjectsToPort paints covers every pixel of
    // its frame, so that what lay there before does not show.
    bool PortBackgroundCoversFrame() const;
    // The union of the bounds of the listed objects (the selected ones with
    // `selectedOnly`) as their managers give them; (0, 0, 0, 0) for none.
    VRect GetObjectsBounds(bool selectedOnly) const;

    // ---- Picture files (storage/OVDrawingExport.cpp) ---------------------------

    // Draws the drawing (or its selection) at a scale into a 24-bit picture
    // and saves it as `fileName`, of `type` (an image file type; 0 or less
    // takes it from the extension). `options` may be null for the defaults;
    // a given record gets the exported area. Pictures too large for memory
    // are drawn and written in bands of rows. With a queue, a picture drawn
    // whole is written by the queue's worker: true then says it was drawn,
    // and the queue's Finish tells whether it was written.
    bool ExportGraphicFile(const char* fileName, int type, OVExportOptions* options,
                           OVPictureFileQueue* queue = nullptr);

    // ---- Selection summary (OVDrawingSelectionSummary.cpp) -------------------

    // Rebuilds the summary of the editable selection (the defaults when it
    // is empty), sets the shape palette's colour wells and clears the
    // summary-stale byte. `view`, when given, has its shape-editing state
    // brought up to date first and its menus adjusted after.
    void GetSelectionAttributes(OVDrawingWindow* view);
    // The summary's attribute block as the fields of an object record.
    OVObjectRecord SummaryAttributes() const;
    // How the summary reaches the shape editor and the shape palette.
    struct SelectionSummaryHooks {
        void (*updateShapeEditState)(OVDrawing& drawing, bool update) = nullptr;
        // Whether the main window has a shape palette.
        bool (*hasShapePalette)() = nullptr;
        void (*setColorWell)(int well, const VColor& color, int32_t kind) = nullptr;
        void (*updateMenusForShapeEdit)(OVDrawingWindow* view) = nullptr;
    };
    static void SetSelectionSummaryHooks(const SelectionSummaryHooks& hooks);

    // ---- Shape editor (symbols/OVDrawingShapeEditState.cpp) -------------------

    // Recomputes the editor state of a shape drawing or the master page from
    // its (selected) elements. With `full` the shape itself may have changed:
    // its design rectangle, minimum size and fixed sizes are recomputed, its
    // palette image is renewed and its symbols are redrawn everywhere.
    static void UpdateShapeEditState(OVDrawing& drawing, bool full);

    // ---- Windows -----------------------------------------------------------

    bool AttachWindow(OVDrawingWindow* window);
    bool DetachWindow(OVDrawingWindow* window);
    OVDrawingWindow* FindWindow(bool chartViewsOnly);
    // Brings the drawing's window forward, or opens a new one through the
    // window opener the views install; the new frame goes to `frame`.
    OVDrawingWindow* ShowWindow(HWND* frame);
    void NotifyFrames(bool show);
    // Every window of the list, in order; stops at a missing entry.
    template <typename Visit>
    void ForEachWindow(Visit visit);

    // Opens a frame with a view for a drawing; installed by the views.
    using WindowOpener = OVDrawingWindow* (*)(OVDocument* document, int32_t drawing, HWND* frame);
    static void SetWindowOpener(WindowOpener opener);

    // ---- Size ----------------------------------------------------------------

    VPoint GetSize() const { return VPoint::FromPacked(stored.size); }
    // Stores the size and answers the old one; fit-to-window views zoom anew.
    VPoint SetSize(VPoint size);
    // The scroll size of a view at `zoom` percent for a drawing of `size`:
    // trunc(zoom x 0.01 x length + 1) each way, height in the low half, each
    // half held within 0 to 0xFFFF.
    static uint32_t ScrollSizeAt(int zoom, VPoint size);
    // Grows the drawing to whole pages so that it reaches `point`.
    bool GrowToPages(VPoint point);
    // Whether objects of that extent and negated offset fit when pasted
    // here; adjusts both. Refuses with a warning when they cannot.
    bool FitPasteArea(VPoint& extent, VPoint& offset);
    // Whether a rectangle from (0, 0) to the corner (bottom, right) fits the
    // drawing once it has grown to whole pages: within 16 bits and the most
    // pages a drawing spans. False for a corner at or above the origin.
    bool CanHold(long bottom, long right) const;

    bool IsShapeDesign() const { return (stored.flags & OVDrawingStoredPart::kShapeDesign) != 0; }
    OVIdentityStamp GetStamp() const;
    void RenewStamp();

    // ---- The record ----------------------------------------------------------

    uint8_t summaryStale;
    uint8_t changed;
    OVDocument* document;
    uint32_t reserved;
    OVObjectArray objects;
    OVLongList windows;          // window pointers
    int32_t number;
    uint32_t title;              // block handle of the terminated title, 0 none
    uint32_t shapeCategory;      // block handle, 0 none
    uint32_t renderedShapeImage;
    uint32_t pastedShapeImage;
    OVDrawingStoredPart stored;
    OVObjectId lastSelected;
    OVSelectionSummary summary;
    OVShapeEditorState editor;

private:
    friend class OVSelectionMemo;
    bool NameDrawing(bool skipNaming);
    OVObjectId SoundNext(OVObjectId id) const;
    OVObjectId SoundPrev(OVObjectId id) const;
    // The walks through the stacking links, with no memo.
    OVObjectId WalkFirst(OVObjectFilter filter) const;
    OVObjectId WalkNext(OVObjectId id, OVObjectFilter filter) const;
    bool SetGroupMembersSelected(OVObjectId group, bool selected, int depth);
};

static_assert(sizeof(OVDrawing) <= OVDrawing::kRecordSize, "a drawing record fits its 327-byte block");
static_assert(sizeof(void*) == 4, "window pointers are kept in a list of 32-bit values");

template <typename Visit>
void OVDrawing::ForEachWindow(Visit visit)
{
    if (!document)
        return; // a record that was never set up, or torn down
    for (uint32_t i = windows.First(); i != 0; i = windows.NextIndex(i)) {
        auto* window = reinterpret_cast<OVDrawingWindow*>(uintptr_t(windows.ValueAt(i)));
        if (!window)
            break;
        visit(window);
    }
}
