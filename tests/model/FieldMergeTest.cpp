/*
 * Checks how the user fields of one fields database are merged into another: which are reused,
 * which are renamed, and how formulas are rewritten. Tests fill a source and a target Database,
 * merge with MergeField directly or through MergeAll, then inspect the target and the VIDMapper,
 * which leads from source ids to target ids. Fields have to be merged in evaluation order, since a
 * formula's references can only be translated once the fields it reads are in the map. The
 * remaining tests cover the helpers for name suffixes, evaluation order and display text.
 */
#include <gtest/gtest.h>

#include "foundation/VIDMapper.h"
#include "model/OVFieldMerge.h"
#include "model/OVFormulaEngine.h"
#include "model/VDBAccess.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// A fields database with the built-in fields, and a way to add user fields.
struct Database {
    VDBAccess db;
    Database()
    {
        // EXPECT is used here and in Add because GoogleTest's ASSERT macros only work in functions
        // returning void. A failed setup step is thus reported, but the test goes on.
        EXPECT_TRUE(db.Init());
        EXPECT_TRUE(db.CreateBuiltInFields());
    }
    uint32_t Add(const char* name, uint16_t type)
    {
        const uint32_t id = db.NewField();
        EXPECT_TRUE(db.SetFieldType(id, type));
        EXPECT_TRUE(db.SetFieldName(id, name));
        return id;
    }
    // A formula field adding the given fields (and a constant 1 when none).
    uint32_t AddSum(const char* name, const std::vector<uint32_t>& terms)
    {
        const uint32_t id = Add(name, kFieldFormula);
        std::vector<uint8_t> coded = Sum(terms);
        EXPECT_TRUE(db.SetFormula(id, name, coded.data(), uint32_t(coded.size()), nullptr)) << name;
        return id;
    }
    // Builds the coded formula text: six bytes for each reference with a '+' between them, so two
    // terms give 6 + 1 + 6 = 13 bytes. An empty list gives the single character '1', a formula
    // that reads no field.
    static std::vector<uint8_t> Sum(const std::vector<uint32_t>& terms)
    {
        std::vector<uint8_t> coded;
        for (uint32_t term : terms) {
            if (!coded.empty())
                coded.push_back('+');
            uint8_t reference[6];
            OVFormulaEngine::PutReference(reference, term);
            coded.insert(coded.end(), reference, reference + 6);
        }
        if (coded.empty())
            coded.push_back('1');
        return coded;
    }
};

// Merges every user field of `source` into `target` as a copy does, field
// by field or through one merge session.
bool MergeAll(VDBAccess& source, VDBAccess& target, VIDMapper& map, bool oneSession = false)
{
    // Evaluation order puts a formula after the fields it reads, so their map entries exist when
    // its references are translated. A failure stops the loop and leaves the fields merged so far
    // in the target.
    std::vector<uint32_t> order;
    if (!OVFieldMerge::GetFieldsInEvalOrder(source, &order))
        return false;
    OVFieldMerge::Session session(target, uint32_t(order.size()));
    for (uint32_t id : order) {
        char buffer[36] = {};
        // MergeField reads the source id from this variable and replaces it with the target id, so
        // it gets a copy while `id` goes on addressing the source.
        uint32_t fieldId = id;
        if (!OVFieldMerge::MergeField(target, &fieldId, source.GetFieldName(id), source.GetFieldType(id),
                                      source.GetNumberFormat(id), source.GetFieldDisplayStyle(id), nullptr, 0,
                                      buffer, &map, source.GetFormulaText(id), source.GetFormulaTextLength(id),
                                      oneSession ? &session : nullptr))
            return false;
    }
    return true;
}

// Reads the ids from the coded formula rather than the display text, so a test can compare them
// with mapped ids and see that references were really translated.
std::vector<uint32_t> Refs(VDBAccess& db, uint32_t id)
{
    return OVFieldMerge::ReferencedIds(db.GetFormulaText(id), db.GetFormulaTextLength(id));
}

class FieldMergeTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so both databases and the map start afresh
    // every time.
    void SetUp() override { ASSERT_TRUE(map.Init()); }
    Database source, target;
    VIDMapper map;
};

// Only three trailing digits count as a suffix, so "A12" gains 002 instead of becoming "A13". The
// count wraps from 999 to 000. Names stay within 31 characters: a full name without a suffix keeps
// its first 28 and ends in 002.
TEST(FieldMergeNames, BumpNameSuffixCountsThreeDigitsOrAppends002)
{
    const struct {
        const char* before;
        const char* after;
    } cases[] = {
        {"Cost", "Cost002"},
        {"Cost002", "Cost003"},
        {"Cost009", "Cost010"},
        {"Cost099", "Cost100"},
        {"Cost999", "Cost000"},
        {"A12", "A12002"},
        {"1234567890123456789012345678901", "1234567890123456789012345678902"},
        {"abcdefghijklmnopqrstuvwxyzABCDE", "abcdefghijklmnopqrstuvwxyzAB002"},
    };
    for (const auto& c : cases) {
        char name[32] = {};
        // strncpy adds no terminator when the source fills the count; the zeroed 32nd byte ends
        // the 31-character names.
        std::strncpy(name, c.before, 31);
        OVFieldMerge::BumpNameSuffix(name);
        EXPECT_STREQ(c.after, name) << c.before;
    }
}

