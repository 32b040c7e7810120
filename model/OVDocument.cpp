#include "model/OVDocument.h"

#include "foundation/VCommandCenter.h"
#include "foundation/VDirectory.h"
#include "foundation/VFile.h"
#include "foundation/VMemoryPool.h"
#include "framework/AfxMessageBox.h"
#include "framework/AfxProfile.h"
#include "framework/CView.h"
#include "framework/CWinApp.h"
#include "framework/ModalSeam.h"
#include "model/OVDocTable.h"
#include "model/OVDrawingWindow.h"
#include "model/VDBAccess.h"
#include "resources/resource.h"
#include "storage/OVOleDocObject.h"
#include "storage/WebOpts.h"
#include "symbols/OVShapeArray.h"

#include <array>
#include <cstring>
#include <new>

namespace {

// Block store: segments of 16384 bytes, master table grown by 32.
constexpr uint32_t kStoreSegmentSize = 16384;
constexpr uint32_t kStoreMasterGrowBy = 32;

// Drawing records and the step by which the drawing table grows.
constexpr int32_t kDrawingRecordSize = 327;
constexpr int32_t kDrawingTableGrowth = 10;

// Page of an embedded document, in points, whatever printer is installed.
constexpr int16_t kEmbeddedPageWidth = 275;
constexpr int16_t kEmbeddedPageHeight = 375;

constexpr const char* kPrefsSection = "OVAppPrefs";
constexpr const char* kOpenNewDocKey = "OpenNewDoc";

void ShowDocumentError(UINT textId, UINT captionId, UINT icon, const std::string& detail = std::string())
{
    std::string text = AfxLoadString(textId) + detail;
    std::string caption = AfxLoadString(captionId);
    ModalSeam::ShowMessageBox(OVDocument::MainWindow(), text.c_str(), caption.c_str(), MB_OK | icon);
}

} // namespace

OVDocument* OVDocument::CreateObject() { return new OVDocument(true); }

HWND OVDocument::MainWindow()
{
    return AfxGetMainWindowHandle();
}

OVDocument::OVDocument(bool frameworkDocument)
{
    EnableCompoundFile(true);
    m_frameworkDocument = frameworkDocument ? 1 : 0;
    m_pageSize = VPoint(kLetterHeight, kLetterWidth);
    m_pageScale = 100;
    // The drawing table is set up by PrepareDocument, which every document
    // goes through before it holds drawings; the block store is made then.
    ResetPrinterSettings();
}

WebOpts& OVDocument::EnsureWebOptions()
{
    if (!m_webOptions)
        m_webOptions = std::make_unique<WebOpts>();
    return *m_webOptions;
}

void OVDocument::SetWebOptions(std::unique_ptr<WebOpts> options) { m_webOptions = std::move(options); }

OVDocument::~OVDocument()
{
    // Commands that still refer to this document are committed and go first.
    VCommandCenter& center = GetCommandCenter();
    center.FlushCommands(center.UndoList(), this);
    center.FlushCommands(center.RedoList(), this);
    ReleaseParts(kReleaseFields);
    if (OVShapeArray* shapes = m_shapes) {
        m_shapes = nullptr;
        shapes->Release();
    }
}

void OVDocument::ReleaseParts(FieldsOnRelease fieldsOnRelease)
{
    m_defaults.reset();
    DestroySymbolManagers();
    // The shapes' palette bitmaps go with their drawings.
    if (m_shapes)
        m_shapes->RemoveAll();
    // Drawings hold memory outside the block store; they go first.
    TearDownDrawings();
    m_oleObject.reset();
    // A kept fields database keeps its key table: the slots are carried
    // over into the fresh store.
    std::array<int32_t, kKeyTableSlots> keys = {};
    const bool carryKeys = fieldsOnRelease == kKeepFields && m_fields && ReadKeyTable(keys);
    if (fieldsOnRelease == kReleaseFields)
        ReleaseFieldsDatabase();
    m_keyTable = 0;
    if (OVDocTable* drawings = m_drawings) {
        // Its records live in the block store, so it goes first.
        m_drawings = nullptr;
        drawings->Release();
    }
    if (VMemoryPool* store = m_blockStore) {
        // Frees every drawing record, object record and block at once.
        m_blockStore = nullptr;
        store->Release();
    }
    m_colorTable = 0;
    m_topDrawing = 0;
    m_masterPageDrawing = 0;
    m_firstChartView = nullptr;
    m_routeQueue = nullptr;
    if (carryKeys)
        m_keyTable = NewKeyTable(keys);
}

