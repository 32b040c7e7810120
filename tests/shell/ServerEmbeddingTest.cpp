// The program as an OLE server, seen from a container of the tests (ole32
// alone): the class is served in this process by the program's own class
// factory, with OLE's default handler in front of it as the registry has it.
// The container gets the top drawing as the chart view draws it, its extent,
// saves and loads it, and sees the server's changes.
#include <gtest/gtest.h>

#include "ServerFixture.h"

#include "commands/DeleteObjectCmd.h"
#include "foundation/imgPort.h"
#include "framework/CDocManager.h"
#include "framework/CDocTemplate.h"
#include "framework/COleServerDoc.h"
#include "framework/ClassesRegistry.h"
#include "framework/COleTemplateServer.h"
#include "model/OVDataKey.h"
#include "model/OVDocDefaults.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/StyledTextBytes.h"
#include "model/VDBAccess.h"
#include "shell/ShellRegistration.h"
#include "storage/DrawingRendererInstall.h"
#include "storage/HimetricUnits.h"
#include "storage/OVDocumentClassId.h"
#include "support/DibSurface.h"
#include "support/LoopInput.h"
#include "support/OleTestContainer.h"
#include "symbols/OVLineConnection.h"
#include "symbols/OVObjectKind.h"
#include "text/OVStyledText.h"
#include "view/OVChartWindow.h"

#include <memory>
#include <vector>

namespace {

// The compared surfaces start in this colour, which Draw uses nowhere, so a pixel that one route
// paints and another leaves alone counts as a difference.
const COLORREF kMagenta = RGB(255, 0, 255);
const COLORREF kWhite = RGB(255, 255, 255);

// Walks the size of the first surface only, so both must have the same size. Each comparison adds
// 0 or 1; an exact match gives 0.
int Differences(const DibSurface& a, const DibSurface& b)
{
    int count = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            count += a.Pixel(x, y) != b.Pixel(x, y);
    return count;
}

// Plays a metafile picture scaled to the whole surface. The block still belongs to the caller, who
// releases it with its medium. A failed lock ends only this helper: the test goes on and then
// fails on the pixels.
void PlayInto(HGLOBAL block, DibSurface& surface)
{
    const auto* picture = static_cast<const METAFILEPICT*>(::GlobalLock(block));
    ASSERT_TRUE(picture);
    HDC dc = surface.DC();
    // The viewport extent counts only in a scalable mapping mode, so the mode is set first. The
    // picture's records may move origins and clipping as well, so these are reset afterwards;
    // otherwise later drawing or copying on this DC would be shifted or cut.
    const int oldMode = ::SetMapMode(dc, MM_ANISOTROPIC);
    ::SetViewportExtEx(dc, surface.Width(), surface.Height(), nullptr);
    ::PlayMetaFile(dc, picture->hMF);
    ::SetMapMode(dc, oldMode);
    ::SetViewportOrgEx(dc, 0, 0, nullptr);
    ::SetWindowOrgEx(dc, 0, 0, nullptr);
    ::SelectClipRgn(dc, nullptr);
    ::GlobalUnlock(block);
}

class ServerEmbedding : public ServerFixture {
protected:
    // A white 400 x 300 drawing without grid, page breaks or title, with a
    // few symbols and a line.
    void Draw()
    {
        // The object must exist already, since the drawing is changed in the served document
        // itself. Nothing here tells the container; a test that looks at the container's picture
        // calls NotifyChanged and LoopPass afterwards.
        OVDocument* document = Served();
        ASSERT_TRUE(document);
        OVDocDefaults* defaults = document->GetDefaults();
        defaults->gridVisible = 0;
        defaults->pageBreaksShown = 0;
        defaults->drawingTitlesShown = 0;
        // Points and rectangles take the vertical value first: this is 300 high and 400 wide, and
        // VRect(20, 20, 80, 140) below is top, left, bottom, right, so 60 high and 120 wide.
        Top()->SetSize(VPoint(300, 400));
        Top()->stored.backgroundFill = 3;
        Top()->stored.background = VColor::kWhite;
        Place(kKindRectangle, VRect(20, 20, 80, 140), RGB(0, 0, 255));
        Place(kKindOval, VRect(100, 40, 180, 200), RGB(255, 0, 0));
        Place(kKindRoundRect, VRect(200, 220, 260, 380), RGB(255, 255, 0));
    }
    // Adds one symbol with a solid look set straight in its record, past the commands, so there is
    // nothing to undo. The order of the calls matters: tests take the first listed object for the
    // rectangle and the next for the oval.
    OVObjectId Place(int32_t kind, VRect rect, COLORREF fill)
    {
        const OVObjectId id = Top()->NewObject(kind);
        OVObjectRecord* record = Top()->GetObject(id);
        record->bounds = rect;
        record->shadowStyle = 0;
        record->fillColor = VColor::FromColorRef(fill);
        record->fillKind = 3;
        record->penColor = VColor::kBlack;
        record->penKind = 3;
        record->penWidth = 1;
        return id;
    }
    // The chart view's own drawing of the whole drawing at 100 %.
    void ViewDrawing(DibSurface& surface)
    {
        // Gives the reference picture the other routes are measured against. The background goes
        // first, as it would cover the objects if drawn after them, and both calls must lie
        // between BeginDraw and EndDraw.
        OVChartWindow* view = Served()->GetFirstChartView();
        ASSERT_TRUE(view);
        imgPort port;
        port.BeginDraw(surface.DC(), nullptr, false);
        port.SetZoom(100);
        VRect all(0, 0, 300, 400);
        view->DrawBackground(&port, &all);
        view->DrawObjects(&port, &all);
        port.EndDraw();
        ::SelectClipRgn(surface.DC(), nullptr);
    }
    // The object drawn by the container from its cache.
    void CacheDrawing(DibSurface& surface)
    {
        // Asks the object for its view interface and lets it draw into the surface's full
        // rectangle. The query hands out a reference, which is given back at the end.
        IViewObject2* viewObject = nullptr;
        ASSERT_EQ(container->Object()->QueryInterface(IID_IViewObject2, reinterpret_cast<void**>(&viewObject)), S_OK);
        RECTL bounds = {0, 0, surface.Width(), surface.Height()};
        EXPECT_EQ(viewObject->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, surface.DC(), &bounds, nullptr,
                                   nullptr, 0),
                  S_OK);
        viewObject->Release();
    }
};

