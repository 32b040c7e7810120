// Document services: page size and fitting drawings to pages, built-in field
// ids, managers by kind, the route queue, printer dialogs and the document's
// own commands.
#include <gtest/gtest.h>

#include "DrawingTestSupport.h"
#include "StyledTextBytes.h"
#include "foundation/VCommand.h"
#include "foundation/VCommandCenter.h"
#include "framework/AppPrinterSelection.h"
#include "framework/KeyState.h"
#include "framework/ModalSeam.h"
#include "resources/resource.h"
#include "support/DibSurface.h"
#include "support/MessageBoxRecorder.h"
#include "text/OVStyledText.h"

#include <cderr.h>
#include <cstring>

namespace {

class DocumentServicesTest : public ::testing::Test, public DrawingFixture {
protected:
    void SetUp() override { ASSERT_TRUE(prepared); }
};

TEST_F(DocumentServicesTest, PageSizeReadsZeroHalvesAsLetter)
{
    // No printer here: a new document keeps the Letter page, quietly.
    EXPECT_EQ(document->GetPageSize(), VPoint(792, 612));
    EXPECT_EQ(document->GetPageScale(), 100);
    // Points are (vertical, horizontal). A zero half is replaced on its own: (0, 500) becomes
    // (792, 500), and the half that was given stays.
    document->SetPageSize(VPoint(0, 500), 80);
    EXPECT_EQ(document->GetPageSize(), VPoint(792, 500));
    document->SetPageSize(VPoint(400, 0), 80);
    EXPECT_EQ(document->GetPageSize(), VPoint(400, 612));
    EXPECT_EQ(document->GetPageScale(), 80);
}

TEST_F(DocumentServicesTest, DrawingsAreFittedToWholePages)
{
    OVDrawing* top = Top();
    const OVObjectId symbol = top->NewObject(1);
    // The bottom edge, 800, lies just past one page of 792, so two pages down are needed. The
    // right edge, 100, fits one page of 612.
    top->GetObject(symbol)->bounds = VRect(700, 50, 800, 100);
    const OVObjectId hidden = top->NewObject(1);
    // If it counted, the right edge of 5000 would ask for nine pages across.
    top->GetObject(hidden)->bounds = VRect(0, 0, 100, 5000);
    top->SetObjectListed(false, hidden); // unlisted objects do not count
    document->GetDefaults()->askDrawingTitle = 0;
    const int32_t lower = document->NewDrawing(document->GetRootDrawing(), symbol, false);
    ASSERT_NE(lower, 0);
    document->GetDrawing(lower)->SetSize(VPoint(3000, 3000));

    RecordingWindow window;
    window.zoom = 50;
    window.AttachTo(top);
    document->FitDrawingsToPages(document->GetPageSize(), VPoint(0, 0));
    EXPECT_EQ(top->GetSize(), VPoint(1584, 612)); // two pages down, one across
    EXPECT_EQ(document->GetDrawing(lower)->GetSize(), VPoint(792, 612)); // empty: one page, shrunk
    // At zoom 50 the low word is 1584 * 50 / 100 + 1 = 793 down, and the high word 612 * 50 / 100
    // + 1 = 307 across.
    EXPECT_EQ(window.totalSize, uint32_t(793) | (uint32_t(307) << 16));
}

TEST_F(DocumentServicesTest, BuiltInFieldIdsByKey)
{
    for (int key = 1; key <= 13; ++key)
        EXPECT_EQ(document->GetDataKeyField(key), key);
    // Keys just outside 1 to 13 and far from it give 0, not an error.
    for (int key : {-1, 0, 14, 1000})
        EXPECT_EQ(document->GetDataKeyField(key), 0) << key;
    OVDocument scratch(false);
    EXPECT_EQ(scratch.GetDataKeyField(1), 0); // no fields database yet
}

// Stand-in managers: slot numbers as addresses.
SymbolManager* FakeManager(int slot)
{
    // Slot 2 gives 0x1020. The addresses are distinct and not null, even for slot 0, but nothing
    // lies behind them: they may be compared, not followed.
    return reinterpret_cast<SymbolManager*>(uintptr_t(0x1000 + 16 * slot));
}

// Gets one entry per call of the destroy hook, so a manager destroyed twice would raise the count.
std::vector<SymbolManager*> g_destroyed;

TEST_F(DocumentServicesTest, ManagersPlugInByKind)
{
    OVDocument::SymbolManagerHooks hooks;
    hooks.make = [](OVDocument&, SymbolManager* slots[kManagerSlotCount]) {
        for (int slot = 0; slot < kManagerSlotCount; ++slot)
            slots[slot] = FakeManager(slot);
        // Two slots now hold one manager, so a cleanup that went slot by slot would destroy it
        // twice.
        slots[kLineManagerSlot2] = slots[kLineManagerSlot];
        return true;
    };
    hooks.destroy = [](SymbolManager* manager) { g_destroyed.push_back(manager); };
    hooks.showsSymbolNumber = [](SymbolManager* manager, int32_t) { return manager == FakeManager(kBaseManagerSlot); };
    OVDocument::SetSymbolManagerHooks(hooks);
    g_destroyed.clear();
    // The fixture prepared its document before these hooks were set, so it is prepared again to
    // have the managers made by them.
    ASSERT_TRUE(document->PrepareDocument(true) && document->CreateFieldsDatabase());

    EXPECT_EQ(document->GetSymbolManager(1), FakeManager(kBaseManagerSlot));
    EXPECT_EQ(document->GetSymbolManager(7), FakeManager(kLineManagerSlot));
    EXPECT_EQ(document->GetSymbolManager(22), FakeManager(kGroupManagerSlot));
    EXPECT_EQ(document->GetSymbolManager(300), FakeManager(kCustomManagerSlot));

    // Symbols whose manager shows numbers are numbered 1, 2, ...
    OVDrawing* top = Top();
    // Kinds 1 and 3 belong to the base manager, the one that shows numbers, and get 1 and 2. Kind
    // 2 belongs to the line manager and stays without a number, which NumberIn reports as -1.
    const OVObjectId first = top->NewObject(1);
    const OVObjectId second = top->NewObject(3);
    const OVObjectId line = top->NewObject(2);
    auto numberOf = [&](OVObjectId id) { return NumberIn(top->GetObject(id)->fieldsRecord, kNumberField); };
    EXPECT_EQ(numberOf(first), 1);
    EXPECT_EQ(numberOf(second), 2);
    EXPECT_EQ(numberOf(line), -1);
    EXPECT_EQ(top->GetObjectManager(line), FakeManager(kLineManagerSlot));
    EXPECT_EQ(top->GetObjectManager(99), nullptr);

    // The document closes while the hooks are still set, because the destroy hook has to count the
    // managers.
    document.reset();
    // Seven distinct managers, the shared line manager once.
    EXPECT_EQ(g_destroyed.size(), 7u);
    OVDocument::SetSymbolManagerHooks(OVDocument::SymbolManagerHooks());
}

// A command that does nothing when run and keeps the queued lines where the test can read them.
class QueueCommand : public VCommand {
public:
    QueueCommand() { InitCommand(1, false, false); }
    bool Do(VCommandTarget*) override { return true; }
    std::vector<std::pair<int32_t, OVObjectId>> entries;
};

int g_queuesMade = 0;

TEST_F(DocumentServicesTest, RouteQueueIsMadeOncePerRun)
{
    OVDocument::RouteQueueHooks hooks;
    // Both results refer to one object: the queue is an opaque handle for queueLine, the command
    // is the same object as a VCommand. The hooks cast the handle back to QueueCommand before
    // using it.
    hooks.make = [](OVDocument&, OVRouteLineCmd*& queue, VCommand*& command) {
        auto* made = new QueueCommand;
        ++g_queuesMade;
        queue = reinterpret_cast<OVRouteLineCmd*>(made);
        command = made;
        return true;
    };
    hooks.queueLine = [](OVRouteLineCmd* queue, int32_t drawing, OVObjectId object, int16_t) {
        auto& entries = reinterpret_cast<QueueCommand*>(queue)->entries;
        // A line that is already queued counts as a success and adds nothing.
        for (const auto& entry : entries)
            if (entry.first == drawing && entry.second == object)
                return true;
        entries.push_back({drawing, object});
        return true;
    };
    g_queuesMade = 0;
    EXPECT_FALSE(document->QueueLineRoute(1, 5)); // no line code: no queue
    OVDocument::SetRouteQueueHooks(hooks);
    EXPECT_TRUE(document->QueueLineRoute(1, 5));
    // The calls up to here and the next one name two lines, as (1, 5) comes twice, and both
    // queueing methods share one queue.
    EXPECT_TRUE(document->QueueLineRoutePlain(1, 5));
    EXPECT_TRUE(document->QueueLineRoute(1, 6));
    EXPECT_EQ(g_queuesMade, 1);
    auto* queue = reinterpret_cast<QueueCommand*>(document->GetPendingRouteQueue());
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(queue->entries.size(), 2u);
    EXPECT_TRUE(GetCommandCenter().IsPending());
    // The document lets go of its pending queue, so the next line starts a second one although (1,
    // 5) was in the first.
    document->ClearRouteQueue(); // the queue starts to run
    EXPECT_TRUE(document->QueueLineRoute(1, 5));
    EXPECT_EQ(g_queuesMade, 2);
    document.reset(); // commits and deletes the posted queues
    OVDocument::SetRouteQueueHooks(OVDocument::RouteQueueHooks());
}

HGLOBAL Block(size_t size)
{
    // The print dialog expects its device blocks as movable global memory.
    return GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
}

TEST_F(DocumentServicesTest, PrintDialogRetriesAfterAPrinterMismatch)
{
    struct Case {
        const char* name;
        std::vector<DWORD> errors; // one per run; 0 with OK last means OK
        bool okLast;
        INT_PTR expected;
        size_t runs;
        bool failingRunsMakeBlocks = false;
    };
    const Case cases[] = {
        {"ok", {}, true, IDOK, 1},
        {"cancel", {0}, false, IDCANCEL, 1},
        {"not found, then ok", {PDERR_PRINTERNOTFOUND}, true, IDOK, 2},
        // Without blocks a retry would fail the same way for ever: it ends.
        {"mismatch, then not found without blocks", {PDERR_DNDMMISMATCH, PDERR_PRINTERNOTFOUND}, false, IDCANCEL, 2},
        {"other error", {PDERR_NODEFAULTPRN}, false, IDCANCEL, 1},
        // A dialog that makes blocks and fails with them every time is given up.
        {"mismatch every time", std::vector<DWORD>(50, PDERR_DNDMMISMATCH), false, IDCANCEL, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(document->SetPrinterHandles(Block(64), Block(64)));
        const HGLOBAL ownMode = document->GetPrinterSettings().DevMode();
        const HGLOBAL ownNames = document->GetPrinterSettings().DevNames();
        size_t runs = 0;
        std::vector<bool> hadBlocks;
        auto previous = ModalSeam::SetPrintDialogHandler([&](PRINTDLGA& dialog) {
            hadBlocks.push_back(dialog.hDevMode != nullptr);
            if (runs < c.errors.size()) {
                if (c.failingRunsMakeBlocks && !dialog.hDevMode) {
                    dialog.hDevMode = Block(32);
                    dialog.hDevNames = Block(32);
                }
                // A dialog returns FALSE for a cancel and for an error alike; the error code tells
                // them apart, and 0 means cancel.
                ModalSeam::SetLastPrintDialogError(c.errors[runs++]);
                return FALSE;
            }
            ++runs;
            // A successful run supplies blocks when none came in, so there is something for the
            // document to take over.
            if (!dialog.hDevMode) {
                dialog.hDevMode = Block(32);
                dialog.hDevNames = Block(32);
            }
            return TRUE;
        });
        PRINTDLGA dialog = {};
        dialog.lStructSize = sizeof(dialog);
        EXPECT_EQ(document->DoPrintDialog(dialog), c.expected);
        EXPECT_EQ(runs, c.runs);
        EXPECT_TRUE(hadBlocks.front()); // the document's own blocks first
        if (c.runs > 1) {
            // This also covers the case whose failing runs make blocks: they are dropped again
            // before the next run.
            EXPECT_FALSE(hadBlocks.back()); // then the system's defaults
        }
        if (c.okLast) {
            EXPECT_EQ(document->GetPrinterSettings().DevMode(), dialog.hDevMode);
            EXPECT_NE(dialog.hDevMode, nullptr);
        }
        if (c.runs == 1 && !c.okLast) {
            // Cancel, or an error that a new run cannot mend, ends it at once
            // with the document's own blocks as they were.
            EXPECT_EQ(document->GetPrinterSettings().DevMode(), ownMode);
            EXPECT_EQ(document->GetPrinterSettings().DevNames(), ownNames);
            // GlobalSize gives 0 for a freed handle, so this shows that the old block is still
            // allocated.
            EXPECT_NE(GlobalSize(ownMode), 0u);
        }
        // The handler refers to local variables of this pass, so it is taken out before they go.
        ModalSeam::SetPrintDialogHandler(previous);
    }
}

TEST_F(DocumentServicesTest, PrintSetupRunsTheSetupDialogAndRefreshesThePage)
{
    DWORD flags = 0;
    auto previous = ModalSeam::SetPrintDialogHandler([&](PRINTDLGA& dialog) {
        // PD_RETURNDEFAULT asks for the default printer without showing a dialog. Failing it
        // stands for a machine without a printer, and returning here keeps its flags out of the
        // check.
        if (dialog.Flags & PD_RETURNDEFAULT) {
            ModalSeam::SetLastPrintDialogError(PDERR_NODEFAULTPRN);
            return FALSE;
        }
        flags = dialog.Flags;
        ModalSeam::SetLastPrintDialogError(0);
        return FALSE; // Cancel
    });
    // Not zero, so the 0 below proves that the page was measured again even though the dialog was
    // cancelled.
    document->GetPrinterSettings().cachedWidth = 100;
    document->GetPrinterSettings().cachedHeight = 100;
    bool enabled = false;
    EXPECT_TRUE(document->OnUpdateDocumentCommand(ID_FILE_PRINT_SETUP, enabled));
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(document->OnDocumentCommand(ID_FILE_PRINT_SETUP));
    EXPECT_EQ(flags, DWORD(0x14000C | PD_PRINTSETUP));
    EXPECT_EQ(document->GetPrinterSettings().cachedWidth, 0); // measured again: no printer
    EXPECT_EQ(document->GetPageSize(), VPoint(792, 612));
    ModalSeam::SetPrintDialogHandler(previous);
}

HGLOBAL Text(const char* text)
{
    // Sixteen bytes hold at most 15 characters and the terminator.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 16);
    std::strcpy(static_cast<char*>(GlobalLock(block)), text);
    GlobalUnlock(block);
    return block;
}

std::string TextOf(HGLOBAL block)
{
    // A null handle reads as an empty text, and the block is unlocked only if the lock succeeded.
    const char* text = block ? static_cast<const char*>(GlobalLock(block)) : nullptr;
    std::string result = text ? text : "";
    if (text)
        GlobalUnlock(block);
    return result;
}

TEST_F(DocumentServicesTest, CtrlAltPrintSetupStartsFromTheApplicationsPrinter)
{
    std::vector<std::string> shown;
    auto previous = ModalSeam::SetPrintDialogHandler([&](PRINTDLGA& dialog) {
        // Queries for the default printer are left out, so the list has one entry for each dialog
        // shown.
        if (!(dialog.Flags & PD_RETURNDEFAULT))
            shown.push_back(TextOf(dialog.hDevNames));
        ModalSeam::SetLastPrintDialogError(0);
        return FALSE;
    });
    AppPrinterSelection::Instance().SelectPrinter(Text("app names"), Text("app mode"));
    HGLOBAL mode = Text("doc mode"), names = Text("doc names");
    for (bool ctrlAlt : {false, true}) {
        // Both passes start from the same document blocks, so the keys alone decide which names
        // the dialog gets. VK_MENU is the Alt key.
        ASSERT_TRUE(document->SetPrinterHandles(mode, names));
        KeyState::Fix([&](int key) { return ctrlAlt && (key == VK_CONTROL || key == VK_MENU); });
        document->OnPrintSetup();
        KeyState::Reset();
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"doc names", "app names"}));
    // The selection is a shared instance, so it is emptied here rather than left for later tests.
    AppPrinterSelection::Instance().SelectPrinter(nullptr, nullptr);
    GlobalFree(mode);
    GlobalFree(names);
    ModalSeam::SetPrintDialogHandler(previous);
}

