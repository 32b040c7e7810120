// The document's own OLE object (the one "Embed Source" is made from): saved
// into fresh storages and loaded back, its verbs, notifications and save
// prompt, the storages and streams it holds, and the formats it gives.
#include <gtest/gtest.h>

#include "foundation/VCommandCenter.h"
#include "foundation/VMemoryHandle.h"
#include "model/OVDataKey.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/VDBAccess.h"
#include "storage/DrawingRendererInstall.h"
#include "storage/HimetricUnits.h"
#include "storage/OVDocumentClassId.h"
#include "storage/OVOleDocObject.h"
#include "support/MessageBoxRecorder.h"
#include "support/OleTestContainer.h"
#include "support/StyledTextBlock.h"
#include "symbols/LineSymbolManager.h"
#include "symbols/OVLinePointBlock.h"
#include "symbols/OVObjectKind.h"
#include "symbols/SymbolManagerInstall.h"
#include "text/OVTextAttr.h"
#include "text/TEEditModality.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// A storage that counts the references others hold on it and hands the
// rest to a real one.
class CountingStorage : public IStorage {
public:
    // The wrapper owns one reference on the real storage and gives it up in its destructor. Its
    // own count starts at 0 rather than 1, so Held() reports just the references taken by others.
    CountingStorage() : inner_(OleTestContainer::NewStorage()) {}
    ~CountingStorage() { inner_->Release(); }
    ULONG Held() const { return references_; }

    // Hands out the wrapper itself and not the real storage, since references taken on the inner
    // object would escape the count.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IStorage)) {
            *object = this;
            // COM requires a reference for every interface pointer handed out; the receiver
            // releases it.
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // A plain counter that never deletes the object: the tests create these storages on the stack.
    // It is not interlocked, so it suits use from one thread.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override { return --references_; }
    // The stream comes straight from the real storage. References on it do not show in Held(),
    // which counts the storage alone.
    HRESULT STDMETHODCALLTYPE CreateStream(LPCOLESTR name, DWORD mode, DWORD r1, DWORD r2, IStream** s) override
    {
        return inner_->CreateStream(name, mode, r1, r2, s);
    }
    HRESULT STDMETHODCALLTYPE OpenStream(LPCOLESTR name, void* r1, DWORD mode, DWORD r2, IStream** s) override
    {
        return inner_->OpenStream(name, r1, mode, r2, s);
    }
    // A child storage is likewise returned unwrapped and is not counted.
    HRESULT STDMETHODCALLTYPE CreateStorage(LPCOLESTR name, DWORD mode, DWORD r1, DWORD r2, IStorage** s) override
    {
        return inner_->CreateStorage(name, mode, r1, r2, s);
    }
    HRESULT STDMETHODCALLTYPE OpenStorage(LPCOLESTR name, IStorage* p, DWORD mode, SNB x, DWORD r,
                                          IStorage** s) override
    {
        return inner_->OpenStorage(name, p, mode, x, r, s);
    }
    HRESULT STDMETHODCALLTYPE CopyTo(DWORD c, const IID* i, SNB x, IStorage* d) override
    {
        return inner_->CopyTo(c, i, x, d);
    }
    HRESULT STDMETHODCALLTYPE MoveElementTo(LPCOLESTR n, IStorage* d, LPCOLESTR m, DWORD f) override
    {
        return inner_->MoveElementTo(n, d, m, f);
    }
    HRESULT STDMETHODCALLTYPE Commit(DWORD flags) override { return inner_->Commit(flags); }
    HRESULT STDMETHODCALLTYPE Revert() override { return inner_->Revert(); }
    HRESULT STDMETHODCALLTYPE EnumElements(DWORD r1, void* r2, DWORD r3, IEnumSTATSTG** e) override
    {
        return inner_->EnumElements(r1, r2, r3, e);
    }
    HRESULT STDMETHODCALLTYPE DestroyElement(LPCOLESTR name) override { return inner_->DestroyElement(name); }
    HRESULT STDMETHODCALLTYPE RenameElement(LPCOLESTR a, LPCOLESTR b) override { return inner_->RenameElement(a, b); }
    HRESULT STDMETHODCALLTYPE SetElementTimes(LPCOLESTR n, const FILETIME* a, const FILETIME* b,
                                              const FILETIME* c) override
    {
        return inner_->SetElementTimes(n, a, b, c);
    }
    HRESULT STDMETHODCALLTYPE SetClass(REFCLSID clsid) override { return inner_->SetClass(clsid); }
    HRESULT STDMETHODCALLTYPE SetStateBits(DWORD a, DWORD b) override { return inner_->SetStateBits(a, b); }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD flags) override { return inner_->Stat(stat, flags); }

