// Container items against the test server: made new and from clipboard
// data, drawn, saved into and loaded from storages (also when the object's
// program is gone), activated in place in a view of a document window,
// closed and deleted.
#include "FrameworkFixture.h"

#include "framework/COleClientItem.h"
#include "framework/COleDocument.h"
#include "support/DibSurface.h"
#include "support/OleTestServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// {8E3C0B51-2A7D-4C19-B6E4-51F0A9D3C201}
const CLSID kTestClass = {0x8e3c0b51, 0x2a7d, 0x4c19, {0xb6, 0xe4, 0x51, 0xf0, 0xa9, 0xd3, 0xc2, 0x01}};

class ItemTestDocument : public COleDocument {
    DECLARE_RUNTIME_CLASS(ItemTestDocument)
};
IMPLEMENT_DYNCREATE(ItemTestDocument, COleDocument)

class ItemTestView : public CView {
    DECLARE_RUNTIME_CLASS(ItemTestView)
public:
    void OnDraw(HDC) override {}
};
IMPLEMENT_DYNCREATE(ItemTestView, CView)

// An item that tells where it is and what it heard.
class RecordingItem : public COleClientItem {
public:
    // With a null document the item belongs to nobody and the test must delete it; with a document
    // it joins that document's items, as GetItems shows.
    explicit RecordingItem(COleDocument* document) : COleClientItem(document) {}
    void OnGetItemPosition(RECT& position) override { position = place; }
    void OnChange(OleNotification notification, DWORD parameter) override
    {
        heard.push_back(notification);
        COleClientItem::OnChange(notification, parameter);
    }
    void OnDeactivateUI(bool undoable) override
    {
        ++uiEnds;
        COleClientItem::OnDeactivateUI(undoable);
    }
    // Left, top, right and bottom in the view, 100 wide and 50 high. The framework learns of a
    // change only when it calls OnGetItemPosition again.
    RECT place = {30, 20, 130, 70};
    std::vector<OleNotification> heard;
    int uiEnds = 0;
};

// Deletes an item the way its owner does.
struct ItemDeleter {
    // Delete() rather than a delete expression, because a reference to the item's site held
    // elsewhere may outlive the owner's. unique_ptr skips a null pointer, so none gets here.
    void operator()(COleClientItem* item) const { item->Delete(); }
};
using ItemPointer = std::unique_ptr<RecordingItem, ItemDeleter>;

// Makes a compound file in memory and returns it with one reference for the caller to release, or
// null when either step fails.
IStorage* NewMemoryStorage()
{
    ILockBytes* bytes = nullptr;
    IStorage* storage = nullptr;
    if (FAILED(::CreateILockBytesOnHGlobal(nullptr, TRUE, &bytes)))
        return nullptr;
    ::StgCreateDocfileOnILockBytes(bytes, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &storage);
    // The storage holds its own reference to the bytes, and the TRUE above frees the memory with
    // the last one. After this the storage is the only owner; if it was not made, the memory goes
    // at once.
    bytes->Release();
    return storage;
}

// Returns what the test server's stream in this storage holds, at most 256 bytes. A null storage
// or a missing stream gives a marker text, which keeps that case apart from a stream that is there
// but empty.
std::string ReadContents(IStorage* storage)
{
    IStream* stream = nullptr;
    // A stream inside a storage can only be opened with exclusive sharing; any other mode makes
    // OpenStream fail.
    if (!storage || FAILED(storage->OpenStream(OleTestServer::kStreamName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE,
                                               0, &stream)))
        return "<none>";
    char buffer[256] = {};
    ULONG read = 0;
    stream->Read(buffer, sizeof buffer, &read);
    stream->Release();
    return std::string(buffer, read);
}