bool OVDocument::ReadKeyTable(std::array<int32_t, kKeyTableSlots>& keys)
{
    const auto* slots = static_cast<const int32_t*>(LockBlock(m_keyTable));
    if (!slots)
        return false;
    std::memcpy(keys.data(), slots, sizeof(int32_t) * kKeyTableSlots);
    UnlockBlock(m_keyTable);
    return true;
}

OVDocument::BlockHandle OVDocument::NewKeyTable(const std::array<int32_t, kKeyTableSlots>& keys)
{
    const BlockHandle table = AllocBlock(sizeof(int32_t) * kKeyTableSlots);
    auto* slots = static_cast<int32_t*>(LockBlock(table));
    if (!slots) {
        FreeBlock(table);
        return 0;
    }
    std::memcpy(slots, keys.data(), sizeof(int32_t) * kKeyTableSlots);
    UnlockBlock(table);
    return table;
}

void OVDocument::ReleaseFieldsDatabase()
{
    if (VDBAccess* fields = m_fields) {
        m_fields = nullptr;
        fields->Release();
    }
    FreeBlock(m_keyTable);
    m_keyTable = 0;
}

bool OVDocument::CreateFieldsDatabase()
{
    ReleaseFieldsDatabase();

    VDBAccess* fields = nullptr;
    try {
        fields = new VDBAccess;
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!fields->Init() || !fields->CreateBuiltInFields() || fields->GetFieldCount() != kDataKeyCount) {
        fields->Release();
        return false;
    }
    // In a fresh database the built-in fields are the first ids, in key order.
    std::array<int32_t, kKeyTableSlots> slots = {};
    for (uint32_t key = 1; key <= kDataKeyCount; ++key)
        slots[key] = int32_t(fields->GetFieldIdAt(key));
    const BlockHandle keys = NewKeyTable(slots);
    if (!keys) {
        fields->Release();
        return false;
    }

    m_fields = fields;
    m_keyTable = keys;
    return true;
}

bool OVDocument::PrepareDocument(bool createTop)
{
    m_identity.Fill();
    m_header.Init();

    // What an earlier preparation made goes first, so preparing twice leaks
    // nothing; the fresh store is made by the next allocation. The fields
    // database is not the preparation's: its records and key table stay.
    ReleaseParts(kKeepFields);
    if (m_fields && !m_keyTable)
        return false;
    m_defaults.reset(new (std::nothrow) OVDocDefaults);
    if (!m_defaults)
        return false;

    try {
        m_drawings = new OVDocTable;
    } catch (const std::bad_alloc&) {
        m_defaults.reset();
        return false;
    }
    if (!m_drawings->Init(this, kDrawingRecordSize, kDrawingTableGrowth)) {
        ReleaseParts(kKeepFields);
        return false;
    }
    if (!m_shapes) {
        try {
            m_shapes = new OVShapeArray;
        } catch (const std::bad_alloc&) {
            ReleaseParts(kKeepFields);
            return false;
        }
    }
    if (!m_shapes->Init(this)) {
        ReleaseParts(kKeepFields);
        return false;
    }

    m_colorTable = AllocBlock(sizeof(OVColorTable));
    OVColorTable* colors = LockColorTable();
    if (!colors) {
        ReleaseParts(kKeepFields);
        return false;
    }
    colors->Init();
    UnlockColorTable();

    m_labels.Init();
    m_defaults->Init();

    if (!MakeSymbolManagers()) {
        ReleaseParts(kKeepFields);
        return false;
    }

    VPoint pageSize;
    int32_t pageScale = 100;
    if (IsInPlaceActive() || IsEmbedded()) {
        pageSize = VPoint(kEmbeddedPageHeight, kEmbeddedPageWidth);
    } else {
        GetPrinterPageSize(pageSize);
        pageScale = GetPrinterScale();
        // Without a printer the page stays Letter.
        if (pageSize.h == 0 || pageSize.v == 0)
            pageSize = VPoint(kLetterHeight, kLetterWidth);
    }
    const VPoint oldPageSize = GetPageSize();
    SetPageSize(pageSize, pageScale);
    FitDrawingsToPages(oldPageSize, pageSize);

    if (createTop && m_topDrawing == 0) {
        m_topDrawing = NewDrawing(0, 0, false);
        if (m_topDrawing == 0)
            return false;
    }

    m_oleObject.reset(new (std::nothrow) OVOleDocObject(this));
    if (!m_oleObject || !m_oleObject->CreateParts()) {
        m_oleObject.reset();
        return false;
    }
    return true;
}