private:
    // Owned: the single reference from NewStorage(), released in the destructor.
    IStorage* inner_;
    ULONG references_ = 0;
};

// Uses fixed text attributes, so the same text gives the same block each time.
std::vector<uint8_t> LabelBlock(const std::string& text)
{
    OVTextAttr attr;
    attr.font = 1;
    attr.size = 10;
    return StyledTextBlock(text, attr);
}

// What a document holds, to compare one with another.
struct Contents {
    // The first four members run in parallel: index i in each of them describes the same object,
    // in the order in which the drawing lists its objects.
    std::vector<int32_t> kinds;
    std::vector<VRect> bounds;
    std::vector<std::string> texts;
    // The number of path points, or -1 where the line manager finds no path for the object.
    std::vector<int32_t> pointCounts;
    VPoint size;
    // Order matters: the same objects listed in another sequence compare as different.
    bool operator==(const Contents& other) const
    {
        return kinds == other.kinds && bounds == other.bounds && texts == other.texts &&
               pointCounts == other.pointCounts && size == other.size;
    }
};

// Takes a snapshot by value, so it stays valid after the document changes or is destroyed.
Contents ContentsOf(OVDocument& document)
{
    Contents contents;
    // Without a top drawing the result is empty, and two empty results are equal. A test that
    // relies on equality should therefore also check that something was found.
    OVDrawing* top = document.GetDrawing(document.GetTopDrawing());
    if (!top)
        return contents;
    contents.size = top->GetSize();
    const uint32_t textField = uint32_t(document.GetDataKeyField(kKeySymbolText));
    // The cast is unchecked and relies on the manager registered for this kind being the line
    // manager. The same manager also answers for plain line objects.
    auto* lines = static_cast<LineSymbolManager*>(document.GetSymbolManager(kKindConnectingLine));
    // An id of 0 ends the list.
    for (OVObjectId id = top->FirstObject(1); id != 0; id = top->NextObject(id, 1)) {
        const OVObjectRecord* record = top->GetObject(id);
        contents.kinds.push_back(record->kind);
        contents.bounds.push_back(record->bounds);
        // Room for 4096 bytes of the raw styled-text block. Formatting takes part in the
        // comparison along with the characters.
        std::vector<char> text(4096);
        const uint32_t length = document.GetFieldsDatabase()->GetField(record->fieldsRecord, textField,
                                                                       text.data(), uint32_t(text.size()));
        // The reported length may exceed the buffer, so it is limited to what the buffer can hold.
        // For a longer block, only its first 4096 bytes are compared.
        contents.texts.emplace_back(text.data(), std::min<uint32_t>(length, uint32_t(text.size())));
        OVLinePointBlock block;
        // Only the number of points is kept. A path with the same count and bounds but other inner
        // points would not be noticed.
        contents.pointCounts.push_back(lines && lines->GetPathPoints(record->fieldsRecord, &block) ? block.Count()
                                                                                                  : -1);
    }
    return contents;
}

