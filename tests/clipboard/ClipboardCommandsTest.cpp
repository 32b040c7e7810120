// Cut, Copy and Paste of the program's own selections through the frame's
// accelerators and the real clipboard: copies at the insertion point undone
// as one step, into another document, read back from the clipboard's storage
// when the program has let go of its transfer document, the lower-level
// question, a cut the clipboard refuses, and damaged data of the program's
// own formats.
#include "ClipboardSupport.h"

#include "model/OVFieldType.h"
#include "model/VDBAccess.h"
#include "shell/OVApp.h"
#include "storage/OVClipFormats.h"
#include "storage/OVClipPrivateRecord.h"
#include "storage/OVDocumentClassId.h"
#include "storage/BuildObjectDescriptor.h"
#include "symbols/OVLineConnection.h"
#include "symbols/OVObjectKind.h"
#include "symbols/OVShapeArray.h"

#include <cstring>

namespace {

// Menu command identifier sent with Command(); the tests that use it rely on the chart then
// standing at 200 percent, so one document unit covers two device pixels.
constexpr UINT kZoom200 = 32045;

// Supplies the object descriptor that the hand-made data objects carry beside their storage. The
// vector takes its length from GlobalSize, which may round the allocation up, so it can end in a
// few bytes beyond the descriptor itself. The global block is freed here, and the caller holds
// only the copied bytes.
std::vector<uint8_t> OwnDescriptor()
{
    HGLOBAL block = BuildObjectDescriptor(kOVDocumentClassId, DVASPECT_CONTENT, 2540, 2540, 0, 0, 1, L"", nullptr);
    std::vector<uint8_t> bytes(::GlobalSize(block));
    std::memcpy(bytes.data(), ::GlobalLock(block), bytes.size());
    ::GlobalUnlock(block);
    ::GlobalFree(block);
    return bytes;
}

// Fixture for tests that must find a particular copy among several. Pasted objects get identifiers
// the test cannot foresee, so they are recognised by the rectangle they should have landed on.
class ClipboardCommands : public ClipboardProgramTest {
protected:
    // The object of `drawing` whose rectangle is `bounds`; 0 for none.
    static OVObjectId At(OVDrawing* drawing, VRect bounds)
    {
        // The walk ends when the drawing returns identifier 0, and the first exact match wins.
        // Tests therefore give the objects they look up distinct rectangles.
        for (OVObjectId id = drawing->FirstObject(kFilterAllListed); id; id = drawing->NextObject(id, kFilterAllListed))
            if (drawing->GetObject(id)->bounds == bounds)
                return id;
        return 0;
    }
};

// Rectangles are top, left, bottom, right and points are vertical, horizontal. The press at (236,
// 254) snaps to (240, 250) on a grid of 10. The selection's top left corner is (50, 100), so both
// copies move by (190, 150): the oval's (120, 160, 170, 240) becomes (310, 310, 360, 390), and the
// spacing between the two is kept.
TEST_F(ClipboardCommands, CopyThenPasteGivesCopiesAtTheSnappedPressUndoneAsOneStep)
{
    // The fixture turns snapping off for the other tests, so this one has to switch it on and give
    // both steps.
    Defaults()->snapToGrid = 1;
    Defaults()->gridHeight = 10;
    Defaults()->gridWidth = 10;
    const OVObjectId a = Add(kKindRectangle, VRect(50, 100, 90, 180));
    const OVObjectId b = Add(kKindOval, VRect(120, 160, 170, 240));
    // At 200 % and scrolled: the press lands where the user clicked.
    Command(kZoom200);
    ASSERT_EQ(Chart()->GetZoom(), 200);
    Chart()->ScrollToPoint(POINT{200, 300}); // device pixels: document (150, 100)
    Click(VPoint(236, 254));
    // Checks the conversion from client pixels back to document units before anything is pasted,
    // so a wrong landing place further down cannot be blamed on the click.
    ASSERT_EQ(Chart()->GetLastPress(), VPoint(236, 254));
    Select({a, b});
    ASSERT_TRUE(CopyWith('C'));
    // Taken after the copy and right before the paste, so the difference holds only what the paste
    // made, and the same list serves as the expected state after the undo.
    const std::vector<OVObjectId> before = Listed();
    CtrlKey('V');
    const std::vector<OVObjectId> made = NewSince(before);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(Record(made[0])->bounds, VRect(240, 250, 280, 330)) << "the selection's corner on the snapped press";
    EXPECT_EQ(Record(made[1])->bounds, VRect(310, 310, 360, 390));
    EXPECT_EQ(Record(made[1])->kind, kKindOval);
    EXPECT_TRUE(Record(made[0])->IsSelected() && Record(made[1])->IsSelected());
    EXPECT_FALSE(Record(a)->IsSelected());
    EXPECT_EQ(Record(a)->bounds, VRect(50, 100, 90, 180)) << "copying moves nothing";

    CtrlKey('Z');
    EXPECT_EQ(Listed(), before) << "one undo takes both copies back";
}

// Reads the clipboard as a different window would, through plain Win32 calls instead of the OLE
// data object. Results are gathered into local flags while the clipboard is open and asserted
// after it is closed, because a failing ASSERT returns at once and would leave the clipboard open
// for the tests that follow.
TEST_F(ClipboardCommands, OtherProgramsReadPicturesOfTheSelection)
{
    const OVObjectId a = Add(kKindRectangle, VRect(50, 100, 90, 180));
    const OVObjectId b = Add(kKindOval, VRect(120, 160, 170, 240));
    Select({a, b});
    ASSERT_TRUE(CopyWith('C'));
    const int16_t height = program.app->m_pClipboardDoc->GetDrawing(program.app->m_pClipboardDoc->GetTopDrawing())
                               ->GetSize().v;
    ForeignClipboard other;
    ASSERT_TRUE(::OpenClipboard(other.Window()));
    // The handle still belongs to the clipboard, so it is locked and unlocked here but not freed,
    // and it may not be used after CloseClipboard.
    const auto* picture = static_cast<const METAFILEPICT*>(::GlobalLock(::GetClipboardData(CF_METAFILEPICT)));
    const bool metafile = picture && picture->hMF && picture->xExt > 0 && picture->yExt > 0;
    if (picture)
        ::GlobalUnlock(::GetClipboardData(CF_METAFILEPICT));
    BITMAP info = {};
    auto* bitmap = static_cast<HBITMAP>(::GetClipboardData(CF_BITMAP));
    // GetObject returns the number of bytes it wrote, so a full BITMAP structure shows that the
    // handle really is a bitmap.
    const bool bitmapRead = bitmap && ::GetObjectA(bitmap, sizeof info, &info) == sizeof info;
    ::CloseClipboard();
    EXPECT_TRUE(metafile);
    ASSERT_TRUE(bitmapRead);
    EXPECT_EQ(info.bmHeight, height) << "one pixel a point, the selection's height";
}

// The press at (30, 40) is made before zooming and scrolling. Scrolling by 400 by 600 device
// pixels at 200 percent puts document point (300, 200) in the corner, which leaves the press out
// of view. The paste then uses that corner: (20, 30) moves by (280, 170), giving (300, 200, 340,
// 280).
TEST_F(ClipboardCommands, APressOutsideTheVisiblePartPastesAtItsTopLeftCorner)
{
    const OVObjectId a = Add(kKindRectangle, VRect(20, 30, 60, 110));
    Click(VPoint(30, 40));
    Command(kZoom200);
    Chart()->ScrollToPoint(POINT{400, 600}); // device pixels: document v 300, h 200
    // Confirms the visible corner by converting client point (0, 0), so the expected rectangle
    // rests on the view's own conversion.
    const VPoint corner = Chart()->ConvertPoint(VPoint(0, 0), VModalityHost::kClient, VModalityHost::kDocument);
    ASSERT_EQ(corner, VPoint(300, 200));
    Select({a});
    ASSERT_TRUE(CopyWith('C'));
    const std::vector<OVObjectId> before = Listed();
    CtrlKey('V');
    const std::vector<OVObjectId> made = NewSince(before);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(Record(made[0])->bounds, VRect(300, 200, 340, 280));
}

// Only the two rectangles are selected, yet the line joined to both must come along. The press at
// (100, 100) moves the copies by (50, 0) from their places in the first document.
TEST_F(ClipboardCommands, CopiesGoIntoAnotherDocumentAndUndoThere)
{
    const OVObjectId a = Add(kKindRectangle, VRect(50, 100, 90, 180));
    const OVObjectId b = Add(kKindRectangle, VRect(50, 300, 90, 380));
    const OVObjectId line = Add(kKindConnectingLine, VRect(70, 180, 71, 300));
    ASSERT_TRUE(Drawing()->ConnectLine(line, a, Record(a)->bounds, b, Record(b)->bounds));
    Select({a, b});
    ASSERT_TRUE(CopyWith('C'));
    // From here the fixture's helpers work on the second document. The first one's identifiers a,
    // b and line no longer name anything these checks may use.
    NewDocument();
    Click(VPoint(100, 100));
    CtrlKey('V');
    const std::vector<OVObjectId> made = Listed();
    ASSERT_EQ(made.size(), 3u) << "both symbols and the line between them";
    const OVObjectId copyA = At(Drawing(), VRect(100, 100, 140, 180));
    const OVObjectId copyB = At(Drawing(), VRect(100, 300, 140, 380));
    ASSERT_TRUE(copyA && copyB);
    OVObjectId copiedLine = 0;
    for (OVObjectId id : made)
        if (Record(id)->kind == kKindConnectingLine)
            copiedLine = id;
    ASSERT_NE(copiedLine, 0u);
    OVLineConnection connection;
    // The copied line must name the new rectangles. Endpoints that still held the first document's
    // identifiers would point at nothing, or at an unrelated object, in this one.
    ASSERT_TRUE(OVLineConnection::ReadField(*Document(), Record(copiedLine)->fieldsRecord, &connection));
    EXPECT_EQ(OVObjectId(connection.startId), copyA);
    EXPECT_EQ(OVObjectId(connection.endId), copyB);
    // The new document held no objects before the paste, so one undo must leave it empty,
    // connecting line included.
    CtrlKey('Z');
    EXPECT_TRUE(Listed().empty());
}

// Covers the path where paste cannot take the document kept in memory and has to rebuild one from
// the stored form on the clipboard. Whatever the storage fails to write or read back shows up here
// as a missing object, field value, level or shape.
TEST_F(ClipboardCommands, WithoutTheTransferDocumentPasteReadsTheClipboardsStorage)
{
    // Fields, a line between selected symbols, a lower level, a custom shape
    // and a locked symbol: everything a copy brings.
    VDBAccess* fields = Document()->GetFieldsDatabase();
    const uint32_t cost = fields->NewField();
    fields->SetFieldType(cost, kFieldNumber);
    fields->SetFieldName(cost, "Cost");
    const OVObjectId a = Add(kKindRectangle, VRect(50, 100, 90, 180));
    // Compared afterwards as one block of 12 bytes, so the check does not depend on how a number
    // field is laid out.
    const uint8_t value[12] = {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 42};
    ASSERT_TRUE(fields->SetField(Record(a)->fieldsRecord, cost, value, 12));
    const OVObjectId b = Add(kKindRectangle, VRect(50, 300, 90, 380));
    const OVObjectId line = Add(kKindConnectingLine, VRect(70, 180, 71, 300));
    ASSERT_TRUE(Drawing()->ConnectLine(line, a, Record(a)->bounds, b, Record(b)->bounds));
    const int32_t lower = Document()->NewDrawing(Drawing()->GetNumber(), a, false);
    ASSERT_NE(lower, 0);
    // The link from the symbol to its lower drawing is set here by hand; the copy follows this
    // number to find the level that belongs to the symbol.
    Record(a)->lowerDrawing = lower;
    OVDrawing* below = Document()->GetDrawing(lower);
    const OVObjectId inside = below->NewObject(kKindOval);
    below->GetObject(inside)->bounds = VRect(5, 5, 25, 45);
    OVShapeArray* shapes = Document()->GetShapeArray();
    ASSERT_GT(shapes->GetCount(), 0u);
    const int32_t shape = shapes->GetShapeAt(1);
    // The shape is remembered by its drawing's stamp, because its number may differ in the
    // document it is pasted into.
    const OVIdentityStamp shapeStamp = shapes->GetShapeDrawing(shape)->GetStamp();
    const OVObjectId custom = Add(shape, VRect(150, 100, 190, 180));
    const OVObjectId locked = Add(kKindOval, VRect(150, 300, 190, 380));
    Record(locked)->flags |= OVObjectRecord::kLocked;
    Select({a, b, custom, locked});
    ASSERT_TRUE(CopyWith('C'));
    // Drops the program's hold on the transfer document, which forces the next paste to go through
    // the clipboard's storage. It has to come after CopyWith, whose check for our own copy needs
    // that document.
    program.app->m_pClipboardDoc.reset();

    NewDocument();
    Click(VPoint(10, 10));
    OVShapeArray* targetShapes = Document()->GetShapeArray();
    CtrlKey('V');
    ASSERT_TRUE(program.app->m_pClipboardDoc) << "the document read from the clipboard is kept";
    // Four selected symbols plus the line between a and b, which was not selected itself. The
    // press at (10, 10) moves them by (-40, -90), so b's (50, 300) arrives at (10, 210).
    ASSERT_EQ(Listed().size(), 5u);
    const OVObjectId copyA = At(Drawing(), VRect(10, 10, 50, 90));
    const OVObjectId copyB = At(Drawing(), VRect(10, 210, 50, 290));
    const OVObjectId copyCustom = At(Drawing(), VRect(110, 10, 150, 90));
    const OVObjectId copyLocked = At(Drawing(), VRect(110, 210, 150, 290));
    ASSERT_TRUE(copyA && copyB && copyCustom && copyLocked);

    VDBAccess* targetFields = Document()->GetFieldsDatabase();
    // Looked up by name because the field's number in the source document means nothing in this
    // one.
    const uint32_t targetCost = targetFields->FindFieldByName("Cost");
    ASSERT_NE(targetCost, 0u);
    uint8_t back[12] = {};
    EXPECT_EQ(targetFields->GetField(Record(copyA)->fieldsRecord, targetCost, back, 12), 12u);
    EXPECT_EQ(std::memcmp(back, value, 12), 0) << "the field's value came along";

    bool joined = false;
    for (OVObjectId id : Listed()) {
        OVLineConnection connection;
        if (Record(id)->kind == kKindConnectingLine && OVLineConnection::ReadField(*Document(), Record(id)->fieldsRecord, &connection))
            joined = OVObjectId(connection.startId) == copyA && OVObjectId(connection.endId) == copyB;
    }
    EXPECT_TRUE(joined) << "the line joins the two copies";

    // This number belongs to the target document, so the lower drawing is fetched from there and
    // then searched for the oval placed inside the original.
    const int32_t copiedLower = Record(copyA)->lowerDrawing;
    ASSERT_NE(copiedLower, 0);
    OVDrawing* copiedBelow = Document()->GetDrawing(copiedLower);
    ASSERT_TRUE(copiedBelow);
    EXPECT_NE(At(copiedBelow, VRect(5, 5, 25, 45)), 0u) << "the lower level's object";

    const int32_t copiedShape = Record(copyCustom)->kind;
    // For a custom symbol the kind is the shape's number in its document's shape array, starting
    // at kKindFirstCustomShape. The copy must use a number that leads to the same stamped drawing
    // here.
    ASSERT_GE(copiedShape, int32_t(kKindFirstCustomShape));
    EXPECT_EQ(targetShapes->GetShapeDrawing(copiedShape)->GetStamp(), shapeStamp);
    EXPECT_FALSE(Record(copyLocked)->IsLocked()) << "pasted copies arrive unlocked";

    // A second paste finds the shape by its stamp.
    const uint32_t shapeCount = targetShapes->GetCount();
    CtrlKey('V');
    EXPECT_EQ(Listed().size(), 10u);
    EXPECT_EQ(targetShapes->GetCount(), shapeCount);
}

// Runs with the setting at 2, under which a copy asks about lower levels. Both answers are tried
// on the same selection, and the transfer document shows what each one let through.
TEST_F(ClipboardCommands, CopyLowerLevelsAskAsksOnceAndOnlyForASymbolThatHasOne)
{
    Defaults()->copyLowerLevels = 2;
    const OVObjectId owner = Add(kKindRectangle, VRect(50, 100, 90, 180));
    const OVObjectId plain = Add(kKindRectangle, VRect(50, 300, 90, 380));
    const int32_t lower = Document()->NewDrawing(Drawing()->GetNumber(), owner, false);
    ASSERT_NE(lower, 0);
    Record(owner)->lowerDrawing = lower;

    Select({plain});
    ASSERT_TRUE(CopyWith('C')) << "no question without a lower level";

    for (int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer);
        Select({owner, plain});
        // The recorder lives for one round of the loop, so each answer starts with its own count
        // and its own last box.
        MessageBoxRecorder boxes(answer);
        ASSERT_TRUE(CopyWith('C'));
        // At least one box and not exactly one: CopyWith repeats the copy when another program
        // interferes, and each repeat may ask again.
        ASSERT_GE(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().text, "Copy lower levels?");
        EXPECT_EQ(boxes.Last().caption, "");
        EXPECT_EQ(boxes.Last().owner, nullptr);
        // The low four bits of the style select the set of buttons; icon and modality bits are
        // masked out.
        EXPECT_EQ(boxes.Last().style & 0xF, UINT(MB_YESNO));
        OVDocument* transfer = program.app->m_pClipboardDoc.get();
        // Objects and drawings keep their numbers in the transfer document, so the original
        // identifier and level number can be used to look them up there.
        const OVObjectRecord* copied = transfer->GetDrawing(transfer->GetTopDrawing())->GetObject(owner);
        ASSERT_TRUE(copied);
        if (answer == IDNO) {
            EXPECT_EQ(copied->lowerDrawing, 0);
            EXPECT_EQ(transfer->GetDrawing(lower), nullptr) << "No leaves the lower level out";
        } else {
            EXPECT_EQ(copied->lowerDrawing, lower);
            EXPECT_NE(transfer->GetDrawing(lower), nullptr);
        }
    }