// Every element of a storage, names and stream bytes, in one string.
std::string Dump(IStorage* storage)
{
    // Each element becomes its name, an equals sign, its content and a semicolon, and a nested
    // storage puts its own dump in braces: a stream A holding xy beside an empty storage B gives
    // A=xy;B={};. Two storages can then be compared as strings, as long as both list their
    // elements in the same order.
    std::string all;
    IEnumSTATSTG* elements = nullptr;
    if (!storage || FAILED(storage->EnumElements(0, nullptr, 0, &elements)))
        return all;
    STATSTG stat;
    while (elements->Next(1, &stat, nullptr) == S_OK) {
        // The enumerator allocates the name for its caller, so it is copied before it is freed.
        std::wstring name(stat.pwcsName);
        ::CoTaskMemFree(stat.pwcsName);
        all += std::string(name.begin(), name.end()) + "=";
        if (stat.type == STGTY_STREAM) {
            IStream* stream = nullptr;
            if (SUCCEEDED(storage->OpenStream(name.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream))) {
                std::vector<char> bytes(size_t(stat.cbSize.QuadPart));
                ULONG read = 0;
                // An empty vector may have a null data(), so an empty stream is not read and adds
                // nothing after its equals sign.
                if (!bytes.empty())
                    stream->Read(bytes.data(), ULONG(bytes.size()), &read);
                all.append(bytes.data(), read);
                stream->Release();
            }
        } else if (stat.type == STGTY_STORAGE) {
            IStorage* inner = nullptr;
            if (SUCCEEDED(storage->OpenStorage(name.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                               &inner))) {
                all += "{" + Dump(inner) + "}";
                inner->Release();
            }
        }
        all += ";";
    }
    elements->Release();
    return all;
}

// Runs the framework program with one document template and a test server. Members are destroyed
// in reverse order, so the server goes before the program, and a test's local ItemPointer goes
// before both.
class ClientItemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        docTemplate = new CMultiDocTemplate(IDR_TEST_DOC, RUNTIME_CLASS(ItemTestDocument),
                                            RUNTIME_CLASS(TestChildFrame), RUNTIME_CLASS(ItemTestView));
        program.app.AddDocTemplate(docTemplate);
    }

    ItemTestDocument* NewDocument() { return dynamic_cast<ItemTestDocument*>(docTemplate->OpenDocumentFile(nullptr)); }
    static CView* ViewOf(CDocument* document) { return document->GetViews().front(); }

    FrameworkProgram program;
    CMultiDocTemplate* docTemplate = nullptr;
    OleTestServer server{kTestClass, "Orvanta Framework Test Object"};
};

TEST_F(ClientItemTest, NewItemIsTheServersObjectInAStorageOfItsOwn)
{
    ItemPointer item(new RecordingItem(nullptr));
    ASSERT_TRUE(item->CreateNewItem(kTestClass));
    EXPECT_EQ(COleClientItem::loadedState, item->GetItemState());
    EXPECT_EQ(1, server.created);
    EXPECT_EQ(1, server.initNews);
    ASSERT_NE(nullptr, item->GetStorage());
    SIZE extent = {};
    ASSERT_TRUE(item->GetExtent(&extent));
    // OLE measures extents in hundredths of a millimetre: 2540 by 1270 is one inch by half an
    // inch.
    EXPECT_EQ(2540, extent.cx);
    EXPECT_EQ(1270, extent.cy);
    EXPECT_EQ(L"Test Object", item->GetUserType(USERCLASSTYPE_SHORT));
    CLSID clsid = {};
    ASSERT_TRUE(item->GetClassID(&clsid));
    EXPECT_TRUE(IsEqualCLSID(kTestClass, clsid));

    // A class nobody serves makes nothing and leaves the item empty.
    ItemPointer failing(new RecordingItem(nullptr));
    // {8E3C0B51-2A7D-4C19-B6E4-51F0A9D3C2FF}
    const CLSID missing = {0x8e3c0b51, 0x2a7d, 0x4c19, {0xb6, 0xe4, 0x51, 0xf0, 0xa9, 0xd3, 0xc2, 0xff}};
    EXPECT_FALSE(failing->CreateNewItem(missing));
    EXPECT_TRUE(failing->IsEmpty());
    EXPECT_EQ(nullptr, failing->GetStorage());
}

TEST_F(ClientItemTest, ItemsJoinTheirDocumentAndLeaveItWhenDeleted)
{
    ItemTestDocument* document = NewDocument();
    ASSERT_NE(nullptr, document);
    auto* item = new RecordingItem(document);
    ASSERT_TRUE(item->CreateNewItem(kTestClass));
    ASSERT_EQ(1u, document->GetItems().size());
    item->Delete();
    EXPECT_TRUE(document->GetItems().empty());
    EXPECT_EQ(1, server.closes);
    // The object let go of the site, and the item's reference was the last.
    EXPECT_EQ(1, server.destroyed);
}