// Every test starts with a document holding two objects, a labelled rectangle and a line of three
// points, and with the OLE object that belongs to that document. The tests reach the object
// through its separate COM interfaces.
class OleDocObjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Installed before the document is made, so the managers and renderers are in place when
        // it first needs them.
        InstallSymbolManagers();
        InstallDrawingRenderers();
        GetCommandCenter().Init();
        document = NewDocument();
        ASSERT_TRUE(document);
        OVDrawing* top = Top();
        // The first coordinate is the height. The extent tests expect the same drawing as
        // SIZE{400, 300}, 400 wide and 300 high.
        top->SetSize(VPoint(300, 400));
        const OVObjectId box = top->NewObject(kKindRectangle);
        top->GetObject(box)->bounds = VRect(20, 30, 80, 150);
        const std::vector<uint8_t> label = LabelBlock("Start here");
        ASSERT_FALSE(label.empty());
        const uint32_t field = uint32_t(document->GetDataKeyField(kKeySymbolText));
        ASSERT_TRUE(document->GetFieldsDatabase()->SetField(top->GetObject(box)->fieldsRecord, field, label.data(),
                                                            uint32_t(label.size())));
        const OVObjectId line = top->NewObject(kKindLine);
        // Three points make a path with a bend, so a loaded copy that kept just the two ends would
        // give a different point count.
        OVLinePoint points[] = {OVLinePoint(100, 40), OVLinePoint(100, 200), OVLinePoint(180, 200)};
        auto* lines = static_cast<LineSymbolManager*>(document->GetSymbolManager(kKindConnectingLine));
        ASSERT_TRUE(lines->SetPathPoints(top->GetObject(line)->fieldsRecord, points, 3));
        // The bounds are derived from the same points that were stored, which keeps the object
        // record and its path in agreement.
        top->GetObject(line)->bounds = LineSymbolManager::GetLinePointsBounds(points, 3);
        object = document->GetOleObject();
        ASSERT_TRUE(object);
    }
    void TearDown() override
    {
        // Destroys the document, and the OLE object with it, while the hooks are still installed.
        // The hooks are static and would otherwise carry over into the next test.
        document.reset();
        GetCommandCenter().Init();
        OVDocument::SetRenderHooks(OVDocument::RenderHooks());
        OVDocument::SetSymbolManagerHooks(OVDocument::SymbolManagerHooks());
    }
    // Returns null if either step fails. The document under test and the ones that are loaded into
    // start from this same state.
    static std::unique_ptr<OVDocument> NewDocument()
    {
        auto made = std::make_unique<OVDocument>(false);
        if (!made->PrepareDocument(true) || !made->CreateFieldsDatabase())
            return nullptr;
        return made;
    }
    OVDrawing* Top() const { return document->GetDrawing(document->GetTopDrawing()); }
    // The tests use this pointer, and those from Data() and Ole(), without releasing them.
    IPersistStorage* Persist() const { return object->GetPersistStorage(); }
    IDataObject* Data() const { return object->GetDataObject(); }
    IOleObject* Ole() const { return object->GetOleObject(); }

    std::unique_ptr<OVDocument> document;
    // Not owned: it belongs to the document and dangles once the document is reset.
    OVOleDocObject* object = nullptr;
};

TEST_F(OleDocObjectTest, OleSaveWritesTheClassTheUserTypeAnEmptyContentsAndTheDocumentWhichLoadsBack)
{
    IStorage* storage = OleTestContainer::NewStorage();
    ASSERT_TRUE(storage);
    // OleSave writes the class id, calls Save on the object and commits. FALSE says that the
    // storage is not the one the object was loaded from.
    ASSERT_EQ(::OleSave(Persist(), storage, FALSE), S_OK);

    CLSID clsid = {};
    ASSERT_EQ(::ReadClassStg(storage, &clsid), S_OK);
    EXPECT_TRUE(IsEqualCLSID(clsid, kOVDocumentClassId));
    CLIPFORMAT format = 0;
    // ReadFmtUserTypeStg allocates this string, and the caller has to free it with CoTaskMemFree.
    LPOLESTR userType = nullptr;
    ASSERT_EQ(::ReadFmtUserTypeStg(storage, &format, &userType), S_OK);
    EXPECT_EQ(format, CLIPFORMAT(::RegisterClipboardFormatA("Embed Source")));
    EXPECT_STREQ(userType, L"Orvanta Document");
    ::CoTaskMemFree(userType);
    IStream* contents = nullptr;
    // Compound files allow child streams to be opened only with exclusive sharing, so this one
    // must be released before Load can open it again.
    ASSERT_EQ(storage->OpenStream(L"CONTENTS", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &contents), S_OK);
    STATSTG stat = {};
    // STATFLAG_NONAME leaves out the name, which would otherwise have to be freed.
    contents->Stat(&stat, STATFLAG_NONAME);
    contents->Release();
    EXPECT_EQ(stat.cbSize.QuadPart, 0u) << "only a marker";
    IStream* defaults = nullptr;
    // A failure here does not end the test, hence the null check before the release.
    EXPECT_EQ(storage->OpenStream(L"OVDefaults", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &defaults), S_OK)
        << "the document's own streams are in the storage";
    if (defaults)
        defaults->Release();

    std::unique_ptr<OVDocument> loaded = NewDocument();
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->GetOleObject()->GetPersistStorage()->Load(storage), S_OK);
    EXPECT_EQ(ContentsOf(*loaded), ContentsOf(*document));
    // Guards the comparison above: two empty snapshots would also be equal.
    EXPECT_EQ(ContentsOf(*loaded).kinds.size(), 2u);
    EXPECT_EQ(loaded->GetOleObject()->GetHeldStorage(), storage);
    // The loaded object keeps a reference on the storage, so its document has to go before the
    // count can reach 0 in the next line.
    loaded.reset();
    EXPECT_EQ(storage->Release(), 0u) << "the loaded object let go of the storage with its document";
}

