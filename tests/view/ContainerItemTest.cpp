// Objects of other programs in a chart view: the container item bound to its
// kind-11 object, placed by its server's extent, drawn by the embedded
// object manager, and released when its object goes.
#include "ChartViewFixture.h"

#include "foundation/VCommandCenter.h"
#include "foundation/imgPort.h"
#include "framework/ModalSeam.h"
#include "model/OVDocDefaults.h"
#include "storage/HimetricUnits.h"
#include "storage/OVCntrItem.h"
#include "support/DibSurface.h"
#include "support/LoopInput.h"
#include "support/MessageBoxRecorder.h"
#include "support/OleTestServer.h"
#include "symbols/OVObjectKind.h"
#include "symbols/OVShapeArray.h"

#include <gtest/gtest.h>

#include <oledlg.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// {8E3C0B51-2A7D-4C19-B6E4-51F0A9D3C203}
const CLSID kViewClass = {0x8e3c0b51, 0x2a7d, 0x4c19, {0xb6, 0xe4, 0x51, 0xf0, 0xa9, 0xd3, 0xc2, 0x03}};

// Gives each test an open chart view, a fresh command history and a test server for kViewClass.
// Items are made by NewItem and drawn by DrawObject, while the server's counters (draws, closes,
// verbs, loads) tell what reached the other program. VPoint and VRect take the vertical value
// first: VRect(40, 100, 88, 196) has top 40, left 100, bottom 88 and right 196, so it is 48 high
// and 96 wide. RECT and DibSurface::Pixel take the horizontal value first, so the numbers change
// places between the two.
class ContainerItemTest : public ChartViewTest {
protected:
    // The command center is reached through a free function and is not owned by the fixture, so
    // what one test leaves in it could reach the next. It is therefore set up here and again at
    // the start of TearDown, before the base class takes down what its commands may refer to. If
    // NewView fails, the ASSERT ends SetUp and googletest skips the test body. The grid is turned
    // off so that pixel checks on a painted view meet the objects' colours and no grid marks.
    void SetUp() override
    {
        recording = false;
        ChartViewTest::SetUp();
        GetCommandCenter().Init();
        ASSERT_NE(nullptr, NewView());
        Document()->GetDefaults()->gridVisible = 0;
    }
    void TearDown() override
    {
        GetCommandCenter().Init();
        ChartViewTest::TearDown();
    }

    // A new item of the test class bound to a new object at `bounds`.
    OVCntrItem* NewItem(VRect bounds = VRect(40, 100, 88, 196))
    {
        // The constructor already binds the item to a new object in the drawing, so a failure
        // after it has to go through Delete and not just drop the pointer. The caller gets a plain
        // pointer that it does not own: the item goes when its object is deleted, and the pointer
        // must not be used after that.
        auto* item = new OVCntrItem(view_->GetDrawingNumber(), Document());
        if (item->GetObjectId() == 0 || !item->CreateNewItem(kViewClass)) {
            item->Delete();
            return nullptr;
        }
        // A new item starts with its size pending. That state is cleared before the bounds are
        // written, so the rectangle given by the test counts as settled and is not waiting for the
        // server's extent.
        item->ClearPendingSize();
        Record(item->GetObjectId())->bounds = bounds;
        return item;
    }

    // The icon picture a program hands over: a metafile of one colour.
    HGLOBAL IconOf(COLORREF colour)
    {
        // The colour is changed just while the data object is made and put back before GetData, so
        // this relies on the data object taking its colour at creation. The server's own colour
        // stays as it was, which lets a test tell a played icon from drawn content. The medium is
        // not released here, because its metafile handle is what the caller receives; null means
        // the data could not be had.
        const COLORREF before = server.colour;
        server.colour = colour;
        IDataObject* data = server.NewClipboardData();
        server.colour = before;
        FORMATETC format = {CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT};
        STGMEDIUM medium = {};
        const HRESULT got = data->GetData(&format, &medium);
        data->Release();
        return SUCCEEDED(got) ? medium.hMetaFilePict : nullptr;
    }

    // Goes through the manager registered for the object's kind and not through the item, so the
    // way from object id to item is tested as well. The result is false when the document has no
    // manager for the kind or when the manager cannot draw.
    bool DrawObject(OVObjectId id, imgPort& port)
    {
        SymbolManager* manager = Document()->GetSymbolManager(kKindOleObject);
        return manager && manager->Draw(view_->GetDrawingNumber(), id, &port);
    }

    // As a member it is built before SetUp and destroyed after TearDown, so the class can be
    // created and its objects closed at any point between the two.
    OleTestServer server{kViewClass, "Orvanta View Test Object"};
};

TEST_F(ContainerItemTest, ItemIsBoundToANewObjectOfItsOwn)
{
    auto* item = new OVCntrItem(view_->GetDrawingNumber(), Document());
    const OVObjectId id = item->GetObjectId();
    ASSERT_NE(0, id);
    const OVObjectRecord* record = Record(id);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(kKindOleObject, record->kind);
    EXPECT_EQ(VRect(0, 0, 50, 50), record->bounds);
    EXPECT_EQ(item, OVCntrItem::Of(*record));
    // Nobody has given the object a real size yet. The 50 by 50 bounds above are a starting value,
    // and the pending state marks them as such.
    EXPECT_TRUE(item->IsSizePending());
    ASSERT_TRUE(item->CreateNewItem(kViewClass));

    // The object goes: its item closes the server's object and goes too.
    Drawing()->DeleteObject(id);
    // The item pointer is dead from here on, so the checks ask the server's counters and the
    // document's list instead.
    EXPECT_EQ(1, server.closes);
    EXPECT_EQ(1, server.destroyed);
    EXPECT_TRUE(Document()->GetItems().empty());
}

TEST_F(ContainerItemTest, ItemTakesItsServersExtentInPixels)
{
    OVCntrItem* item = NewItem();
    ASSERT_NE(nullptr, item);
    // The server's extent is 2540 by 1270 HIMETRIC, which is one inch by half an inch. At 96 dots
    // per inch that makes 96 by 48 pixels, so the item would lie at (30, 60)-(78, 156). The
    // expected value uses the same conversion functions, which keeps the test independent of the
    // screen's resolution.
    ASSERT_TRUE(item->PlaceAt(VPoint(30, 60)));
    const VRect bounds = Record(item->GetObjectId())->bounds;
    EXPECT_EQ(VRect(30, 60, int16_t(30 + HimetricToPixelsY(nullptr, 1270)), int16_t(60 + HimetricToPixelsX(nullptr, 2540))),
              bounds);
}

