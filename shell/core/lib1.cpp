#include "lib1.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace bramoli {

std::string ShortStr(const std::string& s) { return s.size() <= ShortStringMax ? s : s.substr(0, ShortStringMax); }

std::string ErrorNumberText(int n) { return "Error #" + std::to_string(n); }

namespace {

// The 18 significant decimal digits of |x| (x finite) and the decimal exponent of the first digit.
// Rounding to the wanted number of places is then done on these digits, half away from zero, so that
// 0.285 shows as 0.29 and 2.5 as 3 with no decimals, as users read them.
struct Digits {
    std::string d; // exactly 18 digits
    int exp = 0;   // value = d[0].d[1..] * 10^exp
};

Digits SignificantDigits(Real ax) {
    Digits r;
    if (ax == 0) {
        r.d.assign(18, '0');
        return r;
    }
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, ax, std::chars_format::scientific, 17);
    std::string s(buf, res.ptr);
    const auto e = s.find('e');
    r.d = s.substr(0, 1) + s.substr(2, e - 2);
    r.exp = std::stoi(s.substr(e + 1));
    return r;
}

// Rounds the leading `keep` digits half up; returns true when a carry made the number one digit longer.
bool RoundDigits(std::string& digits, std::size_t keep) {
    if (keep >= digits.size()) {
        digits.append(keep - digits.size(), '0');
        return false;
    }
    const bool up = digits[keep] >= '5';
    digits.resize(keep);
    if (!up)
        return false;
    for (std::size_t i = keep; i-- > 0;) {
        if (digits[i] == '9') {
            digits[i] = '0';
        } else {
            ++digits[i];
            return false;
        }
    }
    digits.insert(digits.begin(), '1');
    return true;
}

std::string FormatFixed(bool neg, const Digits& dg, int decimals) {
    decimals = std::max(decimals, 0);
    // N = round(|x| * 10^decimals) as a digit string.
    const long keep = static_cast<long>(dg.exp) + 1 + decimals;
    std::string n;
    if (keep < 0) {
        n = "0";
    } else if (keep == 0) {
        n = dg.d[0] >= '5' ? "1" : "0";
    } else {
        n = dg.d;
        RoundDigits(n, static_cast<std::size_t>(keep));
    }
    if (n.size() < static_cast<std::size_t>(decimals) + 1)
        n.insert(0, static_cast<std::size_t>(decimals) + 1 - n.size(), '0');
    const auto firstNonZero = n.find_first_not_of('0');
    if (firstNonZero == std::string::npos)
        neg = false; // no "-0.00"
    if (decimals > 0)
        n.insert(n.size() - static_cast<std::size_t>(decimals), ".");
    return neg ? "-" + n : n;
}

std::string FormatExponent(bool neg, Digits dg, int decimals) {
    const int shown = std::max(decimals, 1);
    std::string m = dg.d;
    if (RoundDigits(m, static_cast<std::size_t>(shown) + 1)) {
        m.pop_back();
        ++dg.exp;
    }
    if (m.find_first_not_of('0') == std::string::npos) {
        dg.exp = 0;
        neg = false;
    }
    std::string out = (neg ? "-" : "") + m.substr(0, 1) + "." + m.substr(1);
    std::string expDigits = std::to_string(std::abs(dg.exp));
    if (expDigits.size() < 4)
        expDigits.insert(0, 4 - expDigits.size(), '0');
    // At most two leading zeros of the four exponent digits go: E+0002 -> E+02, E+0123 -> E+123.
    for (int i = 0; i < 2 && expDigits.size() > 1 && expDigits[0] == '0'; ++i)
        expDigits.erase(0, 1);
    if (decimals <= 0)
        out.erase(out.size() - 2); // a single-digit mantissa: drop "." and the one decimal
    return out + "E" + (dg.exp < 0 ? "-" : "+") + expDigits;
}

} // namespace

std::string FormatReal(RealFormat format, Real x) {
    if (x == RealInf)
        return "inf";
    if (x == -RealInf)
        return "-inf";
    if (std::isnan(x))
        return "nan";
    if (std::isinf(x))
        return x > 0 ? "inf" : "-inf";
    const bool neg = std::signbit(x);
    const Digits dg = SignificantDigits(std::fabs(x));
    return format.Fixed ? FormatFixed(neg, dg, format.Decimals) : FormatExponent(neg, dg, format.Decimals);
}

RealFormat ChooseRealFormat(Real value, int n) {
    RealFormat r{true, 1};
    if (value == 0)
        return r;
    const Real a = std::fabs(value);
    if (a <= 1e-5L)
        return {false, static_cast<int16_t>(n - 1)};
    const Real t = std::trunc(static_cast<Real>(n) - std::log(a) / 2.3025L);
    if (t >= 0 && t <= n)
        return {true, static_cast<int16_t>(t)};
    if (a > IntPower(10, n))
        return {true, 0};
    if (a <= IntPower(10, n - 1))
        return {false, static_cast<int16_t>(n - 1)};
    return {true, static_cast<int16_t>(n)};
}