    // The answer was for that copy: Duplicate still brings the lower level.
    {
        // A copy answered with No comes first, and the recorder is gone before Ctrl+D. If that
        // answer lingered, the duplicate would lose its lower level.
        MessageBoxRecorder boxes(IDNO);
        Select({owner});
        ASSERT_TRUE(CopyWith('C'));
    }
    Select({owner});
    const std::vector<OVObjectId> before = Listed();
    CtrlKey('D');
    const std::vector<OVObjectId> made = NewSince(before);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_NE(Record(made[0])->lowerDrawing, 0) << "the duplicate has its own lower level";
}

// While another window holds the clipboard open, the cut cannot place its data there. Deleting the
// objects anyway would lose them, so the selection, the listing and the undo state must all stay
// as they were.
TEST_F(ClipboardCommands, ACutTheClipboardRefusesKeepsTheSelectionAndPostsNothing)
{
    const OVObjectId a = Add(kKindRectangle, VRect(50, 100, 90, 180));
    const OVObjectId b = Add(kKindOval, VRect(120, 160, 170, 240));
    Select({a, b});
    const std::vector<OVObjectId> before = Listed();
    {
        ForeignClipboard other;
        ASSERT_TRUE(other.Hold());
        CtrlKey('X');
        EXPECT_EQ(Listed(), before);
        EXPECT_TRUE(Record(a)->IsSelected() && Record(b)->IsSelected());
        // Adding objects through the fixture leaves nothing to undo, so an undoable command at
        // this point could only be the cut.
        EXPECT_FALSE(GetCommandCenter().CanUndo(Chart())) << "no cut was posted";
    }
    // Once the clipboard is free, the cut goes through, and Paste brings it back.
    CtrlKey('X');
    // The cut cannot be repeated the way CopyWith repeats a copy, since a cut that went through
    // has already removed the selection. Interference from outside therefore skips the rest of the
    // test.
    if (!ClipboardHoldsOurCopy())
        GTEST_SKIP() << "another program took the clipboard";
    EXPECT_TRUE(Listed().empty());
    Click(VPoint(200, 200));
    CtrlKey('V');
    EXPECT_EQ(Listed().size(), 2u);
}