// ---- Block store ---------------------------------------------------------

OVDocument::BlockHandle OVDocument::AllocBlock(uint32_t size)
{
    if (!m_blockStore) {
        VMemoryPool* store = nullptr;
        try {
            store = new VMemoryPool;  // in-house objects throw when memory runs out
        } catch (const std::bad_alloc&) {
            return 0;
        }
        if (!store->Init(kStoreSegmentSize, kStoreMasterGrowBy)) {
            store->Release();
            return 0;
        }
        m_blockStore = store;
    }
    BlockHandle handle = m_blockStore->NewHandle(size, 0);
    if (handle == 0)
        return 0;
    if (void* block = m_blockStore->LockHandle(handle)) {
        std::memset(block, 0, m_blockStore->GetHandleSize(handle));
        m_blockStore->UnlockHandle(handle);
    }
    return handle;
}

void OVDocument::FreeBlock(BlockHandle handle)
{
    if (handle != 0 && m_blockStore)
        m_blockStore->DisposeHandle(handle);
}

void* OVDocument::LockBlock(BlockHandle handle)
{
    if (handle == 0 || !m_blockStore)
        return nullptr;
    return m_blockStore->LockHandle(handle);
}

void OVDocument::UnlockBlock(BlockHandle handle)
{
    if (handle != 0 && m_blockStore)
        m_blockStore->UnlockHandle(handle);
}

// ---- Framework steps -----------------------------------------------------

bool OVDocument::MakeNewContents()
{
    if (!PrepareDocument(true) || !CreateFieldsDatabase())
        return false;
    return m_shapes->AddBuiltInShapes(OVShapeArray::kStandardShapes);
}

bool OVDocument::LoadNewDocumentTemplate(const std::string& path)
{
    VDirectory directory;
    if (directory.Open(path.c_str(), STGM_READ | STGM_SHARE_EXCLUSIVE) != VDirectory::kOpened)
        return false;
    return ReadFromStorage(directory, false);
}

bool OVDocument::OnNewDocument()
{
    if (IsFrameworkDocument() && !COleServerDoc::OnNewDocument())
        return false;

    std::string templatePath = AfxProfile::GetString(kPrefsSection, kOpenNewDocKey, "");
    bool loaded = false;
    if (!templatePath.empty()) {
        if (!PrepareDocument(false))
            return false;
        loaded = LoadNewDocumentTemplate(templatePath);
        if (!loaded) {
            AfxProfile::WriteString(kPrefsSection, kOpenNewDocKey, "");
            ShowDocumentError(IDS_DOC_INVALID_NEW_TEMPLATE, IDS_DOC_NEW_ERROR, MB_ICONEXCLAMATION, templatePath);
        }
    }
    // Prepared once when there is no template; a template that failed to
    // load is replaced by fresh contents.
    if (!loaded && !MakeNewContents())
        return false;

    if (IsFrameworkDocument())
        ShowFirstView();
    SetModifiedFlag(false);
    return true;
}

OVDocument::OlderFormat OVDocument::ReadOlderFormats(const char* path)
{
    VFile file;
    if (!file.Init(false) || !file.SetPathName(path))
        return OlderFormat::kNotOlder;
    bool anyAccepted = false;
    for (auto read : {&OVDocument::ReadFlat48Document, &OVDocument::ReadFlat140Document}) {
        bool accepted = false;
        if ((this->*read)(&file, &accepted))
            return OlderFormat::kRead;
        // What a failed reader put into the document goes before anything
        // else reads the file.
        if (accepted) {
            anyAccepted = true;
            if (!PrepareDocument(false))
                return OlderFormat::kFailed;
        }
    }
    return anyAccepted ? OlderFormat::kFailed : OlderFormat::kNotOlder;
}