// Record and field of each call to the clearing hook, in call order.
std::vector<std::pair<uint32_t, uint32_t>> g_cleared;
// Drawing number and clipboard format of each call to a renderer; the bitmap hook adds its two
// arguments to the number.
std::vector<std::pair<int32_t, UINT>> g_rendered;

TEST_F(DocumentServicesTest, TextLayoutsOfEveryObjectAreCleared)
{
    OVDrawing* top = Top();
    const OVObjectId a = top->NewObject(1), b = top->NewObject(1), c = top->NewObject(1);
    const uint32_t recordA = top->GetObject(a)->fieldsRecord, recordB = top->GetObject(b)->fieldsRecord;
    SetField(recordA, kTextField, "text", 5);
    SetField(recordA, 3, "card", 5);
    SetField(recordB, kTextField, "more", 5);
    // A number is not text, so object c must add no pair to the list below.
    const OVValue seven = OVValue::FromInt(7);
    SetField(top->GetObject(c)->fieldsRecord, kNumberField, seven.Bytes(), sizeof(seven));
    top->SetObjectListed(false, b); // kept for undo: its text counts too

    OVDocument::SetClearTextLayoutHook(nullptr);
    document->InvalidateTextLayouts(); // nothing installed: nothing happens
    OVDocument::SetClearTextLayoutHook(
        [](VDBAccess&, uint32_t record, uint32_t field) { g_cleared.push_back({record, field}); });
    g_cleared.clear();
    document->InvalidateTextLayouts();
    using Pairs = std::vector<std::pair<uint32_t, uint32_t>>;
    EXPECT_EQ(g_cleared, (Pairs{{recordA, 2}, {recordA, 3}, {recordB, 2}}));
    OVDocument::SetClearTextLayoutHook(&ClearStyledTextFieldLayout);
}

