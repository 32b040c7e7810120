// The in-memory document: one flowchart file, open in the program or
// embedded in another program's document. It owns its records (header,
// defaults, master-page labels, colour table, identity stamp), the block
// store in which its drawing and object records live, and the parts that
// other subsystems add to it.
//
// Other subsystems add their services as members of this class in source
// files of their own; add declarations in a section of your own below.
#pragma once

#include "foundation/VCommandTarget.h"
#include "foundation/VPoint.h"
#include "framework/COleServerDoc.h"
#include "model/OVColorTable.h"
#include "model/OVDataKey.h"
#include "model/OVDocTable.h"
#include "model/OVDocDefaults.h"
#include "model/OVDocHeader.h"
#include "model/OVIdentityStamp.h"
#include "model/OVLabelTable.h"
#include "model/OVManagerSlots.h"
#include "model/OVObjectRecord.h"
#include "model/OVPrinterSettings.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CreateSymbolCmd;
class OVChartWindow;
class OVObjectCopy;
class VFile;
class VIDMapper;
class OVDocTable;
class OVDrawingWindow;
class SymbolManager;
class VCommand;
struct OVDrawing;
class OVOleDocObject;
class OVRouteLineCmd;
class OVShapeArray;
class VDBAccess;
class VDirectory;
class VMemoryPool;
class WebOpts;

class OVDocument : public COleServerDoc, public VCommandTarget {
    DECLARE_RUNTIME_CLASS(OVDocument)

public:
    // The document's commands (OnDocumentCommand) before the framework's.
    bool OnCmdMsg(UINT id, CmdCode code, CCmdUI* ui) override;

    // Block handles of the block store; 0 is never a block.
    using BlockHandle = uint32_t;

    // Framework dynamic creation: a document made by the framework (File New,
    // File Open, the OLE server).
    static OVDocument* CreateObject();

    // The page until the printer says otherwise, and the page a size of 0
    // stands for: Letter, portrait, in points.
    static constexpr int16_t kLetterWidth = 612;
    static constexpr int16_t kLetterHeight = 792;

    // The window that owns the boxes and dialogs of documents and drawings.
    static HWND MainWindow();

    // `frameworkDocument` is false for scratch documents made in code
    // (paste, OLE load, transfer documents).
    explicit OVDocument(bool frameworkDocument = false);
    ~OVDocument() override;

    // ---- Preparing -------------------------------------------------------

    // Gives a new or about-to-be-loaded document its identity stamp, header,
    // defaults, colour table, labels, page size and embedding object, and,
    // with `createTop`, its top drawing. Whatever an earlier call made is
    // released first; a fields database made before stays, with its
    // records and key table. False when a part could not be made (out of
    // memory); the document must then not be used.
    bool PrepareDocument(bool createTop);
    // True once PrepareDocument has succeeded.
    bool IsPrepared() const
    {
        return m_defaults && m_drawings && m_colorTable != 0 && m_oleObject;
    }

    // ---- Framework steps -------------------------------------------------

    bool OnNewDocument() override;
    bool OnOpenDocument(const char* path) override;
    bool OnSaveDocument(const char* path) override;
    bool OnNewEmbedding(IStorage* storage) override;
    // A container loads the embedded document from its storage (storage/).
    bool OnOpenEmbedding(IStorage* storage) override;
    // Reads the document from an embedding's storage into this document
    // (prepared anew first when asked) and shows it in the views, which let
    // go of the drawings read over. False when the storage does not read;
    // the document may then be empty.
    bool ReadEmbedding(IStorage* storage, bool prepareFirst);
    // Asks before a modified document goes away; work is never dropped
    // without the question.
    bool SaveModified() override;

    // A command changed the document.
    void CommandChangedTarget() override { SetModifiedFlag(true); }

    // ---- Block store -----------------------------------------------------

    // A new zero-filled block of `size` bytes; 0 on failure. The store is
    // made by the first call.
    BlockHandle AllocBlock(uint32_t size);
    void FreeBlock(BlockHandle handle);
    // The block's address, valid until the block is resized or freed; null
    // for handle 0 or without a store.
    void* LockBlock(BlockHandle handle);
    void UnlockBlock(BlockHandle handle);
    VMemoryPool* GetBlockStore() const { return m_blockStore; }

    // ---- Pending link (OVDocumentPendingLink.cpp) ---------------------------

