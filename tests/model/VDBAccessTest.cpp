/*
 * Checks the table of field definitions kept by VDBAccess: the built-in fields 1 to 13, the rules
 * for names, types, order numbers and dependants, and the binary stream that carries them. Tests
 * start from a fixture whose database already holds the built-in fields; helpers turn a database
 * into bytes and bytes back into a database. The byte-level tests overwrite words in such a stream
 * and so depend on its layout: a 4-byte count, then for each field 1149 bytes, a 4-byte length and
 * that many bytes of dependant ids. A change to the stored layout must be matched in their
 * offsets.
 */
#include <gtest/gtest.h>

#include "foundation/VDirectory.h"
#include "foundation/VMemoryHandle.h"
#include "foundation/VMemoryObject.h"
#include "foundation/VOleFile.h"
#include "model/VDBAccess.h"

#include "support/TempFolder.h"

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace {

// STGM_TRANSACTED holds changes back until Commit, and STGM_CREATE replaces a file already at the
// path.
constexpr DWORD kCreate = STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE | STGM_TRANSACTED;

// GoogleTest builds a new fixture for each test, so ids start afresh: the first field a test adds
// is 14, the next 15.
class VDBAccessTest : public ::testing::Test {
protected:
    // ASSERT works here because SetUp returns void; a fatal failure in it keeps the test body from
    // running on a half-built database.
    void SetUp() override
    {
        ASSERT_TRUE(db.Init());
        ASSERT_TRUE(db.CreateBuiltInFields());
    }

    // Sets the type before the name, since a change to binary drops the name and a binary field
    // refuses one. The checks are EXPECT because ASSERT needs a function that returns void.
    uint32_t NewField(const char* name, uint16_t type)
    {
        uint32_t id = db.NewField();
        EXPECT_TRUE(db.SetFieldType(id, type));
        EXPECT_TRUE(db.SetFieldName(id, name));
        return id;
    }

    // The stored definitions, as the stream holds them.
    std::vector<uint8_t> Stored(VDBAccess& from)
    {
        VMemoryHandle stream;
        EXPECT_TRUE(stream.Init(0, false));
        EXPECT_NE(0u, stream.Open(VStream::kReadWrite));
        EXPECT_TRUE(from.WriteDefinitions(stream));
        // Writing starts at position 0, so the position afterwards is the number of bytes written.
        // The copy is made before Unlock, while the address is still held.
        uint32_t written = stream.GetPosition();
        const uint8_t* bytes = static_cast<const uint8_t*>(stream.Lock());
        std::vector<uint8_t> copy(bytes, bytes + written);
        stream.Unlock();
        return copy;
    }
    // Takes the bytes by value, so the stream works on a private buffer and a test can read or
    // damage one good vector many times. The parameter outlives the local stream attached to it.
    // The result of ReadDefinitions is passed on unchecked, because some tests expect a refusal.
    bool Read(VDBAccess& into, std::vector<uint8_t> bytes)
    {
        VMemoryObject stream;
        stream.Init(0, false);
        stream.AttachBuffer(bytes.data(), uint32_t(bytes.size()));
        stream.Open(VStream::kRead);
        return into.ReadDefinitions(stream);
    }

    VDBAccess db;
};

} // namespace