TEST_F(ClientItemTest, ItemMadeFromClipboardDataCarriesTheObjectsContents)
{
    server.contents = "pasted contents";
    IDataObject* data = server.NewClipboardData();
    ItemPointer item(new RecordingItem(nullptr));
    ASSERT_TRUE(item->CreateFromData(data));
    // Released before the checks, so the item has to have taken over the contents and not lean on
    // the data object.
    data->Release();
    ASSERT_NE(nullptr, server.Last());
    EXPECT_EQ("pasted contents", server.Last()->Contents());
    EXPECT_EQ(1, server.loads);
}

TEST_F(ClientItemTest, DrawingAsksTheViewObjectAndAKeptIconNeedsNoServer)
{
    ItemPointer item(new RecordingItem(nullptr));
    ASSERT_TRUE(item->CreateNewItem(kTestClass));
    DibSurface surface(60, 40);
    const RECT bounds = {10, 10, 50, 30};
    ASSERT_TRUE(item->Draw(surface.DC(), bounds));
    EXPECT_EQ(1, server.draws);
    // The middle of bounds, (10+50)/2 and (10+30)/2, has the server's colour, and (5, 5) outside
    // it is still white: drawing stays within the rectangle.
    EXPECT_EQ(server.colour, surface.Pixel(30, 20));
    EXPECT_EQ(RGB(255, 255, 255), surface.Pixel(5, 5));

    // An iconic item plays its own icon; the server is not asked.
    item->SetDrawAspect(DVASPECT_ICON);
    // Changed before the picture is made, so the metafile carries this red and the pixel checked
    // below shows that it was played.
    server.colour = RGB(200, 0, 0);
    IDataObject* data = server.NewClipboardData();
    FORMATETC format = {CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT};
    STGMEDIUM medium = {};
    ASSERT_EQ(S_OK, data->GetData(&format, &medium));
    data->Release();
    item->SetIconicMetafile(medium.hMetaFilePict);
    DibSurface iconSurface(60, 40);
    ASSERT_TRUE(item->Draw(iconSurface.DC(), bounds));
    EXPECT_EQ(1, server.draws);
    EXPECT_EQ(RGB(200, 0, 0), iconSurface.Pixel(30, 20));
}

TEST_F(ClientItemTest, SavedItemLoadsAgainAsTheSameObject)
{
    ItemPointer item(new RecordingItem(nullptr));
    ASSERT_TRUE(item->CreateNewItem(kTestClass));
    server.Last()->SetContents("edited");
    IStorage* saved = NewMemoryStorage();
    ASSERT_TRUE(item->SaveToStorage(saved));
    EXPECT_EQ(1, server.saves);
    EXPECT_EQ("edited", ReadContents(saved));

    ItemPointer loaded(new RecordingItem(nullptr));
    ASSERT_TRUE(loaded->LoadFromStorage(saved));
    saved->Release();
    EXPECT_EQ("edited", server.Last()->Contents());
    CLSID clsid = {};
    ASSERT_TRUE(loaded->GetClassID(&clsid));
    EXPECT_TRUE(IsEqualCLSID(kTestClass, clsid));
}

TEST_F(ClientItemTest, ItemWhoseProgramIsGoneIsWrittenBackAsItCame)
{
    IStorage* stored = NewMemoryStorage();
    ASSERT_EQ(S_OK, server.WriteStorage(stored, "kept as it was"));
    // Taken before the item opens the storage, so a stream added, dropped or changed on the way
    // through load and save shows as a difference.
    const std::string before = Dump(stored);
    server.Revoke();

    ItemPointer item(new RecordingItem(nullptr));
    // OLE's default handler takes any class; the object does not run.
    ASSERT_TRUE(item->LoadFromStorage(stored));
    stored->Release();
    EXPECT_FALSE(item->IsRunning());
    EXPECT_EQ(0, server.created);

    IStorage* written = NewMemoryStorage();
    ASSERT_TRUE(item->SaveToStorage(written));
    EXPECT_EQ(before, Dump(written));
    written->Release();
}

