/*
 * Reads, prints and calculates with a value whose kind, kept in its flags, decides whether the
 * payload is a decimal, a packed duration or a packed date. Decimal work goes to number_; dates
 * and durations are unpacked into plain integer parts, worked on by the helpers in the unnamed
 * namespace and packed again. The helpers share one calendar of 365-day years and 730-hour months,
 * with leap days put right afterwards. The kind must be set before parsing, since setting it
 * clears the number. Arithmetic changes the left operand in place, and a pair of kinds that does
 * not fit marks it as an error.
 */
#include "model/OVValue.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Days before each month in a common year; day-of-year arithmetic uses this
// table for every year.
const int kDaysBefore[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
const int kSecondsPerDay = 86400;

// Compares the range directly, so bytes above 127, which are negative where char is signed, simply
// count as no digit.
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// By default a number has no sign, no fraction and no limits. The limits clamp a number that lies
// outside them; they do not refuse it.
struct NumberOptions {
    bool negatives = false;
    bool decimals = false;
    bool hasMin = false, hasMax = false;
    double min = 0, max = 0;
};

// Skips to the first digit and reads a number. Answers the characters used,
// skipped ones included, or 0 when there is no digit.
size_t ReadNumber(const char* text, double& out, const NumberOptions& options)
{
    size_t i = 0;
    bool negative = false;
    while (text[i] && !IsDigit(text[i])) {
        // A minus counts only when it touches the digit: "-5" gives -5, while "- 5" gives 5.
        if (options.negatives && text[i] == '-' && IsDigit(text[i + 1])) {
            negative = true;
            ++i;
            break;
        }
        ++i;
    }
    if (!IsDigit(text[i]))
        return 0;
    double value = 0;
    while (IsDigit(text[i])) {
        // Digits beyond this size are still consumed but no longer added, so a very long number
        // cannot overflow to infinity and the caller still resumes after it.
        if (value < 1e300)
            value = value * 10 + (text[i] - '0');
        ++i;
    }
    // A point belongs to the number only with a digit behind it; in "5." it is left for the
    // caller. "2.25" is built as 2 + 2 * 0.1 + 5 * 0.01.
    if (options.decimals && text[i] == '.' && IsDigit(text[i + 1])) {
        ++i;
        double scale = 0.1;
        while (IsDigit(text[i])) {
            value += (text[i] - '0') * scale;
            scale /= 10;
            ++i;
        }
    }
    if (negative)
        value = -value;
    // Clamping leaves the count of used characters alone: with Range(0, 59) the text "75" answers
    // 59 and two characters.
    if (options.hasMin && value < options.min)
        value = options.min;
    if (options.hasMax && value > options.max)
        value = options.max;
    out = value;
    return i;
}

NumberOptions Range(double min, double max)
{
    NumberOptions o;
    o.hasMin = true;
    o.min = min;
    o.hasMax = true;
    o.max = max;
    return o;
}

// The words, the singulars, the enum and the seconds share one index, largest unit first.
// ParseDuration and AppendDuration rely on the same order, so a change to one must be made in all.
const char* const kUnitWords[7] = {"years", "months", "weeks", "days", "hours", "minutes", "seconds"};
const char* const kUnitSingular[7] = {"year", "month", "week", "day", "hour", "minute", "second"};
enum Unit { kYears, kMonths, kWeeks, kDays, kHours, kMinutes, kSeconds };
// A month is a twelfth of a 365-day year: 31536000 / 12 = 2628000 seconds, or 730 hours, the
// figure the comparison and the subtraction use too.
const double kUnitSeconds[7] = {31536000, 2628000, 604800, 86400, 3600, 60, 1};

// Matches the unit word at text (after any non-letters); advances past it.
// -1 when nothing matches.
int MatchUnit(const char*& text)
{
    const char* s = text;
    while (*s && !IsLetter(*s))
        ++s;
    const char* word = s;
    while (IsLetter(*s))
        ++s;
    size_t length = size_t(s - word);
    // The unit sharing the longest beginning with the word wins, so abbreviations work: "min"
    // shares three letters with minutes and one with months.
    int best = -1;
    size_t bestLength = 0;
    for (int u = 0; u < 7; ++u) {
        size_t n = 0;
        const char* w = kUnitWords[u];
        while (n < length && w[n] && Lower(word[n]) == w[n])
            ++n;
        // A word that contains the whole plural settles the search at once, even if more letters
        // follow.
        if (w[n] == '\0' && n == std::strlen(w)) {
            best = u;
            break;
        }
        // Only a longer match replaces the best one, so a tie stays with the larger unit: a bare
        // "m" means months.
        if (n > bestLength) {
            best = u;
            bestLength = n;
        }
    }
    // The text moves on even when nothing matched, which lets ParseDuration step over an unknown
    // word.
    text = s;
    return best;
}

// Units are normalised into their stored widths through these adders; each
// takes a non-negative amount and carries upwards.
const uint32_t kMaxYears = 65535;
// Far below 2^53, so a double still holds each whole amount exactly while it is split into units.
const double kMaxAmount = 1e12;

bool AddUnit(OVValue::DurationParts& d, int unit, double amount);

bool AddYears(OVValue::DurationParts& d, double whole)
{
    // Compared as doubles before the conversion, because converting a double too large for
    // uint32_t is undefined. Years stop at the limit and the false travels back through the
    // carries.
    if (double(d.years) + whole > kMaxYears) {
        d.years = kMaxYears;
        return false;
    }
    d.years += uint32_t(whole);
    return true;
}

// Leaves the remainder in the unit and passes the rest to the next larger one: 90 seconds become
// 30 seconds and a carry of 1 minute. Weeks and months both carry straight into years. `whole`
// must be a non-negative whole number.
bool AddWhole(OVValue::DurationParts& d, int unit, double whole)
{
    switch (unit) {
    case kYears:
        return AddYears(d, whole);
    case kMonths: {
        double total = d.months + whole;
        double carry = std::floor(total / 12);
        d.months = uint32_t(total - carry * 12);
        return AddYears(d, carry);
    }
    case kWeeks: {
        double total = d.weeks + whole;
        bool ok = true;
        // 365 weeks are 2555 days, exactly 7 years of 365 days, so large amounts are taken off in
        // one step and the loop below runs only a few times.
        if (total >= 365) {
            double sevens = std::floor(total / 365);
            ok = AddYears(d, sevens * 7);
            total -= sevens * 365;
        }
        // 52 weeks and one day make a year.
        while (total >= 52) {
            // A week is broken up when no day is at hand. 53 weeks and 0 days become 52 weeks and
            // 7 days, then 1 year and 6 days; the 7 lasts only until a day is taken below.
            if (total > 52 && d.days == 0) {
                total -= 1;
                d.days = 7;
            }
            // Exactly 52 weeks without a day are 364 days, one short of a year, so they stay as
            // weeks.
            if (d.days == 0)
                break;
            total -= 52;
            d.days -= 1;
            ok = AddYears(d, 1) && ok;
        }
        d.weeks = uint32_t(total);
        return ok;
    }
    case kDays: {
        double total = d.days + whole;
        double carry = std::floor(total / 7);
        // The remaining days must be stored before the carry, because the weeks step reads d.days
        // and may take from it.
        d.days = uint32_t(total - carry * 7);
        return carry > 0 ? AddWhole(d, kWeeks, carry) : true;
    }
    case kHours: {
        double total = d.hours + whole;
        double carry = std::floor(total / 24);
        d.hours = uint32_t(total - carry * 24);
        return carry > 0 ? AddWhole(d, kDays, carry) : true;
    }
    case kMinutes: {
        double total = d.minutes + whole;
        double carry = std::floor(total / 60);
        d.minutes = uint32_t(total - carry * 60);
        return carry > 0 ? AddWhole(d, kHours, carry) : true;
    }
    case kSeconds: {
        double total = d.seconds + whole;
        double carry = std::floor(total / 60);
        d.seconds = uint32_t(total - carry * 60);
        return carry > 0 ? AddWhole(d, kMinutes, carry) : true;
    }
    }
    return false;
}

// Adds an amount that may have a fraction. The whole part goes into its own unit, the fraction is
// turned into seconds and carried up from there: 1.5 hours add 1 hour and 1800 seconds, which
// become 30 minutes.
bool AddUnit(OVValue::DurationParts& d, int unit, double amount)
{
    // Written as a negation so that a NaN is dropped along with zero and negative amounts.
    if (!(amount > 0))
        return true;
    if (amount > kMaxAmount)
        amount = kMaxAmount;
    // Seconds are the smallest unit, so they are rounded to the nearest whole, halves up. This
    // also ends the recursion that a fraction starts.
    if (unit == kSeconds)
        return AddWhole(d, kSeconds, std::floor(amount + 0.5));
    double whole = std::floor(amount);
    double fraction = amount - whole;
    bool ok = AddWhole(d, unit, whole);
    // The lower bound ignores remainders that are mere rounding noise of the double.
    if (fraction > 0.00001 && fraction < 1)
        ok = AddUnit(d, kSeconds, fraction * kUnitSeconds[unit]) && ok;
    return ok;
}

// Duration comparison: years, months and weeks as hours first, then the
// smaller units one by one.
int CompareDurations(const OVValue::DurationParts& a, const OVValue::DurationParts& b)
{
    // The sign is not looked at, so callers compare magnitudes. 12 months give 8760 hours, the
    // same as 1 year, and so compare equal to it.
    long long ka = ((long long)(a.years) * 12 + a.months) * 730 + (long long)(a.weeks) * 168;
    long long kb = ((long long)(b.years) * 12 + b.months) * 730 + (long long)(b.weeks) * 168;
    const long long x[5] = {ka, a.days, a.hours, a.minutes, a.seconds};
    const long long y[5] = {kb, b.days, b.hours, b.minutes, b.seconds};
    for (int i = 0; i < 5; ++i)
        if (x[i] != y[i])
            return x[i] > y[i] ? 1 : -1;
    return 0;
}

// Carries weeks beyond a year into years, each year taking a day away; when
// no day is left a week is broken into days, and with neither 52 weeks stay.
void CarryWeeks(OVValue::DurationParts& d, bool& ok)
{
    // `ok` is only ever lowered here, so an earlier failure survives and the caller must have set
    // it beforehand.
    while (d.weeks >= 52) {
        if (d.days > 0) {
            d.days -= 1;
            d.weeks -= 52;
        } else if (d.weeks > 52) {
            // 53 weeks are 371 days, a year of 365 and 6 days left over.
            d.weeks -= 53;
            d.days = 6;
        } else {
            break;
        }
        if (d.years >= kMaxYears)
            ok = false;
        else
            ++d.years;
    }
}

// Adds field by field from the seconds up, each carry joining the next field: 50 and 20 seconds
// give 10 seconds and 1 minute. Months carry into years, days into weeks. Signs are ignored; the
// callers set the sign of the result.
OVValue::DurationParts DurationMagnitudeSum(const OVValue::DurationParts& a, const OVValue::DurationParts& b, bool& ok)
{
    OVValue::DurationParts r;
    uint32_t s = a.seconds + b.seconds;
    r.seconds = s % 60;
    uint32_t m = a.minutes + b.minutes + s / 60;
    r.minutes = m % 60;
    uint32_t h = a.hours + b.hours + m / 60;
    r.hours = h % 24;
    uint32_t days = a.days + b.days + h / 24;
    r.days = days % 7;
    r.weeks = a.weeks + b.weeks + days / 7;
    uint32_t months = a.months + b.months;
    r.months = months % 12;
    uint64_t years = uint64_t(a.years) + b.years + months / 12;
    r.years = years > kMaxYears ? kMaxYears : uint32_t(years);
    // Must come before CarryWeeks, which can lower the flag but does not set it.
    ok = years <= kMaxYears;
    CarryWeeks(r, ok);
    return r;
}

// |a| - |b| with |a| at least |b|.
OVValue::DurationParts DurationMagnitudeDifference(const OVValue::DurationParts& a, const OVValue::DurationParts& b)
{
    OVValue::DurationParts r;
    int borrow = 0;
    // Signed arithmetic makes a shortfall visible as a negative number, which is made up by
    // borrowing one of the next unit: 1 hour less 1 second gives 59 seconds, 59 minutes and 0
    // hours.
    int s = int(a.seconds) - int(b.seconds);
    if (s < 0) {
        s += 60;
        borrow = 1;
    }
    int m = int(a.minutes) - int(b.minutes) - borrow;
    borrow = 0;
    if (m < 0) {
        m += 60;
        borrow = 1;
    }
    int h = int(a.hours) - int(b.hours) - borrow;
    borrow = 0;
    if (h < 0) {
        h += 24;
        borrow = 1;
    }
    int d = int(a.days) - int(b.days) - borrow;
    int borrowedWeek = 0;
    if (d < 0) {
        d += 7;
        borrowedWeek = 1;
    }
    // Years, months and weeks are pooled as hours, since a month is no whole number of weeks. The
    // result is then dealt out as years, weeks, days and hours without months: 3 months less 1
    // month is 1460 hours, or 8 weeks, 4 days and 20 hours.
    long long ta = (long long)(a.years) * 8760 + (long long)(a.months) * 730 + (long long)(a.weeks) * 168;
    long long tb = (long long)(b.years) * 8760 + (long long)(b.months) * 730 + (long long)(b.weeks) * 168;
    long long t = ta - tb - 168 * borrowedWeek;
    if (t < 0)
        t = 0;
    r.years = uint32_t(t / 8760);
    t %= 8760;
    r.weeks = uint32_t(t / 168);
    t %= 168;
    // Less than a week is left of the pool and joins the days and hours found above. With hours
    // below 24 and days below 7 going in, one carry of each is enough.
    d += int(t / 24);
    h += int(t % 24);
    if (h >= 24) {
        h -= 24;
        ++d;
    }
    if (d >= 7) {
        d -= 7;
        ++r.weeks;
    }
    r.seconds = uint32_t(s);
    r.minutes = uint32_t(m);
    r.hours = uint32_t(h);
    r.days = uint32_t(d);
    // Up to 52 weeks can remain below a year and the day carry may add one more, so another year
    // can still be completed here.
    bool ok = true;
    CarryWeeks(r, ok);
    return r;
}

OVValue::DurationParts DurationSum(const OVValue::DurationParts& a, const OVValue::DurationParts& b, bool& ok);

OVValue::DurationParts DurationDifference(const OVValue::DurationParts& a, const OVValue::DurationParts& b, bool& ok)
{
    ok = true;
    // With opposite signs the magnitudes add up and the sign of `a` holds: -2 hours less 3 hours
    // is -5 hours.
    if (a.negative != b.negative) {
        OVValue::DurationParts r = DurationMagnitudeSum(a, b, ok);
        r.negative = a.negative;
        return r;
    }
    // For two negatives a - b is |b| - |a|.
    const OVValue::DurationParts& x = a.negative ? b : a;
    const OVValue::DurationParts& y = a.negative ? a : b;
    OVValue::DurationParts r;
    // Equal magnitudes take this branch, so a zero result is not negative. For 1 hour less 3 hours
    // the other branch gives 2 hours with the sign set.
    if (CompareDurations(x, y) >= 0) {
        r = DurationMagnitudeDifference(x, y);
        r.negative = false;
    } else {
        r = DurationMagnitudeDifference(y, x);
        r.negative = true;
    }
    return r;
}

OVValue::DurationParts DurationSum(const OVValue::DurationParts& a, const OVValue::DurationParts& b, bool& ok)
{
    ok = true;
    if (a.negative == b.negative) {
        OVValue::DurationParts r = DurationMagnitudeSum(a, b, ok);
        r.negative = a.negative;
        return r;
    }
    // Different signs: the smaller magnitude comes off the larger, whose
    // sign the result takes.
    bool aLarger = CompareDurations(a, b) >= 0;
    OVValue::DurationParts r = aLarger ? DurationMagnitudeDifference(a, b) : DurationMagnitudeDifference(b, a);
    r.negative = aLarger ? a.negative : b.negative;
    bool isZero = r.years == 0 && r.months == 0 && r.weeks == 0 && r.days == 0 && r.hours == 0 && r.minutes == 0 &&
                  r.seconds == 0;
    // -2 hours plus 2 hours would otherwise keep the minus, and AppendDuration would print it
    // alone.
    if (isZero)
        r.negative = false;
    return r;
}

// A year of 0, or a month or day out of range, means that the value holds only a time of day.
// Adding or taking off a duration then changes just the clock.
bool HasDate(const OVValue::DateParts& d)
{
    return d.year != 0 && d.month >= 1 && d.month <= 12 && d.day >= 1;
}

// Counts from 1 by the common-year table, so March 1 is day 60 in every year. A month out of range
// counts as January to keep the index inside the table.
int DayOfYear(const OVValue::DateParts& d)
{
    int month = d.month >= 1 && d.month <= 12 ? d.month : 1;
    return kDaysBefore[month - 1] + d.day;
}

int SecondsOfDay(const OVValue::DateParts& d)
{
    return d.hour * 3600 + d.minute * 60 + d.second;
}

// The month must be 1 to 12. The table's thirteenth entry, 365, is what gives December its 31
// days.
int DaysInMonth(int month, int year)
{
    if (month == 2)
        return OVValue::IsLeapYear(year) ? 29 : 28;
    return kDaysBefore[month] - kDaysBefore[month - 1];
}

// A day count of 1-365 as month and day of the common-year table.
void SetDayOfYear(OVValue::DateParts& d, int count)
{
    // Day 60 passes January (31) and February (59) and becomes March 1. The result is never
    // February 29; the callers correct for that.
    int month = 1;
    while (month < 12 && count > kDaysBefore[month])
        ++month;
    d.month = month;
    d.day = count - kDaysBefore[month - 1];
}

int CompareDateParts(const OVValue::DateParts& a, const OVValue::DateParts& b)
{
    const int x[3] = {a.year, DayOfYear(a), SecondsOfDay(a)};
    const int y[3] = {b.year, DayOfYear(b), SecondsOfDay(b)};
    for (int i = 0; i < 3; ++i)
        if (x[i] != y[i])
            return x[i] > y[i] ? 1 : -1;
    return 0;
}

// Month and year are brought up to date before the day is looked up, so stepping back from March 1
// finds 29 days in a leap year's February. The date must be valid on entry.
void MoveBackOneDay(OVValue::DateParts& d)
{
    if (--d.day >= 1)
        return;
    if (--d.month < 1) {
        d.month = 12;
        --d.year;
    }
    d.day = DaysInMonth(d.month, d.year);
}

// The length of the month is tested while month and year still belong to the old day; December 31
// then rolls over to January 1 of the next year.
void MoveForwardOneDay(OVValue::DateParts& d)
{
    if (++d.day <= DaysInMonth(d.month, d.year))
        return;
    d.day = 1;
    if (++d.month > 12) {
        d.month = 1;
        ++d.year;
    }
}

const int kMaxYear = 32767;

bool DatePlusDuration(OVValue::DateParts& d, const OVValue::DurationParts& p)
{
    const OVValue::DateParts start = d;
    // The clock is settled first; its whole days go into the day count further down. At 23:00,
    // adding 2 hours leaves 01:00 and carries 1 day.
    long long seconds = SecondsOfDay(d) + (long long)p.hours * 3600 + (long long)p.minutes * 60 + p.seconds;
    long long carried = seconds / kSecondsPerDay;
    seconds %= kSecondsPerDay;
    d.hour = int(seconds / 3600);
    d.minute = int(seconds / 60 % 60);
    d.second = int(seconds % 60);
    if (!HasDate(d))
        return true; // a time on its own wraps
    // Months are multiplied before the division, so 1 month is 30 days, 2 are 60 and 12 are 365.
    // January 15 plus 1 month is day 45, February 14.
    long long count = DayOfYear(d) + (long long)p.weeks * 7 + (long long)p.months * 365 / 12 + p.days +
                      (long long)p.years * 365 + carried;
    // Count 365 is the last day of the year, not day 0 of the next.
    long long year = d.year + (count - 1) / 365;
    // Tested in the wide type before narrowing. The clock in `d` has changed by now, so callers
    // must drop `d` on false, as Add and Subtract do with their copies.
    if (year > kMaxYear)
        return false;
    d.year = int(year);
    // February 28, 2024 plus 1 day makes count 60, March 1 by the table, which the step back below
    // turns into February 29.
    SetDayOfYear(d, int((count - 1) % 365 + 1));
    // The day count follows a common year, so a date of a leap year moved
    // from February (at any time of day, February 29 included) into March
    // lands one day late.
    if (OVValue::IsLeapYear(d.year) && d.year == start.year && start.month <= 2 && d.month > 2)
        MoveBackOneDay(d);
    return true;
}

bool DateMinusDuration(OVValue::DateParts& d, const OVValue::DurationParts& p)
{
    long long seconds = SecondsOfDay(d) - ((long long)p.hours * 3600 + (long long)p.minutes * 60 + p.seconds);
    int borrowed = 0;
    // Days are borrowed until the clock is non-negative, as the division and remainder below would
    // otherwise give negative parts.
    while (seconds < 0) {
        seconds += kSecondsPerDay;
        ++borrowed;
    }
    d.hour = int(seconds / 3600);
    d.minute = int(seconds / 60 % 60);
    d.second = int(seconds % 60);
    if (!HasDate(d))
        return true;
    // Only year and month of this copy are used, and the clock arithmetic above has not touched
    // them.
    OVValue::DateParts start = d;
    long long count =
        DayOfYear(d) - (long long)p.months * 365 / 12 - borrowed - (long long)p.weeks * 7 - p.days;
    long long year = d.year;
    // Day 0 is the last day of the year before: a count of 0 gives 1 year back and day 365,
    // December 31. A count of -365 goes 2 years back to the same day.
    if (count <= 0) {
        long long years = (-count) / 365 + 1;
        count += years * 365;
        year -= years;
    }
    year -= p.years;
    // Year 0 would read as "no date" in HasDate, so the earliest result is year 1.
    if (year < 1)
        return false;
    d.year = int(year);
    SetDayOfYear(d, int(count));
    // The mirror of the correction in DatePlusDuration: March 1, 2024 less 1 day is day 59,
    // February 28 by the table, and moves on to February 29.
    if (OVValue::IsLeapYear(d.year) && d.year == start.year && start.month > 2 && d.month <= 2)
        MoveForwardOneDay(d);
    return true;
}

OVValue::DurationParts DateDifference(const OVValue::DateParts& a, const OVValue::DateParts& b)
{
    // Putting the later date first leaves nothing negative beyond single borrows. The swapped call
    // cannot swap again, so this recurses once at most.
    if (CompareDateParts(a, b) < 0) {
        OVValue::DurationParts r = DateDifference(b, a);
        r.negative = true;
        return r;
    }
    OVValue::DurationParts r;
    int seconds = SecondsOfDay(a) - SecondsOfDay(b);
    int borrowedDay = 0;
    if (seconds < 0) {
        seconds += kSecondsPerDay;
        borrowedDay = 1;
    }
    int days = DayOfYear(a) - DayOfYear(b) - borrowedDay;
    int borrowedYear = 0;
    // March 1, 2023 less December 30, 2022 is 60 - 364 = -304 days; a borrowed year makes it 61,
    // that is 8 weeks and 5 days with 0 years. Months are not filled in.
    if (days < 0) {
        days += 365;
        borrowedYear = 1;
    }
    int years = a.year - b.year - borrowedYear;
    r.years = uint32_t(years < 0 ? 0 : years);
    r.weeks = uint32_t(days / 7);
    r.days = uint32_t(days % 7);
    r.hours = uint32_t(seconds / 3600);
    r.minutes = uint32_t(seconds / 60 % 60);
    r.seconds = uint32_t(seconds % 60);
    return r;
}

// Low byte first whatever the machine's own order, so the packed layout is the same everywhere.
// Write16 is the counterpart.
uint16_t Read16(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

void Write16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v & 0xFF);
    p[1] = uint8_t(v >> 8);
}

