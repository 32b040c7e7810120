/*
 * Turns a field value into display text, following the field type and an optional number format.
 * Format settles the sign first, then adds the prefix, the digits and the suffix, and closes any
 * bracket last. The helpers that write digits leave the sign to it, so a negative value is marked
 * in one place. Nothing is kept between calls: the text goes out through a parameter, and the
 * result says whether it is to be shown in red.
 */
#include "symbols/FieldValueFormatter.h"

#include "model/OVFieldType.h"
#include "model/OVNumberFormat.h"
#include "model/OVValue.h"

#include <cstring>
#include <vector>

namespace {

// A stored 16-byte text, which need not end in a terminator.
std::string StoredText(const char (&field)[16])
{
    size_t length = 0;
    while (length < sizeof(field) && field[length] != '\0')
        ++length;
    return std::string(field, length);
}

bool IsDateType(uint16_t type)
{
    return type == kFieldDate || type == kFieldTime || type == kFieldDateTime;
}

} // namespace

// A zero that carries a minus sign does not count as negative, so it gets no minus, brackets or
// red. Kinds other than decimals and durations are never negative.
bool FieldValueFormatter::IsNegative(const OVValue& value)
{
    if (value.IsDecimalKind())
        return value.Number().IsNegative() && !value.Number().IsZero();
    if (value.GetKind() == OVValue::kDuration)
        return value.GetDurationParts().negative;
    return false;
}

std::string FieldValueFormatter::UnsignedText(const OVValue& value)
{
    char buffer[OVValue::kFormatSize];
    value.Format(buffer, sizeof(buffer));
    std::string text(buffer);
    // A duration writes its own sign; the caller writes it by the format.
    if (value.GetKind() == OVValue::kDuration && !text.empty() && text[0] == '-')
        text.erase(0, 1);
    return text;
}

// Works on the spelled-out text, not the number: all decimals are written first, then cut or
// padded. Digits beyond the wanted places are dropped without rounding, so 2.999 with two places
// gives 2.99.
std::string FieldValueFormatter::DecimalPlaces(const OVValue& value, const OVNumberFormat& format, bool percent)
{
    // Room for the widest decimal the 18-digit window can spell.
    std::vector<char> buffer(1024);
    const size_t written = value.Number().FormatDecimal(buffer.data(), buffer.size(), OVDecimal::kAllDecimals);
    std::string text(buffer.data(), written);

    const int places = format.decimalPlaces;
    // A negative count leaves the decimals as they were written.
    if (places >= 0) {
        const size_t dot = text.find('.');
        if (places > 0) {
            if (dot == std::string::npos) {
                text += '.';
                text.append(size_t(places), '0');
            } else {
                const size_t have = text.size() - dot - 1;
                if (have < size_t(places))
                    text.append(size_t(places) - have, '0');
                // With two places, 3.14159 is cut to 3.14, while 3.1 has first been padded to
                // 3.10. With zero places the branch below removes the point as well.
                text.resize(dot + 1 + size_t(places));
            }
        } else if (dot != std::string::npos) {
            text.resize(dot);
        }
    }

    if (format.thousandsSeparators != 0) {
        const size_t dot = text.find('.');
        const std::string whole = text.substr(0, dot);
        const std::string fraction = dot == std::string::npos ? std::string() : text.substr(dot);
        std::string grouped;
        for (size_t i = 0; i < whole.size(); ++i) {
            grouped += whole[i];
            const size_t right = whole.size() - i - 1;
            // A comma follows a digit when a multiple of three digits remains to its right:
            // 1234567 gets one after the 1 and one after the 4. Testing for more than zero
            // prevents a comma after the last digit.
            if (right > 0 && right % 3 == 0)
                grouped += ',';
        }
        text = grouped + fraction;
    }
    if (percent)
        text += '%';
    return text;
}

bool FieldValueFormatter::Format(const OVValue& value, uint16_t type, const OVNumberFormat* format, std::string& text)
{
    text.clear();
    const bool negative = IsNegative(value);
    if (!format) {
        if (negative)
            text = "-";
        text += UnsignedText(value);
        return false;
    }

    bool red = false;
    bool brackets = false;
    // Dates and times take a plain minus whatever negative style the format names.
    if (negative && IsDateType(type)) {
        text = "-";
    } else if (negative) {
        switch (format->negativeStyle) {
        case OVNumberFormat::kParentheses:
            text = "(";
            brackets = true;
            break;
        case OVNumberFormat::kRed:
            // The text itself carries no sign in this style; only the returned true tells the
            // caller that the value is negative.
            red = true;
            break;
        default:
            // Style 1, and styles a file may hold that mean nothing: a minus.
            text = "-";
            break;
        }
    }

    const bool framed = type == kFieldCurrency || type == kFieldPercent;
    // The prefix goes inside the sign or bracket. With prefix $, no suffix, two places, separators
    // and parentheses, -1234.5 becomes ($1,234.50).
    if (framed)
        text += StoredText(format->prefix);
    const bool decimal = type == kFieldNumber || framed;
    // A percent value gets its % even in a plain number field. A value that is not a decimal falls
    // back to its own text, whatever the field type.
    if (decimal && value.IsDecimalKind())
        text += DecimalPlaces(value, *format, type == kFieldPercent || value.GetKind() == OVValue::kPercent);
    else
        text += UnsignedText(value);
    if (framed)
        text += StoredText(format->suffix);
    if (brackets)
        text += ')';
    return red;
}
