// Common helpers: number formatting and parsing, numeric entry checks, file-name and string helpers.
// Plain C++ (standard library only); no state.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace bramoli {

/// The working real type; files store it as an 80-bit extended real (see realcodec.h).
using Real = long double;

/// 1e99 and -1e99 stand for plus and minus infinity.
inline constexpr Real RealInf = 1e99L;

/// Short strings: fields of stored files and recognised deck lines hold at most this many characters.
inline constexpr std::size_t ShortStringMax = 255;

/// The text cut to at most 255 characters.
std::string ShortStr(const std::string& s);

/// A real format: fixed-point (true) or exponent notation (false), and the number of decimals.
struct RealFormat {
    bool Fixed = true;
    int16_t Decimals = 1;
    bool operator==(const RealFormat&) const = default;
};

/// "Error #" followed by n in decimal.
std::string ErrorNumberText(int n);

/// The text of x: fixed "12.500" or exponent "1.234E+03"; +-1e99 give "inf"/"-inf".
std::string FormatReal(RealFormat format, Real x);

/// A format showing about n significant digits of value.
RealFormat ChooseRealFormat(Real value, int n);

/// The platform real conversion: optional blanks, sign, digits with "." and exponent; the whole text
/// must be a number. Returns the 1-based position of the first offending character, 0 on success.
int ConvertReal(const std::string& text, Real& value);

/// Converts the whole text; true on success.
bool TryParseReal(const std::string& text, Real& value);

/// Like ConvertReal, but a text ending in "." counts as ending in ".0". Returns the error position.
int ValRealText(const std::string& text, Real& value);

/// "INF"/"-INF" (any case) give +-1e99; anything else goes through TryParseReal.
bool ParseRealInf(const std::string& text, Real& value);

/// The range check of numeric entry fields by rule (1: x>L, 2: x>=L, 3/6: L<=x<=U, 4: x<=U,
/// 5: L<x<U, 65: L<=x<U, other: any number; negative rules reject). Empty text is rejected.
/// Returns ok; value is x when ok, else 0.
bool CheckNumericText(const std::string& text, Real L, Real U, int rule, Real& value);

/// The platform integer conversion: a decimal integer of the int range with an optional sign, blanks
/// around it allowed; none for anything else.
std::optional<int> ParseInteger(const std::string& text);

/// x to the power n by repeated multiplication or division.
Real IntPower(Real x, int n);

/// ln(x) / 2.3025851.
Real Log10(Real x);

/// Removes leading and trailing blanks and control characters.
void TrimBoth(std::string& text);
std::string TrimmedBoth(const std::string& text);

/// 0 "Arial", 1 "Courier New", 2 "MS Sans Serif", 3 "Terminal", 4 "Times New Roman", else "Courier New".
std::string StandardFontName(int index);

/// The path without surrounding double quotes (first and last character dropped when it starts with one).
std::string Unquote(const std::string& path);

/// Whether the file named by the unquoted path exists (a regular file or anything but a directory).
bool FileExistsUnquoted(const std::string& path);

/// The directory above dir: "/opt/bramoli/EXE" gives "/opt/bramoli"; "\" is accepted as a separator too.
std::string ParentOfDir(const std::string& dir);

/// Upper-cased copy (ASCII letters only).
std::string UpperCase(std::string s);
/// Lower-cased copy (ASCII letters only).
std::string LowerCase(std::string s);

} // namespace bramoli