TEST_F(ContainerItemTest, ExtentsOfOtherProgramsAreHeldToTheDrawing)
{
    const VPoint page = Document()->GetPageSize();
    // The far edge lies 25 page sizes out, but no further than 32767, the largest signed 16-bit
    // value. A page 1000 high gives 25000; one 1400 high would give 35000 and is held to 32767.
    const int mostAcross = std::min(32767, page.h * 25), mostDown = std::min(32767, page.v * 25);
    struct Case {
        const char* what;
        VPoint at;
        SIZE extent;
    };
    // Each case breaks a different simple calculation. The most negative LONG has no positive
    // counterpart in 32 bits, so plain negation overflows. In the last case the extent is
    // harmless, but ten inches from 32000 come to 32960 at 96 dots per inch, past what 16 bits
    // hold.
    for (const Case& c : {Case{"negative", VPoint(10, 10), SIZE{-2540, -1270}},
                          Case{"huge", VPoint(10, 10), SIZE{2000000000, 2000000000}},
                          Case{"the most negative", VPoint(0, 0), SIZE{LONG(0x80000000), LONG(0x80000000)}},
                          Case{"past the far edge", VPoint(32000, 32000), SIZE{25400, 25400}}}) {
        // PlacedRect is static and needs no item or server, so extents that the test server would
        // not report can be passed in directly. The result must keep some height and width even
        // when it is cut at an edge, or the object could not be seen or hit.
        const VRect r = OVCntrItem::PlacedRect(*Document(), c.at, c.extent);
        EXPECT_GT(r.bottom, r.top) << c.what;
        EXPECT_GT(r.right, r.left) << c.what;
        EXPECT_GE(r.top, 0) << c.what;
        EXPECT_GE(r.left, 0) << c.what;
        EXPECT_LE(r.bottom, mostDown) << c.what;
        EXPECT_LE(r.right, mostAcross) << c.what;
    }
    // A negative extent counts by its size and not its sign: -2540 by -1270 gives the same
    // rectangle size as 2540 by 1270.
    const VRect flipped = OVCntrItem::PlacedRect(*Document(), VPoint(10, 10), SIZE{-2540, -1270});
    EXPECT_EQ(HimetricToPixelsX(nullptr, 2540), flipped.Width());
    EXPECT_EQ(HimetricToPixelsY(nullptr, 1270), flipped.Height());
}

TEST_F(ContainerItemTest, ManagerDrawsTheObjectThroughItsItemAtTheZoom)
{
    OVCntrItem* item = NewItem(VRect(20, 30, 60, 90));
    ASSERT_NE(nullptr, item);
    DibSurface surface(300, 200);
    imgPort port;
    port.BeginDraw(surface.DC());
    port.SetZoom(200);
    // The offset is applied before the zoom. The top edge becomes (20 - 10) * 2 = 20; with the
    // zoom first it would be 20 * 2 - 10 = 30, and the pixel checks below would fail.
    port.SetOriginOffset(VPoint(-10, -10));
    ASSERT_TRUE(DrawObject(item->GetObjectId(), port));
    port.EndDraw();
    EXPECT_EQ(1, server.draws);
    ASSERT_FALSE(server.drawnAspects.empty());
    EXPECT_EQ(DWORD(DVASPECT_CONTENT), server.drawnAspects.back());
    // (20, 30)-(60, 90) moved by (-10, -10) at 200 %: (20, 40)-(100, 160).
    EXPECT_TRUE(surface.AllPixels(RECT{41, 21, 159, 99}, server.colour));
    // These two points lie just outside the drawn area, two pixels left of x = 40 and two pixels
    // above y = 20. Together with the filled area checked one pixel inside the edges, they pin the
    // position and the scale.
    EXPECT_EQ(RGB(255, 255, 255), surface.Pixel(38, 60));
    EXPECT_EQ(RGB(255, 255, 255), surface.Pixel(100, 18));
}

TEST_F(ContainerItemTest, KeptIconIsPlayedWithoutTheServerAndAnIconWithoutOneShowsTheContent)
{
    OVCntrItem* item = NewItem(VRect(20, 20, 60, 60));
    ASSERT_NE(nullptr, item);
    // The icon aspect and the icon picture are set separately, so an item can have the aspect
    // without a picture. It then falls back to its content, and the server is asked for
    // DVASPECT_CONTENT although the item says icon.
    item->SetDrawAspect(DVASPECT_ICON);

    // No icon kept: the object draws its content.
    DibSurface plain(100, 100);
    imgPort port;
    port.BeginDraw(plain.DC());
    ASSERT_TRUE(DrawObject(item->GetObjectId(), port));
    port.EndDraw();
    EXPECT_EQ(1, server.draws);
    EXPECT_EQ(DWORD(DVASPECT_CONTENT), server.drawnAspects.back());
    EXPECT_EQ(server.colour, plain.Pixel(40, 40));

    // A kept icon is played; the server is not asked.
    item->SetIconicMetafile(IconOf(RGB(0, 0, 200)));
    // From here the picture decides: the count of server draws stays at the 1 reached above, and
    // the pixel inside the object has the icon's blue and not the server's colour. The point (10,
    // 10) lies outside the bounds, which start at 20, and stays white.
    ASSERT_TRUE(item->KeepsIconPicture());
    DibSurface iconic(100, 100);
    port.BeginDraw(iconic.DC());
    ASSERT_TRUE(DrawObject(item->GetObjectId(), port));
    port.EndDraw();
    EXPECT_EQ(1, server.draws);
    EXPECT_EQ(RGB(0, 0, 200), iconic.Pixel(40, 40));
    EXPECT_EQ(RGB(255, 255, 255), iconic.Pixel(10, 10));
}