int ConvertReal(const std::string& text, Real& value) {
    value = 0;
    const std::size_t len = text.size();
    std::size_t i = 0;
    while (i < len && text[i] == ' ')
        ++i;
    const std::size_t start = i;
    bool neg = false;
    if (i < len && (text[i] == '+' || text[i] == '-')) {
        neg = text[i] == '-';
        ++i;
    }
    const std::size_t numStart = i;
    std::size_t mantissaDigits = 0;
    while (i < len && std::isdigit(static_cast<unsigned char>(text[i]))) {
        ++i;
        ++mantissaDigits;
    }
    if (i < len && text[i] == '.') {
        ++i;
        while (i < len && std::isdigit(static_cast<unsigned char>(text[i]))) {
            ++i;
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        return static_cast<int>(std::min(i, len)) + 1;
    if (i < len && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < len && (text[i] == '+' || text[i] == '-'))
            ++i;
        std::size_t expDigits = 0;
        while (i < len && std::isdigit(static_cast<unsigned char>(text[i]))) {
            ++i;
            ++expDigits;
        }
        if (expDigits == 0)
            return static_cast<int>(i) + 1;
    }
    const std::size_t numEnd = i;
    while (i < len && text[i] == ' ')
        ++i;
    if (i < len)
        return static_cast<int>(i) + 1;
    // from_chars takes no "+" sign; hand it the unsigned number.
    std::string clean = text.substr(numStart, numEnd - numStart);
    if (clean[0] == '.')
        clean.insert(0, "0");
    Real v = 0;
    auto res = std::from_chars(clean.data(), clean.data() + clean.size(), v);
    if (res.ec == std::errc::result_out_of_range) {
        // Underflow reads as zero; overflow is not a number the program can hold.
        const auto e = clean.find_first_of("eE");
        const bool negativeExponent = e != std::string::npos && e + 1 < clean.size() && clean[e + 1] == '-';
        if (!negativeExponent)
            return static_cast<int>(start) + 1;
        v = 0;
    } else if (res.ec != std::errc() || res.ptr != clean.data() + clean.size()) {
        return static_cast<int>(start) + 1;
    }
    value = neg ? -v : v;
    return 0;
}

bool TryParseReal(const std::string& text, Real& value) { return ConvertReal(text, value) == 0; }

int ValRealText(const std::string& text, Real& value) {
    if (!text.empty() && text.back() == '.')
        return ConvertReal(text + "0", value);
    return ConvertReal(text, value);
}

bool ParseRealInf(const std::string& text, Real& value) {
    const std::string u = UpperCase(text);
    if (u == "INF") {
        value = RealInf;
        return true;
    }
    if (u == "-INF") {
        value = -RealInf;
        return true;
    }
    return TryParseReal(text, value);
}

bool CheckNumericText(const std::string& text, Real L, Real U, int rule, Real& value) {
    value = 0;
    Real x = 0;
    if (rule < 0 || !TryParseReal(text.empty() ? std::string(" ") : text, x))
        return false;
    bool ok = true;
    switch (rule) {
    case 1: ok = x > L; break;
    case 2: ok = x >= L; break;
    case 3:
    case 6: ok = L <= x && x <= U; break;
    case 4: ok = x <= U; break;
    case 5: ok = L < x && x < U; break;
    case 65: ok = L <= x && x < U; break;
    default: break;
    }
    if (ok)
        value = x;
    return ok;
}

std::optional<int> ParseInteger(const std::string& text) {
    const std::string t = TrimmedBoth(text);
    std::size_t i = 0;
    bool neg = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        neg = t[i] == '-';
        ++i;
    }
    if (i >= t.size())
        return std::nullopt;
    long long v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9')
            return std::nullopt;
        v = v * 10 + (t[i] - '0');
        if (v > static_cast<long long>(INT_MAX) + 1)
            return std::nullopt;
    }
    if (neg)
        v = -v;
    if (v > INT_MAX || v < INT_MIN)
        return std::nullopt;
    return static_cast<int>(v);
}

Real IntPower(Real x, int n) {
    Real r = 1;
    if (n > 0) {
        for (int i = 0; i < n; ++i)
            r *= x;
    } else {
        for (int i = 0; i < -n; ++i)
            r /= x;
    }
    return r;
}

Real Log10(Real x) { return std::log(x) / 2.3025851L; }

void TrimBoth(std::string& text) {
    auto isSpace = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    std::size_t b = 0, e = text.size();
    while (b < e && isSpace(text[b]))
        ++b;
    while (e > b && isSpace(text[e - 1]))
        --e;
    text = text.substr(b, e - b);
}

std::string TrimmedBoth(const std::string& text) {
    std::string t = text;
    TrimBoth(t);
    return t;
}

std::string StandardFontName(int index) {
    switch (index) {
    case 0: return "Arial";
    case 2: return "MS Sans Serif";
    case 3: return "Terminal";
    case 4: return "Times New Roman";
    default: return "Courier New";
    }
}

std::string Unquote(const std::string& path) {
    if (!path.empty() && path[0] == '"')
        return path.size() >= 2 ? path.substr(1, path.size() - 2) : std::string();
    return path;
}

bool FileExistsUnquoted(const std::string& path) {
    const std::string p = Unquote(path);
    if (p.empty())
        return false;
    std::error_code ec;
    const auto st = std::filesystem::status(p, ec);
    return !ec && std::filesystem::exists(st) && !std::filesystem::is_directory(st);
}

std::string ParentOfDir(const std::string& dir) {
    std::string d = dir;
    if (d.size() > 1 && (d.back() == '/' || d.back() == '\\'))
        d.pop_back();
    const auto pos = d.find_last_of("/\\");
    if (pos == std::string::npos)
        return d;
    if (pos == 0)
        return d.substr(0, 1);
    return d.substr(0, pos);
}

std::string UpperCase(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

std::string LowerCase(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

} // namespace bramoli
