// Other programs' metafile pictures, bitmaps and text pasted as new objects
// through Ctrl+V and the Paste Special items: sizes by mapping mode, the grid,
// and damaged or oversized data refused with nothing inserted and the
// clipboard closed.
#include "ClipboardSupport.h"

#include "framework/CCmdUI.h"
#include "storage/HimetricUnits.h"
#include "symbols/OVObjectKind.h"
#include "text/TEEditModality.h"

#include <cstring>
#include <string>

namespace {

// Records what a command's update handler decides. The starting value -1 means Enable was not
// called, which keeps an item nobody handles apart from one that was greyed.
struct ProbeUI : CCmdUI {
    int enabled = -1;
    void Enable(bool on) override { enabled = on ? 1 : 0; }
};

// Expected sizes are worked out from the screen's own resolution, so the tests hold on displays
// that are not set to 96 dots per inch.
int ScreenPerInch(int index)
{
    HDC screen = ::GetDC(nullptr);
    const int perInch = ::GetDeviceCaps(screen, index);
    ::ReleaseDC(nullptr, screen);
    return perInch;
}

class ClipboardPictures : public ClipboardProgramTest {
protected:
    // An ASSERT that fails in the base class returns only from the base function, so the failure
    // is checked here before the chart is used. The click then sets the point (40, 60) at which
    // the pasted objects are expected.
    void SetUp() override
    {
        ClipboardProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        Click(VPoint(40, 60));
    }
    // What Ctrl+V made: the one new object, or 0 when nothing came.
    OVObjectId PasteOne()
    {
        const std::vector<OVObjectId> before = Listed();
        CtrlKey('V');
        const std::vector<OVObjectId> made = NewSince(before);
        EXPECT_LE(made.size(), 1u);
        return made.empty() ? 0 : made[0];
    }
    // Sends the update request along the same command route the menu uses. An item without a
    // handler stays at -1 and so counts as not enabled.
    bool EnabledItem(UINT id)
    {
        ProbeUI ui;
        ui.m_nID = id;
        Chart()->OnCmdMsg(id, CmdCode::UpdateUI, &ui);
        return ui.enabled == 1;
    }
    // The text of the open in-place editor, paragraphs as line feeds.
    std::string EditedText()
    {
        // Without an open text editor a marker string is returned, which makes a failed comparison
        // show that the editor was missing and not that its text was empty.
        auto* editor = dynamic_cast<TEEditModality*>(Chart()->GetEditModality());
        if (!editor)
            return "<no editor>";
        std::string text;
        for (uint16_t run = editor->Runs().First(); run; run = editor->Runs().Next(run))
            if (const char* characters = editor->RunText(run))
                text += characters;
        // The joined runs begin with one character that is not part of the pasted text, and it is
        // dropped here. Empty text is returned as it is, because substr(1) on an empty string
        // throws.
        return text.empty() ? text : text.substr(1);
    }
    ForeignClipboard other;
};

// Each row gives a mapping mode with its extents and the size expected in document units. 2540
// HIMETRIC units or 1440 twips make one inch, so 5080 by 2540 becomes two inches by one, and 720
// twips half an inch. With MM_TEXT the extents are taken as pixels, unchanged.
TEST_F(ClipboardPictures, AMetafilePictureTakesItsSizeFromItsMappingMode)
{
    const long perInchX = ScreenPerInch(LOGPIXELSX), perInchY = ScreenPerInch(LOGPIXELSY);
    struct Case {
        const char* name;
        LONG mapping, xExt, yExt;
        long width, height; // 0: refused
    };
    const Case cases[] = {
        {"HIMETRIC inch", MM_HIMETRIC, 2540, 2540, perInchX, perInchY},
        {"anisotropic", MM_ANISOTROPIC, 5080, 2540, 2 * perInchX, perInchY},
        {"aspect only", MM_ANISOTROPIC, -5080, -2540, 2 * perInchX, perInchY},
        {"no size", MM_ISOTROPIC, 0, 0, 5, 5},
        {"twips", MM_TWIPS, 1440, 720, perInchX, perInchY / 2},
        {"pixels", MM_TEXT, 120, 80, 120, 80},
        {"low English", MM_LOENGLISH, 100, 100, 10, 10},
        {"far too big", MM_HIMETRIC, 2540 * 400, 2540, 0, 0},
        {"negative pixels", MM_TEXT, -20, 30, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(other.Put(CF_METAFILEPICT, MakeMetafilePict(c.mapping, c.xExt, c.yExt)));
        const OVObjectId made = PasteOne();
        EXPECT_TRUE(ClipboardIsClosed());
        // A width of 0 marks a row that must be refused; 400 inches, for instance, is 38400 units
        // at 96 per inch, beyond the 32767 a 16-bit coordinate can hold.
        if (c.width == 0) {
            EXPECT_EQ(made, 0u) << "refused";
            continue;
        }
        ASSERT_NE(made, 0u);
        EXPECT_EQ(Record(made)->kind, kKindMetafile);
        // Height is added to the first coordinate and width to the second. The press stays at (40,
        // 60) between rows, so the pictures land on top of one another.
        EXPECT_EQ(Record(made)->bounds, VRect(40, 60, int16_t(40 + c.height), int16_t(60 + c.width)));
        EXPECT_NE(Record(made)->pictureData, 0u);
    }
}

TEST_F(ClipboardPictures, ADamagedMetafilePictureIsRefusedWithNothingInserted)
{
    // The system's clipboard refuses such blocks itself; a picture handed
    // over directly (as Paste Other does) is checked all the same.
    HGLOBAL shortBlock = ::GlobalAlloc(GMEM_MOVEABLE, 8);
    // A block of full size with plausible extents but a null metafile handle, so only the check of
    // the handle can reject it. The 8-byte block is too short to hold the structure at all.
    HGLOBAL noMetafile = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(METAFILEPICT));
    auto* picture = static_cast<METAFILEPICT*>(::GlobalLock(noMetafile));
    picture->mm = MM_ANISOTROPIC;
    picture->xExt = picture->yExt = 2540;
    ::GlobalUnlock(noMetafile);
    for (HGLOBAL damaged : {shortBlock, noMetafile}) {
        long height = -1, width = -1;
        EXPECT_EQ(OVChartWindow::CopyMetafilePict(damaged, &height, &width), nullptr);
        const std::vector<OVObjectId> before = Listed();
        // A refused picture stays with the caller, which is why the loop frees the block itself.
        EXPECT_FALSE(Chart()->PasteMetafile(damaged));
        EXPECT_EQ(Listed(), before);
        ::GlobalFree(damaged);
    }
    long height = 0, width = 0;
    EXPECT_EQ(OVChartWindow::CopyMetafilePict(nullptr, &height, &width), nullptr);
}

// The first paste snaps to the nearest grid point: 26 goes up to 30 and 14 down to 10. The second
// repeats the same press with steps of 0 and -4, where the point must stay as it is and not lead
// to a division by zero.
TEST_F(ClipboardPictures, APictureLandsOnTheGridAndAGridOfNothingLeavesThePress)
{
    Defaults()->snapToGrid = 1;
    Defaults()->gridHeight = 10;
    Defaults()->gridWidth = 10;
    Click(VPoint(26, 14));
    ASSERT_TRUE(other.Put(CF_METAFILEPICT, MakeMetafilePict(MM_TEXT, 50, 20)));
    OVObjectId made = PasteOne();
    ASSERT_NE(made, 0u);
    EXPECT_EQ(Record(made)->bounds.TopLeft(), VPoint(30, 10));

    Defaults()->gridHeight = 0;
    Defaults()->gridWidth = -4;
    ASSERT_TRUE(other.Put(CF_METAFILEPICT, MakeMetafilePict(MM_TEXT, 50, 20)));
    made = PasteOne();
    ASSERT_NE(made, 0u);
    EXPECT_EQ(Record(made)->bounds.TopLeft(), VPoint(26, 14)) << "a damaged grid step does not divide";
}

// A bitmap 200 pixels wide and 100 high, pasted at (40, 60), fills (40, 60, 140, 260), and the
// object stores it as a metafile picture with its extents converted to HIMETRIC.
TEST_F(ClipboardPictures, ABitmapBecomesAMetafilePictureOfItsSize)
{
    HDC screen = ::GetDC(nullptr);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 200, 100);
    ::ReleaseDC(nullptr, screen);
    ASSERT_TRUE(other.Put(CF_BITMAP, bitmap));
    ASSERT_TRUE(EnabledItem(OVChartWindow::kPasteBitmapCommand));
    EXPECT_FALSE(EnabledItem(OVChartWindow::kPasteTextCommand));
    const OVObjectId made = PasteOne();
    ASSERT_NE(made, 0u);
    EXPECT_EQ(Record(made)->kind, kKindMetafile);
    EXPECT_EQ(Record(made)->bounds, VRect(40, 60, 140, 260));
    // The record keeps the picture's global handle as an integer, so it is turned back into a
    // handle before locking. The block still belongs to the object and is not freed here.
    auto block = reinterpret_cast<HGLOBAL>(uintptr_t(Record(made)->pictureData));
    const auto* picture = static_cast<const METAFILEPICT*>(::GlobalLock(block));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->mm, MM_ANISOTROPIC);
    EXPECT_EQ(picture->xExt, PixelsToHimetricX(nullptr, 200));
    EXPECT_EQ(picture->yExt, PixelsToHimetricY(nullptr, 100));
    EXPECT_TRUE(picture->hMF);
    ::GlobalUnlock(block);
    EXPECT_TRUE(ClipboardIsClosed());

    // One bit per pixel keeps this small, 5000 bytes a row and 20000 in all, while the width of
    // 40000 still exceeds the 16-bit coordinate range.
    HBITMAP wide = ::CreateBitmap(40000, 4, 1, 1, nullptr);
    ASSERT_TRUE(wide);
    ASSERT_TRUE(other.Put(CF_BITMAP, wide));
    EXPECT_EQ(PasteOne(), 0u) << "wider than a drawing can be";
    EXPECT_TRUE(ClipboardIsClosed());
}

