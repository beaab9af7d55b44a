/*
 * Converts between doubles and locale-free decimal text. The writers use std::to_chars into one
 * stack buffer with different formats, and PatternText rounds the exact fixed digits by hand. The
 * readers share ScanNumber, which finds where a number ends and its decimal magnitude, and
 * Convert, which calls std::from_chars and uses that magnitude to tell overflow from underflow.
 */
#include "numbertext.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace corvaline {

namespace {

// Enough for any double in fixed notation (the smallest subnormal has 767 significant decimals).
using Buffer = std::array<char, 1100>;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string DropNegativeZero(std::string s) {
    if (s == "-0")
        return "0";
    return s;
}

// Scans a number at text[pos]: [sign] digits [. digits] [e [sign] digits], at least one mantissa digit.
// Returns the end of the number, or pos when there is none. magnitude receives the decimal place of
// the first significant digit plus the exponent, which tells an overflow from an underflow.
std::size_t ScanNumber(std::string_view text, std::size_t pos, long long& magnitude) {
    std::size_t i = pos;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t digits = 0;
    long long wholeSignificant = 0; // digits before the point from the first non-zero one
    long long fractionZeros = 0;    // zeros after the point before the first non-zero digit
    bool seenSignificant = false;
    bool afterPoint = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (IsDigit(c)) {
            ++digits;
            seenSignificant = seenSignificant || c != '0';
            if (!afterPoint && seenSignificant)
                ++wholeSignificant;
            else if (afterPoint && !seenSignificant)
                ++fractionZeros;
        } else if (c == '.' && !afterPoint) {
            afterPoint = true;
        } else {
            break;
        }
    }
    // A sign or point alone, such as "-" or ".", has no digit and is no number.
    if (digits == 0)
        return pos;
    std::size_t end = i;
    long long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        bool negative = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            negative = text[j++] == '-';
        const std::size_t expStart = j;
        while (j < text.size() && IsDigit(text[j])) {
            // Growth stops once the exponent reaches 100000, far beyond any double's exponent, so
            // a long run of exponent digits cannot overflow long long.
            if (exponent < 100000)
                exponent = exponent * 10 + (text[j] - '0');
            ++j;
        }
        // An e without digits is not part of the number: "12e" and "12e+" end before the e and
        // read as 12.
        if (j > expStart) {
            end = j;
            if (negative)
                exponent = -exponent;
        }
    }
    // Example: "0.004e3" has no whole significant digit and two zeros after the point, so
    // magnitude is -2 + 3 = 1; "250" gives 3.
    magnitude = (wholeSignificant > 0 ? wholeSignificant : -fractionZeros) + exponent;
    return end;
}

// Converts the scanned number text[begin, end); a result out of range becomes the largest double of its
// sign (overflow) or zero (underflow).
double Convert(std::string_view text, std::size_t begin, std::size_t end, long long magnitude,
               bool& overflow) {
    overflow = false;
    bool negative = false;
    // The sign is taken off here because std::from_chars rejects a leading "+", and it is put back
    // at the end so a clamped result keeps its sign.
    if (text[begin] == '+') {
        ++begin;
    } else if (text[begin] == '-') {
        negative = true;
        ++begin;
    }
    double value = 0;
    const auto result = std::from_chars(text.data() + begin, text.data() + end, value);
    if (result.ec == std::errc::result_out_of_range) {
        // On out-of-range the magnitude decides: "1e400" has magnitude 401 and is clamped to the
        // largest double, while "1e-400" has -399 and becomes zero.
        if (magnitude > 0) {
            overflow = true;
            value = std::numeric_limits<double>::max();
        } else {
            value = 0;
        }
    }
    return negative ? -value : value;
}

} // namespace

std::string ShortestText(double value) {
    Buffer buf;
    const auto result = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    return std::string(buf.data(), result.ptr);
}