TEST_F(VDBAccessTest, AFreshDatabaseHasTheThirteenBuiltInFields)
{
    ASSERT_EQ(13u, db.GetFieldCount());
    // Index 0 is a filler, so that the index equals the field id.
    const char* named[14] = {nullptr, "SymbolNumber", "SymbolText", "NoteCard", "", "", "", "", "", "", "",
                             "NoteCardTitle", "", ""};
    const uint16_t types[14] = {0, 2, 0, 0, 17, 17, 17, 17, 17, 17, 17, 0, 17, 17};
    for (uint32_t id = 1; id <= 13; ++id) {
        EXPECT_EQ(id, db.GetFieldIdAt(id));
        EXPECT_STREQ(named[id], db.GetFieldName(id)) << id;
        EXPECT_EQ(types[id], db.GetFieldType(id)) << id;
        // Only fields 1 to 3 start with an order number; 0 means the field stands outside the
        // order.
        EXPECT_EQ(id <= 3 ? int32_t(id) : 0, db.GetFieldOrder(id)) << id;
    }
    EXPECT_EQ(uint32_t(kKeyNoteCardTitle), db.FindFieldByName("NoteCardTitle"));
    EXPECT_EQ(0u, db.FindFieldByName("notecardtitle")) << "names compare exactly";
    EXPECT_EQ(0u, db.FindFieldByName(""));
    EXPECT_EQ(1u, db.GetFirstFieldInOrder());
    // The argument is an order number and the result a field id; they coincide for the built-in
    // fields. Asking after 3 gives 0, because no field holds order 4.
    EXPECT_EQ(3u, db.GetFieldAfterInOrder(2));
    EXPECT_EQ(0u, db.GetFieldAfterInOrder(3));
    // This walk goes by id, so it also reaches fields without an order number. Here too 0 marks
    // the end.
    EXPECT_EQ(5u, db.GetNextFieldId(4));
    EXPECT_EQ(0u, db.GetNextFieldId(13));

    const OVNumberFormat* format = db.GetNumberFormat(kKeySymbolNumber);
    ASSERT_NE(nullptr, format);
    EXPECT_EQ(OVNumberFormat::kLeadingMinus, format->negativeStyle);
    EXPECT_EQ(-1, format->decimalPlaces);
    const OVFieldStyle* style = db.GetFieldDisplayStyle(kKeySymbolNumber);
    EXPECT_EQ(1, style->fontNumber);
    EXPECT_EQ(9, style->pointSize);
    EXPECT_EQ(34, style->fixed);
    EXPECT_EQ(VColor::kBlack, style->color);
    EXPECT_EQ(14u, db.NewField()) << "ids count up from the built-in ones";
}