// On a master page a page number item is left out of both copy and cut. It must lose its
// selection, so that the cut, which removes what is selected, takes only the rectangle that
// reached the clipboard.
TEST_F(ClipboardCommands, MasterPageItemsStayBehindDeselectedAndOnlyWhatWasCopiedIsCut)
{
    const int32_t master = Document()->MakeMasterPage();
    ASSERT_NE(master, 0);
    ASSERT_TRUE(Chart()->SetDrawing(Document(), master));
    ASSERT_TRUE(Chart()->IsMasterPage());
    const OVObjectId item = Add(kKindPageNumber, VRect(700, 280, 720, 330));
    const OVObjectId box = Add(kKindRectangle, VRect(50, 100, 90, 180));
    // Copy runs before cut because the cut takes the box off the page. Each round selects both
    // items again, as the one before deselected the page number.
    for (bool cut : {false, true}) {
        SCOPED_TRACE(cut);
        Select({item, box});
        // The Edit menu keeps these grey on the master page; the commands
        // themselves still know what stays behind.
        cut ? Chart()->OnEditCut() : Chart()->OnEditCopy();
        // Calling the handlers directly bypasses the fixture's key and menu helpers, so the queued
        // commands have to be run here.
        GetCommandCenter().RunPendingCommands();
        if (!ClipboardHoldsOurCopy())
            GTEST_SKIP() << "another program took the clipboard";
        OVDocument* transfer = program.app->m_pClipboardDoc.get();
        OVDrawing* copied = transfer->GetDrawing(transfer->GetTopDrawing());
        EXPECT_TRUE(copied->GetObject(box));
        EXPECT_FALSE(copied->GetObject(item)) << "the page number is not copied";
        ASSERT_TRUE(Record(item) && Record(item)->IsListed()) << "nor cut";
        EXPECT_FALSE(Record(item)->IsSelected());
        // The record can still be read after the cut; the object is only no longer listed, which
        // is what undo needs to bring it back.
        EXPECT_EQ(Record(box)->IsListed(), !cut);
    }
}

