// The straightforward FormatReal and ChooseRealFormat that the product's fast ones must match byte for
// byte: every value goes through the 80-bit conversion of the C++ library, the rounding works on digit
// strings and every format choice takes the 80-bit logarithm. Kept for the comparison test and the
// benchmark only.
#pragma once

#include "lib1.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace reference {

using bramoli::Real;
using bramoli::RealFormat;

// The 18 significant decimal digits of |x| (x finite) and the decimal exponent of the first digit.
struct Digits {
    std::string d; // exactly 18 digits
    int exp = 0;   // value = d[0].d[1..] * 10^exp
};

inline Digits SignificantDigits(Real ax) {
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
inline bool RoundDigits(std::string& digits, std::size_t keep) {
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

inline std::string FormatFixed(bool neg, const Digits& dg, int decimals) {
    decimals = std::max(decimals, 0);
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
        neg = false;
    if (decimals > 0)
        n.insert(n.size() - static_cast<std::size_t>(decimals), ".");
    return neg ? "-" + n : n;
}

inline std::string FormatExponent(bool neg, Digits dg, int decimals) {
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
    for (int i = 0; i < 2 && expDigits.size() > 1 && expDigits[0] == '0'; ++i)
        expDigits.erase(0, 1);
    if (decimals <= 0)
        out.erase(out.size() - 2);
    return out + "E" + (dg.exp < 0 ? "-" : "+") + expDigits;
}

// The text of a finite x from its digits, so that one conversion serves many formats in the tests.
inline std::string FormatFromDigits(RealFormat format, bool neg, const Digits& dg) {
    return format.Fixed ? FormatFixed(neg, dg, format.Decimals) : FormatExponent(neg, dg, format.Decimals);
}

inline std::string FormatReal(RealFormat format, Real x) {
    if (x == bramoli::RealInf)
        return "inf";
    if (x == -bramoli::RealInf)
        return "-inf";
    if (std::isnan(x))
        return "nan";
    if (std::isinf(x))
        return x > 0 ? "inf" : "-inf";
    return FormatFromDigits(format, std::signbit(x), SignificantDigits(std::fabs(x)));
}

// The format choice with the 80-bit logarithm for every value.
inline RealFormat ChooseRealFormat(Real value, int n) {
    RealFormat r{true, 1};
    if (value == 0)
        return r;
    const Real a = std::fabs(value);
    if (a <= 1e-5L)
        return {false, static_cast<int16_t>(n - 1)};
    const Real t = std::trunc(static_cast<Real>(n) - std::log(a) / 2.3025L);
    if (t >= 0 && t <= n)
        return {true, static_cast<int16_t>(t)};
    if (a > bramoli::IntPower(10, n))
        return {true, 0};
    if (a <= bramoli::IntPower(10, n - 1))
        return {false, static_cast<int16_t>(n - 1)};
    return {true, static_cast<int16_t>(n)};
}

} // namespace reference