TEST_F(FieldMergeTest, ANameAndTypeThatMatchAreReusedOtherwiseRenamed)
{
    const uint32_t cost = target.Add("Cost", kFieldNumber);
    // Taken before the long name is added to the target, which is why the final count has an extra
    // 1.
    const uint32_t count = target.db.GetFieldCount();
    const uint32_t sourceNumber = source.Add("Cost", kFieldNumber);
    const uint32_t sourceText = source.Add("Cost", kFieldText); // names need not be unique in a source
    const uint32_t sourceText2 = source.Add("Cost", kFieldText);
    const char* longName = "abcdefghijklmnopqrstuvwxyzABCDE"; // 31 characters
    target.Add(longName, kFieldNumber);
    const uint32_t sourceLong = source.Add(longName, kFieldText);

    struct Case {
        uint32_t sourceId;
        const char* expectedName;
        bool reused;
    } cases[] = {
        {sourceNumber, "Cost", true},
        {sourceText, "Cost002", false},
        {sourceText2, "Cost003", false},
        {sourceLong, "abcdefghijklmnopqrstuvwxyzAB002", false},
    };
    uint32_t made = 0;
    for (const Case& c : cases) {
        char buffer[36] = {};
        uint32_t id = c.sourceId;
        ASSERT_TRUE(OVFieldMerge::MergeField(target.db, &id, source.db.GetFieldName(c.sourceId),
                                             source.db.GetFieldType(c.sourceId), nullptr, nullptr, nullptr, 0,
                                             buffer, &map, nullptr, 0));
        EXPECT_STREQ(c.expectedName, target.db.GetFieldName(id));
        EXPECT_EQ(id, map.Map(c.sourceId));
        if (c.reused)
            EXPECT_EQ(cost, id);
        else
            ++made;
    }
    // One for the long name added after counting, plus the three renamed copies: count + 4 in all.
    EXPECT_EQ(count + 1 + made, target.db.GetFieldCount());
}

TEST(FieldMergeSession, OneSessionMergesAsFieldByFieldAndNewFieldsContinueTheOrderChain)
{
    struct Case {
        const char* name;
        std::vector<int32_t> targetOrders; // of the target's user fields, in turn
        std::vector<int32_t> expectedNewOrders;
    };
    // New fields take the first free orders after the unbroken chain, which the first case shows
    // to end at 3. With 5 and 6 present, 4 is missing, so the first new field gets 4 and the next
    // skips to 7. With 4 given twice, the next is simply 5.
    const Case cases[] = {
        {"after the built-in chain", {}, {4, 5, 6, 7, 8}},
        {"after a longer chain", {4, 5}, {6, 7, 8, 9, 10}},
        {"a gap ends the chain, which then runs on", {5, 6}, {4, 7, 8, 9, 10}},
        {"orders given twice count once", {4, 4}, {5, 6, 7, 8, 9}},
    };
    for (const Case& c : cases) {
        Database source;
        const uint32_t price = source.Add("Price", kFieldNumber);
        source.Add("Cost", kFieldNumber); // reused
        source.Add("Cost", kFieldText);   // renamed
        source.Add("Taken", kFieldDate);  // renamed
        source.Add("Note", kFieldText);
        source.AddSum("Total", {price});
        Database plain, session;
        // Both targets are filled by identical steps, so equal ids can be expected at each
        // position and any difference comes from using the session.
        for (Database* target : {&plain, &session}) {
            int i = 0;
            for (int32_t order : c.targetOrders) {
                const uint32_t id = target->Add(("Own" + std::to_string(i++)).c_str(), kFieldText);
                target->db.SetFieldOrder(id, order);
            }
            target->Add("Cost", kFieldNumber);
            target->Add("Taken", kFieldNumber);
            // With this name occupied, the source's date field Taken has to move on to Taken003.
            // Five fields end up new (Price, the text Cost, Taken, Note and Total), matching the
            // five expected orders.
            target->Add("Taken002", kFieldText);
        }
        VIDMapper plainMap, sessionMap;
        ASSERT_TRUE(plainMap.Init() && sessionMap.Init());
        const uint32_t before = plain.db.GetFieldCount();
        ASSERT_TRUE(MergeAll(source.db, plain.db, plainMap)) << c.name;
        ASSERT_TRUE(MergeAll(source.db, session.db, sessionMap, true)) << c.name;
        ASSERT_EQ(plain.db.GetFieldCount(), session.db.GetFieldCount()) << c.name;
        std::vector<int32_t> newOrders;
        // Positions count from 1. New fields come after the existing ones, so positions beyond
        // `before` are those the merge made.
        for (uint32_t i = 1; i <= plain.db.GetFieldCount(); ++i) {
            const uint32_t id = plain.db.GetFieldIdAt(i);
            ASSERT_EQ(id, session.db.GetFieldIdAt(i)) << c.name;
            EXPECT_STREQ(plain.db.GetFieldName(id), session.db.GetFieldName(id)) << c.name;
            EXPECT_EQ(plain.db.GetFieldType(id), session.db.GetFieldType(id)) << c.name;
            EXPECT_EQ(plain.db.GetFieldOrder(id), session.db.GetFieldOrder(id)) << c.name;
            if (i > before)
                newOrders.push_back(session.db.GetFieldOrder(id));
        }
        EXPECT_EQ(newOrders, c.expectedNewOrders) << c.name;
        for (uint32_t id = source.db.GetFirstFieldId(); id != 0; id = source.db.GetNextFieldId(id))
            if (id > OVFieldMerge::kLastBuiltInField) {
                EXPECT_EQ(plainMap.Map(id), sessionMap.Map(id)) << c.name << ", field " << id;
            }
    }
}

