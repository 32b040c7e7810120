/*
 * Checks OVValue, a value stored as bytes whose first byte carries the kind and flags and whose
 * remaining bytes are read according to that kind. Tests build values from text, integers or date
 * parts, run an operation on them, and compare the formatted text, the kind or the raw bytes with
 * a table of expected results. Because text is compared in most arithmetic cases, a change to
 * Format can break tests about Add or Subtract. Parse reads text by the kind already set, so the
 * kind has to be chosen before parsing or storing parts.
 */
#include <gtest/gtest.h>

#include "model/OVValue.h"

#include <cstring>
#include <string>

namespace {

// Sets the kind first because Parse interprets text by the current kind: "1 2" is refused as a
// date, while a duration takes bare numbers as successive units. The check is EXPECT_TRUE because
// ASSERT macros return without a value and cannot be used in a function that returns one; a failed
// parse is reported and the test goes on with the value.
OVValue Parsed(OVValue::Kind kind, const char* text)
{
    OVValue v;
    v.SetKind(kind);
    EXPECT_TRUE(v.Parse(text)) << text;
    return v;
}

std::string Text(const OVValue& v)
{
    char buffer[OVValue::kFormatSize];
    v.Format(buffer);
    return buffer;
}

// SetKind has to come before SetDateParts, since setting a kind clears the stored parts. The time
// defaults to midnight, and kTime cases pass zeros for year, month and day.
OVValue DateValue(OVValue::Kind kind, int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    OVValue v;
    v.SetKind(kind);
    OVValue::DateParts d;
    d.year = year;
    d.month = month;
    d.day = day;
    d.hour = hour;
    d.minute = minute;
    d.second = second;
    v.SetDateParts(d);
    return v;
}

} // namespace

// Pins the byte positions and bit packing, so a change that still reads back its own values but
// alters stored data fails here. Words are assembled low byte first, which keeps the check
// independent of the machine's byte order.
TEST(OVValue, LayoutIsTheStoredForm)
{
    OVValue v = OVValue::FromInt(5, OVValue::kCurrency);
    const uint8_t* b = v.Bytes();
    EXPECT_EQ(1, b[0]);
    EXPECT_EQ(0, b[1]) << "exponent";
    EXPECT_EQ(5, b[2]) << "group 0 in the low bits of the first word";

    OVValue d = DateValue(OVValue::kDate, 1998, 1, 2, 13, 5, 9);
    b = d.Bytes();
    EXPECT_EQ(4, b[0]);
    EXPECT_EQ(1998, b[1] | (b[2] << 8));
    // January 2 packs as 1 | (2 << 4) = 0x21.
    EXPECT_EQ(0x21, b[3] | (b[4] << 8)) << "month in bits 0-3, day in bits 4-8";
    // The hour takes bits 0-4 and the minute starts at bit 5, so 13:05 gives 13 + 160 = 173. The
    // seconds have a word of their own.
    EXPECT_EQ(13 | (5 << 5), b[5] | (b[6] << 8));
    EXPECT_EQ(9, b[7] | (b[8] << 8));
    EXPECT_EQ(d.GetDateParts().day, OVValue::FromBytes(b).GetDateParts().day);

    // Each unit gets a different number, so two swapped fields cannot cancel out.
    OVValue t = Parsed(OVValue::kDuration, "1 year 2 months 3 weeks 4 days 5 hours 6 minutes 7 seconds -");
    OVValue::DurationParts p = t.GetDurationParts();
    EXPECT_EQ(1u, p.years);
    EXPECT_EQ(2u, p.months);
    EXPECT_EQ(3u, p.weeks);
    EXPECT_EQ(4u, p.days);
    EXPECT_EQ(5u, p.hours);
    EXPECT_EQ(6u, p.minutes);
    EXPECT_EQ(7u, p.seconds);
    b = t.Bytes();
    // Months start at bit 0, weeks at bit 4 and hours at bit 10: 2 + 48 + 5120 = 5170. Days are
    // not in this word but in the next one, below minutes and seconds.
    EXPECT_EQ(2 | (3 << 4) | (5 << 10), b[3] | (b[4] << 8));
    EXPECT_EQ(4 | (6 << 3) | (7 << 9), b[5] | (b[6] << 8));
}