TEST_F(ContainerItemTest, DrawingLeavesTheContextsMappingAsItWas)
{
    // Two items cover the two ways of drawing: one is drawn by its server, the other by playing
    // its kept metafile. Either can change the mapping of the device context, and whatever is
    // drawn next on the same context would be misplaced if the change stayed.
    OVCntrItem* item = NewItem(VRect(20, 20, 60, 60));
    ASSERT_NE(nullptr, item);
    OVCntrItem* iconic = NewItem(VRect(10, 70, 40, 100));
    ASSERT_NE(nullptr, iconic);
    iconic->SetDrawAspect(DVASPECT_ICON);
    iconic->SetIconicMetafile(IconOf(RGB(0, 0, 200)));
    struct Mapping {
        int mode;
        POINT windowOrigin;
        SIZE windowExtent;
        POINT viewportOrigin;
        SIZE viewportExtent;
    };
    // The second case stands for a scrolled view, with a viewport origin below zero. The last two
    // scale, so a mapping rebuilt from origins alone would not pass. The extents of the MM_TEXT
    // cases are never set, since that mode fixes them at 1 by 1.
    for (const Mapping& m : {Mapping{MM_TEXT, {0, 0}, {1, 1}, {0, 0}, {1, 1}},
                             Mapping{MM_TEXT, {0, 0}, {1, 1}, {-15, -25}, {1, 1}},
                             Mapping{MM_ANISOTROPIC, {5, 7}, {200, 300}, {3, 4}, {400, 150}},
                             Mapping{MM_ISOTROPIC, {0, 0}, {100, 100}, {10, 10}, {50, 50}}}) {
        // Each combination gets a new surface, so a mapping left behind by one drawing cannot hide
        // or cause a failure in the next.
        for (OVCntrItem* drawn : {item, iconic}) {
            DibSurface surface(200, 200);
            HDC dc = surface.DC();
            ::SetMapMode(dc, m.mode);
            // The mode has to be set first, as MM_TEXT ignores extents. The window extent comes
            // before the viewport extent because MM_ISOTROPIC adjusts the viewport to the window
            // that is already set.
            if (m.mode != MM_TEXT) {
                ::SetWindowExtEx(dc, m.windowExtent.cx, m.windowExtent.cy, nullptr);
                ::SetViewportExtEx(dc, m.viewportExtent.cx, m.viewportExtent.cy, nullptr);
            }
            ::SetWindowOrgEx(dc, m.windowOrigin.x, m.windowOrigin.y, nullptr);
            ::SetViewportOrgEx(dc, m.viewportOrigin.x, m.viewportOrigin.y, nullptr);
            // The extents to compare with are read back from the context before drawing and not
            // taken from the case, because GDI may shrink a viewport extent in MM_ISOTROPIC to
            // keep both axes at one scale. The origins are not adjusted that way and are compared
            // with the case itself.
            POINT windowOrigin, viewportOrigin;
            SIZE windowExtent, viewportExtent;
            ::GetWindowExtEx(dc, &windowExtent);
            ::GetViewportExtEx(dc, &viewportExtent);

            imgPort port;
            port.BeginDraw(dc);
            EXPECT_TRUE(DrawObject(drawn->GetObjectId(), port));
            port.EndDraw();

            POINT afterWindowOrigin, afterViewportOrigin;
            SIZE afterWindowExtent, afterViewportExtent;
            ::GetWindowOrgEx(dc, &afterWindowOrigin);
            ::GetViewportOrgEx(dc, &afterViewportOrigin);
            ::GetWindowExtEx(dc, &afterWindowExtent);
            ::GetViewportExtEx(dc, &afterViewportExtent);
            ::GetWindowOrgEx(dc, &windowOrigin);
            ::GetViewportOrgEx(dc, &viewportOrigin);
            const bool icon = drawn == iconic;
            EXPECT_EQ(m.mode, ::GetMapMode(dc)) << m.mode << " icon " << icon;
            EXPECT_EQ(m.windowOrigin.x, afterWindowOrigin.x) << m.mode << " icon " << icon;
            EXPECT_EQ(m.windowOrigin.y, afterWindowOrigin.y) << m.mode << " icon " << icon;
            EXPECT_EQ(m.viewportOrigin.x, afterViewportOrigin.x) << m.mode << " icon " << icon;
            EXPECT_EQ(m.viewportOrigin.y, afterViewportOrigin.y) << m.mode << " icon " << icon;
            EXPECT_EQ(windowExtent.cx, afterWindowExtent.cx) << m.mode << " icon " << icon;
            EXPECT_EQ(windowExtent.cy, afterWindowExtent.cy) << m.mode << " icon " << icon;
            EXPECT_EQ(viewportExtent.cx, afterViewportExtent.cx) << m.mode << " icon " << icon;
            EXPECT_EQ(viewportExtent.cy, afterViewportExtent.cy) << m.mode << " icon " << icon;
        }
    }
}

TEST_F(ContainerItemTest, ItemsOfADocumentWithoutWindowsAreDrawnToo)
{
    auto document = std::make_unique<OVDocument>(false);
    ASSERT_TRUE(document->PrepareDocument(true) && document->CreateFieldsDatabase());
    OVDocument& hidden = *document;
    // NewItem and DrawObject work on the view's document, so this test makes and draws its item by
    // hand. It shows that neither creating nor drawing an item depends on a window of the item's
    // own document.
    auto* item = new OVCntrItem(hidden.GetTopDrawing(), &hidden);
    ASSERT_NE(0, item->GetObjectId());
    ASSERT_TRUE(item->CreateNewItem(kViewClass));
    hidden.GetDrawing(hidden.GetTopDrawing())->GetObject(item->GetObjectId())->bounds = VRect(10, 10, 40, 40);
    SymbolManager* manager = hidden.GetSymbolManager(kKindOleObject);
    ASSERT_NE(nullptr, manager);
    DibSurface surface(60, 60);
    imgPort port;
    port.BeginDraw(surface.DC());
    EXPECT_TRUE(manager->Draw(hidden.GetTopDrawing(), item->GetObjectId(), &port));
    port.EndDraw();
    EXPECT_EQ(server.colour, surface.Pixel(25, 25));
}

// ---- Insert New Object -----------------------------------------------------------------

// Answers the Insert Object dialog with a class to make, as a user would.
class InsertAnswer {
public:
    // The handler captures this object, so the answer has to live until the last dialog it should
    // serve is over. The class id is copied into the handler. The destructor puts the previous
    // handler back, so answers have to end in the reverse order of their making, as they do as
    // local variables.
    explicit InsertAnswer(const CLSID& clsid)
    {
        previous_ = ModalSeam::SetInsertObjectHandler([this, clsid](OLEUIINSERTOBJECTA& request) -> UINT {
            ++shown;
            request.clsid = clsid;
            // The two ways of creating exclude each other, so one flag is cleared as the other is
            // set. The remaining flags stay as the program asked for them.
            request.dwFlags = (request.dwFlags & ~DWORD(IOF_SELECTCREATEFROMFILE)) | IOF_SELECTCREATENEW;
            return OLEUI_OK;
        });
    }
    ~InsertAnswer() { ModalSeam::SetInsertObjectHandler(previous_); }
    int shown = 0;

private:
    ModalSeam::InsertObjectHandler previous_;
};

// The objects of kind 11 in the view's drawing, listed or not.
int CountItemObjects(OVDrawing& drawing)
{
    // Listing is deliberately not checked, so an object that an undone command has taken off the
    // list but kept in the drawing still counts. That makes a count of 0 a strong check that
    // nothing was left behind. The walk ends at id 0, which is never a valid object.
    int count = 0;
    for (OVObjectId id = drawing.FirstObject(0x10); id != 0; id = drawing.NextObject(id, 0x10))
        if (drawing.GetObject(id)->kind == kKindOleObject)
            ++count;
    return count;
}