TEST_F(OleDocObjectTest, GetDataHereWritesTheDocumentIntoTheGivenStorage)
{
    IStorage* storage = OleTestContainer::NewStorage();
    // Registering a name again returns the same number for it, so this matches the format the
    // object registered under that name.
    FORMATETC embed = {CLIPFORMAT(::RegisterClipboardFormatA("Embed Source")), nullptr, DVASPECT_CONTENT, -1,
                       TYMED_ISTORAGE};
    STGMEDIUM medium = {};
    // With GetDataHere the caller provides the medium. The storage stays the test's own and is
    // released by hand below.
    medium.tymed = TYMED_ISTORAGE;
    medium.pstg = storage;
    ASSERT_EQ(Data()->GetDataHere(&embed, &medium), S_OK);
    CLSID clsid = {};
    ASSERT_EQ(::ReadClassStg(storage, &clsid), S_OK);
    // No OleSave is involved here, so the class id must have been written by the object itself.
    EXPECT_TRUE(IsEqualCLSID(clsid, kOVDocumentClassId));
    std::unique_ptr<OVDocument> loaded = NewDocument();
    ASSERT_EQ(loaded->GetOleObject()->GetPersistStorage()->Load(storage), S_OK);
    EXPECT_EQ(ContentsOf(*loaded), ContentsOf(*document));
    loaded.reset();
    storage->Release();

    // Aspect and medium kind are the same as before and only the clipboard format differs, so that
    // is what the refusal rests on.
    FORMATETC text = {CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_ISTORAGE};
    EXPECT_EQ(Data()->GetDataHere(&text, &medium), DV_E_FORMATETC);
}

TEST_F(OleDocObjectTest, LoadRefusesASecondStorageNoneAndADamagedOneWhichChangesNothing)
{
    IStorage* storage = OleTestContainer::NewStorage();
    EXPECT_EQ(Persist()->Load(nullptr), STG_E_INVALIDPOINTER);
    // No "CONTENTS".
    EXPECT_EQ(Persist()->Load(storage), STG_E_READFAULT);
    // A marker and nothing of a document.
    IStream* contents = nullptr;
    // Both streams are created exclusively and released before Load, which could not open them
    // otherwise.
    ASSERT_EQ(storage->CreateStream(L"CONTENTS", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                    &contents),
              S_OK);
    contents->Release();
    IStream* defaults = nullptr;
    ASSERT_EQ(storage->CreateStream(L"OVDefaults", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                    &defaults),
              S_OK);
    defaults->Write("damaged", 7, nullptr);
    defaults->Release();
    // Taken before the failing load, to show afterwards that the document was left as it was.
    const Contents before = ContentsOf(*document);
    {
        // Answers any message box that the load puts up, so the test cannot stop and wait for a
        // user.
        MessageBoxRecorder boxes(IDOK);
        EXPECT_EQ(Persist()->Load(storage), STG_E_READFAULT);
    }
    EXPECT_EQ(ContentsOf(*document), before);
    // A failed load must not keep the storage.
    EXPECT_EQ(object->GetHeldStorage(), nullptr);

    IStorage* fresh = OleTestContainer::NewStorage();
    // Succeeds because the refused loads above left the object without a storage.
    ASSERT_EQ(Persist()->InitNew(fresh), S_OK);
    // An object accepts one InitNew or one Load. With a storage in hand, both calls are refused.
    EXPECT_EQ(Persist()->InitNew(storage), E_UNEXPECTED);
    EXPECT_EQ(Persist()->Load(storage), E_UNEXPECTED);
    // Gives up the object's references, so the test's own is the last one and the release below
    // returns 0.
    EXPECT_EQ(Persist()->HandsOffStorage(), S_OK);
    EXPECT_EQ(fresh->Release(), 0u);
    storage->Release();
}

