#include "lib1.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <limits>
#include <system_error>

namespace bramoli {

std::string ShortStr(const std::string& s) {
    return s.size() <= ShortStringMax ? s : s.substr(0, ShortStringMax);
}

std::string ErrorNumberText(int n) {
    return "Error #" + std::to_string(n);
}

namespace {

constexpr int SignificantCount = 18;

// The digits of a finite |x| rounded to 18 significant ones, and the decimal exponent of the first
// digit. The rounding to the wanted number of places is then done on these digits, half away from
// zero, so that 0.285 shows as 0.29 and 2.5 as 3 with no decimals, as users read them.
struct Digits {
    char d[SignificantCount]; // value = d[0].d[1..17] * 10^exp
    int exp = 0;
};

__extension__ typedef unsigned __int128 Wide;

// 5^27 is the largest power of five that keeps a 64-bit mantissa times it within 128 bits; 10^38 the
// largest power of ten below 2^127.
constexpr int MaxPow5 = 27;
constexpr int MaxPow10 = 38;

template <class T, int N> constexpr std::array<T, N + 1> Powers(T base) {
    std::array<T, N + 1> p{};
    p[0] = 1;
    for (int i = 1; i <= N; ++i)
        p[static_cast<std::size_t>(i)] = p[static_cast<std::size_t>(i) - 1] * base;
    return p;
}
constexpr auto Pow5 = Powers<uint64_t, MaxPow5>(5);
constexpr auto Pow10 = Powers<Wide, MaxPow10>(10);

// mantissa * 2^shift * 10^k as its integer part and how the fraction compares with one half (-1, 0,
// 1), computed exactly in 128 bits; false when the numbers do not fit.
bool ScaledExactly(uint64_t mantissa, int shift, int k, Wide& q, int& fraction) {
    if (k >= 0) {
        if (k > MaxPow5)
            return false;
        const Wide scaled = static_cast<Wide>(mantissa) * Pow5[static_cast<std::size_t>(k)];
        const int s = shift + k; // the product is scaled * 2^s
        if (s >= 0) {
            if (s > 63)
                return false;
            q = scaled << s;
            fraction = -1;
            return true;
        }
        if (s < -127)
            return false;
        const Wide low = scaled & ((static_cast<Wide>(1) << -s) - 1);
        const Wide half = static_cast<Wide>(1) << (-s - 1);
        q = scaled >> -s;
        fraction = low < half ? -1 : low > half ? 1 : 0;
        return true;
    }
    // A value of 10^18 or more: divide by 10^-k (and by 2^-shift for the few with a binary fraction).
    if (-k > MaxPow10 || shift > 63 || shift < -63)
        return false;
    const Wide num = static_cast<Wide>(mantissa) << std::max(shift, 0);
    Wide den = Pow10[static_cast<std::size_t>(-k)];
    if (shift < 0) {
        if (den >> (127 + shift) != 0)
            return false;
        den <<= -shift;
    }
    q = num / den;
    const Wide low = num - q * den;
    fraction = low < den - low ? -1 : low > den - low ? 1 : 0;
    return true;
}

// |x| = mantissa * 2^shift (top mantissa bit set) to 18 significant digits by exact integer
// arithmetic, ties to the even neighbour as the library conversion rounds; for the values whose
// scaled products fit in 128 bits (about 1e-10 up to 1e38). Returns false for the others.
bool ExactDigits(uint64_t mantissa, int shift, Digits& r) {
    constexpr uint64_t Lowest = 100000000000000000ULL; // 10^17
    constexpr uint64_t Limit = 10 * Lowest;
    // |x| lies in [2^(shift+63), 2^(shift+64)): a guess of the decimal exponent that is right or one
    // too small.
    int exp = static_cast<int>(std::floor((shift + 63) * 0.30102999566398119521));
    Wide q = 0;
    int fraction = 0;
    if (!ScaledExactly(mantissa, shift, SignificantCount - 1 - exp, q, fraction))
        return false;
    if (q >= Limit) {
        ++exp;
        if (!ScaledExactly(mantissa, shift, SignificantCount - 1 - exp, q, fraction))
            return false;
    }
    if (q < Lowest || q >= Limit)
        return false;
    auto n = static_cast<uint64_t>(q);
    if (fraction > 0 || (fraction == 0 && (n & 1) != 0))
        ++n;
    if (n == Limit) {
        n = Lowest;
        ++exp;
    }
    for (int i = SignificantCount; i-- > 0;) {
        r.d[i] = static_cast<char>('0' + n % 10);
        n /= 10;
    }
    r.exp = exp;
    return true;
}

// A positive finite x as mantissa * 2^shift with the top bit of the 64-bit mantissa set. The x87
// 80-bit format is read from its bytes (the integer bit is stored), as converting such a real to an
// integer is slow; other formats of at most 64 mantissa bits go through frexp. False for the rest and
// for the subnormals of the 80-bit format.
bool SplitReal(Real x, uint64_t& mantissa, int& shift) {
    using Limits = std::numeric_limits<Real>;
    if constexpr (Limits::digits == 64 && Limits::max_exponent == 16384 &&
                  std::endian::native == std::endian::little) {
        unsigned char bytes[sizeof(Real)];
        std::memcpy(bytes, &x, sizeof bytes);
        std::memcpy(&mantissa, bytes, sizeof mantissa);
        const int biased = (bytes[8] | (bytes[9] & 0x7F) << 8);
        shift = biased - 16383 - 63;
        return biased != 0 && (mantissa >> 63) != 0;
    } else if constexpr (Limits::digits <= 64) {
        int e = 0;
        const Real fraction = std::frexp(x, &e); // x = fraction * 2^e, fraction in [0.5, 1)
        mantissa = static_cast<uint64_t>(std::ldexp(fraction, 64));
        shift = e - 64;
        return true;
    } else {
        return false;
    }
}

Digits SignificantDigits(Real ax) {
    Digits r;
    if (ax == 0) {
        std::fill(std::begin(r.d), std::end(r.d), '0');
        return r;
    }
    uint64_t mantissa = 0;
    int shift = 0;
    if (SplitReal(ax, mantissa, shift) && ExactDigits(mantissa, shift, r))
        return r;
    char buf[64];
    const auto res =
        std::to_chars(buf, buf + sizeof buf, ax, std::chars_format::scientific, SignificantCount - 1);
    // "d.ddddddddddddddddde+XX"
    r.d[0] = buf[0];
    std::copy(buf + 2, buf + SignificantCount + 1, r.d + 1);
    const char* e = buf + SignificantCount + 2;
    const bool negative = *e == '-';
    int exp = 0;
    std::from_chars(e + 1, res.ptr, exp);
    r.exp = negative ? -exp : exp;
    return r;
}

// Rounds the first `keep` (< 18) digits half up into out; returns the number of digits written, which
// is keep + 1 when a carry ran past the first digit ("999" -> "1000").
int RoundedDigits(const Digits& dg, int keep, char* out) {
    std::copy(dg.d, dg.d + keep, out + 1);
    out[0] = '0';
    if (dg.d[keep] >= '5') {
        int i = keep;
        while (out[i] == '9')
            out[i--] = '0';
        ++out[i];
    }
    if (out[0] == '1')
        return keep + 1;
    std::copy(out + 1, out + keep + 1, out);
    return keep;
}

std::string FormatFixed(bool neg, const Digits& dg, int decimals) {
    decimals = std::max(decimals, 0);
    // N = round(|x| * 10^decimals): `head` digits followed by `zeros` zeros.
    const long keep = static_cast<long>(dg.exp) + 1 + decimals;
    char rounded[SignificantCount + 1];
    const char* head = rounded;
    long headSize = 1;
    long zeros = 0;
    if (keep < 0) {
        rounded[0] = '0';
    } else if (keep == 0) {
        rounded[0] = dg.d[0] >= '5' ? '1' : '0';
    } else if (keep < SignificantCount) {
        headSize = RoundedDigits(dg, static_cast<int>(keep), rounded);
    } else {
        head = dg.d;
        headSize = SignificantCount;
        zeros = keep - SignificantCount;
    }
    if (head[0] == '0') // only a value that rounds to zero here starts with a zero
        neg = false;    // no "-0.00"
    const long size = headSize + zeros;
    const long width = std::max(size, static_cast<long>(decimals) + 1);
    const long pad = width - size;
    std::string out(static_cast<std::size_t>((neg ? 1 : 0) + width + (decimals > 0 ? 1 : 0)), '0');
    char* p = out.data();
    if (neg)
        *p++ = '-';
    const long point = width - decimals;
    for (long i = 0; i < width; ++i) {
        if (i == point)
            *p++ = '.';
        const long j = i - pad;
        *p++ = j >= 0 && j < headSize ? head[j] : '0';
    }
    return out;
}

std::string FormatExponent(bool neg, const Digits& dg, int decimals) {
    const int shown = std::max(decimals, 1);
    const int keep = shown + 1; // the mantissa's digits
    int exp = dg.exp;
    char rounded[SignificantCount + 1];
    const char* m = rounded;
    if (keep < SignificantCount) {
        if (RoundedDigits(dg, keep, rounded) > keep)
            ++exp; // "9.99" became "10.0": one digit more, shown as 1.00 times the next power
    } else {
        m = dg.d;
    }
    if (m[0] == '0') { // only zero has a zero first digit
        exp = 0;
        neg = false;
    }
    // The exponent has at least two digits: four, of which at most two leading zeros are dropped.
    char expDigits[8];
    const auto expEnd = std::to_chars(expDigits, expDigits + sizeof expDigits, exp < 0 ? -exp : exp).ptr;
    const long expSize = expEnd - expDigits;
    const long mantissaSize = decimals <= 0 ? 1 : 1 + keep; // a single digit, or digit "." decimals
    std::string out(static_cast<std::size_t>((neg ? 1 : 0) + mantissaSize + 2 + std::max(expSize, 2L)), '0');
    char* p = out.data();
    if (neg)
        *p++ = '-';
    *p++ = m[0];
    if (decimals > 0) {
        *p++ = '.';
        for (int i = 1; i < keep; ++i)
            *p++ = i < SignificantCount ? m[i] : '0';
    }
    *p++ = 'E';
    *p++ = exp < 0 ? '-' : '+';
    if (expSize < 2)
        ++p; // the leading zero
    std::copy(expDigits, expEnd, p);
    return out;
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

namespace {

// trunc(n - ln(a) / 2.3025) as the 80-bit arithmetic gives it. The double logarithm is several times
// faster and gives the same whole number unless n - ln(a) / 2.3025 lies within a hair of one (their
// difference is below 1e-12), where the 80-bit one decides.
Real TruncatedDecimals(Real a, int n) {
    if (a >= DBL_MIN && a <= DBL_MAX) {
        const double d = n - std::log(static_cast<double>(a)) / 2.3025;
        if (std::fabs(d - std::round(d)) > 1e-9)
            return std::trunc(d);
    }
    return std::trunc(static_cast<Real>(n) - std::log(a) / 2.3025L);
}

} // namespace

RealFormat ChooseRealFormat(Real value, int n) {
    RealFormat r{true, 1};
    if (value == 0)
        return r;
    const Real a = std::fabs(value);
    if (a <= 1e-5L)
        return {false, static_cast<int16_t>(n - 1)};
    const Real t = TruncatedDecimals(a, n);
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

bool TryParseReal(const std::string& text, Real& value) {
    return ConvertReal(text, value) == 0;
}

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
    case 1:
        ok = x > L;
        break;
    case 2:
        ok = x >= L;
        break;
    case 3:
    case 6:
        ok = L <= x && x <= U;
        break;
    case 4:
        ok = x <= U;
        break;
    case 5:
        ok = L < x && x < U;
        break;
    case 65:
        ok = L <= x && x < U;
        break;
    default:
        break;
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

Real Log10(Real x) {
    return std::log(x) / 2.3025851L;
}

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
    case 0:
        return "Arial";
    case 2:
        return "MS Sans Serif";
    case 3:
        return "Terminal";
    case 4:
        return "Times New Roman";
    default:
        return "Courier New";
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
