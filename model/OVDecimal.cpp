/*
 * Does exact base-1000 arithmetic, comparison and text conversion on numbers packed into nine
 * bytes. The operations unpack a number into a Work with Load, compute there and pack the outcome
 * with Store; both operands are loaded before anything is stored, so a number may be combined with
 * itself. Digits are addressed by position rather than by slot, because the window of six groups
 * slides along the number when SetDigitGroup needs room. Trouble is reported through flag bits
 * kept in the number itself, so the arithmetic methods return nothing.
 */
#include "model/OVDecimal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The unpacked form every operation works on; packed back once at the end.
struct Work {
    int g[OVDecimal::kGroups] = {};
    int e = 0;
    unsigned flags = 0;

    bool Negative() const { return (flags & OVDecimal::kNegative) != 0; }
    void SetNegative(bool negative)
    {
        flags = negative ? (flags | OVDecimal::kNegative) : (flags & ~unsigned(OVDecimal::kNegative));
    }
    bool IsZero() const
    {
        for (int v : g)
            if (v != 0)
                return false;
        return true;
    }
    void ClearGroups()
    {
        for (int& v : g)
            v = 0;
    }
    // The group at position p, 0 outside the window.
    int At(int p) const
    {
        // With e = 1, position 0 is g[1] and position -1 is g[0].
        int i = p + e;
        return (i >= 0 && i < OVDecimal::kGroups) ? g[i] : 0;
    }
    int Lowest() const { return -e; }
    int Highest() const { return OVDecimal::kGroups - 1 - e; }

    // Answers false, with the overflow flags set, when e leaves its range.
    bool AddExponent(int delta)
    {
        int next = e + delta;
        if (next < OVDecimal::kMinExponent || next > OVDecimal::kMaxExponent) {
            flags |= OVDecimal::kOverflow;
            return false;
        }
        e = next;
        return true;
    }

    // Adds one to the lowest group, whatever position that group stands for. The carry runs
    // through groups at 999: six groups of 999 at e = 0 become a single 1 in the top group at e =
    // -1, which is 1000 to the sixth.
    void Increment()
    {
        for (int i = 0; i < OVDecimal::kGroups; ++i) {
            if (g[i] < 999) {
                ++g[i];
                return;
            }
            g[i] = 0;
        }
        // The carry left the top group: the window moves down one group.
        if (e == OVDecimal::kMinExponent) {
            flags |= OVDecimal::kOverflow;
            return;
        }
        g[OVDecimal::kGroups - 1] = 1;
        --e;
    }

    // Moves the groups up n slots without touching e, so by itself this multiplies the number by
    // 1000 per slot and loses the top n groups. A caller that wants the value kept must raise e by
    // n and first make sure those groups are zero. The loop runs from the top so that a group is
    // read before it is overwritten.
    void ShiftUp(int n)
    {
        if (n <= 0)
            return;
        for (int i = OVDecimal::kGroups - 1; i >= 0; --i)
            g[i] = i - n >= 0 ? g[i - n] : 0;
    }

    // Drops the lowest n groups, again leaving e to the caller. The highest dropped group decides
    // the rounding: 445 or more adds one to the new lowest group. Beyond six slots there is no
    // such group and nothing is rounded.
    void ShiftDown(int n)
    {
        if (n <= 0)
            return;
        int dropped = n - 1 < OVDecimal::kGroups ? g[n - 1] : 0;
        for (int i = 0; i < OVDecimal::kGroups; ++i)
            g[i] = i + n < OVDecimal::kGroups ? g[i + n] : 0;
        if (dropped > 444)
            Increment();
    }