TEST_F(OleDocObjectTest, HeldStoragesAndStreamsAreLetGoAfterSaveSaveCompletedAndHandsOff)
{
    // The storages are locals and end before TearDown destroys the document, so the object must
    // hold none of them when the test returns.
    CountingStorage first;
    ASSERT_EQ(Persist()->InitNew(&first), S_OK);
    EXPECT_EQ(first.Held(), 1u);
    // TRUE means a save into the storage that the object already holds.
    ASSERT_EQ(Persist()->Save(&first, TRUE), S_OK);
    EXPECT_EQ(first.Held(), 1u) << "the same storage: the marker is only rewound";
    // Null means that no new storage follows, so the object stays with the first one.
    ASSERT_EQ(Persist()->SaveCompleted(nullptr), S_OK);

    CountingStorage second;
    // FALSE means a save to a different storage. Any references taken while writing must be given
    // back before Save returns.
    ASSERT_EQ(Persist()->Save(&second, FALSE), S_OK);
    EXPECT_EQ(second.Held(), 0u) << "another storage is written, not kept";
    // Passing the new storage makes the object switch to it: the first drops from 1 to 0 and the
    // second rises from 0 to 1.
    ASSERT_EQ(Persist()->SaveCompleted(&second), S_OK);
    EXPECT_EQ(first.Held(), 0u);
    EXPECT_EQ(second.Held(), 1u);
    ASSERT_EQ(Persist()->HandsOffStorage(), S_OK);
    EXPECT_EQ(second.Held(), 0u);

    CountingStorage third;
    // After HandsOffStorage the object accepts a new storage again.
    ASSERT_EQ(Persist()->InitNew(&third), S_OK);
    EXPECT_EQ(third.Held(), 1u);
    // From here on the object pointer and the interfaces obtained through it must not be used.
    document.reset();
    EXPECT_EQ(third.Held(), 0u) << "the document's end releases what its object held";
}

TEST_F(OleDocObjectTest, VerbsAnswerAndTellTheSite)
{
    struct Case {
        LONG verb;
        HRESULT answer;
        std::vector<std::string> events;
    };
    // The primary verb, 1, open and show all act alike, and hiding reports 0 to the site.
    // OLEOBJ_S_INVALIDVERB is a success code, so a SUCCEEDED test could not tell it from S_OK and
    // the exact value is compared.
    const std::vector<Case> cases = {
        {OLEIVERB_PRIMARY, S_OK, {"ShowObject", "OnShowWindow 1"}},
        {1, S_OK, {"ShowObject", "OnShowWindow 1"}},
        {OLEIVERB_OPEN, S_OK, {"ShowObject", "OnShowWindow 1"}},
        {OLEIVERB_SHOW, S_OK, {"ShowObject", "OnShowWindow 1"}},
        {OLEIVERB_HIDE, S_OK, {"OnShowWindow 0"}},
        {OLEIVERB_UIACTIVATE, OLEOBJ_S_INVALIDVERB, {}},
        {2, OLEOBJ_S_INVALIDVERB, {}},
    };
    OleTestContainer site;
    ASSERT_EQ(Ole()->SetClientSite(&site), S_OK);
    for (const Case& c : cases) {
        // Each case starts with an empty list, so events of the previous verb are not counted
        // again.
        site.events.clear();
        EXPECT_EQ(Ole()->DoVerb(c.verb, nullptr, &site, -1, nullptr, nullptr), c.answer) << c.verb;
        EXPECT_EQ(site.events, c.events) << c.verb;
    }
    IOleClientSite* given = nullptr;
    // The site comes back with a reference added for the caller, which is released below.
    ASSERT_EQ(Ole()->GetClientSite(&given), S_OK);
    EXPECT_EQ(given, static_cast<IOleClientSite*>(&site));
    given->Release();
    // The site is a local, so the object has to drop it before the test returns.
    ASSERT_EQ(Ole()->SetClientSite(nullptr), S_OK);
}