// The chain ends at the highest n for which each order from 1 to n is held by some field. The test
// compares GetOrderChainEnd with a step-by-step walk, so the two must keep the same rule.
TEST_F(VDBAccessTest, TheOrderChainEndsBeforeItsFirstGap)
{
    struct Case {
        const char* name;
        std::vector<int32_t> orders; // of the built-in fields 1 to 13 in turn
        int32_t end;
    };
    // In "a gap" orders 1 and 2 are found but 3 is not, so the end is 2 and the 4 is out of reach.
    // In "twice" a second field with order 1 neither breaks nor lengthens the chain. Orders such
    // as -2 and 900 are passed over.
    const Case cases[] = {
        {"as made", {1, 2, 3}, 3},
        {"no first link", {0, 2, 3}, 0},
        {"a gap", {1, 2, 0, 4}, 2},
        {"out of turn", {3, 1, 2, 5, 4}, 5},
        {"twice", {1, 1, 2}, 2},
        {"negative and too high", {1, -2, 2, 900}, 2},
        {"every field", {13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, 13},
    };
    for (const Case& c : cases) {
        // Fields beyond the end of a list get 0, which also clears what the previous case left in
        // them.
        for (uint32_t id = 1; id <= 13; ++id)
            db.SetFieldOrder(id, id <= c.orders.size() ? c.orders[id - 1] : 0);
        EXPECT_EQ(db.GetOrderChainEnd(), c.end) << c.name;
        // As GetFieldAfterInOrder walks it.
        int32_t walked = 0;
        // walked is the last order reached. With all 13 fields chained it stops at 13, since
        // nothing follows; the bound ends the loop even if a lookup never returned 0.
        while (walked <= 13 && db.GetFieldAfterInOrder(walked) != 0)
            ++walked;
        EXPECT_EQ(walked, c.end) << c.name;
    }
}

TEST_F(VDBAccessTest, FieldNameRules)
{
    // "Band" passes while "BAND" fails, so that reserved word is matched by case. Function names
    // are refused in capitals, small letters or a mix, as with "COUNT", "abs" and "Sqrt", but only
    // as whole names: "Maximum" passes although "Max" does not. A space inside a name is allowed,
    // a leading digit or dot is not.
    struct Case {
        const char* name;
        bool accepted;
    } cases[] = {
        {"Total", true},     {"Cost", true},      {"Band", true},       {"unit price", true},
        {"COLOR", false},    {"FORM", false},     {"NOTE", false},      {"BAND", false},
        {"1st", false},      {".x", false},       {"a+b", false},       {"a-b", false},
        {"a[b", false},      {"a]", false},       {"(x", false},        {"x=y", false},
        {"a<b", false},      {"a>b", false},      {"a^b", false},       {"a&b", false},
        {"a*b", false},      {"a/b", false},      {"say\"hi\"", false}, {"min", false},
        {"NULLCOUNT", false}, {"average", false}, {"Sqrt", false},      {"abs", false},
        {"Round", false},    {"COUNT", false},    {"Max", false},       {"Maximum", true},
    };
    uint32_t id = NewField("Start", kFieldNumber);
    for (const Case& c : cases) {
        // Copied into a string, because the pointer from GetFieldName could show the new name
        // after the call.
        const std::string before = db.GetFieldName(id);
        EXPECT_EQ(c.accepted, db.SetFieldName(id, c.name)) << c.name;
        EXPECT_EQ(c.accepted ? std::string(c.name) : before, db.GetFieldName(id)) << "a refused name changes nothing";
    }
    EXPECT_FALSE(db.SetFieldName(kKeyLinePts, "Points")) << "binary fields keep no name";
    EXPECT_FALSE(db.SetFieldName(999, "Nowhere"));

    // A long name is cut in the copy, never in the caller's text.
    char longName[] = "ABCDEFGHIJKLMabcdefghijklm0123456789xyzw";
    ASSERT_EQ(40u, std::strlen(longName));
    EXPECT_TRUE(db.SetFieldName(id, longName));
    // The stored name has 32 bytes, one of them for the terminator, so 31 of the 40 characters
    // remain.
    EXPECT_EQ(std::string(longName, 31), db.GetFieldName(id));
    EXPECT_EQ(40u, std::strlen(longName));
}

TEST_F(VDBAccessTest, FieldTypes)
{
    EXPECT_EQ(kFieldNone, db.GetFieldType(999));
    uint32_t id = NewField("Amount", kFieldNumber);
    // kFieldNone is the answer for a missing field, so it cannot be given to a field as its type.
    EXPECT_FALSE(db.SetFieldType(id, kFieldNone));
    EXPECT_EQ(kFieldNumber, db.GetFieldType(id));
    // Any other type is stored as it is, and reads back from the stream.
    EXPECT_TRUE(db.SetFieldType(id, 4));
    EXPECT_EQ(4, db.GetFieldType(id));
    // The copy gets Init but no built-in fields, since the stream brings those along with the
    // rest.
    VDBAccess copy;
    ASSERT_TRUE(copy.Init());
    ASSERT_TRUE(Read(copy, Stored(db)));
    EXPECT_EQ(4, copy.GetFieldType(id));
    EXPECT_TRUE(db.SetFieldType(id, kFieldNumber));
    EXPECT_EQ(kFieldNone, db.GetFormulaResultType(id)) << "not a formula";
    EXPECT_EQ(nullptr, db.GetFormulaText(id));
    // Formula settings are refused until the type is kFieldFormula; the same call with the same
    // tag succeeds after the change below.
    EXPECT_FALSE(db.SetFormulaTag(id, 7));

    EXPECT_TRUE(db.SetFieldType(id, kFieldFormula));
    // A new formula has no result type yet, so kFieldNone here does not mean that the field is no
    // formula.
    EXPECT_EQ(kFieldNone, db.GetFormulaResultType(id));
    EXPECT_TRUE(db.SetFormulaTag(id, 7));
    EXPECT_EQ(7, db.GetFormulaTag(id));
    EXPECT_TRUE(db.SetFormulaDateKind(id, kFieldDate));
    EXPECT_EQ(kFieldDate, db.GetFormulaDateKind(id));

    EXPECT_TRUE(db.SetFieldType(id, kFieldBinary));
    EXPECT_STREQ("", db.GetFieldName(id)) << "binary fields lose their name";

    const uint8_t value[12] = {1, 2, 3};
    // The value calls also work on a binary field. A null pointer with length 0 clears the value,
    // as the last two checks show.
    EXPECT_TRUE(db.SetFormulaValue(id, value, sizeof(value)));
    uint8_t back[12] = {};
    EXPECT_EQ(12u, db.GetFormulaValue(id, back, sizeof(back)));
    EXPECT_EQ(0, std::memcmp(value, back, 12));
    EXPECT_TRUE(db.SetFormulaValue(id, nullptr, 0));
    EXPECT_EQ(0u, db.GetFormulaValueLength(id));
}

// AddDependant(a, b) records that b depends on a. The test builds the chain A to B to C, closes it
// into a loop for a moment, and then takes it apart from the far end, the only order in which the
// deletions succeed.
TEST_F(VDBAccessTest, DependantsAndDeletion)
{
    uint32_t a = NewField("A", kFieldNumber);
    uint32_t b = NewField("B", kFieldFormula);
    uint32_t c = NewField("C", kFieldFormula);
    EXPECT_TRUE(db.AddDependant(a, b));
    EXPECT_TRUE(db.AddDependant(a, b)) << "each dependant once";
    EXPECT_TRUE(db.AddDependant(b, c));
    EXPECT_EQ(1u, db.GetDependantCount(a));
    EXPECT_FALSE(db.HasCycle(a));
    // A link that closes a loop is accepted; finding the loop is left to HasCycle, so a caller has
    // to ask for it.
    EXPECT_TRUE(db.AddDependant(c, a));
    EXPECT_TRUE(db.HasCycle(a));
    EXPECT_TRUE(db.RemoveDependant(c, a));
    EXPECT_FALSE(db.HasCycle(a));

    // A refused deletion leaves the field whole, with its name.
    EXPECT_FALSE(db.DeleteField(a)) << "B depends on it";
    EXPECT_TRUE(db.FieldExists(a));
    EXPECT_STREQ("A", db.GetFieldName(a));
    EXPECT_FALSE(db.DeleteField(b));

    // Deleting the formula C withdraws it from every list; then B, then A go.
    EXPECT_TRUE(db.DeleteField(c));
    EXPECT_EQ(0u, db.GetDependantCount(b));
    EXPECT_TRUE(db.DeleteField(b));
    EXPECT_TRUE(db.DeleteField(a));
    EXPECT_FALSE(db.FieldExists(a));
    EXPECT_EQ(13u, db.GetFieldCount());
    EXPECT_FALSE(db.DeleteField(a));
    // The counter has moved past the deleted fields, so an id kept elsewhere cannot come to mean a
    // new field.
    EXPECT_NE(a, db.NewField()) << "ids are not reused";
}

TEST_F(VDBAccessTest, SavedDefinitionsReadBackEqual)
{
    uint32_t price = NewField("Price", kFieldCurrency);
    OVNumberFormat format = {};
    format.negativeStyle = OVNumberFormat::kParentheses;
    format.thousandsSeparators = 1;
    format.decimalPlaces = 2;
    std::strcpy(format.prefix, "EUR ");
    ASSERT_TRUE(db.SetNumberFormat(price, &format));
    uint32_t total = NewField("Total", kFieldFormula);
    db.SetFormulaTag(total, -5);
    db.SetFieldOrder(total, 4);
    db.SetFieldSettingB(total, 0x1234);
    db.SetFieldSettingC(total, 9);
    ASSERT_TRUE(db.AddDependant(price, total));
    std::vector<uint8_t> bytes = Stored(db);

    VDBAccess other;
    ASSERT_TRUE(other.Init());
    ASSERT_TRUE(Read(other, bytes));
    // Writing the loaded database again and comparing all bytes catches any stored setting the
    // reader loses, including those without a check of their own below.
    EXPECT_EQ(bytes, Stored(other));
    EXPECT_EQ(15u, other.GetFieldCount());
    EXPECT_STREQ("Price", other.GetFieldName(price));
    EXPECT_EQ(kFieldCurrency, other.GetFieldType(price));
    EXPECT_STREQ("EUR ", other.GetNumberFormat(price)->prefix);
    EXPECT_EQ(2, other.GetNumberFormat(price)->decimalPlaces);
    EXPECT_EQ(-5, other.GetFormulaTag(total));
    EXPECT_EQ(0x1234, other.GetFieldSettingB(total));
    // Dependants are counted from 1, like the positions in GetFieldIdAt.
    EXPECT_EQ(total, other.GetDependantAt(price, 1));
    EXPECT_EQ(9, other.GetFieldSettingC(total));
    // Total has id 15 but order 4, so it is found by asking after order 3.
    EXPECT_EQ(total, other.GetFieldAfterInOrder(3));
    EXPECT_EQ(total + 1, other.NewField()) << "new fields never take a stored id";
}

TEST_F(VDBAccessTest, TheStreamLivesInItsStorageAndSurvivesReopening)
{
    uint32_t cost = NewField("Cost", kFieldNumber);
    TempFolder folder;
    std::string path = folder.File("fields.ov2");
    {
        // The inner scope ends the first VDirectory before the path is opened again, since both
        // opens ask for exclusive access.
        VDirectory directory;
        ASSERT_EQ(VDirectory::kOpened, directory.Open(path.c_str(), kCreate));
        ASSERT_TRUE(db.Save(directory));
        ASSERT_TRUE(db.Save(directory)) << "saving again replaces the stream";
        EXPECT_EQ(1u, directory.Depth()) << "back at the root";
        ASSERT_TRUE(directory.ChangeDirectory(L"OVDataBase"));
        VOleFile* file = directory.MakeFile(L"DataBase_Fields");
        ASSERT_NE(nullptr, file);
        ASSERT_NE(0u, file->Open(VStream::kRead));
        // Fourteen fields without dependants give 4 + 14 * 1153 = 16146 bytes. After two saves
        // this also shows that the second did not append to the first.
        EXPECT_EQ(4u + 14u * (1149u + 4u), file->GetSize());
        EXPECT_EQ(14u, file->ReadLong());
        file->Close();
        file->Release();
        ASSERT_TRUE(directory.Commit());
    }
    VDirectory directory;
    ASSERT_EQ(VDirectory::kOpened, directory.Open(path.c_str(), STGM_READ | STGM_SHARE_EXCLUSIVE));
    VDBAccess reopened;
    ASSERT_TRUE(reopened.Init());
    ASSERT_TRUE(reopened.Load(directory));
    EXPECT_EQ(14u, reopened.GetFieldCount());
    EXPECT_EQ(cost, reopened.FindFieldByName("Cost"));
    EXPECT_EQ(kFieldNumber, reopened.GetFieldType(cost));
}

TEST_F(VDBAccessTest, AFreshDatabaseStreamHoldsThirteenDefinitions)
{
    std::vector<uint8_t> bytes = Stored(db);
    EXPECT_EQ(4u + 13u * (1149u + 4u), bytes.size());
    // The count is stored low byte first, so byte 0 alone holds 13.
    EXPECT_EQ(13u, bytes[0]);
    // The first definition as stored: id, tag, name, type at 40.
    EXPECT_EQ(1u, bytes[4]);
    EXPECT_STREQ("SymbolNumber", reinterpret_cast<const char*>(&bytes[4 + 8]));
    EXPECT_EQ(2u, bytes[4 + 40]);
    // The number format starts at 58 within a definition and its negative style 4 bytes further
    // on. The display style starts at 1125 in the same way.
    EXPECT_EQ(1u, bytes[4 + 58 + 4]) << "negative style";
    EXPECT_EQ(34u, bytes[4 + 1125 + 12]) << "the fixed word of the style";
}

TEST_F(VDBAccessTest, DamagedStreamsAreRefusedAndChangeNothing)
{
    uint32_t cost = NewField("Cost", kFieldNumber);
    uint32_t sum = NewField("Sum", kFieldFormula);
    db.AddDependant(cost, sum);
    const std::vector<uint8_t> good = Stored(db);
    ASSERT_EQ(4u + 15u * 1153u + 4u, good.size());
    const size_t second = 4 + 1153; // the second definition
    // Sum is stored last and has no dependants, so its definition and zero length fill the final
    // 1153 bytes. The extra 4 bytes in the total are Cost's one dependant id.
    const size_t last = good.size() - (1149 + 4);

    auto put32 = [](std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); };
    struct Case {
        const char* what;
        size_t at; // 4-byte word written, or the length kept when value is ~0
        // Each case spoils one thing. The cut inside the dependants drops Sum and half of Cost's
        // dependant id. The huge dependants length is a multiple of 4, so it passes as whole ids
        // and must fail on size. Id 16 in place of 13 is otherwise free, so only the missing
        // built-in field is at fault.
        uint32_t value;
    } cases[] = {
        {"cut inside a definition", 600, ~0u},
        {"cut inside the dependants", good.size() - 1153 - 2, ~0u},
        {"count larger than the stream", 0, 16},
        {"huge count", 0, 0xFFFFFFF0u},
        {"field id 0", second, 0},
        {"the same id twice", second, 1},
        {"type none", second + 40, 0x00050005u},
        {"formula longer than its buffer", second + 50, 513},
        {"dependants not whole ids", second + 1149, 3},
        {"dependants beyond the stream", second + 1149, 400},
        {"huge dependants length", last + 1149, 0xFFFFFFFCu},
        {"field id with no room above it", last, 0xFFFFFFFFu},
        {"a built-in field missing", 4 + 12 * 1153, 16},
        {"no definitions at all", 0, 0},
    };
    VDBAccess target;
    ASSERT_TRUE(target.Init());
    ASSERT_TRUE(target.CreateBuiltInFields());
    // This field is the mark of the old contents: a refused read must leave the 13 built-in fields
    // and this one.
    uint32_t mine = target.NewField();
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = good;
        if (c.value == ~0u)
            bad.resize(c.at);
        else
            put32(bad, c.at, c.value);
        if (c.at == 0 && c.value == 0)
            bad.resize(4); // the count 0 and nothing after it
        EXPECT_FALSE(Read(target, bad)) << c.what;
        EXPECT_EQ(14u, target.GetFieldCount()) << c.what;
        EXPECT_TRUE(target.FieldExists(mine)) << c.what;
    }
    // Unterminated texts are terminated, unknown dependants dropped.
    std::vector<uint8_t> odd = good;
    // Cost has id 14, so 13 definitions of 1153 bytes stand before it. Its name is at 8 and its
    // formula text at 613; both are filled to the last byte, leaving no room for a terminator.
    size_t costAt = 4 + 13 * 1153;
    std::memset(&odd[costAt + 8], 'x', 32);
    std::memset(&odd[costAt + 613], 'y', 512);
    put32(odd, costAt + 1149 + 4, 999);
    ASSERT_TRUE(Read(target, odd));
    EXPECT_EQ(31u, std::strlen(target.GetFieldName(cost)));
    EXPECT_EQ(0u, target.GetDependantCount(cost));

    // The longest dependants list a stream may hold, of unknown and
    // repeated ids, reads quickly down to the one formula it names.
    std::vector<uint8_t> crowded(good.begin(), good.begin() + long(costAt + 1149));
    // Each third entry names Sum, 21845 times in all, and the others name no field. A reader that
    // searched slowly for each id would exceed the time limit below.
    const uint32_t kListed = 65535;
    auto append32 = [&](uint32_t v) {
        for (int shift = 0; shift < 32; shift += 8)
            crowded.push_back(uint8_t(v >> shift));
    };
    append32(kListed * 4);
    for (uint32_t i = 0; i < kListed; ++i)
        append32(i % 3 ? 100000 + i : sum);
    // Skips Cost's old length and its single id, 8 bytes, and goes on with the definition of Sum.
    crowded.insert(crowded.end(), good.begin() + long(costAt + 1149 + 8), good.end());
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(Read(target, crowded));
    auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(1u, target.GetDependantCount(cost));
    EXPECT_EQ(sum, target.GetDependantAt(cost, 1));
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count(), 2000);
}

