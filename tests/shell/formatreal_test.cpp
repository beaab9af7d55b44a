// FormatReal against the straightforward conversion (formatreal_reference.h): the same bytes for
// every value and format. Values are drawn where the fast conversion has its edges: every binary
// exponent, decimal texts read as 80-bit reals, exact ties at the shown digits and at the 18th
// significant digit, the neighbours of decimal rounding boundaries and the ends of the fast range.
#include "formatreal_reference.h"
#include "lib1.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace bramoli;

namespace {

// Compares FormatReal with the reference. Every format is both notations with 0 to 9 decimals and
// one other count (negative, or more decimals than the 18 digits hold). Reports the first few
// differences only, so that a fault does not drown the output.
class Comparer {
public:
    explicit Comparer(uint64_t seed) : rng_(seed) {}
    ~Comparer() { EXPECT_EQ(differences_, 0u) << "of " << compared_ << " texts compared"; }

    /// Every format.
    void CheckAll(Real x) {
        Prepare(x);
        for (int16_t d = 0; d <= 9; ++d) {
            Compare(x, {true, d});
            Compare(x, {false, d});
        }
        const int16_t extra = ExtraDecimals();
        Compare(x, {true, extra});
        Compare(x, {false, extra});
    }

    /// A few formats drawn at random: enough over many values, and quicker.
    void Check(Real x) {
        Prepare(x);
        for (int i = 0; i < 4; ++i) {
            const bool fixed = (rng_() & 1) != 0;
            const auto d = static_cast<int16_t>(i == 3 ? ExtraDecimals() : static_cast<int>(rng_() % 10));
            Compare(x, {fixed, d});
        }
    }

    std::mt19937_64& Rng() { return rng_; }

private:
    int16_t ExtraDecimals() {
        static const int16_t extra[] = {-1, 10, 13, 16, 17, 18, 19, 25};
        return extra[rng_() % std::size(extra)];
    }

    // The reference's 18 digits serve all formats of one value.
    void Prepare(Real x) {
        special_ = std::isnan(x) || std::isinf(x) || std::fabs(x) == RealInf;
        if (!special_)
            digits_ = reference::SignificantDigits(std::fabs(x));
    }

    void Compare(Real x, RealFormat format) {
        const std::string expected = special_ ? reference::FormatReal(format, x)
                                              : reference::FormatFromDigits(format, std::signbit(x), digits_);
        const std::string got = FormatReal(format, x);
        ++compared_;
        if (got != expected && ++differences_ <= 10) {
            char text[64];
            std::snprintf(text, sizeof text, "%.21Lg", x);
            ADD_FAILURE() << text << (format.Fixed ? " fixed " : " exponent ") << format.Decimals
                          << ": got \"" << got << "\", expected \"" << expected << "\"";
        }
    }

