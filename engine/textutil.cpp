/*
 * Small text helpers used across the engine: ASCII upper-casing, blank tests and word splitting,
 * the rules for names, strict parsing of deck numbers, and number formatting for column files and
 * messages. A blank is a space, tab, CR, form feed or vertical tab, and never a newline.
 * FormatColumnReal writes a fixed eight-digit scientific form, through a fast exact path with
 * to_chars as the fallback.
 */
#include "textutil.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace zephor {

std::string UpperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view TrimBlanks(std::string_view text) {
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && IsBlank(text[b]))
        ++b;
    while (e > b && IsBlank(text[e - 1]))
        --e;
    return text.substr(b, e - b);
}

// Blanks only separate words: leading, trailing and repeated blanks never produce an empty word.
std::vector<std::string_view> SplitWords(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsBlank(text[i]))
            ++i;
        const std::size_t start = i;
        while (i < text.size() && !IsBlank(text[i]))
            ++i;
        if (i > start)
            words.push_back(text.substr(start, i - start));
    }
    return words;
}

// Only ASCII letters can start a name; digits and '_' may follow, so "_X" and "1A" are not valid
// names.
bool IsNameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsNameChar(char c) {
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '_';
}

bool IsValidName(std::string_view text) {
    if (text.empty() || !IsNameStart(text.front()))
        return false;
    for (char c : text)
        if (!IsNameChar(c))
            return false;
    return true;
}