    // The link record of an off-page connector whose end is still to be
    // picked: a block of OVLinkRecord::kStoredSize bytes of the store, kept
    // locked while pending. Begin answers the locked record (null on failure
    // or while one is pending); Take hands the block, unlocked, to the
    // caller and clears the pending state; Discard unlocks and frees it.
    void* BeginPendingLink();
    bool HasPendingLink() const { return m_pendingLink != 0; }
    void* GetPendingLink() const { return m_pendingLinkAddress; }
    BlockHandle TakePendingLink();
    void DiscardPendingLink();

    // ---- Records ---------------------------------------------------------

    OVDocHeader& GetHeader() { return m_header; }
    const OVDocHeader& GetHeader() const { return m_header; }
    // Null until the document is prepared.
    OVDocDefaults* GetDefaults() { return m_defaults.get(); }
    const OVDocDefaults* GetDefaults() const { return m_defaults.get(); }
    OVLabelTable& GetLabels() { return m_labels; }
    const OVLabelTable& GetLabels() const { return m_labels; }
    const OVIdentityStamp& GetIdentityStamp() const { return m_identity; }
    // The colour table block; lock it with LockColorTable and unlock it after.
    BlockHandle GetColorTableHandle() const { return m_colorTable; }
    OVColorTable* LockColorTable() { return static_cast<OVColorTable*>(LockBlock(m_colorTable)); }
    void UnlockColorTable() { UnlockBlock(m_colorTable); }

    // Fills `count` colour-table entries with the built-in colours.
    static void BuildColorTable(VColor* entries, int count) { OVColorTable::BuildColorTable(entries, count); }

    bool IsFrameworkDocument() const { return m_frameworkDocument != 0; }
    // Drawing number to drawing record; null until the document is prepared.
    OVDocTable* GetDrawingTable() const { return m_drawings; }
    // Top drawing and master-page drawing numbers; 0 for none.
    int32_t GetTopDrawing() const { return m_topDrawing; }
    int32_t GetMasterPageDrawing() const { return m_masterPageDrawing; }
    void SetMasterPageDrawing(int32_t number) { m_masterPageDrawing = number; }
    OVOleDocObject* GetOleObject() const { return m_oleObject.get(); }
    // The custom shapes in palette order; null until the document is prepared.
    OVShapeArray* GetShapeArray() const { return m_shapes; }
    // The path given to Open, kept when the opened document came out
    // modified (a file converted while it was read); empty otherwise.
    const std::string& GetRememberedPath() const { return m_rememberedPath; }
    void ForgetRememberedPath() { m_rememberedPath.clear(); }
    // The page members as held (a 0 half means the default page).
    VPoint GetStoredPageSize() const { return m_pageSize; }
    int32_t GetStoredPageScale() const { return m_pageScale; }
    // The placement context, set while the master page is placed on one
    // page tile of a drawing.
    bool IsPlacingMasterPage() const { return m_placingMasterPage != 0; }
    int16_t GetPlacingPageNumber() const { return m_placingPageNumber; }
    int16_t GetPlacingPageCount() const { return m_placingPageCount; }
    int32_t GetPlacingDrawing() const { return m_placingDrawing; }

    // ---- Fields database --------------------------------------------------

    // A fresh fields database with the 13 built-in fields (ids 1 to 13) and
    // the key table that names them; one made before goes, with its records.
    bool CreateFieldsDatabase();
    // Null until made.
    VDBAccess* GetFieldsDatabase() const { return m_fields; }
    // The key table block: 14 int32 slots, slot k the field id of key k.
    BlockHandle GetKeyTableHandle() const { return m_keyTable; }

    // ---- Reading and writing (storage) -----------------------------------

    // Writes the whole document into a compound storage; stamps the header.
    bool WriteToStorage(VDirectory& directory);
    // The drawings a save writes, in the order it writes them: the top
    // drawing, the master page, the custom shapes in list order, then the
    // lower levels of their listed objects breadth first, each once. A
    // drawing none of these reaches is not written.
    std::vector<int32_t> DrawingsToWrite();
    // Loads a whole document from a compound storage; `openingDocument` is
    // false for the template File New loads.
    bool ReadFromStorage(VDirectory& directory, bool openingDocument);
    // Renumbers the font of every listed object and the fonts of its styled
    // texts through `census` after an older file's font table was read; a
    // number the font manager does not know becomes 1. A census that keeps
    // every number changes nothing.
    void RenumberFonts(VIDMapper* census);
    // Writes the template form: everything but the top drawing's branch,
    // with a top drawing of 0.
    bool WriteTemplateToStorage(VDirectory& directory);
    // Adds the custom shapes of another document's or template's storage;
    // a shape already here (same identity stamp) is not added twice. On
    // failure the document's shapes and drawings are as they were.
    bool ReadShapesFromStorage(VDirectory& directory);
    void SetTopDrawing(int32_t number) { m_topDrawing = number; }