// Reads hour, minute and optional seconds, clamping numbers that are too large. `d` is written
// only at the end, so a refused text leaves it untouched.
bool ParseTime(const char* s, OVValue::DateParts& d)
{
    double v;
    size_t n = ReadNumber(s, v, Range(0, 23));
    if (n == 0)
        return false;
    int hour = int(v);
    s += n;
    // Whatever character follows the hour becomes the separator, and the same one must introduce
    // the seconds. A blank or the end of the text means there are no minutes, and the time is
    // refused.
    char separator = *s;
    if (separator == ' ' || separator == '\0')
        return false;
    ++s;
    n = ReadNumber(s, v, Range(0, 59));
    if (n == 0)
        return false;
    int minute = int(v);
    s += n;
    int second = 0;
    if (*s == separator) {
        ++s;
        n = ReadNumber(s, v, Range(0, 59));
        if (n == 0)
            return false;
        second = int(v);
        s += n;
        // A fourth number, as in "1:02:03:04", is refused.
        if (*s == separator)
            return false;
    }
    while (*s && !IsLetter(*s))
        ++s;
    // The first letter after the numbers decides: "1:05 pm" becomes 13:05 and "12:30 am" becomes
    // 0:30, while 12 pm and hours already above 12 stay.
    if ((*s == 'P' || *s == 'p') && hour < 12)
        hour += 12;
    else if ((*s == 'A' || *s == 'a') && hour == 12)
        hour = 0;
    d.hour = hour;
    d.minute = minute;
    d.second = second;
    return true;
}