    // Inside the window v is simply written. Below it, the groups slide up if the top has empty
    // room; above it, they slide down and the lowest are dropped, so high digits win over low
    // ones. Starting from 5 at e = 0, storing 250 at position -1 slides the 5 to g[1], makes e 1
    // and puts 250 in g[0], giving 5.250.
    void SetDigitGroup(int p, int v)
    {
        long i = long(p) + e;
        // A zero outside the window already reads as zero through At, so moving the window for it
        // could only cost digits.
        if (v == 0 && (i < 0 || i >= OVDecimal::kGroups))
            return;
        if (i < 0) {
            long need = -i;
            // Sliding up needs as many empty groups at the top as the distance. Otherwise v is
            // given up, and only a group directly below the window can still round the lowest one.
            for (long k = 0; k < need && k < OVDecimal::kGroups; ++k) {
                if (g[OVDecimal::kGroups - 1 - k] != 0) {
                    flags |= OVDecimal::kLostDigits;
                    if (i == -1 && v > 444)
                        Increment();
                    return;
                }
            }
            if (e + need > OVDecimal::kMaxExponent) {
                flags |= OVDecimal::kOverflow;
                return;
            }
            ShiftUp(int(need));
            e += int(need);
        } else if (i >= OVDecimal::kGroups) {
            long n = i - (OVDecimal::kGroups - 1);
            if (e - n < OVDecimal::kMinExponent) {
                flags |= OVDecimal::kOverflow;
                return;
            }
            e -= int(n);
            // A shift past six groups empties the window anyway, so the distance is capped at
            // seven, the first one that rounds nothing.
            ShiftDown(int(std::min<long>(n, OVDecimal::kGroups + 1)));
            // The rounding of the dropped groups may have carried into the
            // group about to be stored: it adds to the value.
            i = long(p) + e;
            int sum = v + ((i >= 0 && i < OVDecimal::kGroups) ? g[i] : 0);
            // Storing 999 where the rounding carried a 1 gives 1000: this group becomes 0 and the
            // 1 goes to the next position, which slides the window once more.
            if (sum >= 1000) {
                g[i] = sum - 1000;
                SetDigitGroup(p + 1, 1);
                return;
            }
            v = sum;
        }
        i = long(p) + e;
        if (i >= 0 && i < OVDecimal::kGroups)
            g[i] = v;
    }
};

Work Load(const OVDecimal& d)
{
    Work w;
    for (int i = 0; i < OVDecimal::kGroups; ++i)
        w.g[i] = d.GetGroup(i);
    w.e = d.Exponent();
    w.flags = d.Flags();
    return w;
}

void Store(const Work& w, OVDecimal& d)
{
    for (int i = 0; i < OVDecimal::kGroups; ++i)
        d.SetGroup(i, w.g[i]);
    d.SetGroup(OVDecimal::kFlagGroup, int(w.flags & 0xF));
    int e = w.e;
    if (e < OVDecimal::kMinExponent || e > OVDecimal::kMaxExponent) {
        d.SetGroup(OVDecimal::kFlagGroup, int((w.flags | OVDecimal::kOverflow) & 0xF));
        return;
    }
    d.SetExponent(e);
}

// Compares the two numbers position by position from the top: -1, 0 or 1.
int CompareMagnitudes(const Work& a, const Work& b)
{
    // The range spans both windows, and At answers 0 outside each, so 5 held as {5} at e = 0
    // equals 5 held as {0, 5} at e = 1.
    int high = std::max(a.Highest(), b.Highest());
    int low = std::min(a.Lowest(), b.Lowest());
    for (int p = high; p >= low; --p) {
        int x = a.At(p), y = b.At(p);
        if (x != y)
            return x > y ? 1 : -1;
    }
    return 0;
}

int Compare(const Work& a, const Work& b, bool magnitudes)
{
    if (!magnitudes) {
        // A zero counts as positive whatever its sign bit says.
        bool an = a.Negative() && !a.IsZero();
        bool bn = b.Negative() && !b.IsZero();
        if (an != bn)
            return an ? -1 : 1;
        int c = CompareMagnitudes(a, b);
        return an ? -c : c;
    }
    return CompareMagnitudes(a, b);
}

const int kCarryLimit = 10000;