// Returns the first match, so it is the only one just when CountItemObjects has given 1 before.
// The result is 0 when there is none.
OVObjectId OnlyItemObject(OVDrawing& drawing)
{
    for (OVObjectId id = drawing.FirstObject(0x10); id != 0; id = drawing.NextObject(id, 0x10))
        if (drawing.GetObject(id)->kind == kKindOleObject)
            return id;
    return 0;
}

TEST_F(ContainerItemTest, InsertNewObjectPlacesTheServersObjectAtTheLastPress)
{
    SizeFrame(500, 400);
    // Zoom and scroll are set to uncommon values so that a mix-up of window and drawing
    // coordinates shows. The scroll size is set after the zoom and before scrolling, since the
    // range to scroll in depends on the zoom.
    view_->SetZoom(200);
    view_->SetScrollSizeForZoom();
    view_->ScrollToDevicePoint(POINT{60, 40});
    Send(WM_LBUTTONDOWN, MK_LBUTTON, VPoint(120, 150));
    Send(WM_LBUTTONUP, 0, VPoint(120, 150));
    Settle();
    ASSERT_EQ(VPoint(120, 150), view_->GetLastPress());

    // The dialog has no place of its own to offer, so the object goes to the last press, (120,
    // 150) in drawing coordinates. The answer must exist before the command is sent.
    InsertAnswer answer(kViewClass);
    Command(OVWindow::kInsertObjectCommand);
    EXPECT_EQ(1, answer.shown);
    ASSERT_EQ(1, CountItemObjects(*Drawing()));
    const OVObjectId id = OnlyItemObject(*Drawing());
    const OVObjectRecord* record = Record(id);
    // The size comes from the server's extent, not from the 50 by 50 start or the zoom: at 96 dots
    // per inch the object covers (120, 150)-(168, 246) although the view is at 200 %.
    const int16_t width = int16_t(HimetricToPixelsX(nullptr, 2540)), height = int16_t(HimetricToPixelsY(nullptr, 1270));
    EXPECT_EQ(VRect(120, 150, int16_t(120 + height), int16_t(150 + width)), record->bounds);
    OVCntrItem* item = OVCntrItem::Of(*record);
    ASSERT_NE(nullptr, item);
    EXPECT_FALSE(item->IsSizePending());
    EXPECT_EQ(item, view_->GetSelectedItem());
    // Shown: active in place in the view, where its object now is.
    ASSERT_FALSE(server.verbs.empty());
    EXPECT_EQ(OLEIVERB_SHOW, server.verbs.front().verb);
    ASSERT_TRUE(item->IsInPlaceActive());
    // The server places its window in client pixels, while the object's bounds are in drawing
    // coordinates, so they are converted with the current zoom and scroll before they are
    // compared.
    const VRect client = view_->ConvertRect(record->bounds, 4, 2);
    EXPECT_EQ(client.left, server.Last()->placed.left);
    EXPECT_EQ(client.top, server.Last()->placed.top);
    EXPECT_EQ(client.right, server.Last()->placed.right);
}

TEST_F(ContainerItemTest, InsertNewObjectOfAFailingClassLeavesNothingAndSaysWhy)
{
    // {8E3C0B51-2A7D-4C19-B6E4-51F0A9D3C2FE}
    const CLSID missing = {0x8e3c0b51, 0x2a7d, 0x4c19, {0xb6, 0xe4, 0x51, 0xf0, 0xa9, 0xd3, 0xc2, 0xfe}};
    // This class id differs from kViewClass in its last byte alone, 0xfe instead of 0x03, so the
    // test server does not answer for it. The message box recorder has to be in place before the
    // command as well, since it takes the box that would otherwise wait for a user.
    InsertAnswer answer(missing);
    MessageBoxRecorder boxes;
    Command(OVWindow::kInsertObjectCommand);
    ASSERT_EQ(1u, boxes.Count());
    EXPECT_EQ("Failed to create object.  Make sure the object is entered in the system registry.", boxes.Last().text);
    // Creation binds an object to the item before the server is asked, so a failure has something
    // to take back. The count includes unlisted objects, so one that was merely hidden would be
    // noticed.
    EXPECT_EQ(0, CountItemObjects(*Drawing()));
    EXPECT_TRUE(Document()->GetItems().empty());
}

TEST_F(ContainerItemTest, InsertNewObjectIsGreyWhileAShapeIsEditedOrTheMasterPageShown)
{
    // The command is checked as enabled first; otherwise the two zeros below could come from a
    // command that is never available.
    EXPECT_EQ(1, Update(OVWindow::kInsertObjectCommand).enabled);
    const int32_t master = Document()->MakeMasterPage();
    ASSERT_NE(0, master);
    ASSERT_TRUE(view_->SetDrawing(Document(), master));
    EXPECT_EQ(0, Update(OVWindow::kInsertObjectCommand).enabled) << "master page";
    OVShapeArray* shapes = Document()->GetShapeArray();
    const int32_t shape = shapes->NewShape();
    ASSERT_NE(0, shape);
    // NewShape returns an id counted from kShapeIdBase, while SetDrawing needs the number of the
    // shape's drawing, so the base is taken off. The next check makes sure that this really led to
    // shape editing.
    ASSERT_TRUE(view_->SetDrawing(Document(), shape - OVShapeArray::kShapeIdBase));
    ASSERT_TRUE(view_->IsShapeEditing());
    EXPECT_EQ(0, Update(OVWindow::kInsertObjectCommand).enabled) << "shape design";
}

// ---- Activation --------------------------------------------------------------------------