// Answers where the date ended, or null when the text is no date.
const char* ParseDate(const char* s, OVValue::DateParts& d)
{
    double v;
    size_t n = ReadNumber(s, v, Range(1, 12));
    if (n == 0)
        return nullptr;
    int month = int(v);
    s += n;
    char separator = *s;
    if (separator == ' ' || separator == '\0')
        return nullptr;
    ++s;
    n = ReadNumber(s, v, Range(1, 31));
    if (n == 0)
        return nullptr;
    int day = int(v);
    s += n;
    // A text without a year, such as "3/5", keeps the year that `d` came in with.
    int year = d.year;
    if (*s == separator) {
        ++s;
        NumberOptions o;
        // No upper limit is set, so that a year that is too large is refused below and not
        // clamped.
        o.hasMin = true;
        n = ReadNumber(s, v, o);
        if (n == 0)
            return nullptr;
        // Tested while still a double, since ReadNumber can return values far beyond the range of
        // int.
        if (v > kMaxYear)
            return nullptr;
        year = int(v);
        // Years below 100 count from 1900: 85 becomes 1985.
        if (year < 100)
            year += 1900;
        s += n;
    }
    // The date is stored from here on, past the last refusal, so a null answer leaves `d` as it
    // was.
    d.month = month;
    // A day past the month's end is the month's last day.
    if (day > DaysInMonth(month, year))
        day = DaysInMonth(month, year);
    d.day = day;
    d.year = year;
    return s;
}