TEST_F(ServerEmbedding, TheContainerGetsTheTopDrawingAsTheViewDrawsIt)
{
    ASSERT_EQ(container->Create(kOVDocumentClassId), S_OK);
    ASSERT_TRUE(Served());
    Draw();
    // Draw changed the document directly, so it is told of the change by hand. The loop pass then
    // carries the change to the container; without both, the cache compared at the end would still
    // hold the picture from before Draw.
    Served()->NotifyChanged();
    LoopPass();

    DibSurface shown(400, 300, kMagenta);
    ViewDrawing(shown);
    // Guards the comparisons below, which two blank pictures would also pass. The blue rectangle
    // alone covers about 60 x 120 = 7200 of the 120000 pixels, well over the limit.
    ASSERT_GT(400 * 300 - shown.CountPixels(kWhite), 2000) << "the drawing shows something";

    IDataObject* data = nullptr;
    ASSERT_EQ(container->Object()->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&data)), S_OK);
    FORMATETC metafile = {CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT};
    STGMEDIUM medium = {};
    ASSERT_EQ(data->GetData(&metafile, &medium), S_OK);
    DibSurface played(400, 300, kMagenta);
    PlayInto(medium.hMetaFilePict, played);
    ::ReleaseStgMedium(&medium);
    EXPECT_EQ(Differences(played, shown), 0) << "metafile";

    FORMATETC bitmap = {CF_BITMAP, nullptr, DVASPECT_CONTENT, -1, TYMED_GDI};
    ASSERT_EQ(data->GetData(&bitmap, &medium), S_OK);
    // The handle in a medium is a union, so its kind is checked before it is read as a bitmap.
    ASSERT_EQ(medium.tymed, DWORD(TYMED_GDI));
    DibSurface copied(400, 300, kMagenta);
    // The bitmap is copied through a memory DC and selected out again before the medium is
    // released, because GDI does not delete a bitmap that is still selected into a DC.
    HDC memory = ::CreateCompatibleDC(copied.DC());
    HGDIOBJ old = ::SelectObject(memory, medium.hBitmap);
    ::BitBlt(copied.DC(), 0, 0, 400, 300, memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::ReleaseStgMedium(&medium);
    EXPECT_EQ(Differences(copied, shown), 0) << "bitmap";

    // Registered formats lie between 0xC000 and 0xFFFF, so the cast to the 16-bit CLIPFORMAT loses
    // nothing.
    FORMATETC proData = {CLIPFORMAT(::RegisterClipboardFormatA("OrvantaProData")), nullptr, DVASPECT_CONTENT, -1,
                         TYMED_HGLOBAL};
    EXPECT_NE(data->QueryGetData(&proData), S_OK) << "the embedded item holds no private record";
    data->Release();

    DibSurface cached(400, 300, kMagenta);
    CacheDrawing(cached);
    EXPECT_EQ(Differences(cached, shown), 0) << "the container's cache";
}

