// Drag and drop of chart symbols and of other programs' objects: the drag
// out of a chart view runs through the sizer with the platform's drag loop
// replaced by the target's calls (DoDragDrop is modal), and the views' drop
// targets are driven through IDropTarget as OLE drives them.
#include "ChartViewFixture.h"

#include "commands/CreateSymbolCmd.h"
#include "foundation/VCommandCenter.h"
#include "framework/COleDropTarget.h"
#include "framework/Clock.h"
#include "framework/KeyState.h"
#include "model/OVDocDefaults.h"
#include "storage/BuildObjectDescriptor.h"
#include "storage/HimetricUnits.h"
#include "storage/OVClipFormats.h"
#include "storage/OVClipPrivateRecord.h"
#include "storage/OVCntrItem.h"
#include "storage/OVDocumentClassId.h"
#include "support/DibSurface.h"
#include "support/OleTestServer.h"
#include "symbols/OVObjectKind.h"
#include "symbols/OVShapeArray.h"
#include "view/OVChartDragOut.h"
#include "view/OVDropSource.h"
#include "view/OVDropTarget.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <vector>

namespace {

// {8E3C0B51-2A7D-4C19-B6E4-51F0A9D3C204}
const CLSID kDropClass = {0x8e3c0b51, 0x2a7d, 0x4c19, {0xb6, 0xe4, 0x51, 0xf0, 0xa9, 0xd3, 0xc2, 0x04}};

// A data object that answers the blocks it is given and nothing else, as a
// damaged or forging program would offer them.
class BlockData : public IDataObject {
public:
    // Adding a format again replaces its block. An empty block still counts as offered:
    // QueryGetData accepts it and GetData hands out one byte.
    void Add(UINT format, const std::vector<uint8_t>& bytes) { blocks_[format] = bytes; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        // Only these two interfaces are answered. For others the out pointer is cleared, as COM
        // requires of a failed QueryInterface.
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDataObject)) {
            *object = static_cast<IDataObject*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    // Never deletes the object, because the tests keep it on the stack. The count stops at zero
    // instead of wrapping round.
    ULONG STDMETHODCALLTYPE Release() override { return refs_ ? --refs_ : 0; }
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override
    {
        // The lookup goes by clipboard format alone, so aspect and index are ignored. The medium
        // has to include global memory, the only kind handed out here.
        auto found = blocks_.find(format->cfFormat);
        if (found == blocks_.end() || !(format->tymed & TYMED_HGLOBAL))
            return DV_E_FORMATETC;
        // A movable block of zero bytes would come back discarded, with nothing to lock, so an
        // empty block is given one byte.
        HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, found->second.empty() ? 1 : found->second.size());
        if (!block)
            return E_OUTOFMEMORY;
        if (!found->second.empty()) {
            std::memcpy(::GlobalLock(block), found->second.data(), found->second.size());
            ::GlobalUnlock(block);
        }
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = block;
        // With no release object named, the block belongs to the receiver, whose ReleaseStgMedium
        // frees it. Each GetData therefore allocates a fresh copy.
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return DV_E_FORMATETC; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override
    {
        return blocks_.count(format->cfFormat) ? S_OK : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override
    {
        // The device pointer must be null when the answer is that the format is equivalent to the
        // one asked about.
        out->ptd = nullptr;
        return DATA_S_SAMEFORMATETC;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override
    {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    std::map<UINT, std::vector<uint8_t>> blocks_;
    ULONG refs_ = 1;
};

// Copies the descriptor out of its global block and frees the block, so that tests can shorten the
// bytes and offer them through BlockData. Gives an empty vector if no block could be built.
std::vector<uint8_t> DescriptorBytes(const CLSID& clsid, int32_t cx, int32_t cy)
{
    HGLOBAL block = BuildObjectDescriptor(clsid, DVASPECT_CONTENT, cx, cy, 0, 0, 0, L"Thing", L"Thing");
    std::vector<uint8_t> bytes;
    if (!block)
        return bytes;
    const auto* at = static_cast<const uint8_t*>(::GlobalLock(block));
    bytes.assign(at, at + ::GlobalSize(block));
    ::GlobalUnlock(block);
    ::GlobalFree(block);
    return bytes;
}

// What the view's window shows now, pixel by pixel.
std::vector<COLORREF> Shown(OVChartWindow* view)
{
    RECT client;
    ::GetClientRect(view->m_hWnd, &client);
    DibSurface surface(client.right, client.bottom);
    // The pixels come from the window itself, not from a fresh paint, so drag feedback drawn
    // straight onto the window is included. A caller that compares two pictures should have the
    // window fully painted before the first one.
    HDC dc = ::GetDC(view->m_hWnd);
    ::BitBlt(surface.DC(), 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    ::ReleaseDC(view->m_hWnd, dc);
    std::vector<COLORREF> pixels;
    // Row by row from the top, so two vectors taken at the same client size are equal exactly when
    // the pictures are.
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x)
            pixels.push_back(surface.Pixel(x, y));
    return pixels;
}

class DragDropTest : public ChartViewTest {
protected:
    // Set in the constructor so that it already holds when ChartViewTest::SetUp runs.
    DragDropTest() { recording = false; }

    void SetUp() override
    {
        GetCommandCenter().Init();
        ChartViewTest::SetUp();
        ASSERT_TRUE(NewView());
        // NewView leaves its view in view_, which later helpers switch about; first_ keeps the
        // view that drags start from.
        first_ = view_;
        // The whole drawing in view: a move past the edge leaves the view
        // rather than scrolling it.
        const VPoint size = Drawing()->GetSize();
        // SizeFrame takes width before height, while VPoint holds the vertical coordinate first.
        // The 20 on each side leaves room beyond the drawing.
        SizeFrame(size.h + 20, size.v + 20);
        Configure(*Document());
        // Time stands still except where DragOut moves ticks_ on, so the outcome of a drag does
        // not depend on how fast the machine runs.
        Clock::FixTickCount([this] { return ticks_; });
        previous_ = OVDragOut::Install(&OVChartDragOut::Instance());
    }
    void TearDown() override
    {
        // The previous drag-out handler goes back first, and the clock is reset because its
        // function captures this fixture. All this comes before the base class takes the windows
        // down.
        OVDragOut::Install(previous_);
        OVChartDragOut::SetDragLoop(nullptr);
        Clock::Reset();
        KeyState::Reset();
        ChartViewTest::TearDown();
        GetCommandCenter().Init();
    }

    static void Configure(OVDocument& document)
    {
        // With the selection tool a press takes hold of a symbol instead of drawing one. Without
        // grid snapping a symbol moves by the exact distance of the drag, and the expected bounds
        // in the tests rely on that.
        OVDocDefaults* defaults = document.GetDefaults();
        defaults->paletteTool = kKindSelectionTool;
        defaults->contextCursor = 0;
        defaults->snapToGrid = 0;
        defaults->gridVisible = 0;
        defaults->markersShown = 0;
        defaults->askDrawingTitle = 0;
        defaults->autoChart = 0;
    }

    // Another window on the same document.
    OVChartWindow* SecondWindow()
    {
        OVDocument* document = first_->GetOVDocument();
        CFrameWnd* frame = docTemplate->CreateNewFrame(document, nullptr);
        if (!frame)
            return nullptr;
        docTemplate->InitialUpdateFrame(frame, document, true);
        // The new view is found by elimination: the first chart view that is not first_. With a
        // third window on the document this could return an older one, so a test should call it
        // once.
        for (CView* view : document->GetViews())
            if (auto* chart = dynamic_cast<OVChartWindow*>(view); chart && chart != first_)
                return chart;
        return nullptr;
    }
    // A window on a new document.
    OVChartWindow* OtherDocumentWindow()
    {
        OVChartWindow* view = NewView();
        // NewView has just pointed view_ at the new window. It is put back so that fixture helpers
        // working through view_ still act on the first drawing.
        view_ = first_;
        // SetUp configured only the first document, so the new one needs the same defaults.
        if (view)
            Configure(*view->GetOVDocument());
        return view;
    }

    // A new lower level of `symbol` in the first view's drawing, shown in `view`.
    bool ShowLowerLevel(OVChartWindow* view, OVObjectId symbol)
    {
        OVDocument* document = first_->GetOVDocument();
        const int32_t top = first_->GetDrawingNumber();
        const int32_t lower = document->NewDrawing(top, symbol, false);
        if (lower == 0)
            return false;
        // The link from the symbol down to the new drawing is set by hand. It makes the drawing
        // the symbol's own lower level, which ASymbolIsNotMovedIntoItsOwnLowerLevel depends on.
        document->GetDrawing(top)->GetObject(symbol)->lowerDrawing = lower;
        return view->SetDrawing(document, lower) && view->GetDrawingNumber() == lower;
    }
    static POINTL Screen(OVChartWindow* view, VPoint document)
    {
        // IDropTarget takes screen coordinates, so the point goes from document to client and then
        // to screen. Here h becomes x and v becomes y.
        const VPoint client = view->ConvertPoint(document, VModalityHost::kDocument, VModalityHost::kClient);
        POINT point = {client.h, client.v};
        ::ClientToScreen(view->m_hWnd, &point);
        return POINTL{point.x, point.y};
    }
    static IDropTarget* Target(OVChartWindow* view) { return view->GetDropTarget(); }

    // Presses on `press` in the first view, moves out of it and lets the
    // drag loop do what `loop` does.
    void DragOut(VPoint press, OVChartDragOut::DragLoop loop)
    {
        view_ = first_;
        // The loop has to be in place before the first message, because the drag may call it from
        // within any of the moves below.
        OVChartDragOut::SetDragLoop(std::move(loop));
        RECT client;
        ::GetClientRect(first_->m_hWnd, &client);
        // A point halfway down and 40 pixels beyond the right edge. It is turned into document
        // coordinates because Send is given those, like the press.
        const VPoint outside = first_->ConvertPoint(VPoint(int16_t(client.bottom / 2), int16_t(client.right + 40)),
                                                    VModalityHost::kClient, VModalityHost::kDocument);
        Send(WM_LBUTTONDOWN, MK_LBUTTON, press);
        // The clock is fixed, so the sizer sees no time pass between press and move unless it is
        // moved on here.
        ticks_ += 600;
        // A short move of 10 each way while still near the press, so the drag is under way before
        // the pointer leaves the view.
        Send(WM_MOUSEMOVE, MK_LBUTTON, VPoint(int16_t(press.v + 10), int16_t(press.h + 10)));
        Send(WM_MOUSEMOVE, MK_LBUTTON, outside);
        Send(WM_LBUTTONUP, 0, outside);
        Settle();
        // Loops often capture locals of a test by reference, so none may stay installed once the
        // drag is over.
        OVChartDragOut::SetDragLoop(nullptr);
    }

    // A loop that enters `view`, moves to `at` and drops there with `keys`,
    // the source allowing `allowed`; the effects answered are kept.
    OVChartDragOut::DragLoop DropOn(OVChartWindow* view, VPoint at, DWORD keys, DWORD allowed = DROPEFFECT_MOVE | DROPEFFECT_COPY)
    {
        // The target is looked up when the loop runs, not when it is built. The effect is both
        // input and output in each call, so it is set back to what the source allows before every
        // one; otherwise the answer to one call would limit the next.
        return [this, view, at, keys, allowed](IDataObject* data, IDropSource*, DWORD, DWORD* effect) -> HRESULT {
            ++loops;
            IDropTarget* target = Target(view);
            DWORD e = allowed;
            target->DragEnter(data, MK_LBUTTON | keys, Screen(view, at), &e);
            entered = e;
            e = allowed;
            target->DragOver(MK_LBUTTON | keys, Screen(view, at), &e);
            over = e;
            e = allowed;
            // The mouse button is left out of the keys here, because a drop happens when it has
            // been released.
            target->Drop(data, keys, Screen(view, at), &e);
            dropped = e;
            *effect = e;
            // The loop reports a drop even when the target refused it. Only the effect tells the
            // source what was done, and with DROPEFFECT_NONE it has nothing to delete.
            return DRAGDROP_S_DROP;
        };
    }

    std::vector<OVObjectId> Listed(OVDrawing& drawing)
    {
        std::vector<OVObjectId> ids;
        // Object number 0 ends the walk. Symbols that were moved away are no longer listed and so
        // do not appear, even though their records can still be read.
        for (OVObjectId id = drawing.FirstObject(kFilterAllListed); id != 0; id = drawing.NextObject(id, kFilterAllListed))
            ids.push_back(id);
        return ids;
    }

    OVChartWindow* first_ = nullptr;
    OVDragOut* previous_ = nullptr;
    DWORD ticks_ = 1000;
    int loops = 0;
    // 0xFF is none of the effects the tests expect, so a check fails if the loop that should have
    // set these never ran.
    DWORD entered = 0xFF, over = 0xFF, dropped = 0xFF;
};

// ---- The drop source --------------------------------------------------------------------

TEST(DropSource, AnswersTheDragLoopByTheKeys)
{
    IDropSource* source = new OVDropSource;
    source->AddRef();
    // Escape wins whatever the keys are. Otherwise only the left button counts: while it is held
    // the drag goes on, and without it the symbol drops, even with Ctrl or the right button down.
    const struct {
        BOOL escape;
        DWORD keys;
        HRESULT answer;
    } cases[] = {
        {TRUE, MK_LBUTTON, DRAGDROP_S_CANCEL},
        {TRUE, 0, DRAGDROP_S_CANCEL},
        {FALSE, MK_LBUTTON, S_OK},
        {FALSE, MK_LBUTTON | MK_CONTROL, S_OK},
        {FALSE, 0, DRAGDROP_S_DROP},
        {FALSE, MK_CONTROL, DRAGDROP_S_DROP},
        {FALSE, MK_RBUTTON, DRAGDROP_S_DROP},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.answer, source->QueryContinueDrag(c.escape, c.keys)) << c.escape << " " << c.keys;
    for (DWORD effect : {DWORD(DROPEFFECT_NONE), DWORD(DROPEFFECT_MOVE), DWORD(DROPEFFECT_COPY)})
        EXPECT_EQ(DRAGDROP_S_USEDEFAULTCURSORS, source->GiveFeedback(effect));
    IUnknown* unknown = nullptr;
    EXPECT_EQ(S_OK, source->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)));
    unknown->Release();
    // Starts as a non-null value, so the check for null below proves that the failed query cleared
    // it.
    void* other = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_NOINTERFACE, source->QueryInterface(IID_IDropTarget, &other));
    EXPECT_EQ(nullptr, other);
    // The counts add up only if the source starts at 0: AddRef makes 1, the successful query 2,
    // its Release 1 again, and this one 0.
    EXPECT_EQ(0u, source->Release());
}

// ---- Registration ------------------------------------------------------------------------

TEST_F(DragDropTest, EveryChartViewIsADropTargetWhileItsWindowLives)
{
    ASSERT_NE(nullptr, first_->GetDropTarget());
    EXPECT_TRUE(first_->GetDropTarget()->IsRegistered());
    COleDropTarget other;
    // Asks OLE itself: a window can have one drop target, so a second registration is refused only
    // if the first truly exists.
    EXPECT_EQ(DRAGDROP_E_ALREADYREGISTERED, ::RegisterDragDrop(first_->m_hWnd, &other));
    OVChartWindow* second = SecondWindow();
    ASSERT_NE(nullptr, second);
    ASSERT_NE(nullptr, second->GetDropTarget());
    // The view's going revokes it: its window takes another target then.
    HWND window = second->m_hWnd;
    ::SendMessageA(window, WM_DESTROY, 0, 0);
    // WM_DESTROY was sent as a message, without destroying the window. The view has let go of its
    // target while the handle is still valid, so the next line can test whether the window is free
    // for another one.
    EXPECT_EQ(nullptr, second->GetDropTarget());
    EXPECT_EQ(S_OK, ::RegisterDragDrop(window, &other));
    EXPECT_EQ(S_OK, ::RevokeDragDrop(window));
    second->GetParentFrame()->DestroyWindow();
}

// ---- Within this program -----------------------------------------------------------------

TEST_F(DragDropTest, ADropOnTheSameViewIsTheSizersMoveAndWithCtrlACopy)
{
    for (bool control : {false, true}) {
        SCOPED_TRACE(control ? "Ctrl" : "plain");
        const OVObjectId id = AddObject(kKindRectangle, VRect(100, 100, 200, 200));
        Select({id});
        // The pointer goes from (150, 150) to (180, 190), that is 30 down and 40 across, which
        // takes the bounds from (100, 100, 200, 200) to (130, 140, 230, 240) in both passes.
        DragOut(VPoint(150, 150), DropOn(first_, VPoint(180, 190), control ? MK_CONTROL : 0));
        EXPECT_EQ(1, loops);
        // The counter is reset so that the second pass also expects exactly one loop.
        loops = 0;
        EXPECT_EQ(control ? DWORD(DROPEFFECT_COPY) : DWORD(DROPEFFECT_MOVE), entered);
        std::vector<OVObjectId> listed = Listed(*Drawing());
        if (!control) {
            // Although entering answered a move, the drop answers none. The symbol has been moved
            // in place, and a reported move would tell the source to delete what it had dragged
            // away.
            EXPECT_EQ(DWORD(DROPEFFECT_NONE), dropped);
            ASSERT_EQ(1u, listed.size()) << "no copy";
            EXPECT_EQ(VRect(130, 140, 230, 240), Record(id)->bounds);
        } else {
            EXPECT_EQ(DWORD(DROPEFFECT_COPY), dropped);
            ASSERT_EQ(2u, listed.size());
            EXPECT_EQ(VRect(100, 100, 200, 200), Record(id)->bounds) << "the original stays";
            // The copy is whichever listed object is not the original; the order of the list is
            // not relied on.
            const OVObjectId copy = listed[0] == id ? listed[1] : listed[0];
            EXPECT_EQ(VRect(130, 140, 230, 240), Record(copy)->bounds);
        }
        // One undo step takes it back.
        ASSERT_TRUE(GetCommandCenter().Undo(first_));
        Settle();
        EXPECT_EQ(1u, Listed(*Drawing()).size());
        EXPECT_EQ(VRect(100, 100, 200, 200), Record(id)->bounds);
        // Clears the command center before the object is deleted directly, so the Ctrl pass starts
        // with an empty drawing and no commands left over from this one.
        GetCommandCenter().Init();
        Drawing()->DeleteObject(id);
    }
}

TEST_F(DragDropTest, AnotherWindowOfTheDocumentGetsCopiesAndTheSourceItsDeletion)
{
    const OVObjectId id = AddObject(kKindRectangle, VRect(100, 100, 200, 200));
    OVChartWindow* second = SecondWindow();
    ASSERT_NE(nullptr, second);
    // The second window shows a lower level: another drawing of the document.
    const OVObjectId owner = AddObject(kKindRectangle, VRect(250, 250, 300, 300));
    ASSERT_TRUE(ShowLowerLevel(second, owner));
    OVDrawing* lower = second->GetDrawing();
    // Both windows belong to one document but must show different drawings, or the drop would be a
    // plain move within a drawing.
    ASSERT_NE(first_->GetDrawing(), lower);
    Select({id});
    DragOut(VPoint(150, 150), DropOn(second, VPoint(60, 70), 0));
    EXPECT_EQ(DWORD(DROPEFFECT_MOVE), dropped);
    std::vector<OVObjectId> copies = Listed(*lower);
    ASSERT_EQ(1u, copies.size());
    EXPECT_EQ(VRect(10, 20, 110, 120), lower->GetObject(copies[0])->bounds)
        << "at the outlines' top-left: the press (150, 150) was at (50, 50) in the object";
    // Deleting takes the symbol off the list but leaves its record readable, so the check can
    // still go through its number.
    EXPECT_FALSE(Record(id)->IsListed()) << "moved away";
    EXPECT_TRUE(Record(owner)->IsListed());
}

TEST_F(DragDropTest, AnotherDocumentGetsCopiesOfTheUnlockedSelectionOnly)
{
    const OVObjectId moving = AddObject(kKindRectangle, VRect(100, 100, 200, 200));
    const OVObjectId locked = AddObject(kKindRectangle, VRect(100, 220, 200, 320));
    Record(locked)->flags |= OVObjectRecord::kLocked;
    OVChartWindow* other = OtherDocumentWindow();
    ASSERT_NE(nullptr, other);
    // Both symbols are selected on purpose: the lock alone must keep the second out of the drag,
    // and out of the deletion that follows a move.
    Select({moving, locked});
    DragOut(VPoint(150, 150), DropOn(other, VPoint(80, 80), 0));
    EXPECT_EQ(DWORD(DROPEFFECT_MOVE), dropped);
    std::vector<OVObjectId> copies = Listed(*other->GetDrawing());
    ASSERT_EQ(1u, copies.size()) << "the locked object was not dragged";
    // The press was 50 down and 50 across inside the symbol, so a drop at (80, 80) puts its corner
    // at (30, 30).
    EXPECT_EQ(VRect(30, 30, 130, 130), other->GetDrawing()->GetObject(copies[0])->bounds);
    EXPECT_FALSE(Record(moving)->IsListed());
    EXPECT_TRUE(Record(locked)->IsListed()) << "left behind, not doubled";
}

TEST_F(DragDropTest, ACopyLandsWhereTheSymbolsOutlineWasNotWhereItsStretchedLinesReach)
{
    const OVObjectId left = AddObject(kKindRectangle, VRect(100, 100, 200, 200));
    const OVObjectId right = AddObject(kKindRectangle, VRect(100, 300, 200, 400));
    auto* join = new CreateSymbolCmd;
    ASSERT_TRUE(join->Init(Drawing(), false));
    ASSERT_TRUE(join->AutoConnect(Drawing(), left, right));
    ASSERT_TRUE(first_->PostCommand(join));
    // The connection exists only once the posted command has run. The three objects are then the
    // two rectangles and the line between them.
    GetCommandCenter().RunPendingCommands();
    ASSERT_EQ(3u, Listed(*Drawing()).size());
    OVChartWindow* other = OtherDocumentWindow();
    ASSERT_NE(nullptr, other);
    Select({right});
    // The line to the symbol left behind stretches with the outline.
    DragOut(VPoint(150, 350), DropOn(other, VPoint(250, 450), 0));
    EXPECT_EQ(DWORD(DROPEFFECT_MOVE), dropped);
    std::vector<OVObjectId> copies = Listed(*other->GetDrawing());
    ASSERT_EQ(1u, copies.size()) << "the line to a symbol left behind stays";
    // The press at (150, 350) is (50, 50) inside the right rectangle, so the drop at (250, 450)
    // puts its corner at (200, 400). Measuring from a box that included the line, which reaches
    // left towards the other rectangle, would give a different place.
    EXPECT_EQ(VRect(200, 400, 300, 500), other->GetDrawing()->GetObject(copies[0])->bounds);
}

TEST_F(DragDropTest, ASymbolIsNotMovedIntoItsOwnLowerLevel)
{
    const OVObjectId id = AddObject(kKindRectangle, VRect(100, 100, 200, 200));
    OVChartWindow* second = SecondWindow();
    ASSERT_NE(nullptr, second);
    ASSERT_TRUE(ShowLowerLevel(second, id));
    OVDrawing* lower = second->GetDrawing();
    // A drawing of the same number in another document is no lower level.
    OVChartWindow* other = OtherDocumentWindow();
    ASSERT_NE(nullptr, other);
    OVDocument* otherDocument = other->GetOVDocument();
    int32_t same = 0;
    // Adds drawings to the other document until one has the same number as the lower level. The
    // guard ends the loop if numbers never get there, and the assertion below catches both that
    // and an overshoot.
    for (int guard = 0; guard < 64 && same < lower->GetNumber(); ++guard)
        same = otherDocument->NewDrawing(0, 0, false);
    ASSERT_EQ(lower->GetNumber(), same);
    ASSERT_TRUE(other->SetDrawing(otherDocument, same));

    // Only a move into the symbol's own lower level is refused, since it would take the symbol
    // away from the level above its own content. In the third case Ctrl asks for a copy that the
    // source does not allow, so nothing is left to do.
    const struct {
        const char* name;
        OVChartWindow* view;
        DWORD keys;
        DWORD allowed;
        DWORD entered;
        DWORD dropped;
        size_t copies;
    } cases[] = {
        {"moved below itself", second, 0, DROPEFFECT_MOVE | DROPEFFECT_COPY, DROPEFFECT_NONE, DROPEFFECT_NONE, 0},
        {"copied below itself", second, MK_CONTROL, DROPEFFECT_MOVE | DROPEFFECT_COPY, DROPEFFECT_COPY,
         DROPEFFECT_COPY, 1},
        {"a source that only moves", second, MK_CONTROL, DROPEFFECT_MOVE, DROPEFFECT_NONE, DROPEFFECT_NONE, 0},
        {"another document's drawing", other, 0, DROPEFFECT_MOVE | DROPEFFECT_COPY, DROPEFFECT_MOVE,
         DROPEFFECT_MOVE, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OVDrawing* into = c.view->GetDrawing();
        // Counted afresh each time, because the copy made by the second case is still in the lower
        // drawing when the third one runs.
        const size_t before = Listed(*into).size();
        // Lists the symbol again in case an earlier case moved it away, so every case drags the
        // same source.
        Record(id)->listed = 1;
        Select({id});
        DragOut(VPoint(150, 150), DropOn(c.view, VPoint(60, 60), c.keys, c.allowed));
        EXPECT_EQ(c.entered, entered);
        EXPECT_EQ(c.dropped, dropped);
        EXPECT_EQ(before + c.copies, Listed(*into).size());
        // Lets commands still waiting run now, so they do not fall into the next case's count.
        GetCommandCenter().RunPendingCommands();
    }
}

TEST_F(DragDropTest, TheMasterPageAndShapeDesignsTakeNothing)
{
    const OVObjectId id = AddObject(kKindRectangle, VRect(100, 100, 200, 200));
    OVChartWindow* other = OtherDocumentWindow();
    ASSERT_NE(nullptr, other);
    OVDocument* document = other->GetOVDocument();
    const int32_t master = document->MakeMasterPage();
    ASSERT_NE(0, master);
    ASSERT_TRUE(other->SetDrawing(document, master));
    Select({id});
    DragOut(VPoint(150, 150), DropOn(other, VPoint(60, 60), 0));
    EXPECT_EQ(DWORD(DROPEFFECT_NONE), entered);
    EXPECT_EQ(DWORD(DROPEFFECT_NONE), dropped);
    EXPECT_TRUE(Listed(*other->GetDrawing()).empty());
    // A refused drop must not cost the source its symbol either.
    EXPECT_TRUE(Record(id)->IsListed());

    const int32_t shape = document->GetShapeArray()->NewShape();
    // Shape numbers are offset by kShapeIdBase, and SetDrawing takes the number without that
    // offset. The check on the next line makes sure the view really went into shape editing.
    ASSERT_TRUE(other->SetDrawing(document, shape - OVShapeArray::kShapeIdBase));
    ASSERT_TRUE(other->IsShapeEditing());
    // A new shape may already hold objects, so the count is compared with this one and not with
    // zero.
    const size_t before = Listed(*other->GetDrawing()).size();
    // This time with Ctrl, so that a copy is refused here as the plain move was on the master
    // page.
    DragOut(VPoint(150, 150), DropOn(other, VPoint(60, 60), MK_CONTROL));
    EXPECT_EQ(DWORD(DROPEFFECT_NONE), entered);
    EXPECT_EQ(DWORD(DROPEFFECT_NONE), dropped);
    EXPECT_EQ(before, Listed(*other->GetDrawing()).size());
    EXPECT_TRUE(Record(id)->IsListed());
}

// ---- Other programs ----------------------------------------------------------------------

class ForeignDropTest : public DragDropTest {
protected:
    // Takes the first view's target through a whole drag without any drag source of this program,
    // and returns the effect of the drop. The answer to DragEnter is kept in entered, because a
    // target may accept a drag and still refuse the drop.
    DWORD Drop(IDataObject* data, VPoint at, DWORD keys = 0)
    {
        IDropTarget* target = Target(first_);
        DWORD effect = DROPEFFECT_MOVE | DROPEFFECT_COPY;
        target->DragEnter(data, MK_LBUTTON | keys, Screen(first_, at), &effect);
        entered = effect;
        effect = DROPEFFECT_MOVE | DROPEFFECT_COPY;
        target->DragOver(MK_LBUTTON | keys, Screen(first_, at), &effect);
        effect = DROPEFFECT_MOVE | DROPEFFECT_COPY;
        target->Drop(data, keys, Screen(first_, at), &effect);
        // No Settle follows here as it does in DragOut, so commands the drop posted have to be run
        // before a test looks at the drawing.
        GetCommandCenter().RunPendingCommands();
        return effect;
    }
    OleTestServer server{kDropClass, "Orvanta Drop Test Object"};
};

TEST_F(ForeignDropTest, AnotherProgramsObjectArrivesAsAnItemCentredOnTheDrop)
{
    IDataObject* data = server.NewClipboardData();
    const DWORD effect = Drop(data, VPoint(150, 200));
    // The data object is given up before any check, so the new item has to stand without it.
    data->Release();
    EXPECT_EQ(DWORD(DROPEFFECT_MOVE), entered);
    EXPECT_EQ(DWORD(DROPEFFECT_MOVE), effect);
    std::vector<OVObjectId> listed = Listed(*Drawing());
    ASSERT_EQ(1u, listed.size());
    const OVObjectRecord* record = Record(listed[0]);
    EXPECT_EQ(kKindOleObject, record->kind);
    OVCntrItem* item = OVCntrItem::Of(*record);
    ASSERT_NE(nullptr, item);
    EXPECT_EQ(item, first_->GetSelectedItem());
    // HIMETRIC units are hundredths of a millimetre, so 2540 by 1270 is one inch by half an inch.
    // At 96 pixels to the inch that is 96 by 48, and a drop at (150, 200) gives the bounds (126,
    // 152, 174, 248).
    const int width = HimetricToPixelsX(nullptr, 2540), height = HimetricToPixelsY(nullptr, 1270);
    // The far edges are the near ones plus the full size, not the centre plus half. With an odd
    // height of 49 the halves would lose a pixel to integer division.
    EXPECT_EQ(VRect(int16_t(150 - height / 2), int16_t(200 - width / 2), int16_t(150 - height / 2 + height),
                    int16_t(200 - width / 2 + width)),
              record->bounds);
    ASSERT_TRUE(GetCommandCenter().Undo(first_));
    EXPECT_TRUE(Listed(*Drawing()).empty());
}

TEST_F(ForeignDropTest, AnObjectWithoutExtentTakesTheDrawingsSize)
{
    // Another instance's drawing whose descriptor gives no size.
    BlockData data;
    data.Add(OVClipFormats::ObjectDescriptor(), DescriptorBytes(kOVDocumentClassId, 0, 0));
    IDropTarget* target = Target(first_);
    DWORD effect = DROPEFFECT_COPY;
    target->DragEnter(&data, MK_LBUTTON, Screen(first_, VPoint(50, 50)), &effect);
    const VPoint size = Drawing()->GetSize();
    // Read while the drag is still over the view, before DragLeave ends it.
    EXPECT_EQ(LONG(size.h), first_->GetDropTarget()->ItemSize().cx);
    EXPECT_EQ(LONG(size.v), first_->GetDropTarget()->ItemSize().cy);
    // Ends the drag while the data object, which lives on this function's stack, still exists.
    target->DragLeave();
}

TEST_F(ForeignDropTest, FeedbackIsDrawnAndErasedLeavingTheViewAsItWas)
{
    AddObject(kKindRectangle, VRect(100, 100, 200, 200));
    ::RedrawWindow(first_->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    // Taken right after a forced repaint, so any later difference comes from the feedback and not
    // from painting that was still due.
    const std::vector<COLORREF> before = Shown(first_);
    IDataObject* data = server.NewClipboardData();
    IDropTarget* target = Target(first_);
    DWORD effect = DROPEFFECT_MOVE;
    target->DragEnter(data, MK_LBUTTON, Screen(first_, VPoint(150, 150)), &effect);
    EXPECT_TRUE(first_->GetDropTarget()->IsFeedbackShown());
    const std::vector<COLORREF> entered = Shown(first_);
    EXPECT_NE(before, entered) << "the item-size rectangle shows";
    effect = DROPEFFECT_MOVE;
    target->DragOver(MK_LBUTTON, Screen(first_, VPoint(250, 300)), &effect);
    const std::vector<COLORREF> moved = Shown(first_);
    EXPECT_NE(entered, moved);
    // Together with the check above, this shows the rectangle at a new place, rather than merely
    // gone from the old one.
    EXPECT_NE(before, moved);
    target->DragLeave();
    EXPECT_FALSE(first_->GetDropTarget()->IsFeedbackShown());
    EXPECT_EQ(before, Shown(first_)) << "erased where it was drawn";
    data->Release();
}

TEST_F(ForeignDropTest, ADragNearAnEdgeScrollsTheView)
{
    OVChartWindow* other = OtherDocumentWindow();
    ASSERT_NE(nullptr, other);
    // SizeFrame acts on the frame of view_, so view_ is switched for this one call.
    view_ = other;
    // The frame is made small so that the drawing no longer fits and there is something to scroll.
    SizeFrame(300, 200);
    view_ = first_;
    IDataObject* data = server.NewClipboardData();
    IDropTarget* target = Target(other);
    DWORD effect = DROPEFFECT_MOVE;
    target->DragEnter(data, MK_LBUTTON, Screen(other, VPoint(100, 100)), &effect);
    EXPECT_EQ(0, other->GetScrollPosition().y);
    // Inside: no scrolling.
    effect = DROPEFFECT_MOVE;
    target->DragOver(MK_LBUTTON, Screen(other, VPoint(120, 150)), &effect);
    EXPECT_EQ(DWORD(DROPEFFECT_MOVE), effect);
    EXPECT_EQ(0, other->GetScrollPosition().y);
    // Near the bottom edge: down by a step, and the drag goes on.
    effect = DROPEFFECT_MOVE;
    target->DragOver(MK_LBUTTON, Screen(other, VPoint(195, 150)), &effect);
    // The scroll flag is added to the move, not put in its place, so the source still learns which
    // drop would follow.
    EXPECT_EQ(DWORD(DROPEFFECT_MOVE | DROPEFFECT_SCROLL), effect);
    EXPECT_EQ(LONG(COleDropTarget::kScrollStep), other->GetScrollPosition().y);
    EXPECT_EQ(0, other->GetScrollPosition().x);
    // The rectangle must still be showing after the scroll, and DragLeave must then take it away
    // from the scrolled view.
    EXPECT_TRUE(other->GetDropTarget()->IsFeedbackShown());
    target->DragLeave();
    EXPECT_FALSE(other->GetDropTarget()->IsFeedbackShown());
    data->Release();
}

TEST_F(ForeignDropTest, DamagedOrForgedDataIsRefusedAndChangesNothing)
{
    OVClipPrivateRecord forged;
    // The record names this very process, by main window and module. Those fields match, so what
    // tells it from a real drag is that no drag is running.
    forged.mainWindow = uint32_t(reinterpret_cast<uintptr_t>(mainFrame->m_hWnd));
    forged.instance = uint32_t(reinterpret_cast<uintptr_t>(::GetModuleHandleA(nullptr)));
    forged.selectionHeight = 40;
    forged.selectionWidth = 40;
    forged.dragTracker = 0xDEADBEE0; // would be called through as a tracker
    std::vector<uint8_t> record(OVClipPrivateRecord::kSize);
    forged.Write(record.data());
    const std::vector<uint8_t> own = DescriptorBytes(kOVDocumentClassId, 1000, 1000);
    std::vector<uint8_t> shortDescriptor = own;
    // One byte less than the fixed header, the smallest shortage that makes the descriptor
    // unreadable.
    shortDescriptor.resize(ObjectDescriptorLayout::kHeaderSize - 1);
    std::vector<uint8_t> shortRecord = record;
    shortRecord.resize(OVClipPrivateRecord::kSize - 1);

    // Without a readable descriptor the data is refused on entering. With one, entering answers a
    // move and the refusal comes only at the drop.
    const struct {
        const char* name;
        std::vector<uint8_t> descriptor;
        std::vector<uint8_t> record;
        DWORD entered;
    } cases[] = {
        {"no descriptor", {}, record, DROPEFFECT_NONE},
        {"short descriptor", shortDescriptor, record, DROPEFFECT_NONE},
        {"short record", own, shortRecord, DROPEFFECT_MOVE},
        {"forged record, no drag running", own, record, DROPEFFECT_MOVE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BlockData data;
        // An empty entry means the format is not offered at all, which is different from offering
        // an empty block.
        if (!c.descriptor.empty())
            data.Add(OVClipFormats::ObjectDescriptor(), c.descriptor);
        data.Add(OVClipFormats::PrivateData(), c.record);
        EXPECT_EQ(DWORD(DROPEFFECT_NONE), Drop(&data, VPoint(100, 100)));
        EXPECT_EQ(c.entered, entered);
        EXPECT_FALSE(first_->GetDropTarget()->IsOwnDrag());
        EXPECT_TRUE(Listed(*Drawing()).empty());
        // Besides the drawing, the document's own list of items must be empty, so that no
        // half-made item stays behind after a refusal.
        EXPECT_TRUE(Document()->GetItems().empty());
    }
}

TEST_F(DragDropTest, OwnDragsShowTheTrackersOutlinesAndEraseThem)
{
    const OVObjectId id = AddObject(kKindRectangle, VRect(100, 100, 200, 200));
    OVChartWindow* other = OtherDocumentWindow();
    ASSERT_NE(nullptr, other);
    Select({id});
    // The pictures can only be compared while the drag is running, so the loop notes the results
    // here and they are checked after DragOut returns.
    bool own = false, changed = false, movedOn = false, restored = false;
    DragOut(VPoint(150, 150), [&](IDataObject* data, IDropSource*, DWORD, DWORD* effect) -> HRESULT {
        ::RedrawWindow(other->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
        const std::vector<COLORREF> before = Shown(other);
        IDropTarget* target = Target(other);
        DWORD e = DROPEFFECT_MOVE | DROPEFFECT_COPY;
        target->DragEnter(data, MK_LBUTTON, Screen(other, VPoint(60, 60)), &e);
        own = other->GetDropTarget()->IsOwnDrag();
        const std::vector<COLORREF> entered = Shown(other);
        changed = entered != before;
        e = DROPEFFECT_MOVE | DROPEFFECT_COPY;
        target->DragOver(MK_LBUTTON, Screen(other, VPoint(120, 90)), &e);
        movedOn = Shown(other) != entered;
        target->DragLeave();
        // The outlines were drawn at two places by now, so equality with the first picture shows
        // that both were erased.
        restored = Shown(other) == before;
        *effect = DROPEFFECT_NONE;
        // A cancelled drag with no effect must leave the source symbol where it was, as the checks
        // after the loop confirm.
        return DRAGDROP_S_CANCEL;
    });
    EXPECT_TRUE(own);
    EXPECT_TRUE(changed) << "the outlines show";
    EXPECT_TRUE(movedOn);
    EXPECT_TRUE(restored);
    EXPECT_EQ(VRect(100, 100, 200, 200), Record(id)->bounds);
    EXPECT_TRUE(Listed(*other->GetDrawing()).empty());
}

TEST_F(DragDropTest, ARecordOfAnotherTransferIsNotTheRunningDrag)
{
    const OVObjectId id = AddObject(kKindRectangle, VRect(100, 100, 200, 200));
    Select({id});
    // Both start as true, so a loop that never ran fails the test through foreignSeen.
    bool ownSeen = true, foreignSeen = true;
    DragOut(VPoint(150, 150), [&](IDataObject* data, IDropSource*, DWORD, DWORD* effect) -> HRESULT {
        IDropTarget* target = Target(first_);
        DWORD e = DROPEFFECT_MOVE;
        target->DragEnter(data, MK_LBUTTON, Screen(first_, VPoint(160, 160)), &e);
        ownSeen = first_->GetDropTarget()->IsOwnDrag();
        target->DragLeave();
        // The same record with another transfer's stamp: data of another
        // program that names this process.
        FORMATETC format = {CLIPFORMAT(OVClipFormats::PrivateData()), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        STGMEDIUM medium = {};
        std::vector<uint8_t> bytes(OVClipPrivateRecord::kSize);
        // Takes the real record of the running drag, so that the altered copy differs from it only
        // in the byte changed below.
        if (SUCCEEDED(data->GetData(&format, &medium))) {
            std::memcpy(bytes.data(), ::GlobalLock(medium.hGlobal), bytes.size());
            ::GlobalUnlock(medium.hGlobal);
            ::ReleaseStgMedium(&medium);
        }
        // Flipping all bits is sure to change the byte, whatever value it held.
        bytes[16] ^= 0xFF;
        BlockData forged;
        // A good descriptor goes with it, so that the answer turns on the record alone.
        forged.Add(OVClipFormats::ObjectDescriptor(), DescriptorBytes(kOVDocumentClassId, 1000, 1000));
        forged.Add(OVClipFormats::PrivateData(), bytes);
        e = DROPEFFECT_MOVE;
        target->DragEnter(&forged, MK_LBUTTON, Screen(first_, VPoint(160, 160)), &e);
        foreignSeen = first_->GetDropTarget()->IsOwnDrag();
        // The altered data object is a local of this loop, so the target must leave it before the
        // loop returns.
        target->DragLeave();
        *effect = DROPEFFECT_NONE;
        return DRAGDROP_S_CANCEL;
    });
    EXPECT_TRUE(ownSeen);
    EXPECT_FALSE(foreignSeen);
    EXPECT_EQ(VRect(100, 100, 200, 200), Record(id)->bounds);
    EXPECT_TRUE(Record(id)->IsListed());
}

} // namespace