TEST_F(ContainerItemTest, DoubleClickSendsThePrimaryVerbWithTheItemsPlaceAtTheZoom)
{
    SizeFrame(500, 400);
    OVCntrItem* item = NewItem(VRect(40, 100, 88, 196));
    ASSERT_NE(nullptr, item);
    struct Case {
        int zoom;
        POINT scroll;
    };
    // At 50 % the item lies at left 50, top 20, right 98, bottom 44. At 200 % it is 200, 80, 392,
    // 176, and with a scroll of (30, 20) this becomes 170, 60, 362, 156. The click at (60, 140) is
    // given in drawing coordinates and so hits the item in each case.
    for (const Case& c : {Case{50, {0, 0}}, Case{100, {0, 0}}, Case{200, {0, 0}}, Case{200, {30, 20}}}) {
        view_->SetZoom(c.zoom);
        view_->SetScrollSizeForZoom();
        view_->ScrollToDevicePoint(c.scroll);
        server.verbs.clear();
        Send(WM_LBUTTONDBLCLK, MK_LBUTTON, VPoint(60, 140));
        ASSERT_EQ(1u, server.verbs.size()) << c.zoom;
        const RECT& place = server.verbs[0].position;
        EXPECT_EQ(0, server.verbs[0].verb);
        EXPECT_EQ(view_->m_hWnd, server.verbs[0].parent);
        // The position is read back and not taken from the case, because a view may stop scrolling
        // at the end of its range.
        const POINT scroll = view_->GetScrollPosition();
        EXPECT_EQ(100 * c.zoom / 100 - scroll.x, place.left) << c.zoom;
        EXPECT_EQ(40 * c.zoom / 100 - scroll.y, place.top) << c.zoom;
        EXPECT_EQ(196 * c.zoom / 100 - scroll.x, place.right) << c.zoom;
        EXPECT_EQ(88 * c.zoom / 100 - scroll.y, place.bottom) << c.zoom;
        EXPECT_TRUE(item->IsInPlaceActive()) << c.zoom;
        // Closing ends the activation, so the double click of the next round starts again from an
        // inactive item and sends its own verb.
        item->Close();
    }
}

TEST_F(ContainerItemTest, DoubleClickOnAnIconItemDoesNothing)
{
    OVCntrItem* item = NewItem(VRect(40, 100, 88, 196));
    ASSERT_NE(nullptr, item);
    // An icon has no content to edit in place, so the double click must neither activate nor open
    // the item, and the server must not receive any verb.
    item->SetDrawAspect(DVASPECT_ICON);
    Send(WM_LBUTTONDBLCLK, MK_LBUTTON, VPoint(60, 140));
    EXPECT_TRUE(server.verbs.empty());
    EXPECT_FALSE(item->IsInPlaceActive());
    EXPECT_FALSE(item->IsOpen());
}

TEST_F(ContainerItemTest, ActivatingASecondItemClosesTheFirst)
{
    // The two items lie one below the other without touching, at heights 40 to 88 and 140 to 188,
    // so each double click hits exactly one of them.
    OVCntrItem* first = NewItem(VRect(40, 100, 88, 196));
    OVCntrItem* second = NewItem(VRect(140, 100, 188, 196));
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    Send(WM_LBUTTONDBLCLK, MK_LBUTTON, VPoint(60, 140));
    ASSERT_TRUE(first->IsInPlaceActive());
    Send(WM_LBUTTONDBLCLK, MK_LBUTTON, VPoint(160, 140));
    EXPECT_FALSE(first->IsInPlaceActive());
    EXPECT_TRUE(second->IsInPlaceActive());
    // The first item is closed and not deleted, so its pointer stays valid for the checks here.
    // The one close belongs to it; the second item is still active.
    EXPECT_EQ(1, server.closes);
    EXPECT_EQ(second, Document()->GetInPlaceActiveItem(view_));
}

TEST_F(ContainerItemTest, EscapeAndAPressElsewhereEndInPlaceActivation)
{
    OVCntrItem* item = NewItem(VRect(40, 100, 88, 196));
    ASSERT_NE(nullptr, item);
    Send(WM_LBUTTONDBLCLK, MK_LBUTTON, VPoint(60, 140));
    ASSERT_TRUE(item->IsInPlaceActive());
    // The key is sent through the application's message loop and not straight to the window, so
    // that code which looks at messages before they are dispatched gets to see it.
    PressKeyThroughLoop(app, view_->m_hWnd, VK_ESCAPE);
    Settle();
    EXPECT_FALSE(item->IsInPlaceActive());
    EXPECT_EQ(1, server.closes);

    // The item is activated again, which also shows that Escape left it usable. The press at (300,
    // 300) lies outside its bounds. The final count of 2 covers both rounds, one deactivation for
    // Escape and one for the press.
    Send(WM_LBUTTONDBLCLK, MK_LBUTTON, VPoint(60, 140));
    ASSERT_TRUE(item->IsInPlaceActive());
    Send(WM_LBUTTONDOWN, MK_LBUTTON, VPoint(300, 300));
    Send(WM_LBUTTONUP, 0, VPoint(300, 300));
    Settle();
    EXPECT_FALSE(item->IsInPlaceActive());
    EXPECT_EQ(2, server.inPlaceDeactivations);
}

TEST_F(ContainerItemTest, AnInsideOutItemIsHiddenWhenItsUserInterfaceGoes)
{
    // The status is changed between the two rounds while the item stays the same. The differing
    // results therefore need the status the server reports now, not one remembered from the item's
    // creation.
    server.miscStatus = OLEMISC_INSIDEOUT;
    OVCntrItem* item = NewItem(VRect(40, 100, 88, 196));
    ASSERT_NE(nullptr, item);
    Send(WM_LBUTTONDBLCLK, MK_LBUTTON, VPoint(60, 140));
    ASSERT_TRUE(item->IsInPlaceActive());
    item->DeactivateUI();
    // The first verb is the primary one from the double click; the hide verb follows from
    // DeactivateUI.
    ASSERT_EQ(2u, server.verbs.size());
    EXPECT_EQ(OLEIVERB_HIDE, server.verbs[1].verb);

    // Without the status nothing is hidden.
    server.miscStatus = 0;
    server.verbs.clear();
    Send(WM_LBUTTONDBLCLK, MK_LBUTTON, VPoint(60, 140));
    item->DeactivateUI();
    ASSERT_EQ(1u, server.verbs.size());
    EXPECT_EQ(0, server.verbs[0].verb);
}

TEST_F(ContainerItemTest, APressOnAnItemMakesItTheViewsCurrentOne)
{
    OVCntrItem* item = NewItem(VRect(40, 100, 88, 196));
    ASSERT_NE(nullptr, item);
    // Creating an item directly does not make it the view's item, so the selection found below has
    // to come from the press.
    ASSERT_EQ(nullptr, view_->GetSelectedItem());
    Send(WM_LBUTTONDOWN, MK_LBUTTON, VPoint(60, 140));
    Send(WM_LBUTTONUP, 0, VPoint(60, 140));
    Settle();
    EXPECT_EQ(item, view_->GetSelectedItem());
    EXPECT_TRUE(view_->IsSelected(item));
    // Its object goes: the view holds no item.
    Drawing()->DeleteObject(item->GetObjectId());
    // The view keeps a plain pointer to the item. It has to be cleared when the object is deleted,
    // or the view would go on using an item that is gone.
    EXPECT_EQ(nullptr, view_->GetSelectedItem());
}

// ---- Copies, saving and reopening --------------------------------------------------------