// Name, buffer and map are each left out in turn while the other two are valid. The unchanged
// count shows that refusal happens before any field is created.
TEST_F(FieldMergeTest, MissingInputsAreRefused)
{
    char buffer[36] = {};
    uint32_t id = source.Add("X", kFieldNumber);
    const uint32_t count = target.db.GetFieldCount();
    EXPECT_FALSE(OVFieldMerge::MergeField(target.db, &id, nullptr, kFieldNumber, nullptr, nullptr, nullptr, 0,
                                          buffer, &map, nullptr, 0));
    EXPECT_FALSE(OVFieldMerge::MergeField(target.db, &id, "X", kFieldNumber, nullptr, nullptr, nullptr, 0,
                                          nullptr, &map, nullptr, 0));
    EXPECT_FALSE(OVFieldMerge::MergeField(target.db, &id, "X", kFieldNumber, nullptr, nullptr, nullptr, 0,
                                          buffer, nullptr, nullptr, 0));
    EXPECT_EQ(count, target.db.GetFieldCount());
}

TEST_F(FieldMergeTest, RenamingGivesUpWhenEveryCandidateIsTaken)
{
    // Fills N000 to N999, all 1000 names the three-digit suffix can reach. As these are number
    // fields, the text field N000 cannot be reused, and bumping wraps round without finding a free
    // name, so the merge must fail rather than loop forever.
    for (int i = 0; i < 1000; ++i) {
        char name[8];
        std::snprintf(name, sizeof(name), "N%03d", i);
        target.Add(name, kFieldNumber);
    }
    const uint32_t count = target.db.GetFieldCount();
    char buffer[36] = {};
    uint32_t id = source.Add("N000", kFieldText);
    EXPECT_FALSE(OVFieldMerge::MergeField(target.db, &id, "N000", kFieldText, nullptr, nullptr, nullptr, 0, buffer,
                                          &map, nullptr, 0));
    EXPECT_EQ(count, target.db.GetFieldCount());
}

TEST_F(FieldMergeTest, AFormulaReferencesTheTargetFieldsAndShowsTheirNames)
{
    target.Add("Other", kFieldNumber); // so that target ids differ from the source's
    target.Add("Price", kFieldText);   // taken by another type: the copy is renamed
    const uint32_t price = source.Add("Price", kFieldNumber);
    const uint32_t tax = source.Add("Tax", kFieldNumber);
    const uint32_t total = source.AddSum("Total", {price, tax});

    ASSERT_TRUE(MergeAll(source.db, target.db, map));
    const uint32_t newTotal = map.Map(total);
    // With equal ids, a reference copied over untranslated could pass the checks below.
    ASSERT_NE(total, newTotal);
    EXPECT_EQ((std::vector<uint32_t>{map.Map(price), map.Map(tax)}), Refs(target.db, newTotal));
    EXPECT_STREQ("Price002+Tax", target.db.GetFormulaDisplayText(newTotal));
    EXPECT_EQ(1u, target.db.GetDependantCount(map.Map(price))) << "the merged formula is checked in the target";
}

