// The 12-byte typed value of the fields database: numbers, currencies and
// percents (exact decimals), dates, times and durations. Stored inside field
// records as its raw bytes, so the layout is a file format:
//   byte 0      flags: kind in bits 0-3, bit 5 assigned, bit 6 hidden, bit 7 error
//   bytes 1-9   payload by kind (decimal, date or duration)
//   bytes 10-11 not used, kept as they are
#pragma once

#include "model/OVDecimal.h"

#include <cstddef>
#include <cstdint>

class OVValue {
public:
    enum Kind : int {
        kDecimal = 0,
        kCurrency = 1,
        kPercent = 2,
        kDateTime = 3,
        kDate = 4,
        kTime = 5,
        kDuration = 6,
    };
    enum FlagBits : uint8_t {
        kKindMask = 0x0F,
        kAssigned = 0x20,
        kHidden = 0x40,
        kError = 0x80,
    };
    static constexpr size_t kFormatSize = 256;

    // Date payload: year 0 means no date; month and day 0 mean none.
    struct DateParts {
        int year = 0;
        int month = 0, day = 0;
        int hour = 0, minute = 0, second = 0;
    };
    // Duration payload, each unit on its own.
    struct DurationParts {
        uint32_t years = 0;
        uint32_t months = 0, weeks = 0, hours = 0;
        uint32_t days = 0, minutes = 0, seconds = 0;
        bool negative = false;
    };

    OVValue() = default;
    static OVValue FromInt(int32_t n, Kind kind = kDecimal);
    static OVValue FromBytes(const uint8_t bytes[12]);
    static bool IsLeapYear(int year);

    int GetKind() const { return flags_ & kKindMask; }
    bool SetKind(int kind);
    uint8_t FlagByte() const { return flags_; }
    bool IsError() const { return (flags_ & kError) != 0; }
    void SetError() { flags_ |= kError; }
    bool IsHidden() const { return (flags_ & kHidden) != 0; }
    void SetHidden(bool hidden);
    bool IsDecimalKind() const { return GetKind() <= kPercent; }
    bool IsDateKind() const { return GetKind() >= kDateTime && GetKind() <= kTime; }

    void Assign(const OVValue& other);
    void CopyValue(const OVValue& other) { *this = other; }

    // Sets the payload from text by the value's kind; false when the text
    // does not fit (the payload may then be partly filled).
    bool Parse(const char* text);
    // A signed decimal number with '.' (blanks around it allowed) as a value
    // of decimal kind. False, with the value as it was, for any other text.
    bool ParseDecimal(const char* text);
    // The text form, at most size - 1 characters and a terminator.
    size_t Format(char* buffer, size_t size = kFormatSize) const;

    // In place; false, with the error bit set, for pairings of kinds that
    // have no meaning. Success sets the assigned bit.
    bool Add(const OVValue& b);
    bool Subtract(const OVValue& b);
    bool Multiply(const OVValue& b);
    bool Divide(const OVValue& b);
    OVValue Sum(const OVValue& b) const;
    OVValue Quotient(const OVValue& b) const;

    // Decimal kinds only; false when either value is of another kind.
    bool IsGreater(const OVValue& b) const;
    bool IsLess(const OVValue& b) const;
    // Dates, times and dates with times: -1, 0 or 1.
    int CompareDate(const OVValue& b) const;

    DateParts GetDateParts() const;
    void SetDateParts(const DateParts& parts);
    DurationParts GetDurationParts() const;
    // False when a unit does not fit its stored width.
    bool SetDurationParts(const DurationParts& parts);

    OVDecimal& Number() { return number_; }
    const OVDecimal& Number() const { return number_; }
    const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(this); }

private:
    uint8_t* Payload() { return number_.Bytes(); }
    const uint8_t* Payload() const { return number_.Bytes(); }

    uint8_t flags_ = 0;
    OVDecimal number_;
    uint8_t unused_[2] = {};
};
static_assert(sizeof(OVValue) == 12, "a field value is stored as 12 bytes");