std::string GeneralText(double value) {
    Buffer buf;
    const double magnitude = std::fabs(value);
    // Example: 123.5 stays "123.5", 1e15 becomes "1e+15" and 0.000001 becomes "1e-06"; zero,
    // infinity and NaN always take the fixed format.
    const bool exponentForm = std::isfinite(value) && value != 0 && (magnitude >= 1e15 || magnitude < 1e-5);
    const auto format = exponentForm ? std::chars_format::scientific : std::chars_format::fixed;
    const auto result = std::to_chars(buf.data(), buf.data() + buf.size(), value, format);
    return DropNegativeZero(std::string(buf.data(), result.ptr));
}

std::string SignificantText(double value, int digits) {
    Buffer buf;
    // The general format drops trailing zeros, so 0.1 + 0.2 with 15 digits gives "0.3".
    const auto result =
        std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::general, digits);
    return DropNegativeZero(std::string(buf.data(), result.ptr));
}

std::string PatternText(double value, int numberOfDigits) {
    if (numberOfDigits < 0 || numberOfDigits > 5 || !std::isfinite(value))
        return GeneralText(value);
    // Round the exact shortest decimal digits, so 2.675 shows as 2.68 as a person expects.
    Buffer buf;
    const auto result = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed);
    std::string text(buf.data(), result.ptr);
    const bool negative = !text.empty() && text[0] == '-';
    // The sign is removed so rounding works on the magnitude, which makes halves round away from
    // zero.
    if (negative)
        text.erase(0, 1);
    const std::size_t point = text.find('.');
    std::string whole = point == std::string::npos ? text : text.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
    const std::size_t decimals = static_cast<std::size_t>(numberOfDigits);
    bool roundUp = false;
    if (fraction.size() > decimals) {
        // Only the first dropped digit decides: 2.675 to 2 decimals keeps "67" and rounds up
        // because the next digit is 5.
        roundUp = fraction[decimals] >= '5';
        fraction.resize(decimals);
    }
    fraction.append(decimals - fraction.size(), '0');
    std::string digits = whole + fraction;
    // The carry runs leftward from the last digit; 9.996 to 2 decimals gives "999", which becomes
    // "1000" with a new leading 1, then "10.00".
    if (roundUp) {
        std::size_t i = digits.size();
        while (i > 0) {
            --i;
            if (digits[i] == '9') {
                digits[i] = '0';
            } else {
                ++digits[i];
                break;
            }
            if (i == 0)
                digits.insert(digits.begin(), '1');
        }
    }
    const std::size_t wholeLength = digits.size() - decimals;
    std::string out = digits.substr(0, wholeLength);
    if (decimals > 0)
        out += "." + digits.substr(wholeLength);
    // A value that rounds to all zeros, like -0.004 to 2 decimals, is shown without a minus.
    const bool allZero = digits.find_first_not_of('0') == std::string::npos;
    return (negative && !allZero) ? "-" + out : out;
}

double LenientNumber(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
    long long magnitude = 0;
    const std::size_t end = ScanNumber(text, pos, magnitude);
    if (end == pos)
        return 0;
    bool overflow = false;
    // The overflow flag is not used here, so a too-large number reads as the largest double of its
    // sign.
    return Convert(text, pos, end, magnitude, overflow);
}

std::optional<double> ParseNumber(std::string_view text) {
    std::size_t begin = 0;
    std::size_t last = text.size();
    while (begin < last && IsBlank(text[begin]))
        ++begin;
    while (last > begin && IsBlank(text[last - 1]))
        --last;
    long long magnitude = 0;
    // Scanning only up to the trailing blanks makes end equal last exactly when the whole trimmed
    // text is one number, so "12x" or "1 2" fail.
    const std::size_t end = ScanNumber(text.substr(0, last), begin, magnitude);
    if (end == begin || end != last)
        return std::nullopt;
    bool overflow = false;
    const double value = Convert(text, begin, end, magnitude, overflow);
    // Overflow is rejected while underflow is accepted as zero; text like "inf" or "nan" has no
    // digit and is refused by the scan.
    if (overflow)
        return std::nullopt;
    return value;
}

} // namespace corvaline