TEST_F(VDBAccessTest, NewFieldsNeverWrapOrRepeatAnId)
{
    uint32_t cost = NewField("Cost", kFieldNumber);
    std::vector<uint8_t> bytes = Stored(db);
    const uint32_t top = 0xFFFFFFFEu; // the last id there is
    std::memcpy(&bytes[4 + 13 * 1153], &top, 4);
    // Reading replaces what the database held, so the id Cost had before is gone afterwards.
    ASSERT_TRUE(Read(db, bytes));
    EXPECT_FALSE(db.FieldExists(cost));
    EXPECT_EQ(kFieldNumber, db.GetFieldType(top));

    EXPECT_EQ(0u, db.NewField()) << "no id is left above the stored one";
    EXPECT_EQ(0u, db.NewField());
    EXPECT_EQ(14u, db.GetFieldCount());
    EXPECT_EQ(1u, db.GetFieldIdAt(1));
    EXPECT_STREQ("SymbolNumber", db.GetFieldName(1));
    EXPECT_EQ(2u, db.GetFieldIdAt(2));
}

namespace {

// A stored definitions stream of `count` definitions in descending id
// order: user fields down to 14, then the built-in ones down to 1.
std::vector<uint8_t> DescendingDefinitions(const std::vector<uint8_t>& fresh, uint32_t count)
{
    // Each definition takes exactly 1153 bytes, which holds only if the fields in fresh have no
    // dependants.
    std::vector<uint8_t> bytes(4 + size_t(count) * 1153);
    std::memcpy(&bytes[0], &count, 4);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t id = count - i;
        // With count 20, the first entry gets id 20 and a copy of definition 1, while the last
        // gets id 1 and its own definition. The id is overwritten afterwards, so the copied fields
        // differ in nothing else.
        size_t from = 4 + size_t(id <= 13 ? id - 1 : 0) * 1153; // user fields copy SymbolNumber
        std::memcpy(&bytes[4 + size_t(i) * 1153], &fresh[from], 1153);
        std::memcpy(&bytes[4 + size_t(i) * 1153], &id, 4);
    }
    return bytes;
}