TEST_F(DocumentServicesTest, AfterTextLayoutsAreClearedTheNextDrawLaysTheTextOutAgain)
{
    DibSurface surface(200, 100);
    imgPort port;
    port.BeginDraw(surface.DC());
    const VRect frame(0, 0, 40, 100);
    const std::vector<uint8_t> laidOut = StyledTextBytes("Step 12", frame, &port);
    ASSERT_FALSE(laidOut.empty());
    OVDrawing* top = Top();
    const OVObjectId symbol = top->NewObject(1), other = top->NewObject(1);
    const uint32_t record = top->GetObject(symbol)->fieldsRecord;
    SetField(record, kTextField, laidOut.data(), uint32_t(laidOut.size()));
    SetField(top->GetObject(other)->fieldsRecord, kTextField, "plain", 6);
    // Copies the bytes before the field access ends, so the result does not depend on the address
    // staying valid. The copy does not follow later changes, which is why it is fetched again
    // after the clearing.
    auto stored = [&](uint32_t r) {
        const uint8_t* address = Fields()->GetFieldAddress(r, kTextField);
        std::vector<uint8_t> bytes(address, address + Fields()->GetFieldLength(r, kTextField));
        Fields()->EndFieldAccess(r, kTextField);
        return bytes;
    };
    std::vector<uint8_t> bytes = stored(record);
    // The quick renderer has to accept the block first, or its refusal below would prove nothing.
    EXPECT_TRUE(DrawStoredStyledText(&port, frame, bytes.data(), uint32_t(bytes.size())));

    document->InvalidateTextLayouts(); // the text engine's step is installed from the start
    bytes = stored(record);
    EXPECT_FALSE(DrawStoredStyledText(&port, frame, bytes.data(), uint32_t(bytes.size())))
        << "the quick renderer refuses, so the text is laid out again";
    // Starts at (1, 1), so the (0, 0) below must have been written by the call. The unchanged
    // length then shows that the block was cleared in place.
    VPoint box(1, 1);
    EXPECT_TRUE(GetStyledTextBox(bytes.data(), uint32_t(bytes.size()), &box));
    EXPECT_EQ(VPoint(0, 0), box);
    EXPECT_EQ(laidOut.size(), bytes.size());
    EXPECT_EQ(std::vector<uint8_t>({'p', 'l', 'a', 'i', 'n', 0}), stored(top->GetObject(other)->fieldsRecord))
        << "what is not a block is left as it was";
    port.EndDraw();
}

