// Pictures of drawings: the metafile picture and bitmap of a whole drawing, a
// selection and one embedded object, played back into DIB sections and
// compared with the chart view's own drawing at 100 %; the metafile's records
// read back with EnumMetaFile; objects drawn into a caller's port; the
// objects' bounds; and the pixel and HIMETRIC conversions.
#include <gtest/gtest.h>

#include "foundation/VMemoryHandle.h"
#include "foundation/VPatternBrushTable.h"
#include "foundation/imgPort.h"
#include "framework/AfxProfile.h"
#include "framework/CDocTemplate.h"
#include "framework/CMDIFrameWnd.h"
#include "framework/CWinApp.h"
#include "model/OVDataKey.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/VDBAccess.h"
#include "resources/resource.h"
#include "shell/OVChildFrame.h"
#include "storage/DrawingRendererInstall.h"
#include "storage/HimetricUnits.h"
#include "storage/OVCntrItem.h"
#include "storage/OVEmbeddedItemView.h"
#include "support/DibSurface.h"
#include "support/OleTestServer.h"
#include "support/StyledTextBlock.h"
#include "support/TempFolder.h"
#include "symbols/GroupSymbolManager.h"
#include "symbols/LineSymbolManager.h"
#include "symbols/OVObjectKind.h"
#include "symbols/SymbolManagerInstall.h"
#include "text/OVTextAttr.h"
#include "text/TEEditModality.h"
#include "view/ChartViewInstall.h"
#include "view/OVChartWindow.h"

#include <windows.h>
#include <oleidl.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Builds small drawings with known objects, renders them to a metafile picture or bitmap, plays
// the result into a DIB surface and counts the pixels that differ from what the chart view draws
// there. The fixture opens a fresh document per test or per case, and its helpers fill the current
// one, so object ids and records belong to the document opened last. Rectangles of type VRect run
// top, left, bottom, right, whereas RECT and RECTL run left, top, right, bottom. The expected
// frames follow from one rule: the managers' bounds reach 4 pixels beyond the rectangle placed.
// Surfaces often start out magenta, a colour the drawings do not use, so a pixel nobody painted
// shows up.
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);
const COLORREF kYellow = RGB(255, 255, 0);
const COLORREF kMagenta = RGB(255, 0, 255);
const COLORREF kItemGreen = RGB(0, 160, 0);


// One metafile record: its function and parameter words.
struct Record {
    WORD function;
    // The words after the record's header. A metafile stores call arguments last to first, so an
    // origin or extent reads y, then x.
    std::vector<WORD> params;
};

// EnumMetaFile calls this once per record; data carries the address of the vector to fill. The
// record is copied because GDI owns the memory behind it only for the length of the call.
int CALLBACK CollectRecord(HDC, HANDLETABLE*, METARECORD* record, int, LPARAM data)
{
    Record copy{record->rdFunction, {}};
    // rdSize counts words, not bytes, and includes the header: two words of size and one of
    // function. A record of 5 words therefore has 2 parameters. A size below 3 would wrap around
    // in the unsigned subtraction, so it counts as no parameters.
    const DWORD words = record->rdSize >= 3 ? record->rdSize - 3 : 0;
    copy.params.assign(record->rdParm, record->rdParm + words);
    reinterpret_cast<std::vector<Record>*>(data)->push_back(copy);
    // A zero here would stop the enumeration after the first record.
    return 1;
}

std::vector<Record> RecordsOf(HMETAFILE metafile)
{
    std::vector<Record> records;
    // EnumMetaFile wants a device context to hand on to the callback. Nothing is played into it,
    // so a bare memory context will do.
    HDC dc = ::CreateCompatibleDC(nullptr);
    ::EnumMetaFile(dc, metafile, CollectRecord, reinterpret_cast<LPARAM>(&records));
    ::DeleteDC(dc);
    return records;
}

// The string of an ExtTextOut record.
std::string TextOf(const Record& record)
{
    // Four words come before the string: y, x, the character count and the options. Other records
    // and shorter ones give an empty string, which matches no text looked for here.
    if (record.function != META_EXTTEXTOUT || record.params.size() < 4)
        return "";
    const size_t count = record.params[2];
    // The clip rectangle's four words are in the record only when one of the two options is set.
    // The string then begins at word 8 instead of 4.
    const size_t start = (record.params[3] & (ETO_OPAQUE | ETO_CLIPPED)) ? 8 : 4;
    std::string text;
    // Two characters share a word, the low byte first: "Beta" takes two words, with B in the low
    // half of the first and e in its high half. The second condition keeps a count larger than the
    // record from reading past its end.
    for (size_t i = 0; i < count && start + i / 2 < record.params.size(); ++i)
        text += char(i % 2 ? record.params[start + i / 2] >> 8 : record.params[start + i / 2] & 0xFF);
    return text;
}

// The character advances of an ExtTextOut record; empty without them.
std::vector<int> AdvancesOf(const Record& record)
{
    if (record.function != META_EXTTEXTOUT || record.params.size() < 4)
        return {};
    const size_t count = record.params[2];
    // The string is padded to a whole word, so its length is rounded up. The 7 characters of
    // "WiWiWiW" fill 4 words, and without a rectangle the advances start at word 4 + 4 = 8.
    const size_t start = ((record.params[3] & (ETO_OPAQUE | ETO_CLIPPED)) ? 8 : 4) + (count + 1) / 2;
    // The advance array is optional in the record. If it is missing or cut short, the result is
    // empty, never a partial list.
    if (record.params.size() < start + count)
        return {};
    std::vector<int> advances;
    // Advances are signed 16-bit values; without the cast a negative one would turn into a large
    // positive number.
    for (size_t i = 0; i < count; ++i)
        advances.push_back(int16_t(record.params[start + i]));
    return advances;
}

// Counts the records whose whole string equals the text; a text split over two records would not
// be found. The text must not be empty, since each record that is not a text yields an empty
// string and would match.
int CountTexts(const std::vector<Record>& records, const std::string& text)
{
    int count = 0;
    for (const Record& record : records)
        count += TextOf(record) == text;
    return count;
}

// Gives the first record with this function, or null. The pointer leads into the vector passed in
// and is valid only as long as that vector lives unchanged.
const Record* Find(const std::vector<Record>& records, WORD function)
{
    for (const Record& record : records)
        if (record.function == function)
            return &record;
    return nullptr;
}

// A metafile picture block, read and owned for one test.
class Picture {
public:
    // Takes over the block and the metafile in it. A null handle is allowed and leaves info all
    // zero, so a failed rendering can be wrapped and then tested with operator bool.
    explicit Picture(HANDLE block) : block_(static_cast<HGLOBAL>(block))
    {
        if (const auto* picture = block_ ? static_cast<const METAFILEPICT*>(::GlobalLock(block_)) : nullptr) {
            // The structure is copied out so that the block need not stay locked. A test can then
            // check the block's lock count and still use the metafile handle.
            info = *picture;
            ::GlobalUnlock(block_);
        }
    }
    ~Picture()
    {
        // Freeing the block does not free the metafile whose handle it holds, so both have to be
        // released.
        if (info.hMF)
            ::DeleteMetaFile(info.hMF);
        if (block_)
            ::GlobalFree(block_);
    }
    // A copy would delete the same metafile and free the same block a second time.
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // Both parts are needed: a block with a null metafile handle counts as no picture.
    explicit operator bool() const { return block_ && info.hMF; }
    HGLOBAL Block() const { return block_; }
    std::vector<Record> Records() const { return RecordsOf(info.hMF); }
    // Played 1:1 into a surface of the frame's size.
    void PlayInto(DibSurface& surface, int width, int height) const
    {
        HDC dc = surface.DC();
        // The viewport extent can be set only in a scaling map mode, so the mode comes first. The
        // metafile brings its own window origin and extent; with a viewport of the same size, one
        // drawing unit becomes one pixel. Playing also leaves origins and a clip region behind in
        // the context, and these are reset afterwards so that the surface can be read and drawn on
        // again.
        const int oldMode = ::SetMapMode(dc, MM_ANISOTROPIC);
        ::SetViewportExtEx(dc, width, height, nullptr);
        ::PlayMetaFile(dc, info.hMF);
        ::SetMapMode(dc, oldMode);
        ::SetViewportOrgEx(dc, 0, 0, nullptr);
        ::SetWindowOrgEx(dc, 0, 0, nullptr);
        ::SelectClipRgn(dc, nullptr);
    }