TEST_F(ClipboardPictures, PlainTextArrivesWithoutCarriageReturnsInATextObjectBeingEdited)
{
    const char text[] = "a\r\nb";
    // The size includes the terminating null, five bytes here, as CF_TEXT requires.
    ASSERT_TRUE(other.PutBytes(CF_TEXT, text, sizeof text));
    ASSERT_TRUE(EnabledItem(OVChartWindow::kPasteTextCommand));
    EXPECT_FALSE(EnabledItem(OVChartWindow::kPasteMetafileCommand));
    const OVObjectId made = PasteOne();
    ASSERT_NE(made, 0u);
    EXPECT_EQ(Record(made)->kind, kKindText);
    EXPECT_EQ(Record(made)->bounds.TopLeft(), VPoint(40, 60));
    ASSERT_TRUE(Chart()->IsTextEditing());
    EXPECT_EQ(Chart()->GetEditObject(), made);
    EXPECT_EQ(EditedText(), "a\nb");
    EXPECT_TRUE(ClipboardIsClosed());

    // Paste Special Text while that editor is open adds to its text.
    Command(OVChartWindow::kPasteTextCommand);
    // The editor still has its insertion point behind the first text, so the same words are added
    // directly after the b.
    EXPECT_EQ(EditedText(), "a\nba\nb");
    EXPECT_EQ(Listed().size(), 1u) << "no second, empty text object";
}