// A drawing number the table still lists whose record block is gone, as in a
// damaged store.
void LoseDrawingRecord(OVDocument& document, int32_t number)
{
    // Frees the record but leaves its number in the table, and the checks confirm both halves. A
    // failed ASSERT leaves this function only; the calling test goes on.
    document.FreeBlock(document.GetDrawingTable()->ValueAt(uint32_t(number)));
    ASSERT_EQ(nullptr, document.GetDrawing(number));
    ASSERT_TRUE(document.GetDrawingTable()->IsElementUsed(uint32_t(number)));
}

TEST_F(DocumentServicesTest, WalksOverEveryDrawingSkipAMissingRecord)
{
    OVDrawing* top = Top();
    const OVObjectId parent = top->NewObject(1);
    document->GetDefaults()->askDrawingTitle = 0;
    // Created before `last`, so that a drawing with a record still follows the missing one.
    const int32_t lost = document->NewDrawing(document->GetRootDrawing(), parent, false);
    const int32_t last = document->NewDrawing(document->GetRootDrawing(), parent, false);
    ASSERT_NE(0, lost);
    ASSERT_NE(0, last);
    OVDrawing* lower = document->GetDrawing(last);
    const OVObjectId symbol = lower->NewObject(1);
    const uint32_t record = lower->GetObject(symbol)->fieldsRecord;
    SetField(record, kTextField, "text", 5);
    RecordingWindow topWindow, lowerWindow;
    topWindow.AttachTo(top);
    lowerWindow.AttachTo(lower);
    // Comes after the text is stored and the windows are attached, so the setup itself does not
    // meet the gap.
    LoseDrawingRecord(*document, lost);

    OVDocument::SetClearTextLayoutHook(
        [](VDBAccess&, uint32_t record, uint32_t field) { g_cleared.push_back({record, field}); });
    g_cleared.clear();
    document->InvalidateTextLayouts();
    EXPECT_EQ(g_cleared, (std::vector<std::pair<uint32_t, uint32_t>>{{record, 2}}))
        << "the drawing after the missing one is still reached";
    OVDocument::SetClearTextLayoutHook(nullptr);

    // The master page is left out of the fitting, so only the views' pass
    // meets its missing record.
    document->SetMasterPageDrawing(lost);
    topWindow.zoom = 50;
    lowerWindow.zoom = 50;
    document->FitDrawingsToPages(document->GetPageSize(), VPoint(0, 0));
    // One page at zoom 50: 792 * 50 / 100 + 1 = 397 down and 612 * 50 / 100 + 1 = 307 across, for
    // both windows.
    EXPECT_EQ(topWindow.totalSize, uint32_t(397) | (uint32_t(307) << 16));
    EXPECT_EQ(lowerWindow.totalSize, uint32_t(397) | (uint32_t(307) << 16));
}