// |a| + |b| into a; a keeps its sign.
void AddMagnitudes(Work& a, const Work& b)
{
    int carry = 0;
    int p = b.Lowest();
    // Walks b's six groups by position, since storing into a may slide its window and change a.e
    // midway. For 999 + 2, position 0 gets 1 and the carry puts 1 at position 1.
    for (int k = 0; k < OVDecimal::kGroups; ++k, ++p) {
        int sum = a.At(p) + b.At(p) + carry;
        a.SetDigitGroup(p, sum % 1000);
        carry = sum / 1000;
    }
    // b is used up here, but a carry may still run on through a's higher groups.
    for (int k = 0; carry != 0 && k < kCarryLimit; ++k, ++p) {
        int sum = a.At(p) + carry;
        a.SetDigitGroup(p, sum % 1000);
        carry = sum / 1000;
    }
}

// a becomes |big| - |small| (|big| > |small|), with the given sign and a's
// other flags.
void SubtractMagnitudes(Work& a, const Work& big, const Work& small, bool negative)
{
    unsigned flags = a.flags;
    // a may be the same object as big or small, so the result is built in r and assigned last.
    Work r = big;
    r.flags = flags;
    int borrow = 0;
    int p = std::min(big.Lowest(), small.Lowest());
    int top = small.Highest();
    // Goes on until small has no more groups and nothing is borrowed; |big| > |small| ensures the
    // borrow is paid back. For 1000 - 1, position 0 gives -1, stored as 999 with a borrow, and
    // position 1 gives 1 - 0 - 1 = 0.
    for (int k = 0; k < kCarryLimit && (p <= top || borrow != 0); ++k, ++p) {
        int d = r.At(p) - small.At(p) - borrow;
        borrow = 0;
        if (d < 0) {
            d += 1000;
            borrow = 1;
        }
        r.SetDigitGroup(p, d);
    }
    r.SetNegative(negative);
    a = r;
}

// a + b where b's sign is the one given.
void AddSigned(Work& a, const Work& b, bool bNegative)
{
    // b's sign comes separately so that a subtraction can flip it without altering b. Equal signs
    // add; opposite signs take the smaller magnitude from the larger, whose sign wins.
    if (a.Negative() == bNegative) {
        AddMagnitudes(a, b);
        return;
    }
    int c = CompareMagnitudes(a, b);
    if (c == 0) {
        // Equal magnitudes cancel to a fresh zero, without a sign or earlier flags.
        a = Work();
        return;
    }
    if (c > 0)
        SubtractMagnitudes(a, a, b, a.Negative());
    else
        SubtractMagnitudes(a, b, a, bNegative);
}

// A fixed-width base-1000 integer for the long division, least significant
// group first.
struct Wide {
    // Eight groups leave room to spare: a normalised divisor has six, and both the divisor times
    // 999 and the remainder after ShiftUpOne need at most seven.
    static constexpr int kSize = 8;
    int g[kSize] = {};

    int Compare(const Wide& o) const
    {
        for (int i = kSize - 1; i >= 0; --i)
            if (g[i] != o.g[i])
                return g[i] > o.g[i] ? 1 : -1;
        return 0;
    }
    Wide Times(int n) const
    {
        Wide r;
        long long carry = 0;
        for (int i = 0; i < kSize; ++i) {
            long long v = (long long)g[i] * n + carry;
            r.g[i] = int(v % 1000);
            carry = v / 1000;
        }
        return r;
    }
    // Needs o to be no larger than this number, as a borrow left over at the top is dropped.
    void Subtract(const Wide& o)
    {
        int borrow = 0;
        for (int i = 0; i < kSize; ++i) {
            int d = g[i] - o.g[i] - borrow;
            borrow = d < 0;
            g[i] = d < 0 ? d + 1000 : d;
        }
    }
    void ShiftUpOne()
    {
        for (int i = kSize - 1; i > 0; --i)
            g[i] = g[i - 1];
        g[0] = 0;
    }
    bool IsZero() const
    {
        for (int v : g)
            if (v)
                return false;
        return true;
    }
};

// The largest q in 0-999 with divisor * q <= remainder.
int QuotientPlace(const Wide& remainder, const Wide& divisor)
{
    int low = 0, high = 999;
    while (low < high) {
        // The middle is rounded up on purpose: with low 998 and high 999, a middle of 998 could
        // set low to 998 again and never finish.
        int mid = (low + high + 1) / 2;
        if (divisor.Times(mid).Compare(remainder) <= 0)
            low = mid;
        else
            high = mid - 1;
    }
    return low;
}

