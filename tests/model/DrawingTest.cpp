// Drawings: set-up and titles, objects with the document's defaults, the
// filtered walks, selection with groups, windows and the drawing's size.
#include <gtest/gtest.h>

#include "DrawingTestSupport.h"
#include "StyledTextBytes.h"
#include "framework/CCmdUI.h"
#include "framework/ModalSeam.h"
#include "resources/resource.h"
#include "support/MessageBoxRecorder.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>

namespace {

// Runs drawings of a real document through set-up, titling, object creation, filtered walks,
// selection, window notices and sizing. The first fixture works mainly on the top drawing that a
// new document already has, with the title dialog off so that NewDrawing does not wait for input.
// Its helpers write bytes straight into an object's fields record and gather walks in either
// direction. Recording windows attached to a drawing show which notices it sends. The second
// fixture, near the end, builds trees of lower-level drawings, linked through symbols in their
// parents, and walks them.
class DrawingTest : public ::testing::Test, public DrawingFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(prepared);
        ASSERT_NE(Top(), nullptr);
        defaults()->askDrawingTitle = 0;
    }
    OVDocDefaults* defaults() { return document->GetDefaults(); }

    // Stores the raw bytes of an OVValue in the number field, because a lower drawing's title can
    // be built from that number.
    void SetNumber(OVDrawing* drawing, OVObjectId id, int value)
    {
        const OVValue number = OVValue::FromInt(value);
        SetField(drawing->GetObject(id)->fieldsRecord, kNumberField, number.Bytes(), sizeof(OVValue));
    }
    // Symbol text is stored as a styled-text block.
    void SetText(OVDrawing* drawing, OVObjectId id, const std::string& text)
    {
        std::vector<uint8_t> block = StyledTextBytes(text.c_str(), VRect(0, 0, 40, 100));
        if (block.empty())
            block.push_back(0); // an empty text writes no block; the field still exists
        SetField(drawing->GetObject(id)->fieldsRecord, kTextField, block.data(), uint32_t(block.size()));
    }
    // Stores the bytes as they are, with no styled-text block built around them, so a test can
    // plant a damaged one.
    void SetRawField(OVDrawing* drawing, OVObjectId id, const std::string& bytes)
    {
        SetField(drawing->GetObject(id)->fieldsRecord, kTextField, bytes.data(), uint32_t(bytes.size()));
    }
    // Downward results are put in front, so both directions can be compared with one expected list
    // in stacking order. The limit of 100 ids ends the loop if the links run in a circle.
    std::vector<OVObjectId> Walk(OVDrawing* drawing, OVObjectFilter filter, bool downwards = false)
    {
        std::vector<OVObjectId> ids;
        if (downwards) {
            for (OVObjectId id = drawing->LastObject(filter); id != 0 && ids.size() < 100;
                 id = drawing->PrevObject(id, filter))
                ids.insert(ids.begin(), id);
        } else {
            for (OVObjectId id = drawing->FirstObject(filter); id != 0 && ids.size() < 100;
                 id = drawing->NextObject(id, filter))
                ids.push_back(id);
        }
        return ids;
    }
};

using Ids = std::vector<OVObjectId>;

TEST_F(DrawingTest, NewDocumentHasOneTopDrawing)
{
    OVDrawing* top = Top();
    EXPECT_EQ(document->FirstDrawing(), document->GetRootDrawing());
    EXPECT_EQ(document->NextDrawing(document->GetRootDrawing()), 0);
    EXPECT_EQ(top->GetTitle(), "Top Level Drawing");
    EXPECT_EQ(top->GetSize(), document->GetPageSize());
    // VPoint takes the vertical part first: 792 down, 612 across.
    EXPECT_EQ(top->GetSize(), VPoint(792, 612));
    EXPECT_EQ(top->GetNextNumber().Number().ToInt(), 1);
    EXPECT_EQ(top->GetNumberStep().Number().ToInt(), 1);
    EXPECT_EQ(top->stored.background, VColor(0, 0xFFFF, 0xFFFF, 0xFFFF));
    EXPECT_EQ(top->stored.backgroundFill, 3);
    EXPECT_EQ(top->stored.reserved14, 100);
    EXPECT_EQ(top->stored.flags, 0);
    EXPECT_EQ(top->stored.parentDrawing, 0);
    EXPECT_EQ(top->GetOwnerDocument(), document.get());
}

TEST_F(DrawingTest, LowerLevelTitles)
{
    struct Case {
        const char* name;
        bool fromText;
        const char* text; // null: the symbol has no text field
        const char* expected;
    };
    // The last two rows leave text and expected null because the loop recognises them by name and
    // supplies its own data and check.
    const Case cases[] = {
        {"title and number", false, "ignored", "Sales.7"},
        {"symbol text", true, "Budget\tplan", "Budget plan"},
        {"no text field", true, nullptr, "Primitive"},
        {"empty text", true, "", ""},
        {"long text", true, nullptr, nullptr},
        {"damaged block", true, nullptr, nullptr},
    };
    OVDrawing* top = Top();
    top->SetTitle("Sales");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        defaults()->drawingTitledFromSymbol = c.fromText;
        const OVObjectId symbol = top->NewObject(1);
        // The title shows the number without its sign: parent title "Sales" and number -7 give
        // "Sales.7".
        SetNumber(top, symbol, -7);
        const std::string name = c.name;
        const std::string longText(300, 'w');
        // If no branch applies, no text field is written at all, which is the "no text field"
        // case. The damaged block is given its length of 18 because it contains zero bytes that
        // would otherwise end the string early.
        if (c.text)
            SetText(top, symbol, c.text);
        else if (name == "long text")
            SetText(top, symbol, longText);
        else if (name == "damaged block")
            SetRawField(top, symbol, std::string("teVQ\0\0\1\0\xFF\xFF\0\0Budget", 18));
        const int32_t number = document->NewDrawing(document->GetRootDrawing(), symbol, false);
        ASSERT_NE(number, 0);
        OVDrawing* lower = document->GetDrawing(number);
        if (name == "long text")
            EXPECT_EQ(lower->GetTitle(), longText.substr(0, 256)) << "at most 256 characters";
        else if (name == "damaged block")
            EXPECT_EQ(lower->GetTitle(), "") << "a block that fails its checks is no text";
        else
            EXPECT_EQ(lower->GetTitle(), c.expected);
        EXPECT_EQ(lower->stored.parentDrawing, document->GetRootDrawing());
        EXPECT_EQ(lower->stored.parentSymbol, symbol);
        EXPECT_EQ(top->GetObject(symbol)->lowerDrawing, 0); // the caller records it
    }
}