// The listed objects of `kind` in the view's drawing.
std::vector<OVObjectId> ListedOfKind(OVDrawing& drawing, int32_t kind)
{
    // Unlike CountItemObjects this leaves out unlisted objects, so it gives what the user sees: an
    // undone paste is missing here but is still found by the other walk.
    std::vector<OVObjectId> ids;
    for (OVObjectId id = drawing.FirstObject(0x10); id != 0; id = drawing.NextObject(id, 0x10))
        if (drawing.GetObject(id)->kind == kind && drawing.GetObject(id)->IsListed())
            ids.push_back(id);
    return ids;
}

TEST_F(ContainerItemTest, DuplicatingAnItemGivesAPictureOfItsAppearance)
{
    OVCntrItem* item = NewItem(VRect(40, 100, 88, 196));
    ASSERT_NE(nullptr, item);
    const OVObjectId original = item->GetObjectId();
    // The duplicate is a picture and not a second embedded object, so there is one metafile and
    // still a single OLE object. It keeps the size of the original: 88 - 40 = 48 high and 196 -
    // 100 = 96 wide.
    Select({original});
    Command(OVChartWindow::kDuplicateCommand);
    Settle();
    const std::vector<OVObjectId> pictures = ListedOfKind(*Drawing(), kKindMetafile);
    ASSERT_EQ(1u, pictures.size());
    EXPECT_EQ(1u, ListedOfKind(*Drawing(), kKindOleObject).size());
    const VRect copy = Record(pictures[0])->bounds;
    EXPECT_EQ(48, copy.Height());
    EXPECT_EQ(96, copy.Width());

    // The picture shows the object without it: the item and its server's
    // object are gone when it is drawn.
    Drawing()->DeleteObject(original);
    ASSERT_TRUE(Document()->GetItems().empty());
    // The draw count is taken after the original is gone. If it stays the same while the right
    // colour appears, the picture carries its own contents and needs no server.
    const int drawsBefore = server.draws;
    DibSurface surface(600, 500);
    Paint(surface);
    EXPECT_EQ(drawsBefore, server.draws);
    const POINT scroll = view_->GetScrollPosition();
    EXPECT_EQ(server.colour, surface.Pixel((copy.left + copy.right) / 2 - scroll.x, (copy.top + copy.bottom) / 2 - scroll.y));
}

TEST_F(ContainerItemTest, SavedItemIsReopenedAsItsClassWithItsContents)
{
    OVCntrItem* item = NewItem(VRect(40, 100, 88, 196));
    ASSERT_NE(nullptr, item);
    const OVObjectId id = item->GetObjectId();
    ASSERT_NE(nullptr, server.Last());
    server.Last()->SetContents("what the user typed");
    const std::string path = folder.File("Item.OV2");
    Document()->SetModifiedFlag(true);
    ASSERT_TRUE(Document()->DoSave(path.c_str()));
    // The saving document lets go of its storage before a second document opens the same path.
    Document()->SetRootStorage(nullptr);
    const int loadsBefore = server.loads;

    // Closes the document through OnCloseDocument at the end of the test, also when a failed
    // ASSERT leaves it early.
    struct Closer {
        void operator()(OVDocument* document) const { document->OnCloseDocument(); }
    };
    std::unique_ptr<OVDocument, Closer> reopened(OVDocument::CreateObject());
    reopened->SetAutoDelete(false);
    ASSERT_TRUE(reopened->OnOpenDocument(path.c_str()));
    OVDrawing* top = reopened->GetDrawing(reopened->GetTopDrawing());
    ASSERT_NE(nullptr, top);
    // The same id is used in the reopened drawing, so object ids have to survive saving. The item
    // must be found through its record again, with the bounds it was saved with.
    const OVObjectRecord* record = top->GetObject(id);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(kKindOleObject, record->kind);
    EXPECT_EQ(VRect(40, 100, 88, 196), record->bounds);
    OVCntrItem* again = OVCntrItem::Of(*record);
    ASSERT_NE(nullptr, again);
    CLSID clsid = CLSID_NULL;
    ASSERT_TRUE(again->GetClassID(&clsid));
    EXPECT_TRUE(IsEqualCLSID(kViewClass, clsid));
    // One load after reopening shows that the server's object was read from the file and not newly
    // created; the text compared below shows that its contents came along.
    EXPECT_EQ(loadsBefore + 1, server.loads);
    ASSERT_NE(nullptr, server.Last());
    EXPECT_EQ("what the user typed", server.Last()->Contents());
    // And it can be activated again.
    server.verbs.clear();
    again->DoVerb(OLEIVERB_PRIMARY, nullptr);
    ASSERT_EQ(1u, server.verbs.size());
    EXPECT_EQ(0, server.verbs[0].verb);
    again->Close();
}

// ---- Paste and Paste Other --------------------------------------------------------------

// Answers the Paste Special dialog: the entry of `format` (0: the first),
// as a link or shown as `icon` when asked.
class PasteSpecialAnswer {
public:
    // Looks for the first entry of the wanted format, and format 0 takes whatever comes first.
    // Without a match the dialog is cancelled, so a test then sees that the dialog was shown but
    // nothing was pasted. The icon handle goes to the program with the request and is not freed
    // here, so each answer needs an icon of its own. The handler is put back as in InsertAnswer.
    PasteSpecialAnswer(CLIPFORMAT format, bool link = false, HGLOBAL icon = nullptr)
    {
        previous_ = ModalSeam::SetPasteSpecialHandler([this, format, link, icon](OLEUIPASTESPECIALA& request) -> UINT {
            ++shown;
            request.nSelectedIndex = -1;
            for (int i = 0; i < request.cPasteEntries; ++i)
                if (format == 0 || request.arrPasteEntries[i].fmtetc.cfFormat == format) {
                    request.nSelectedIndex = i;
                    break;
                }
            if (request.nSelectedIndex < 0)
                return OLEUI_CANCEL;
            request.fLink = link;
            if (icon) {
                request.dwFlags |= PSF_CHECKDISPLAYASICON;
                request.hMetaPict = icon;
            }
            return OLEUI_OK;
        });
    }
    ~PasteSpecialAnswer() { ModalSeam::SetPasteSpecialHandler(previous_); }
    int shown = 0;

private:
    ModalSeam::PasteSpecialHandler previous_;
};