void OVDocument::ShowFirstView()
{
    // The first chart view shows the top drawing and records itself as the
    // document's first view.
    for (CView* view : GetViews()) {
        auto* window = dynamic_cast<OVDrawingWindow*>(view);
        if (!window || !window->IsChartWindow())
            continue;
        window->SetDrawing(this, m_topDrawing);
        window->UpdateTitle();
        break;
    }
}

bool OVDocument::OnOpenDocument(const char* path)
{
    if (!PrepareDocument(false))
        return false;

    const OlderFormat older = path ? ReadOlderFormats(path) : OlderFormat::kNotOlder;
    if (older == OlderFormat::kRead) {
        m_defaults->paletteTool = 0;
        // Untitled, so that a later save asks for a new name; the path is
        // kept so that opening the same file again finds this document.
        CDocument::OnNewDocument();
        ShowFirstView();
        SetModifiedFlag(true);
        m_rememberedPath = path;
        return true;
    }
    if (older == OlderFormat::kFailed) {
        ShowDocumentError(IDS_DOC_READ_UNKNOWN, IDS_DOC_READ_ERROR, MB_ICONERROR);
        return false;
    }

    if (!COleServerDoc::OnOpenDocument(path))
        return false;
    VDirectory directory;
    if (!directory.AttachStorage(GetRootStorage(), STGM_READ | STGM_SHARE_EXCLUSIVE))
        return false;
    if (!ReadFromStorage(directory, true)) {
        if (!m_readFailureShown)
            ShowDocumentError(IDS_DOC_READ_UNKNOWN, IDS_DOC_READ_ERROR, MB_ICONERROR);
        return false;
    }

    m_defaults->paletteTool = 0;
    ShowFirstView();
    if (IsModified() && path)
        m_rememberedPath = path;
    return true;
}

bool OVDocument::OnSaveDocument(const char* path)
{
    if (!IsEmbedded() && path && *path) {
        // A file is replaced only by a whole new one.
        const FileSave result = SaveCompoundFile(path, false, true);
        if (result == FileSave::kCannotCreate || result == FileSave::kCannotReplace) {
            std::string text = AfxLoadString(IDS_FW_CANNOT_SAVE);
            const size_t mark = text.find("%1");
            if (mark != std::string::npos)
                text.replace(mark, 2, path);
            AfxMessageBox(text.c_str(), MB_OK | MB_ICONEXCLAMATION);
        } else if (result == FileSave::kWriteFailed) {
            ShowDocumentError(IDS_DOC_WRITE_UNKNOWN, IDS_DOC_WRITE_ERROR, MB_ICONERROR);
        }
        SetModifiedFlag(result != FileSave::kSaved);
        return result == FileSave::kSaved;
    }

    const bool fileExisted = path && *path && ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
    if (!COleServerDoc::OnSaveDocument(path))
        return false;

    bool saved = false;
    {
        VDirectory directory;
        if (directory.AttachStorage(GetRootStorage(), STGM_READWRITE | STGM_SHARE_EXCLUSIVE)) {
            if (!WriteToStorage(directory))
                ShowDocumentError(IDS_DOC_WRITE_UNKNOWN, IDS_DOC_WRITE_ERROR, MB_ICONERROR);
            else
                saved = directory.Commit();  // a failed commit tells the user itself
        }
    }
    // What a failed save wrote must not reach the file with a later commit.
    if (!saved && GetRootStorage()) {
        GetRootStorage()->Revert();
        if (!fileExisted && path && *path) {
            SetRootStorage(nullptr);
            ::DeleteFileA(path);
        }
    }
    SetModifiedFlag(!saved);
    return saved;
}

bool OVDocument::OnNewEmbedding(IStorage* storage)
{
    if (!COleServerDoc::OnNewEmbedding(storage))
        return false;
    // The embedded document starts with the contents of a new one, so that
    // nothing reads missing defaults later; embedded, its page is the small
    // one. A document the class factory made has them already, shown in its
    // view: made again, its drawing's teardown would close that view's frame.
    if (!IsPrepared() || !GetDrawing(m_topDrawing)) {
        LeaveDrawingsForReading();
        if (!MakeNewContents())
            return false;
        if (IsFrameworkDocument())
            ShowFirstView();
    }
    SetModifiedFlag(true);
    return true;
}

bool OVDocument::SaveModified() { return COleServerDoc::SaveModified(); }