TEST_F(DrawingTest, MissingParentsRefuseAndFreeTheNumber)
{
    const OVObjectId symbol = Top()->NewObject(1);
    // An unknown parent, an unknown symbol and parent 0 are refused in turn. Each refusal has to
    // give back any number it took.
    EXPECT_EQ(document->NewDrawing(77, symbol, false), 0);
    EXPECT_EQ(document->NewDrawing(document->GetRootDrawing(), 999, false), 0);
    EXPECT_EQ(document->NewDrawing(0, symbol, false), 0);
    // The root drawing holds number 1, so getting 2 here shows that none of the refused calls kept
    // a number.
    EXPECT_EQ(document->AddDrawingEntry(), 2);
}

TEST_F(DrawingTest, TitleDialogOkStoresTheTitleAndCancelDropsTheDrawing)
{
    defaults()->askDrawingTitle = 1;
    defaults()->drawingTitledFromSymbol = 0;
    OVDrawing* top = Top();
    const OVObjectId symbol = top->NewObject(1);
    SetNumber(top, symbol, 3);

    std::vector<std::string> shown;
    // The handler captures this by reference, so one handler cancels the first dialog and accepts
    // the second once the value is switched to IDOK.
    INT_PTR answer = IDCANCEL;
    // Runs while the real dialog is up: it notes the proposed title, types over it and then
    // presses the chosen button. The typing comes before the button in both rounds, so Cancel also
    // has an edited text to throw away.
    auto previous = ModalSeam::SetLiveDialogHandler([&](HWND dialog, int templateId) {
        EXPECT_EQ(templateId, IDD_DRAWING_TITLE);
        char text[300] = {};
        ::GetDlgItemTextA(dialog, IDC_DRAWING_TITLE_EDIT, text, sizeof text);
        shown.push_back(text);
        ::SetDlgItemTextA(dialog, IDC_DRAWING_TITLE_EDIT, "Edited\tTitle");
        ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(int(answer), BN_CLICKED), 0);
    });
    EXPECT_EQ(document->NewDrawing(document->GetRootDrawing(), symbol, false), 0);
    EXPECT_EQ(document->NextDrawing(document->GetRootDrawing()), 0);
    // Neither the new symbol nor the cancelled drawing marks the document as modified; the
    // accepted drawing further down does.
    EXPECT_FALSE(document->IsModified());

    answer = IDOK;
    const int32_t number = document->NewDrawing(document->GetRootDrawing(), symbol, false);
    ASSERT_EQ(number, 2); // the cancelled drawing's number again
    EXPECT_EQ(document->GetDrawing(number)->GetTitle(), "Edited Title");
    EXPECT_TRUE(document->IsModified());
    // The same proposal appears twice, so the text typed before Cancel was not kept anywhere.
    EXPECT_EQ(shown, (std::vector<std::string>{"Top Level Drawing.3", "Top Level Drawing.3"}));
    // The earlier handler goes back in because this one refers to locals that end with the test.
    ModalSeam::SetLiveDialogHandler(previous);
}

TEST_F(DrawingTest, SetTitleTurnsControlCharactersIntoSpaces)
{
    RecordingWindow window;
    OVDrawing* top = Top();
    ASSERT_TRUE(window.AttachTo(top));
    // The literal is split after \x1f because a hex escape would otherwise take in the d that
    // follows. The byte \xe9 is above the control range and must come through unchanged.
    top->SetTitle("a\tb\nc\x1f" "d\xe9");
    EXPECT_EQ(top->GetTitle(), "a b c d\xe9");
    EXPECT_EQ(window.titleUpdates, 1);
    // An empty or null title is ignored: the old title stays and the window gets no second update.
    top->SetTitle("");
    top->SetTitle(nullptr);
    EXPECT_EQ(top->GetTitle(), "a b c d\xe9");
    EXPECT_EQ(window.titleUpdates, 1);
}

TEST_F(DrawingTest, NewObjectsTakeTheDefaults)
{
    OVDrawing* top = Top();
    const OVObjectId id = top->NewObject(5);
    const OVObjectRecord* record = top->GetObject(id);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->kind, 5);
    EXPECT_EQ(record->listed, 1);
    EXPECT_EQ(record->selected, 0);
    EXPECT_EQ(record->bounds, VRect(0, 0, 72, 108));
    EXPECT_EQ(record->fillColor, defaults()->fillColor);
    EXPECT_EQ(record->fillKind, 3);
    EXPECT_EQ(record->penKind, 3);
    EXPECT_EQ(record->penWidth, 1);
    EXPECT_EQ(record->endLineEnd, 4);
    EXPECT_EQ(record->lineSetting, 1);
    EXPECT_EQ(record->firstBendDistance, 32);
    EXPECT_EQ(record->fontNumber, 1);
    EXPECT_EQ(record->fontSize, 11);
    EXPECT_EQ(record->justification, 0x22);
    EXPECT_EQ(record->shadowStyle, 9);
    EXPECT_EQ(record->cornerRounding, 16);
    EXPECT_EQ(record->closedOutline, 1);
    // A new object has its own fields record from the start, which is what lets the tests call
    // SetField on it straight away.
    EXPECT_NE(record->fieldsRecord, 0u);
    // New objects go to the end of the stacking order.
    EXPECT_EQ(top->objects.Last(), id);
    // No manager says it shows numbers yet: nothing is numbered.
    EXPECT_FALSE(HasField(record->fieldsRecord, kNumberField));
    EXPECT_EQ(top->GetNextNumber().Number().ToInt(), 1);
}