long long MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

TEST_F(VDBAccessTest, AFullListOfDefinitionsLoadsQuicklyAndNoMoreAreTaken)
{
    // As many definitions as one list block holds: 0xFFFFFF / 1161 bytes.
    const uint32_t kMost = 14450;
    const std::vector<uint8_t> fresh = Stored(db);
    std::vector<uint8_t> full = DescendingDefinitions(fresh, kMost);
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(Read(db, full));
    EXPECT_LT(MillisecondsSince(start), 1000);
    ASSERT_EQ(kMost, db.GetFieldCount());
    // Position equals id after loading, although the stream ran the other way.
    EXPECT_EQ(1u, db.GetFieldIdAt(1));
    EXPECT_STREQ("SymbolText", db.GetFieldName(2));
    EXPECT_EQ(kMost, db.GetFieldIdAt(kMost));
    EXPECT_EQ(0u, db.NewField()) << "the list is full";
    EXPECT_EQ(kMost, db.GetFieldCount());

    // One more is refused before anything is read.
    std::vector<uint8_t> over = DescendingDefinitions(fresh, kMost + 1);
    VDBAccess small;
    ASSERT_TRUE(small.Init());
    ASSERT_TRUE(small.CreateBuiltInFields());
    start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Read(small, over));
    EXPECT_LT(MillisecondsSince(start), 500);
    EXPECT_EQ(13u, small.GetFieldCount());

    // Made one by one, the fields fill the same list and stop there.
    start = std::chrono::steady_clock::now();
    // The loop ends only when NewField returns 0 for a full list, so the count afterwards is the
    // limit itself.
    while (small.NewField() != 0) {
    }
    EXPECT_LT(MillisecondsSince(start), 1000);
    EXPECT_EQ(kMost, small.GetFieldCount());
    EXPECT_EQ(kMost, small.GetFieldIdAt(kMost));
}