// Slides the number up until its top group is non-zero and counts the matching exponent in a long,
// as it can pass 127. w.e is left behind, so the caller must use exponent from here on. A zero
// would loop for ever and has to be ruled out first.
void Normalise(Work& w, long& exponent)
{
    exponent = w.e;
    while (w.g[OVDecimal::kGroups - 1] == 0) {
        w.ShiftUp(1);
        ++exponent;
    }
}

} // namespace

int OVDecimal::GetGroup(int i) const
{
    // The two words start at odd offsets, so they are copied out rather than read through a
    // uint32_t pointer, which would need alignment.
    uint32_t w1, w2;
    std::memcpy(&w1, bytes_ + 1, 4);
    std::memcpy(&w2, bytes_ + 5, 4);
    if (i >= 0 && i < 3)
        return int((w1 >> (10 * i)) & 0x3FF);
    if (i >= 3 && i < 6)
        return int((w2 >> (10 * (i - 3))) & 0x3FF);
    // Bits 0 and 1 sit on top of the second word, bits 2 and 3 on top of the first: overflow, 7,
    // is stored as 3 and 1.
    if (i == kFlagGroup)
        return int((w2 >> 30) | ((w1 >> 30) << 2));
    return 0;
}

// Cuts v to ten bits without comparing it with 999, so the caller must pass a proper group. An
// index outside 0-6 changes nothing.
void OVDecimal::SetGroup(int i, int v)
{
    uint32_t w1, w2;
    std::memcpy(&w1, bytes_ + 1, 4);
    std::memcpy(&w2, bytes_ + 5, 4);
    uint32_t value = uint32_t(v);
    if (i >= 0 && i < 3) {
        w1 = (w1 & ~(0x3FFu << (10 * i))) | ((value & 0x3FF) << (10 * i));
    } else if (i >= 3 && i < 6) {
        w2 = (w2 & ~(0x3FFu << (10 * (i - 3)))) | ((value & 0x3FF) << (10 * (i - 3)));
    } else if (i == kFlagGroup) {
        w2 = (w2 & 0x3FFFFFFFu) | ((value & 3) << 30);
        w1 = (w1 & 0x3FFFFFFFu) | (((value >> 2) & 3) << 30);
    } else {
        return;
    }
    std::memcpy(bytes_ + 1, &w1, 4);
    std::memcpy(bytes_ + 5, &w2, 4);
}

void OVDecimal::SetExponent(int e)
{
    if (e < kMinExponent || e > kMaxExponent) {
        SetGroup(kFlagGroup, int(Flags() | kOverflow));
        return;
    }
    bytes_[0] = uint8_t(int8_t(e));
}

void OVDecimal::SetNegative(bool negative)
{
    unsigned f = Flags();
    SetGroup(kFlagGroup, int(negative ? (f | kNegative) : (f & ~unsigned(kNegative))));
}

void OVDecimal::Clear()
{
    std::memset(bytes_, 0, sizeof(bytes_));
}

void OVDecimal::SetDigitGroup(int p, int v)
{
    Work w = Load(*this);
    w.SetDigitGroup(p, v);
    Store(w, *this);
}

void OVDecimal::ShiftUp(int n)
{
    Work w = Load(*this);
    w.ShiftUp(n);
    Store(w, *this);
}

void OVDecimal::ShiftDown(int n)
{
    Work w = Load(*this);
    w.ShiftDown(n);
    Store(w, *this);
}

void OVDecimal::Increment()
{
    Work w = Load(*this);
    w.Increment();
    Store(w, *this);
}

void OVDecimal::SetInt(int32_t n)
{
    Work w;
    // Widened first, because negating -2147483648 does not fit in 32 bits. -1234567 becomes the
    // groups 567, 234 and 1 with the sign flag.
    long long v = n;
    if (v < 0) {
        w.flags |= kNegative;
        v = -v;
    }
    if (v > 999999999)
        w.SetDigitGroup(3, int(v / 1000000000));
    w.SetDigitGroup(2, int(v / 1000000 % 1000));
    w.SetDigitGroup(1, int(v / 1000 % 1000));
    w.SetDigitGroup(0, int(v % 1000));
    Store(w, *this);
}