    // ---- Older flat formats (storage/OVDocumentFlat48.cpp) ---------------

    // The kind of a 48-byte header (1, 2, 3 or 5 by its signature) or 0 when
    // it is not one; `drawings` receives the number of drawing records and
    // `shapes` that of the shape records.
    static int ReadFlat48Header(const uint8_t* header, uint32_t length, int32_t* drawings, int32_t* shapes);
    // Reads a whole file of the 48-byte-header format into this freshly
    // prepared document; `headerAccepted` tells whether the file had such a
    // header. False on any damage, with what was read left in the document.
    bool ReadFlat48Document(VFile* file, bool* headerAccepted = nullptr);
    // The same for the 140-byte-header format (storage/OVDocumentFlat140.cpp):
    // the header's kind or 0, `drawings` the number of drawing records.
    static int ReadFlat140Header(const uint8_t* header, uint32_t length, int32_t* drawings);
    bool ReadFlat140Document(VFile* file, bool* headerAccepted = nullptr);
    // File > Import > Shapes From... and Save Template As.
    void OnImportShapes();
    void OnSaveTemplateAs();
    // Writes the document into a new compound file beside `path`, then puts
    // it in the place of the file in one step; until then the old file
    // stays whole, and on failure the new one goes. With `reopenAsRoot` the
    // saved file becomes the document's root storage.
    enum class FileSave { kSaved, kCannotCreate, kWriteFailed, kCannotReplace };
    FileSave SaveCompoundFile(const char* path, bool asTemplate, bool reopenAsRoot);

protected:
    // The item a container embeds: the whole document (storage/).
    COleServerItem* OnGetEmbeddedItem() override;
    void LeaveDrawingsForReading();

private:
    // The key table's slots: slot k holds the field id of built-in field k.
    static constexpr size_t kKeyTableSlots = kDataKeyCount + 1;
    enum FieldsOnRelease { kKeepFields, kReleaseFields };
    void ReleaseParts(FieldsOnRelease fieldsOnRelease);
    void ReleaseFieldsDatabase();
    bool ReadKeyTable(std::array<int32_t, kKeyTableSlots>& keys);
    BlockHandle NewKeyTable(const std::array<int32_t, kKeyTableSlots>& keys);
    bool LoadNewDocumentTemplate(const std::string& path);
    bool MakeNewContents();
    // Whether a reader of the older flat formats took the file, refused it
    // as none of theirs, or accepted its header and failed on the rest.
    enum class OlderFormat { kRead, kNotOlder, kFailed };
    OlderFormat ReadOlderFormats(const char* path);
    void ShowFirstView();
    // Phases of the compound file (storage/).
    bool WriteRootRecords(VDirectory& directory);
    bool WriteCustomSyms(VDirectory& directory);
    int32_t WriteDrawings(VDirectory& directory);
    bool WriteHeader(VDirectory& directory, int32_t drawingsWritten);
    bool WriteTrailingRecords(VDirectory& directory);
    void EmptyForReading();
    // Set by a read that told the user why it failed (a version message).
    bool m_readFailureShown = false;

