// The text of a number, date or time of a field: its sign by the number
// format's negative style, the prefix and suffix of currencies and percents,
// and the decimal places and thousands separators of numbers.
#pragma once

#include <cstdint>
#include <string>

class OVValue;
struct OVNumberFormat;

class FieldValueFormatter {
public:
    // Formats `value` of a field of `type` (a formula field's result type)
    // with `format` (null for none) into `text`; true when the value is to
    // be drawn in red. A negative value shows its sign once.
    static bool Format(const OVValue& value, uint16_t type, const OVNumberFormat* format, std::string& text);

    // The digits of a decimal value with the format's places (cut, not
    // rounded) and separators; a percent keeps its "%" after the fraction.
    static std::string DecimalPlaces(const OVValue& value, const OVNumberFormat& format, bool percent);

    // The value's own text without a sign.
    static std::string UnsignedText(const OVValue& value);
    static bool IsNegative(const OVValue& value);
};