TEST_F(FieldMergeTest, AnIdenticalFormulaIsReusedThoughItsIdsDiffer)
{
    const uint32_t tPrice = target.Add("Price", kFieldNumber);
    const uint32_t tTax = target.Add("Tax", kFieldNumber);
    const uint32_t tTotal = target.AddSum("Total", {tPrice, tTax});
    // Shifts the source ids, so the two Total formulas differ byte for byte. They only match once
    // the source references have been mapped to the target's Price and Tax.
    source.Add("Padding", kFieldText);
    const uint32_t price = source.Add("Price", kFieldNumber);
    const uint32_t tax = source.Add("Tax", kFieldNumber);
    const uint32_t total = source.AddSum("Total", {price, tax});
    ASSERT_NE(tPrice, price);
    const uint32_t count = target.db.GetFieldCount();

    ASSERT_TRUE(MergeAll(source.db, target.db, map));
    EXPECT_EQ(tTotal, map.Map(total));
    EXPECT_EQ(count + 1, target.db.GetFieldCount()) << "only Padding is new";
}

TEST_F(FieldMergeTest, AFormulaComesAfterEveryFieldItReadsWhateverTheIds)
{
    // C reads D, D reads E: ids in that order, E the only plain field.
    const uint32_t c = source.Add("C", kFieldFormula);
    // Ids rise from C to E while the dependencies need E, D, C, so walking the fields by id would
    // give the wrong order.
    const uint32_t d = source.Add("D", kFieldFormula);
    const uint32_t e = source.Add("E", kFieldNumber);
    const uint32_t constant = source.AddSum("One", {});
    // The lambda returns void, as ASSERT_TRUE requires; a failure leaves only the lambda, not the
    // test.
    auto set = [&](uint32_t id, uint32_t reads) {
        std::vector<uint8_t> coded = Database::Sum({reads});
        ASSERT_TRUE(source.db.SetFormula(id, "x", coded.data(), uint32_t(coded.size()), nullptr));
    };
    set(d, e);
    set(c, d);

    std::vector<uint32_t> order;
    ASSERT_TRUE(OVFieldMerge::GetFieldsInEvalOrder(source.db, &order));
    // C, D, E and One, with no built-in field among them.
    ASSERT_EQ(4u, order.size());
    EXPECT_EQ(constant, order.front()) << "a formula reading nothing goes first";
    auto at = [&](uint32_t id) { return std::find(order.begin(), order.end(), id) - order.begin(); };
    EXPECT_LT(at(e), at(d));
    EXPECT_LT(at(d), at(c));
    for (uint32_t id : order)
        EXPECT_GT(id, 13u) << "built-in fields are never merged";

    // Two extra fields push the target ids away from the source ids, so an untranslated reference
    // would show up below.
    target.Add("Shift", kFieldText);
    target.Add("Shift2", kFieldText);
    ASSERT_TRUE(MergeAll(source.db, target.db, map));
    EXPECT_EQ(std::vector<uint32_t>{map.Map(d)}, Refs(target.db, map.Map(c)));
    EXPECT_EQ(std::vector<uint32_t>{map.Map(e)}, Refs(target.db, map.Map(d)));
    EXPECT_STREQ("D", target.db.GetFormulaDisplayText(map.Map(c)));
}

TEST_F(FieldMergeTest, TheDisplayTextStaysWithinItsBufferAndReferencesWithinTheLength)
{
    const uint32_t wide = target.Add("abcdefghijklmnopqrstuvwxyzABCDE", kFieldNumber);
    std::vector<uint32_t> terms(70, wide); // 70 x 31 characters
    const std::vector<uint8_t> coded = Database::Sum(terms);
    // 70 references of 6 bytes and 69 plus signs make 489 bytes of coded text. Displayed, they
    // would need 70 x 31 + 69 = 2239 characters, far more than the 512-byte buffer holds.
    ASSERT_LE(coded.size(), 512u);
    char display[512 + 16];
    // The 16 bytes beyond the stated size act as a guard: an overrun would replace the X at index
    // 512. The text itself is cut to 511 characters and a terminator.
    std::memset(display, 'X', sizeof(display));
    OVFieldMerge::BuildDisplayText(coded.data(), uint32_t(coded.size()), target.db, display, 512);
    EXPECT_EQ(511u, std::strlen(display));
    EXPECT_EQ('X', display[512]) << "nothing written past the buffer";

    // A trailing "ID" without four bytes after it is plain text.
    const uint8_t cut[] = {'1', '+', 'I', 'D', uint8_t(wide), 0};
    // The length of 5 ends the formula one byte after "ID", although the array has a sixth. The
    // reference is therefore incomplete: its bytes are copied as they are and no id is reported
    // for it.
    OVFieldMerge::BuildDisplayText(cut, 5, target.db, display, 512);
    EXPECT_EQ(std::string("1+ID") + char(wide), std::string(display));
    EXPECT_TRUE(OVFieldMerge::ReferencedIds(cut, 5).empty());
}

} // namespace
