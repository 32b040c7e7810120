/*
 * Checks, evaluates and stores the formulas of fields, given as coded text in which a field
 * reference is "ID" and four id bytes. A lexer feeds two independent readers: Checker proves the
 * syntax, derives the result type and enters the dependencies in the database, while Evaluator
 * computes a value for one record. CheckFormula should come first, because the result type it
 * stores decides whether Recalc evaluates the field at all, and the dependants it enters are the
 * ones Recalc follows. Recalc stores the field and then the formulas that depend on it, in an
 * order where a formula finds its inputs already renewed. Stored values are 12 bytes long, and a
 * failed evaluation is stored as an error value, which in turn fails the formulas that read it.
 */
#include "model/OVFormulaEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using FormulaError = VDBAccess::FormulaError;

// ---- Tokens ------------------------------------------------------------

enum TokenKind { kEnd, kRef, kNumber, kText, kDate, kOperator, kOpen, kClose, kComma, kName, kBad };

// The range is half open, from start up to but not including end. A malformed token is still
// delivered with wellFormed off, so that the reader can choose the error code and mark the place.
struct Token {
    TokenKind kind = kEnd;
    uint32_t start = 0, end = 0; // byte range in the coded text
    uint32_t fieldId = 0;        // kRef
    char op = 0;                 // kOperator
    bool wellFormed = true;      // kNumber, kText, kDate, kRef
};