    // Embedding object, made by PrepareDocument.
    std::unique_ptr<OVOleDocObject> m_oleObject;
    // Block store of every drawing record, object record and list.
    VMemoryPool* m_blockStore = nullptr;
    // Drawing records, in the block store; owned.
    OVDocTable* m_drawings = nullptr;
    uint8_t m_frameworkDocument = 0;
    OVChartWindow* m_firstChartView = nullptr;  // not owned
    BlockHandle m_colorTable = 0;
    int32_t m_topDrawing = 0;
    int32_t m_masterPageDrawing = 0;
    std::unique_ptr<OVDocDefaults> m_defaults;
    OVDocHeader m_header = {};
    VDBAccess* m_fields = nullptr;  // owned
    BlockHandle m_keyTable = 0;
    // Copy and Cut of a transfer document: 0 copy lower levels, 1 do not.
    int16_t m_copyLowerLevels = 0;
    OVLabelTable m_labels = {};
    OVIdentityStamp m_identity = {};
    OVRouteLineCmd* m_routeQueue = nullptr;  // owned by the command centre once posted
    OVShapeArray* m_shapes = nullptr;  // owned
    BlockHandle m_pendingLink = 0;
    void* m_pendingLinkAddress = nullptr;
    // Page size in points (v height, h width) and scale in percent.
    VPoint m_pageSize = {};
    int32_t m_pageScale = 100;
    std::string m_rememberedPath;
    // Set while the master page is placed on one page tile of a drawing.
    uint8_t m_placingMasterPage = 0;
    int16_t m_placingPageNumber = 0;
    int16_t m_placingPageCount = 0;
    int32_t m_placingDrawing = 0;

    // ---- Drawings (OVDocumentDrawings.cpp) ----------------------------------
public:
    int32_t GetRootDrawing() const { return m_topDrawing; }
    // The record of a drawing number; null when the number has none.
    OVDrawing* GetDrawing(int32_t number);
    // Every drawing number in ascending order: FirstDrawing, then
    // NextDrawing until 0.
    int32_t FirstDrawing() { return m_drawings ? int32_t(m_drawings->First()) : 0; }
    int32_t NextDrawing(int32_t number) { return m_drawings ? int32_t(m_drawings->NextIndex(uint32_t(number))) : 0; }
    // The lowest free drawing number with a zero-filled record; 0 on failure.
    int32_t AddDrawingEntry();
    void RemoveDrawingEntry(int32_t number);
    // A drawing under `parentSymbol` of `parentDrawing` (both 0 for the top
    // drawing), named; 0 on failure. The caller records it in the symbol.
    int32_t NewDrawing(int32_t parentDrawing, OVObjectId parentSymbol, bool showWindow);
    bool DeleteDrawing(int32_t number);
    // The hierarchy. Every walk visits a drawing at most once, so it ends on
    // a damaged document whose links form a cycle.
    // `number`, then its parent, up to the top drawing; a missing parent ends it.
    std::vector<int32_t> PathToTop(int32_t number);
    // The lower-level drawings of the drawing's listed symbols, in stacking order.
    std::vector<int32_t> LowerDrawings(int32_t number);
    // `number` and every drawing below it, parents before their children.
    std::vector<int32_t> DrawingsInBranch(int32_t number);
    // Calls `visit` for every window of every drawing.
    template <typename Visit>
    void ForEachView(Visit visit);

    // ---- Services (OVDocumentServices.cpp) ------------------------------------

    // The field id of built-in field `key` (1 to 13); 0 when it has none.
    int32_t GetDataKeyField(int key);

    // The symbol manager of an object kind.
    SymbolManager* GetSymbolManager(int32_t kind) const;
    // How the symbols subsystem makes, destroys and asks its managers.
    struct SymbolManagerHooks {
        // Fills the slots (both line slots with the one line manager).
        bool (*make)(OVDocument& document, SymbolManager* slots[kManagerSlotCount]) = nullptr;
        void (*destroy)(SymbolManager* manager) = nullptr;
        bool (*showsSymbolNumber)(SymbolManager* manager, int32_t kind) = nullptr;
    };
    static void SetSymbolManagerHooks(const SymbolManagerHooks& hooks);
    // Whether objects of `kind` show a symbol number (asked of its manager).
    bool ShowsSymbolNumber(int32_t kind) const;

    // Hands a command to the command centre with the document as target.
    bool ExecuteCommand(VCommand* command);
    // How the line-route queue is made and fed; installed by the line code.
    struct RouteQueueHooks {
        // Makes a queue bound to the document: the queue and the command
        // that runs it.
        bool (*make)(OVDocument& document, OVRouteLineCmd*& queue, VCommand*& command) = nullptr;
        bool (*queueLine)(OVRouteLineCmd* queue, int32_t drawing, OVObjectId object, int16_t flag) = nullptr;
    };
    static void SetRouteQueueHooks(const RouteQueueHooks& hooks);
    // True when a queue is pending or one could be made and posted.
    bool GetRouteQueue();
    bool QueueLineRoute(int32_t drawing, OVObjectId object);
    bool QueueLineRoutePlain(int32_t drawing, OVObjectId object);
    // The queue calls this when it starts to run.
    void ClearRouteQueue() { m_routeQueue = nullptr; }
    OVRouteLineCmd* GetPendingRouteQueue() const { return m_routeQueue; }

