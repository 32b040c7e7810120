// The measurement units of the Preferences sheet and the conversions
// between them: grid and tab stop values are stored in points (1/72 inch)
// and shown in inches, centimetres or pixels (points).
#pragma once

#include <string>

namespace PreferenceUnits {

enum Unit { kInches = 1, kCentimeters = 2, kPixels = 3 };

// Reads a number as "%f" does; false when the text does not start with one.
bool ReadNumber(const std::string& text, double& value);
// `value` given in `from` shown in `to`: inches and centimetres with three
// decimals, pixels as a whole number.
std::string Convert(double value, int from, int to);
// A stored value (points) shown in `unit` as the sheet first shows it:
// inches and centimetres with "%f", pixels as a whole number.
std::string ShowPoints(int points, int unit);
// `value` in `unit` as points: inches x 72 and centimetres x 28.3464567,
// each + 0.5 and truncated; pixels truncated.
long long ToPoints(double value, int unit);
// A unit outside 1 to 3 is taken as pixels.
int Normalise(int unit);

} // namespace PreferenceUnits