TEST(OVValue, KindsAndFlags)
{
    OVValue v = OVValue::FromInt(7);
    // Kind 16 is refused and the old kind stays in place.
    EXPECT_FALSE(v.SetKind(16));
    EXPECT_EQ(OVValue::kDecimal, v.GetKind());
    v.SetHidden(true);
    EXPECT_TRUE(v.SetKind(OVValue::kDate));
    EXPECT_EQ(OVValue::kDate, v.FlagByte()) << "setting a kind clears the flags";
    // The payload is cleared along with the flags. Left as they were, the bytes of the number 7
    // (exponent 0, then 7) would read as year 7 << 8 = 1792.
    EXPECT_EQ(0, v.GetDateParts().year);

    OVValue copy;
    copy.Assign(OVValue::FromInt(3));
    // Assign marks the target with kAssigned. The test masks the flag byte because the kind shares
    // it.
    EXPECT_EQ(OVValue::kAssigned, copy.FlagByte() & OVValue::kAssigned);
    EXPECT_EQ("3", Text(copy));
}

// Fields beyond their range are clamped, not refused: 13/40 becomes 12/31 and 30:75 becomes 23:59.
// A short year counts from 1900, so 3 gives 1903. With am or pm, hour 12 is the special case:
// 12:30 am is hour 0 and 12:30 pm stays 12, while 1:05 p adds twelve.
TEST(OVValue, ParsesDates)
{
    struct Case {
        OVValue::Kind kind;
        const char* text;
        int year, month, day, hour, minute, second;
    } cases[] = {
        {OVValue::kDate, "1/2/3", 1903, 1, 2, 0, 0, 0},
        {OVValue::kDate, "12/31", 1998, 12, 31, 0, 0, 0}, // keeps the year it had
        {OVValue::kDate, "13/40/1999", 1999, 12, 31, 0, 0, 0},
        {OVValue::kDate, "2/30/1999", 1999, 2, 28, 0, 0, 0}, // the month's last day
        {OVValue::kDate, "2/30/1996", 1996, 2, 29, 0, 0, 0},
        {OVValue::kDate, "7-4-1776", 1776, 7, 4, 0, 0, 0},
        {OVValue::kTime, "12:30 am", 1998, 1, 1, 0, 30, 0},
        {OVValue::kTime, "12:30 PM", 1998, 1, 1, 12, 30, 0},
        {OVValue::kTime, "1:05 p", 1998, 1, 1, 13, 5, 0},
        {OVValue::kTime, "11:05 pm", 1998, 1, 1, 23, 5, 0},
        {OVValue::kTime, "23:59:59", 1998, 1, 1, 23, 59, 59},
        {OVValue::kTime, "30:75", 1998, 1, 1, 23, 59, 0},
        {OVValue::kDateTime, "1/2/1998 3:04:05 pm", 1998, 1, 2, 15, 4, 5},
        {OVValue::kDateTime, "1/2/1998", 1998, 1, 2, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Starting from January 1, 1998 rather than a blank value shows what parsing leaves alone:
        // "12/31" takes its year from here, and the kTime cases keep this date.
        OVValue v = DateValue(c.kind, 1998, 1, 1);
        ASSERT_TRUE(v.Parse(c.text)) << c.text;
        OVValue::DateParts d = v.GetDateParts();
        EXPECT_EQ(c.year, d.year) << c.text;
        EXPECT_EQ(c.month, d.month) << c.text;
        EXPECT_EQ(c.day, d.day) << c.text;
        EXPECT_EQ(c.hour, d.hour) << c.text;
        EXPECT_EQ(c.minute, d.minute) << c.text;
        EXPECT_EQ(c.second, d.second) << c.text;
    }
}

// A date needs at least two numbers with a separator other than a space, and a time needs a colon.
// The year 99999 is refused, as the layout has sixteen bits for it, at most 65535. Eight bare
// numbers are one more than the seven duration units. "$5" is refused even for currency, so text
// written by Format cannot always be parsed back.
TEST(OVValue, RefusesTextThatIsNoDateOrTime)
{
    struct Case {
        OVValue::Kind kind;
        const char* text;
    } cases[] = {
        {OVValue::kDate, ""},       {OVValue::kDate, "x"},        {OVValue::kDate, "5"},
        {OVValue::kDate, "1 2"},    {OVValue::kDate, "1/"},       {OVValue::kDate, "1/2/99999"},
        {OVValue::kTime, "1:2:3:4"}, {OVValue::kTime, "13"},      {OVValue::kTime, "1 30"},
        {OVValue::kTime, "pm"},     {OVValue::kDuration, ""},     {OVValue::kDuration, "hours"},
        {OVValue::kDuration, "1 1 1 1 1 1 1 1"}, {OVValue::kDuration, "99999999 years"},
        {OVValue::kDecimal, "abc"}, {OVValue::kCurrency, "$5"},   {OVValue::kPercent, "%"},
    };
    for (const Case& c : cases) {
        OVValue v;
        v.SetKind(c.kind);
        EXPECT_FALSE(v.Parse(c.text)) << c.text;
    }
    OVValue v;
    EXPECT_FALSE(v.Parse(nullptr));
    // Kind 9 can be set, but no text parses for it.
    v.SetKind(9);
    EXPECT_FALSE(v.Parse("1"));
}

// Bare numbers start at years and move down a unit each time. Fractions pass to smaller units, so
// 1.5 days is 1 day and 0.5 * 24 = 12 hours. Results are carried upward: 400 days less a 365-day
// year leaves 35 days, or 5 weeks, and 365 weeks are 2555 days, exactly 7 years. A zero duration
// formats as empty text.
TEST(OVValue, ParsesDurations)
{
    struct Case {
        const char* text;
        const char* formatted;
    } cases[] = {
        {"1 2 3", "1 year, 2 months, 3 weeks"},
        {"90 min", "1 hour, 30 minutes"},
        {"1.5 days", "1 day, 12 hours"},
        {"-2 hours", "-2 hours"},
        {"2 weeks", "2 weeks"},
        {"3 days 4", "3 days, 4 hours"}, // a bare number goes to the next smaller unit
        {"14 months", "1 year, 2 months"},
        {"400 days", "1 year, 5 weeks"}, // 57 weeks 1 day: 52 weeks and a day make a year
        {"365 weeks", "7 years"},
        {"0.5 hours", "30 minutes"},
        {"100 seconds", "1 minute, 40 seconds"},
        {"2 Hrs", "2 hours"},
        {"5 m", "5 months"}, // the earlier word wins a tie
        {"0", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.formatted, Text(Parsed(OVValue::kDuration, c.text))) << c.text;
}

// Currency is cut to two decimals, not rounded, so 5.678 shows as $5.67. Duration units that are
// zero are left out. On the twelve-hour clock, hour 0 and hour 12 both print as 12, told apart by
// am and pm.
TEST(OVValue, FormatsEveryKind)
{
    OVValue plain = OVValue::FromInt(0);
    plain.Parse("0.30");
    OVValue currency = OVValue::FromInt(0, OVValue::kCurrency);
    currency.Parse("5.678");
    OVValue percent = OVValue::FromInt(0, OVValue::kPercent);
    percent.Parse("12.5");
    OVValue duration = Parsed(OVValue::kDuration, "1 year 0 0 0 0 0 1");
    OVValue none;
    none.SetKind(9);

    struct Case {
        OVValue value;
        const char* text;
    } cases[] = {
        {plain, "0.3"},
        {currency, "$5.67"},
        {percent, "12.5%"},
        {duration, "1 year, 1 second"},
        {DateValue(OVValue::kTime, 0, 0, 0, 13, 5, 9), "1:05:09 pm"},
        {DateValue(OVValue::kTime, 0, 0, 0, 0, 0, 0), "12:00:00 am"},
        {DateValue(OVValue::kTime, 0, 0, 0, 12, 0, 0), "12:00:00 pm"},
        {DateValue(OVValue::kDate, 1903, 1, 2), "1/2/1903"},
        {DateValue(OVValue::kDateTime, 1998, 12, 31, 23, 59, 1), "12/31/1998 11:59:01 pm"},
        {none, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, Text(c.value));

    // Six characters hold five of text and the terminator. Format returns the length it wrote
    // after cutting, 5, not the length the full text would need.
    char small[6];
    EXPECT_EQ(5u, DateValue(OVValue::kDateTime, 1998, 12, 31).Format(small, sizeof(small)));
    EXPECT_STREQ("12/31", small);
}

// Century years are leap years only when divisible by 400, which is why 1900 and 2100 differ from
// 2000 and 2400.
TEST(OVValue, LeapYears)
{
    struct Case {
        int year;
        bool leap;
    } cases[] = {{2000, true}, {1900, false}, {1996, true}, {1997, false}, {2100, false}, {2400, true}};
    for (const Case& c : cases)
        EXPECT_EQ(c.leap, OVValue::IsLeapYear(c.year)) << c.year;
}

// The cases crowd around month ends, year ends and February 29, where carrying goes wrong most
// easily. A month added to 1/31/1998 lands on 3/2, thirty days later; carrying over February 31
// would give 3/3. A kTime value has no day to carry into, so 23:00 plus 2 hours wraps to 1:00 am.
// Moving by a negative duration reverses the direction, for Add and Subtract alike.
TEST(OVValue, MovesDatesByDurations)
{
    enum Op { kPlus, kMinus };
    struct Case {
        OVValue date;
        Op op;
        const char* duration;
        const char* expected;
    } cases[] = {
        {DateValue(OVValue::kDate, 1996, 2, 28), kPlus, "2 days", "3/1/1996"},
        {DateValue(OVValue::kDate, 1996, 2, 27), kPlus, "2 days", "2/29/1996"},
        // The leap day counts from the start as it was, whatever its time.
        {DateValue(OVValue::kDateTime, 2000, 2, 28), kPlus, "1 day 1 hour", "2/29/2000 1:00:00 am"},
        {DateValue(OVValue::kDateTime, 2000, 2, 28, 22), kPlus, "3 hours", "2/29/2000 1:00:00 am"},
        {DateValue(OVValue::kDateTime, 1996, 2, 28, 10), kPlus, "1 day", "2/29/1996 10:00:00 am"},
        {DateValue(OVValue::kDateTime, 1996, 2, 27), kPlus, "1 day 10 hours", "2/28/1996 10:00:00 am"},
        {DateValue(OVValue::kDate, 1996, 2, 29), kPlus, "1 day", "3/1/1996"},
        {DateValue(OVValue::kDate, 1996, 2, 28), kPlus, "1 day", "2/29/1996"},
        {DateValue(OVValue::kDate, 1996, 1, 31), kPlus, "30 days", "3/1/1996"},
        {DateValue(OVValue::kDate, 1998, 12, 30), kPlus, "1 day", "12/31/1998"},
        {DateValue(OVValue::kDate, 1998, 1, 1), kPlus, "52 weeks", "12/31/1998"},
        {DateValue(OVValue::kDate, 1998, 12, 31), kPlus, "1 day", "1/1/1999"},
        {DateValue(OVValue::kDate, 1998, 1, 31), kPlus, "1 month", "3/2/1998"},
        {DateValue(OVValue::kDate, 1998, 6, 15), kPlus, "2 years", "6/15/2000"},
        {DateValue(OVValue::kDateTime, 1998, 1, 1, 23), kPlus, "2 hours", "1/2/1998 1:00:00 am"},
        {DateValue(OVValue::kDateTime, 1998, 12, 31, 23), kPlus, "2 hours", "1/1/1999 1:00:00 am"},
        {DateValue(OVValue::kTime, 0, 0, 0, 23), kPlus, "2 hours", "1:00:00 am"},
        {DateValue(OVValue::kDate, 1998, 1, 10), kPlus, "-3 days", "1/7/1998"},
        {DateValue(OVValue::kDate, 1996, 3, 1), kMinus, "1 day", "2/29/1996"},
        {DateValue(OVValue::kDate, 1998, 1, 1), kMinus, "1 day", "12/31/1997"},
        {DateValue(OVValue::kDate, 1998, 1, 1), kMinus, "1 year 1 day", "12/31/1996"},
        {DateValue(OVValue::kDateTime, 1998, 1, 1, 1), kMinus, "2 hours", "12/31/1997 11:00:00 pm"},
        {DateValue(OVValue::kTime, 0, 0, 0, 1), kMinus, "2 hours", "11:00:00 pm"},
        {DateValue(OVValue::kDate, 1998, 1, 10), kMinus, "-3 days", "1/13/1998"},
    };
    for (const Case& c : cases) {
        // Add and Subtract change the value in place, so the work is done on a copy and c.date
        // stays available for the failure message and the kind check.
        OVValue v = c.date;
        OVValue d = Parsed(OVValue::kDuration, c.duration);
        EXPECT_TRUE(c.op == kPlus ? v.Add(d) : v.Subtract(d)) << c.duration;
        EXPECT_EQ(c.expected, Text(v)) << Text(c.date) << (c.op == kPlus ? " + " : " - ") << c.duration;
        EXPECT_EQ(c.date.GetKind(), v.GetKind());
    }
    // A duration plus a date gives the date moved, of the date's kind.
    OVValue d = Parsed(OVValue::kDuration, "2 days");
    // Here the left operand changes kind: the duration d becomes a date. This holds for Add only;
    // subtracting a date from a duration is an error.
    EXPECT_TRUE(d.Add(DateValue(OVValue::kDate, 1998, 1, 1)));
    EXPECT_EQ(OVValue::kDate, d.GetKind());
    EXPECT_EQ("1/3/1998", Text(d));
}

// The left date becomes a duration, negative when it is the earlier one. Whole calendar years come
// off first: 3/1/1998 to 3/15/2000 is 745 days, which 365-day years would turn into 2 years, 2
// weeks and 1 day, but the expected result has no extra day. Just under a year is counted in
// weeks: 364 days 23 hours gives 52 weeks, 23 hours.
TEST(OVValue, SubtractsDates)
{
    struct Case {
        OVValue a, b;
        const char* expected;
    } cases[] = {
        {DateValue(OVValue::kDate, 1998, 1, 3), DateValue(OVValue::kDate, 1998, 1, 1), "2 days"},
        {DateValue(OVValue::kDate, 1998, 1, 1), DateValue(OVValue::kDate, 1998, 1, 3), "-2 days"},
        {DateValue(OVValue::kDate, 1999, 1, 1), DateValue(OVValue::kDate, 1998, 12, 31), "1 day"},
        {DateValue(OVValue::kDate, 2000, 3, 15), DateValue(OVValue::kDate, 1998, 3, 1), "2 years, 2 weeks"},
        {DateValue(OVValue::kDateTime, 1998, 1, 2, 1), DateValue(OVValue::kDateTime, 1998, 1, 1, 23), "2 hours"},
        {DateValue(OVValue::kDateTime, 1999, 1, 1, 1), DateValue(OVValue::kDateTime, 1998, 1, 1, 2),
         "52 weeks, 23 hours"},
        {DateValue(OVValue::kDate, 1998, 5, 5), DateValue(OVValue::kDate, 1998, 5, 5), ""},
    };
    for (const Case& c : cases) {
        OVValue v = c.a;
        EXPECT_TRUE(v.Subtract(c.b));
        EXPECT_EQ(OVValue::kDuration, v.GetKind());
        EXPECT_EQ(c.expected, Text(v)) << Text(c.a) << " - " << Text(c.b);
    }
}

// Sums are carried with a year of 365 days, so 60 weeks, or 420 days, leave 55 days after one
// year: 7 weeks, 6 days. A month is a twelfth of that year, 730 hours; less a week of 168 hours it
// leaves 562 hours, which is 3 weeks, 2 days, 10 hours.
TEST(OVValue, AddsAndSubtractsDurations)
{
    enum Op { kPlus, kMinus };
    struct Case {
        const char* a;
        Op op;
        const char* b;
        const char* expected;
    } cases[] = {
        {"1 hour 50 minutes", kPlus, "20 minutes", "2 hours, 10 minutes"},
        {"6 days 23 hours", kPlus, "1 hour", "1 week"},
        {"30 weeks", kPlus, "30 weeks", "1 year, 7 weeks, 6 days"},
        {"30 weeks 2 days", kPlus, "30 weeks", "1 year, 8 weeks, 1 day"},
        {"8 months", kPlus, "6 months", "1 year, 2 months"},
        {"2 hours", kPlus, "-3 hours", "-1 hour"},
        {"-2 hours", kPlus, "-3 hours", "-5 hours"},
        {"3 hours", kMinus, "2 hours", "1 hour"},
        {"2 hours", kMinus, "3 hours", "-1 hour"},
        {"1 year", kMinus, "1 day", "52 weeks"},
        {"1 day", kMinus, "1 minute", "23 hours, 59 minutes"},
        {"1 month", kMinus, "1 week", "3 weeks, 2 days, 10 hours"},
        {"-2 hours", kMinus, "-3 hours", "1 hour"},
        {"2 hours", kMinus, "-3 hours", "5 hours"},
        {"5 hours", kMinus, "5 hours", ""},
    };
    for (const Case& c : cases) {
        OVValue a = Parsed(OVValue::kDuration, c.a);
        OVValue b = Parsed(OVValue::kDuration, c.b);
        EXPECT_TRUE(c.op == kPlus ? a.Add(b) : a.Subtract(b));
        EXPECT_EQ(c.expected, Text(a)) << c.a << (c.op == kPlus ? " + " : " - ") << c.b;
    }
    // 65535 is the largest number sixteen bits can hold. One more year must fail and set the error
    // bit instead of wrapping round to 0.
    OVValue most = Parsed(OVValue::kDuration, "65535 years");
    EXPECT_FALSE(most.Add(Parsed(OVValue::kDuration, "1 year")));
    EXPECT_TRUE(most.IsError());
}

TEST(OVValue, DecimalKindsComputeAndCompare)
{
    OVValue price = OVValue::FromInt(0, OVValue::kCurrency);
    price.Parse("19.99");
    // Multiply and Divide change the value they are called on, whereas Quotient and Sum hand back
    // a result.
    EXPECT_TRUE(price.Multiply(OVValue::FromInt(3)));
    EXPECT_EQ(OVValue::kCurrency, price.GetKind()) << "the value operated on keeps its kind";
    EXPECT_EQ("$59.97", Text(price));
    EXPECT_TRUE(price.FlagByte() & OVValue::kAssigned);

    OVValue half = OVValue::FromInt(1).Quotient(OVValue::FromInt(2));
    EXPECT_EQ("0.5", Text(half));
    EXPECT_EQ("3", Text(OVValue::FromInt(1).Sum(OVValue::FromInt(2))));

    OVValue ten = OVValue::FromInt(10);
    EXPECT_FALSE(ten.Divide(OVValue::FromInt(0)));
    // A failed division leaves its cause readable in the number itself.
    EXPECT_TRUE(ten.Number().DividedByZero());

    // The decimal kinds compare by number whatever their kind, so plain 3 is greater than 2
    // percent. A date against a number is false in either direction, so a false IsGreater does not
    // mean less or equal. Dates are ordered with CompareDate, which gives 1 here for the later
    // left date.
    EXPECT_TRUE(OVValue::FromInt(3).IsGreater(OVValue::FromInt(2, OVValue::kPercent)));
    EXPECT_TRUE(OVValue::FromInt(-3).IsLess(OVValue::FromInt(2)));
    OVValue date = DateValue(OVValue::kDate, 1998, 1, 1);
    EXPECT_FALSE(date.IsGreater(OVValue::FromInt(0)));
    EXPECT_FALSE(OVValue::FromInt(0).IsLess(date));
    EXPECT_EQ(1, DateValue(OVValue::kDate, 1998, 1, 2).CompareDate(date));
}

// The refused pairs are close to valid ones: two dates subtract but do not add, and a duration
// takes a date in Add but not in Subtract.
TEST(OVValue, PairingsWithoutMeaningSetTheErrorBit)
{
    OVValue date = DateValue(OVValue::kDate, 1998, 1, 1);
    OVValue duration = Parsed(OVValue::kDuration, "1 day");
    OVValue number = OVValue::FromInt(2);
    OVValue other;
    other.SetKind(9);
    enum Op { kAdd, kSub, kMul, kDiv };
    struct Case {
        OVValue a;
        Op op;
        OVValue b;
    } cases[] = {
        {date, kMul, number},     {number, kMul, date},     {date, kDiv, number}, {duration, kMul, number},
        {date, kAdd, number},     {number, kAdd, duration}, {date, kAdd, date},   {number, kSub, date},
        {duration, kSub, date},   {other, kAdd, number},    {number, kAdd, other},
    };
    for (const Case& c : cases) {
        OVValue a = c.a;
        bool ok = false;
        switch (c.op) {
        case kAdd: ok = a.Add(c.b); break;
        case kSub: ok = a.Subtract(c.b); break;
        case kMul: ok = a.Multiply(c.b); break;
        case kDiv: ok = a.Divide(c.b); break;
        }
        EXPECT_FALSE(ok);
        EXPECT_TRUE(a.IsError());
        // Byte 0 is left out of the comparison because the error bit is set there; the other
        // eleven bytes must match the operand as it was.
        EXPECT_EQ(0, std::memcmp(a.Bytes() + 1, c.a.Bytes() + 1, 11)) << "the payload is left";
    }
}

// Runs oversized texts through kinds 0 to 9, including 9, which parses nothing.
TEST(OVValue, LongAndOddTextsStayInBounds)
{
    const std::string texts[] = {
        std::string(50000, '9'),
        std::string(50000, '/'),
        std::string(50000, ':'),
        "1" + std::string(50000, '.'),
        "-" + std::string(50000, '-') + "5",
        std::string(20000, 'x') + " 5 days",
        "1.5" + std::string(50000, '5') + " weeks",
        std::string(50000, '9') + " seconds",
        "12/31/" + std::string(50000, '9'),
        "1:2:" + std::string(50000, '9') + " pm",
    };
    for (int kind = 0; kind <= 9; ++kind) {
        for (const std::string& text : texts) {
            OVValue v;
            v.SetKind(kind);
            // The result is ignored on purpose: a text may be taken or refused, as long as the
            // value can still be formatted afterwards.
            v.Parse(text.c_str());
            char buffer[OVValue::kFormatSize];
            size_t n = v.Format(buffer, sizeof(buffer));
            EXPECT_LT(n, sizeof(buffer));
            // The buffer starts uninitialised, so strlen only agrees with n if Format wrote its
            // own terminator, even for empty text.
            EXPECT_EQ(n, std::strlen(buffer));
        }
    }
}

// Unlike Parse, ParseDecimal ignores the kind the value had and turns it into kDecimal. Spaces
// around the number are allowed, but anything left over after it, as in "1 2" or "1.2.3", refuses
// the whole text.
TEST(OVValue, ParseDecimalTakesOnlyAWholeSignedNumber)
{
    const struct {
        const char* text;
        const char* formatted; // null: refused
        bool negative;
    } cases[] = {
        {"10", "10", false}, {" -2.5 ", "2.5", true}, {"+7", "7", false}, {".5", "0.5", false}, {"3.", "3", false},
        {"", nullptr, false}, {"-", nullptr, false}, {"1O", nullptr, false}, {"abc", nullptr, false},
        {"1.2.3", nullptr, false}, {"1 2", nullptr, false}, {"--1", nullptr, false}, {"1/2/99", nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Starting at 99 in currency makes both outcomes visible: success has to replace kind and
        // number, and refusal has to keep both.
        OVValue value = OVValue::FromInt(99, OVValue::kCurrency);
        const OVValue before = value;
        const bool parsed = value.ParseDecimal(c.text);
        EXPECT_EQ(c.formatted != nullptr, parsed);
        // The branch also keeps a null pointer from being compared with a std::string, which is
        // undefined.
        if (c.formatted) {
            EXPECT_EQ(OVValue::kDecimal, value.GetKind());
            EXPECT_EQ(c.formatted, Text(value));
            // The sign is checked separately because the formatted text leaves it out: -2.5 shows
            // as "2.5".
            EXPECT_EQ(c.negative, value.Number().IsNegative());
        } else {
            EXPECT_EQ(0, std::memcmp(before.Bytes(), value.Bytes(), sizeof(OVValue))) << "a refused text changes nothing";
        }
    }
}