std::optional<double> ParseReal(std::string_view token) {
    // from_chars takes no leading "+" and accepts "inf", "nan" and hexadecimal forms only by request;
    // a deck number starts with a digit or a point after its optional sign.
    if (!token.empty() && token.front() == '+')
        token.remove_prefix(1);
    std::string_view body = token;
    // The sign is stripped only to test the first character, so "-inf" and "-" are rejected while
    // "-.5" passes on to from_chars.
    if (!body.empty() && body.front() == '-')
        body.remove_prefix(1);
    if (body.empty() || !((body.front() >= '0' && body.front() <= '9') || body.front() == '.'))
        return std::nullopt;
    double value = 0;
    const auto [end, ec] =
        std::from_chars(token.data(), token.data() + token.size(), value, std::chars_format::general);
    // A value out of range such as "1E400" fails through ec, and trailing text such as "1.5X"
    // fails the end check.
    if (ec != std::errc() || end != token.data() + token.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<long long> ParseInteger(std::string_view token) {
    if (!token.empty() && token.front() == '+')
        token.remove_prefix(1);
    long long value = 0;
    // from_chars handles a leading minus itself; an empty token, trailing text or a value beyond
    // long long gives nullopt.
    const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (ec != std::errc() || token.empty() || end != token.data() + token.size())
        return std::nullopt;
    return value;
}

namespace {

std::size_t FormatColumnRealSlow(double value, char* buffer) {
    // Precision 7 gives eight significant digits: 1234.5 becomes "1.2345000e+03", and the loop
    // below turns the e into E.
    const auto [end, ec] = std::to_chars(buffer, buffer + 32, value, std::chars_format::scientific, 7);
    if (ec != std::errc()) {
        static constexpr char kZero[] = "0.0000000E+00";
        std::copy(kZero, kZero + sizeof kZero - 1, buffer);
        return sizeof kZero - 1;
    }
    // The 'e' sits near the end of the text, so the scan goes backward from there.
    for (char* p = end - 1; p > buffer; --p) {
        if (*p == 'e') {
            *p = 'E';
            break;
        }
    }
    return static_cast<std::size_t>(end - buffer);
}

} // namespace

std::size_t FormatColumnReal(double value, char* buffer) {
    // Fast path for 1e-15 <= |value| < 1e20: m = |value| * 10^(7 - exponent) is formed exactly as a
    // sum of two doubles (an exact power of ten and fma), so the eight digits are rounded exactly;
    // values next to a rounding tie and all others go through to_chars. Column files hold millions of
    // numbers, and to_chars with a precision is several times slower.
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const double a = std::fabs(value);
    if (a == 0) {
        static constexpr char kZero[] = "-0.0000000E+00";
        const bool negative = std::signbit(value);
        const char* from = negative ? kZero : kZero + 1;
        // Both forms share one text: a negative zero takes all 14 characters, and a positive zero
        // skips the '-' and takes 13.
        const std::size_t n = sizeof kZero - (negative ? 1 : 2);
        std::copy(from, from + n, buffer);
        return n;
    }
    // NaN fails both comparisons, so it takes the slow path too, as do infinities and values
    // outside the fast range.
    if (!(a >= 1e-15 && a < 1e20))
        return FormatColumnRealSlow(value, buffer);
    // log10 can be off by one near a power of ten, and the loop corrects it: a head below 1e7
    // means the exponent was too high, a head of 1e8 or more means it was too low. For 1234.5,
    // exponent 3 gives k = 4 and head 12345000.
    int exponent = static_cast<int>(std::floor(std::log10(a)));
    double whole = 0;
    double fraction = 0;
    bool found = false;
    for (int attempt = 0; attempt < 3 && !found; ++attempt) {
        const int k = 7 - exponent;
        // kPowers stops at 1e22, so a larger shift goes to to_chars.
        if (k > 22 || k < -22)
            return FormatColumnRealSlow(value, buffer);
        double head = 0;
        double tail = 0; // m = head + tail, tail small
        if (k >= 0) {
            head = a * kPowers[k];
            tail = std::fma(a, kPowers[k], -head);
        } else {
            const double p = kPowers[-k];
            head = a / p;
            tail = std::fma(-head, p, a) / p;
        }
        if (head < 1e7)
            --exponent;
        else if (head >= 1e8)
            ++exponent;
        else {
            whole = std::trunc(head);
            fraction = (head - whole) + tail;
            // tail can be negative or push the sum past 1, so whole and fraction are adjusted
            // until fraction lies in [0, 1).
            if (fraction < 0) {
                whole -= 1;
                fraction += 1;
            } else if (fraction >= 1) {
                whole += 1;
                fraction -= 1;
            }
            found = whole >= 1e7 && whole < 1e8;
            if (!found)
                return FormatColumnRealSlow(value, buffer);
        }
    }
    // When fraction is within 1e-6 of one half, the rounding is left to to_chars.
    if (!found || std::fabs(fraction - 0.5) < 1e-6)
        return FormatColumnRealSlow(value, buffer);
    auto digits = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
    // Rounding 99999999.6 up gives nine digits; this turns them into 1.0000000 with the exponent
    // one higher.
    if (digits == 100000000) {
        digits = 10000000;
        ++exponent;
    }
    char* p = buffer;
    if (value < 0)
        *p++ = '-';
    char d[8];
    for (int i = 7; i >= 0; --i) {
        d[i] = static_cast<char>('0' + digits % 10);
        digits /= 10;
    }
    *p++ = d[0];
    *p++ = '.';
    for (int i = 1; i < 8; ++i)
        *p++ = d[i];
    *p++ = 'E';
    *p++ = exponent < 0 ? '-' : '+';
    // In the fast range the exponent lies between -15 and 20, so two digits always suffice.
    const int e = exponent < 0 ? -exponent : exponent;
    *p++ = static_cast<char>('0' + e / 10);
    *p++ = static_cast<char>('0' + e % 10);
    return static_cast<std::size_t>(p - buffer);
}

std::string ShortReal(double value) {
    // A negative zero reads as 0 in every message ("LN of a number that is not positive (0)").
    if (value == 0)
        value = 0;
    char buffer[40];
    // Without a precision, to_chars writes the shortest text that reads back to the same double:
    // 0.1 gives "0.1" and 1e21 gives "1e+21", shown as "1E+21".
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc())
        return "?";
    std::string text(buffer, end);
    for (char& c : text)
        if (c == 'e')
            c = 'E';
    return text;
}

std::string Excerpt(std::string_view text, std::size_t max) {
    if (text.size() <= max)
        return std::string(text);
    // A longer text is cut to max characters with "..." added, so the result can be max + 3
    // characters long.
    return std::string(text.substr(0, max)) + "...";
}

} // namespace zephor