TEST_F(DrawingTest, DeleteObjectHidesAndRemovesIt)
{
    RecordingWindow window;
    OVDrawing* top = Top();
    window.AttachTo(top);
    const OVObjectId id = top->NewObject(1);
    // Read before the deletion, since the object that holds this number cannot be looked up
    // afterwards.
    const uint32_t record = top->GetObject(id)->fieldsRecord;
    EXPECT_TRUE(top->DeleteObject(id));
    EXPECT_EQ(top->GetObject(id), nullptr);
    EXPECT_EQ(Fields()->LockRecord(record), nullptr);
    // The recording window notes a hidden object as its negated id, so a single -id means the
    // window was told once.
    EXPECT_EQ(window.listedChanges, Ids{-id});
    EXPECT_FALSE(top->DeleteObject(id));
    // The freed id is the next one handed out.
    EXPECT_EQ(top->NewObject(1), id);
}

TEST_F(DrawingTest, WalksUnderEveryMask)
{
    OVDrawing* top = Top();
    // Object i has listed, selected and locked from the bits of i - 1.
    for (int state = 0; state < 8; ++state) {
        // Bit 1 of the state means listed, bit 2 selected and bit 4 locked. Object 6 has state 5,
        // so it is listed and locked but not selected. The eight objects cover all combinations.
        const OVObjectId id = top->NewObject(1);
        OVObjectRecord* record = top->GetObject(id);
        record->selected = (state & 2) != 0;
        if (state & 4)
            record->flags |= OVObjectRecord::kLocked;
        if (!(state & 1))
            top->SetObjectListed(false, id);
    }
    struct Case {
        OVObjectFilter filter;
        Ids expected;
    };
    // Each condition in a mask narrows the result. kFilterSelection wants listed and selected,
    // giving 4 and 8, and kFilterEditableSelection also wants unlocked, leaving 4. Asking for
    // listed and not listed together matches nothing.
    const Case cases[] = {
        {kFilterEvery, {1, 2, 3, 4, 5, 6, 7, 8}}, {kFilterAlways, {1, 2, 3, 4, 5, 6, 7, 8}},
        {kFilterListed, {2, 4, 6, 8}},            {kFilterNotListed, {1, 3, 5, 7}},
        {kFilterSelected, {3, 4, 7, 8}},          {kFilterNotSelected, {1, 2, 5, 6}},
        {kFilterLocked, {5, 6, 7, 8}},            {kFilterNotLocked, {1, 2, 3, 4}},
        {kFilterAllListed, {2, 4, 6, 8}},         {kFilterSelection, {4, 8}},
        {kFilterListedUnlocked, {2, 4}},          {kFilterEditableSelection, {4}},
        {kFilterListed | kFilterNotListed, {}},
    };
    for (bool inPass : {false, true}) {
        // During an update pass of menus and bars the walks answer alike.
        std::optional<CCmdUI::UpdatePass> pass;
        if (inPass)
            pass.emplace();
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << "filter " << c.filter << (inPass ? " in a pass" : ""));
            EXPECT_EQ(Walk(top, c.filter), c.expected);
            EXPECT_EQ(Walk(top, c.filter, true), c.expected);
            for (OVObjectId id = 1; id <= 8; ++id) {
                // PassesFilter must accept exactly the ids that the walk returns.
                EXPECT_EQ(top->PassesFilter(id, c.filter),
                          std::find(c.expected.begin(), c.expected.end(), id) != c.expected.end());
                // From any object, selected or not.
                const auto after = std::find_if(c.expected.begin(), c.expected.end(), [&](OVObjectId e) { return e > id; });
                // The expected ids ascend, so the first one above id is its successor. For
                // kFilterSelection that is 8 after object 5, and 0 after object 8.
                EXPECT_EQ(top->NextObject(id, c.filter), after == c.expected.end() ? 0 : *after) << "after " << id;
            }
        }
        // Four objects have the selected mark, but 3 and 7 are not listed, so the count is 2.
        EXPECT_EQ(top->CountSelected(), 2);
    }
    EXPECT_FALSE(top->PassesFilter(99, kFilterEvery));
}

TEST_F(DrawingTest, DuringAnUpdatePassTheSelectionFollowsEveryChangeMadeThroughTheDrawing)
{
    OVDrawing* top = Top();
    Ids ids;
    for (int i = 0; i < 6; ++i)
        ids.push_back(top->NewObject(1));
    top->SelectObject(true, ids[1]);
    {
        // The pass lasts as long as this object, so the enclosing braces mark where it ends.
        CCmdUI::UpdatePass pass;
        EXPECT_EQ(top->CountSelected(), 1);
        EXPECT_EQ(top->FirstObject(kFilterSelection), ids[1]);
        top->SelectObject(true, ids[4]);
        EXPECT_EQ(top->CountSelected(), 2);
        EXPECT_EQ(Walk(top, kFilterSelection), (Ids{ids[1], ids[4]}));
        top->SelectAll(false);
        EXPECT_EQ(top->CountSelected(), 0);
        EXPECT_EQ(top->FirstObject(kFilterSelection), 0);
        const OVObjectId made = top->NewObject(1);
        top->GetObject(made)->selected = 1; // as a copy marks what it makes
        // The mark was set directly on the record and not through SelectObject, yet the new object
        // must be found within the same pass.
        EXPECT_EQ(top->FirstObject(kFilterSelection), made);
        top->SelectObject(true, ids[0]);
        top->DeleteObject(made);
        EXPECT_EQ(Walk(top, kFilterSelected), (Ids{ids[0]}));
        top->SetObjectListed(false, ids[0]);
        EXPECT_EQ(top->CountSelected(), 0) << "listed or not is read from the object";
        // Unlisting did not clear the selected mark, so listing the object again brings it back
        // into the selection. With the last object marked below, that makes the count of 2.
        top->SetObjectListed(true, ids[0]);
    }
    // Outside a pass even a direct change is seen at once.
    top->GetObject(ids[5])->selected = 1;
    EXPECT_EQ(top->CountSelected(), 2);
    EXPECT_EQ(Walk(top, kFilterSelection), (Ids{ids[0], ids[5]}));
}