bool ParseDuration(const char* s, OVValue::DurationParts& out)
{
    // One amount is kept for each unit, and a unit named twice keeps its later amount. A number
    // without a unit word takes the unit after the previous one, beginning with years: in "2 hours
    // 30" the 30 is minutes.
    double amounts[7] = {};
    int unit = 0;
    bool negative = false;
    bool any = false;
    NumberOptions options;
    options.negatives = true;
    options.decimals = true;
    while (*s) {
        double v;
        size_t n = ReadNumber(s, v, options);
        if (n == 0)
            break;
        any = true;
        s += n;
        while (*s && !IsLetter(*s) && !IsDigit(*s))
            ++s;
        if (IsLetter(*s)) {
            int matched = MatchUnit(s);
            // An unknown word is skipped, and the number keeps the unit its position gives it.
            if (matched >= 0)
                unit = matched;
        }
        // Nothing is smaller than seconds, so a bare number after them, as in "5 seconds 3", is
        // refused.
        if (unit > 6)
            return false;
        // One negative number makes the whole duration negative, and amounts are kept as
        // magnitudes: "-2 hours 30 minutes" is minus two and a half hours.
        if (v < -0.0000001) {
            amounts[unit] = -v;
            negative = true;
        } else {
            amounts[unit] = v;
        }
        if (unit < 7)
            ++unit;
    }
    if (!any)
        return false;
    OVValue::DurationParts d;
    d.negative = negative;
    bool ok = true;
    // The adders combine overlapping amounts: "1.5 hours 45 minutes" gives 1 hour 30, then 75
    // minutes, and so 2 hours 15 minutes. The call stands before `&& ok` so that it runs even
    // after a failure.
    for (int u = 0; u < 7; ++u)
        ok = AddUnit(d, u, amounts[u]) && ok;
    out = d;
    return ok;
}