TEST_F(DocumentServicesTest, RenderingGoesToTheRendererOfTheFormat)
{
    OVDocument::RenderHooks hooks;
    hooks.metafilePict = [](OVDrawing& drawing, int32_t, int32_t) {
        g_rendered.push_back({drawing.GetNumber(), CF_METAFILEPICT});
        // The values 1 and 2 are marks that tell which renderer answered, not real handles.
        return HANDLE(1);
    };
    hooks.bitmap = [](OVDrawing& drawing, int32_t first, int32_t second) {
        // Adding both arguments to the drawing number shows that they arrived: 10 and 20 give top
        // + 30.
        g_rendered.push_back({drawing.GetNumber() + first + second, CF_BITMAP});
        return HANDLE(2);
    };
    EXPECT_EQ(document->RenderDrawing(CF_BITMAP, 0, 0, 0), nullptr); // no renderers yet
    OVDocument::SetRenderHooks(hooks);
    g_rendered.clear();
    const int32_t top = document->GetRootDrawing();
    // Drawing 0 stands for the root drawing, as the recorded number shows.
    EXPECT_EQ(document->RenderDrawing(CF_METAFILEPICT, 0, 0, 0), HANDLE(1));
    EXPECT_EQ(document->RenderDrawing(CF_BITMAP, 10, 20, top), HANDLE(2));
    // A format without a renderer and a drawing that does not exist both give null without calling
    // a hook, so the list below has two entries.
    EXPECT_EQ(document->RenderDrawing(CF_TEXT, 0, 0, 0), nullptr);
    EXPECT_EQ(document->RenderDrawing(CF_BITMAP, 0, 0, 42), nullptr);
    using Calls = std::vector<std::pair<int32_t, UINT>>;
    EXPECT_EQ(g_rendered, (Calls{{top, CF_METAFILEPICT}, {top + 30, CF_BITMAP}}));
    OVDocument::SetRenderHooks(OVDocument::RenderHooks());
}