TEST_F(OleDocObjectTest, CloseSavesAsItsOptionSaysAndPromptCancelledSavesNothing)
{
    // One container plays both parts, client site and advise sink, so its counters show the
    // request to save and the notification side by side.
    OleTestContainer site;
    ASSERT_EQ(Ole()->SetClientSite(&site), S_OK);
    DWORD connection = 0;
    ASSERT_EQ(Ole()->Advise(&site, &connection), S_OK);
    {
        // Cancelling is reported as an error code and leaves both counters at 0.
        MessageBoxRecorder boxes(IDCANCEL);
        EXPECT_EQ(Ole()->Close(OLECLOSE_PROMPTSAVE), OLE_E_PROMPTSAVECANCELLED);
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().caption, "Orvanta");
        // The low four bits hold the kind of buttons; the mask removes the icon and other style
        // bits.
        EXPECT_EQ(boxes.Last().style & 0x0F, UINT(MB_YESNOCANCEL));
    }
    EXPECT_EQ(site.saveObjectCalls, 0);
    EXPECT_EQ(site.saves, 0);
    {
        // Answering no also saves nothing, but unlike cancel it lets Close succeed.
        MessageBoxRecorder boxes(IDNO);
        EXPECT_EQ(Ole()->Close(OLECLOSE_PROMPTSAVE), S_OK);
    }
    EXPECT_EQ(site.saveObjectCalls, 0);
    {
        MessageBoxRecorder boxes(IDYES);
        EXPECT_EQ(Ole()->Close(OLECLOSE_PROMPTSAVE), S_OK);
    }
    EXPECT_EQ(site.saveObjectCalls, 1);
    EXPECT_EQ(site.saves, 1);
    // Saves without asking: both counters go from 1 to 2, even though the previous step has just
    // saved.
    EXPECT_EQ(Ole()->Close(OLECLOSE_SAVEIFDIRTY), S_OK);
    EXPECT_EQ(site.saveObjectCalls, 2);
    EXPECT_EQ(site.saves, 2);
    EXPECT_EQ(Ole()->Close(OLECLOSE_NOSAVE), S_OK);
    EXPECT_EQ(site.saveObjectCalls, 2);
    // The connection is ended and the site cleared while the container still exists.
    EXPECT_EQ(Ole()->Unadvise(connection), S_OK);
    Ole()->SetClientSite(nullptr);
}