class ContainerPasteTest : public ContainerItemTest {
protected:
    // The clipboard may still hold a data object of the test server. It is emptied first, while
    // the view, the document and the server still exist.
    void TearDown() override
    {
        ::OleSetClipboard(nullptr);
        ContainerItemTest::TearDown();
    }
    // The server's object on the clipboard, as its program puts it there.
    void OfferServersObject(bool linkSource = false)
    {
        // The clipboard keeps its own reference, so the one held here is given up at once. The
        // data is not flushed to the clipboard, so it still comes from the server when it is
        // pasted. A failed ASSERT leaves just this helper and not the test that called it.
        IDataObject* data = server.NewClipboardData(linkSource);
        ASSERT_EQ(S_OK, ::OleSetClipboard(data));
        data->Release();
    }
    // A bitmap of one colour on the clipboard, as a paint program puts it.
    void OfferBitmap(COLORREF colour)
    {
        // The bitmap is made compatible with the screen, since one made from a fresh memory
        // context would be monochrome. It has to be taken out of the context before it is handed
        // over. After SetClipboardData succeeds the system owns it, so it is not deleted here.
        HDC screen = ::GetDC(nullptr);
        HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 30, 20);
        HDC dc = ::CreateCompatibleDC(screen);
        HGDIOBJ old = ::SelectObject(dc, bitmap);
        HBRUSH brush = ::CreateSolidBrush(colour);
        RECT all = {0, 0, 30, 20};
        ::FillRect(dc, &all, brush);
        ::DeleteObject(brush);
        ::SelectObject(dc, old);
        ::DeleteDC(dc);
        ::ReleaseDC(nullptr, screen);
        ASSERT_TRUE(::OpenClipboard(view_->m_hWnd));
        ::EmptyClipboard();
        ASSERT_NE(nullptr, ::SetClipboardData(CF_BITMAP, bitmap));
        ::CloseClipboard();
    }
    // The history is measured by undoing until nothing is left and then redoing as many steps,
    // which brings the drawing back to where it was. The limit of 50 stops a history that never
    // ends. Tests compare a count from before a command with one from after it, so steps that were
    // there already do not matter.
    size_t UndoSteps()
    {
        size_t steps = 0;
        VCommandCenter& center = GetCommandCenter();
        while (center.CanUndo(view_) && steps < 50) {
            ++steps;
            if (!center.Undo(view_))
                break;
        }
        for (size_t i = 0; i < steps; ++i)
            center.Redo(view_);
        return steps;
    }
};

TEST_F(ContainerPasteTest, PasteMakesAnItemAndAnUndonePasteReleasesItWhenItLeavesTheHistory)
{
    OfferServersObject();
    Command(OVChartWindow::kPasteCommand);
    Settle();
    const std::vector<OVObjectId> items = ListedOfKind(*Drawing(), kKindOleObject);
    ASSERT_EQ(1u, items.size());
    OVCntrItem* item = OVCntrItem::Of(*Record(items[0]));
    ASSERT_NE(nullptr, item);
    EXPECT_EQ(item, view_->GetSelectedItem());
    // Counted before the undo, so the later check can tell that exactly the pasted object went.
    const int live = int(server.objects.size());

    // Undo takes the object off the list but keeps the item and its server's object alive, since
    // redo has to bring back the same one. Flushing the redo list ends that possibility, and then
    // the server's object is closed and the item and its record go. The item pointer is not valid
    // after the flush.
    ASSERT_TRUE(GetCommandCenter().Undo(view_));
    EXPECT_TRUE(ListedOfKind(*Drawing(), kKindOleObject).empty());
    EXPECT_EQ(0, server.closes) << "an undone paste can be redone";
    GetCommandCenter().FlushCommands(GetCommandCenter().RedoList(), view_);
    EXPECT_EQ(1, server.closes);
    EXPECT_EQ(live - 1, int(server.objects.size()));
    EXPECT_TRUE(Document()->GetItems().empty());
    EXPECT_EQ(0, CountItemObjects(*Drawing()));
}

