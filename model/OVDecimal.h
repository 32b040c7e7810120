// An exact decimal number: six base-1000 digit groups and a signed decimal
// exponent packed into 9 bytes, the payload of a number, currency or percent
// field value. Stored layout (little-endian):
//   byte 0      exponent E (groups of decimals that are stored)
//   bytes 1-4   W1: groups 0, 1, 2 in 10-bit slots, flag bits 2 and 3 on top
//   bytes 5-8   W2: groups 3, 4, 5 in 10-bit slots, flag bits 0 and 1 on top
// Group 0 is the least significant; the digit group at position p (0 units,
// 1 thousands, -1 the first three decimals) is group p + E.
#pragma once

#include <cstddef>
#include <cstdint>

class OVDecimal {
public:
    static constexpr int kGroups = 6;
    static constexpr int kFlagGroup = 6;
    static constexpr int kMinExponent = -128;
    static constexpr int kMaxExponent = 127;
    // Formatting with more decimals than this writes every digit there is.
    static constexpr int kAllDecimals = 10000;

    enum Flag : unsigned {
        kNegative = 1,
        kDivideByZero = 3, // negative and bit 1
        kLostDigits = 4,
        kOverflow = 7,
    };

    OVDecimal() = default;

    int GetGroup(int i) const;  // 0-5; 6 answers the four flag bits
    void SetGroup(int i, int v);
    int Exponent() const { return int8_t(bytes_[0]); }
    void SetExponent(int e);    // out of range sets the overflow flags
    unsigned Flags() const { return unsigned(GetGroup(kFlagGroup)); }
    bool IsNegative() const { return (Flags() & kNegative) != 0; }
    bool HasOverflowed() const { return (Flags() & kOverflow) == kOverflow; }
    bool DividedByZero() const { return (Flags() & kDivideByZero) == kDivideByZero && !HasOverflowed(); }
    bool LostDigits() const { return (Flags() & kLostDigits) != 0; }
    void SetNegative(bool negative);
    void Clear();

    // Stores v at position p, moving the window of groups when needed.
    void SetDigitGroup(int p, int v);
    void ShiftUp(int n);
    void ShiftDown(int n);      // rounds on the highest dropped group
    void Increment();

    void SetInt(int32_t n);
    // The units, thousands and millions only; higher positions, decimals and
    // the sign are ignored.
    int32_t ToInt() const;

    // "-"? digits ["." digits]; any other character ends the number. False
    // and zero when there is no digit.
    bool ParseDecimal(const char* text);
    // Never writes a sign. Writes at most length - 1 characters and the
    // terminator; nothing when length < 2. Answers the characters written.
    size_t FormatDecimal(char* buffer, size_t length, int decimals) const;

    bool IsZero() const;
    bool IsEqual(const OVDecimal& b, bool magnitudes = false) const;
    bool IsGreater(const OVDecimal& b, bool magnitudes = false) const;
    bool IsLess(const OVDecimal& b, bool magnitudes = false) const;

    void DecimalAdd(const OVDecimal& b, bool negate = false);
    void DecimalSubtract(const OVDecimal& b, bool negate = false);
    void DecimalMultiply(const OVDecimal& b);
    void DecimalDivide(const OVDecimal& b);
    void MultiplyBySmall(uint32_t n); // n below 1000000

    const uint8_t* Bytes() const { return bytes_; }
    uint8_t* Bytes() { return bytes_; }

private:
    uint8_t bytes_[9] = {};
};
static_assert(sizeof(OVDecimal) == 9, "a decimal is stored as 9 bytes");