void AppendDate(std::string& text, const OVValue::DateParts& d)
{
    char part[64];
    std::snprintf(part, sizeof(part), "%d/%d/%d", d.month, d.day, d.year);
    text += part;
}

void AppendTime(std::string& text, const OVValue::DateParts& d)
{
    char part[64];
    // Hours 0 and 12 both show as 12, with am and pm telling midnight from noon.
    int hour12 = d.hour % 12 == 0 ? 12 : d.hour % 12;
    // The remainders keep each part a single digit, even for the 63 that a six-bit field can hold.
    std::snprintf(part, sizeof(part), "%d:%c%c:%c%c %s", hour12, '0' + d.minute / 10 % 10, '0' + d.minute % 10,
                  '0' + d.second / 10 % 10, '0' + d.second % 10, d.hour < 12 ? "am" : "pm");
    text += part;
}

// Units of zero are left out, so a zero duration adds no unit at all. The sign stands once in
// front, the way ParseDuration reads it back.
void AppendDuration(std::string& text, const OVValue::DurationParts& d)
{
    const uint32_t units[7] = {d.years, d.months, d.weeks, d.days, d.hours, d.minutes, d.seconds};
    if (d.negative)
        text += '-';
    bool first = true;
    for (int u = 0; u < 7; ++u) {
        if (units[u] == 0)
            continue;
        char part[64];
        std::snprintf(part, sizeof(part), "%s%u %s", first ? "" : ", ", unsigned(units[u]),
                      units[u] == 1 ? kUnitSingular[u] : kUnitWords[u]);
        text += part;
        first = false;
    }
}

