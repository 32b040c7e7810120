/*
 * Turns typed text into numbers, converts them between units, and gives back either display text
 * or whole points. Each public conversion passes its unit through Normalise first, so an unknown
 * unit acts as pixels throughout. One pixel counts as one point, 72 to the inch.
 */
#include "shell/PreferenceUnits.h"

#include <cmath>
#include <cstdio>

namespace PreferenceUnits {

namespace {

constexpr double kInchesPerPoint = 0.013888889;
constexpr double kCentimetersPerPoint = 0.03527777776895833;
constexpr double kCentimetersPerInch = 2.54;
constexpr double kInchesPerCentimeter = 0.39370078740157477;
constexpr double kPointsPerCentimeter = 28.3464567;

std::string Format(const char* format, double value)
{
    // Longer output is cut to 63 characters and a zero: 1e300 under "%.0f" would need 301 digits.
    char text[64] = {};
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string Whole(double value)
{
    // Far outside what a grid holds: shown as it is, for OK to refuse.
    if (!(value > -1e15 && value < 1e15))
        return Format("%.0f", value);
    char text[32] = {};
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
    return text;
}

} // namespace

int Normalise(int unit) { return unit == kInches || unit == kCentimeters ? unit : kPixels; }

bool ReadNumber(const std::string& text, double& value)
{
    // Text after the number is ignored, so "2.5 cm" reads as 2.5. On failure value keeps what it
    // held.
    return std::sscanf(text.c_str(), "%lf", &value) == 1;
}

std::string Convert(double value, int from, int to)
{
    from = Normalise(from);
    to = Normalise(to);
    double result = value;
    if (to == kInches) {
        if (from == kCentimeters)
            result = value * kInchesPerCentimeter;
        else if (from == kPixels)
            result = value * kInchesPerPoint;
        return Format("%.3f", result);
    }
    if (to == kCentimeters) {
        if (from == kInches)
            result = value * kCentimetersPerInch;
        else if (from == kPixels)
            result = value * kCentimetersPerInch * 0.013888888888888888;
        return Format("%.3f", result);
    }
    // The added 0.5 makes the truncation in Whole round positive values: 1.5 inches give 108.5,
    // shown as 108. Pixels to pixels get no 0.5, so 10.9 shows as 10.
    if (from == kInches)
        result = value * 72 + 0.5;
    else if (from == kCentimeters)
        result = value * 72 * kInchesPerCentimeter + 0.5;
    return Whole(result);
}

std::string ShowPoints(int points, int unit)
{
    switch (Normalise(unit)) {
    case kInches:
        return Format("%f", points * kInchesPerPoint);
    case kCentimeters:
        return Format("%f", points * kCentimetersPerPoint);
    default:
        return Whole(points);
    }
}

long long ToPoints(double value, int unit)
{
    double points = value;
    switch (Normalise(unit)) {
    case kInches:
        points = value * 72 + 0.5;
        break;
    case kCentimeters:
        points = value * kPointsPerCentimeter + 0.5;
        break;
    default:
        break;
    }
    // Written as a negation so that NaN, which fails every comparison, is caught too and takes the
    // negative limit. The cast below would be undefined for such values. The limits, about
    // 1.126e15 either way, lie outside the accepted range.
    if (!(points > -1e15 && points < 1e15))
        return points > 0 ? (1LL << 50) : -(1LL << 50);
    return static_cast<long long>(points);
}

} // namespace PreferenceUnits