    void RedrawObjectsOfKind(int32_t kind);
    void InvalidateAllViews();

    // Renders a drawing (the top drawing for 0) for the clipboard formats
    // CF_METAFILEPICT and CF_BITMAP: the whole drawing, or its listed
    // objects (only the unlocked ones with `unlockedOnly`). Null for other
    // formats, a missing drawing, or before the renderers are installed
    // (InstallDrawingRenderers, at start-up).
    struct RenderHooks {
        HANDLE (*metafilePict)(OVDrawing& drawing, int32_t wholeDrawing, int32_t unlockedOnly) = nullptr;
        HANDLE (*bitmap)(OVDrawing& drawing, int32_t wholeDrawing, int32_t unlockedOnly) = nullptr;
    };
    static void SetRenderHooks(const RenderHooks& hooks);
    HANDLE RenderDrawing(UINT format, int32_t wholeDrawing, int32_t unlockedOnly, int32_t drawing);

    // Clears the stored layout of every styled-text field of every object,
    // listed or not, so that texts are laid out again (after the tab
    // interval changed). The text engine installs the clearing step.
    using ClearTextLayoutHook = void (*)(VDBAccess& fields, uint32_t record, uint32_t fieldId);
    // Answers the hook that was installed before.
    static ClearTextLayoutHook SetClearTextLayoutHook(ClearTextLayoutHook hook);

    // File > Print Setup's dialog: the program's own (with its print scale
    // and fit options) once the shell installs it, else the plain one.
    // Answers IDOK or IDCANCEL.
    using PrintSetupHook = INT_PTR (*)(OVDocument& document, DWORD flags);
    static void SetPrintSetupHook(PrintSetupHook hook);
    void InvalidateTextLayouts();
    void SetPageSize(VPoint size, int32_t scale);
    // The page size with 612 x 792 for a half that is 0.
    VPoint GetPageSize() const;
    int32_t GetPageScale() const { return m_pageScale; }
    // Sizes every drawing but the master page to whole pages of `newSize`.
    void FitDrawingsToPages(VPoint oldSize, VPoint newSize);
    void SetTitle(const std::string& title) override;

    // Printer settings.
    OVPrinterSettings& GetPrinterSettings() { return m_printer; }
    bool GetPrinterDefaults(PRINTDLGA& dialog) { return m_printer.GetPrinterDefaults(dialog); }
    // Runs a print dialog with the document's printer blocks; IDOK or IDCANCEL.
    INT_PTR DoPrintDialog(PRINTDLGA& dialog);
    // The printable page in points; `size` stays as it was without a printer.
    void GetPrinterPageSize(VPoint& size);
    int32_t GetPrinterScale();
    void ResetPageFromPrinter();
    void ResetPrinterSettings() { m_printer.ResetPrinterSettings(); }
    void ClearPrinterCaches() { m_printer.ClearPrinterCaches(); }
    bool SetPrinterHandles(HGLOBAL devMode, HGLOBAL devNames) { return m_printer.SetPrinterHandles(devMode, devNames); }

    // The web export's options; null until the first export or until a file
    // holding them is read.
    WebOpts* GetWebOptions() { return m_webOptions.get(); }
    // The options, made with the defaults when the document has none.
    WebOpts& EnsureWebOptions();
    void SetWebOptions(std::unique_ptr<WebOpts> options);
    // File > Export > Web Files: the wizard over the document's web options,
    // then the export (storage/OVDocumentWebFiles.cpp).
    void OnExportWebFiles();

    // Commands the document handles; false when `id` is not one of them.
    bool OnDocumentCommand(UINT id);
    bool OnUpdateDocumentCommand(UINT id, bool& enabled);
    void OnPrintSetup();
    void OnFilePrint();
    // Window > Font Manager... (the text engine's dialog).
    void OnFontManager();

    // ---- Line crossings (OVDocumentLines.cpp) ---------------------------------