int32_t OVDecimal::ToInt() const
{
    Work w = Load(*this);
    // Three groups come to at most 999999999, which fits the result; 1234567890 answers 234567890.
    return w.At(0) + w.At(1) * 1000 + w.At(2) * 1000000;
}

bool OVDecimal::ParseDecimal(const char* text)
{
    Clear();
    if (!text)
        return false;
    Work w;
    const char* s = text;
    if (*s == '-') {
        w.flags |= kNegative;
        ++s;
    }
    const char* intStart = s;
    while (*s >= '0' && *s <= '9')
        ++s;
    const char* intEnd = s;
    const char* decStart = s;
    const char* decEnd = s;
    if (*s == '.') {
        decStart = ++s;
        while (*s >= '0' && *s <= '9')
            ++s;
        decEnd = s;
    }
    size_t intCount = size_t(intEnd - intStart);
    size_t decCount = size_t(decEnd - decStart);
    if (intCount == 0 && decCount == 0)
        return false;

    // Decimals are grouped from the point: the last three is filled with
    // zeros on the right. Stored lowest first.
    size_t decGroups = (decCount + 2) / 3;
    // Groups far below the first significant digit cannot reach the result
    // but would push the exponent out of range: only a few are kept for the
    // rounding.
    long highest = 0;
    bool significant = false;
    // Finds the position of the first non-zero digit. In "0012345" the 1 has index 2 of 7, so (7 -
    // 2 - 1) / 3 = 1, the thousands; in ".0004" the 4 gives -(3 / 3 + 1) = -2.
    for (size_t k = 0; k < intCount && !significant; ++k)
        if (intStart[k] != '0') {
            highest = long((intCount - k - 1) / 3);
            significant = true;
        }
    for (size_t k = 0; k < decCount && !significant; ++k)
        if (decStart[k] != '0') {
            highest = -long(k / 3 + 1);
            significant = true;
        }
    // With zeros only there is nothing to place, but a minus sign is still stored; Compare treats
    // such a zero as positive.
    if (!significant) {
        Store(w, *this);
        return true;
    }
    const long kRoundingGroups = 12;
    long keep = std::max(0L, kRoundingGroups - highest);
    if (long(decGroups) > keep)
        decGroups = size_t(keep);
    // Groups go in from the lowest up, so that in a full window a higher group pushes out the
    // lowest one with rounding; in the other order the later groups would be refused as lost
    // digits. For "1234.5", 500 goes to position -1, then 234 to 0 and 1 to 1.
    for (size_t k = decGroups; k > 0; --k) {
        size_t first = (k - 1) * 3;
        int v = 0;
        for (size_t j = 0; j < 3; ++j) {
            size_t at = first + j;
            v = v * 10 + (at < decCount ? decStart[at] - '0' : 0);
        }
        w.SetDigitGroup(-int(k), v);
    }
    // Integer digits from the last one backwards, in threes.
    size_t position = 0;
    for (size_t end = intCount; end > 0; ++position) {
        size_t begin = end >= 3 ? end - 3 : 0;
        int v = 0;
        for (size_t j = begin; j < end; ++j)
            v = v * 10 + (intStart[j] - '0');
        w.SetDigitGroup(int(position), v);
        end = begin;
    }
    Store(w, *this);
    return true;
}