TEST_F(ServerEmbedding, TheExtentIsTheTopDrawingsAndTheContainerCannotChangeIt)
{
    ASSERT_EQ(container->Create(kOVDocumentClassId), S_OK);
    ASSERT_TRUE(Served());
    Top()->SetSize(VPoint(300, 400));
    SIZE expected = {};
    // SIZE takes the width first, so this is the same size as VPoint(300, 400). The result is in
    // hundredths of a millimetre: at 96 dpi, 400 pixels come to about 10583.
    PixelsToHimetric(nullptr, SIZE{400, 300}, &expected);
    SIZEL extent = {};
    ASSERT_EQ(container->Object()->GetExtent(DVASPECT_CONTENT, &extent), S_OK);
    EXPECT_EQ(extent.cx, expected.cx);
    EXPECT_EQ(extent.cy, expected.cy);

    // The two factors differ, so the request changes the proportions as well as the size. What
    // SetExtent returns is left open; the test asks only that the drawing and the reported extent
    // stay as they were.
    SIZEL larger = {expected.cx * 2, expected.cy * 3};
    container->Object()->SetExtent(DVASPECT_CONTENT, &larger);
    EXPECT_EQ(Top()->GetSize(), VPoint(300, 400));
    ASSERT_EQ(container->Object()->GetExtent(DVASPECT_CONTENT, &extent), S_OK);
    EXPECT_EQ(extent.cx, expected.cx);
}

