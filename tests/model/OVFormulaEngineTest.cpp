/*
 * Runs coded formulas through the checker, the evaluator and the database that stores their
 * results. A test writes fields as {Name}, and Code turns each name into a six-byte reference.
 * From there CheckCode only checks, Eval computes and returns text, and Set stores the formula on
 * a field and computes it for the records, to be read back with Stored. All these helpers share
 * one database, built anew for each test, and a field must exist before a formula names it.
 * Failures come back as numbers, and the tests pin the number for each cause.
 */
#include <gtest/gtest.h>

#include "foundation/VMemoryHandle.h"
#include "model/OVFormulaEngine.h"
#include "model/VDBAccess.h"

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A database with fields of every kind the formulas read, and a formula
// field to set formulas on.
class FormulaTest : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running, so the tests can rely on every
    // field being there.
    void SetUp() override
    {
        ASSERT_TRUE(db.Init());
        ASSERT_TRUE(db.CreateBuiltInFields());
        amount = Field("Amount", kFieldNumber);
        other = Field("Other", kFieldNumber);
        pct = Field("Pct", kFieldPercent);
        price = Field("Price", kFieldCurrency);
        day = Field("Day", kFieldDate);
        when = Field("When", kFieldDateTime);
        span = Field("Span", kFieldDuration);
        name = Field("Name", kFieldText);
        formula = Field("F", kFieldFormula);
        second = Field("G", kFieldFormula);
    }

    uint32_t Field(const char* fieldName, uint16_t type)
    {
        uint32_t id = db.NewField();
        db.SetFieldType(id, type);
        db.SetFieldName(id, fieldName);
        return id;
    }

    // The coded form of a readable formula: {Name} becomes a reference.
    std::string Code(const std::string& text)
    {
        // The references are binary, so the result must be passed on with its length and not as a
        // C string.
        std::string coded;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '{') {
                coded += text[i];
                continue;
            }
            size_t close = text.find('}', i);
            std::string fieldName = text.substr(i + 1, close - i - 1);
            // 999 is an id that no field has here, so {Missing} gives a reference to a field that
            // does not exist.
            uint32_t id = fieldName == "Missing" ? 999u : db.FindFieldByName(fieldName.c_str());
            uint8_t ref[6];
            OVFormulaEngine::PutReference(ref, id);
            coded.append(reinterpret_cast<const char*>(ref), 6);
            i = close;
        }
        return coded;
    }

    // The field gets both the readable text and the coded bytes. False does not always mean that
    // the formula was refused: it is also returned when a record's value comes out as an error,
    // and the formula is then kept.
    bool Set(uint32_t id, const std::string& text, VDBAccess::FormulaError* error = nullptr)
    {
        std::string coded = Code(text);
        return db.SetFormula(id, text.c_str(), reinterpret_cast<const uint8_t*>(coded.data()), uint32_t(coded.size()),
                             error);
    }

    // The formula field is named as the owner, so {F} in the text counts as a reference to itself.
    // The check also leaves the result type on that field, which the type test reads.
    int32_t CheckCode(const std::string& text)
    {
        std::string coded = Code(text);
        VDBAccess::FormulaError error = {};
        if (OVFormulaEngine::CheckFormula(db, reinterpret_cast<const uint8_t*>(coded.data()), uint32_t(coded.size()),
                                          formula, &error))
            return 0;
        return error.code;
    }

    // The value as text, "-" for the sign, or "error N".
    std::string Eval(const std::string& text, uint32_t record = 0)
    {
        // Evaluate gets the coded bytes without a check before it, so it has to find faults by
        // itself. Record 0 serves formulas that read no field.
        std::string coded = Code(text);
        int32_t code = 0;
        OVValue v = OVFormulaEngine::Evaluate(db, reinterpret_cast<const uint8_t*>(coded.data()),
                                              uint32_t(coded.size()), record, formula, &code);
        if (code)
            return "error " + std::to_string(code);
        return Text(v);
    }

    static std::string Text(const OVValue& v)
    {
        char buffer[OVValue::kFormatSize];
        v.Format(buffer);
        // Format writes numbers without their sign, so it is added here; a zero gets none even if
        // its sign bit is set.
        bool negative = v.IsDecimalKind() && v.Number().IsNegative() && !v.Number().IsZero();
        return (negative ? "-" : "") + std::string(buffer);
    }

    // Tests that expect formulas to follow a new value call RecalcDependants afterwards.
    void Put(uint32_t record, uint32_t id, OVValue value) { db.SetField(record, id, value.Bytes(), 12); }
    void PutNumber(uint32_t record, uint32_t id, const char* text, OVValue::Kind kind = OVValue::kDecimal)
    {
        OVValue v;
        // The kind must be set before parsing because it decides how the text is read: 3/4/1998
        // needs kDate.
        v.SetKind(kind);
        ASSERT_TRUE(v.Parse(text));
        Put(record, id, v);
    }
    std::string Stored(uint32_t record, uint32_t id)
    {
        uint8_t bytes[12];
        if (db.GetField(record, id, bytes, sizeof(bytes)) != 12)
            return "empty";
        OVValue v = OVValue::FromBytes(bytes);
        return v.IsError() ? "error" : Text(v);
    }

    VDBAccess db;
    uint32_t amount = 0, other = 0, pct = 0, price = 0, day = 0, when = 0, span = 0, name = 0;
    uint32_t formula = 0, second = 0;
};

} // namespace

