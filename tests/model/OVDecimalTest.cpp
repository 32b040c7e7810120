/*
 * Checks a decimal number held as a window of six three-digit groups plus an exponent that counts
 * the groups below the decimal point. Dec parses operands from text, an operation changes its left
 * operand in place, and Digits or Signed turns the result back into text. Overflow, lost digits
 * and division by zero do not show in that text, so the tests ask for them separately.
 */
#include <gtest/gtest.h>

#include "model/OVDecimal.h"

#include <climits>
#include <cstring>
#include <string>

namespace {

// A failed parse is reported but does not stop the test; a fatal assertion needs a function that
// returns void.
OVDecimal Dec(const char* text)
{
    OVDecimal d;
    EXPECT_TRUE(d.ParseDecimal(text)) << text;
    return d;
}

// The sign is not part of the result, because FormatDecimal writes only the magnitude: -7.25 comes
// back as 7.25.
std::string Digits(const OVDecimal& d, int decimals = OVDecimal::kAllDecimals)
{
    char buffer[1024];
    d.FormatDecimal(buffer, sizeof(buffer), decimals);
    return buffer;
}

// The digits with a leading "-" when the sign bit is set.
std::string Signed(const OVDecimal& d)
{
    return (d.IsNegative() ? "-" : "") + Digits(d);
}

} // namespace

// The window holds 18 digits, and longer numbers are rounded by whole groups. In
// 1234567890123456789012 the groups 789 and 012 fall off, 789 raises 456 to 457, and zeros fill
// the empty places on output.
TEST(OVDecimal, ParsesAndFormatsWithAllDigits)
{
    struct Case {
        const char* text;
        const char* digits;
        bool negative;
    } cases[] = {
        {"12.345678", "12.345678", false},
        {"0.5", "0.5", false},
        {".5", "0.5", false},
        {"0.05", "0.05", false},
        {"0.000001", "0.000001", false},
        {"1000", "1000", false},
        {"1000000.25", "1000000.25", false},
        {"007", "7", false},
        {"1.000", "1", false},
        {"0", "0", false},
        {"-7.25", "7.25", true},
        {"5%", "5", false},
        {"1234567890123456789012", "1234567890123457000000", false},
        {"123456789012345678.9", "123456789012345679", false},
        // The rounding carries into the top group and beyond it.
        {"1999999999999999999", "2000000000000000000", false},
        {"999999999999999999999", "1000000000000000000000", false},
    };
    for (const Case& c : cases) {
        OVDecimal d = Dec(c.text);
        EXPECT_EQ(c.digits, Digits(d)) << c.text;
        EXPECT_EQ(c.negative, d.IsNegative()) << c.text;
    }
}

TEST(OVDecimal, RefusesTextWithoutDigits)
{
    for (const char* text : {"", "abc", "-", ".", "-.", " 5", "$5", "+5"}) {
        OVDecimal d;
        // The earlier 99 shows that a refused text resets the number to zero instead of leaving
        // the old value.
        d.SetInt(99);
        EXPECT_FALSE(d.ParseDecimal(text)) << text;
        EXPECT_TRUE(d.IsZero()) << text;
    }
    OVDecimal d;
    EXPECT_FALSE(d.ParseDecimal(nullptr));
}

// Group 0 is the lowest group held, not the units. With exponent 2 the units are in group 2:
// 12.345678 is 678, 345, 12 counted upwards.
TEST(OVDecimal, StoresGroupsByPositionAndExponent)
{
    OVDecimal d = Dec("12.345678");
    EXPECT_EQ(2, d.Exponent());
    EXPECT_EQ(678, d.GetGroup(0));
    EXPECT_EQ(345, d.GetGroup(1));
    EXPECT_EQ(12, d.GetGroup(2));
    EXPECT_EQ(0, d.GetGroup(3));

    // The dropped 789 rounds the group above it up, the dropped 012 does not.
    OVDecimal big = Dec("1234567890123456789012");
    const int top[6] = {457, 123, 890, 567, 234, 1};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(top[i], big.GetGroup(i)) << i;
    EXPECT_EQ(-2, big.Exponent());
    EXPECT_TRUE(big.LostDigits() == false) << "digits above the window are rounded, not lost";

    // The flag group lives in the top bits of both words.
    OVDecimal f;
    // The four flag bits are split two and two: 0xF fills the top two bits of bytes 4 and 8.
    f.SetGroup(OVDecimal::kFlagGroup, 0xF);
    EXPECT_EQ(0xF, f.GetGroup(OVDecimal::kFlagGroup));
    EXPECT_EQ(0xC0, f.Bytes()[4]);
    EXPECT_EQ(0xC0, f.Bytes()[8]);
    EXPECT_TRUE(f.IsZero()) << "the zero test does not look at the flags";
}