TEST_F(ContainerPasteTest, PasteAndItsFormatsAreEnabledByWhatTheClipboardHoldsAtEachPass)
{
    // The OLE data object is given up first and then the plain formats are emptied, so both kinds
    // of content left by an earlier step are gone.
    const auto emptyClipboard = [&] {
        ASSERT_EQ(S_OK, ::OleSetClipboard(nullptr));
        ASSERT_TRUE(::OpenClipboard(view_->m_hWnd));
        ::EmptyClipboard();
        ::CloseClipboard();
    };
    const auto offerText = [&] {
        ASSERT_TRUE(::OpenClipboard(view_->m_hWnd));
        ::EmptyClipboard();
        // Six bytes hold the five letters and the closing zero. The memory has to be movable for
        // the clipboard, which owns it once SetClipboardData succeeds, so it is not freed here.
        HGLOBAL text = ::GlobalAlloc(GMEM_MOVEABLE, 6);
        std::memcpy(::GlobalLock(text), "words", 6);
        ::GlobalUnlock(text);
        ASSERT_NE(nullptr, ::SetClipboardData(CF_TEXT, text));
        ::CloseClipboard();
    };
    struct Step {
        const char* name;
        std::function<void()> offer;
        bool paste;
    };
    // Full and empty states alternate and formats return later in the list, so an answer kept from
    // an earlier step would be wrong in the next one.
    const Step steps[] = {
        {"empty", emptyClipboard, false},
        {"a bitmap", [&] { OfferBitmap(RGB(0, 200, 0)); }, true},
        {"empty again", emptyClipboard, false},
        {"another program's object", [&] { OfferServersObject(); }, true},
        {"text", offerText, true},
        {"a bitmap again", [&] { OfferBitmap(RGB(0, 0, 200)); }, true},
        {"emptied at last", emptyClipboard, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.offer();
        // What is expected for bitmap and text is asked of Windows and not written in the table,
        // because the system can offer further formats made from those put there.
        const bool bitmap = ::IsClipboardFormatAvailable(CF_BITMAP), text = ::IsClipboardFormatAvailable(CF_TEXT);
        // Twice, each in a pass of its own, as the idle passes ask.
        for (int pass = 0; pass < 2; ++pass) {
            // The pass object lives for one turn of the loop, so the three questions share a pass
            // and the second turn begins a new one. Both must give the same answers while the
            // clipboard stays the same.
            CCmdUI::UpdatePass updating;
            EXPECT_EQ(Enabled(OVChartWindow::kPasteCommand), step.paste);
            EXPECT_EQ(Enabled(OVChartWindow::kPasteBitmapCommand), bitmap);
            EXPECT_EQ(Enabled(OVChartWindow::kPasteTextCommand), text);
        }
    }
}

TEST_F(ContainerPasteTest, PasteOtherOfABitmapGivesWhatPasteBitmapGives)
{
    OfferBitmap(RGB(200, 0, 0));
    Command(OVChartWindow::kPasteBitmapCommand);
    Settle();
    std::vector<OVObjectId> before;
    for (OVObjectId id = Drawing()->FirstObject(0x10); id != 0; id = Drawing()->NextObject(id, 0x10))
        before.push_back(id);
    ASSERT_EQ(1u, before.size());
    // The record is copied, because its values are needed after the second paste has added to the
    // drawing.
    const OVObjectRecord pasted = *Record(before[0]);

    PasteSpecialAnswer answer(CF_BITMAP);
    Command(OVChartWindow::kPasteOtherCommand);
    Settle();
    EXPECT_EQ(1, answer.shown);
    OVObjectId other = 0;
    for (OVObjectId id = Drawing()->FirstObject(0x10); id != 0; id = Drawing()->NextObject(id, 0x10))
        if (id != before[0])
            other = id;
    ASSERT_NE(0, other);
    const OVObjectRecord* record = Record(other);
    EXPECT_EQ(pasted.kind, record->kind);
    EXPECT_EQ(pasted.bounds.Width(), record->bounds.Width());
    EXPECT_EQ(pasted.bounds.Height(), record->bounds.Height());
    // A bitmap chosen in the dialog becomes a picture of the same kind and size as with the plain
    // command, not an embedded object.
    EXPECT_EQ(0, CountItemObjects(*Drawing()));
}

TEST_F(ContainerPasteTest, PasteOtherAsAnIconGivesAnUndoableItemDrawnAsTheIcon)
{
    OfferServersObject();
    PasteSpecialAnswer answer(0, false, IconOf(RGB(0, 0, 200)));
    // UndoSteps undoes and redoes for real, so it is called before the command and again after the
    // checks on the pasted object.
    const size_t steps = UndoSteps();
    Command(OVChartWindow::kPasteOtherCommand);
    Settle();
    EXPECT_EQ(1, answer.shown);
    const std::vector<OVObjectId> items = ListedOfKind(*Drawing(), kKindOleObject);
    ASSERT_EQ(1u, items.size());
    OVCntrItem* item = OVCntrItem::Of(*Record(items[0]));
    ASSERT_NE(nullptr, item);
    EXPECT_EQ(DWORD(DVASPECT_ICON), item->GetDrawAspect());
    EXPECT_TRUE(item->KeepsIconPicture());
    const VRect bounds = Record(items[0])->bounds;
    EXPECT_GT(bounds.Width(), 0);
    EXPECT_GT(bounds.Height(), 0);
    // Painting must leave the server's count alone and show blue in the middle of the object,
    // which is the icon's colour.
    const int drawsBefore = server.draws;
    DibSurface surface(600, 500);
    Paint(surface);
    EXPECT_EQ(drawsBefore, server.draws);
    const POINT scroll = view_->GetScrollPosition();
    EXPECT_EQ(RGB(0, 0, 200),
              surface.Pixel((bounds.left + bounds.right) / 2 - scroll.x, (bounds.top + bounds.bottom) / 2 - scroll.y));
    // The count ends by redoing the paste, so the undo that follows takes back just that one step.
    EXPECT_EQ(steps + 1, UndoSteps());
    ASSERT_TRUE(GetCommandCenter().Undo(view_));
    EXPECT_TRUE(ListedOfKind(*Drawing(), kKindOleObject).empty());
}

TEST_F(ContainerPasteTest, AFailedPasteOtherLeavesNoEmptyObject)
{
    OfferServersObject();
    // The object's data cannot be read by its program.
    server.failLoads = true;
    // The icon way is tried as well as the content way, since either could leave an item behind
    // after the server refuses to load. The dialog must have been shown in both, or the empty
    // drawing would prove nothing.
    for (bool icon : {false, true}) {
        PasteSpecialAnswer answer(0, false, icon ? IconOf(RGB(0, 0, 200)) : nullptr);
        Command(OVChartWindow::kPasteOtherCommand);
        Settle();
        EXPECT_EQ(1, answer.shown) << icon;
        EXPECT_EQ(0, CountItemObjects(*Drawing())) << icon;
        EXPECT_TRUE(Document()->GetItems().empty()) << icon;
    }
}

TEST_F(ContainerPasteTest, PasteOtherAsALinkMakesAnItemWithoutUndoEntry)
{
    OfferServersObject(true);
    PasteSpecialAnswer answer(0, true);
    // A pasted link is listed like any other item, but the number of undo steps stays the same. A
    // test that undoes after such a paste would reach the command before it.
    const size_t steps = UndoSteps();
    Command(OVChartWindow::kPasteOtherCommand);
    Settle();
    EXPECT_EQ(1, answer.shown);
    const std::vector<OVObjectId> items = ListedOfKind(*Drawing(), kKindOleObject);
    ASSERT_EQ(1u, items.size());
    EXPECT_NE(nullptr, OVCntrItem::Of(*Record(items[0])));
    EXPECT_EQ(steps, UndoSteps());
}

} // namespace

namespace {

TEST_F(ContainerItemTest, TheContextMenuGivesTheItemsVerbsUnderItsShortTypeNameAndMakesItTheViewsItem)
{
    OVCntrItem* item = NewItem();
    ASSERT_NE(nullptr, item);
    // The view's item is cleared and just the object is selected, so the item found at the end
    // must have been set by the menu code.
    view_->SetSelectedItem(nullptr);
    Drawing()->SelectAll(false);
    Drawing()->SelectObject(true, item->GetObjectId());
    std::vector<PopupMenuRequest> shown;
    // The handler records the request and returns 0, the answer for a menu closed without a
    // choice. It refers to a local list, so it is replaced again right after the call; the check
    // between is an EXPECT, which does not leave the test before that happens.
    auto previous = ModalSeam::SetPopupMenuHandler([&](const PopupMenuRequest& request) {
        shown.push_back(request);
        return 0u;
    });
    EXPECT_TRUE(view_->ShowObjectContextMenu(VPoint(10, 10)));
    ModalSeam::SetPopupMenuHandler(previous);
    ASSERT_EQ(1u, shown.size());
    const PopupMenuRequest& menu = shown.back();
    ASSERT_FALSE(menu.items.empty());
    ASSERT_EQ(menu.items.size(), menu.popupItems.size());
    EXPECT_TRUE(menu.states.back() & MF_POPUP);
    // The submenu carries a shorter name than the full one the server was registered with,
    // "Orvanta View Test Object".
    EXPECT_EQ("Test Object", menu.items.back().second);
    ASSERT_FALSE(menu.popupItems.back().empty());
    EXPECT_EQ((std::pair<UINT, std::string>(57872, "Edit")), menu.popupItems.back().front());
    // The verb comes first in either case; the number of entries after it depends on whether the
    // item can be activated.
    EXPECT_EQ(item->CanActivate() ? 2u : 1u, menu.popupItems.back().size());
    // Closed without a choice, the item stays the view's.
    EXPECT_EQ(item, view_->GetSelectedItem());
}

} // namespace
