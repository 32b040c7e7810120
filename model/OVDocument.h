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
#include "model/OVDocDefaults.h"
#include "model/OVDocHeader.h"
#include "model/OVIdentityStamp.h"
#include "model/OVLabelTable.h"

#include <cstdint>
#include <memory>
#include <string>

class OVChartWindow;
class OVDocTable;
class OVOleDocObject;
class OVRouteLineCmd;
class VDBAccess;
class VDirectory;
class VMemoryPool;

class OVDocument : public COleServerDoc, public VCommandTarget {
public:
    // Block handles of the block store; 0 is never a block.
    using BlockHandle = uint32_t;

    // Framework dynamic creation: a document made by the framework (File New,
    // File Open, the OLE server).
    static OVDocument* CreateObject();

    // `frameworkDocument` is false for scratch documents made in code
    // (paste, OLE load, transfer documents).
    explicit OVDocument(bool frameworkDocument = false);
    ~OVDocument() override;

    // ---- Preparing -------------------------------------------------------

    // Gives a new or about-to-be-loaded document its identity stamp, header,
    // defaults, colour table, labels, page size and embedding object, and,
    // with `createTop`, its top drawing. Whatever an earlier call made is
    // released first. False when a part could not be made (out of memory);
    // the document must then not be used.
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
    OVOleDocObject* GetOleObject() const { return m_oleObject.get(); }
    // The path given to Open, kept when the opened document came out
    // modified (a file converted while it was read); empty otherwise.
    const std::string& GetRememberedPath() const { return m_rememberedPath; }
    void ForgetRememberedPath() { m_rememberedPath.clear(); }
    // The page members as held (a 0 half means the default page).
    VPoint GetStoredPageSize() const { return m_pageSize; }
    int32_t GetStoredPageScale() const { return m_pageScale; }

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
    // Loads a whole document from a compound storage; `openingDocument` is
    // false for the template File New loads.
    bool ReadFromStorage(VDirectory& directory, bool openingDocument);

private:
    void ReleaseParts();
    void ReleaseFieldsDatabase();
    bool LoadNewDocumentTemplate(const std::string& path);
    bool MakeNewContents();
    bool ReadOlderFormats(const char* path);
    void ShowFirstView();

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
    // Page size in points (v height, h width) and scale in percent.
    VPoint m_pageSize = {};
    int32_t m_pageScale = 100;
    std::string m_rememberedPath;
    // Set while the master page is placed on one page tile of a drawing.
    uint8_t m_placingMasterPage = 0;
    int16_t m_placingPageNumber = 0;
    int16_t m_placingPageCount = 0;
    int32_t m_placingDrawing = 0;
};