    // Stays all zero when there was no block, which is what the destructor and operator bool test
    // for.
    METAFILEPICT info = {};

private:
    HGLOBAL block_;
};

// Copies from the bitmap's top-left corner over the size of the surface; surface pixels beyond a
// smaller bitmap are not copied from it.
void CopyBitmapInto(HBITMAP bitmap, DibSurface& surface)
{
    HDC memory = ::CreateCompatibleDC(surface.DC());
    // The bitmap must not be selected in another context at this time. It is deselected again
    // below, because the callers delete it straight afterwards and GDI does not delete a bitmap
    // that is still selected.
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(surface.DC(), 0, 0, surface.Width(), surface.Height(), memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
}

SIZE BitmapSize(HBITMAP bitmap)
{
    // Zeroed first, so a handle that GetObject refuses gives a size of 0 x 0, which no test
    // expects.
    BITMAP info = {};
    ::GetObjectA(bitmap, sizeof info, &info);
    return SIZE{info.bmWidth, info.bmHeight};
}

// Pixels of `area` in which the two surfaces differ.
int Differences(const DibSurface& a, const DibSurface& b, const RECT& area)
{
    int count = 0;
    // The right and bottom edges are excluded, as in GDI, so the area 0, 0, 400, 300 covers
    // exactly 120000 pixels.
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            count += a.Pixel(x, y) != b.Pixel(x, y);
    return count;
}

// The number of pixels that are not exactly the background colour. It guards comparisons that two
// blank surfaces would also pass.
int Inked(const DibSurface& surface, COLORREF background)
{
    return surface.Width() * surface.Height() - surface.CountPixels(background);
}

// A view object that records what it is asked to draw and paints its bounds.
class RecordingViewObject : public IViewObject2 {
public:
    struct Call {
        DWORD aspect;
        LONG index;
        RECTL bounds;
        RECTL window;
        // Tells a null window rectangle apart from one of all zeros, since both leave the same
        // values in window.
        bool hadWindow;
        // Whether the context was a metafile's, which tells the metafile rendering from the bitmap
        // one.
        bool metafileContext;
    };
    std::vector<Call> calls;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override
    {
        // No reference is counted for the pointer handed out, because the counts below are
        // constants.
        if (riid == IID_IUnknown || riid == IID_IViewObject || riid == IID_IViewObject2) {
            *out = this;
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The object is a plain member of the item that holds it, so its lifetime is that of the item.
    // The fixed counts mean that Release can never delete it, however often it is called.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE Draw(DWORD aspect, LONG index, void*, DVTARGETDEVICE*, HDC, HDC dc, LPCRECTL bounds,
                                   LPCRECTL window, BOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR) override
    {
        // The call is noted before anything is painted, with null rectangles stored as zeros, so
        // even a call without bounds is counted.
        Call call{aspect, index, bounds ? *bounds : RECTL{}, window ? *window : RECTL{}, window != nullptr,
                  ::GetObjectType(dc) == OBJ_METADC};
        calls.push_back(call);
        if (bounds) {
            const RECT r = {bounds->left, bounds->top, bounds->right, bounds->bottom};
            // Green is used for nothing else in these tests, so a green pixel proves that the
            // item's own drawing reached the surface, and at the place it was given.
            HBRUSH brush = ::CreateSolidBrush(kItemGreen);
            ::FillRect(dc, &r, brush);
            ::DeleteObject(brush);
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE**) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Freeze(DWORD, LONG, void*, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unfreeze(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetAdvise(DWORD, DWORD, IAdviseSink*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetAdvise(DWORD*, DWORD*, IAdviseSink**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetExtent(DWORD, LONG, DVTARGETDEVICE*, SIZEL*) override { return E_NOTIMPL; }
};

// An item with no OLE server behind it. Rendering reaches the view through GetViewObject, and a
// test then reads the recorded calls from the same member.
class RecordingItem : public OVEmbeddedItemView {
public:
    explicit RecordingItem(bool icon) : icon_(icon) {}
    IViewObject2* GetViewObject() override { return &view; }
    bool KeepsIconPicture() override { return icon_; }
    RecordingViewObject view;

private:
    bool icon_;
};

bool SameRect(const RECTL& r, LONG left, LONG top, LONG right, LONG bottom)
{
    return r.left == left && r.top == top && r.right == right && r.bottom == bottom;
}

class RenderApp : public CWinApp {
public:
    // CWinApp takes the application name here; no message loop is run by these tests.
    RenderApp() : CWinApp("Orvanta Render Tests") {}
};

class RenderPicturesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first, so that settings read or written from here on go to the temporary folder.
        AfxProfile::SetFileName(folder.File("Orvanta.ini"));
        // The three installers register how documents get their symbol managers, chart views and
        // renderers. They have to run before the first document is opened, as must the loading of
        // the pattern brushes that patterned fills draw with.
        InstallSymbolManagers();
        InstallChartViews();
        InstallDrawingRenderers();
        LoadPatternBrushes(::GetModuleHandleA(nullptr));
        docTemplate = new CMultiDocTemplate(IDR_DOCTYPE, RUNTIME_CLASS(OVDocument), RUNTIME_CLASS(OVChildFrame),
                                            RUNTIME_CLASS(OVChartWindow));
        app.AddDocTemplate(docTemplate);
        // The frame exists before any document, because each document window is opened as an MDI
        // child inside it.
        mainFrame = new CMDIFrameWnd;
        app.m_pMainWnd = mainFrame;
        ASSERT_TRUE(mainFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        ::SetWindowPos(mainFrame->m_hWnd, nullptr, 0, 0, 900, 700, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        ASSERT_TRUE(OpenDocument());
    }
    void TearDown() override
    {
        // Documents go first, while the frame, the brushes and the manager hooks they were opened
        // with are still there. The hooks are emptied only afterwards, which also undoes what a
        // single test put in their place.
        app.CloseAllDocuments(false);
        if (app.m_pMainWnd)
            app.m_pMainWnd->DestroyWindow();
        MSG message;
        // Takes out a quit message left by the closing of the main window. Left in the thread's
        // queue, it would end a later message loop of the same process.
        while (::PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        OVDocument::SetRenderHooks(OVDocument::RenderHooks());
        FreePatternBrushes();
        OVDocument::SetSymbolManagerHooks(OVDocument::SymbolManagerHooks());
        AfxProfile::SetFileName("Orvanta.ini");
    }

    // A new document in a window of its own, its drawing 400 x 300, white,
    // without grid, page breaks or title.
    bool OpenDocument()
    {
        // Points document and view at the new document. Earlier ones stay open until TearDown, but
        // the helpers no longer reach them.
        document = dynamic_cast<OVDocument*>(docTemplate->OpenDocumentFile(nullptr));
        view = document ? document->GetFirstChartView() : nullptr;
        if (!view)
            return false;
        OVDocDefaults* defaults = document->GetDefaults();
        // These decorations belong to the screen view. With them on, the view would differ from
        // the pictures for reasons the tests are not about.
        defaults->gridVisible = 0;
        defaults->pageBreaksShown = 0;
        defaults->drawingTitlesShown = 0;
        // VPoint takes the height first: 300 high and 400 wide.
        Top()->SetSize(VPoint(300, 400));
        // Fill 3 is a solid fill in the background colour.
        Top()->stored.backgroundFill = 3;
        Top()->stored.background = VColor::kWhite;
        return true;
    }
    // Looked up afresh on each call, so it follows OpenDocument to the new document.
    OVDrawing* Top() const { return document->GetDrawing(document->GetRootDrawing()); }
    OVObjectRecord* RecordOf(OVObjectId id) const { return Top()->GetObject(id); }

    // Creates an object with a plain look: solid fill, solid black pen of width 1 and no shadow.
    // Tests then change single fields of its record. The rectangle is stored as given; the bounds
    // its manager reports are 4 larger on each side, so 20, 20, 80, 140 is drawn within 16, 16,
    // 84, 144.
    OVObjectId Place(int32_t kind, VRect rect, COLORREF fill = kBlue)
    {
        const OVObjectId id = Top()->NewObject(kind);
        OVObjectRecord* record = Top()->GetObject(id);
        record->bounds = rect;
        // A shadow would be one more thing to draw around the rectangle, so it is off unless a
        // test asks for it.
        record->shadowStyle = 0;
        record->fillColor = VColor::FromColorRef(fill);
        record->fillKind = 3;
        record->penColor = VColor::kBlack;
        record->penKind = 3;
        record->penWidth = 1;
        return id;
    }
    // Writes the text block into the field that the document reserves for symbol text. A failed
    // ASSERT in here leaves only this helper, not the test that called it; the test is still
    // marked as failed.
    void Label(OVObjectId id, const std::string& text, int32_t size = 10)
    {
        const std::vector<uint8_t> label = LabelTextBlock(text, size);
        ASSERT_FALSE(label.empty());
        const uint32_t field = uint32_t(document->GetDataKeyField(kKeySymbolText));
        ASSERT_TRUE(document->GetFieldsDatabase()->SetField(RecordOf(id)->fieldsRecord, field, label.data(),
                                                            uint32_t(label.size())));
    }
    // Ties the group together from both sides: each member's record names the group, and the
    // group's manager holds the member list.
    OVObjectId Group(const std::vector<OVObjectId>& members)
    {
        auto* groups = static_cast<GroupSymbolManager*>(document->GetSymbolManager(kKindGroup));
        const OVObjectId group = Top()->NewObject(kKindGroup);
        std::vector<GroupSymbolManager::Member> entries;
        for (OVObjectId id : members) {
            // The member's present bounds go into the list, so members must be placed before they
            // are grouped.
            entries.push_back({id, RecordOf(id)->bounds});
            RecordOf(id)->groupId = group;
        }
        EXPECT_TRUE(groups->SetMembers(Top()->GetNumber(), group, entries));
        return group;
    }
    OVObjectId Line(int32_t kind, std::vector<OVLinePoint> points)
    {
        const OVObjectId id = Top()->NewObject(kind);
        OVObjectRecord* record = RecordOf(id);
        // The line kinds used here share one manager, so the slot of the connecting line serves
        // for the others too.
        auto* lines = static_cast<LineSymbolManager*>(document->GetSymbolManager(kKindConnectingLine));
        EXPECT_TRUE(lines->SetPathPoints(record->fieldsRecord, points.data(), int32_t(points.size())));
        // Derived from the same points, because storing the path does not by itself fill in the
        // bounds set here, and an object set is cut to bounds.
        record->bounds = LineSymbolManager::GetLinePointsBounds(points.data(), int32_t(points.size()));
        record->shadowStyle = 0;
        record->penColor = VColor::kBlack;
        record->penKind = 3;
        record->penWidth = 2;
        return id;
    }
    void Select(std::initializer_list<OVObjectId> ids)
    {
        // Clears the old selection first, so that exactly the given objects are selected
        // afterwards.
        Top()->SelectAll(false);
        for (OVObjectId id : ids)
            Top()->SelectObject(true, id);
    }

    // The chart view's own drawing at 100 % of `area`, its top-left at the
    // surface's (0, 0).
    void ViewDrawing(DibSurface& surface, const VRect& area)
    {
        ::SetViewportOrgEx(surface.DC(), -area.left, -area.top, nullptr);
        // The viewport origin was moved before this, so that the area's corner lands on the
        // surface's corner. For an area with top 100 and left 200 the origin is -200, -100, and
        // the point x 204, y 104 comes out at 4, 4. Origin and clip region are put back after the
        // port is done, since callers go on to read the surface.
        imgPort port;
        port.BeginDraw(surface.DC(), nullptr, false);
        port.SetZoom(100);
        // The view takes a pointer to the update rectangle, so it gets a copy and the caller's
        // area stays as it was.
        VRect update = area;
        // The background goes first; drawn later it would cover the objects.
        view->DrawBackground(&port, &update);
        view->DrawObjects(&port, &update);
        port.EndDraw();
        ::SetViewportOrgEx(surface.DC(), 0, 0, nullptr);
        ::SelectClipRgn(surface.DC(), nullptr);
    }

    // Declared before app and therefore destroyed after it, so the folder with the profile file
    // outlasts the application object.
    TempFolder folder;
    RenderApp app;
    CMDIFrameWnd* mainFrame = nullptr;
    CMultiDocTemplate* docTemplate = nullptr;
    OVDocument* document = nullptr;
    OVChartWindow* view = nullptr;
};

// ---- Frames and the picture block ---------------------------------------------------

// The object set is every listed object, as a transfer document holds the
// copied selection; with the unlocked-only switch the locked ones stay out.
TEST_F(RenderPicturesTest, AnObjectSetIsCutToItsBoundsAndTheBlockIsTheCallersInHimetric)
{
    // Bounds as the managers give them: the rectangles grown by 4.
    Place(kKindRectangle, VRect(104, 204, 150, 260));
    // Grown by 4, this is 166, 226, 200, 328, and the rectangle above is 100, 200, 154, 264. Their
    // union gives the frame expected below: top 100, left 200, bottom 200, right 328.
    Place(kKindOval, VRect(170, 230, 196, 324));
    // If this one were counted, the frame would start at 6, 6 instead of 100, 200, and the window
    // origin below would show it.
    const OVObjectId locked = Place(kKindRectangle, VRect(10, 10, 40, 40));
    RecordOf(locked)->flags |= OVObjectRecord::kLocked;
    // The second argument asks for the whole drawing, here 0 for the object set; the third leaves
    // locked objects out.
    Picture picture(document->RenderDrawing(CF_METAFILEPICT, 0, 1, 0));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture.info.mm, MM_ANISOTROPIC);
    // The low byte of GlobalFlags is the lock count.
    EXPECT_EQ(::GlobalFlags(picture.Block()) & GMEM_LOCKCOUNT, 0u) << "handed over unlocked";
    const VRect frame(100, 200, 200, 328);
    // The expected extents come from the same conversion as the block's, so the check holds at any
    // screen resolution.
    EXPECT_EQ(picture.info.xExt, PixelsToHimetricX(nullptr, frame.Width()));
    EXPECT_EQ(picture.info.yExt, PixelsToHimetricY(nullptr, frame.Height()));
    const std::vector<Record> records = picture.Records();
    const Record* origin = Find(records, META_SETWINDOWORG);
    const Record* extent = Find(records, META_SETWINDOWEXT);
    ASSERT_TRUE(origin && extent);
    // The window keeps the drawing's own coordinates: the objects are recorded where they stand,
    // and the origin shifts them into the picture.
    EXPECT_EQ(origin->params, (std::vector<WORD>{100, 200})) << "y, then x";
    EXPECT_EQ(extent->params, (std::vector<WORD>{WORD(frame.Height()), WORD(frame.Width())}));

    // Played back, the objects fill the picture without the margin above and
    // to the left, as the view shows them; the locked box is not in it.
    DibSurface played(frame.Width(), frame.Height(), kMagenta);
    picture.PlayInto(played, frame.Width(), frame.Height());
    DibSurface shown(frame.Width(), frame.Height());
    ViewDrawing(shown, frame);
    // This pixel is x 220, y 120 in the drawing, inside the first rectangle. It makes sure that
    // the two equal surfaces are not both empty.
    EXPECT_EQ(played.Pixel(20, 20), kBlue);
    EXPECT_EQ(Differences(played, shown, RECT{0, 0, frame.Width(), frame.Height()}), 0);
}

TEST_F(RenderPicturesTest, AWholeDrawingHasTheDrawingsSizeEvenWithoutObjects)
{
    // The size comes from the drawing, not from objects, so no bounds are needed and an empty
    // drawing still gives a picture.
    Picture empty(document->RenderDrawing(CF_METAFILEPICT, 1, 0, 0));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty.info.xExt, PixelsToHimetricX(nullptr, 400));
    EXPECT_EQ(empty.info.yExt, PixelsToHimetricY(nullptr, 300));
    const std::vector<Record> records = empty.Records();
    ASSERT_TRUE(Find(records, META_SETWINDOWEXT));
    EXPECT_EQ(Find(records, META_SETWINDOWEXT)->params, (std::vector<WORD>{300, 400}));
    ASSERT_TRUE(Find(records, META_SETWINDOWORG));
    EXPECT_EQ(Find(records, META_SETWINDOWORG)->params, (std::vector<WORD>{0, 0}));

    HBITMAP bitmap = static_cast<HBITMAP>(document->RenderDrawing(CF_BITMAP, 1, 0, 0));
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(BitmapSize(bitmap).cx, 400);
    EXPECT_EQ(BitmapSize(bitmap).cy, 300);
    ::DeleteObject(bitmap);
}

TEST_F(RenderPicturesTest, AnEmptySetGivesNoPicture)
{
    EXPECT_EQ(document->RenderDrawing(CF_METAFILEPICT, 0, 0, 0), nullptr);
    EXPECT_EQ(document->RenderDrawing(CF_BITMAP, 0, 0, 0), nullptr);
    const OVObjectId gone = Place(kKindRectangle, VRect(50, 50, 80, 80));
    // The object keeps its record but leaves the list, and rendering goes by the list.
    Top()->SetObjectListed(false, gone);
    EXPECT_EQ(document->RenderDrawing(CF_METAFILEPICT, 0, 0, 0), nullptr) << "an unlisted object is no object";
    // Only a locked object, and unlocked ones asked for.
    const OVObjectId locked = Place(kKindRectangle, VRect(10, 10, 40, 40));
    RecordOf(locked)->flags |= OVObjectRecord::kLocked;
    EXPECT_EQ(document->RenderDrawing(CF_METAFILEPICT, 0, 1, 0), nullptr);
    EXPECT_EQ(document->RenderDrawing(CF_BITMAP, 0, 1, 0), nullptr);
    // The same drawing with the switch off: the locked object now counts, so the nulls above came
    // from the switch and not from the object.
    Picture withLocked(document->RenderDrawing(CF_METAFILEPICT, 0, 0, 0));
    EXPECT_TRUE(withLocked);
}

// A manager that knows no bounds.
class BoundlessManager : public SymbolManager {
public:
    bool GetBounds(int32_t, OVObjectId, VRect*) override { return false; }
};

bool MakeBoundlessManagers(OVDocument& document, SymbolManager* slots[kManagerSlotCount])
{
    // Only the plain kinds have a manager, and it refuses bounds.
    slots[kBaseManagerSlot] = new BoundlessManager;
    // The other slots are left as they were passed in, so a kind that needs one of them finds no
    // manager.
    return slots[kBaseManagerSlot]->AttachDocument(&document);
}

TEST_F(RenderPicturesTest, AMissingManagerOrRefusedBoundsGivesNoPicture)
{
    OVDocument::SymbolManagerHooks hooks;
    hooks.make = &MakeBoundlessManagers;
    // The manager made with new above is given up through this hook when its document goes.
    hooks.destroy = &ReleaseDocumentManager;
    OVDocument::SetSymbolManagerHooks(hooks);
    // Managers are made when a document is opened, so the hooks take effect only in a document
    // opened after they are set.
    ASSERT_TRUE(OpenDocument());
    const OVObjectId box = Place(kKindRectangle, VRect(10, 10, 40, 40));
    EXPECT_EQ(document->RenderDrawing(CF_METAFILEPICT, 0, 0, 0), nullptr) << "bounds refused";
    EXPECT_EQ(document->RenderDrawing(CF_BITMAP, 0, 0, 0), nullptr) << "bounds refused";
    // The one-object form asks for the object's bounds as well, so it fails in the same way.
    EXPECT_EQ(Top()->RenderMetafilePict(false, false, box), nullptr) << "bounds refused";
    Picture whole(document->RenderDrawing(CF_METAFILEPICT, 1, 0, 0));
    EXPECT_TRUE(whole) << "a whole drawing needs no bounds";

    // Made by hand instead of with Line, because that helper needs the line manager, which is
    // absent here. Unlike refused bounds, a missing manager makes even the whole drawing fail,
    // since the object cannot be drawn.
    const OVObjectId line = Top()->NewObject(kKindConnectingLine);
    RecordOf(line)->bounds = VRect(50, 50, 51, 90);
    EXPECT_EQ(document->RenderDrawing(CF_METAFILEPICT, 1, 0, 0), nullptr) << "the line has no manager";
    EXPECT_EQ(document->RenderDrawing(CF_BITMAP, 1, 0, 0), nullptr) << "the line has no manager";
}

TEST_F(RenderPicturesTest, ABitmapTooLargeToMakeGivesNull)
{
    // 32000 x 32000 pixels at 4 bytes each are about 4.1 billion bytes, more than GDI will make a
    // bitmap of. The failure has to come back as null.
    Top()->SetSize(VPoint(32000, 32000));
    Place(kKindRectangle, VRect(10, 10, 40, 40));
    EXPECT_EQ(document->RenderDrawing(CF_BITMAP, 1, 0, 0), nullptr);
}

// ---- Backgrounds -------------------------------------------------------------------

TEST_F(RenderPicturesTest, PicturesAndItemsLeaveASelectionTransparentOnlyInTheMetafile)
{
    Top()->stored.background = VColor::FromColorRef(kYellow);
    RecordingItem item(false);
    // The handle is still null here; it is filled in once the recording is closed, and only then
    // is the structure copied into the block.
    METAFILEPICT inner = {MM_ANISOTROPIC, 100, 100, nullptr};
    HDC recorder = ::CreateMetaFileA(nullptr);
    ::SetWindowExtEx(recorder, 100, 100, nullptr);
    HBRUSH red = ::CreateSolidBrush(kRed);
    RECT all = {0, 0, 100, 100};
    ::FillRect(recorder, &all, red);
    ::DeleteObject(red);
    inner.hMF = ::CloseMetaFile(recorder);
    HGLOBAL innerBlock = ::GlobalAlloc(GMEM_MOVEABLE, sizeof inner);
    *static_cast<METAFILEPICT*>(::GlobalLock(innerBlock)) = inner;
    ::GlobalUnlock(innerBlock);

    struct Case {
        const char* name;
        int32_t kind;
        bool transparent;
    };
    // A selection of symbols brings its background along in the metafile, whereas one with a
    // metafile picture or an embedded item lets the target show through. A bitmap cannot be
    // transparent, so it has the background in each case.
    for (const Case c : {Case{"symbol", kKindRectangle, false}, Case{"metafile picture", kKindMetafile, true},
                         Case{"embedded item", kKindOleObject, true}}) {
        ASSERT_TRUE(OpenDocument());
        Top()->stored.background = VColor::FromColorRef(kYellow);
        const OVObjectId id = Place(c.kind, VRect(54, 64, 100, 120));
        if (c.kind == kKindMetafile)
            RecordOf(id)->pictureData = uint32_t(reinterpret_cast<uintptr_t>(innerBlock));
        if (c.kind == kKindOleObject)
            OVEmbeddedItemView::Attach(*RecordOf(id), &item);
        // The placed rectangle grown by 4 on each side: 64 wide and 54 high.
        const VRect frame(50, 60, 104, 124);

        Picture picture(document->RenderDrawing(CF_METAFILEPICT, 0, 0, 0));
        ASSERT_TRUE(picture) << c.name;
        DibSurface played(frame.Width(), frame.Height(), kMagenta);
        picture.PlayInto(played, frame.Width(), frame.Height());
        // Pixel 1, 1 lies in the margin of 4 between the frame and the object, so it shows only
        // what is behind the object.
        EXPECT_EQ(played.Pixel(1, 1), c.transparent ? kMagenta : kYellow) << c.name;

        HBITMAP bitmap = static_cast<HBITMAP>(document->RenderDrawing(CF_BITMAP, 0, 0, 0));
        ASSERT_TRUE(bitmap) << c.name;
        EXPECT_EQ(BitmapSize(bitmap).cx, frame.Width());
        DibSurface copied(frame.Width(), frame.Height(), kMagenta);
        CopyBitmapInto(bitmap, copied);
        ::DeleteObject(bitmap);
        EXPECT_EQ(copied.Pixel(1, 1), kYellow) << c.name;
        EXPECT_EQ(copied.Pixel(frame.Width() - 1, frame.Height() - 1), kYellow) << c.name;
        // Whatever the object is, it is drawn.
        EXPECT_NE(copied.Pixel(30, 25), kYellow) << c.name;
        EXPECT_NE(played.Pixel(30, 25), kMagenta) << c.name;
    }
    ::GlobalFree(innerBlock);
    ::DeleteMetaFile(inner.hMF);
}

TEST_F(RenderPicturesTest, AWholeDrawingShowsItsBackgroundAsTheViewDoes)
{
    struct Case {
        const char* name;
        int32_t fill;
        COLORREF colour;
    };
    for (const Case c : {Case{"solid", 3, kYellow}, Case{"no fill", 1, kYellow}, Case{"white", 2, kRed},
                         Case{"pattern", 6, kRed}}) {
        ASSERT_TRUE(OpenDocument());
        // Height 60 and width 80, which is why the surfaces below are 80 x 60.
        Top()->SetSize(VPoint(60, 80));
        Top()->stored.backgroundFill = c.fill;
        Top()->stored.background = VColor::FromColorRef(c.colour);
        Place(kKindRectangle, VRect(20, 20, 40, 60));
        DibSurface shown(80, 60, kMagenta);
        ViewDrawing(shown, VRect(0, 0, 60, 80));
        Picture picture(document->RenderDrawing(CF_METAFILEPICT, 1, 0, 0));
        ASSERT_TRUE(picture);
        DibSurface played(80, 60, kMagenta);
        picture.PlayInto(played, 80, 60);
        HBITMAP bitmap = static_cast<HBITMAP>(document->RenderDrawing(CF_BITMAP, 1, 0, 0));
        ASSERT_TRUE(bitmap);
        DibSurface copied(80, 60, kMagenta);
        CopyBitmapInto(bitmap, copied);
        ::DeleteObject(bitmap);
        const RECT all = {0, 0, 80, 60};
        // Without this check, an area that both the view and the picture failed to paint would be
        // magenta on each surface and count as equal.
        EXPECT_EQ(shown.CountPixels(kMagenta), 0) << c.name;
        EXPECT_EQ(Differences(played, shown, all), 0) << c.name;
        EXPECT_EQ(Differences(copied, shown, all), 0) << c.name;
    }
}

// ---- The pictures look like the view ----------------------------------------------------

TEST_F(RenderPicturesTest, PlayedBackBothPicturesMatchTheViewAtOneHundredPercent)
{
    // A bitmap of four by four pixels, red with one blue corner, so that a picture played upside
    // down or mirrored would differ. It is made compatible with the screen and outlives the
    // surface it is filled from.
    HBITMAP small = nullptr;
    {
        DibSurface source(4, 4, kRed);
        ::SetPixel(source.DC(), 0, 0, kBlue);
        HDC screen = ::GetDC(nullptr);
        small = ::CreateCompatibleBitmap(screen, 4, 4);
        ::ReleaseDC(nullptr, screen);
        HDC memory = ::CreateCompatibleDC(source.DC());
        HGDIOBJ old = ::SelectObject(memory, small);
        ::BitBlt(memory, 0, 0, 4, 4, source.DC(), 0, 0, SRCCOPY);
        ::SelectObject(memory, old);
        ::DeleteDC(memory);
    }
    struct Case {
        const char* name;
        // Run inside the loop, after a new document has been opened, so each case starts with an
        // empty drawing.
        std::function<void()> build;
    };
    const std::vector<Case> cases = {
        {"plain symbols",
         [&] {
             Place(kKindRectangle, VRect(20, 20, 80, 140));
             Place(kKindOval, VRect(100, 40, 180, 200), kRed);
             const OVObjectId round = Place(kKindRoundRect, VRect(200, 220, 260, 380), kYellow);
             RecordOf(round)->penWidth = 3;
             const OVObjectId patterned = Place(kKindRectangle, VRect(30, 240, 90, 380), kRed);
             RecordOf(patterned)->fillKind = 7;
             const OVObjectId shadowed = Place(kKindRectangle, VRect(200, 30, 250, 120), kYellow);
             RecordOf(shadowed)->shadowStyle = 3;
             RecordOf(shadowed)->shadowColor = VColor::kBlack;
         }},
        {"turned and mirrored symbols",
         [&] {
             const OVObjectId turned = Place(kKindHalfOvalTop, VRect(40, 40, 120, 100));
             RecordOf(turned)->flags |= 1;
             const OVObjectId mirrored = Place(kKindHalfOvalLeft, VRect(40, 200, 100, 320), kRed);
             RecordOf(mirrored)->flags |= OVObjectRecord::kMirrored;
             const OVObjectId both = Place(kKindHalfOvalBottom, VRect(160, 200, 260, 260), kYellow);
             RecordOf(both)->flags |= 3 | OVObjectRecord::kMirrored;
         }},
        {"lines with arrowheads",
         [&] {
             const OVObjectId free = Line(kKindLine, {OVLinePoint(30, 30), OVLinePoint(30, 200), OVLinePoint(120, 200)});
             RecordOf(free)->beginLineEnd = 3;
             RecordOf(free)->endLineEnd = 5;
             const OVObjectId open = Line(kKindOpenLine, {OVLinePoint(200, 40), OVLinePoint(260, 300)});
             RecordOf(open)->endLineEnd = 2;
             RecordOf(open)->penWidth = 4;
             Place(kKindRectangle, VRect(150, 250, 190, 350));
         }},
        {"groups",
         [&] {
             const OVObjectId a = Place(kKindRectangle, VRect(40, 40, 90, 140));
             const OVObjectId b = Place(kKindOval, VRect(100, 80, 160, 200), kRed);
             Group({a, b});
             const OVObjectId c = Place(kKindRoundRect, VRect(180, 240, 240, 360), kYellow);
             const OVObjectId d = Place(kKindRectangle, VRect(200, 60, 260, 180));
             Group({c, d});
         }},
        {"pictures",
         [&] {
             const OVObjectId picture = Place(kKindBitmap, VRect(30, 30, 110, 130));
             // The record keeps the handle as a 32-bit number, which is enough for a GDI handle.
             // The bitmap must exist until the last case has been drawn, hence its deletion after
             // the loop.
             RecordOf(picture)->pictureData = uint32_t(reinterpret_cast<uintptr_t>(small));
             Place(kKindRectangle, VRect(150, 200, 250, 350), kYellow);
         }},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(OpenDocument());
        c.build();
        const VRect whole(0, 0, 300, 400);
        const RECT all = {0, 0, 400, 300};
        DibSurface shown(400, 300, kMagenta);
        ViewDrawing(shown, whole);
        // Two blank surfaces would agree as well. At least 2001 of the 120000 pixels have to be
        // inked before the comparison means anything.
        ASSERT_GT(Inked(shown, kWhite), 2000) << c.name << ": the case draws something";

        Picture picture(document->RenderDrawing(CF_METAFILEPICT, 1, 0, 0));
        ASSERT_TRUE(picture) << c.name;
        DibSurface played(400, 300, kMagenta);
        picture.PlayInto(played, 400, 300);
        EXPECT_EQ(Differences(played, shown, all), 0) << c.name << ": metafile";

        HBITMAP bitmap = static_cast<HBITMAP>(document->RenderDrawing(CF_BITMAP, 1, 0, 0));
        ASSERT_TRUE(bitmap) << c.name;
        DibSurface copied(400, 300, kMagenta);
        CopyBitmapInto(bitmap, copied);
        ::DeleteObject(bitmap);
        EXPECT_EQ(Differences(copied, shown, all), 0) << c.name << ": bitmap";

        // The objects as a set, at their own frame.
        const VRect frame = Top()->GetObjectsBounds(false);
        Picture set(document->RenderDrawing(CF_METAFILEPICT, 0, 0, 0));
        ASSERT_TRUE(set) << c.name;
        DibSurface cut(frame.Width(), frame.Height(), kMagenta);
        set.PlayInto(cut, frame.Width(), frame.Height());
        DibSurface shownCut(frame.Width(), frame.Height(), kMagenta);
        ViewDrawing(shownCut, frame);
        // The view paints its white background over the magenta, so equality also shows that the
        // set's metafile paints the background itself for these kinds.
        EXPECT_EQ(Differences(cut, shownCut, RECT{0, 0, frame.Width(), frame.Height()}), 0)
            << c.name << ": object set";
    }
    ::DeleteObject(small);
}

TEST_F(RenderPicturesTest, TextGreekedOnScreenIsTextInBothPictures)
{
    const OVObjectId box = Place(kKindRectangle, VRect(20, 20, 80, 200), kWhite);
    // At size 5 the view draws a bar in place of letters; this is the difference the test is built
    // on.
    Label(box, "Tiny words here", 5);
    const RECT all = {0, 0, 400, 300};
    DibSurface shown(400, 300);
    ViewDrawing(shown, VRect(0, 0, 300, 400));

    Picture picture(document->RenderDrawing(CF_METAFILEPICT, 1, 0, 0));
    ASSERT_TRUE(picture);
    // The text is in the metafile as one text record, not as a filled bar.
    EXPECT_EQ(CountTexts(picture.Records(), "Tiny words here"), 1);
    DibSurface played(400, 300);
    picture.PlayInto(played, 400, 300);

    HBITMAP bitmap = static_cast<HBITMAP>(document->RenderDrawing(CF_BITMAP, 1, 0, 0));
    ASSERT_TRUE(bitmap);
    DibSurface copied(400, 300);
    CopyBitmapInto(bitmap, copied);
    ::DeleteObject(bitmap);

    // The view greys a bar where the text goes; the pictures draw letters.
    EXPECT_GT(Differences(shown, copied, all), 20);
    EXPECT_EQ(Differences(played, copied, all), 0);
}

// A metafile context measures no text: a turned label, whose font is made
// while the picture is recorded, is still measured on the screen, in the
// picture and in the view drawn after it.
TEST_F(RenderPicturesTest, TurnedTextIsMeasuredOnTheScreen)
{
    const OVObjectId box = Place(kKindRectangle, VRect(40, 40, 200, 100), kWhite);
    RecordOf(box)->flags |= 1; // a quarter turn
    Label(box, "WiWiWiW", 23); // a size no other test draws turned
    // The picture is rendered before the view draws anything, so the turned font is first needed
    // while a metafile is being recorded. In the other order the screen would already have
    // measured it.
    Picture picture(document->RenderDrawing(CF_METAFILEPICT, 1, 0, 0));
    ASSERT_TRUE(picture);
    const std::vector<Record> records = picture.Records();
    const Record* text = nullptr;
    for (const Record& record : records)
        if (TextOf(record) == "WiWiWiW")
            text = &record;
    // Points into records, which stays unchanged to the end of the test.
    ASSERT_TRUE(text);
    const std::vector<int> advances = AdvancesOf(*text);
    // A text record may come without advances. The comparison is then skipped, and the pixels
    // below have to show the right spacing.
    if (!advances.empty()) {
        // Without real measurements the widths would not differ like this; a W has to come out
        // more than 4 units wider than an i.
        EXPECT_GT(advances[0], advances[1] + 4) << "a W is wider than an i";
    }

    DibSurface shown(400, 300);
    ViewDrawing(shown, VRect(0, 0, 300, 400));
    DibSurface played(400, 300);
    picture.PlayInto(played, 400, 300);
    EXPECT_EQ(Differences(played, shown, RECT{0, 0, 400, 300}), 0);
    EXPECT_GT(Inked(shown, kWhite), 300);
}

TEST_F(RenderPicturesTest, AGroupsMembersAreInThePictureOnce)
{
    const OVObjectId a = Place(kKindRectangle, VRect(20, 20, 80, 140), kWhite);
    const OVObjectId b = Place(kKindRectangle, VRect(100, 20, 160, 140), kWhite);
    Label(a, "Alpha");
    Label(b, "Beta");
    Group({a, b});
    // Members are objects of the drawing in their own right and also belong to the group. Drawn
    // both on their own and through the group, each label would be counted twice.
    for (bool whole : {true, false}) {
        Picture picture(document->RenderDrawing(CF_METAFILEPICT, whole, 0, 0));
        ASSERT_TRUE(picture);
        const std::vector<Record> records = picture.Records();
        EXPECT_EQ(CountTexts(records, "Alpha"), 1) << (whole ? "whole drawing" : "object set");
        EXPECT_EQ(CountTexts(records, "Beta"), 1) << (whole ? "whole drawing" : "object set");
    }
}

// ---- Embedded items ---------------------------------------------------------------------

TEST_F(RenderPicturesTest, EmbeddedItemsDrawThemselvesInTheirPlace)
{
    RecordingItem item(false);
    const OVObjectId id = Place(kKindOleObject, VRect(104, 204, 150, 260));
    OVEmbeddedItemView::Attach(*RecordOf(id), &item);

    {
        Picture picture(document->RenderDrawing(CF_METAFILEPICT, 0, 0, 0));
        ASSERT_TRUE(picture);
        ASSERT_EQ(item.view.calls.size(), 1u);
        const RecordingViewObject::Call& call = item.view.calls[0];
        EXPECT_EQ(call.aspect, DWORD(DVASPECT_CONTENT));
        EXPECT_EQ(call.index, -1);
        EXPECT_TRUE(call.metafileContext);
        // In the metafile the item gets drawing coordinates. The object's top 104, left 204
        // reappears here as left 204, top 104.
        EXPECT_TRUE(SameRect(call.bounds, 204, 104, 260, 150));
        EXPECT_TRUE(call.hadWindow);
        // Drawing into a metafile, an item needs the window rectangle to know the extent of the
        // picture around it: the bounds grown by 4.
        EXPECT_TRUE(SameRect(call.window, 200, 100, 264, 154)) << "the frame";
    }
    // Cleared between the renderings, so each can expect exactly one call.
    item.view.calls.clear();
    {
        HBITMAP bitmap = static_cast<HBITMAP>(document->RenderDrawing(CF_BITMAP, 0, 0, 0));
        ASSERT_TRUE(bitmap);
        ASSERT_EQ(item.view.calls.size(), 1u);
        const RecordingViewObject::Call& call = item.view.calls[0];
        EXPECT_EQ(call.aspect, DWORD(DVASPECT_CONTENT));
        EXPECT_EQ(call.index, -1);
        EXPECT_FALSE(call.metafileContext);
        // The frame's corner, x 200 and y 100, is taken off: 204 becomes 4 and 150 becomes 50.
        EXPECT_TRUE(SameRect(call.bounds, 4, 4, 60, 50)) << "in the bitmap's own pixels, as the window bounds";
        EXPECT_TRUE(SameRect(call.window, 0, 0, 64, 54));
        DibSurface copied(64, 54, kMagenta);
        CopyBitmapInto(bitmap, copied);
        ::DeleteObject(bitmap);
        EXPECT_EQ(copied.Pixel(30, 25), kItemGreen);
    }
    item.view.calls.clear();
    {
        // One object: at the origin.
        Picture picture(HANDLE(Top()->RenderMetafilePict(false, false, id)));
        ASSERT_TRUE(picture);
        ASSERT_EQ(item.view.calls.size(), 1u);
        const RecordingViewObject::Call& call = item.view.calls[0];
        EXPECT_TRUE(SameRect(call.bounds, 4, 4, 60, 50));
        EXPECT_TRUE(SameRect(call.window, 0, 0, 64, 54));
        // The temporary vector lives to the end of the full expression, so the pointer from Find
        // is valid just long enough to compare.
        EXPECT_EQ(Find(picture.Records(), META_SETWINDOWORG)->params, (std::vector<WORD>{0, 0}));
        EXPECT_EQ(picture.info.xExt, PixelsToHimetricX(nullptr, 64));
        DibSurface played(64, 54, kMagenta);
        picture.PlayInto(played, 64, 54);
        EXPECT_EQ(played.Pixel(30, 25), kItemGreen);
        // The one-object picture leaves the margin unpainted, unlike a set of plain symbols.
        EXPECT_EQ(played.Pixel(1, 1), kMagenta) << "no background behind one object";
    }
    // An object of kind 11 without an item is left out.
    OVEmbeddedItemView::Attach(*RecordOf(id), nullptr);
    item.view.calls.clear();
    Place(kKindRectangle, VRect(10, 10, 40, 40));
    Picture without(document->RenderDrawing(CF_METAFILEPICT, 0, 0, 0));
    EXPECT_TRUE(without);
    EXPECT_TRUE(item.view.calls.empty());
}

TEST_F(RenderPicturesTest, AnIconicItemAwayFromTheOriginIsInItsOneObjectPicture)
{
    // {8E3C0B51-2A7D-4C19-B6E4-51F0A9D3C204}
    const CLSID renderClass = {0x8e3c0b51, 0x2a7d, 0x4c19, {0xb6, 0xe4, 0x51, 0xf0, 0xa9, 0xd3, 0xc2, 0x04}};
    OleTestServer server(renderClass, "Orvanta Render Test Object");
    const OVObjectId id = Place(kKindOleObject, VRect(104, 204, 150, 260));
    auto* item = new OVCntrItem(Top()->GetNumber(), document, id);
    ASSERT_TRUE(item->CreateNewItem(renderClass));
    // The pixel positions below rest on these bounds, so they are set again once the item has been
    // created.
    RecordOf(id)->bounds = VRect(104, 204, 150, 260);
    // The icon: a picture of one colour, as a program hands one over.
    server.colour = kRed;
    IDataObject* data = server.NewClipboardData();
    FORMATETC format = {CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT};
    STGMEDIUM medium = {};
    ASSERT_EQ(S_OK, data->GetData(&format, &medium));
    data->Release();
    item->SetIconicMetafile(medium.hMetaFilePict);
    // Set after the icon picture is in place. From here on the item is shown as an icon, although
    // its server could still draw the content.
    item->SetDrawAspect(DVASPECT_ICON);

    Picture picture(HANDLE(Top()->RenderMetafilePict(false, false, id)));
    ASSERT_TRUE(picture);
    // A count of 0 proves that the server was not asked, so the red pixels below come from the
    // stored icon picture.
    EXPECT_EQ(server.draws, 0) << "its manager plays the icon";
    DibSurface played(64, 54, kMagenta);
    picture.PlayInto(played, 64, 54);
    EXPECT_EQ(played.Pixel(30, 25), kRed);
    // The rectangle starts at 4, 4 in the picture. Had the icon been played at its place in the
    // drawing, x 204 and y 104, it would lie outside the 64 x 54 pixels.
    EXPECT_EQ(played.Pixel(6, 6), kRed) << "over its whole rectangle, at the origin";
    EXPECT_EQ(played.Pixel(1, 1), kMagenta) << "and nothing behind it";

    // The bitmap asks the item for its content.
    HBITMAP bitmap = static_cast<HBITMAP>(document->RenderDrawing(CF_BITMAP, 0, 0, 0));
    ASSERT_TRUE(bitmap);
    ::DeleteObject(bitmap);
    EXPECT_EQ(server.draws, 1);
    ASSERT_FALSE(server.drawnAspects.empty());
    // The aspect is content even though the item is set to show its icon, unlike in the metafile
    // above.
    EXPECT_EQ(server.drawnAspects.back(), DWORD(DVASPECT_CONTENT));
}

// ---- Drawing into a caller's port ----------------------------------------------------

TEST_F(RenderPicturesTest, ObjectsGoIntoACallersPortWhichGetsItsOriginBack)
{
    Top()->stored.background = VColor::FromColorRef(kYellow);
    const OVObjectId selected = Place(kKindRectangle, VRect(20, 20, 60, 80), kBlue);
    Place(kKindRectangle, VRect(20, 100, 60, 160), kRed);
    Select({selected});
    // MakeMasterPage returns the number of a drawing, which is then looked up like any other.
    OVDrawing* master = document->GetDrawing(document->MakeMasterPage());
    ASSERT_TRUE(master);
    const OVObjectId stamp = master->NewObject(kKindRectangle);
    master->GetObject(stamp)->bounds = VRect(0, 0, 10, 10);
    master->GetObject(stamp)->fillColor = VColor::FromColorRef(kBlack);
    master->GetObject(stamp)->fillKind = 3;
    master->GetObject(stamp)->shadowStyle = 0;

    struct Case {
        bool selectedOnly, background, master;
    };
    for (const Case c : {Case{false, false, false}, Case{true, false, false}, Case{false, true, false},
                         Case{true, true, true}}) {
        DibSurface surface(200, 100, kMagenta);
        imgPort port;
        port.BeginDraw(surface.DC(), nullptr, false);
        // An origin away from zero, so that a call which resets the port instead of restoring it
        // is noticed.
        port.SetOrigin(POINT{3, 4});
        EXPECT_TRUE(Top()->DrawObjectsToPort(&port, VRect(0, 0, 90, 190), c.selectedOnly, c.background, c.master));
        POINT origin = {0, 0};
        ASSERT_TRUE(port.GetOrigin(&origin));
        EXPECT_EQ(origin.x, 3);
        EXPECT_EQ(origin.y, 4);
        port.EndDraw();
        ::SetViewportOrgEx(surface.DC(), 0, 0, nullptr);
        // The offsets 3 and 4 are the port's origin. 50, 40 lies in the selected box, 130, 40 in
        // the other one, and 180, 80 in neither, but still inside the frame of 190 x 90.
        EXPECT_EQ(surface.Pixel(3 + 50, 4 + 40), kBlue);
        EXPECT_EQ(surface.Pixel(3 + 130, 4 + 40), c.selectedOnly ? (c.background ? kYellow : kMagenta) : kRed);
        EXPECT_EQ(surface.Pixel(3 + 180, 4 + 80), c.background ? kYellow : kMagenta);
        // The master page's items are placed on the frame as one page, from
        // the context's own origin.
        if (c.master) {
            bool found = false;
            // The exact place is left open; the corner of 20 x 20 pixels is enough. The black
            // outline of the nearest box begins around x 23, y 24, so it cannot be mistaken for
            // the stamp.
            for (int y = 0; y < 100 && !found; ++y)
                for (int x = 0; x < 200 && !found; ++x)
                    found = surface.Pixel(x, y) == kBlack && x < 20 && y < 20;
            EXPECT_TRUE(found);
        }
    }
}

TEST_F(RenderPicturesTest, ObjectsBoundsAreTheUnionOfTheManagersBounds)
{
    EXPECT_EQ(Top()->GetObjectsBounds(false), VRect(0, 0, 0, 0)) << "no objects";
    const OVObjectId a = Place(kKindRectangle, VRect(100, 200, 150, 260));
    Place(kKindOval, VRect(20, 300, 60, 350));
    // The first object reaches from 96, 196 to 154, 264 and the oval from 16, 296 to 64, 354. The
    // union takes its top from the oval and its left from the first object.
    EXPECT_EQ(Top()->GetObjectsBounds(false), VRect(16, 196, 154, 354));
    EXPECT_EQ(Top()->GetObjectsBounds(true), VRect(0, 0, 0, 0)) << "none selected";
    Select({a});
    EXPECT_EQ(Top()->GetObjectsBounds(true), VRect(96, 196, 154, 264));
    // A set whose right or bottom comes to 0 starts at the origin.
    RecordOf(a)->bounds = VRect(-40, -40, -4, 30);
    // Grown by 4, the bounds are -44, -44, 0, 34. The bottom is 0, so top and left become 0 while
    // bottom and right stay.
    EXPECT_EQ(Top()->GetObjectsBounds(true), VRect(0, 0, 0, 34));
}

// ---- Conversions ------------------------------------------------------------------------

TEST(HimetricUnits, ConvertAtTheScreensResolution)
{
    HDC screen = ::GetDC(nullptr);
    // The expected numbers below are worked out for 96 pixels per inch. At another resolution the
    // test is skipped, not failed.
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSX);
    ::ReleaseDC(nullptr, screen);
    if (dpi != 96)
        GTEST_SKIP() << "the screen has " << dpi << " pixels per inch";

    SIZE himetric = {1, 1};
    // One inch is 2540 HIMETRIC units, so 96 pixels give 2540 and 192 give 5080.
    PixelsToHimetric(nullptr, SIZE{96, 192}, &himetric);
    EXPECT_EQ(himetric.cx, 2540);
    EXPECT_EQ(himetric.cy, 5080);
    // The variable still holds the earlier results, so the zeros here are really written.
    PixelsToHimetric(nullptr, SIZE{0, 0}, &himetric);
    EXPECT_EQ(himetric.cx, 0);
    EXPECT_EQ(himetric.cy, 0);
    SIZE pixels = {0, 0};
    // 10 units would be 10 * 96 / 2540, about 0.4 pixel, yet the result is 5: so small a size is
    // raised. The other direction has no such minimum, as the zeros above show.
    HimetricToPixels(nullptr, SIZE{10, 10}, &pixels);
    EXPECT_EQ(pixels.cx, 5);
    EXPECT_EQ(pixels.cy, 5);
    HimetricToPixels(nullptr, SIZE{2540, 5080}, &pixels);
    EXPECT_EQ(pixels.cx, 96);
    EXPECT_EQ(pixels.cy, 192);
    EXPECT_EQ(PixelsToHimetricX(nullptr, 96), 2540);
    EXPECT_EQ(PixelsToHimetricY(nullptr, 0), 0);
    EXPECT_EQ(HimetricToPixelsX(nullptr, 10), 5);
    EXPECT_EQ(HimetricToPixelsY(nullptr, 2540), 96);

    // A context that knows no resolution (a metafile's) counts as the screen.
    HDC metafile = ::CreateMetaFileA(nullptr);
    // Confirms the premise: a metafile context reports 0 pixels per inch, and computing with that
    // would give zero or divide by it.
    ASSERT_EQ(::GetDeviceCaps(metafile, LOGPIXELSX), 0);
    PixelsToHimetric(metafile, SIZE{96, 96}, &himetric);
    EXPECT_EQ(himetric.cx, 2540);
    HimetricToPixels(metafile, SIZE{2540, 2540}, &pixels);
    EXPECT_EQ(pixels.cy, 96);
    EXPECT_EQ(PixelsToHimetricX(metafile, 96), 2540);
    EXPECT_EQ(HimetricToPixelsY(metafile, 2540), 96);
    ::DeleteMetaFile(::CloseMetaFile(metafile));
}

} // namespace