// Each case offers the program's own formats with one part damaged. The paste must add no objects
// and must not keep a document built from such data.
TEST_F(ClipboardCommands, DataOfTheProgramsFormatsThatCannotBeReadPastesNothing)
{
    // A whole record naming no transfer document of this process, whose
    // storage is empty; and a record cut short beside a good storage.
    IStorage* empty = nullptr;
    // With no name given, the system makes a temporary file for the storage and deletes it on the
    // last release. It contains no streams, so no document can be read from it.
    ASSERT_EQ(::StgCreateDocfile(nullptr, STGM_CREATE | STGM_DELETEONRELEASE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE,
                                 0, &empty),
              S_OK);
    OVClipPrivateRecord record;
    // A stamp that matches no transfer document held here, so paste cannot take the in-memory path
    // and has to turn to the storage.
    record.transferStamp.tickCount = 12345;
    std::vector<uint8_t> whole(OVClipPrivateRecord::kSize);
    record.Write(whole.data());

    const OVObjectId a = Add(kKindRectangle, VRect(50, 100, 90, 180));
    Select({a});
    ASSERT_TRUE(CopyWith('C'));
    FORMATETC embed = {CLIPFORMAT(OVClipFormats::EmbedSource()), nullptr, DVASPECT_CONTENT, -1, TYMED_ISTORAGE};
    VComPtr<IDataObject> ours;
    ASSERT_EQ(::OleGetClipboard(ours.Put()), S_OK);
    STGMEDIUM good = {};
    // Fetches a readable storage from a real copy while the program still serves it, so the second
    // case can fail only because of its short record.
    ASSERT_EQ(ours->GetData(&embed, &good), S_OK);
    // Must be empty before the loop: the check after each paste would otherwise see the document
    // left by the copy above.
    program.app->m_pClipboardDoc.reset();

    struct Case {
        const char* name;
        IStorage* storage;
        std::vector<uint8_t> record;
    };
    const Case cases[] = {
        {"empty storage", empty, whole},
        {"short record", good.pstg, std::vector<uint8_t>(whole.begin(), whole.begin() + 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* data = new StaticDataObject;
        // Keeps the object alive for the whole round, while data remains the typed pointer used to
        // fill it.
        VComPtr<IDataObject> held = VComPtr<IDataObject>::Retain(data);
        data->SetStorage(c.storage);
        data->AddGlobal(OVClipFormats::ObjectDescriptor(), OwnDescriptor());
        data->AddGlobal(OVClipFormats::PrivateData(), c.record);
        bool placed = false;
        // Another program may have the clipboard open for a moment, so placing is tried up to 20
        // times and counts only once OLE confirms that this object is the current one.
        for (int attempt = 0; attempt < 20 && !placed; ++attempt)
            placed = SUCCEEDED(::OleSetClipboard(held.Get())) && ::OleIsCurrentClipboard(held.Get()) == S_OK;
        ASSERT_TRUE(placed);
        const std::vector<OVObjectId> before = Listed();
        CtrlKey('V');
        EXPECT_EQ(Listed(), before);
        EXPECT_FALSE(program.app->m_pClipboardDoc);
        ::OleSetClipboard(nullptr);
    }
    ::ReleaseStgMedium(&good);
    // The cases hold plain pointers, so both storages are given up only after the loop has
    // finished with them.
    empty->Release();
}

} // namespace