// Operators of equal rank go from left to right, powers too: 2 ^ 3 ^ 2 is 8 ^ 2 = 64. A minus is a
// sign at the start of a formula, a parenthesis or an argument, but not after an operator, so 2 ^
// -1 is error 3. Round cuts towards zero, and Mod takes the sign of its first argument. Division
// by zero is 14; results that are undefined or too large are 15.
TEST_F(FormulaTest, EvaluatesWithPrecedenceFunctionsAndSigns)
{
    struct Case {
        const char* formula;
        const char* value;
    } cases[] = {
        {"2 + 3 * 4", "14"},
        {"2 ^ 3 ^ 2", "64"}, // left to right
        {"2 + 3 * 4 ^ 2", "50"},
        {"10 / 4", "2.5"},
        {"10 - 2 - 3", "5"},
        {"8 / 2 * 2", "8"},
        {"2 - 3 * 4", "-10"},
        {"0.1 + 0.2", "0.3"},
        {"(2 - 7)", "-5"},
        {"-(2 - 7)", "5"},
        {"(1 + 2) * (3 + 4)", "21"},
        {"2 ^ 0", "1"},
        {"-2 ^ 3", "-8"}, // the sign goes through the power
        {"2 ^ -1", "error 3"},
        {"Sqrt(2)", "1.41421356"},
        {"Round(2.345, 2)", "2.34"},
        {"Round(-2.345, 2)", "-2.34"},
        {"Round(2.999, 0)", "2"},
        {"Abs(-5)", "5"},
        {"Abs(2 - 9) * 2", "14"},
        {"Mod(7, 3)", "1"},
        {"Mod(-7, 3)", "-1"},
        {"Mod(7.5, 2)", "1.5"},
        {"Ln(1)", "0"},
        {"Log(1000)", "3"},
        {"sqrt(Sqrt(16))", "2"},
        {"1 / 0", "error 14"},
        {"Sqrt(-1)", "error 15"},
        {"Ln(0)", "error 15"},
        {"Log(0)", "error 15"},
        {"Log(-10)", "error 15"},
        {"Mod(1, 0)", "error 14"},
        {"10 ^ 400", "error 15"},
        {"(-8) ^ 0.5", "error 15"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value, Eval(c.formula)) << c.formula;
}

// Codes by cause: 1 unbalanced parentheses, 3 a misplaced or unsuitable operator, 4 operands that
// do not fit, 6 a malformed number, 7 an unclosed text, 9 a wrong function call, 10 an empty or
// too long formula, 12 a reference to itself, 17 a sum of two dates, 18 an unclosed date. Two
// fields side by side give 3, two numbers give 4.
TEST_F(FormulaTest, CheckerErrorCodes)
{
    // The table keeps only pointers from c_str(), so these strings must live until the loop ends.
    // One hundred open parentheses are allowed, one more is error 2.
    const std::string deepest = std::string(100, '(') + "1" + std::string(100, ')');
    const std::string deep = std::string(101, '(') + "1" + std::string(101, ')');
    struct Case {
        const char* formula;
        int32_t code;
    } cases[] = {
        {"2 + 3", 0},
        {deepest.c_str(), 0},
        {"{Amount} * 2 + Sqrt({Other})", 0},
        {"Sqrt(Sqrt(4))", 0},
        {"Total({Amount}) / Count({Name})", 0},
        {"2 +", 3},
        {"* 2", 3},
        {"2 * * 3", 3},
        {"2 & 3", 3},
        {"(+ 2)", 3},
        {"()", 3},
        {"{Amount} {Other}", 3},
        {"\"a\" + \"b\"", 3},
        {"(2", 1},
        {"2)", 1},
        {"Sqrt(2", 1},
        {deep.c_str(), 2},
        {"2 3", 4},
        {"\"a\" 1", 4},
        {"{Missing} + 1", 4},
        {"{Pct} * {Pct}", 4},
        {"{Amount} + \"x\"", 4},
        {"{Amount} + {Pct}", 4},
        {"1.2.3", 6},
        {"2x", 6},
        {".", 6},
        {"\"open", 7},
        {"\"text\" + Sqrt(4)", 3},
        {"{Name} Sqrt(4)", 3},
        {"Foo(1)", 9},
        {"Sqrt 4", 9},
        {"Sqrt(1, 2)", 9},
        {"Round(2)", 9},
        {"Sqrt(Sqrt(Sqrt(4)))", 9}, // calls nest two deep
        {"Total(2 + 3)", 9},         // an aggregate reads one field
        {"Total({Amount} + 1)", 9},
        {"Average(Sqrt({Amount}))", 9},
        {"Total({Name})", 9},
        {"Sqrt({Day})", 9},
        {"Sqrt(\"x\")", 9},
        {"Earliest({Amount})", 9},
        {"   ", 10},
        {"{F} + 1", 12},
        {"[1/1/98] + [1/2/98]", 17},
        {"{Day} + {Day}", 17},
        {"{Day} * 2", 3},
        {"[1/1/98", 18},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.code, CheckCode(c.formula)) << c.formula;
    EXPECT_EQ("1", Eval(deepest)) << "the deepest nesting allowed evaluates too";

    // Error positions cover the offending token.
    std::string coded = Code("2 + 3 $");
    VDBAccess::FormulaError error = {};
    EXPECT_FALSE(OVFormulaEngine::CheckFormula(db, reinterpret_cast<const uint8_t*>(coded.data()),
                                               uint32_t(coded.size()), formula, &error));
    EXPECT_EQ(3, error.code);
    // The range is half open: the $ stands at index 6, so the end is 7.
    EXPECT_EQ(6, error.start);
    EXPECT_EQ(7, error.end);
}

// In a product the left operand decides the type: {Price} * 2 is currency, 2 * {Price} a number.
TEST_F(FormulaTest, ResultTypesFollowTheTypeRules)
{
    // The date kind settles what the operands leave open: {When} - {Span} becomes a plain date
    // here, while {When} + {Span} keeps date and time.
    db.SetFormulaDateKind(formula, kFieldDate);
    struct Case {
        const char* formula;
        uint16_t type;
    } cases[] = {
        {"2 + 3", kFieldNumber},
        {"{Price} * 2", kFieldCurrency},
        {"2 * {Price}", kFieldNumber},
        {"{Pct} * 200", kFieldPercent},
        {"{Day} - {Day}", kFieldDuration},
        {"{When} - {Day}", kFieldDuration},
        {"{Day} + 2", kFieldDate},
        {"{Day} + {Span}", kFieldDate},
        {"{When} + {Span}", kFieldDateTime},
        {"{When} - {Span}", kFieldDate}, // the date kind
        {"[10:30] + {Span}", kFieldTime},
        {"[1/2/98]", kFieldDate},
        {"[1/2/98 10:30]", kFieldDateTime},
        {"[noon]", kFieldDate},
        {"\"text\"", kFieldText},
        {"Earliest({Day})", kFieldDate},
    };
    for (const Case& c : cases) {
        // The check must run first, because it records the result type on the field.
        ASSERT_EQ(0, CheckCode(c.formula)) << c.formula;
        EXPECT_EQ(c.type, db.GetFormulaResultType(formula)) << c.formula;
    }
    EXPECT_EQ(kFieldNumber, OVFormulaEngine::FunctionResultType("average"));
    EXPECT_EQ(kFieldDate, OVFormulaEngine::FunctionResultType("Latest"));
    EXPECT_EQ(kFieldNone, OVFormulaEngine::FunctionResultType("Median"));
}

TEST_F(FormulaTest, FormulasComputeOverTheRecordsTheyAreSetOn)
{
    uint32_t r1 = db.NewRecord(), r2 = db.NewRecord(), r3 = db.NewRecord();
    PutNumber(r1, amount, "10");
    PutNumber(r2, amount, "2.5");
    PutNumber(r1, pct, "15", OVValue::kPercent);
    ASSERT_TRUE(Set(formula, "{Amount} * 2"));
    EXPECT_EQ("20", Stored(r1, formula));
    EXPECT_EQ("5", Stored(r2, formula));
    EXPECT_EQ("0", Stored(r3, formula)) << "an empty value counts as 0";

    // A percent multiplies as a fraction, whichever side it stands on.
    ASSERT_TRUE(Set(formula, "{Pct} * 200"));
    // 15% counts as 0.15, and 0.15 * 200 is 30. The left operand gives the type, so this result
    // prints as 30% and the swapped one as 30.
    EXPECT_EQ("30%", Stored(r1, formula));
    ASSERT_TRUE(Set(formula, "200 * {Pct}"));
    EXPECT_EQ("30", Stored(r1, formula));
    EXPECT_EQ("30", Eval("({Pct}) * 200", r1).substr(0, 2));

    ASSERT_TRUE(Set(formula, "-{Amount}"));
    EXPECT_EQ("-10", Stored(r1, formula));

    // A failing computation stores the error and reports it; the formula stays.
    VDBAccess::FormulaError error = {};
    // {Other} is empty and reads as 0, so the division fails in every record.
    EXPECT_FALSE(Set(formula, "{Amount} / {Other}", &error));
    EXPECT_EQ(14, error.code);
    EXPECT_EQ("error", Stored(r1, formula));
    EXPECT_EQ(Code("{Amount} / {Other}").size(), db.GetFormulaTextLength(formula));

    // A value carrying the error bit makes every formula that reads it fail.
    error = {};
    EXPECT_FALSE(Set(second, "{F} + 1", &error));
    EXPECT_EQ(13, error.code);
}

TEST_F(FormulaTest, DependantsFollowChangesAndOldReferencesGo)
{
    uint32_t record = db.NewRecord();
    PutNumber(record, amount, "3");
    PutNumber(record, other, "4");
    ASSERT_TRUE(Set(formula, "{Amount} + {Other}"));
    // G is set after F, because its value is computed from F's stored one: (3 + 4) * 10 = 70.
    ASSERT_TRUE(Set(second, "{F} * 10"));
    EXPECT_EQ("70", Stored(record, second));

    PutNumber(record, amount, "5");
    int32_t code = -1;
    EXPECT_TRUE(db.RecalcDependants(record, amount, &code));
    EXPECT_EQ(0, code);
    EXPECT_EQ("9", Stored(record, formula));
    EXPECT_EQ("90", Stored(record, second)) << "dependants of dependants follow";

    // Deletion is refused while a formula reads the field, or its reference would point at
    // nothing.
    EXPECT_FALSE(db.DeleteField(other)) << "F reads it";
    EXPECT_FALSE(db.DeleteField(formula)) << "G reads F";
    // A formula set anew no longer depends on what it stopped reading.
    ASSERT_TRUE(Set(formula, "{Amount}"));
    EXPECT_EQ(0u, db.GetDependantCount(other));
    EXPECT_TRUE(db.DeleteField(other));

    // Cycles through another formula are refused and leave no dependencies.
    VDBAccess::FormulaError error = {};
    // G already reads F, so F reading G would close a circle.
    EXPECT_FALSE(Set(formula, "{G} + 1", &error));
    EXPECT_EQ(12, error.code);
    EXPECT_EQ(0u, db.GetDependantCount(second));
    EXPECT_EQ(1u, db.GetDependantCount(amount)) << "the formula kept still depends on what it reads";
}

// Three of the four records hold an amount: 4 - 1.5 + 10 = 12.5, and 12.5 / 3 rounds to
// 4.166666666666667. Empty values are left out of the average and counted by NullCount. With no
// values at all, a total is 0 but an average divides by zero.
TEST_F(FormulaTest, AggregatesWalkEveryRecord)
{
    uint32_t records[4];
    for (uint32_t& r : records)
        r = db.NewRecord();
    PutNumber(records[0], amount, "4");
    PutNumber(records[1], amount, "-1.5");
    PutNumber(records[2], amount, "10");
    OVValue d;
    d.SetKind(OVValue::kDate);
    d.Parse("3/4/1998");
    Put(records[0], day, d);
    d.Parse("1/2/1999");
    Put(records[2], day, d);
    // Texts are counted whatever their length and first byte.
    db.SetField(records[0], name, "hello", 5);
    db.SetField(records[2], name, "\xff twelve b", 12);

    struct Case {
        const char* formula;
        const char* value;
    } cases[] = {
        {"Total({Amount})", "12.5"},
        {"Count({Amount})", "3"},
        {"NullCount({Amount})", "1"},
        {"Average({Amount})", "4.166666666666667"},
        {"Max({Amount})", "10"},
        {"Min({Amount})", "-1.5"},
        {"Earliest({Day})", "3/4/1998"},
        {"Latest({Day})", "1/2/1999"},
        {"Average({Other})", "error 14"},
        {"Total({Other})", "0"},
        {"Max({Amount}) - Min({Amount})", "11.5"},
        {"Count({Name})", "2"},
        {"NullCount({Name})", "2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value, Eval(c.formula, records[0])) << c.formula;

    // A value of the wrong kind among the numbers (a date here) is a type
    // mismatch, reported as such.
    uint32_t odd = db.NewRecord();
    Put(odd, other, d);
    PutNumber(records[1], other, "2");
    EXPECT_EQ("error 4", Eval("Total({Other})", odd));
    EXPECT_EQ("error 4", Eval("Average({Other})", odd));
    EXPECT_EQ("error 4", Eval("Total({Other}) + 1", odd));
    db.DeleteRecord(odd);

    // The stored aggregate is computed again when a record goes.
    ASSERT_TRUE(Set(formula, "Total({Amount})"));
    EXPECT_EQ("12.5", Stored(records[3], formula));
    // The record holding 10 goes, so 12.5 - 10 = 2.5 must appear in the records that stay.
    db.DeleteRecord(records[2]);
    EXPECT_EQ("2.5", Stored(records[0], formula));
    EXPECT_EQ("2.5", Stored(records[3], formula));
}

TEST_F(FormulaTest, BranchingFormulasAreStoredOncePerChange)
{
    // Each formula reads the two before it: the dependants branch at every
    // step, and each formula is still computed once.
    uint32_t record = db.NewRecord();
    PutNumber(record, amount, "1");
    std::vector<uint32_t> chain;
    std::string before = "Amount", beforeThat = "Amount";
    // The values form a Fibonacci row: H1 = 1, H2 = H1 + Amount = 2, H3 = 3, up to H40 =
    // 165580141. There are as many paths from Amount to H40, so a recalculation that computed a
    // formula once per path would take far too long.
    for (int i = 1; i <= 40; ++i) {
        std::string fieldName = "H" + std::to_string(i);
        chain.push_back(Field(fieldName.c_str(), kFieldFormula));
        ASSERT_TRUE(Set(chain.back(), i == 1 ? "{Amount}" : "{" + before + "} + {" + beforeThat + "}")) << i;
        beforeThat = before;
        before = fieldName;
    }
    EXPECT_EQ("165580141", Stored(record, chain.back()));
    PutNumber(record, amount, "2");
    int32_t code = -1;
    EXPECT_TRUE(db.RecalcDependants(record, amount, &code));
    EXPECT_EQ(0, code);
    EXPECT_EQ("331160282", Stored(record, chain.back()));

    // Dependants lists that loop back and branch (only damage makes them)
    // end the recalculation with a circular reference.
    for (uint32_t from : {chain[0], chain[1], chain[2]})
        for (uint32_t to : {chain[0], chain[1], chain[2]})
            db.AddDependant(from, to);
    // Nine links now join the first three formulas to each other and to themselves, so the walk
    // must notice a loop instead of following it forever.
    code = 0;
    EXPECT_FALSE(db.RecalcDependants(record, amount, &code));
    EXPECT_EQ(12, code);
}

TEST_F(FormulaTest, AggregatesOverThousandsOfRecordsStayQuick)
{
    const int kRecords = 3000;
    for (int i = 0; i < kRecords; ++i)
        PutNumber(db.NewRecord(), amount, "1");
    auto start = std::chrono::steady_clock::now();
    // Every record needs the same total. Computed per record, one pass would read 3000 * 3000 = 9
    // million values, and each deletion below starts another pass.
    ASSERT_TRUE(Set(formula, "Total({Amount}) - {Amount}"));
    for (int i = 0; i < 20; ++i)
        db.DeleteRecord(db.GetRecordAt(1));
    auto elapsed = std::chrono::steady_clock::now() - start;
    // 2980 records of 1 remain, and each takes off its own amount: 2980 - 1 = 2979.
    EXPECT_EQ(std::to_string(kRecords - 20 - 1), Stored(db.GetRecordAt(1), formula));
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count(), 3000)
        << "a total is computed once per pass, not once per record";
}

TEST_F(FormulaTest, ConstantFormulasKeepAValueOnlyWithoutRecords)
{
    ASSERT_TRUE(Set(formula, "6 * 7"));
    uint8_t bytes[12];
    // With no records there is no place for a result per record, so the field itself holds the
    // constant's value.
    ASSERT_EQ(12u, db.GetFormulaValue(formula, bytes, sizeof(bytes)));
    EXPECT_EQ("42", Text(OVValue::FromBytes(bytes)));
    ASSERT_TRUE(Set(second, "{Amount} + 1"));
    EXPECT_EQ(0u, db.GetFormulaValueLength(second)) << "not a constant";
    // A constant that comes out as an error is set all the same, and keeps
    // the error value.
    VDBAccess::FormulaError divided = {};
    // This differs from a formula computed over records, where a division by zero makes SetFormula
    // return false.
    EXPECT_TRUE(Set(second, "1 / 0", &divided));
    EXPECT_EQ(0, divided.code);
    ASSERT_EQ(12u, db.GetFormulaValue(second, bytes, sizeof(bytes)));
    EXPECT_TRUE(OVValue::FromBytes(bytes).IsError());
    EXPECT_EQ(5u, db.GetFormulaTextLength(second)) << "the formula is stored";

    db.NewRecord();
    // The same constant set with a record present leaves no value on the field.
    ASSERT_TRUE(Set(formula, "6 * 7"));
    EXPECT_EQ(0u, db.GetFormulaValueLength(formula));

    VDBAccess::FormulaError error = {};
    // A length of 0 is refused with 13, while the checker refuses a formula of blanks with 10.
    EXPECT_FALSE(db.SetFormula(formula, "", reinterpret_cast<const uint8_t*>(""), 0, &error));
    EXPECT_EQ(13, error.code);
    EXPECT_FALSE(Set(amount, "1 + 1")) << "not a formula field";
}

// A plain number moves a date by days, whichever side it stands on. 1999 has no February 29, so
// 2/26 + 3 is 3/1 and 2/26 plus a week is 3/5.
TEST_F(FormulaTest, DatesMoveByNumbersAndDurations)
{
    uint32_t record = db.NewRecord();
    OVValue d;
    d.SetKind(OVValue::kDate);
    d.Parse("2/26/1999");
    Put(record, day, d);
    OVValue s;
    s.SetKind(OVValue::kDuration);
    s.Parse("1 week");
    Put(record, span, s);
    EXPECT_EQ("3/1/1999", Eval("{Day} + 3", record));
    EXPECT_EQ("2/25/1999", Eval("{Day} - 1", record));
    EXPECT_EQ("3/5/1999", Eval("{Day} + {Span}", record));
    EXPECT_EQ("3 days", Eval("[3/1/1999] - {Day}", record));
    EXPECT_EQ("3/1/1999", Eval("3 + {Day}", record));
}

TEST_F(FormulaTest, CheckAndEvaluationAgreeOnWhatAMinusNegates)
{
    // Numbers and durations are negated; a date, a time or a date and
    // time cannot be, whether it is a field, a constant, a function's
    // result or a parenthesised part.
    uint32_t record = db.NewRecord();
    PutNumber(record, amount, "4");
    PutNumber(record, day, "3/4/1998", OVValue::kDate);
    PutNumber(record, when, "3/4/1998 10:30", OVValue::kDateTime);
    PutNumber(record, span, "2 days", OVValue::kDuration);
    // The minus binds to the value right after it: -{When} - {Day} tries to negate {When} and
    // fails, while -({When} - {Day}) negates a duration. -5 + {Day} moves the date back five days,
    // from 3/4 to 2/27.
    struct Case {
        const char* formula;
        int32_t check;
        const char* value;
    } cases[] = {
        {"-{Amount} + 1", 0, "-3"},
        {"-{Span}", 0, "-2 days"},
        {"-({When} - {Day})", 0, "-10 hours, 30 minutes"},
        {"-({Day} - {Day})", 0, ""},
        {"-5 + {Day}", 0, "2/27/1998"},
        {"{Day} - -2", 3, "error 3"},
        {"-{Day}", 4, "error 4"},
        {"-{When} - {Day}", 4, "error 4"},
        {"-[1/1/98]", 4, "error 4"},
        {"-[10:30]", 4, "error 4"},
        {"-({Day} + 1)", 4, "error 4"},
        {"-(-{Day})", 4, "error 4"},
        {"2 * (-{Day})", 4, "error 4"},
        {"-Earliest({Day})", 4, "error 4"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.check, CheckCode(c.formula)) << c.formula;
        EXPECT_EQ(c.value, Eval(c.formula, record)) << c.formula;
    }
}

TEST_F(FormulaTest, FormulasSurviveSaveAndLoad)
{
    ASSERT_TRUE(Set(formula, "{Amount} * 3"));
    ASSERT_TRUE(Set(second, "2 + 2"));
    VMemoryHandle stream;
    ASSERT_TRUE(stream.Init(0, false));
    ASSERT_NE(0u, stream.Open(VStream::kReadWrite));
    ASSERT_TRUE(db.WriteDefinitions(stream));
    // Reading has to begin where the writing began, so the position goes back to the start.
    stream.SetPosition(0);

    VDBAccess loaded;
    ASSERT_TRUE(loaded.Init());
    ASSERT_TRUE(loaded.ReadDefinitions(stream));
    EXPECT_EQ(db.GetFieldCount(), loaded.GetFieldCount());
    // Field ids survive the stream, so the ids from the first database are used on the loaded one.
    EXPECT_EQ(kFieldNumber, loaded.GetFormulaResultType(formula));
    EXPECT_EQ(1u, loaded.GetDependantCount(amount));
    EXPECT_EQ(formula, loaded.GetDependantAt(amount, 1));
    EXPECT_STREQ("{Amount} * 3", loaded.GetFormulaDisplayText(formula));
    uint8_t bytes[12];
    ASSERT_EQ(12u, loaded.GetFormulaValue(second, bytes, sizeof(bytes))) << "constants are computed again";
    EXPECT_EQ("4", Text(OVValue::FromBytes(bytes)));

    uint32_t record = loaded.NewRecord();
    OVValue v = OVValue::FromInt(7);
    loaded.SetField(record, amount, v.Bytes(), 12);
    EXPECT_TRUE(loaded.RecalcDependants(record, amount));
    uint8_t result[12];
    ASSERT_EQ(12u, loaded.GetField(record, formula, result, sizeof(result)));
    EXPECT_EQ("21", Text(OVValue::FromBytes(result)));
    EXPECT_FALSE(loaded.DeleteField(amount)) << "the loaded dependants still hold";
}

TEST_F(FormulaTest, AnyBytesAreCheckedAndEvaluatedWithinBounds)
{
    uint32_t record = db.NewRecord();
    PutNumber(record, amount, "3");
    // A fixed seed gives the same texts on every run, so a failure can be repeated.
    uint32_t seed = 12345;
    const char alphabet[] = "0123456789.+-*/^&()[]\",: IDAbsSqrtTotalRoundModxyz\x01\xff";
    for (int round = 0; round < 3000; ++round) {
        seed = seed * 1103515245u + 12345u;
        // The high bits are used because the low bits of such a generator repeat quickly. Lengths
        // run from 1 to 80.
        uint32_t length = 1 + (seed >> 16) % 80;
        std::vector<uint8_t> text(length);
        for (uint8_t& b : text) {
            seed = seed * 1103515245u + 12345u;
            // Odd rounds draw on characters that formulas use, even rounds take raw bytes. The - 1
            // leaves out the array's terminating zero.
            b = round % 2 ? uint8_t(alphabet[(seed >> 16) % (sizeof(alphabet) - 1)]) : uint8_t(seed >> 16);
        }
        VDBAccess::FormulaError error = {};
        bool accepted = OVFormulaEngine::CheckFormula(db, text.data(), length, formula, &error);
        EXPECT_TRUE(accepted || error.code != 0);
        EXPECT_LE(error.start, error.end);
        EXPECT_LE(uint32_t(error.end), length);
        int32_t code = 0;
        // Refused texts are evaluated too. Neither value nor code is compared; the call only has
        // to return.
        OVFormulaEngine::Evaluate(db, text.data(), length, record, formula, &code);
    }
    // Deep nesting and long texts of loaded formulas are refused, not followed.
    std::string deep(600, '(');
    int32_t code = 0;
    // 512 open parentheses go far beyond the 100 levels that the checker allows.
    OVFormulaEngine::Evaluate(db, reinterpret_cast<const uint8_t*>(deep.data()), 512, record, formula, &code);
    EXPECT_NE(0, code);
    std::string nested;
    for (int i = 0; i < 60; ++i)
        nested += "Abs(";
    nested += "1";
    nested.append(60, ')');
    // The checker lets calls nest two deep and refuses this text with 9, but evaluation follows
    // all 60. The failure from above is still in code, so this call has to write the 0.
    OVFormulaEngine::Evaluate(db, reinterpret_cast<const uint8_t*>(nested.data()), uint32_t(nested.size()), record,
                              formula, &code);
    EXPECT_EQ(0, code) << "evaluation follows what a loaded formula holds, within its depth";
    EXPECT_EQ(9, CheckCode(nested));

    // An argument far longer than any fixed buffer is read whole.
    std::string longArgument = "Abs(";
    for (int i = 0; i < 150; ++i)
        longArgument += "1+";
    longArgument += "1)";
    // The text has 4 + 150 * 2 + 2 = 306 bytes, and its sum adds 151 ones.
    ASSERT_GT(longArgument.size(), 300u);
    EXPECT_EQ(0, CheckCode(longArgument));
    EXPECT_EQ("151", Eval(longArgument));
    EXPECT_EQ(10, CheckCode(std::string(513, '1'))) << "longer than a coded formula";
}