// An explicit number of decimals writes the point even when it is 0, giving "12."; kAllDecimals
// leaves the point out for whole numbers.
TEST(OVDecimal, FormatsWithAGivenNumberOfDecimals)
{
    struct Case {
        const char* text;
        int decimals;
        const char* expected;
    } cases[] = {
        {"12.345678", 2, "12.34"}, // cut, not rounded
        {"12.345678", 0, "12."},
        {"12.345678", 8, "12.34567800"},
        {"5", 3, "5.000"},
        {"0", 2, "0.00"},
        {"0", 0, "0."},
        {"1000", 1, "1000.0"},
        {"0.05", 1, "0.0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Digits(Dec(c.text), c.decimals)) << c.text << " " << c.decimals;
}

// The length includes the terminating zero, so 4 leaves room for three characters. With length 1
// nothing is written, not even the terminator, so the buffer cannot be read as a string
// afterwards.
TEST(OVDecimal, FormatStopsAtTheBufferLength)
{
    OVDecimal d = Dec("12345.678");
    char buffer[8];
    std::memset(buffer, 'x', sizeof(buffer));
    EXPECT_EQ(0u, d.FormatDecimal(buffer, 1, OVDecimal::kAllDecimals));
    EXPECT_EQ('x', buffer[0]);
    EXPECT_EQ(3u, d.FormatDecimal(buffer, 4, OVDecimal::kAllDecimals));
    EXPECT_STREQ("123", buffer);
    EXPECT_EQ('x', buffer[4]);
    EXPECT_EQ(7u, d.FormatDecimal(buffer, sizeof(buffer), 9999));
    EXPECT_STREQ("12345.6", buffer);
}

// Several rows cross group borders: 999.999 + 0.001 carries through both groups to 1000, and 1000
// - 0.001 borrows through them. With mixed signs the larger magnitude gives the sign.
TEST(OVDecimal, Arithmetic)
{
    enum Op { kAdd, kSub, kMul, kDiv };
    struct Case {
        const char* a;
        Op op;
        const char* b;
        const char* expected; // "-" marks the sign bit
    } cases[] = {
        {"0.1", kAdd, "0.2", "0.3"},
        {"999.999", kAdd, "0.001", "1000"},
        {"-5", kAdd, "3", "-2"},
        {"5", kAdd, "-7", "-2"},
        {"-5", kAdd, "-7", "-12"},
        {"999999999999999999", kAdd, "1", "1000000000000000000"},
        {"999999999999999999", kAdd, "1000000000000000000", "2000000000000000000"},
        {"5", kSub, "7", "-2"},
        {"-5", kSub, "-7", "2"},
        {"-5", kSub, "7", "-12"},
        {"5", kSub, "-7", "12"},
        {"123.456", kSub, "0.456", "123"},
        {"1000", kSub, "0.001", "999.999"},
        {"10", kMul, "100", "1000"},
        {"999", kMul, "999", "998001"},
        {"1.5", kMul, "-2", "-3"},
        {"-0.25", kMul, "-0.5", "0.125"},
        {"0", kMul, "-5", "0"},
        {"1", kDiv, "3", "0.333333333333333"},
        {"2", kDiv, "3", "0.666666666666667"},
        {"10", kDiv, "4", "2.5"},
        {"1", kDiv, "7", "0.142857142857143"}, // rounded on the first dropped group
        {"28", kDiv, "83", "0.337349397590362"}, // ...361 dropping 445: up
        {"4", kDiv, "9", "0.444444444444444"},   // dropping 444: kept
        {"-9", kDiv, "3", "-3"},
        {"1000000", kDiv, "0.001", "1000000000"},
        {"0", kDiv, "7", "0"},
        {"998001", kDiv, "999", "999"},
    };
    // The rows 28 / 83 and 4 / 9 pin down where a quotient starts to round up: between a dropped
    // group of 444 and one of 445.
    for (const Case& c : cases) {
        OVDecimal a = Dec(c.a);
        OVDecimal b = Dec(c.b);
        switch (c.op) {
        case kAdd: a.DecimalAdd(b); break;
        case kSub: a.DecimalSubtract(b); break;
        case kMul: a.DecimalMultiply(b); break;
        case kDiv: a.DecimalDivide(b); break;
        }
        EXPECT_EQ(c.expected, Signed(a)) << c.a << " op" << int(c.op) << " " << c.b;
    }
}

// With true, the operand's sign is flipped first: 5 + 3 becomes 5 - 3 = 2, then 2 - 3 becomes 2 +
// 3 = 5.
TEST(OVDecimal, NegateOptionUsesTheOppositeSignOfTheOperand)
{
    OVDecimal a = Dec("5");
    a.DecimalAdd(Dec("3"), true);
    EXPECT_EQ("2", Signed(a));
    a.DecimalSubtract(Dec("3"), true);
    EXPECT_EQ("5", Signed(a));
}

TEST(OVDecimal, SubtractingAValueFromItselfGivesAPlainZero)
{
    OVDecimal a = Dec("-12.345678");
    a.DecimalSubtract(Dec("-12.345678"));
    EXPECT_TRUE(a.IsZero());
    EXPECT_EQ(0, a.Exponent());
    EXPECT_EQ(0u, a.Flags());
}

TEST(OVDecimal, IntegersInAndOut)
{
    OVDecimal d;
    d.SetInt(-1500);
    EXPECT_EQ("1500", Digits(d));
    EXPECT_TRUE(d.IsNegative());
    // The magnitude of INT_MIN, 2147483648, does not fit an int, so negating it as an int would
    // overflow.
    d.SetInt(INT_MIN);
    EXPECT_EQ("-2147483648", Signed(d));
    d.SetInt(0);
    EXPECT_TRUE(d.IsZero());
    EXPECT_EQ(0u, d.Flags());

    // ToInt reads three groups, so the billions group 1 is left out. The fraction is cut and the
    // sign ignored: -42 gives 42.
    EXPECT_EQ(234567890, Dec("1234567890").ToInt()) << "units to millions only";
    EXPECT_EQ(42, Dec("42.99").ToInt());
    EXPECT_EQ(42, Dec("-42").ToInt());
}

// The optional true compares magnitudes only: -3 is less than 2 with signs, but greater without.
TEST(OVDecimal, Comparisons)
{
    struct Case {
        const char* a;
        const char* b;
        int signedOrder;    // -1 less, 0 equal, 1 greater
        int magnitudeOrder;
    } cases[] = {
        {"2", "10", -1, -1},
        {"-1", "1", -1, 0},
        {"1.0", "1", 0, 0}, // different exponents, same digits
        {"1000", "999.999", 1, 1},
        {"-3", "-2", -1, 1},
        {"-3", "2", -1, 1},
        {"0.001", "0.0001", 1, 1},
        {"123456789012345678", "123456789012345679", -1, -1},
    };
    for (const Case& c : cases) {
        OVDecimal a = Dec(c.a), b = Dec(c.b);
        EXPECT_EQ(c.signedOrder > 0, a.IsGreater(b)) << c.a << " " << c.b;
        EXPECT_EQ(c.signedOrder < 0, a.IsLess(b)) << c.a << " " << c.b;
        EXPECT_EQ(c.signedOrder == 0, a.IsEqual(b)) << c.a << " " << c.b;
        EXPECT_EQ(c.magnitudeOrder > 0, a.IsGreater(b, true)) << c.a << " " << c.b;
        EXPECT_EQ(c.magnitudeOrder == 0, a.IsEqual(b, true)) << c.a << " " << c.b;
    }
    // A zero whose sign bit is set still equals zero.
    OVDecimal negativeZero = Dec("0");
    negativeZero.DecimalMultiply(Dec("-1"));
    EXPECT_TRUE(negativeZero.IsEqual(Dec("0")));
    EXPECT_FALSE(Dec("0").IsGreater(negativeZero));
}

TEST(OVDecimal, DivisionByZeroIsMarkedAndChangesNothingElse)
{
    OVDecimal a = Dec("12.5");
    a.DecimalDivide(Dec("0"));
    EXPECT_TRUE(a.DividedByZero());
    EXPECT_EQ(OVDecimal::kDivideByZero, a.Flags() & OVDecimal::kDivideByZero);
    EXPECT_EQ("12.5", Digits(a));
}

// The 18 digits fill all six groups and leave no room for a fraction. The dropped group is 400
// first and 600 second, so only the second raises the last digit.
TEST(OVDecimal, DigitsBelowAFullWindowAreLostWithRounding)
{
    OVDecimal a = Dec("123456789012345678");
    a.DecimalAdd(Dec("0.4"));
    EXPECT_TRUE(a.LostDigits());
    EXPECT_EQ("123456789012345678", Digits(a));

    OVDecimal b = Dec("123456789012345678");
    b.DecimalAdd(Dec("0.6"));
    EXPECT_TRUE(b.LostDigits());
    EXPECT_EQ("123456789012345679", Digits(b));
}

// Each step of the first two loops moves the exponent by about six groups, so the limit comes
// soon. The step counts bound the loops: without the mark the test fails instead of running
// forever.
TEST(OVDecimal, OverflowIsMarkedAndNeverCrashes)
{
    OVDecimal big = Dec("999999999999999999");
    OVDecimal factor = big;
    for (int i = 0; i < 60 && !big.HasOverflowed(); ++i)
        big.DecimalMultiply(factor);
    EXPECT_TRUE(big.HasOverflowed());

    OVDecimal small = Dec("0.000000000000000001");
    for (int i = 0; i < 60 && !small.HasOverflowed(); ++i)
        small.DecimalDivide(factor);
    EXPECT_TRUE(small.HasOverflowed());

    OVDecimal grown = Dec("999");
    for (int i = 0; i < 200 && !grown.HasOverflowed(); ++i)
        grown.MultiplyBySmall(999999);
    EXPECT_TRUE(grown.HasOverflowed());
}

// 999999999999999999 times 999999 is 999998999999999999000001, which is eight groups. The lowest
// two, 000 and 001, leave the window, so the last digit reads 0.
TEST(OVDecimal, MultiplyBySmallMovesTheWindow)
{
    OVDecimal d = Dec("123");
    d.MultiplyBySmall(1000);
    EXPECT_EQ("123000", Digits(d));
    d = Dec("999999999999999999");
    d.MultiplyBySmall(999999);
    EXPECT_EQ("999998999999999999000000", Digits(d));
}

// A number too large or too small still counts as parsed: ParseDecimal returns true and only the
// overflow mark tells.
TEST(OVDecimal, LongAndOddTextsStayInBounds)
{
    std::string longInteger(100000, '7');
    OVDecimal a;
    EXPECT_TRUE(a.ParseDecimal(longInteger.c_str()));
    EXPECT_TRUE(a.HasOverflowed());

    std::string tiny = "0." + std::string(500, '0') + "1";
    OVDecimal b;
    EXPECT_TRUE(b.ParseDecimal(tiny.c_str()));
    EXPECT_TRUE(b.HasOverflowed());

    // One group before the point leaves five behind it, so 15 of the threes remain.
    std::string longFraction = "1." + std::string(100000, '3');
    OVDecimal c;
    EXPECT_TRUE(c.ParseDecimal(longFraction.c_str()));
    EXPECT_EQ("1.333333333333333", Digits(c));

    std::string zeros(100000, '0');
    OVDecimal z;
    EXPECT_TRUE(z.ParseDecimal(zeros.c_str()));
    EXPECT_TRUE(z.IsZero());
    EXPECT_FALSE(z.HasOverflowed());

    // Every formatting of an extreme value fits the buffer it is given.
    char buffer[600];
    a.FormatDecimal(buffer, sizeof(buffer), OVDecimal::kAllDecimals);
    b.FormatDecimal(buffer, sizeof(buffer), 9999);
    EXPECT_LT(std::strlen(buffer), sizeof(buffer));
}
