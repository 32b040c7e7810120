// The framework's server document seen from a container through OLE's own
// default handler: a test document class served by the real class factory
// of COleTemplateServer in this process, embedded, drawn from the cache,
// saved, loaded, changed and closed.
#include <gtest/gtest.h>

#include "FrameworkFixture.h"

#include "framework/COleServerDoc.h"
#include "framework/COleServerDocObject.h"
#include "framework/COleServerItem.h"
#include "framework/COleTemplateServer.h"
#include "support/DibSurface.h"
#include "support/MessageBoxRecorder.h"
#include "support/OleTestContainer.h"

#include <memory>
#include <string>

namespace {

// {3C2A7D51-88E0-4B6F-9A41-2F6D0C7B5E19}: a class of the tests only.
const CLSID kTestServerClass = {0x3C2A7D51, 0x88E0, 0x4B6F, {0x9A, 0x41, 0x2F, 0x6D, 0x0C, 0x7B, 0x5E, 0x19}};
// The same class id as kTestServerClass in text form. The two must agree, since OLE finds the
// registry entry by the id a container asks for.
const char kTestServerKey[] = "CLSID\\{3C2A7D51-88E0-4B6F-9A41-2F6D0C7B5E19}";

// 2 x 1 inches.
const SIZE kExtent = {5080, 2540};

class TestServerDoc;

// Draws the document's colour over its whole extent; saves its text.
class TestServerItem : public COleServerItem {
public:
    explicit TestServerItem(TestServerDoc* document);
    bool OnDraw(HDC dc, SIZE& size) override;
    bool OnGetExtent(DVASPECT aspect, SIZE& size) override
    {
        // Only the content aspect has a size; an icon or thumbnail is refused.
        if (aspect != DVASPECT_CONTENT)
            return false;
        // In HIMETRIC units of 0.01 mm, of which 2540 make an inch: 5080 is 2 inches.
        size = kExtent;
        return true;
    }
    bool OnSetExtent(DVASPECT, const SIZE&) override { return false; }
    bool OnSaveEmbedding(IStorage* storage) override;
};

class TestServerDoc : public COleServerDoc {
    DECLARE_RUNTIME_CLASS(TestServerDoc)
public:
    // Differs from the "embedded" set by OnNewEmbedding, so a test can tell whether that method
    // ran.
    std::string text = "new";
    COLORREF color = RGB(255, 0, 0);
    // Counts the documents in existence. Being static, it can still be read after the document
    // under test has been destroyed.
    static int live;
    TestServerDoc() { ++live; }
    ~TestServerDoc() override { --live; }

    bool OnNewEmbedding(IStorage* storage) override
    {
        // The base class goes first, and the text changes only if it succeeded.
        if (!COleServerDoc::OnNewEmbedding(storage))
            return false;
        text = "embedded";
        return true;
    }
    bool OnOpenEmbedding(IStorage* storage) override
    {
        if (!COleServerDoc::OnOpenEmbedding(storage))
            return false;
        // Reads back the stream that TestServerItem::OnSaveEmbedding writes; a storage without it
        // makes the load fail.
        IStream* stream = nullptr;
        if (FAILED(storage->OpenStream(L"Text", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream)))
            return false;
        char buffer[256] = "";
        ULONG read = 0;
        stream->Read(buffer, sizeof buffer - 1, &read);
        stream->Release();
        // The length comes from the bytes read, because the text is stored without a terminator:
        // "written by the first" comes back as 20 bytes.
        text.assign(buffer, read);
        return true;
    }

protected:
    COleServerItem* OnGetEmbeddedItem() override { return new TestServerItem(this); }
};
int TestServerDoc::live = 0;
IMPLEMENT_DYNCREATE(TestServerDoc, COleServerDoc)

TestServerItem::TestServerItem(TestServerDoc* document) : COleServerItem(document, true) {}

// Sets up 200 by 100 logical units, the same 2:1 shape as kExtent, and fills them all, so any
// point of the picture shows the document's colour at the time of drawing.
bool TestServerItem::OnDraw(HDC dc, SIZE& size)
{
    auto* document = static_cast<TestServerDoc*>(GetDocument());
    ::SetWindowExtEx(dc, 200, 100, nullptr);
    HBRUSH brush = ::CreateSolidBrush(document->color);
    RECT all = {0, 0, 200, 100};
    ::FillRect(dc, &all, brush);
    ::DeleteObject(brush);
    size = {200, 100};
    return true;
}

bool TestServerItem::OnSaveEmbedding(IStorage* storage)
{
    auto* document = static_cast<TestServerDoc*>(GetDocument());
    IStream* stream = nullptr;
    // STGM_CREATE replaces a stream left by an earlier save, which would otherwise make a second
    // save into the same storage fail.
    if (FAILED(storage->CreateStream(L"Text", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &stream)))
        return false;
    ULONG written = 0;
    HRESULT result = stream->Write(document->text.data(), ULONG(document->text.size()), &written);
    // Released before the result is looked at, so a failed write does not leave the stream open.
    stream->Release();
    return SUCCEEDED(result);
}

// Writes the key's default value, terminator included. The ASSERT needs a function returning void,
// and a failure ends only this function, not its caller.
void SetKey(const std::string& key, const char* value)
{
    HKEY handle = nullptr;
    ASSERT_EQ(::RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle,
                                nullptr),
              ERROR_SUCCESS);
    ::RegSetValueExA(handle, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), DWORD(strlen(value) + 1));
    ::RegCloseKey(handle);
}