TEST_F(ClientItemTest, ItemActivatesInPlaceInItsViewAndCloses)
{
    ItemTestDocument* document = NewDocument();
    ASSERT_NE(nullptr, document);
    CView* view = ViewOf(document);
    auto* item = new RecordingItem(document);
    ASSERT_TRUE(item->CreateNewItem(kTestClass));

    ASSERT_TRUE(item->DoVerb(OLEIVERB_PRIMARY, view));
    // verbs records what the object was given: the verb, the view's window as parent and the
    // rectangle from OnGetItemPosition.
    ASSERT_EQ(1u, server.verbs.size());
    EXPECT_EQ(OLEIVERB_PRIMARY, server.verbs[0].verb);
    EXPECT_EQ(view->m_hWnd, server.verbs[0].parent);
    EXPECT_EQ(30, server.verbs[0].position.left);
    EXPECT_EQ(20, server.verbs[0].position.top);
    EXPECT_EQ(COleClientItem::activeUIState, item->GetItemState());
    EXPECT_EQ(item, document->GetInPlaceActiveItem(view));
    HWND window = item->GetInPlaceWindow();
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(view->m_hWnd, ::GetParent(window));
    EXPECT_EQ(130, server.Last()->placed.right);

    // The item moves: the object is told.
    item->place = RECT{40, 25, 140, 75};
    // Changing place alone tells nobody; SetItemRects makes the item ask OnGetItemPosition again
    // and pass the new rectangle on, so the object's left edge goes from 30 to 40.
    ASSERT_TRUE(item->SetItemRects());
    EXPECT_EQ(40, server.Last()->placed.left);

    // Closing from the UI-active state goes back through each stage once: the UI ends on both
    // sides, the in-place session ends, the window is destroyed, and the item is merely loaded
    // again.
    item->Close();
    EXPECT_EQ(1, server.uiDeactivations);
    EXPECT_EQ(1, item->uiEnds);
    EXPECT_EQ(1, server.inPlaceDeactivations);
    EXPECT_EQ(COleClientItem::loadedState, item->GetItemState());
    EXPECT_EQ(nullptr, document->GetInPlaceActiveItem(view));
    EXPECT_FALSE(::IsWindow(window));
    item->Delete();
}

TEST_F(ClientItemTest, IconItemOpensInsteadOfActivatingInPlace)
{
    ItemTestDocument* document = NewDocument();
    ASSERT_NE(nullptr, document);
    auto* item = new RecordingItem(document);
    ASSERT_TRUE(item->CreateNewItem(kTestClass));
    // Set before the verb runs: the same primary verb that activates a content item in place leads
    // to openState here and leaves the view without an active item.
    item->SetDrawAspect(DVASPECT_ICON);
    ASSERT_TRUE(item->DoVerb(OLEIVERB_PRIMARY, ViewOf(document)));
    EXPECT_EQ(COleClientItem::openState, item->GetItemState());
    EXPECT_EQ(nullptr, document->GetInPlaceActiveItem(ViewOf(document)));
    item->Close();
    EXPECT_EQ(COleClientItem::loadedState, item->GetItemState());
    item->Delete();
}

TEST_F(ClientItemTest, ClosingTheViewClosesTheItemActiveInIt)
{
    ItemTestDocument* document = NewDocument();
    ASSERT_NE(nullptr, document);
    CView* view = ViewOf(document);
    auto* item = new RecordingItem(document);
    ASSERT_TRUE(item->CreateNewItem(kTestClass));
    ASSERT_TRUE(item->DoVerb(OLEIVERB_PRIMARY, view));
    ASSERT_TRUE(item->IsInPlaceActive());
    // The document closes with its window; its items go with it.
    document->OnCloseDocument();
    // The item was deleted with its document, so item, view and document are dangling here and
    // only the server's counters may be read.
    EXPECT_EQ(1, server.inPlaceDeactivations);
    EXPECT_EQ(1, server.destroyed);
}

TEST_F(ClientItemTest, DeletedItemStillReferencedGoesWithTheLastReference)
{
    auto* item = new RecordingItem(nullptr);
    ASSERT_TRUE(item->CreateNewItem(kTestClass));
    IOleClientSite* site = nullptr;
    // GetClientSite hands out a counted reference, and this one keeps the item's site alive past
    // the Delete below.
    ASSERT_EQ(S_OK, server.Last()->GetClientSite(&site));
    ASSERT_NE(nullptr, site);
    item->Delete();
    // The object is gone, the site still answers until it is released.
    EXPECT_EQ(1, server.destroyed);
    HWND window = reinterpret_cast<HWND>(1);
    IOleInPlaceSite* inPlace = nullptr;
    ASSERT_EQ(S_OK, site->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&inPlace)));
    // The interface can still be had, but with the item deleted there is no view window to give
    // and the call fails.
    EXPECT_EQ(E_FAIL, inPlace->GetWindow(&window));
    inPlace->Release();
    // The last reference to the site: neither the site nor the item may be used after it.
    site->Release();
}

} // namespace
