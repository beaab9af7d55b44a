// Number text for the schedule editor: writing and reading plain decimal numbers with "." as the decimal
// separator, independent of any locale.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvaline {

/// The shortest text that reads back to exactly the same double (the form used in schedule files).
std::string ShortestText(double value);

/// The general form shown in number boxes: the shortest exact digits, written plainly unless the number is
/// very large (1e15 and above) or very small (below 1e-5), where the exponent form is used.
std::string GeneralText(double value);

/// Text of value with at most `digits` significant digits (the tip of a dragged slider uses 15).
std::string SignificantText(double value, int digits);

/// value in the display pattern chosen by numberOfDigits: 0 to 5 decimals ("0", "0.0", "0.#0", ...,
/// halves rounded away from zero), any other number the general form.
std::string PatternText(double value, int numberOfDigits);

/// The number at the start of text (blanks, sign, digits, one ".", exponent); 0 when there is none.
/// Never infinite: a number too large for a double gives the largest double of its sign.
double LenientNumber(std::string_view text);

/// The whole text (surrounding blanks allowed) as a finite number; nullopt when it is not one.
std::optional<double> ParseNumber(std::string_view text);

} // namespace corvaline
