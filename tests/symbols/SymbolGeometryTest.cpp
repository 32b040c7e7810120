// The base manager's geometry: standard sizes and limits, bounds with the
// badge row, text fields and their rectangles, symbol numbers, and what
// every operation does when a part it needs is missing.
#include <gtest/gtest.h>

#include "SymbolTestSupport.h"
#include "symbols/OVObjectKind.h"

#include <string>

namespace {

// Checks the answers a symbol manager computes from a document's defaults and an object's stored
// record: standard sizes, bounds, text rectangles and whether the symbol number shows. Fatal
// failure in SetUp skips the test body, so no test runs on a half-built document. Most tests walk
// a table, placing a fresh object for a row, adjusting its record or key fields, and comparing the
// rectangle or flag the manager returns. Rectangles read top, left, bottom, right and points read
// vertical before horizontal. Outputs are often preloaded with odd values, so that a refused call
// can be shown to have left them alone.
class SymbolGeometryTest : public ::testing::Test, public SymbolFixture {
protected:
    void SetUp() override { ASSERT_TRUE(prepared); }
    int32_t TextField() { return document->GetDataKeyField(kKeySymbolText); }
    int32_t NumberField() { return document->GetDataKeyField(kKeySymbolNumber); }
};

TEST_F(SymbolGeometryTest, StandardSizeIsTheDefaultSymbolSize)
{
    OVDocDefaults* defaults = document->GetDefaults();
    defaults->symbolHeight = 72;
    defaults->symbolWidth = 108;
    struct Case {
        int32_t kind;
        int16_t width;
        VPoint expected;
    };
    // A size reads height first, so 72 high by 108 wide is (72, 108). Text takes its height from
    // neither default: 108 doubles to 216 beside a fixed 12. With a width of 20000 the doubled
    // 40000 does not fit 16 bits and stops at 32767 instead of wrapping to a negative number.
    const Case cases[] = {
        {8, 108, VPoint(72, 108)},
        {300, 108, VPoint(72, 108)},
        {1, 108, VPoint(12, 216)},        // text: twice as wide, 12 high
        {1, 20000, VPoint(12, 32767)},    // doubled width held within 16 bits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The width is read from the defaults at each call, so changing it between rows is enough
        // and no manager has to be rebuilt.
        defaults->symbolWidth = c.width;
        VPoint size(-1, -1);
        EXPECT_TRUE(Base()->GetStandardSize(c.kind, &size));
        EXPECT_EQ(size, c.expected);
    }
    EXPECT_FALSE(Base()->GetStandardSize(8, nullptr));

    // Without a document or its defaults there is no size to give.
    SymbolManager unattached;
    // Declared before the manager attached to it, so it is destroyed after that manager.
    OVDocument unprepared(false);
    SymbolManager early;
    early.AttachDocument(&unprepared);
    for (SymbolManager* manager : {&unattached, &early}) {
        VPoint size(-1, -1);
        EXPECT_FALSE(manager->GetStandardSize(8, &size));
        // The starting value has to survive, so a caller may preload its own fallback and ignore a
        // false result.
        EXPECT_EQ(size, VPoint(-1, -1));
    }
}

TEST_F(SymbolGeometryTest, SizeLimitsAndProportions)
{
    VPoint minimum, maximum;
    EXPECT_TRUE(Base()->GetSizeLimits(8, &minimum, &maximum));
    EXPECT_EQ(minimum, VPoint(5, 5));
    EXPECT_EQ(maximum, VPoint(0x7FFF, 0x7FFF));
    // Cleared so that the value left by the first call cannot satisfy the next check.
    minimum = VPoint();
    EXPECT_TRUE(Base()->GetSizeLimits(8, &minimum, nullptr));
    EXPECT_EQ(minimum, VPoint(5, 5));
    maximum = VPoint();
    EXPECT_TRUE(Base()->GetSizeLimits(8, nullptr, &maximum));
    EXPECT_EQ(maximum, VPoint(0x7FFF, 0x7FFF));
    EXPECT_TRUE(Base()->GetSizeLimits(8, nullptr, nullptr));
    // Each kind is asked through the manager the document picks for it, not through the base one,
    // so an override that kept proportions would show up here.
    for (int32_t kind : {1, 8, 26, 300})
        EXPECT_FALSE(document->GetSymbolManager(kind)->KeepsProportions(kind)) << kind;
}

TEST_F(SymbolGeometryTest, BoundsLeaveRoomForShadowsAndBadges)
{
    struct Case {
        const char* name;
        int32_t kind;
        VRect rect;
        int32_t shadow;
        int32_t lowerDrawing;
        int noteLength;    // bytes of NoteCard, -1 none
        int offPageLength; // bytes of OffPageConectors, -1 none
        VRect expected;
    };
    const VRect wide(100, 200, 150, 300); // 100 x 50
    // A plain object grows by 4 on every side, and by 5 with a shadow style of 3 or 8 or with a
    // lower drawing. Badges raise the top by another 19: with a notecard, 100 - 4 - 19 = 77. They
    // also demand a width of at least 44, added on the right: 200 to 230 becomes 196 to 234, then
    // 196 to 240. Kind 22 gets the badge row with no badge data at all. At the coordinate limits
    // each side is held, so -32760 - 23 gives -32768.
    const Case cases[] = {
        {"plain", 8, wide, 0, 0, -1, -1, VRect(96, 196, 154, 304)},
        {"shadow 3", 8, wide, 3, 0, -1, -1, VRect(95, 195, 155, 305)},
        {"shadow 8", 8, wide, 8, 0, -1, -1, VRect(95, 195, 155, 305)},
        {"shadow 9 is none", 8, wide, 9, 0, -1, -1, VRect(96, 196, 154, 304)},
        {"lower level", 8, wide, 0, 2, -1, -1, VRect(76, 195, 155, 305)},
        {"notecard", 8, wide, 0, 0, 10, -1, VRect(77, 196, 154, 304)},
        {"empty notecard", 8, wide, 0, 0, 0, -1, VRect(96, 196, 154, 304)},
        {"off-page connectors", 8, wide, 0, 0, -1, 4, VRect(77, 196, 154, 304)},
        {"narrow with notecard", 8, VRect(100, 200, 150, 230), 0, 0, 10, -1, VRect(77, 196, 154, 240)},
        {"44 wide with its margins", 8, VRect(100, 200, 150, 236), 0, 0, 10, -1, VRect(77, 196, 154, 240)},
        {"narrow without badges", 8, VRect(100, 200, 150, 210), 0, 0, -1, -1, VRect(96, 196, 154, 214)},
        {"group", 22, wide, 0, 0, -1, -1, VRect(77, 196, 154, 304)},
        {"narrow group with shadow", 22, VRect(100, 200, 150, 220), 2, 0, -1, -1, VRect(76, 195, 155, 239)},
        {"text object", 1, wide, 0, 0, -1, -1, VRect(96, 196, 154, 304)},
        {"at the edges of the coordinates", 8, VRect(-32760, -32766, 32764, 32766), 0, 0, 10, -1,
         VRect(-32768, -32768, 32767, 32767)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OVObjectId id = Place(c.kind, c.rect);
        Record(id)->shadowStyle = c.shadow;
        Record(id)->lowerDrawing = c.lowerDrawing;
        // Length 0 still stores a field, which differs from -1, where the field is never set. Both
        // must give the same bounds, because an empty notecard earns no badge.
        if (c.noteLength >= 0)
            SetKeyField(id, kKeyNoteCard, std::vector<uint8_t>(size_t(c.noteLength), 'n'));
        if (c.offPageLength >= 0)
            SetKeyField(id, kKeyOffPageConectors, std::vector<uint8_t>(size_t(c.offPageLength), 1));
        VRect bounds;
        EXPECT_TRUE(ManagerOf(id)->GetBounds(Top(), id, &bounds));
        EXPECT_EQ(bounds, c.expected);
    }
}

TEST_F(SymbolGeometryTest, TextGoesInsideTheFrameAtLeastTwelveSquare)
{
    struct Case {
        const char* name;
        int32_t kind;
        VRect rect;
        VRect expected;
    };
    // The frame is first inset by 5 on each side, then a side that is too short grows by half of
    // what it lacks. For 16 that gives 5 to 11, 6 short, so 3 each way and 2 to 14. For 17 it
    // gives 5 to 12, 5 short; half of 5 rounds down to 2, so the result is 3 to 14, only 11 high.
    // For 10 the inset leaves nothing, and the growth to -1 and 11 is cut back to the frame.
    const Case cases[] = {
        {"100 x 50", 8, VRect(100, 200, 150, 300), VRect(105, 205, 145, 295)},
        {"16 x 16 widened to 12 x 12", 8, VRect(0, 0, 16, 16), VRect(2, 2, 14, 14)},
        {"14 x 14", 9, VRect(10, 10, 24, 24), VRect(11, 11, 23, 23)},
        {"10 x 10 held to the frame", 10, VRect(0, 0, 10, 10), VRect(0, 0, 10, 10)},
        {"narrow and tall", 8, VRect(0, 0, 40, 16), VRect(5, 2, 35, 14)},
        {"wide and low", 8, VRect(0, 0, 17, 40), VRect(3, 5, 14, 35)},
        {"text object: the whole frame", 1, VRect(10, 20, 22, 236), VRect(10, 20, 22, 236)},
        {"custom shape kind", 300, VRect(0, 0, 16, 16), VRect(2, 2, 14, 14)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OVObjectId id = Place(c.kind, c.rect);
        SymbolManager* manager = Base(); // the base rule, whatever the kind
        VRect text;
        EXPECT_TRUE(manager->GetTextRect(Top(), id, TextField(), &text));
        EXPECT_EQ(text, c.expected);
        // The output is optional here: passing null still tells whether the field has a text
        // rectangle.
        EXPECT_TRUE(manager->GetTextRect(Top(), id, TextField(), nullptr));
    }
}

TEST_F(SymbolGeometryTest, OnlyTheSymbolTextIsShownAndNotInHalfOvals)
{
    for (int32_t kind : {0, 1, 3, 8, 9, 10, 25, 26, 27, 28, 29, 30, 255, 300}) {
        SCOPED_TRACE(kind);
        const OVObjectId id = Place(kind, VRect(0, 0, 40, 40));
        // Kinds 26 to 29 refuse the symbol text; 25 and 30 are in the list to pin both ends of
        // that range.
        const bool shown = !(kind >= 26 && kind <= 29);
        EXPECT_EQ(Base()->IsTextField(Top(), id, TextField()), shown);
        for (int32_t other : {0, NumberField(), int32_t(kKeyNoteCard), 99})
            EXPECT_FALSE(Base()->IsTextField(Top(), id, other)) << other;
        VRect text(1, 2, 3, 4);
        EXPECT_EQ(Base()->GetTextRect(Top(), id, TextField(), &text), shown);
        // Reuses the same output on purpose: for the refused kinds the check below then covers
        // both calls.
        EXPECT_FALSE(Base()->GetTextRect(Top(), id, NumberField(), &text));
        if (!shown) {
            EXPECT_EQ(text, VRect(1, 2, 3, 4));
        }
    }
}

TEST(EnsureMinTextRect, WidensEvenlyWithinTheOuterRectangle)
{
    struct Case {
        const char* name;
        VRect outer, inner, expected;
        bool changed;
    };
    // Growth is half the shortfall, rounded down, on each side. A side of 11 lacks 1, half of
    // which is 0, so nothing moves and the result is false. Held sides are cut, not shifted: 1 to
    // 5 lacks 8, becomes -3 to 9, and ends as 0 to 9, still under 12. The inverted 5 to 1 counts
    // as -4, lacks 16, and grows to -3 and 9 before the outer rectangle stops it at 0 and 6.
    const Case cases[] = {
        {"large enough", VRect(0, 0, 100, 100), VRect(5, 5, 95, 95), VRect(5, 5, 95, 95), false},
        {"exactly 12", VRect(0, 0, 100, 100), VRect(5, 5, 17, 17), VRect(5, 5, 17, 17), false},
        {"one short is left alone", VRect(0, 0, 100, 100), VRect(5, 5, 16, 16), VRect(5, 5, 16, 16), false},
        {"6 x 6", VRect(0, 0, 16, 16), VRect(5, 5, 11, 11), VRect(2, 2, 14, 14), true},
        {"held on the left", VRect(0, 0, 100, 100), VRect(10, 1, 20, 5), VRect(9, 0, 21, 9), true},
        {"height only", VRect(0, 0, 100, 100), VRect(50, 10, 52, 40), VRect(45, 10, 57, 40), true},
        {"inverted", VRect(0, 0, 6, 6), VRect(5, 5, 1, 1), VRect(0, 0, 6, 6), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VRect inner = c.inner;
        EXPECT_EQ(SymbolManager::EnsureMinTextRect(c.outer, inner), c.changed);
        EXPECT_EQ(inner, c.expected);
    }
}

TEST(RectAroundPoint, CornersAtPlusAndMinusDelta)
{
    VRect rect;
    // Delta is added for the top left and subtracted for the bottom right, so a negative delta
    // gives an upright rectangle and a positive one an inverted rectangle, as the next call shows.
    RectAroundPoint(&rect, 100, 200, -3);
    EXPECT_EQ(rect, VRect(97, 197, 103, 203)); // a square of side 6 centred on the point
    RectAroundPoint(&rect, 100, 200, 4);
    EXPECT_EQ(rect, VRect(104, 204, 96, 196));
    // Each corner is held within 16 bits by itself: 32766 + 5 stops at 32767 and -32767 - 5 at
    // -32768, while the other two sides keep their exact values.
    RectAroundPoint(&rect, 32766, -32767, -5);
    EXPECT_EQ(rect, VRect(32761, -32768, 32767, -32762));
    RectAroundPoint(nullptr, 1, 1, 1);
}

// A manager whose symbols show their number as text (as a custom shape with
// a number placeholder does).
class NumberShowingManager : public SymbolManager {
public:
    bool IsTextField(int32_t drawing, OVObjectId object, int32_t fieldId) override
    {
        // The object is looked up first, so a missing one answers false even when the field number
        // matches.
        return LockObject(drawing, object) && fieldId == GetDocument()->GetDataKeyField(kKeySymbolNumber);
    }
};

TEST_F(SymbolGeometryTest, SymbolNumberShownUnlessHidden)
{
    NumberShowingManager numbering;
    numbering.AttachDocument(document.get());
    struct Case {
        const char* name;
        std::vector<uint8_t> value; // empty: no value
        bool shown;
    };
    std::vector<uint8_t> number(12, 0);
    std::vector<uint8_t> hidden = number;
    hidden[0] = 0x40;
    std::vector<uint8_t> otherBits = number;
    // 0xBF is every bit except 0x40, which proves that only that one bit of the first byte hides
    // the number.
    otherBits[0] = 0xBF;
    const Case cases[] = {
        {"no value", {}, true},
        {"a number", number, true},
        {"hidden", hidden, false},
        {"every other bit", otherBits, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OVObjectId id = Place(300, VRect(0, 0, 40, 40));
        if (!c.value.empty())
            SetKeyField(id, kKeySymbolNumber, c.value);
        EXPECT_EQ(numbering.ShowsSymbolNumber(Top(), id), c.shown);
        // The plain rule shows no number at all.
        EXPECT_FALSE(Base()->ShowsSymbolNumber(Top(), id));
    }
    EXPECT_FALSE(numbering.ShowsSymbolNumber(Top(), 999));
    for (int32_t kind : {0, 1, 8, 26, 255})
        EXPECT_FALSE(document->GetSymbolManager(kind)->ShowsSymbolNumberForKind(kind)) << kind;
}

TEST_F(SymbolGeometryTest, ObjectHelpers)
{
    const OVObjectId id = Place(9, VRect(1, 2, 30, 40));
    EXPECT_EQ(Base()->LockObject(Top(), id), Record(id));
    EXPECT_EQ(Base()->GetObjectKind(Top(), id), 9);
    VRect rect;
    EXPECT_TRUE(Base()->GetObjectRect(Top(), id, &rect));
    EXPECT_EQ(rect, VRect(1, 2, 30, 40));
    EXPECT_TRUE(Base()->CanConnect(Top(), id));

    BoundsRecordingWindow window(*document, Top());
    EXPECT_TRUE(Base()->InvalidateObject(Top(), id, &window));
    // The invalidated area is the bounds with the margin of 4, not the bare rectangle: 1 - 4 = -3
    // and 40 + 4 = 44.
    EXPECT_EQ(window.invalidated, std::vector<VRect>{VRect(-3, -2, 34, 44)});
}

TEST_F(SymbolGeometryTest, MissingPartsGiveFalseAndChangeNothing)
{
    const OVObjectId id = Place(8, VRect(10, 20, 60, 120));
    // Gives the symbol connection data, so the empty queue checked at the end does not merely
    // reflect a symbol with nothing attached.
    SetKeyField(id, kKeyLineConnInfo, IdListBytes(1, {5}));
    RecordingRouteQueue::Install();
    BoundsRecordingWindow window(*document, Top());
    SymbolManager unattached;
    const uint8_t* recordBefore = reinterpret_cast<const uint8_t*>(Record(id));
    // Copies the raw bytes rather than keeping the pointer, which would only compare the record
    // with itself later.
    const std::vector<uint8_t> before(recordBefore, recordBefore + sizeof(OVObjectRecord));

    struct Where {
        const char* name;
        SymbolManager* manager;
        int32_t drawing;
        OVObjectId object;
    };
    const Where places[] = {
        {"no document", &unattached, Top(), id},
        {"no drawing", Base(), 99, id},
        {"no object", Base(), Top(), 999},
        {"object 0", Base(), Top(), 0},
    };
    for (const Where& w : places) {
        SCOPED_TRACE(w.name);
        SymbolManager* m = w.manager;
        // One rectangle goes through all the calls in the row, so a single check at the end
        // catches any of them writing to it.
        VRect rect(7, 7, 7, 7);
        EXPECT_FALSE(m->GetBounds(w.drawing, w.object, &rect));
        EXPECT_FALSE(m->IsTextField(w.drawing, w.object, TextField()));
        EXPECT_FALSE(m->GetTextRect(w.drawing, w.object, TextField(), &rect));
        EXPECT_FALSE(m->GetTextRect(w.drawing, w.object, TextField(), nullptr));
        EXPECT_FALSE(m->Rotate(w.drawing, w.object, VPoint(0, 0), 1));
        EXPECT_FALSE(m->SetRect(w.drawing, w.object, VRect(0, 0, 5, 5), false));
        EXPECT_FALSE(m->QueueAttachedLines(w.drawing, w.object));
        EXPECT_FALSE(m->CanConnect(w.drawing, w.object));
        EXPECT_FALSE(m->ShowsSymbolNumber(w.drawing, w.object));
        EXPECT_FALSE(m->GetObjectRect(w.drawing, w.object, &rect));
        EXPECT_FALSE(m->InvalidateObject(w.drawing, w.object, &window));
        EXPECT_EQ(m->GetObjectKind(w.drawing, w.object), 0);
        EXPECT_EQ(m->LockObject(w.drawing, w.object), nullptr);
        EXPECT_EQ(rect, VRect(7, 7, 7, 7));
    }
    // No output, no window.
    EXPECT_FALSE(Base()->GetBounds(Top(), id, nullptr));
    EXPECT_FALSE(Base()->GetObjectRect(Top(), id, nullptr));
    EXPECT_FALSE(Base()->InvalidateObject(Top(), id, nullptr));

    const uint8_t* recordAfter = reinterpret_cast<const uint8_t*>(Record(id));
    EXPECT_EQ(std::vector<uint8_t>(recordAfter, recordAfter + sizeof(OVObjectRecord)), before);
    EXPECT_TRUE(window.invalidated.empty());
    EXPECT_TRUE(RecordingRouteQueue::Queued().empty());
    // The recorder is installed for the whole process, so it has to be removed before other tests
    // run. The checks above are non-fatal and cannot skip this line.
    RecordingRouteQueue::Uninstall();
}

} // namespace