void AppendDecimal(std::string& text, const OVDecimal& number, int decimals)
{
    // An 18-digit window with an exponent of -128 at most spans some 420
    // characters; padding adds the decimals asked for.
    std::string buffer(size_t(decimals < OVDecimal::kAllDecimals ? decimals : 0) + 512, '\0');
    size_t n = number.FormatDecimal(&buffer[0], buffer.size(), decimals);
    text.append(buffer.data(), n);
}

} // namespace

OVValue OVValue::FromInt(int32_t n, Kind kind)
{
    OVValue v;
    // The kind comes first because SetKind clears the number.
    v.SetKind(kind);
    v.number_.SetInt(n);
    return v;
}

OVValue OVValue::FromBytes(const uint8_t bytes[12])
{
    OVValue v;
    // Overwrites the whole object, flags included, without checking the kind. The class must stay
    // plain data no larger than the 12 bytes passed in.
    std::memcpy(&v, bytes, sizeof(v));
    return v;
}

bool OVValue::IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

bool OVValue::SetKind(int kind)
{
    // The kind has four bits of the flags to itself. A kind outside 0 to 15 is refused and the
    // value stays as it was.
    if (kind < 0 || kind > 15)
        return false;
    number_.Clear();
    // Replaces the flags entirely, so the hidden, assigned and error marks go along with the old
    // number.
    flags_ = uint8_t(kind);
    return true;
}

void OVValue::SetHidden(bool hidden)
{
    flags_ = uint8_t(hidden ? (flags_ | kHidden) : (flags_ & ~kHidden));
}

void OVValue::Assign(const OVValue& other)
{
    *this = other;
    // Set after the copy, which would otherwise overwrite the mark with the other value's flags.
    flags_ |= kAssigned;
}

// The date is four 16-bit words: the signed year; month in bits 0-3 and day in 4-8; hour in bits
// 0-4 and minute in 5-10; second in bits 0-5. March 15 is stored as 3 + 15 * 16 = 243.
OVValue::DateParts OVValue::GetDateParts() const
{
    const uint8_t* p = Payload();
    DateParts d;
    d.year = int16_t(Read16(p));
    uint16_t md = Read16(p + 2);
    uint16_t hm = Read16(p + 4);
    uint16_t s = Read16(p + 6);
    d.month = md & 0xF;
    d.day = (md >> 4) & 0x1F;
    d.hour = hm & 0x1F;
    d.minute = (hm >> 5) & 0x3F;
    d.second = s & 0x3F;
    return d;
}