TEST_F(ServerEmbedding, ASavedEmbeddingLoadsIntoANewObjectWithTheSameObjects)
{
    ASSERT_EQ(container->Create(kOVDocumentClassId), S_OK);
    Draw();
    // A text in the rectangle and a line from it to the oval.
    const OVObjectId rectangle = Top()->FirstObject(1);
    const OVObjectId oval = Top()->NextObject(rectangle, 1);
    // The text box is 60 high and 120 wide, the size of the rectangle it belongs to.
    const std::vector<uint8_t> text = StyledTextBytes("Start", VRect(0, 0, 60, 120));
    const int32_t textField = Served()->GetDataKeyField(kKeySymbolText);
    // The text is kept in the fields database under the object's own record, not in the drawing. A
    // result of 0 means that nothing was stored.
    ASSERT_NE(Served()->GetFieldsDatabase()->SetField(Top()->GetObject(rectangle)->fieldsRecord, uint32_t(textField),
                                                      text.data(), uint32_t(text.size())),
              0u);
    const OVObjectId line = Top()->NewObject(kKindConnectingLine);
    // The line runs from the rectangle's bottom edge at 80 to the oval's top edge at 100.
    Top()->GetObject(line)->bounds = VRect(80, 60, 100, 61);
    ASSERT_TRUE(Top()->ConnectLine(line, rectangle, Top()->GetObject(rectangle)->bounds, oval,
                                   Top()->GetObject(oval)->bounds));
    std::vector<VRect> before;
    for (OVObjectId id = Top()->FirstObject(1); id; id = Top()->NextObject(id, 1))
        before.push_back(Top()->GetObject(id)->bounds);
    // Three placed symbols and the line; the text is a field and adds no object.
    ASSERT_EQ(before.size(), 4u);
    OVLineConnection ends;
    // The ends are read while the first document is open, because it is closed before the
    // comparison.
    ASSERT_TRUE(OVLineConnection::ReadField(*Served(), Top()->GetObject(line)->fieldsRecord, &ends));
    // Set by hand so that the check after Save sees the flag being cleared and not one that was
    // never set.
    Served()->SetModifiedFlag(true);
    ASSERT_EQ(container->Save(), S_OK);
    EXPECT_FALSE(Served()->IsModified());
    // The first document has to be gone before the second is loaded: Served returns the first
    // embedded document it finds, so with both open the checks could read the old one.
    ASSERT_EQ(container->CloseObject(), S_OK);
    EXPECT_FALSE(Served()) << "closing the object closed its document";

    IStorage* storage = container->Storage();
    // A reference of the test's own keeps the storage alive through the Load call and is given
    // back right after it.
    storage->AddRef();
    auto second = std::make_unique<OleTestContainer>();
    ASSERT_EQ(second->Load(storage), S_OK);
    storage->Release();
    PumpThroughLoop(*program.app);
    ASSERT_TRUE(Served()) << "the loaded embedding stays open once the loop has run";
    std::vector<VRect> after;
    for (OVObjectId id = Top()->FirstObject(1); id; id = Top()->NextObject(id, 1))
        after.push_back(Top()->GetObject(id)->bounds);
    EXPECT_EQ(after, before);
    // The rectangle's text and the line's ends came back.
    VDBAccess* fields = Served()->GetFieldsDatabase();
    // The object ids and the field number come from the first document and are used in the loaded
    // one, so this part also fails if saving renumbers either of them.
    const uint32_t textRecord = Top()->GetObject(rectangle)->fieldsRecord;
    std::vector<uint8_t> stored(fields->GetFieldLength(textRecord, uint32_t(textField)));
    ASSERT_FALSE(stored.empty());
    fields->GetField(textRecord, uint32_t(textField), stored.data(), uint32_t(stored.size()));
    char characters[32] = "";
    // The string is built from the returned count, so it does not depend on a closing zero in the
    // buffer.
    const uint32_t count = StyledTextCharacters(stored.data(), uint32_t(stored.size()), characters, sizeof characters);
    EXPECT_NE(std::string(characters, count).find("Start"), std::string::npos);
    ASSERT_TRUE(Top()->GetObject(line));
    EXPECT_EQ(Top()->GetObject(line)->kind, kKindConnectingLine);
    OVLineConnection endsAfter;
    ASSERT_TRUE(OVLineConnection::ReadField(*Served(), Top()->GetObject(line)->fieldsRecord, &endsAfter));
    EXPECT_TRUE(endsAfter == ends) << "the line joins the rectangle and the oval";
    EXPECT_EQ(endsAfter.startId, int32_t(rectangle));
    EXPECT_EQ(endsAfter.endId, int32_t(oval));
    EXPECT_EQ(Top()->GetSize(), VPoint(300, 400));
    EXPECT_TRUE(Served()->GetFirstChartView()) << "the loaded drawing is shown in the document's view";
    second.reset();
}