size_t OVDecimal::FormatDecimal(char* buffer, size_t length, int decimals) const
{
    if (!buffer || length < 2)
        return 0;
    Work w = Load(*this);
    std::string text;
    if (w.IsZero()) {
        text = "0";
        if (decimals >= 0 && decimals < kAllDecimals) {
            text += '.';
            text.append(size_t(decimals), '0');
        }
    } else {
        int high = -1, low = -1;
        for (int i = kGroups - 1; i >= 0; --i)
            if (w.g[i] != 0) {
                if (high < 0)
                    high = i;
                low = i;
            }
        int highPosition = high - w.e;
        int lowPosition = low - w.e;
        // Below 1 the empty groups after the point must be written out: 0.000005 starts at
        // position -2, so "0." is followed by "000" and then "005".
        if (highPosition < 0) {
            text = "0.";
            for (int p = -1; p > highPosition; --p)
                text += "000";
        }
        char group[8];
        for (int p = highPosition; p >= lowPosition; --p) {
            int v = w.At(p);
            // Only a leading integer group goes without padding; 1005 has to print as 1 and 005.
            if (p == highPosition && p >= 0)
                std::snprintf(group, sizeof(group), "%d", v);
            else
                std::snprintf(group, sizeof(group), "%03d", v);
            text += group;
            if (p == 0)
                text += '.';
        }
        // Empty groups down to the units still count: a lone 5 at position 2 prints as 5000000.
        for (int p = lowPosition - 1; p >= 0; --p) {
            text += "000";
            if (p == 0)
                text += '.';
        }
        if (decimals >= kAllDecimals || decimals < 0) {
            // The last group printed is not zero, so at most two zeros can trail: 12.500 becomes
            // 12.5.
            for (int k = 0; k < 2 && !text.empty() && text.back() == '0' && lowPosition < 0; ++k)
                text.pop_back();
            if (!text.empty() && text.back() == '.')
                text.pop_back();
        } else {
            // A fixed number of decimals is padded or cut, not rounded: 1.999 with two decimals
            // gives 1.99.
            size_t point = text.find('.');
            if (point == std::string::npos) {
                point = text.size();
                text += '.';
            }
            size_t have = text.size() - point - 1;
            if (have < size_t(decimals))
                text.append(size_t(decimals) - have, '0');
            else
                text.resize(point + 1 + size_t(decimals));
        }
    }
    size_t count = std::min(text.size(), length - 1);
    std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
    return count;
}

bool OVDecimal::IsZero() const
{
    return Load(*this).IsZero();
}

bool OVDecimal::IsEqual(const OVDecimal& b, bool magnitudes) const
{
    return Compare(Load(*this), Load(b), magnitudes) == 0;
}

bool OVDecimal::IsGreater(const OVDecimal& b, bool magnitudes) const
{
    return Compare(Load(*this), Load(b), magnitudes) > 0;
}

bool OVDecimal::IsLess(const OVDecimal& b, bool magnitudes) const
{
    return Compare(Load(*this), Load(b), magnitudes) < 0;
}

void OVDecimal::DecimalAdd(const OVDecimal& b, bool negate)
{
    Work a = Load(*this);
    Work wb = Load(b);
    AddSigned(a, wb, wb.Negative() != negate);
    Store(a, *this);
}

void OVDecimal::DecimalSubtract(const OVDecimal& b, bool negate)
{
    Work a = Load(*this);
    Work wb = Load(b);
    // Subtracting 3 compares false with false, so the 3 goes in as negative; with negate set, b's
    // own sign stands and the call adds.
    AddSigned(a, wb, wb.Negative() == negate);
    Store(a, *this);
}