// The test class registered (OLE's default handler in front of it) and
// served by this process.
class OleServer : public ::testing::Test {
protected:
    // The registry keys come first, then the template is connected, and only then does the server
    // register its class, so a request that arrives finds everything in place. The InprocHandler32
    // entry is what puts OLE's default handler between container and server.
    void SetUp() override
    {
        SetKey(kTestServerKey, "Test Server Document");
        SetKey(std::string(kTestServerKey) + "\\InprocHandler32", "ole32.dll");
        docTemplate = std::make_unique<CMultiDocTemplate>(IDR_TEST_DOC, RUNTIME_CLASS(TestServerDoc),
                                                          RUNTIME_CLASS(TestChildFrame), RUNTIME_CLASS(TestView));
        server.ConnectTemplate(kTestServerClass, docTemplate.get(), true);
        ASSERT_TRUE(server.Register());
    }
    // The order matters: the container lets go of its object, the server stops offering the class,
    // and the remaining documents close before their template is destroyed, as the server was
    // given only a raw pointer to it. The subkey is deleted before its parent because RegDeleteKey
    // refuses a key that still has subkeys.
    void TearDown() override
    {
        container.reset();
        server.Revoke();
        docTemplate->CloseAllDocuments(false);
        docTemplate.reset();
        ::RegDeleteKeyA(HKEY_CLASSES_ROOT, (std::string(kTestServerKey) + "\\InprocHandler32").c_str());
        ::RegDeleteKeyA(HKEY_CLASSES_ROOT, kTestServerKey);
    }

    // Null unless exactly one document is open, so a test's null check catches a surplus document
    // as well as a missing one.
    TestServerDoc* ServedDocument() const
    {
        return docTemplate->GetDocuments().size() == 1 ? static_cast<TestServerDoc*>(docTemplate->GetDocuments()[0])
                                                       : nullptr;
    }

    // The colour in the middle of the object drawn from the container's cache.
    COLORREF DrawnColor()
    {
        IViewObject2* view = nullptr;
        EXPECT_EQ(container->Object()->QueryInterface(IID_IViewObject2, reinterpret_cast<void**>(&view)), S_OK);
        if (!view)
            return CLR_INVALID;
        // White at first, so a Draw that paints nothing gives white and not the red or blue the
        // tests expect.
        DibSurface surface(200, 100, RGB(255, 255, 255));
        RECTL bounds = {0, 0, 200, 100};
        HRESULT drawn = view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, surface.DC(), &bounds, nullptr,
                                   nullptr, 0);
        view->Release();
        EXPECT_EQ(drawn, S_OK);
        // The centre of the 200 by 100 surface, away from any edge rounding.
        return surface.Pixel(100, 50);
    }

    // Declared first, so it is built before the other members and destroyed after them. Its own
    // docTemplate is a different one from the member below, which serves the OLE documents.
    FrameworkProgram program;
    std::unique_ptr<CMultiDocTemplate> docTemplate;
    COleTemplateServer server;
    std::unique_ptr<OleTestContainer> container = std::make_unique<OleTestContainer>();
};