    // How crossings of connecting lines are drawn: 2 skip across (a gap), 3
    // jump over, 0 not drawn (any other stored value). `size`, when given,
    // receives the node size while crossings are drawn: the stored size when
    // it is 2 to 24, else 8.
    static constexpr int32_t kNodeSkip = 2;
    static constexpr int32_t kNodeJump = 3;
    static constexpr int32_t kDefaultNodeSize = 8;
    int32_t GetNodeStyle(int32_t* size) const;

    // Crossing lists (NodeConectors) of connecting lines: each line lists
    // where it crosses the connecting lines beneath it, ordered along
    // itself. Shape drawings and the master page get none. Built by the
    // line code (OVDocumentCrossings.cpp).
    //
    // Recomputes the list of `line` and of every object above it whose
    // rectangle meets the line's. True, doing nothing, for an object that
    // is not a connecting line or a drawing that gets no lists.
    bool UpdateLineCrossings(int32_t drawing, OVObjectId line);
    // Recomputes one line's own list while crossings are shown; an empty
    // result leaves the list as it is (callers empty it first).
    bool ComputeLineCrossings(int32_t drawing, OVObjectId line);
    // Takes the line out of every other connecting line's list of the
    // drawing and empties its own. False when it is not a connecting line.
    bool RemoveLineCrossings(int32_t drawing, OVObjectId line);
    // Empties and recomputes the list of every connecting line that stands
    // at or above the lowest of `lines` in the stacking order, over one index
    // of the drawing's lines (many lines shown again at once).
    void RecomputeLineCrossingsFrom(int32_t drawing, const std::vector<OVObjectId>& lines);
    // Empties and recomputes every list of every drawing, with the wait cursor.
    void RecomputeAllCrossings();

    // ---- Master page (OVDocumentMasterPage.cpp) -------------------------------

    // The master-page drawing, made on first use: 612 x 792, titled "Master
    // Page", with its objects on all pages. 0 when it cannot be made.
    int32_t MakeMasterPage();
    // The placement context while the master page is placed on one page of
    // `drawing`; cleared when that page is done.
    void SetPlacementContext(int16_t page, int16_t count, int32_t drawing);
    void ClearPlacementContext();

    // ---- Views (view/OVDocumentViews.cpp) ------------------------------------

    // The document's first chart view; null when it has none.
    OVChartWindow* GetFirstChartView() const { return m_firstChartView; }
    void SetFirstChartView(OVChartWindow* view) { m_firstChartView = view; }
    // Shows or removes the ruler pair of every chart view's frame by the
    // rulers switch; nothing while the document is edited in place.
    void ShowRulers();

    // ---- Copying objects between drawings (OVDocumentCopy.cpp, and the
    // copy routines in storage/OVDocumentCopyObjects.cpp) ------------------

    // The four id maps of one copy: source field, object, lower-level
    // drawing and group ids to the target's. A null map is not applied.
    struct CopyMaps {
        VIDMapper* fields = nullptr;
        VIDMapper* objects = nullptr;
        VIDMapper* drawings = nullptr;
        VIDMapper* groups = nullptr;
    };
    // Copies the listed objects of `sourceDrawing` of this document into
    // `targetDrawing` of `target` (this document or another), moved by
    // `offset`, with their fields, shapes, groups, lower levels and links;
    // `view`, when given, receives the one undoable command. All or nothing:
    // false leaves the target as it was.
    bool CopyDrawingObjects(int32_t sourceDrawing, OVDocument* target, int32_t targetDrawing, VPoint offset,
                            bool intoShapeDesign, OVDrawingWindow* view, bool deselectFirst);
    // Merges this document's user fields into the target's.
    bool CopyUserFields(OVDocument& target, VIDMapper& fieldMap);
    // Rewrites the references of a copied object in the target: field ids,
    // group, connections, bound texts, members, links; the reference
    // rectangles of copied connections move by `offset`. False for a missing
    // object or a value too short for its counts.
    // A copied connecting line's crossing list is emptied; the caller renews
    // the lists once for all the lines of a drawing.
    static bool RemapObject(OVDocument& target, int32_t drawing, OVObjectId object, const CopyMaps& maps,
                            VPoint offset);
    static bool RemapDrawing(OVDocument& target, int32_t drawing, const CopyMaps& maps);