TEST_F(ServerEmbedding, AChangeInTheServerReachesTheContainersPictureAfterTheCommandPass)
{
    ASSERT_EQ(container->Create(kOVDocumentClassId), S_OK);
    Draw();
    Served()->NotifyChanged();
    LoopPass();
    DibSurface first(400, 300, kMagenta);
    CacheDrawing(first);
    // Pixel takes x and then y. (80, 50) is the middle of the rectangle, which spans 20 to 140
    // across and 20 to 80 down.
    EXPECT_EQ(first.Pixel(80, 50), RGB(0, 0, 255)) << "the rectangle";
    // Read after the first pass, because telling the container about Draw may itself have counted.
    const int changesBefore = container->viewChanges;

    // Delete the rectangle through the chart view's command.
    const OVObjectId rectangle = Top()->FirstObject(1);
    // The clear command works on the selection, so the rectangle has to be selected before the
    // message is sent.
    Top()->SelectObject(true, rectangle);
    OVChartWindow* view = Served()->GetFirstChartView();
    ::SendMessageA(view->m_hWnd, WM_COMMAND, MAKEWPARAM(DeleteObjectCmd::kClearCommand, 0), 0);
    EXPECT_EQ(container->viewChanges, changesBefore) << "nothing before the loop's pass";
    // A single pass does both steps in order: the deletion runs, then the container is told. That
    // is why the count has risen by exactly one here.
    LoopPass();
    EXPECT_EQ(container->viewChanges, changesBefore + 1) << "one change for the whole command";

    DibSurface second(400, 300, kMagenta);
    CacheDrawing(second);
    EXPECT_EQ(second.Pixel(80, 50), kWhite) << "the rectangle is gone from the container's picture";
}

} // namespace

namespace {

TEST_F(ServerEmbedding, APictureThatCannotBeMadeIsNoAnswer)
{
    ASSERT_EQ(container->Create(kOVDocumentClassId), S_OK);
    // Empty hooks leave the document with nothing to draw a picture with. They are set on the
    // class and not on one document, so they hold for later tests too until the renderers are
    // installed again.
    OVDocument::SetRenderHooks(OVDocument::RenderHooks());
    IDataObject* data = nullptr;
    ASSERT_EQ(container->Object()->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&data)), S_OK);
    FORMATETC bitmap = {CF_BITMAP, nullptr, DVASPECT_CONTENT, -1, TYMED_GDI};
    STGMEDIUM medium = {};
    // An EXPECT, so that a failure here still reaches the call that puts the renderers back.
    EXPECT_NE(data->GetData(&bitmap, &medium), S_OK) << "no bitmap was made";
    data->Release();
    InstallDrawingRenderers();
}

TEST_F(ServerEmbedding, TheRegistryGivesOLEItsHandlerAndTheObjectsTypeVerbsAndStatus)
{
    const std::string key = std::string("CLSID\\") + kDocumentClassKey;
    EXPECT_EQ(ClassesRegistry::GetValue(key + "\\InprocHandler32"), "ole32.dll");
    EXPECT_EQ(ClassesRegistry::GetValue(key + "\\MiscStatus"), "1");
    EXPECT_EQ(ClassesRegistry::GetValue(key + "\\AuxUserType\\2"), "Orvanta");

    LPOLESTR userType = nullptr;
    // Here OLE itself reads the registry, which shows that the entries are in the form it looks
    // for. The string it returns is the caller's to free.
    ASSERT_EQ(::OleRegGetUserType(kOVDocumentClassId, USERCLASSTYPE_FULL, &userType), S_OK);
    EXPECT_STREQ(userType, L"Orvanta Document");
    ::CoTaskMemFree(userType);
    IEnumOLEVERB* verbs = nullptr;
    ASSERT_EQ(::OleRegEnumVerbs(kOVDocumentClassId, &verbs), S_OK);
    std::vector<std::wstring> names;
    OLEVERB verb = {};
    // Next gives S_OK while it delivers a verb and something else at the end. Each name is a
    // separate allocation, copied before it is freed; a null name becomes an empty string, since a
    // wstring cannot be built from null.
    while (verbs->Next(1, &verb, nullptr) == S_OK) {
        names.push_back(verb.lpszVerbName ? verb.lpszVerbName : L"");
        ::CoTaskMemFree(verb.lpszVerbName);
    }
    verbs->Release();
    EXPECT_EQ(names, (std::vector<std::wstring>{L"&Edit", L"&Open"}));
}

} // namespace