TEST_F(OleServer, AContainerEmbedsADocumentAndDrawsItsItemFromTheCache)
{
    ASSERT_EQ(container->Create(kTestServerClass), S_OK);
    TestServerDoc* document = ServedDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(document->IsEmbedded());
    // Shows that the document was set up through OnNewEmbedding; one merely constructed would
    // still say "new".
    EXPECT_EQ(document->text, "embedded");

    SIZEL extent = {};
    ASSERT_EQ(container->Object()->GetExtent(DVASPECT_CONTENT, &extent), S_OK);
    EXPECT_EQ(extent.cx, kExtent.cx);
    EXPECT_EQ(extent.cy, kExtent.cy);
    CLSID clsid = {};
    ASSERT_EQ(container->Object()->GetUserClassID(&clsid), S_OK);
    EXPECT_TRUE(IsEqualCLSID(clsid, kTestServerClass));
    EXPECT_EQ(DrawnColor(), RGB(255, 0, 0));

    // The data object answers the offered metafile and refuses the rest.
    IDataObject* data = nullptr;
    ASSERT_EQ(container->Object()->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&data)), S_OK);
    FORMATETC metafile = {CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT};
    STGMEDIUM medium = {};
    ASSERT_EQ(data->GetData(&metafile, &medium), S_OK);
    EXPECT_EQ(medium.tymed, DWORD(TYMED_MFPICT));
    ::ReleaseStgMedium(&medium);
    FORMATETC text = {CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    EXPECT_NE(data->GetData(&text, &medium), S_OK);
    data->Release();
}

TEST_F(OleServer, ChangesReachTheContainersPictureOnceWhenThePendingChangesAreSent)
{
    ASSERT_EQ(container->Create(kTestServerClass), S_OK);
    TestServerDoc* document = ServedDocument();
    ASSERT_NE(document, nullptr);
    // Creating the object may already have counted some view changes, so the checks compare with
    // this baseline, not with zero.
    const int before = container->viewChanges;

    document->color = RGB(0, 0, 255);
    for (int change = 0; change < 50; ++change)
        document->NotifyChanged();
    EXPECT_EQ(container->viewChanges, before) << "nothing is sent before the pass ends";
    // The document is already blue, but the container still draws its cached red picture.
    EXPECT_EQ(DrawnColor(), RGB(255, 0, 0));

    // Fifty notifications end up as a single view change, and only now does the cache take on the
    // new colour.
    COleServerDoc::SendPendingChanges();
    EXPECT_EQ(container->viewChanges, before + 1);
    EXPECT_EQ(DrawnColor(), RGB(0, 0, 255));
    COleServerDoc::SendPendingChanges();
    EXPECT_EQ(container->viewChanges, before + 1) << "no change, nothing sent";
}

TEST_F(OleServer, ASavedObjectLoadsIntoANewDocumentWithItsContents)
{
    ASSERT_EQ(container->Create(kTestServerClass), S_OK);
    // Neither "new" nor "embedded", so finding it after the load proves that it came from the
    // storage.
    ServedDocument()->text = "written by the first";
    ServedDocument()->SetModifiedFlag(true);
    ASSERT_EQ(container->Save(), S_OK);
    EXPECT_FALSE(ServedDocument()->IsModified()) << "SaveCompleted leaves it clean";
    EXPECT_EQ(container->saves, 1);
    ASSERT_EQ(container->CloseObject(), S_OK);
    EXPECT_EQ(TestServerDoc::live, 0) << "closing the object closes its document";

    IStorage* storage = container->Storage();
    // The container may drop its own reference to the storage while loading, so the test holds one
    // of its own across the call.
    storage->AddRef();
    ASSERT_EQ(container->Load(storage), S_OK);
    storage->Release();
    ASSERT_NE(ServedDocument(), nullptr);
    EXPECT_EQ(ServedDocument()->text, "written by the first");
    EXPECT_FALSE(ServedDocument()->IsModified());
}

TEST_F(OleServer, ClosingWithSaveIfDirtyAsksTheSiteToSaveAndClosesTheDocument)
{
    ASSERT_EQ(container->Create(kTestServerClass), S_OK);
    ServedDocument()->SetModifiedFlag(true);
    EXPECT_EQ(container->CloseObject(OLECLOSE_SAVEIFDIRTY), S_OK);
    // The document was modified, so the site is asked to save exactly once before the close.
    EXPECT_EQ(container->saveObjectCalls, 1);
    EXPECT_EQ(container->closes, 1);
    EXPECT_EQ(TestServerDoc::live, 0);
}