bool IsBlank(uint8_t c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsDigit(uint8_t c)
{
    return c >= '0' && c <= '9';
}

bool IsLetter(uint8_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Positions are offsets in the whole text even when a part is read. Ranges found by one lexer can
// therefore be given to another, which is how calls and parentheses are read ahead.
class Lexer {
public:
    Lexer(const uint8_t* text, uint32_t begin, uint32_t end) : m_text(text), m_pos(begin), m_end(end) {}

    // At the end it gives kEnd again on every call. Any other token moves the position by at least
    // one byte, so loops that read up to kEnd finish.
    Token Next()
    {
        while (m_pos < m_end && IsBlank(m_text[m_pos]))
            ++m_pos;
        Token t;
        t.start = m_pos;
        if (m_pos >= m_end) {
            t.end = m_pos;
            return t;
        }
        uint8_t c = m_text[m_pos];
        // Tested before names, since "I" is a letter too. The id bytes may have any value, even
        // that of an operator or a quote, so they are taken as one block.
        if (c == 'I' && m_pos + 1 < m_end && m_text[m_pos + 1] == 'D') {
            t.kind = kRef;
            if (m_end - m_pos >= 6) {
                const uint8_t* p = m_text + m_pos + 2;
                t.fieldId = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
                m_pos += 6;
            } else {
                // A reference cut short swallows the rest of the text, so its bytes are not read
                // as other tokens.
                t.wellFormed = false;
                m_pos = m_end;
            }
        } else if (IsDigit(c) || c == '.') {
            t.kind = kNumber;
            int points = 0;
            bool pointTouches = true;
            uint32_t s = m_pos;
            while (m_pos < m_end && (IsDigit(m_text[m_pos]) || m_text[m_pos] == '.')) {
                if (m_text[m_pos] == '.') {
                    ++points;
                    bool before = m_pos > s && IsDigit(m_text[m_pos - 1]);
                    bool after = m_pos + 1 < m_end && IsDigit(m_text[m_pos + 1]);
                    // A point needs a digit on at least one side: "5." and ".5" pass, while "."
                    // alone does not.
                    pointTouches = pointTouches && (before || after);
                }
                ++m_pos;
            }
            // The number must run up to the end, a space, a closing parenthesis, a comma or an
            // arithmetic operator, so "12ab" is malformed, and so is "1.2.3" with its two points.
            bool endsWell = m_pos >= m_end || std::strchr(" )*+,-/^", m_text[m_pos]) != nullptr;
            t.wellFormed = points <= 1 && pointTouches && endsWell;
        } else if (c == '"' || c == '[') {
            t.kind = c == '"' ? kText : kDate;
            uint8_t close = c == '"' ? '"' : ']';
            // Everything up to the closing mark belongs to the token, so commas and parentheses in
            // a text do not disturb the search for arguments.
            ++m_pos;
            while (m_pos < m_end && m_text[m_pos] != close)
                ++m_pos;
            t.wellFormed = m_pos < m_end;
            if (m_pos < m_end)
                ++m_pos;
        } else if (std::strchr("+-*/^&", c) && c) {
            // The condition also tests c itself, because strchr finds the terminating zero and
            // would take a zero byte for an operator.
            t.kind = kOperator;
            t.op = char(c);
            ++m_pos;
        } else if (c == '(') {
            t.kind = kOpen;
            ++m_pos;
        } else if (c == ')') {
            t.kind = kClose;
            ++m_pos;
        } else if (c == ',') {
            t.kind = kComma;
            ++m_pos;
        } else if (IsLetter(c)) {
            t.kind = kName;
            while (m_pos < m_end && IsLetter(m_text[m_pos]))
                ++m_pos;
        } else {
            // An unknown byte becomes a token of its own, which the readers refuse.
            t.kind = kBad;
            ++m_pos;
        }
        t.end = m_pos;
        return t;
    }

    uint32_t Position() const { return m_pos; }
    // Lets a reader jump past a call or a parenthesised part that another lexer has gone through.
    void SetPosition(uint32_t pos) { m_pos = pos; }

private:
    const uint8_t* m_text;
    uint32_t m_pos;
    uint32_t m_end;
};

// A function call: its name, the range of its arguments and where it ends.
struct Call {
    // Index in kFunctions; -1 for an unknown name.
    int function = -1;
    uint32_t start = 0, end = 0;      // name to closing parenthesis
    // Byte ranges without the commas. A range may be empty: "Abs()" has one empty argument, not
    // none.
    std::vector<std::pair<uint32_t, uint32_t>> arguments;
    int32_t error = 0;
};

// ---- Function table ----------------------------------------------------

struct CallRecord {
    OVValue result;
    VDBAccess* db = nullptr;
    // For an aggregate, argument1 carries the field id as a number and no evaluated value.
    OVValue argument1, argument2;
    uint32_t fieldId = 0; // the aggregate's field
    int32_t error = 0;
};

typedef void (*Routine)(CallRecord&);

// An aggregate walks the records for the field in fieldId; other functions work on argument1 and
// argument2. As an argument type, kFieldNone takes a reference to a field of any type, and it also
// fills the second place of functions with one argument.
struct FunctionEntry {
    uint16_t resultType;
    const char* name;
    int arguments;
    bool aggregate;
    uint16_t argumentType[2];
    Routine routine;
};

// Succeeds for a stored value of exactly 12 bytes. Otherwise value is left as it was, and the
// caller decides what an absent value means.
bool ReadStored(VDBAccess& db, uint32_t record, uint32_t fieldId, OVValue& value)
{
    uint8_t bytes[12];
    if (record == 0 || db.GetFieldLength(record, fieldId) != sizeof(bytes))
        return false;
    db.GetField(record, fieldId, bytes, sizeof(bytes));
    value = OVValue::FromBytes(bytes);
    return true;
}

// Walks the field's values over every record; false stops with an error.
template <typename Visit>
bool EachValue(CallRecord& c, Visit visit)
{
    // Texts and the program's own data are no field values of 12 bytes:
    // they are only counted, present when not empty.
    uint16_t type = c.db->GetFieldType(c.fieldId);
    bool values = type != kFieldText && type != kFieldBinary;
    // Record positions count from 1.
    for (uint32_t i = 1; i <= c.db->GetRecordCount(); ++i) {
        OVValue v;
        uint32_t record = c.db->GetRecordAt(i);
        bool present = values ? ReadStored(*c.db, record, c.fieldId, v) : c.db->GetFieldLength(record, c.fieldId) != 0;
        // One error value fails the whole aggregate: Total over 3, an error and 5 reports the
        // error, not 8.
        if (present && v.IsError()) {
            c.error = OVFormulaEngine::kEmptyOrErrorValue;
            return false;
        }
        // Absent values are visited as well, because NullCount counts them.
        visit(present, v);
    }
    return true;
}

void CountRoutine(CallRecord& c)
{
    int32_t n = 0;
    if (EachValue(c, [&](bool present, const OVValue&) { n += present ? 1 : 0; }))
        c.result = OVValue::FromInt(n);
}

void NullCountRoutine(CallRecord& c)
{
    int32_t n = 0;
    if (EachValue(c, [&](bool present, const OVValue&) { n += present ? 0 : 1; }))
        c.result = OVValue::FromInt(n);
}

// A field without any values totals 0.
void TotalRoutine(CallRecord& c)
{
    OVValue total = OVValue::FromInt(0);
    if (EachValue(c, [&](bool present, const OVValue& v) {
            if (present)
                total.Add(v);
        }))
        c.result = total;
}

// Divides by the number of values present, not of records: 4, an empty value and 8 give 12 / 2 =
// 6.
void AverageRoutine(CallRecord& c)
{
    OVValue total = OVValue::FromInt(0);
    int32_t n = 0;
    if (!EachValue(c, [&](bool present, const OVValue& v) {
            if (present) {
                total.Add(v);
                ++n;
            }
        }))
        return;
    if (n == 0) {
        c.error = OVFormulaEngine::kDivideByZero;
        return;
    }
    total.Divide(OVValue::FromInt(n));
    c.result = total;
}

// The first value present is taken whatever it is, so the greatest of -5 and -3 is -3 and not the
// 0 that best starts with. That 0 is the result when there are no values.
void ExtremeRoutine(CallRecord& c, bool greatest)
{
    OVValue best = OVValue::FromInt(0);
    bool first = true;
    if (EachValue(c, [&](bool present, const OVValue& v) {
            if (!present)
                return;
            if (first || (greatest ? v.IsGreater(best) : v.IsLess(best)))
                best = v;
            first = false;
        }))
        c.result = best;
}

void MaxRoutine(CallRecord& c)
{
    ExtremeRoutine(c, true);
}

void MinRoutine(CallRecord& c)
{
    ExtremeRoutine(c, false);
}

// Values that are not of a date kind are passed over. Unlike Max and Min, a field without a usable
// value is an error, as there is no neutral date to return.
void DateExtremeRoutine(CallRecord& c, bool latest)
{
    OVValue best;
    bool first = true;
    if (!EachValue(c, [&](bool present, const OVValue& v) {
            if (!present || !v.IsDateKind())
                return;
            int order = v.CompareDate(best);
            if (first || (latest ? order > 0 : order < 0))
                best = v;
            first = false;
        }))
        return;
    if (first) {
        c.error = OVFormulaEngine::kDivideByZero; // no dates to take from
        return;
    }
    c.result = best;
}

void EarliestRoutine(CallRecord& c)
{
    DateExtremeRoutine(c, false);
}

void LatestRoutine(CallRecord& c)
{
    DateExtremeRoutine(c, true);
}

void AbsRoutine(CallRecord& c)
{
    c.result = c.argument1;
    c.result.Number().SetNegative(false);
}

// Numbers through text for the functions of the platform's library. The
// sign is carried, and results that are not numbers are refused.
double ToDouble(const OVValue& v, int decimals)
{
    char text[1024];
    v.Number().FormatDecimal(text, sizeof(text), decimals);
    double d = std::strtod(text, nullptr);
    // The sign is applied here, to the magnitude read from the text; a zero marked negative comes
    // out as plain 0.
    return v.Number().IsNegative() && !v.Number().IsZero() ? -d : d;
}

// Keeps eight decimals: the root of 2 becomes 1.41421356, and 0.000000001 becomes 0. Infinity and
// not-a-number leave out untouched.
bool FromDouble(double d, OVValue& out)
{
    if (!std::isfinite(d))
        return false;
    // "%.8lf" of the largest double is some 320 characters.
    char text[400];
    std::snprintf(text, sizeof(text), "%.8lf", d);
    out = OVValue::FromInt(0);
    return out.Number().ParseDecimal(text);
}

// Refuses arguments outside the function's domain before calling it: negative numbers for every f,
// and zero for the logarithms. A zero that carries a minus sign counts as zero.
void LibraryRoutine(CallRecord& c, double (*f)(double), bool zeroAllowed)
{
    const OVDecimal& n = c.argument1.Number();
    if ((n.IsNegative() && !n.IsZero()) || (!zeroAllowed && n.IsZero())) {
        c.error = OVFormulaEngine::kNegativeArgument;
        return;
    }
    if (!FromDouble(f(ToDouble(c.argument1, 8)), c.result))
        c.error = OVFormulaEngine::kNegativeArgument;
}

double SquareRoot(double d)
{
    return std::sqrt(d);
}

double NaturalLog(double d)
{
    return std::log(d);
}

double DecimalLog(double d)
{
    return std::log10(d);
}

void SqrtRoutine(CallRecord& c)
{
    LibraryRoutine(c, SquareRoot, true);
}

void LnRoutine(CallRecord& c)
{
    LibraryRoutine(c, NaturalLog, false);
}

void LogRoutine(CallRecord& c)
{
    LibraryRoutine(c, DecimalLog, false);
}

// Cut (not rounded) to n decimals, keeping the sign.
OVValue CutDecimals(const OVValue& v, int32_t decimals)
{
    char text[OVDecimal::kAllDecimals + 600];
    v.Number().FormatDecimal(text, sizeof(text), decimals);
    OVValue r = v;
    bool negative = v.Number().IsNegative();
    r.Number().ParseDecimal(text);
    // The sign is set after the cut, so -2.75 to one decimal gives -2.7, while -0.4 to none gives
    // 0 without a sign.
    r.Number().SetNegative(negative && !r.Number().IsZero());
    return r;
}

// Follows CutDecimals, so Round(2.79, 1) gives 2.7.
void RoundRoutine(CallRecord& c)
{
    int32_t n = c.argument2.Number().ToInt();
    c.result = CutDecimals(c.argument1, n);
}

// The remainder of a division, with the sign of the dividend.
void ModRoutine(CallRecord& c)
{
    if (c.argument2.Number().IsZero()) {
        c.error = OVFormulaEngine::kDivideByZero;
        return;
    }
    // For -7 and 3 the quotient -2.33... is cut to -2, and -7 - (-2 * 3) leaves -1.
    OVValue quotient = c.argument1;
    quotient.Divide(c.argument2);
    OVValue whole = CutDecimals(quotient, 0);
    whole.Multiply(c.argument2);
    c.result = c.argument1;
    c.result.Subtract(whole);
}

// Functions are found by name, so the order of the entries is free; the index serves as the key of
// kept aggregate results during one pass. An entry marked as aggregate must also be named in
// MentionsAggregate, or its formula is stored for one record when every record needs the new
// value.
const FunctionEntry kFunctions[] = {
    {kFieldNumber, "Abs", 1, false, {kFieldNumber, kFieldNone}, AbsRoutine},
    {kFieldNumber, "Average", 1, true, {kFieldNumber, kFieldNone}, AverageRoutine},
    {kFieldNumber, "Count", 1, true, {kFieldNone, kFieldNone}, CountRoutine},
    {kFieldDate, "Earliest", 1, true, {kFieldDate, kFieldNone}, EarliestRoutine},
    {kFieldDate, "Latest", 1, true, {kFieldDate, kFieldNone}, LatestRoutine},
    {kFieldNumber, "Max", 1, true, {kFieldNumber, kFieldNone}, MaxRoutine},
    {kFieldNumber, "Min", 1, true, {kFieldNumber, kFieldNone}, MinRoutine},
    {kFieldNumber, "NullCount", 1, true, {kFieldNone, kFieldNone}, NullCountRoutine},
    {kFieldNumber, "Round", 2, false, {kFieldNumber, kFieldNumber}, RoundRoutine},
    {kFieldNumber, "Sqrt", 1, false, {kFieldNumber, kFieldNone}, SqrtRoutine},
    {kFieldNumber, "Total", 1, true, {kFieldNumber, kFieldNone}, TotalRoutine},
    {kFieldNumber, "Ln", 1, false, {kFieldNumber, kFieldNone}, LnRoutine},
    {kFieldNumber, "Log", 1, false, {kFieldNumber, kFieldNone}, LogRoutine},
    {kFieldNumber, "Mod", 2, false, {kFieldNumber, kFieldNumber}, ModRoutine},
};
const int kFunctionCount = int(sizeof(kFunctions) / sizeof(kFunctions[0]));
const uint32_t kMaxFunctionName = 11;

// Letter case does not matter, so "total" finds Total. Lengths must agree, which keeps "Ma" from
// matching Max.
int FindFunction(const uint8_t* name, uint32_t length)
{
    if (length == 0 || length > kMaxFunctionName)
        return -1;
    for (int f = 0; f < kFunctionCount; ++f) {
        const char* n = kFunctions[f].name;
        if (std::strlen(n) != length)
            continue;
        bool same = true;
        for (uint32_t i = 0; i < length && same; ++i) {
            char a = char(name[i]), b = n[i];
            if (a >= 'A' && a <= 'Z')
                a = char(a - 'A' + 'a');
            if (b >= 'A' && b <= 'Z')
                b = char(b - 'A' + 'a');
            same = a == b;
        }
        if (same)
            return f;
    }
    return -1;
}

// Reads a call starting at its name token: "(" after optional blanks, the
// arguments split at top-level commas, the matching ")".
bool ReadCall(const uint8_t* text, uint32_t end, const Token& name, Call& call)
{
    // Start and end are filled in on failure too, so the caller can mark the faulty range and read
    // on behind it.
    call = Call();
    call.start = name.start;
    // An unknown name is not reported yet: the parentheses are read first, so a missing ")" takes
    // precedence.
    call.function = FindFunction(text + name.start, name.end - name.start);
    Lexer lexer(text, name.end, end);
    Token open = lexer.Next();
    if (open.kind != kOpen) {
        call.end = open.start;
        call.error = OVFormulaEngine::kBadFunctionCall;
        return false;
    }
    int depth = 1;
    uint32_t argumentStart = open.end;
    for (;;) {
        Token t = lexer.Next();
        if (t.kind == kEnd) {
            call.end = end;
            call.error = OVFormulaEngine::kUnbalanced;
            return false;
        }
        if (t.kind == kOpen) {
            // The call's own parenthesis counts as the first level.
            if (++depth > OVFormulaEngine::kMaxParentheses) {
                call.end = t.end;
                call.error = OVFormulaEngine::kNestedTooDeep;
                return false;
            }
        } else if (t.kind == kClose) {
            if (--depth == 0) {
                call.arguments.emplace_back(argumentStart, t.start);
                call.end = t.end;
                break;
            }
        } else if (t.kind == kComma && depth == 1) {
            // Deeper commas belong to inner calls: Mod(Round(A, 1), 2) has two arguments, not
            // three.
            call.arguments.emplace_back(argumentStart, t.start);
            argumentStart = t.end;
        }
    }
    if (call.function < 0) {
        call.error = OVFormulaEngine::kBadFunctionCall;
        return false;
    }
    return true;
}

// The matching ")" of the "(" token; 0 with the error when there is none.
uint32_t MatchParenthesis(const uint8_t* text, uint32_t end, const Token& open, int32_t& error)
{
    // The result is the offset just behind the ")", so the content ends at result - 1. It can
    // never be 0 for a match, as the "(" stands before it.
    Lexer lexer(text, open.end, end);
    int depth = 1;
    for (;;) {
        Token t = lexer.Next();
        if (t.kind == kEnd) {
            error = OVFormulaEngine::kUnbalanced;
            return 0;
        }
        if (t.kind == kOpen && ++depth > OVFormulaEngine::kMaxParentheses) {
            error = OVFormulaEngine::kNestedTooDeep;
            return 0;
        }
        if (t.kind == kClose && --depth == 0)
            return t.end;
    }
}

// [10:30] is a time, and a constant with both "/" and ":" is a date-time. One with neither follows
// the field's date kind. Checker and Evaluator both ask here, so they agree on a constant's type.
uint16_t DateConstantType(const uint8_t* text, const Token& t, uint16_t dateKind)
{
    bool slash = false, colon = false;
    for (uint32_t i = t.start; i < t.end; ++i) {
        slash = slash || text[i] == '/';
        colon = colon || text[i] == ':';
    }
    if (slash && colon)
        return kFieldDateTime;
    if (slash)
        return kFieldDate;
    if (colon)
        return kFieldTime;
    return dateKind == kFieldDate || dateKind == kFieldDateTime ? dateKind : uint16_t(kFieldDateTime);
}

bool IsNumericType(uint16_t t)
{
    // Durations count as numeric, which is why two of them may be added while two dates may not.
    return t == kFieldNumber || t == kFieldDuration || t == kFieldCurrency || t == kFieldPercent;
}

// The type of "b op a"; 0xFFFF with `error` set when there is none.
uint16_t CombineTypes(uint16_t b, uint16_t a, char op, uint16_t dateKind, int32_t& error)
{
    // In what follows b is the type so far and a that of the new operand. The rules are tried from
    // top to bottom and the first that fits decides, so a special case has to stand above the
    // general one at the end.
    if (b == kFieldNone)
        return a; // the first operand sets the type
    auto either = [&](uint16_t x, uint16_t y) { return (b == x && a == y) || (b == y && a == x); };
    bool plus = op == '+', minus = op == '-';
    // Two dates or two times have no sum; taking one date from another is handled below and gives
    // a duration.
    if (plus && a == b && !IsNumericType(b)) {
        error = OVFormulaEngine::kSameTypesAdded;
        return 0xFFFF;
    }
    if (b == kFieldDateTime && minus && (a == kFieldDate || a == kFieldTime || a == kFieldDateTime))
        return kFieldDuration;
    // Adding and subtracting percentages is left to the general rule, which keeps the type.
    if (b == kFieldPercent && a == kFieldPercent && !plus && !minus) {
        error = OVFormulaEngine::kTypeMismatch;
        return 0xFFFF;
    }
    bool dk167 = dateKind == kFieldDate || dateKind == kFieldTime || dateKind == kFieldDateTime;
    if (plus && either(kFieldDateTime, kFieldDuration))
        return kFieldDateTime;
    if (plus && b == kFieldDate && a == kFieldDuration)
        return kFieldDate;
    // The date kind set for the field decides what a date-time moved by a number of days becomes;
    // without a usable setting it is a date.
    if (plus && either(kFieldDateTime, kFieldNumber))
        return dk167 ? dateKind : uint16_t(kFieldDate);
    if (minus && b == kFieldDateTime && a == kFieldDuration)
        return dk167 ? dateKind : uint16_t(kFieldDate);
    if (minus && b == kFieldDate && a == kFieldDate)
        return kFieldDuration;
    if (plus && (either(kFieldTime, kFieldDuration) || either(kFieldTime, kFieldDateTime)))
        return kFieldTime;
    if ((plus || minus) && either(kFieldDate, kFieldNumber))
        return dateKind == kFieldDate || dateKind == kFieldDateTime ? dateKind : uint16_t(kFieldDate);
    bool timesOrBy = op == '*' || op == '/';
    if (timesOrBy && b == kFieldPercent && (a == kFieldNumber || a == kFieldDuration || a == kFieldCurrency))
        return b;
    if (timesOrBy && (b == kFieldNumber || b == kFieldDuration || b == kFieldCurrency) && a == kFieldPercent)
        return b;
    // The general rule keeps the left type: currency times number is a currency.
    if (either(kFieldNumber, kFieldCurrency) || a == kFieldDuration || b == kFieldDuration || a == b)
        return b;
    error = OVFormulaEngine::kTypeMismatch;
    return 0xFFFF;
}

// ---- Checking ----------------------------------------------------------

class Checker {
public:
    // Covers the text from its beginning; TypeOfPart moves m_begin afterwards to check a part.
    Checker(VDBAccess& db, const uint8_t* text, uint32_t length, uint32_t fieldId)
        : m_db(db), m_text(text), m_length(length), m_field(fieldId), m_dateKind(db.GetFormulaDateKind(fieldId))
    {
    }

    bool Run(FormulaError& error);
    uint16_t ResultType() const { return m_type; }
    // The type of the text between begin and end on its own, as the
    // operand a "-" before a parenthesis negates; 0xFFFF when the part does
    // not check.
    uint16_t TypeOfPart(uint32_t begin, uint32_t end) const;

private:
    // Returns false in every case, so a check can record its error and leave in one statement. The
    // range is in bytes of the coded text.
    bool Fail(int32_t code, uint32_t start, uint32_t end)
    {
        m_error.code = code;
        m_error.start = int32_t(start);
        m_error.end = int32_t(end);
        return false;
    }
    // The type a reference reads as; 0xFFFF for a missing field.
    uint16_t ReferenceType(uint32_t id) const
    {
        if (!m_db.FieldExists(id))
            return 0xFFFF;
        uint16_t type = m_db.GetFieldType(id);
        return type == kFieldFormula ? m_db.GetFormulaResultType(id) : type;
    }
    bool Depend(const Token& t);
    bool Operand(uint16_t type, const Token& t, uint32_t end);
    // Evaluation negates numbers and durations only: a "-" before an
    // operand of a date kind is a type mismatch.
    bool NotNegatedDate(uint16_t type, uint32_t end);
    bool CheckCall(const Call& call, int depth);
    bool CheckArgument(uint32_t begin, uint32_t end, uint16_t type, bool aggregate, int depth);

    VDBAccess& m_db;
    const uint8_t* m_text;
    uint32_t m_length;
    uint32_t m_field;
    uint16_t m_dateKind;
    // One running type serves the whole text: operands are combined into it from left to right,
    // inside parentheses as well. kFieldNone means that no operand has been read.
    uint16_t m_type = kFieldNone;
    // The operator between the running type and the next operand; 0 before the first one.
    char m_pending = 0;
    FormulaError m_error = {};
    uint32_t m_begin = 0;
    bool m_checkingPart = false;  // TypeOfPart's own run: types only
    bool m_negating = false;      // a unary "-" waits for its operand
    uint32_t m_negationStart = 0; // where that "-" stands
};

bool IsDateType(uint16_t type)
{
    return type == kFieldDate || type == kFieldTime || type == kFieldDateTime;
}

// Runs a second Checker over the part. Its error is dropped, because the main run reads the same
// text next and reports the error itself. The run enters dependencies like any other, which the
// caller's database keeps.
uint16_t Checker::TypeOfPart(uint32_t begin, uint32_t end) const
{
    Checker part(m_db, m_text, end, m_field);
    part.m_begin = begin;
    // Keeps the inner run from noting a unary "-", and with that from starting further runs for
    // nested parentheses.
    part.m_checkingPart = true;
    FormulaError ignored = {};
    return part.Run(ignored) ? part.ResultType() : uint16_t(0xFFFF);
}

// Uses up the waiting "-", whether it fits or not. The error range begins at the "-" and not at
// the operand.
bool Checker::NotNegatedDate(uint16_t type, uint32_t end)
{
    if (!m_negating)
        return true;
    m_negating = false;
    return !IsDateType(type) || Fail(OVFormulaEngine::kTypeMismatch, m_negationStart, end);
}

bool Checker::Depend(const Token& t)
{
    if (!t.wellFormed || !m_db.FieldExists(t.fieldId))
        return Fail(OVFormulaEngine::kTypeMismatch, t.start, t.end);
    // The dependency has to be entered before the cycle test, since a cycle through this formula
    // exists only once it is in the graph. After a failure the entry stays until CheckFormula
    // removes the field's dependencies.
    if (!m_db.AddDependant(t.fieldId, m_field))
        return Fail(OVFormulaEngine::kDependencyFailed, t.start, t.end);
    if (m_db.HasCycle(t.fieldId))
        return Fail(OVFormulaEngine::kCircular, t.start, t.end);
    return true;
}

// The end is passed separately because the token of a call covers just its name, while an error
// should mark the call up to its ")".
bool Checker::Operand(uint16_t type, const Token& t, uint32_t end)
{
    int32_t code = 0;
    uint16_t combined = CombineTypes(m_type, type, m_pending, m_dateKind, code);
    if (combined == 0xFFFF)
        return Fail(code, t.start, end);
    m_type = combined;
    m_pending = 0;
    return true;
}

// Checks an argument in one of two ways: as a lone field reference, or as an expression in which
// each operand must have exactly the wanted type. CombineTypes is not used here, so types are
// never mixed within an argument.
bool Checker::CheckArgument(uint32_t begin, uint32_t end, uint16_t type, bool aggregate, int depth)
{
    Lexer lexer(m_text, begin, end);
    // A single field reference: every aggregate argument and type 5.
    if (aggregate || type == kFieldNone) {
        Token ref = lexer.Next();
        Token after = lexer.Next();
        // Refuses Total(A + 1): an aggregate reads stored values of a field and cannot evaluate an
        // expression for each record.
        if (ref.kind != kRef || after.kind != kEnd)
            return Fail(OVFormulaEngine::kBadFunctionCall, begin, end);
        if (!Depend(ref))
            return false;
        uint16_t t = ReferenceType(ref.fieldId);
        if (type != kFieldNone && t != type)
            return Fail(OVFormulaEngine::kBadFunctionCall, ref.start, ref.end);
        return true;
    }
    // An expression of the argument's type.
    bool expectOperand = true, atStart = true, any = false;
    int open = 0;
    for (;;) {
        Token t = lexer.Next();
        if (t.kind == kEnd)
            break;
        if (t.kind == kOperator) {
            // A "-" may stand at the beginning of the argument or right after a "(", but not after
            // another operator.
            bool unary = atStart && t.op == '-';
            if (t.op == '&' || (expectOperand && !unary))
                return Fail(OVFormulaEngine::kBadFunctionCall, t.start, t.end);
            expectOperand = true;
            atStart = false;
            continue;
        }
        if (t.kind == kOpen) {
            if (!expectOperand)
                return Fail(OVFormulaEngine::kBadFunctionCall, t.start, t.end);
            ++open;
            atStart = true;
            continue;
        }
        if (t.kind == kClose) {
            if (expectOperand || open == 0)
                return Fail(OVFormulaEngine::kBadFunctionCall, t.start, t.end);
            --open;
            continue;
        }
        if (!expectOperand)
            return Fail(OVFormulaEngine::kBadFunctionCall, t.start, t.end);
        if (t.kind == kRef) {
            if (!Depend(t))
                return false;
            if (ReferenceType(t.fieldId) != type)
                return Fail(OVFormulaEngine::kBadFunctionCall, t.start, t.end);
        } else if (t.kind == kNumber) {
            if (type != kFieldNumber || !t.wellFormed)
                return Fail(OVFormulaEngine::kBadFunctionCall, t.start, t.end);
        } else if (t.kind == kName) {
            Call call;
            // The argument ends before the outer ")", so an inner call left open is a badly formed
            // call here and not an unbalanced formula.
            if (!ReadCall(m_text, end, t, call))
                return Fail(call.error == OVFormulaEngine::kUnbalanced ? OVFormulaEngine::kBadFunctionCall : call.error,
                            t.start, call.end);
            if (kFunctions[call.function].resultType != type)
                return Fail(OVFormulaEngine::kBadFunctionCall, call.start, call.end);
            if (!CheckCall(call, depth + 1))
                return false;
            // The inner call has been checked in full, so reading goes on behind its ")".
            lexer.SetPosition(call.end);
        } else {
            return Fail(OVFormulaEngine::kBadFunctionCall, t.start, t.end);
        }
        expectOperand = false;
        atStart = false;
        any = true;
    }
    // Catches the empty argument of "Abs()", a trailing operator and an open parenthesis.
    if (!any || expectOperand || open != 0)
        return Fail(OVFormulaEngine::kBadFunctionCall, begin, end);
    return true;
}

// The outer call has depth 0: Abs(Round(A, 1)) passes, while a Sqrt inside that Round would have
// depth 2 and is refused.
bool Checker::CheckCall(const Call& call, int depth)
{
    // Calls nest two deep at most.
    if (depth > 1 || call.function < 0)
        return Fail(OVFormulaEngine::kBadFunctionCall, call.start, call.end);
    const FunctionEntry& f = kFunctions[call.function];
    if (int(call.arguments.size()) != f.arguments)
        return Fail(OVFormulaEngine::kBadFunctionCall, call.start, call.end);
    for (int i = 0; i < f.arguments; ++i)
        if (!CheckArgument(call.arguments[size_t(i)].first, call.arguments[size_t(i)].second, f.argumentType[i],
                           f.aggregate, depth))
            return false;
    return true;
}

// Reads the text once with a small state machine that knows whether an operand or an operator may
// come next, and stops at the first error. Types and dependencies are settled on the way; what can
// be known only at the end, such as an unclosed parenthesis, is tested after the loop.
bool Checker::Run(FormulaError& error)
{
    enum State { kFirst, kAfterOperator, kAfterOpen, kAfterOperand };
    State state = kFirst;
    uint32_t open = 0;
    bool anyOperand = false;
    Token last;
    Lexer lexer(m_text, m_begin, m_length);
    bool ok = true;
    for (;;) {
        Token t = lexer.Next();
        if (t.kind == kEnd)
            break;
        last = t;
        bool expectingOperand = state != kAfterOperand;
        switch (t.kind) {
        case kOperator: {
            // The beginning of the text and the place after a "(" are alike: of the operators only
            // "-" may stand there. Elsewhere no operator may follow another, a text takes none at
            // all, and "*", "/" and "^" need a numeric type on the left.
            bool start = state == kFirst || state == kAfterOpen;
            if (t.op == '&' || state == kAfterOperator || (start && t.op != '-') || m_type == kFieldText ||
                ((t.op == '*' || t.op == '/' || t.op == '^') && !IsNumericType(m_type)))
                ok = Fail(OVFormulaEngine::kMisplaced, t.start, t.end);
            else if (!start)
                m_pending = t.op;
            else if (!m_checkingPart) {
                m_negating = true;
                m_negationStart = t.start;
            }
            state = kAfterOperator;
            break;
        }
        case kOpen:
            if (!expectingOperand)
                ok = Fail(OVFormulaEngine::kMisplaced, t.start, t.end);
            else if (++open > uint32_t(OVFormulaEngine::kMaxParentheses))
                ok = Fail(OVFormulaEngine::kNestedTooDeep, t.start, t.end);
            else if (m_negating) {
                // The "-" negates the whole parenthesised part.
                int32_t code = 0;
                // Reads ahead to the matching ")". If there is none, nothing is reported here,
                // since the loop or the test of open after it finds the same error.
                uint32_t close = MatchParenthesis(m_text, m_length, t, code);
                if (close != 0)
                    ok = NotNegatedDate(TypeOfPart(t.end, close - 1), close);
                m_negating = false;
            }
            state = kAfterOpen;
            break;
        case kClose:
            if (open == 0)
                ok = Fail(OVFormulaEngine::kUnbalanced, t.start, t.end);
            else if (expectingOperand)
                ok = Fail(OVFormulaEngine::kMisplaced, t.start, t.end);
            --open;
            state = kAfterOperand;
            break;
        case kRef: {
            if (!expectingOperand) {
                ok = Fail(OVFormulaEngine::kMisplaced, t.start, t.end);
                break;
            }
            // A cut-off reference and one to a missing field both end as a type mismatch.
            uint16_t type = t.wellFormed ? ReferenceType(t.fieldId) : uint16_t(0xFFFF);
            if (type == 0xFFFF)
                ok = Fail(OVFormulaEngine::kTypeMismatch, t.start, t.end);
            else
                ok = Depend(t) && Operand(type, t, t.end) && NotNegatedDate(type, t.end);
            state = kAfterOperand;
            anyOperand = true;
            break;
        }
        case kNumber:
            if (m_type == kFieldText || !expectingOperand)
                ok = Fail(OVFormulaEngine::kTypeMismatch, t.start, t.end);
            else if (!t.wellFormed)
                ok = Fail(OVFormulaEngine::kBadNumber, t.start, t.end);
            else
                ok = Operand(kFieldNumber, t, t.end);
            state = kAfterOperand;
            anyOperand = true;
            break;
        case kText:
            // A text constant is accepted only as the first operand or after another text, and no
            // operator may follow one, so a text cannot be joined with anything.
            if (!expectingOperand)
                ok = Fail(OVFormulaEngine::kMisplaced, t.start, t.end);
            else if (!t.wellFormed)
                ok = Fail(OVFormulaEngine::kOpenText, t.start, t.end);
            else if (m_type != kFieldNone && m_type != kFieldText)
                ok = Fail(OVFormulaEngine::kTypeMismatch, t.start, t.end);
            else
                m_type = kFieldText;
            state = kAfterOperand;
            anyOperand = true;
            break;
        case kDate:
            if (!expectingOperand)
                ok = Fail(OVFormulaEngine::kMisplaced, t.start, t.end);
            else if (!t.wellFormed)
                ok = Fail(OVFormulaEngine::kOpenDate, t.start, t.end);
            else
                ok = Operand(DateConstantType(m_text, t, m_dateKind), t, t.end) &&
                     NotNegatedDate(DateConstantType(m_text, t, m_dateKind), t.end);
            state = kAfterOperand;
            anyOperand = true;
            break;
        case kName: {
            Call call;
            // Read before any test, because the error range and the place to go on both depend on
            // where the call ends.
            bool read = ReadCall(m_text, m_length, t, call);
            if (!expectingOperand) {
                ok = Fail(OVFormulaEngine::kMisplaced, t.start, t.end);
            } else if (!read && call.error != OVFormulaEngine::kBadFunctionCall) {
                ok = Fail(call.error, t.start, call.end);
            } else if (m_type == kFieldText || (read && kFunctions[call.function].resultType == kFieldText)) {
                ok = Fail(OVFormulaEngine::kFunctionInText, t.start, call.end);
            } else if (!read) {
                ok = Fail(OVFormulaEngine::kBadFunctionCall, t.start, call.end);
            } else {
                // The result type has to fit the formula before the arguments are looked at.
                ok = Operand(kFunctions[call.function].resultType, t, call.end) &&
                     NotNegatedDate(kFunctions[call.function].resultType, call.end) && CheckCall(call, 0);
            }
            lexer.SetPosition(call.end > t.end ? call.end : t.end);
            state = kAfterOperand;
            anyOperand = true;
            break;
        }
        default:
            ok = Fail(OVFormulaEngine::kMisplaced, t.start, t.end);
            break;
        }
        if (!ok)
            break;
        if (t.kind != kOperator)
            m_negating = false; // the operand after a "-" has been read
    }
    // The order decides the code: a text without operands is no formula at all, and an unclosed
    // parenthesis comes before a trailing operator. For "(2 +" the parenthesis is reported.
    if (ok && !anyOperand)
        ok = Fail(OVFormulaEngine::kNoFormula, 0, m_length);
    else if (ok && open != 0)
        ok = Fail(OVFormulaEngine::kUnbalanced, last.start, last.end);
    else if (ok && state == kAfterOperator)
        ok = Fail(OVFormulaEngine::kMisplaced, last.start, last.end);
    error = m_error;
    return ok;
}

// ---- Evaluation --------------------------------------------------------

const int kMaxEvaluationDepth = 128;

// Aggregates read the same values for every record while one formula field
// is stored over all records, so each is computed once per pass. Aggregates
// of the field being stored are never kept.
struct AggregateCache {
    // Errors are kept like values, so a failing aggregate is not walked again for the next record
    // either.
    struct Result {
        OVValue value;
        int32_t error;
    };
    // The values of this field change from record to record during the pass, so an aggregate over
    // it would be out of date if kept.
    uint32_t storing = 0;
    std::map<std::pair<int, uint32_t>, Result> results;
};

// Computes one formula for one record. Range splits a piece of text into operands and operators,
// Operand reads a single operand and calls Range again for parentheses, Function does the same for
// arguments, and Combine applies an operator. Nothing is stored, and syntax is tested anew, as
// Evaluate accepts text that was not checked before.
class Evaluator {
public:
    Evaluator(VDBAccess& db, const uint8_t* text, uint32_t length, uint32_t record, uint32_t fieldId,
              AggregateCache* cache = nullptr)
        : m_db(db), m_text(text), m_length(length), m_record(record),
          m_dateKind(db.GetFormulaDateKind(fieldId)), m_cache(cache)
    {
    }

    // The value of the text between begin and end, and its type.
    bool Range(uint32_t begin, uint32_t end, OVValue& out, uint16_t& type, int depth);
    int32_t Error() const { return m_error; }

private:
    // The operator is the one in front of the value; it links the element to the one below it on
    // the stack. The type stands beside the value because Combine must tell a percentage from a
    // plain number.
    struct Element {
        uint16_t type;
        char op;
        OVValue value;
    };

    // The first error wins, so the innermost cause survives while the callers return.
    bool Fail(int32_t code)
    {
        if (m_error == 0)
            m_error = code;
        return false;
    }
    bool Operand(Lexer& lexer, const Token& t, uint32_t end, Element& e, int depth);
    bool Function(const Call& call, Element& e, int depth);
    bool Combine(Element& below, const Element& top);

    VDBAccess& m_db;
    const uint8_t* m_text;
    uint32_t m_length;
    uint32_t m_record;
    uint16_t m_dateKind;
    AggregateCache* m_cache;
    int32_t m_error = 0;
};

// Converts by way of text, the digits followed by " days", so that the duration parser does the
// splitting. The 8 bytes held back leave room for that word and the terminator.
OVValue DaysAsDuration(const OVValue& number)
{
    char text[1100] = {};
    size_t n = 0;
    if (number.Number().IsNegative() && !number.Number().IsZero())
        text[n++] = '-';
    number.Number().FormatDecimal(text + n, sizeof(text) - n - 8, OVDecimal::kAllDecimals);
    std::strcat(text, " days");
    OVValue d;
    d.SetKind(OVValue::kDuration);
    // A number that does not parse becomes an error value, which Combine later turns into a code.
    if (!d.Parse(text))
        d.SetError();
    return d;
}

// Applies the operator of top with below as the left operand; the result replaces below.
bool Evaluator::Combine(Element& below, const Element& top)
{
    OVValue& a = below.value;
    OVValue b = top.value;
    // A plain number added to or taken from a date counts days.
    if ((top.op == '+' || top.op == '-') && a.IsDateKind() && b.IsDecimalKind())
        b = DaysAsDuration(b);
    // Only "+" has this mirrored case, where the number on the left becomes the days.
    if (top.op == '+' && a.IsDecimalKind() && b.IsDateKind())
        a = DaysAsDuration(a);
    switch (top.op) {
    case '+':
        a.Add(b);
        break;
    case '-':
        a.Subtract(b);
        break;
    case '*':
        a.Multiply(b);
        // A factor in percent divides the product by 100: 200 * 15 percent is 3000 / 100 = 30. The
        // result takes the type of the factor that is no percentage.
        if (below.type == kFieldPercent || top.type == kFieldPercent) {
            a.Divide(OVValue::FromInt(100));
            below.type = below.type == kFieldPercent ? top.type : below.type;
        }
        break;
    case '/':
        if (b.IsDecimalKind() && b.Number().IsZero())
            return Fail(OVFormulaEngine::kDivideByZero);
        a.Divide(b);
        break;
    case '^': {
        if (!a.IsDecimalKind() || !b.IsDecimalKind()) {
            a.SetError();
            break;
        }
        // Any base to the power 0 gives 1, without going through the library. Assigning the number
        // alone keeps the kind of the value.
        if (b.Number().IsZero()) {
            a.Number() = OVValue::FromInt(1).Number();
            break;
        }
        OVValue r;
        // Goes through double and comes back with eight decimals. A power without a real result,
        // such as the root of -8 written as ^ 0.5, is refused by FromDouble.
        if (!FromDouble(std::pow(ToDouble(a, OVDecimal::kAllDecimals), ToDouble(b, OVDecimal::kAllDecimals)), r))
            return Fail(OVFormulaEngine::kNegativeArgument);
        a.Number() = r.Number();
        break;
    }
    default:
        break;
    }
    // Operations on values signal operands that do not fit by leaving an error value; here that
    // becomes a code.
    if (a.IsError())
        return Fail(top.op == '+' && a.GetKind() == b.GetKind() ? OVFormulaEngine::kSameTypesAdded
                                                                 : OVFormulaEngine::kTypeMismatch);
    return true;
}

// Runs a function's routine. A result that came out as an error value
// (a stored value of the wrong kind summed, for one) reports the type
// mismatch it is.
void RunRoutine(const FunctionEntry& f, CallRecord& record)
{
    f.routine(record);
    if (record.error == 0 && record.result.IsError())
        record.error = OVFormulaEngine::kTypeMismatch;
}

// An aggregate takes the id from its argument without evaluating it, whereas the arguments of
// other functions are computed by Range for the current record.
bool Evaluator::Function(const Call& call, Element& e, int depth)
{
    const FunctionEntry& f = kFunctions[call.function];
    if (int(call.arguments.size()) != f.arguments)
        return Fail(OVFormulaEngine::kBadFunctionCall);
    CallRecord record;
    record.db = &m_db;
    if (f.aggregate) {
        Lexer lexer(m_text, call.arguments[0].first, call.arguments[0].second);
        Token ref = lexer.Next();
        if (ref.kind != kRef || !ref.wellFormed || lexer.Next().kind != kEnd)
            return Fail(OVFormulaEngine::kBadFunctionCall);
        record.fieldId = ref.fieldId;
        record.argument1 = OVValue::FromInt(int32_t(ref.fieldId));
        // Storing over 1000 records would otherwise walk 1000 values for each of them, a million
        // reads in place of a thousand.
        if (m_cache && ref.fieldId != m_cache->storing) {
            std::pair<int, uint32_t> key(call.function, ref.fieldId);
            auto kept = m_cache->results.find(key);
            if (kept == m_cache->results.end()) {
                RunRoutine(f, record);
                kept = m_cache->results.emplace(key, AggregateCache::Result{record.result, record.error}).first;
            }
            if (kept->second.error)
                return Fail(kept->second.error);
            e.value = kept->second.value;
            e.type = f.resultType;
            return true;
        }
    } else {
        for (int i = 0; i < f.arguments; ++i) {
            uint16_t type;
            OVValue& argument = i == 0 ? record.argument1 : record.argument2;
            if (!Range(call.arguments[size_t(i)].first, call.arguments[size_t(i)].second, argument, type, depth + 1))
                return false;
            // The routines work on decimal numbers, so a date or duration as argument stops here.
            if (!argument.IsDecimalKind())
                return Fail(OVFormulaEngine::kTypeMismatch);
        }
    }
    RunRoutine(f, record);
    if (record.error)
        return Fail(record.error);
    e.value = record.result;
    e.type = f.resultType;
    return true;
}

// The lexer belongs to the caller. For parentheses and calls it stands just behind the first
// token, so it is moved past the closing one after the inside has been located.
bool Evaluator::Operand(Lexer& lexer, const Token& t, uint32_t end, Element& e, int depth)
{
    switch (t.kind) {
    case kRef: {
        if (!t.wellFormed)
            return Fail(OVFormulaEngine::kTypeMismatch);
        uint16_t type = m_db.GetFieldType(t.fieldId);
        e.type = type == kFieldFormula ? m_db.GetFormulaResultType(t.fieldId) : type;
        // The same holds for record 0, which has no stored values, and for stored data that is not
        // 12 bytes long.
        if (!ReadStored(m_db, m_record, t.fieldId, e.value))
            e.value = OVValue::FromInt(0); // an empty value counts as 0
        else if (e.value.IsError())
            return Fail(OVFormulaEngine::kEmptyOrErrorValue);
        return true;
    }
    case kNumber: {
        if (!t.wellFormed)
            return Fail(OVFormulaEngine::kBadNumber);
        char number[OVFormulaEngine::kMaxFormula + 1] = {};
        // The array is zeroed and one byte longer than the largest copy, so the text is always
        // terminated.
        std::memcpy(number, m_text + t.start, std::min<uint32_t>(t.end - t.start, OVFormulaEngine::kMaxFormula));
        e.value = OVValue::FromInt(0);
        e.value.Number().ParseDecimal(number);
        e.type = kFieldNumber;
        return true;
    }
    case kDate: {
        if (!t.wellFormed)
            return Fail(OVFormulaEngine::kOpenDate);
        uint16_t type = DateConstantType(m_text, t, m_dateKind);
        char inside[OVFormulaEngine::kMaxFormula + 1] = {};
        // Leaves out the two brackets: of the 7 bytes of [10:30] the inner 5 are copied. The token
        // is well formed at this point, so both brackets are there.
        std::memcpy(inside, m_text + t.start + 1, std::min<uint32_t>(t.end - t.start - 2, OVFormulaEngine::kMaxFormula));
        e.value = OVValue();
        e.value.SetKind(type == kFieldDate ? OVValue::kDate : type == kFieldTime ? OVValue::kTime : OVValue::kDateTime);
        if (!e.value.Parse(inside))
            return Fail(OVFormulaEngine::kTypeMismatch);
        e.type = type;
        return true;
    }
    case kOpen: {
        int32_t code = 0;
        uint32_t close = MatchParenthesis(m_text, end, t, code);
        if (close == 0)
            return Fail(code);
        // The content is a range of its own, which gives parentheses their precedence and allows a
        // leading "-" inside them.
        if (!Range(t.end, close - 1, e.value, e.type, depth + 1))
            return false;
        lexer.SetPosition(close);
        return true;
    }
    case kName: {
        Call call;
        if (!ReadCall(m_text, end, t, call))
            return Fail(call.error);
        // Bounds the recursion through nested calls, as the same test in Range does for
        // parentheses.
        if (depth > kMaxEvaluationDepth)
            return Fail(OVFormulaEngine::kBadFunctionCall);
        lexer.SetPosition(call.end);
        return Function(call, e, depth);
    }
    default:
        // Text is never evaluated; anything else has no place here.
        return Fail(t.kind == kText ? OVFormulaEngine::kTypeMismatch : OVFormulaEngine::kMisplaced);
    }
}

// Evaluates with a stack on which stronger operators are applied early and "+" and "-" wait. For 2
// + 3 * 4 ^ 2 - 1 the "-" first reduces 4 ^ 2 to 16 and 3 * 16 to 48; what remains, 2, + 48 and -
// 1, is added up at the end to 49.
bool Evaluator::Range(uint32_t begin, uint32_t end, OVValue& out, uint16_t& type, int depth)
{
    if (depth > kMaxEvaluationDepth)
        return Fail(OVFormulaEngine::kNestedTooDeep);
    std::vector<Element> stack;
    Lexer lexer(m_text, begin, end);
    bool expectOperand = true, negate = false;
    char pending = 0;
    // Takes the top element off and combines it into the one below, which must exist.
    auto reduceTop = [&]() {
        Element top = stack.back();
        stack.pop_back();
        return Combine(stack.back(), top);
    };
    for (;;) {
        Token t = lexer.Next();
        if (t.kind == kEnd)
            break;
        if (expectOperand) {
            // The sign belongs to the first operand itself and is applied before any operator, so
            // -2 ^ 2 gives 4. A second "-" is passed to Operand, which refuses it.
            if (t.kind == kOperator && t.op == '-' && stack.empty() && !negate) {
                negate = true; // only before the first operand
                continue;
            }
            Element e{kFieldNumber, pending, OVValue()};
            if (!Operand(lexer, t, end, e, depth))
                return false;
            if (negate) {
                // Numbers and durations can change their sign; Checker refuses the other kinds
                // beforehand, with the place of the "-".
                if (e.value.IsDecimalKind()) {
                    e.value.Number().SetNegative(!e.value.Number().IsNegative());
                } else if (e.value.GetKind() == OVValue::kDuration) {
                    OVValue::DurationParts p = e.value.GetDurationParts();
                    bool none = !p.years && !p.months && !p.weeks && !p.days && !p.hours && !p.minutes && !p.seconds;
                    p.negative = !p.negative && !none; // no duration stays unsigned
                    e.value.SetDurationParts(p);
                } else {
                    return Fail(OVFormulaEngine::kTypeMismatch);
                }
                negate = false;
            }
            e.op = pending;
            stack.push_back(e);
            expectOperand = false;
            continue;
        }
        // After an operand only an operator may follow, so "2 3" fails here.
        if (t.kind != kOperator || t.op == '&')
            return Fail(OVFormulaEngine::kMisplaced);
        // Operators of equal strength are applied at once, from left to right: 8 / 4 * 2 is 4, and
        // 2 ^ 3 ^ 2 is 8 ^ 2 = 64. A "^" leaves a waiting "*" or "/" alone, since it binds its
        // left operand first.
        while (stack.size() > 1 && (stack.back().op == '^' || ((stack.back().op == '*' || stack.back().op == '/') && t.op != '^')))
            if (!reduceTop())
                return false;
        pending = t.op;
        expectOperand = true;
    }
    if (stack.empty())
        return Fail(OVFormulaEngine::kNoFormula);
    if (expectOperand)
        return Fail(OVFormulaEngine::kMisplaced);
    // The end of the text acts like a weak operator and settles the products and powers still on
    // top.
    while (stack.size() > 1 && (stack.back().op == '^' || stack.back().op == '*' || stack.back().op == '/'))
        if (!reduceTop())
            return false;
    // What is left combines from the bottom up, each with its own operator.
    Element result = stack.front();
    // Going upward gives 10 - 4 + 3 = 9; reducing from the top would compute 10 - (4 + 3) = 3.
    for (size_t i = 1; i < stack.size(); ++i)
        if (!Combine(result, stack[i]))
            return false;
    out = result.value;
    type = result.type;
    return true;
}

// Recalc calls in progress, shared by all databases, so that a Recalc entered while another is
// storing counts against the same limit. It is a plain counter without locking.
int g_recalcDepth = 0;

// Both ways of reporting are always served: a failure returns an error value and sets the code,
// while success sets the code to 0.
OVValue EvaluateWith(VDBAccess& db, const uint8_t* text, uint32_t length, uint32_t record, uint32_t fieldId,
                     int32_t* error, AggregateCache* cache)
{
    OVValue result;
    int32_t code = 0;
    if (!text || length == 0 || length > OVFormulaEngine::kMaxFormula) {
        code = OVFormulaEngine::kNoFormula;
    } else {
        Evaluator evaluator(db, text, length, record, fieldId, cache);
        uint16_t type = kFieldNone;
        if (!evaluator.Range(0, length, result, type, 0))
            code = evaluator.Error() ? evaluator.Error() : OVFormulaEngine::kMisplaced;
    }
    if (code)
        result.SetError();
    if (error)
        *error = code;
    return result;
}

// Evaluates and stores a formula field for one record, or for every record
// when the record is 0 or the formula walks all records. Text formulas are
// never stored. False with the first error code.
bool StoreFormula(VDBAccess& db, uint32_t fieldId, uint32_t record, int32_t& code)
{
    const uint8_t* text = db.GetFormulaText(fieldId);
    uint32_t length = db.GetFormulaTextLength(fieldId);
    uint16_t type = db.GetFormulaResultType(fieldId);
    // The result type was stored by CheckFormula. A field whose type is not listed, such as a text
    // formula, has nothing to store, which counts as success.
    bool evaluated = type == kFieldDate || type == kFieldNumber || type == kFieldTime || type == kFieldDateTime ||
                     type == kFieldDuration || type == kFieldCurrency || type == kFieldPercent;
    if (!text || !length || !evaluated)
        return true;
    // Copied: storing values must not disturb the text being read.
    uint8_t formula[OVFormulaEngine::kMaxFormula];
    length = std::min(length, OVFormulaEngine::kMaxFormula);
    std::memcpy(formula, text, length);
    int32_t first = 0;
    // An error value is stored like any other, so formulas that read the record see the failure
    // and not an old value. The remaining records are still done, and the first error is the one
    // reported.
    auto store = [&](uint32_t r, AggregateCache* cache) {
        int32_t e = 0;
        OVValue v = EvaluateWith(db, formula, length, r, fieldId, &e, cache);
        if (db.SetField(r, fieldId, v.Bytes(), sizeof(v)) == 0 && e == 0)
            e = OVFormulaEngine::kDependencyFailed;
        if (e && first == 0)
            first = e;
    };
    // An aggregate depends on every record, so a change in one alters the result in all of them,
    // even if the caller named a single record.
    if (record == 0 || OVFormulaEngine::MentionsAggregate(formula, length)) {
        AggregateCache cache;
        cache.storing = fieldId;
        for (uint32_t i = 1; i <= db.GetRecordCount(); ++i)
            store(db.GetRecordAt(i), &cache);
    } else {
        store(record, nullptr);
    }
    // Keeps the code of a formula stored earlier in the same Recalc.
    if (first && code == 0)
        code = first;
    return first == 0;
}

// The formula fields reached through a field's dependants, each once, every
// one after the fields of the set it reads, and otherwise in list order.
// `cycle` is set when the dependants lead back to a field on the way there
// (only a damaged graph does); the walk still ends.
std::vector<uint32_t> DependantOrder(const VDBAccess& db, uint32_t fieldId, bool& cycle)
{
    // An explicit stack takes the place of recursion, so a long chain of formulas does not use up
    // the call stack.
    struct Frame {
        uint32_t field;
        uint32_t remaining; // dependants not yet walked, taken from the end
    };
    cycle = false;
    std::vector<uint32_t> finished;
    // done holds fields whose dependants have all been walked; onPath holds those between the
    // start and the current field, and meeting one of these again means a cycle.
    std::set<uint32_t> done, onPath;
    std::vector<Frame> stack;
    stack.push_back(Frame{fieldId, db.GetDependantCount(fieldId)});
    onPath.insert(fieldId);
    while (!stack.empty()) {
        Frame& top = stack.back();
        // A field is finished after everything that depends on it, so the reversed list at the end
        // puts it before them.
        if (top.remaining == 0) {
            uint32_t field = top.field;
            stack.pop_back();
            onPath.erase(field);
            done.insert(field);
            if (field != fieldId)
                finished.push_back(field);
            continue;
        }
        uint32_t current = top.field;
        // Walked from the last to the first, so that the reversal restores list order. If A has
        // dependants B and C, and C also reads B, then C finishes first and B second, and the
        // result is B, C.
        uint32_t next = db.GetDependantAt(current, top.remaining--);
        if (next == 0 || next == current || done.count(next))
            continue;
        if (onPath.count(next)) {
            cycle = true;
            continue;
        }
        onPath.insert(next);
        stack.push_back(Frame{next, db.GetDependantCount(next)});
    }
    return std::vector<uint32_t>(finished.rbegin(), finished.rend());
}

} // namespace

// Renews the field's dependencies and, on success, its result type. After a failed run of the
// checker the field depends on nothing and keeps its earlier result type; input refused at the
// start changes nothing in the database.
bool OVFormulaEngine::CheckFormula(VDBAccess& db, const uint8_t* text, uint32_t length, uint32_t fieldId,
                                   VDBAccess::FormulaError* error)
{
    VDBAccess::FormulaError local = {};
    VDBAccess::FormulaError& e = error ? *error : local;
    e = VDBAccess::FormulaError{};
    if (!text || length == 0 || length > kMaxFormula || !db.FieldExists(fieldId)) {
        e.code = kNoFormula;
        return false;
    }
    // The formula's old references go; the check records the new ones.
    db.RemoveDependantEverywhere(fieldId);
    Checker checker(db, text, length, fieldId);
    if (!checker.Run(e)) {
        // The run may have entered some references before it met the error.
        db.RemoveDependantEverywhere(fieldId);
        return false;
    }
    db.SetFormulaResultType(fieldId, checker.ResultType());
    return true;
}

// Stores nothing and keeps no aggregate results, so an aggregate walks the records on every call.
OVValue OVFormulaEngine::Evaluate(VDBAccess& db, const uint8_t* text, uint32_t length, uint32_t record,
                                  uint32_t fieldId, int32_t* error)
{
    return EvaluateWith(db, text, length, record, fieldId, error, nullptr);
}

// The code is cleared first. When calls are nested too deep nothing is stored, and the result is
// false with the code still 0.
bool OVFormulaEngine::Recalc(VDBAccess& db, int32_t* error, uint32_t fieldId, uint32_t record)
{
    int32_t local = 0;
    int32_t& code = error ? *error : local;
    code = 0;
    if (g_recalcDepth >= kMaxRecalcDepth)
        return false;
    ++g_recalcDepth;
    // The field itself is stored first, since its dependants read the new values.
    bool ok = StoreFormula(db, fieldId, record, code);
    // Every formula that follows from the field is stored once over all
    // records, after the formulas it reads, so a web of formulas costs one
    // pass per formula however its references branch.
    bool cycle = false;
    // StoreFormula stands before ok in the condition, so later formulas are stored even after one
    // has failed.
    for (uint32_t dependant : DependantOrder(db, fieldId, cycle))
        ok = StoreFormula(db, dependant, 0, code) && ok;
    if (cycle) {
        // What could be ordered has been stored by now; an error from storing takes precedence
        // over the cycle.
        ok = false;
        if (code == 0)
            code = kCircular;
    }
    --g_recalcDepth;
    return ok;
}

// A null or unknown name gives kFieldNone.
uint16_t OVFormulaEngine::FunctionResultType(const char* name)
{
    if (!name)
        return kFieldNone;
    int f = FindFunction(reinterpret_cast<const uint8_t*>(name), uint32_t(std::strlen(name)));
    return f < 0 ? uint16_t(kFieldNone) : kFunctions[f].resultType;
}

// A plain search of the bytes that does not look at tokens, so a name inside a quoted text counts
// too. Such a false hit costs only a pass over all records.
bool OVFormulaEngine::MentionsAggregate(const uint8_t* text, uint32_t length)
{
    static const char* const names[] = {"Average", "Count", "Earliest", "Latest", "Max", "Min", "NullCount", "Total"};
    for (const char* name : names) {
        size_t n = std::strlen(name);
        // Adding n on the left avoids an unsigned subtraction that would wrap for a text shorter
        // than the name.
        for (uint32_t i = 0; i + n <= length; ++i)
            if (std::memcmp(text + i, name, n) == 0)
                return true;
    }
    return false;
}

// Writes the six bytes that the lexer reads back, low byte first: id 300 becomes "ID" followed by
// 2C 01 00 00. The caller provides the room.
void OVFormulaEngine::PutReference(uint8_t* out, uint32_t fieldId)
{
    out[0] = 'I';
    out[1] = 'D';
    out[2] = uint8_t(fieldId);
    out[3] = uint8_t(fieldId >> 8);
    out[4] = uint8_t(fieldId >> 16);
    out[5] = uint8_t(fieldId >> 24);
}