TEST_F(DrawingTest, EachUpdatePassSeesTheSelectionAsTheChangesBeforeItLeftIt)
{
    OVDrawing* top = Top();
    Ids ids;
    for (int i = 0; i < 5; ++i)
        ids.push_back(top->NewObject(1));
    top->SelectObject(true, ids[1]);
    top->SelectObject(true, ids[3]);
    // Opens a pass for a single walk and ends it on return, so each call has to pick up the
    // changes made since the previous pass.
    const auto inAPass = [&] {
        CCmdUI::UpdatePass pass;
        return Walk(top, kFilterSelection);
    };
    struct Step {
        const char* name;
        std::function<void()> change;
        // A function and not a plain list, because some expectations include an id that exists
        // only after an earlier step has run.
        std::function<Ids()> expected;
    };
    OVObjectId made = 0;
    // The steps build on each other, so their order matters. Moving ids[1] behind ids[4] turns the
    // selection into ids[3], ids[1], and selecting ids[0] puts it in front. The walk follows the
    // stacking order, not the size of the ids.
    const Step steps[] = {
        {"nothing changed", [] {}, [&] { return Ids{ids[1], ids[3]}; }},
        {"restacked", [&] { top->objects.MoveAfter(ids[1], ids[4]); }, [&] { return Ids{ids[3], ids[1]}; }},
        {"selected", [&] { top->SelectObject(true, ids[0]); }, [&] { return Ids{ids[0], ids[3], ids[1]}; }},
        {"made selected",
         [&] {
             made = top->NewObject(1);
             top->GetObject(made)->selected = 1;
         },
         [&] { return Ids{ids[0], ids[3], ids[1], made}; }},
        {"deleted", [&] { top->DeleteObject(ids[3]); }, [&] { return Ids{ids[0], ids[1], made}; }},
        {"hidden and deselected as an undone creation is",
         [&] {
             top->GetObject(made)->selected = 0;
             top->SetObjectListed(false, made);
         },
         [&] { return Ids{ids[0], ids[1]}; }},
        {"all deselected", [&] { top->SelectAll(false); }, [] { return Ids{}; }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        EXPECT_EQ(inAPass(), step.expected());
        EXPECT_EQ(inAPass(), step.expected()) << "the pass after";
    }
}

TEST_F(DrawingTest, WalksEndOnADamagedStackingOrder)
{
    OVDrawing* top = Top();
    for (int i = 0; i < 3; ++i)
        top->NewObject(1);
    // The links now run 1, 2, 3 and back to 1. The matching prev link below closes the circle for
    // the downward walk too.
    top->GetObject(3)->next = 1; // a cycle
    top->GetObject(1)->prev = 3;
    EXPECT_LE(Walk(top, kFilterEvery).size(), size_t(top->objects.Capacity()) + 1);
    EXPECT_LE(Walk(top, kFilterEvery, true).size(), size_t(top->objects.Capacity()) + 1);
    // Every object is listed, so nothing matches and the search goes on inside a single call. It
    // can return only by giving up on the circle itself; the limit in Walk is no help here.
    EXPECT_EQ(top->NextObject(3, kFilterNotListed), 0);
}

TEST_F(DrawingTest, SelectionNotifiesWindowsAndRemembersShapes)
{
    RecordingWindow window;
    OVDrawing* top = Top();
    window.AttachTo(top);
    const OVObjectId box = top->NewObject(1);
    const OVObjectId oval = top->NewObject(9);
    EXPECT_TRUE(top->SelectObject(true, box));
    // Selecting the object of kind 1 leaves lastSelected at 0, while the object of kind 9 selected
    // next is remembered.
    EXPECT_EQ(top->lastSelected, 0);
    EXPECT_TRUE(top->SelectObject(true, oval));
    EXPECT_EQ(top->lastSelected, oval);
    EXPECT_TRUE(top->SelectObject(true, oval)); // already selected: nothing drawn
    EXPECT_EQ(window.drawnNow, (Ids{box, oval}));
    EXPECT_TRUE(top->IsSelected(box));
    EXPECT_FALSE(top->SelectObject(true, 55));
    EXPECT_FALSE(top->IsSelected(55));

    top->SetObjectListed(false, box);
    EXPECT_TRUE(top->SelectAll(false));
    EXPECT_TRUE(top->IsSelected(box)); // unlisted objects are left alone
    EXPECT_FALSE(top->IsSelected(oval));
    top->SetObjectListed(true, box);
    const OVObjectId third = top->NewObject(1);
    // The first object is still selected from before and the second is selected again, while the
    // excluded third stays as it was: 2 in all.
    EXPECT_TRUE(top->SelectAllExcept(true, third));
    EXPECT_EQ(top->CountSelected(), 2);
    EXPECT_FALSE(top->IsSelected(third));
}

TEST_F(DrawingTest, GroupsAreSelectedAsAWhole)
{
    OVDrawing* top = Top();
    // Writes a member list of a 28-byte header with a 16-bit count at offset 8, followed by one
    // 12-byte entry per member that starts with its 4-byte id. Two members take 28 + 2 * 12 = 52
    // bytes.
    auto makeGroup = [&](std::vector<OVObjectId> members) {
        const OVObjectId group = top->NewObject(22);
        std::vector<uint8_t> info(28 + members.size() * 12, 0);
        const uint16_t count = uint16_t(members.size());
        std::memcpy(info.data() + 8, &count, 2);
        for (size_t i = 0; i < members.size(); ++i) {
            std::memcpy(info.data() + 28 + i * 12, &members[i], 4);
            // A member id with no object, such as 999, still goes into the list but has no record
            // to mark. This is how the damaged groups below are made.
            if (OVObjectRecord* member = top->GetObject(members[i]))
                member->groupId = group;
        }
        SetField(top->GetObject(group)->fieldsRecord, kGroupInfoField, info.data(), uint32_t(info.size()));
        return group;
    };
    const OVObjectId a = top->NewObject(1), b = top->NewObject(1), c = top->NewObject(1);
    const OVObjectId inner = makeGroup({b, c});
    const OVObjectId outer = makeGroup({a, inner});

    EXPECT_TRUE(top->SelectObject(true, a)); // a member alone: nothing changes
    EXPECT_FALSE(top->IsSelected(a));
    // The outer group holds a and the inner group, which holds b and c. Selecting the outer one
    // must therefore reach all five objects.
    EXPECT_TRUE(top->SelectObject(true, outer));
    for (OVObjectId id : {a, b, c, inner, outer})
        EXPECT_TRUE(top->IsSelected(id)) << id;
    EXPECT_TRUE(top->SelectObject(false, outer));
    for (OVObjectId id : {a, b, c, inner, outer})
        EXPECT_FALSE(top->IsSelected(id)) << id;

    // Damaged member lists are refused with every member left as it was.
    const OVObjectId broken = top->NewObject(22); // no member list
    EXPECT_FALSE(top->SelectObject(true, broken));
    EXPECT_FALSE(top->IsSelected(broken));
    const OVObjectId d = top->NewObject(1), e = top->NewObject(1), f = top->NewObject(1);
    // The good member comes before the missing one, so a selection that worked entry by entry
    // without checking first would leave f selected.
    const OVObjectId lone = makeGroup({f, 999});
    const OVObjectId missingMember = makeGroup({d, 999});
    // Here the missing member sits one level down, so the check has to go through nested groups
    // before anything is changed.
    const OVObjectId deepMissing = makeGroup({e, missingMember});
    // The two groups need each other's ids, so the first is made without a list and gets one
    // naming the second afterwards.
    const OVObjectId first = top->NewObject(22), second = makeGroup({first}); // a cycle
    const std::vector<uint8_t> firstInfo = [&] {
        std::vector<uint8_t> info(28 + 12, 0);
        const uint16_t one = 1;
        std::memcpy(info.data() + 8, &one, 2);
        std::memcpy(info.data() + 28, &second, 4);
        return info;
    }();
    SetField(top->GetObject(first)->fieldsRecord, kGroupInfoField, firstInfo.data(), uint32_t(firstInfo.size()));
    for (OVObjectId group : {lone, deepMissing, second}) {
        EXPECT_FALSE(top->SelectObject(true, group)) << group;
        // All the objects are looked at after each refusal, so a half-finished selection in any of
        // the groups would show.
        for (OVObjectId id : {d, e, f, lone, missingMember, deepMissing, first, second})
            EXPECT_FALSE(top->IsSelected(id)) << group << " " << id;
    }
}

TEST_F(DrawingTest, WindowsAttachDetachAndFind)
{
    RecordingWindow notecard(false), chart;
    OVDrawing* top = Top();
    EXPECT_EQ(top->FindWindow(false), nullptr);
    EXPECT_TRUE(notecard.AttachTo(top));
    EXPECT_TRUE(chart.AttachTo(top));
    // The same window may be attached more than once, and each attachment counts when notices are
    // sent.
    EXPECT_TRUE(notecard.AttachTo(top));
    EXPECT_EQ(top->FindWindow(false), &notecard);
    // With true the search passes over the notecard and finds the chart, although the notecard was
    // attached first.
    EXPECT_EQ(top->FindWindow(true), &chart);
    top->NotifyFrames(false);
    top->NotifyFrames(true);
    EXPECT_EQ(chart.frameShows, (std::vector<int>{SW_HIDE, SW_SHOWNA}));
    EXPECT_TRUE(top->DetachWindow(&notecard));
    // One detach removed both attachments of the notecard, or it would still be found first.
    EXPECT_EQ(top->FindWindow(false), &chart);
    // Two notices times two attachments make four calls.
    EXPECT_EQ(notecard.frameShows.size(), 4u);
    EXPECT_FALSE(top->AttachWindow(nullptr));
    // A drawing that already has a window shows that one, and a null frame pointer is accepted.
    EXPECT_EQ(top->ShowWindow(nullptr), &chart);
}

TEST_F(DrawingTest, AWindowThatStartsShowingTheDrawingMarksTheSummaryStale)
{
    OVDrawing* top = Top();
    EXPECT_EQ(top->summaryStale, 0);
    EXPECT_FALSE(top->AttachWindow(nullptr));
    EXPECT_EQ(top->summaryStale, 0) << "no window, nothing to summarise for";
    RecordingWindow chart;
    EXPECT_TRUE(chart.AttachTo(top));
    EXPECT_EQ(top->summaryStale, 1);
    top->summaryStale = 0; // as the summary's rebuild leaves it
    RecordingWindow second;
    EXPECT_TRUE(second.AttachTo(top));
    EXPECT_EQ(top->summaryStale, 1);
}

// The opener in the next test captures nothing, so it reaches the window to return through this
// pointer.
RecordingWindow* g_opened = nullptr;

TEST_F(DrawingTest, ShowWindowOpensAViewThroughTheViewsOpener)
{
    OVDrawing* top = Top();
    EXPECT_EQ(top->ShowWindow(nullptr), nullptr); // no views in this program yet
    RecordingWindow view;
    g_opened = &view;
    OVDrawing::SetWindowOpener([](OVDocument*, int32_t, HWND* frame) -> OVDrawingWindow* {
        *frame = g_opened->GetParentFrameHandle();
        return g_opened;
    });
    HWND frame = nullptr;
    EXPECT_EQ(top->ShowWindow(&frame), &view);
    EXPECT_EQ(frame, view.GetParentFrameHandle());
    // The opener only supplies the window; ShowWindow then gives it the drawing's number and has
    // its title updated once.
    EXPECT_EQ(view.shownDrawing, top->GetNumber());
    EXPECT_EQ(view.titleUpdates, 1);
    // The opener is set for the class and not for one drawing, so leaving it in place would hand
    // later tests a window that is gone.
    OVDrawing::SetWindowOpener(nullptr);
}

TEST_F(DrawingTest, FitToWindowViewsZoomWithTheSize)
{
    RecordingWindow fitting(true, 400, 300), fixed(true, 400, 300), notecard(false);
    fitting.zoomMode = OVDrawingWindow::kZoomFitDrawing;
    notecard.zoomMode = OVDrawingWindow::kZoomFitDrawing;
    OVDrawing* top = Top();
    fitting.AttachTo(top);
    fixed.AttachTo(top);
    notecard.AttachTo(top);
    // SetSize returns the size that was in force before the call.
    EXPECT_EQ(top->SetSize(VPoint(600, 1000)), VPoint(792, 612));
    EXPECT_EQ(top->GetSize(), VPoint(600, 1000));
    EXPECT_EQ(fitting.zoom, 40); // min(400 / 1000, 300 / 600)
    // The height is in the low 16 bits and the width in the high 16, each scaled and then
    // increased by 1: 600 at 40 percent is 240, stored as 241, and 1000 gives 401.
    EXPECT_EQ(fitting.totalSize, uint32_t(241) | (uint32_t(401) << 16));
    EXPECT_EQ(fitting.scrolls, 1);
    EXPECT_EQ(fixed.zoom, 100);
    // The notecard is in fit mode too, but its zoom is left alone because it is not a chart view.
    EXPECT_EQ(notecard.zoom, 100);

    top->SetSize(VPoint(600, 0)); // a zero width changes no view
    EXPECT_EQ(fitting.zoom, 40);
    EXPECT_EQ(fitting.scrolls, 1);
    // The first part works out to 600. Across, 400 / 20000 would be 2 percent, which is below the
    // limit.
    top->SetSize(VPoint(60000 / 100, 20000));
    EXPECT_EQ(fitting.zoom, 5); // held at 5 percent
}

TEST(DrawingScrollSize, ScaledByTheZoomAndHeldWithin16Bits)
{
    struct Case {
        int zoom;
        VPoint size;
        uint32_t height, width;
    };
    // Each part is size * zoom / 100 + 1, held between 0 and 0xFFFF. At 50 percent 1584 gives 793,
    // while 32767 at 300 percent would pass 98000 and is held at 0xFFFF. Zoom 0 leaves just the
    // added 1.
    const Case cases[] = {
        {100, VPoint(792, 612), 793, 613},
        {40, VPoint(600, 1000), 241, 401},
        {50, VPoint(1584, 1224), 793, 613},
        {300, VPoint(32767, 100), 0xFFFF, 301}, // held, not wrapped
        {100, VPoint(-100, 50), 0, 51},         // a damaged size gives nothing below 0
        {0, VPoint(792, 612), 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OVDrawing::ScrollSizeAt(c.zoom, c.size), c.height | (c.width << 16))
            << c.zoom << "% of " << c.size.v << " x " << c.size.h;
}

TEST_F(DrawingTest, GrowToPagesGrowsToWholePagesOnly)
{
    RecordingWindow window;
    OVDrawing* top = Top();
    window.AttachTo(top);
    EXPECT_TRUE(top->GrowToPages(VPoint(700, 800)));
    // 700 down fits in one page of 792, while 800 across needs two pages of 612, which is 1224.
    EXPECT_EQ(top->GetSize(), VPoint(792, 1224));
    EXPECT_EQ(window.zoomMode, OVDrawingWindow::kZoomOther);
    EXPECT_EQ(window.totalSize, uint32_t(793) | (uint32_t(1225) << 16));
    window.zoom = 50;
    EXPECT_TRUE(top->GrowToPages(VPoint(800, 100)));
    // The point lies only 100 across, yet the width stays at 1224: growing one direction does not
    // shrink the other.
    EXPECT_EQ(top->GetSize(), VPoint(1584, 1224));
    EXPECT_EQ(window.totalSize, uint32_t(793) | (uint32_t(613) << 16)); // scaled by the zoom
    // The point already lies inside the drawing, so nothing grows and the answer is false.
    EXPECT_FALSE(top->GrowToPages(VPoint(100, 100)));
    EXPECT_TRUE(top->GrowToPages(VPoint(32000, 100)));
    EXPECT_GT(top->GetSize().v, 0); // held within 16 bits
    EXPECT_EQ(top->GetSize().h, 1224);
}

TEST_F(DrawingTest, GrowToPagesAtExactPageMultiples)
{
    // A 612 x 792 page on a one-page drawing: a point on a page edge needs
    // exactly the pages up to that edge, one point past it one more.
    struct Case {
        VPoint point;
        bool grows;
        VPoint size;
    };
    const Case cases[] = {
        {VPoint(792, 612), false, VPoint(792, 612)},
        {VPoint(792, 1224), true, VPoint(792, 1224)},
        {VPoint(792, 1225), true, VPoint(792, 1836)},
        {VPoint(1584, 613), true, VPoint(1584, 1224)},
        {VPoint(793, 1), true, VPoint(1584, 612)},
        {VPoint(2376, 1836), true, VPoint(2376, 1836)},
    };
    OVDrawing* top = Top();
    for (const Case& c : cases) {
        // The size is put back to one page each time, because GrowToPages does not shrink what an
        // earlier case has grown.
        top->SetSize(VPoint(792, 612));
        EXPECT_EQ(top->GrowToPages(c.point), c.grows) << c.point.v << " down, " << c.point.h << " across";
        EXPECT_EQ(top->GetSize(), c.size) << c.point.v << " down, " << c.point.h << " across";
    }
}

TEST_F(DrawingTest, PasteAreaChecks)
{
    OVDrawing* top = Top();
    VPoint extent(100, 100), offset(0, 0);
    EXPECT_FALSE(top->FitPasteArea(extent, offset)); // no window

    RecordingWindow window;
    window.AttachTo(top);
    EXPECT_TRUE(top->FitPasteArea(extent, offset));
    EXPECT_EQ(extent, VPoint(100, 100));

    // Wider than the drawing and beyond 25 pages with it: moved back inside,
    // but not left of where the objects came from.
    extent = VPoint(100, 15000);
    offset = VPoint(0, -1000);
    EXPECT_TRUE(top->FitPasteArea(extent, offset));
    // The drawing's 612 plus 15000 is 15612, beyond 25 pages of 612, which is 15300. The extent
    // comes back as 15000 - 1000 = 14000 and the offset as 0, both through the arguments.
    EXPECT_EQ(extent, VPoint(100, 14000));
    EXPECT_EQ(offset, VPoint(0, 0));

    // Moved up or left in a shape editor: refused with a warning.
    extent = VPoint(100, 900);
    offset = VPoint(0, 0);
    window.shapeEditing = true;
    {
        // Each refusal gets a recorder in its own scope, so every count starts at 0.
        MessageBoxRecorder boxes;
        EXPECT_FALSE(top->FitPasteArea(extent, offset));
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().caption, "Warning!");
        EXPECT_EQ(boxes.Last().text,
                  "Cannot paste.  The object you are trying to paste is too big for this window.");
        EXPECT_EQ(boxes.Last().style & MB_ICONMASK, UINT(MB_ICONWARNING));
        EXPECT_EQ(boxes.Last().owner, window.GetWindowHandle());
    }
    window.shapeEditing = false;

    // Beyond 25 pages: refused.
    extent = VPoint(100, 30000);
    offset = VPoint(0, 0);
    {
        MessageBoxRecorder boxes;
        // 30000 across is about twice the 15300 that 25 pages allow, so no move could make it fit.
        EXPECT_FALSE(top->FitPasteArea(extent, offset));
        EXPECT_EQ(boxes.Count(), 1u);
    }

    // Tall pages, on the careful path: a corner within 25 pages but past 16
    // bits is refused, not wrapped.
    document->SetPageSize(VPoint(1586, 1153), 50);
    top->SetSize(VPoint(792, 1153 * 25));
    extent = VPoint(20000, 100);
    // The corner lies at 15000 + 20000 = 35000 down. That is under 25 pages of 1586, which is
    // 39650, but above 32767, the largest signed 16-bit value.
    offset = VPoint(15000, 0);
    {
        MessageBoxRecorder boxes;
        EXPECT_FALSE(top->FitPasteArea(extent, offset));
        EXPECT_EQ(boxes.Count(), 1u);
        // A refused paste leaves the caller's extent unchanged.
        EXPECT_EQ(extent, VPoint(20000, 100));
    }
    // The last check counts in pages of 612 across again, so the tall page must not stay in force.
    document->SetPageSize(VPoint(0, 0), 100);
    top->SetSize(VPoint(792, 612));

    // A drawing exactly 25 pages wide always takes the careful path.
    top->SetSize(VPoint(792, 612 * 25));
    extent = VPoint(100, 100);
    offset = VPoint(0, 0);
    EXPECT_TRUE(top->FitPasteArea(extent, offset));
}

TEST_F(DrawingTest, DeletingADrawingClosesItsFramesAndFreesItsNumber)
{
    const OVObjectId symbol = Top()->NewObject(1);
    defaults()->drawingTitledFromSymbol = 0;
    const int32_t number = document->NewDrawing(document->GetRootDrawing(), symbol, false);
    ASSERT_NE(number, 0);
    auto* window = new RecordingWindow;
    const HWND frame = window->GetParentFrameHandle();
    window->AttachTo(document->GetDrawing(number));
    // A static frame ignores WM_CLOSE; DestroyWindow through the default
    // handler shows that it arrived.
    const LONG_PTR old = SetWindowLongPtrA(frame, GWLP_WNDPROC, LONG_PTR(&DefWindowProcA));
    ASSERT_NE(old, 0);
    EXPECT_TRUE(document->DeleteDrawing(number));
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_EQ(document->GetDrawing(number), nullptr);
    EXPECT_FALSE(document->DeleteDrawing(number));
    // Deleting the drawing closed the frame but did not free the window object, which still
    // belongs to the test.
    delete window;
    EXPECT_EQ(document->AddDrawingEntry(), number);
}

// A window procedure is a plain function and cannot capture a local, so the count is kept here.
int g_closes = 0;

TEST_F(DrawingTest, DeletingADrawingAsksEachFrameToCloseOnce)
{
    const OVObjectId symbol = Top()->NewObject(1);
    defaults()->drawingTitledFromSymbol = 0;
    const int32_t number = document->NewDrawing(document->GetRootDrawing(), symbol, false);
    RecordingWindow window; // two views of the drawing in one frame
    window.AttachTo(document->GetDrawing(number));
    window.AttachTo(document->GetDrawing(number));
    g_closes = 0;
    // The unary plus turns the captureless lambda into a function pointer, which the cast to
    // LONG_PTR needs.
    SetWindowLongPtrA(window.GetParentFrameHandle(), GWLP_WNDPROC,
                      LONG_PTR(+[](HWND handle, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
                          if (message == WM_CLOSE) {
                              ++g_closes; // a frame whose user keeps it open
                              return 0;
                          }
                          return DefWindowProcA(handle, message, wParam, lParam);
                      }));
    // The deletion goes through even though the frame swallows WM_CLOSE and stays open.
    EXPECT_TRUE(document->DeleteDrawing(number));
    // The drawing has two attachments but they share one frame, so the frame must be asked once
    // and not per attachment.
    EXPECT_EQ(g_closes, 1);
}

TEST_F(DrawingTest, ATornDownDrawingAnswersNothing)
{
    // What a closing view may still ask between the teardown and the
    // removal of the record.
    const OVObjectId symbol = Top()->NewObject(1);
    defaults()->drawingTitledFromSymbol = 0;
    const int32_t number = document->NewDrawing(document->GetRootDrawing(), symbol, false);
    OVDrawing* drawing = document->GetDrawing(number);
    ASSERT_NE(drawing, nullptr);
    // Gives the drawing an object 1, so the null answer for it further down comes from the
    // teardown and not from an empty drawing.
    drawing->NewObject(1);
    // Teardown empties the drawing but leaves its record in the table until RemoveDrawingEntry, so
    // the pointer can still be used for the calls in between.
    drawing->Teardown();
    VPoint extent(10, 10), offset(0, 0);
    EXPECT_FALSE(drawing->GrowToPages(VPoint(5000, 5000)));
    EXPECT_FALSE(drawing->FitPasteArea(extent, offset));
    EXPECT_EQ(drawing->FirstObject(kFilterEvery), 0);
    EXPECT_EQ(drawing->GetObject(1), nullptr);
    EXPECT_EQ(drawing->NewObject(1), 0);
    EXPECT_FALSE(drawing->SelectObject(true, 1));
    EXPECT_EQ(drawing->GetTitle(), "");
    EXPECT_TRUE(drawing->DetachWindow(nullptr));
    document->RemoveDrawingEntry(number);
    EXPECT_EQ(document->GetDrawing(number), nullptr);
}

} // namespace