TEST_F(OleServer, TheLastReleaseOfTheServersObjectClosesItsDocument)
{
    IOleObject* object = nullptr;
    // Only CLSCTX_LOCAL_SERVER is asked for, without the in-process handler, so the references
    // counted here are not held by a handler in between.
    ASSERT_EQ(::CoCreateInstance(kTestServerClass, nullptr, CLSCTX_LOCAL_SERVER, IID_IOleObject,
                                 reinterpret_cast<void**>(&object)),
              S_OK);
    EXPECT_EQ(TestServerDoc::live, 1);
    IPersistStorage* persist = nullptr;
    ASSERT_EQ(object->QueryInterface(IID_IPersistStorage, reinterpret_cast<void**>(&persist)), S_OK);
    object->Release();
    // The reference obtained through IPersistStorage keeps the document alive just as the first
    // one did.
    EXPECT_EQ(TestServerDoc::live, 1) << "still held";
    persist->Release();
    EXPECT_EQ(TestServerDoc::live, 0);
}

TEST_F(OleServer, PromptSaveWithCancelKeepsTheDocumentAndSavesNothing)
{
    ASSERT_EQ(container->Create(kTestServerClass), S_OK);
    ServedDocument()->SetModifiedFlag(true);
    // Asked of the server's own object: OLE's handler stops the server after
    // any Close.
    IOleObject* direct = nullptr;
    ASSERT_EQ(ServedDocument()->QueryDocumentInterface(IID_IOleObject, reinterpret_cast<void**>(&direct)), S_OK);
    {
        // Each recorder lives in its own block, so the two closes get separate answers: Cancel
        // first, then Yes.
        MessageBoxRecorder boxes(IDCANCEL);
        EXPECT_EQ(direct->Close(OLECLOSE_PROMPTSAVE), OLE_E_PROMPTSAVECANCELLED);
        EXPECT_EQ(boxes.Count(), 1u);
    }
    EXPECT_EQ(container->saveObjectCalls, 0);
    // After Cancel the document lives on, which is what allows the second Close to be tried on the
    // same object.
    EXPECT_EQ(TestServerDoc::live, 1);
    {
        MessageBoxRecorder boxes(IDYES);
        EXPECT_EQ(direct->Close(OLECLOSE_PROMPTSAVE), S_OK);
    }
    EXPECT_EQ(container->saveObjectCalls, 1);
    EXPECT_EQ(TestServerDoc::live, 0);
    // The document is already gone here; the test's reference has kept only the OLE object.
    direct->Release();
}

TEST_F(OleServer, VerbOpenShowsTheDocumentsWindowAndTellsTheSite)
{
    ASSERT_EQ(container->Create(kTestServerClass), S_OK);
    // The site refuses in-place activation, so the show verb has to open the document in a window
    // of its own.
    container->allowInPlace = false;
    RECT place = {0, 0, 100, 100};
    ASSERT_EQ(container->Object()->DoVerb(OLEIVERB_SHOW, nullptr, container.get(), -1, container->DocumentWindow(),
                                          &place),
              S_OK);
    EXPECT_EQ(container->showObjectCalls, 1);
    EXPECT_EQ(container->showWindowTrue, 1);
    std::vector<CFrameWnd*> frames = ServedDocument()->Frames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_TRUE(::IsWindowVisible(frames[0]->m_hWnd));

    ASSERT_EQ(container->Object()->DoVerb(OLEIVERB_HIDE, nullptr, container.get(), -1, container->DocumentWindow(),
                                          &place),
              S_OK);
    EXPECT_EQ(container->showWindowFalse, 1);
    // Uses the frame found before hiding: the verb hides the window but must leave the frame in
    // existence.
    EXPECT_FALSE(::IsWindowVisible(frames[0]->m_hWnd));
    // OLEOBJ_S_INVALIDVERB is a success code, so the exact value is compared; a SUCCEEDED test
    // could not tell it from S_OK.
    EXPECT_EQ(container->Object()->DoVerb(7, nullptr, container.get(), -1, container->DocumentWindow(), &place),
              OLEOBJ_S_INVALIDVERB);
}

TEST_F(OleServer, AnObjectHeldAfterItsDocumentWentAnswersUnexpected)
{
    ASSERT_EQ(container->Create(kTestServerClass), S_OK);
    IOleObject* direct = nullptr;
    // Fetched while the document still exists, and straight from it, so that the answer below
    // comes from the server's object and not from OLE's handler or its cache.
    ASSERT_EQ(ServedDocument()->QueryDocumentInterface(IID_IOleObject, reinterpret_cast<void**>(&direct)), S_OK);
    docTemplate->CloseAllDocuments(false);
    EXPECT_EQ(TestServerDoc::live, 0);
    SIZEL extent = {};
    // The held object must notice that its document is gone and report an error instead of
    // reaching into it.
    EXPECT_EQ(direct->GetExtent(DVASPECT_CONTENT, &extent), E_UNEXPECTED);
    direct->Release();
}

} // namespace