    // One object into a drawing of `target`. `offset` is subtracted from
    // the rectangle (the negated displacement), the crossing points and the
    // points of a line or polygon. `keepIds` gives the copy the
    // source's id; `keepDrawingNumbers` gives new lower-level and shape
    // drawings the source's numbers. `newId` is 0 for an object passed over.
    bool CopyObjectTo(OVObjectId object, const OVObjectRecord& source, int32_t sourceDrawing, VPoint offset,
                      const std::vector<OVObjectId>* lineList, OVDocument& target, bool fromShapeDrawing,
                      int32_t targetDrawing, OVObjectId* newId, OVObjectCopy& copy, bool keepIds,
                      bool keepDrawingNumbers, bool copyAllLines, CreateSymbolCmd* command, bool elementMode);
    // The elements of a custom-shape symbol, placed in its rectangle, in
    // place of the symbol.
    bool CopyShapeElementsTo(OVObjectId object, const OVObjectRecord& source, int32_t sourceDrawing, VPoint offset,
                             OVDocument& target, int32_t targetDrawing, OVObjectCopy& copy, bool keepIds,
                             CreateSymbolCmd* command);
    // A drawing's attributes, title and its selected (or all) objects into a
    // drawing of `target`; new lower levels are queued in `copy`.
    bool CopyDrawingTo(int32_t sourceDrawing, OVDocument& target, int32_t targetDrawing, OVObjectCopy& copy,
                       bool allObjects, bool keepIds, bool keepDrawingNumbers, bool skipFieldElements);
    // The smallest top and the smallest left of the drawing's selected
    // objects, where a selected connecting line counts only when it is in
    // `lineList`; (0, 0) when nothing is selected. Without a list, the lines
    // counted are those whose two ends are both selected: what a copy of the
    // selection takes along.
    VPoint GetSelectionOrigin(int32_t drawing, const std::vector<OVObjectId>& lineList);
    VPoint GetSelectionOrigin(int32_t drawing);
    // Copy and Cut of a transfer document: whether symbols bring their
    // lower-level drawings along.
    void SetCopyLowerLevels(bool copy) { m_copyLowerLevels = copy ? 0 : 1; }
    bool CopiesLowerLevels() const { return m_copyLowerLevels == 0; }

    // ---- Transfer documents (storage/OVDocumentTransfer.cpp) -----------------

    // A scratch document that holds a copy of one drawing of this document
    // under the same number as its top drawing: every object, or only the
    // selection with the lines between selected symbols (moved so that the
    // selection's top-left corner is at (0, 0)), with every lower-level and
    // custom-shape drawing below them, ids and drawing numbers kept, and this
    // document's defaults and user fields. `skipFieldElements` leaves out the
    // field placeholders of a shape drawing. Null on any failure; the caller
    // owns and deletes the result.
    OVDocument* CreateTransferDocument(int32_t drawing, bool allObjects, bool skipFieldElements);
    // Makes this document's user fields in `target` (formulas rewritten to
    // the target's field ids); `fieldMap` receives this document's ids to
    // the target's.
    bool CopyFieldDefinitionsTo(OVDocument& target, VIDMapper& fieldMap);

private:
    bool CopyObjects(int32_t sourceDrawing, OVDocument& target, int32_t targetDrawing, VPoint& offset,
                     VPoint& extent, const CopyMaps& maps, OVObjectCopy& copy, bool intoShapeDesign,
                     CreateSymbolCmd* command);
    // Every object the copy made in `targetDrawing` with all maps, then
    // every drawing of `levels` (new lower-level and shape drawings). The
    // crossings of the lines copied into `targetDrawing` are renewed only
    // with `renewCrossings` (else the copy's command does it).
    static bool RemapReferences(OVDocument& target, int32_t targetDrawing, const CopyMaps& maps, VPoint offset,
                                const OVObjectCopy& copy, const std::vector<int32_t>& levels, bool renewCrossings);

private:
    void TearDownDrawings();
    bool MakeSymbolManagers();
    void DestroySymbolManagers();

    OVPrinterSettings m_printer;
    std::unique_ptr<WebOpts> m_webOptions;
    SymbolManager* m_managers[kManagerSlotCount] = {};
    int m_printerResetGuard = 0;
};

#include "model/OVDrawing.h"

template <typename Visit>
void OVDocument::ForEachView(Visit visit)
{
    for (int32_t number = FirstDrawing(); number != 0; number = NextDrawing(number))
        if (OVDrawing* drawing = GetDrawing(number))
            drawing->ForEachWindow(visit);
}