TEST_F(DocumentServicesTest, TheDocumentDoesNotPrintItself)
{
    MessageBoxRecorder boxes;
    // The command counts as handled although all it does is show an error box.
    EXPECT_TRUE(document->OnDocumentCommand(ID_FILE_PRINT));
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "OnPrint::Should not be here!");
    EXPECT_EQ(boxes.Last().caption, "Help");
    // The mask keeps the icon bits alone, so the buttons of the box do not affect the check.
    EXPECT_EQ(boxes.Last().style & MB_ICONMASK, UINT(MB_ICONERROR));
    bool enabled = true;
    EXPECT_TRUE(document->OnUpdateDocumentCommand(ID_FILE_SAVE_TEMPLATE, enabled));
    EXPECT_TRUE(enabled);  // templates are saved through the file dialog
    // An unknown command is reported as not handled.
    EXPECT_FALSE(document->OnDocumentCommand(12345));
}

TEST_F(DocumentServicesTest, TitleAndViewsReachEveryWindow)
{
    // Both windows show the same drawing, so an update that stopped at the first one would fail
    // the checks on the second.
    RecordingWindow first, second;
    first.AttachTo(Top());
    second.AttachTo(Top());
    document->SetTitle("Chart.ov2");
    EXPECT_EQ(document->GetTitle(), "Chart.ov2");
    EXPECT_EQ(first.titleUpdates, 1);
    EXPECT_EQ(second.titleUpdates, 1);

    const OVObjectId a = Top()->NewObject(4), b = Top()->NewObject(5);
    // Matches by kind: the object of kind 4 in the same drawing must not be redrawn.
    document->RedrawObjectsOfKind(5);
    EXPECT_EQ(first.invalidated, std::vector<OVObjectId>{b});
    (void)a;
    document->InvalidateAllViews(); // reaches the windows themselves
}

} // namespace