// Fields are masked to their widths, not checked, so callers must pass parts that are already in
// range.
void OVValue::SetDateParts(const DateParts& d)
{
    uint8_t* p = Payload();
    Write16(p, uint16_t(int16_t(d.year)));
    Write16(p + 2, uint16_t((d.month & 0xF) | ((d.day & 0x1F) << 4)));
    Write16(p + 4, uint16_t((d.hour & 0x1F) | ((d.minute & 0x3F) << 5)));
    Write16(p + 6, uint16_t(d.second & 0x3F));
}

// The duration is three words: years; months in bits 0-3, weeks in 4-9, hours in 10-14; days in
// bits 0-2, minutes in 3-8, seconds in 9-14 and the sign in 15. 2 weeks and 3 hours make the
// second word 32 + 3072 = 3104.
OVValue::DurationParts OVValue::GetDurationParts() const
{
    const uint8_t* p = Payload();
    DurationParts d;
    d.years = Read16(p);
    uint16_t a = Read16(p + 2);
    uint16_t b = Read16(p + 4);
    d.months = a & 0xF;
    d.weeks = (a >> 4) & 0x3F;
    d.hours = (a >> 10) & 0x1F;
    d.days = b & 0x7;
    d.minutes = (b >> 3) & 0x3F;
    d.seconds = (b >> 9) & 0x3F;
    d.negative = (b & 0x8000) != 0;
    return d;
}

bool OVValue::SetDurationParts(const DurationParts& d)
{
    // Refuses what does not fit the bit widths, before anything is written. It does not check
    // calendar ranges: 63 minutes would pass.
    if (d.years > 0xFFFF || d.months > 0xF || d.weeks > 0x3F || d.hours > 0x1F || d.days > 0x7 ||
        d.minutes > 0x3F || d.seconds > 0x3F)
        return false;
    uint8_t* p = Payload();
    Write16(p, uint16_t(d.years));
    Write16(p + 2, uint16_t(d.months | (d.weeks << 4) | (d.hours << 10)));
    Write16(p + 4, uint16_t(d.days | (d.minutes << 3) | (d.seconds << 9) | (d.negative ? 0x8000 : 0)));
    return true;
}

// Reads the text according to the kind already set. A refused date or duration text leaves the
// stored parts alone, because they are written only after parsing has succeeded.
bool OVValue::Parse(const char* text)
{
    if (!text)
        return false;
    int kind = GetKind();
    if (kind <= kPercent)
        return number_.ParseDecimal(text);
    if (kind == kDuration) {
        DurationParts d;
        if (!ParseDuration(text, d))
            return false;
        number_.Clear();
        return SetDurationParts(d);
    }
    if (kind == kDate || kind == kDateTime || kind == kTime) {
        // Starting from the stored parts keeps what the text does not give: the clock for a date,
        // the date for a time, and the year when it is left out.
        DateParts d = GetDateParts();
        const char* rest = text;
        if (kind != kTime) {
            rest = ParseDate(text, d);
            if (!rest)
                return false;
        }
        if (kind == kDate) {
            SetDateParts(d);
            return true;
        }
        bool timeGiven = false;
        for (const char* s = rest; *s; ++s)
            if (IsDigit(*s)) {
                timeGiven = true;
                break;
            }
        // A date and time without any digit after the date means midnight; once there is a digit,
        // the rest must be a proper time.
        if (kind == kDateTime && !timeGiven) {
            d.hour = d.minute = d.second = 0;
        } else if (!ParseTime(rest, d)) {
            return false;
        }
        SetDateParts(d);
        return true;
    }
    return false;
}

// Unlike Parse, this ignores the present kind and makes the value a decimal on success.
bool OVValue::ParseDecimal(const char* text)
{
    if (!text)
        return false;
    while (*text == ' ' || *text == '\t')
        ++text;
    // The whole text must be the number: a slip such as "1O" is refused,
    // not read as 1.
    std::string number;
    const char* s = text;
    if (*s == '-' || *s == '+') {
        if (*s == '-')
            number += '-';
        ++s;
    }
    // At least one digit is needed on either side of the point: ".5" and "5." pass, a lone "."
    // does not.
    bool digits = false;
    while (IsDigit(*s)) {
        number += *s++;
        digits = true;
    }
    if (*s == '.') {
        number += *s++;
        while (IsDigit(*s)) {
            number += *s++;
            digits = true;
        }
    }
    while (*s == ' ' || *s == '\t')
        ++s;
    if (!digits || *s != '\0')
        return false;
    // Built aside so that a refusal leaves this value unchanged.
    OVValue parsed;
    parsed.SetKind(kDecimal);
    if (!parsed.number_.ParseDecimal(number.c_str()))
        return false;
    *this = parsed;
    return true;
}

size_t OVValue::Format(char* buffer, size_t size) const
{
    if (!buffer || size == 0)
        return 0;
    std::string text;
    switch (GetKind()) {
    case kDecimal:
        AppendDecimal(text, number_, OVDecimal::kAllDecimals);
        break;
    case kCurrency:
        text = "$";
        AppendDecimal(text, number_, 2);
        break;
    case kPercent:
        AppendDecimal(text, number_, OVDecimal::kAllDecimals);
        text += '%';
        break;
    case kDuration:
        AppendDuration(text, GetDurationParts());
        break;
    case kDate:
        AppendDate(text, GetDateParts());
        break;
    case kDateTime:
        AppendDate(text, GetDateParts());
        text += ' ';
        AppendTime(text, GetDateParts());
        break;
    case kTime:
        AppendTime(text, GetDateParts());
        break;
    default:
        break;
    }
    // Text that is too long is cut to leave room for the terminator. The answer is the number of
    // characters copied, not the full length.
    size_t count = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
    return count;
}