namespace {

// Fixture for the tree tests. With the dialog off and titles not taken from symbol text, each new
// drawing is named from its parent's title and its symbol's number without any input.
class HierarchyTest : public ::testing::Test, public DrawingFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(prepared);
        document->GetDefaults()->askDrawingTitle = 0;
        document->GetDefaults()->drawingTitledFromSymbol = 0;
    }
    // A lower-level drawing under a new symbol of `parent`, recorded in the symbol.
    int32_t Below(int32_t parent)
    {
        OVDrawing* drawing = document->GetDrawing(parent);
        const OVObjectId symbol = drawing->NewObject(1);
        const int32_t lower = document->NewDrawing(parent, symbol, false);
        // NewDrawing stores the parent in the new drawing but does not touch the symbol. Walks
        // downwards follow this field, so without it the new drawing would not be found below its
        // parent.
        drawing->GetObject(symbol)->lowerDrawing = lower;
        return lower;
    }
};

using Numbers = std::vector<int32_t>;

TEST_F(HierarchyTest, WalksDownUpAndAcrossABranch)
{
    const int32_t top = document->GetRootDrawing();
    const int32_t a = Below(top), b = Below(top);
    const int32_t a1 = Below(a), a2 = Below(a), a11 = Below(a1);
    EXPECT_EQ(document->LowerDrawings(top), (Numbers{a, b}));
    // The path starts with the drawing asked about and ends with the top one.
    EXPECT_EQ(document->PathToTop(a11), (Numbers{a11, a1, a, top}));
    // Each drawing comes before the ones below it, and a branch is finished before its neighbour
    // starts: a, a1 and a11 come before a2, and b is last.
    EXPECT_EQ(document->DrawingsInBranch(top), (Numbers{top, a, a1, a11, a2, b}));
    EXPECT_EQ(document->DrawingsInBranch(a1), (Numbers{a1, a11}));
    // The symbols have no number field, so each of the three levels adds ".0" to the title above
    // it.
    EXPECT_EQ(document->GetDrawing(a11)->GetTitle(), "Top Level Drawing.0.0.0");

    // A deleted symbol's drawing is no longer below it.
    OVDrawing* topDrawing = document->GetDrawing(top);
    // The first listed object is the symbol that leads to a. Taking it off the list is enough to
    // drop a from the lower drawings, although its lowerDrawing is still set.
    topDrawing->SetObjectListed(false, topDrawing->FirstObject(kFilterAllListed));
    EXPECT_EQ(document->LowerDrawings(top), (Numbers{b}));
    EXPECT_TRUE(document->DrawingsInBranch(99).empty());
    EXPECT_TRUE(document->PathToTop(99).empty());
}