TEST_F(OleDocObjectTest, TheDataIsTheTopDrawingsMetafileAndDescriptorAndNeverItsBitmap)
{
    const CLIPFORMAT descriptorFormat = CLIPFORMAT(::RegisterClipboardFormatA("Object Descriptor"));
    const CLIPFORMAT embedFormat = CLIPFORMAT(::RegisterClipboardFormatA("Embed Source"));
    struct Query {
        FORMATETC format;
        HRESULT answer;
    };
    // For QueryGetData, S_FALSE is the answer for a format that is not offered. The icon aspect is
    // refused even for the metafile, which is available as content.
    const std::vector<Query> queries = {
        {{embedFormat, nullptr, DVASPECT_CONTENT, -1, TYMED_ISTORAGE}, S_OK},
        {{descriptorFormat, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}, S_OK},
        {{CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT}, S_OK},
        {{CF_METAFILEPICT, nullptr, DVASPECT_ICON, -1, TYMED_MFPICT}, S_FALSE},
        {{CF_BITMAP, nullptr, DVASPECT_CONTENT, -1, TYMED_GDI}, S_FALSE},
        {{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}, S_FALSE},
    };
    // Taken by value, because QueryGetData wants a pointer to a FORMATETC that is not const.
    for (Query query : queries)
        EXPECT_EQ(Data()->QueryGetData(&query.format), query.answer) << query.format.cfFormat;

    SIZE extent = {};
    // The expected size goes through the same conversion, so the test does not depend on the
    // screen's resolution. There are 2540 HIMETRIC units to an inch: at 96 dots per inch, 400
    // pixels are about 10583.
    PixelsToHimetric(nullptr, SIZE{400, 300}, &extent);
    STGMEDIUM medium = {};
    FORMATETC bitmap = {CF_BITMAP, nullptr, DVASPECT_CONTENT, -1, TYMED_GDI};
    EXPECT_EQ(Data()->GetData(&bitmap, &medium), DV_E_FORMATETC);

    FORMATETC metafile = {CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT};
    ASSERT_EQ(Data()->GetData(&metafile, &medium), S_OK);
    ASSERT_EQ(medium.tymed, DWORD(TYMED_MFPICT));
    // Null means that the receiver owns the data and ReleaseStgMedium frees it directly.
    EXPECT_EQ(medium.pUnkForRelease, nullptr);
    // The handle refers to global memory holding a METAFILEPICT, which has to be locked before its
    // fields can be read.
    auto* picture = static_cast<METAFILEPICT*>(::GlobalLock(medium.hMetaFilePict));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->xExt, extent.cx);
    EXPECT_EQ(picture->yExt, extent.cy);
    ::GlobalUnlock(medium.hMetaFilePict);
    ::ReleaseStgMedium(&medium);

    FORMATETC descriptor = {descriptorFormat, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    // The medium can be used again because ReleaseStgMedium has freed what it held.
    ASSERT_EQ(Data()->GetData(&descriptor, &medium), S_OK);
    ASSERT_EQ(medium.tymed, DWORD(TYMED_HGLOBAL));
    auto* block = static_cast<OBJECTDESCRIPTOR*>(::GlobalLock(medium.hGlobal));
    ASSERT_TRUE(block);
    EXPECT_TRUE(IsEqualCLSID(block->clsid, kOVDocumentClassId));
    EXPECT_EQ(block->sizel.cx, extent.cx);
    EXPECT_EQ(block->sizel.cy, extent.cy);
    EXPECT_EQ(block->pointl.x, 0);
    EXPECT_EQ(block->pointl.y, 0);
    EXPECT_EQ(block->dwStatus, 1u);
    ::GlobalUnlock(medium.hGlobal);
    ::ReleaseStgMedium(&medium);

    IEnumFORMATETC* formats = nullptr;
    ASSERT_EQ(Data()->EnumFormatEtc(DATADIR_GET, &formats), S_OK);
    std::vector<CLIPFORMAT> listed;
    FORMATETC next = {};
    // The count of items fetched may be null only when a single item is asked for. Any answer
    // other than S_OK ends the list.
    while (formats->Next(1, &next, nullptr) == S_OK)
        listed.push_back(next.cfFormat);
    formats->Release();
    // The order is checked as well: formats are listed by preference, with the embeddable document
    // first.
    EXPECT_EQ(listed, (std::vector<CLIPFORMAT>{embedFormat, descriptorFormat, CF_METAFILEPICT}));
    // The object does not list formats that could be set on it.
    EXPECT_EQ(Data()->EnumFormatEtc(DATADIR_SET, &formats), E_NOTIMPL);
}

TEST_F(OleDocObjectTest, TheExtentIsTheTopDrawingsAndSettingOneChangesNothing)
{
    SIZE expected = {};
    PixelsToHimetric(nullptr, SIZE{400, 300}, &expected);
    SIZEL extent = {};
    ASSERT_EQ(Ole()->GetExtent(DVASPECT_CONTENT, &extent), S_OK);
    EXPECT_EQ(extent.cx, expected.cx);
    EXPECT_EQ(extent.cy, expected.cy);
    // Only the content aspect has an extent, for reading here and for setting below.
    EXPECT_EQ(Ole()->GetExtent(DVASPECT_ICON, &extent), E_FAIL);
    SIZEL other = {10000, 10000};
    // The call reports success, but the drawing keeps its 300 by 400, as the check below shows.
    EXPECT_EQ(Ole()->SetExtent(DVASPECT_CONTENT, &other), S_OK);
    EXPECT_EQ(Ole()->SetExtent(DVASPECT_ICON, &other), E_FAIL);
    EXPECT_EQ(Top()->GetSize(), VPoint(300, 400));
    CLSID clsid = {};
    ASSERT_EQ(Ole()->GetUserClassID(&clsid), S_OK);
    EXPECT_TRUE(IsEqualCLSID(clsid, kOVDocumentClassId));
    // OLE_S_USEREG tells the caller to look in the registry instead, so no string is handed back;
    // the same goes for the verbs.
    EXPECT_EQ(Ole()->GetUserType(USERCLASSTYPE_FULL, nullptr), OLE_S_USEREG);
    EXPECT_EQ(Ole()->EnumVerbs(nullptr), OLE_S_USEREG);
}

} // namespace