    bool special_ = false;
    reference::Digits digits_;
    std::mt19937_64 rng_;
    std::size_t compared_ = 0;
    std::size_t differences_ = 0;
};

Real FromBits(uint64_t bits) {
    double d = 0;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

} // namespace

TEST(FormatRealFast, specialValuesAndTheEndsOfTheRanges) {
    Comparer c(1);
    const Real values[] = {
        0.0L, -0.0L, std::numeric_limits<Real>::quiet_NaN(), -std::numeric_limits<Real>::quiet_NaN(),
        std::numeric_limits<Real>::infinity(), -std::numeric_limits<Real>::infinity(),
        // The markers and their neighbours: only 1e99 exactly reads "inf"; the double nearest 1e99 is a
        // number.
        RealInf, -RealInf, std::nextafter(RealInf, 0.0L), std::nextafter(RealInf, 1e100L), 1e99, -1e99,
        9.99e98L, 9.99e99L, 1e20L,
        // The limits of both types.
        LDBL_MAX, -LDBL_MAX, LDBL_MIN, LDBL_TRUE_MIN, DBL_MAX, DBL_MIN, DBL_TRUE_MIN, FLT_MAX,
        // Carries through every digit, at the shown digits and at the 18th.
        9.5L, 99.5L, 0.95L, 9.995L, 999999.5L, 99999999999999999.5L, 999999999999999999.5L,
        9999999999999999999.0L, 0.99999999999999999995L, 1.00000000000000000005L, 0.125L, 0.375L, 2.5L, 3.5L,
        0.285L, 0.005L, 1e-7L};
    for (Real x : values) {
        c.CheckAll(x);
        c.CheckAll(-x);
    }
    // Powers of two and ten and their neighbours across the whole range.
    for (int e = -16445; e <= 16383; e += 7) {
        const Real p = std::ldexp(1.0L, e);
        for (Real x : {p, std::nextafter(p, 0.0L), std::nextafter(p, LDBL_MAX)})
            c.Check(x);
    }
    for (int e = -60; e <= 60; ++e) {
        Real p = 0;
        ASSERT_TRUE(TryParseReal("1e" + std::to_string(e), p));
        for (Real x : {p, std::nextafter(p, 0.0L), std::nextafter(p, LDBL_MAX),
                       static_cast<Real>(static_cast<double>(p))})
            c.CheckAll(x);
    }
}

TEST(FormatRealFast, doublesOfEveryExponent) {
    Comparer c(2);
    for (uint64_t exponent = 0; exponent <= 0x7FF; ++exponent) {
        // Most work goes where tables keep their values; the rest of the range still sees every exponent.
        const int count = exponent >= 1023 - 40 && exponent <= 1023 + 130 ? 2000 : 12;
        for (int i = 0; i < count; ++i) {
            const uint64_t mantissa = c.Rng()() & 0xFFFFFFFFFFFFFull;
            c.Check(FromBits(exponent << 52 | mantissa | (i % 2 == 0 ? 0 : 1ull << 63)));
        }
    }
}

TEST(FormatRealFast, longDoublesADoubleCannotHold) {
    Comparer c(3);
    auto& rng = c.Rng();
    for (int i = 0; i < 300000; ++i) {
        const uint64_t mantissa = rng() | 1ull << 63 | 1; // odd: more than 53 bits
        // Mostly from 1e-12 to 1e39, around the ends of the exact integer conversion.
        const int exponent =
            i % 10 == 0 ? static_cast<int>(rng() % 32800) - 16445 : static_cast<int>(rng() % 170) - 40;
        const Real x = std::ldexp(static_cast<Real>(mantissa), exponent - 63);
        c.Check(i % 2 == 0 ? x : -x);
    }
}

TEST(FormatRealFast, decimalTextsAsTablesHoldThem) {
    Comparer c(4);
    auto& rng = c.Rng();
    for (int i = 0; i < 300000; ++i) {
        static const uint64_t ranges[] = {10, 1000, 100000, 10000000, 1000000000, 1000000000000000000ull};
        const uint64_t digits = rng() % ranges[rng() % std::size(ranges)];
        const int scale = static_cast<int>(rng() % 36) - 18;
        Real x = 0;
        ASSERT_TRUE(
            TryParseReal((i % 2 ? "-" : "") + std::to_string(digits) + "e" + std::to_string(scale), x));
        c.Check(x);
    }
}

TEST(FormatRealFast, tiesAndTheirNeighbours) {
    Comparer c(5);
    auto& rng = c.Rng();
    // Exact binary ties at the shown digits: 0.125 at 2 decimals, 2.5 at none.
    for (int k = 0; k < 20000; ++k) {
        for (int j : {1, 2, 3, 4, 7}) {
            const Real x = std::ldexp(static_cast<Real>(k), -j);
            if (k < 2000) {
                c.CheckAll(x);
                c.CheckAll(-x);
            } else {
                c.Check(x);
                c.Check(-x);
            }
        }
    }
    // Exact ties at the 18th significant digit: 19-digit values ending in 5, as doubles
    // (an odd 53-bit integer over 2^j) and as 80-bit reals (an 18-digit integer plus one half).
    for (int i = 0; i < 40000; ++i) {
        const int j = 1 + i % 6;
        const uint64_t odd = (rng() % (1ull << 53)) | 1;
        c.Check(std::ldexp(static_cast<Real>(static_cast<double>(odd)), -j));
        const uint64_t n = 100000000000000000ull + rng() % 900000000000000000ull;
        c.Check(static_cast<Real>(n) + 0.5L);
        c.Check((static_cast<Real>(n) + 0.5L) * std::ldexp(1.0L, -static_cast<int>(rng() % 30)));
    }
    // The neighbours of decimal rounding boundaries (k + 1/2) * 10^-d, a few steps either way.
    for (int i = 0; i < 60000; ++i) {
        const uint64_t k = rng() % 100000;
        Real boundary = 0;
        ASSERT_TRUE(TryParseReal(std::to_string(k) + ".5e-" + std::to_string(rng() % 10), boundary));
        Real down = boundary, up = boundary;
        c.Check(boundary);
        for (int step = 0; step < 2; ++step) {
            down = std::nextafter(down, 0.0L);
            up = std::nextafter(up, LDBL_MAX);
            c.Check(down);
            c.Check(up);
        }
        c.Check(static_cast<double>(boundary));
    }
}

// The automatic format choice decides with a quick logarithm away from the points where the number of
// decimals changes; at and around them the result must still be the 80-bit one.
TEST(ChooseRealFormatFast, sameChoiceAsThe80BitLogarithm) {
    std::mt19937_64 rng(6);
    std::size_t differences = 0;
    auto check = [&](Real x, int n) {
        const RealFormat expected = reference::ChooseRealFormat(x, n);
        const RealFormat got = ChooseRealFormat(x, n);
        if (!(got == expected) && ++differences <= 10) {
            char text[64];
            std::snprintf(text, sizeof text, "%.21Lg", x);
            ADD_FAILURE() << text << " with " << n << " digits: got " << got.Fixed << "/" << got.Decimals
                          << ", expected " << expected.Fixed << "/" << expected.Decimals;
        }
    };
    std::vector<Real> values = {0.0L,
                                -0.0L,
                                1e-5L,
                                std::nextafter(1e-5L, 1.0L),
                                std::numeric_limits<Real>::quiet_NaN(),
                                std::numeric_limits<Real>::infinity(),
                                RealInf,
                                LDBL_MAX,
                                LDBL_TRUE_MIN,
                                DBL_MAX,
                                std::nextafter(static_cast<Real>(DBL_MAX), LDBL_MAX),
                                DBL_MIN,
                                std::nextafter(static_cast<Real>(DBL_MIN), 0.0L)};
    // Where n - ln(a) / 2.3025 is a whole number, and the powers of ten, with their neighbours.
    for (int j = -60; j <= 60; ++j) {
        for (Real p : {std::exp(2.3025L * j), static_cast<Real>(std::exp(2.3025 * j)), IntPower(10, j)}) {
            Real down = p, up = p;
            values.push_back(p);
            for (int step = 0; step < 3; ++step) {
                down = std::nextafter(down, 0.0L);
                up = std::nextafter(up, LDBL_MAX);
                values.push_back(down);
                values.push_back(up);
            }
        }
    }
    for (int i = 0; i < 200000; ++i) {
        const uint64_t mantissa = rng() | 1ull << 63;
        const int exponent =
            i % 10 == 0 ? static_cast<int>(rng() % 32800) - 16445 : static_cast<int>(rng() % 120) - 60;
        values.push_back(std::ldexp(static_cast<Real>(mantissa), exponent - 63));
    }
    for (Real x : values) {
        for (int n = 1; n <= 9; ++n) {
            check(x, n);
            check(-x, n);
        }
    }
    EXPECT_EQ(differences, 0u);
}