TEST_F(HierarchyTest, WalksEndOnACycle)
{
    const int32_t top = document->GetRootDrawing();
    const int32_t a = Below(top), b = Below(a);
    // Damage: b's symbol leads back to a, a's parent is b, and the top
    // drawing's symbol leads to itself.
    OVDrawing* drawingB = document->GetDrawing(b);
    drawingB->GetObject(drawingB->NewObject(1))->lowerDrawing = a;
    document->GetDrawing(a)->stored.parentDrawing = b;
    OVDrawing* topDrawing = document->GetDrawing(top);
    topDrawing->GetObject(topDrawing->NewObject(1))->lowerDrawing = top;
    // Each drawing appears once. From the top the walk reaches a and b, then stops where b's extra
    // symbol leads back to a.
    EXPECT_EQ(document->DrawingsInBranch(top), (Numbers{top, a, b}));
    EXPECT_EQ(document->DrawingsInBranch(b), (Numbers{b, a}));
    // The parent of b is a and the parent of a is now b, so the path stops at the repeat and does
    // not reach the top.
    EXPECT_EQ(document->PathToTop(b), (Numbers{b, a}));
    // The top drawing's link to itself is left out of its lower drawings.
    EXPECT_EQ(document->LowerDrawings(top), (Numbers{a}));
}

} // namespace