TEST_F(ClipboardPictures, PasteSpecialTakesTheFormatItNamesEvenBesideOthers)
{
    // Both formats go in during a single open session, because ForeignClipboard::Put empties the
    // clipboard each time and would leave only the last one.
    ASSERT_TRUE(::OpenClipboard(other.Window()));
    ::EmptyClipboard();
    ::SetClipboardData(CF_METAFILEPICT, MakeMetafilePict(MM_TEXT, 30, 30));
    const char text[] = "words";
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, sizeof text);
    std::memcpy(::GlobalLock(block), text, sizeof text);
    ::GlobalUnlock(block);
    ::SetClipboardData(CF_TEXT, block);
    ::CloseClipboard();

    const std::vector<OVObjectId> before = Listed();
    CtrlKey('V');
    std::vector<OVObjectId> made = NewSince(before);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(Record(made[0])->kind, kKindMetafile) << "Paste prefers the picture";

    Click(VPoint(300, 60)); // ends nothing: no editor yet
    Command(OVChartWindow::kPasteTextCommand);
    made = NewSince(before);
    // The before list dates from the time ahead of the first paste, so the picture and the new
    // text object are both counted, in the order they were made.
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(Record(made[1])->kind, kKindText);
    EXPECT_EQ(EditedText(), "words");
}

} // namespace