void OVDecimal::DecimalMultiply(const OVDecimal& b)
{
    Work a = Load(*this);
    Work wb = Load(b);
    bool negative = a.Negative() != wb.Negative();
    // Products land in slots 0 to 10; the two slots above take the carries.
    long long partial[13] = {};
    for (int i = 0; i < kGroups; ++i)
        for (int j = 0; j < kGroups; ++j)
            partial[i + j] += (long long)a.g[i] * wb.g[j];
    for (int k = 0; k < 12; ++k) {
        partial[k + 1] += partial[k] / 1000;
        partial[k] %= 1000;
    }
    int top = -1;
    for (int k = 12; k >= 0; --k)
        if (partial[k] != 0) {
            top = k;
            break;
        }
    Work r;
    r.flags = a.flags;
    if (top < 0) {
        r = Work();
        Store(r, *this);
        return;
    }
    // Keeps the six highest groups. For 2.5 times 4, the groups 500 and 2 at e = 1 give 2000 and
    // 8, carried to 0 and 10. So top is 1, the 10 lands in g[5], and the exponent 1 + 0 - 1 + 5 =
    // 5 puts it at position 0.
    for (int i = 0; i < kGroups; ++i) {
        int k = top - 5 + i;
        r.g[i] = k >= 0 ? int(partial[k]) : 0;
    }
    // The sign must be set before any overflow is flagged: kOverflow contains the sign bit, so
    // clearing the sign afterwards would turn 7 into 6 and HasOverflowed would answer false.
    r.SetNegative(negative);
    long exponent = long(a.e) + wb.e - top + 5;
    if (exponent < kMinExponent || exponent > kMaxExponent) {
        r.flags |= kOverflow;
        // On overflow the number keeps its old digits and exponent and gains only the flags.
        Work keep = a;
        keep.flags = r.flags;
        Store(keep, *this);
        return;
    }
    r.e = int(exponent);
    if (top - 6 >= 0 && partial[top - 6] > 444)
        r.Increment();
    Store(r, *this);
}

void OVDecimal::MultiplyBySmall(uint32_t n)
{
    if (n >= 1000000)
        n = 999999;
    Work w = Load(*this);
    long long carry = 0;
    // With n below 1000000 the carry out of the top group is below 1000000 too, hence two spare
    // groups. When they are used, the window slides by one or two and the lowest groups are cut
    // off without rounding.
    int wide[kGroups + 2] = {};
    for (int i = 0; i < kGroups; ++i) {
        long long v = (long long)w.g[i] * n + carry;
        wide[i] = int(v % 1000);
        carry = v / 1000;
    }
    wide[kGroups] = int(carry % 1000);
    wide[kGroups + 1] = int(carry / 1000);
    int extra = wide[kGroups + 1] ? 2 : (wide[kGroups] ? 1 : 0);
    if (extra && !w.AddExponent(-extra)) {
        Store(w, *this);
        return;
    }
    for (int i = 0; i < kGroups; ++i)
        w.g[i] = wide[i + extra];
    Store(w, *this);
}

void OVDecimal::DecimalDivide(const OVDecimal& b)
{
    Work a = Load(*this);
    Work wb = Load(b);
    if (wb.IsZero()) {
        a.flags |= kDivideByZero;
        Store(a, *this);
        return;
    }
    bool negative = a.Negative() != wb.Negative();
    if (a.IsZero()) {
        Clear();
        return;
    }
    long dividendExponent, divisorExponent;
    Normalise(a, dividendExponent);
    Normalise(wb, divisorExponent);

    Wide remainder, divisor;
    for (int i = 0; i < kGroups; ++i) {
        remainder.g[i] = a.g[i];
        divisor.g[i] = wb.g[i];
    }
    // Place 0 is the whole quotient of the normalised numbers (below 1000);
    // places 1-5 follow, and place 6 decides the rounding of place 5.
    int place[7] = {};
    // Long division, one base-1000 digit per turn; it ends early when nothing remains, leaving the
    // later places at 0. For 2 / 3, place 0 is 0 and the other six are 666, so place 6 rounds the
    // last stored group to 667.
    for (int k = 0; k < 7 && !remainder.IsZero(); ++k) {
        place[k] = QuotientPlace(remainder, divisor);
        remainder.Subtract(divisor.Times(place[k]));
        remainder.ShiftUpOne();
    }
    // The 5 is there because place 0 goes into g[5]: with equal exponents it has to stand at
    // position 0.
    long exponent = dividendExponent - divisorExponent + 5;
    Work r;
    r.flags = a.flags;
    if (exponent < kMinExponent || exponent > kMaxExponent) {
        // Loaded afresh because Normalise has moved a's groups without updating a.e.
        r = Load(*this);
        r.flags |= kOverflow;
        Store(r, *this);
        return;
    }
    r.e = int(exponent);
    r.g[5] = place[0];
    for (int k = 1; k <= 5; ++k)
        r.g[5 - k] = place[k];
    r.SetNegative(negative);
    if (place[6] > 444)
        r.Increment();
    Store(r, *this);
}
