// Renumbering the symbols of a drawing in one undoable step: the four orders,
// the clicked order, what is numbered, and Undo and Redo of the numbers and
// of the drawing's next number.
#include <gtest/gtest.h>

#include "EditCommandsTestSupport.h"
#include "commands/RenumberCmd.h"
#include "model/OVDataKey.h"
#include "symbols/OVShapeArray.h"

#include <string>
#include <vector>

namespace {

// Formats a number as text, so expected values can be written as strings. The buffer is local, and
// returning std::string copies it out.
std::string Text(const OVValue& value)
{
    char buffer[OVValue::kFormatSize];
    value.Format(buffer);
    return buffer;
}

// Places symbols of a built-in shape, renumbers them with a posted command and reads the numbers
// back as text. Besides the numbers on the symbols, the drawing's own next number and step are
// followed, because the command changes them too and undo has to restore them.
class RenumberCmdTest : public EditCommandsTest {
protected:
    void SetUp() override
    {
        EditCommandsTest::SetUp();
        OVShapeArray* shapes = fixture.document->GetShapeArray();
        // The shapes have to be added before one can be looked up, and the tests place their
        // symbols with the shape found here.
        ASSERT_TRUE(shapes->AddBuiltInShapes(OVShapeArray::kAllBuiltInShapes));
        numbered = shapes->GetShapeAt(1); // Process: shows its number
        // A fixed size, large enough for every symbol placed below, whatever size the prepared
        // drawing has.
        Top()->SetSize(VPoint(792, 612));
    }
    OVObjectId Symbol(VRect rect) { return fixture.Place(numbered, rect); }
    // "-" for no number.
    std::string Number(OVObjectId id)
    {
        const std::vector<uint8_t> bytes = fixture.KeyField(id, kKeySymbolNumber);
        // A field that does not hold exactly one OVValue counts as no number. This covers kinds
        // without the field as well as symbols not numbered yet, and keeps both apart from a
        // stored 0.
        if (bytes.size() != sizeof(OVValue))
            return "-";
        return Text(OVValue::FromBytes(bytes.data()));
    }
    std::vector<std::string> Numbers(const std::vector<OVObjectId>& ids)
    {
        std::vector<std::string> numbers;
        // The result follows the order of the ids passed in, not the order of numbering, so
        // expected lists are read object by object.
        for (OVObjectId id : ids)
            numbers.push_back(Number(id));
        return numbers;
    }
    bool Run(int32_t options, int start = 1, int step = 1, const std::vector<OVObjectId>& manual = {})
    {
        auto* command = new RenumberCmd;
        if (!command->Init(Top(), options, OVValue::FromInt(start), OVValue::FromInt(step), manual)) {
            delete command;
            return false;
        }
        window->PostCommand(command);
        RunPending();
        return true;
    }
    std::string Next() { return Text(Top()->GetNextNumber()); }
    std::string Step() { return Text(Top()->GetNumberStep()); }