bool OVValue::Add(const OVValue& b)
{
    int ka = GetKind(), kb = b.GetKind();
    // Relies on the number kinds being numbered up to kPercent. The left operand keeps its own
    // kind, whichever number kind is added.
    if (ka <= kPercent && kb <= kPercent) {
        number_.DecimalAdd(b.number_);
        flags_ |= kAssigned;
        return true;
    }
    if (ka == kDuration && kb == kDuration) {
        bool ok;
        DurationParts r = DurationSum(GetDurationParts(), b.GetDurationParts(), ok);
        if (!ok || !SetDurationParts(r)) {
            SetError();
            return false;
        }
        flags_ |= kAssigned;
        return true;
    }
    // Date and duration may come in either order and the result is a date, so a duration can
    // change its kind here.
    bool dateFirst = IsDateKind() && kb == kDuration;
    bool durationFirst = ka == kDuration && b.IsDateKind();
    if (dateFirst || durationFirst) {
        const OVValue& date = dateFirst ? *this : b;
        DurationParts p = (dateFirst ? b : *this).GetDurationParts();
        DateParts d = date.GetDateParts();
        // The date helpers ignore the sign of a duration, so a negative one is handled by choosing
        // the opposite helper.
        bool ok = p.negative ? DateMinusDuration(d, p) : DatePlusDuration(d, p);
        if (!ok) {
            SetError();
            return false;
        }
        OVValue result = date;
        result.SetDateParts(d);
        // The kind comes from the date, but the hidden and error marks stay those of this value,
        // even when the date was the right operand.
        result.flags_ = uint8_t((date.flags_ & kKindMask) | (flags_ & (kHidden | kError)));
        *this = result;
        flags_ |= kAssigned;
        return true;
    }
    SetError();
    return false;
}

bool OVValue::Subtract(const OVValue& b)
{
    int ka = GetKind(), kb = b.GetKind();
    if (ka <= kPercent && kb <= kPercent) {
        number_.DecimalSubtract(b.number_);
        flags_ |= kAssigned;
        return true;
    }
    if (ka == kDuration && kb == kDuration) {
        bool ok;
        DurationParts r = DurationDifference(GetDurationParts(), b.GetDurationParts(), ok);
        if (!ok || !SetDurationParts(r)) {
            SetError();
            return false;
        }
        flags_ |= kAssigned;
        return true;
    }
    // The difference of two dates is a duration, so this value changes its kind and keeps only its
    // hidden and error marks.
    if (IsDateKind() && b.IsDateKind()) {
        DurationParts r = DateDifference(GetDateParts(), b.GetDateParts());
        uint8_t keep = uint8_t(flags_ & (kHidden | kError));
        // A date packs eight bytes and a duration writes only six, so the old contents are cleared
        // first.
        number_.Clear();
        if (!SetDurationParts(r)) {
            SetError();
            return false;
        }
        flags_ = uint8_t(kDuration | keep | kAssigned);
        return true;
    }
    // Only a date less a duration is defined; a duration less a date falls through to the error
    // below.
    if (IsDateKind() && kb == kDuration) {
        DurationParts p = b.GetDurationParts();
        DateParts d = GetDateParts();
        bool ok = p.negative ? DatePlusDuration(d, p) : DateMinusDuration(d, p);
        if (!ok) {
            SetError();
            return false;
        }
        SetDateParts(d);
        flags_ |= kAssigned;
        return true;
    }
    SetError();
    return false;
}

bool OVValue::Multiply(const OVValue& b)
{
    if (!IsDecimalKind() || !b.IsDecimalKind()) {
        SetError();
        return false;
    }
    number_.DecimalMultiply(b.number_);
    flags_ |= kAssigned;
    return true;
}

bool OVValue::Divide(const OVValue& b)
{
    if (!IsDecimalKind() || !b.IsDecimalKind()) {
        SetError();
        return false;
    }
    number_.DecimalDivide(b.number_);
    // Tested after the division so that the number already has its mark; the value is not flagged
    // as assigned in this case.
    if (b.number_.IsZero())
        return false; // the decimal carries the divide-by-zero mark
    flags_ |= kAssigned;
    return true;
}

OVValue OVValue::Sum(const OVValue& b) const
{
    OVValue copy = *this;
    // The answer of Add is dropped; a failure shows as the error mark on the returned copy.
    copy.Add(b);
    return copy;
}

OVValue OVValue::Quotient(const OVValue& b) const
{
    OVValue copy = *this;
    copy.Divide(b);
    return copy;
}

bool OVValue::IsGreater(const OVValue& b) const
{
    // Other kinds answer false here and in IsLess, so two false answers do not prove equality.
    return IsDecimalKind() && b.IsDecimalKind() && number_.IsGreater(b.number_);
}

bool OVValue::IsLess(const OVValue& b) const
{
    return IsDecimalKind() && b.IsDecimalKind() && number_.IsLess(b.number_);
}

int OVValue::CompareDate(const OVValue& b) const
{
    // Reads both payloads as dates without checking the kinds, so the caller must make sure of
    // them. Answers 1, 0 or -1, with the time of day deciding between equal days.
    return CompareDateParts(GetDateParts(), b.GetDateParts());
}