    int32_t numbered = 0;
};

TEST_F(RenumberCmdTest, EachOrderNumbersItsWay)
{
    // Stacking order a, b, c, d: a above and right of b, c and d at the same
    // top and left, above and left of both.
    const struct {
        int32_t order;
        std::vector<std::string> numbers; // a, b, c, d
    } cases[] = {
        {RenumberCmd::kBackToFront, {"1", "2", "3", "4"}},
        {RenumberCmd::kFrontToBack, {"4", "3", "2", "1"}},
        {RenumberCmd::kHorizontal, {"3", "4", "1", "2"}},
        {RenumberCmd::kVertical, {"4", "3", "1", "2"}},
    };
    const OVObjectId a = Symbol(VRect(100, 300, 150, 380));
    const OVObjectId b = Symbol(VRect(200, 100, 250, 180));
    const OVObjectId c = Symbol(VRect(50, 50, 100, 120));
    const OVObjectId d = Symbol(VRect(50, 50, 100, 120));
    for (const auto& test : cases) {
        SCOPED_TRACE(test.order);
        // Horizontal goes by top: c and d at 50, a at 100, b at 200. Vertical goes by left: c and
        // d at 50, b at 100, a at 300. Each run simply numbers over the one before.
        ASSERT_TRUE(Run(test.order | RenumberCmd::kListedOnly));
        EXPECT_EQ(test.numbers, Numbers({a, b, c, d}));
    }
}

TEST_F(RenumberCmdTest, HorizontalNumbersARowLeftToRightAndEqualPlacesInStackingOrder)
{
    // Placed right, left, middle, so numbering in stacking order would give a different result
    // from numbering along the row.
    const OVObjectId right = Symbol(VRect(100, 400, 150, 480));
    const OVObjectId left = Symbol(VRect(100, 20, 150, 100));
    const OVObjectId middle = Symbol(VRect(100, 200, 150, 280));
    // The last two share one place in a lower row, so only the stacking order can decide between 4
    // and 5.
    const OVObjectId under = Symbol(VRect(300, 20, 350, 100));
    const OVObjectId over = Symbol(VRect(300, 20, 350, 100));
    ASSERT_TRUE(Run(RenumberCmd::kHorizontal | RenumberCmd::kListedOnly));
    EXPECT_EQ((std::vector<std::string>{"1", "2", "3", "4", "5"}), Numbers({left, middle, right, under, over}));
}

TEST_F(RenumberCmdTest, WhatIsNumbered)
{
    const OVObjectId selected = Symbol(VRect(10, 10, 60, 90));
    const OVObjectId unselected = Symbol(VRect(10, 200, 60, 280));
    const OVObjectId hidden = Symbol(VRect(10, 400, 60, 480));
    const OVObjectId plain = fixture.Place(kKindRectangle, VRect(100, 10, 150, 90));
    const OVObjectId deleted = Symbol(VRect(100, 200, 150, 280));
    Top()->SelectObject(true, selected);
    // This rectangle is selected as well, so the run on selected symbols must pass over it because
    // of its kind.
    Top()->SelectObject(true, plain);
    OVValue number = OVValue::FromInt(77);
    number.SetHidden(true);
    fixture.SetKeyField(hidden, kKeySymbolNumber,
                        std::vector<uint8_t>(number.Bytes(), number.Bytes() + sizeof(OVValue)));
    // Taken off the list but still present in the drawing, so its number can be read and compared
    // afterwards.
    Top()->SetObjectListed(false, deleted);
    const std::string deletedBefore = Number(deleted);
    const std::string hiddenBefore = Number(hidden);

    ASSERT_TRUE(Run(RenumberCmd::kBackToFront | RenumberCmd::kListedOnly, 10));
    EXPECT_EQ((std::vector<std::string>{"10", "11"}), Numbers({selected, unselected}))
        << "without Selected Symbols the unselected symbol is numbered too";
    EXPECT_EQ("-", Number(plain)) << "a kind without a number field gets none";
    EXPECT_EQ(hiddenBefore, Number(hidden)) << "a hidden number is left alone";
    EXPECT_EQ(deletedBefore, Number(deleted)) << "only listed objects with Visible Numbers";

    ASSERT_TRUE(Run(RenumberCmd::kBackToFront | RenumberCmd::kListedOnly | RenumberCmd::kSelectedOnly, 50));
    EXPECT_EQ((std::vector<std::string>{"50", "11"}), Numbers({selected, unselected}));
    // One number was used from 50 on. The selected plain rectangle used none, or the next would be
    // 52.
    EXPECT_EQ("51", Next());
}

TEST_F(RenumberCmdTest, StartAndStepThenUndoAndRedo)
{
    const std::vector<OVObjectId> ids = {Symbol(VRect(10, 10, 60, 90)), Symbol(VRect(10, 200, 60, 280)),
                                         Symbol(VRect(10, 400, 60, 480))};
    const std::vector<std::string> before = Numbers(ids);
    const std::string nextBefore = Next();
    const std::string stepBefore = Step();
    ASSERT_TRUE(Run(RenumberCmd::kBackToFront | RenumberCmd::kListedOnly, 10, 5));
    EXPECT_EQ((std::vector<std::string>{"10", "15", "20"}), Numbers(ids));
    // The next number continues after the last one given: 10 + 3 * 5 = 25.
    EXPECT_EQ("25", Next());
    EXPECT_EQ("5", Step());
    ASSERT_TRUE(Undo());
    EXPECT_EQ(before, Numbers(ids));
    // The drawing's next number and step are not stored on any symbol, so they have to be restored
    // separately from the symbols' numbers.
    EXPECT_EQ(nextBefore, Next());
    EXPECT_EQ(stepBefore, Step());
    ASSERT_TRUE(Redo());
    EXPECT_EQ((std::vector<std::string>{"10", "15", "20"}), Numbers(ids));
    EXPECT_EQ("25", Next());
    EXPECT_EQ("5", Step());
}

TEST_F(RenumberCmdTest, UndoLeavesASymbolNumberedForTheFirstTimeWithoutANumber)
{
    // Must be off before the symbol is placed, otherwise the symbol could already start with a
    // number.
    fixture.document->GetDefaults()->numberNewSymbols = 0;
    const OVObjectId fresh = Symbol(VRect(10, 10, 60, 90));
    ASSERT_EQ("-", Number(fresh));
    ASSERT_TRUE(Run(RenumberCmd::kBackToFront | RenumberCmd::kListedOnly, 3));
    EXPECT_EQ("3", Number(fresh));
    ASSERT_TRUE(Undo());
    EXPECT_EQ("-", Number(fresh)) << "not a stored zero";
    ASSERT_TRUE(Redo());
    EXPECT_EQ("3", Number(fresh));
}

TEST_F(RenumberCmdTest, ManualOrderFollowsTheClicksAndSkipsObjectsThatAreGone)
{
    const OVObjectId a = Symbol(VRect(10, 10, 60, 90));
    const OVObjectId b = Symbol(VRect(10, 200, 60, 280));
    const OVObjectId c = Symbol(VRect(10, 400, 60, 480));
    // The clicks give c 1, a 2 and b 3. No object has the id 9999; it is passed over without using
    // up a number, so the next one is 4.
    ASSERT_TRUE(Run(RenumberCmd::kManualOrder, 1, 1, {c, a, 9999, b}));
    EXPECT_EQ((std::vector<std::string>{"2", "3", "1"}), Numbers({a, b, c}));
    EXPECT_EQ("4", Next());
}

TEST_F(RenumberCmdTest, InitNeedsADrawing)
{
    RenumberCmd command;
    EXPECT_FALSE(command.Init(nullptr, RenumberCmd::kBackToFront, OVValue::FromInt(1), OVValue::FromInt(1)));
    // Turns an index into the bit used in the options: two index steps, from 1 to 3, move it two
    // places, from 4 to 0x10.
    EXPECT_EQ(4, RenumberCmd::OrderBitForIndex(1));
    EXPECT_EQ(0x10, RenumberCmd::OrderBitForIndex(3));
}

} // namespace
