/*
 * Tests the number text helpers for Real values, along with a few string, path and integer
 * helpers. FormatReal writes a value in fixed or exponent form with a given number of decimals,
 * and ChooseRealFormat picks such a form from the value's size. The parsers read text back, so a
 * chosen format is also fed into FormatReal, and exponent text written by FormatReal is read again
 * by ConvertReal.
 */
#include "lib1.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

using namespace bramoli;

struct FormatCase {
    bool fixed;
    int decimals;
    Real x;
    const char* text;
};

class FormatRealTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatRealTest, formatsAsShown) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(FormatReal({c.fixed, static_cast<int16_t>(c.decimals)}, c.x), c.text);
}

// Magnitudes of 1e99 and above print as inf or -inf, while 9.99e98 still prints as a number. Zero
// decimals in exponent form drop the point, and exponents grow to three digits when needed.
// Rounding can carry into the next power (9.999 to 1.00E+01, 999.9996 to 1000.000), and a negative
// value that rounds to zero prints without a sign.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatRealTest,
    ::testing::Values(FormatCase{true, 3, 12.5L, "12.500"}, FormatCase{false, 3, 1234, "1.234E+03"},
                      FormatCase{false, 3, -0.000123L, "-1.230E-04"}, FormatCase{true, 2, -1e99L, "-inf"},
                      FormatCase{false, 5, 1e99L, "inf"}, FormatCase{true, 0, -1e99L, "-inf"},
                      FormatCase{false, 2, 9.99e98L, "9.99E+98"}, FormatCase{false, 0, 1234, "1E+03"},
                      FormatCase{false, 0, 5678, "5E+03"}, FormatCase{false, 2, 1e123L, "1.00E+123"},
                      FormatCase{false, 13, 12.5L, "1.2500000000000E+01"},
                      FormatCase{false, 2, 0, "0.00E+00"}, FormatCase{false, 2, 9.999L, "1.00E+01"},
                      FormatCase{true, 0, 2.5L, "3"}, FormatCase{true, 2, 0.285L, "0.29"},
                      FormatCase{true, 2, -0.001L, "0.00"}, FormatCase{true, 1, 0, "0.0"},
                      FormatCase{true, 3, 999.9996L, "1000.000"}, FormatCase{true, 2, 0.005L, "0.01"},
                      FormatCase{true, 4, 1e-7L, "0.0000"},
                      FormatCase{true, 0, 123456789012.0L, "123456789012"}));

// Exponent form gets one decimal fewer than the second argument (3 gives 2, 4 gives 3). Values of
// 0.5 and 123.4 get fixed form, zero gets fixed form with one decimal, and the sign makes no
// difference.
TEST(ChooseRealFormat, picksByMagnitude) {
    EXPECT_EQ(ChooseRealFormat(0.05L, 3), (RealFormat{false, 2}));
    EXPECT_EQ(FormatReal(ChooseRealFormat(0.05L, 3), 0.05L), "5.00E-02");
    EXPECT_EQ(ChooseRealFormat(123.4L, 3), (RealFormat{true, 0}));
    EXPECT_EQ(ChooseRealFormat(0.5L, 3), (RealFormat{true, 3}));
    EXPECT_EQ(ChooseRealFormat(0.000001L, 4), (RealFormat{false, 3}));
    EXPECT_EQ(ChooseRealFormat(0, 4), (RealFormat{true, 1}));
    EXPECT_EQ(ChooseRealFormat(123456, 3), (RealFormat{true, 0}));
    EXPECT_EQ(ChooseRealFormat(-0.5L, 3), (RealFormat{true, 3}));
}

// A nonzero result is the one-based position of the error: 2 for the comma in "1,5", 3 just past
// "1e", and 1 for empty text or an exponent out of range. An underflowing exponent succeeds with
// 0, and inf and nan are refused here, though ParseRealInf accepts inf.
TEST(ConvertReal, acceptsNumbersAndReportsErrorPositions) {
    Real v = 0;
    EXPECT_EQ(ConvertReal("1.5", v), 0);
    EXPECT_EQ(v, 1.5L);
    EXPECT_EQ(ConvertReal("-2E3", v), 0);
    EXPECT_EQ(v, -2000);
    EXPECT_EQ(ConvertReal("+.5e-1", v), 0);
    EXPECT_EQ(v, 0.05L);
    EXPECT_EQ(ConvertReal(" 7 ", v), 0);
    EXPECT_EQ(v, 7);
    EXPECT_EQ(ConvertReal("1.2500000000000E+01", v), 0);
    EXPECT_EQ(v, 12.5L);
    EXPECT_EQ(ConvertReal("1,5", v), 2);
    EXPECT_EQ(ConvertReal("abc", v), 1);
    EXPECT_EQ(ConvertReal("", v), 1);
    EXPECT_EQ(ConvertReal(" ", v), 2);
    EXPECT_EQ(ConvertReal("1e", v), 3);
    EXPECT_EQ(ConvertReal("1e99999", v), 1);
    EXPECT_EQ(ConvertReal("1e-99999", v), 0);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(ConvertReal("inf", v), 1);
    EXPECT_EQ(ConvertReal("nan", v), 1);
}

TEST(ParseHelpers, pointEndingAndInfinity) {
    Real v = 0;
    EXPECT_EQ(ValRealText("3.", v), 0);
    EXPECT_EQ(v, 3);
    EXPECT_TRUE(ParseRealInf("inf", v));
    // ParseRealInf maps inf to 1e99, the same magnitude that FormatReal prints as inf.
    EXPECT_EQ(v, 1e99L);
    EXPECT_TRUE(ParseRealInf("-INF", v));
    EXPECT_EQ(v, -1e99L);
    EXPECT_FALSE(ParseRealInf("infinity", v));
    EXPECT_TRUE(TryParseReal("4", v));
    EXPECT_FALSE(TryParseReal("4x", v));
}

TEST(CheckNumericText, rulesAcceptAndReject) {
    struct Case {
        const char* text;
        Real L, U;
        int rule;
        bool ok;
    };
    const Case cases[] = {
        {"0", 0, 24, 65, true}, {"23.99", 0, 24, 65, true}, {"24", 0, 24, 65, false}, {"0", 0, 0, 1, false},
        {"0.1", 0, 0, 1, true}, {"", 0, 0, 0, false},       {"1,5", 0, 0, 0, false},  {"5", 0, 10, 3, true},
        {"10", 0, 10, 6, true}, {"11", 0, 10, 3, false},    {"0", 0, 10, 5, false},   {"5", 0, 10, 5, true},
        {"10", 0, 10, 4, true}, {"-1", 0, 10, 2, false},    {"5", 0, 10, -1, false},  {"99", 0, 1, 7, true},
    };
    for (const Case& c : cases) {
        Real v = -1;
        EXPECT_EQ(CheckNumericText(c.text, c.L, c.U, c.rule, v), c.ok) << c.text << " rule " << c.rule;
        // Every rejected text leaves the value at 0, overwriting the -1 it started with.
        if (!c.ok) {
            EXPECT_EQ(v, 0);
        }
    }
}

TEST(SmallHelpers, behaveAsDocumented) {
    EXPECT_EQ(IntPower(2, 10), 1024);
    EXPECT_EQ(IntPower(2, -2), 0.25L);
    EXPECT_EQ(IntPower(7, 0), 1);
    EXPECT_NEAR(static_cast<double>(Log10(1000)), 3.0, 1e-6);
    EXPECT_EQ(ErrorNumberText(42), "Error #42");
    EXPECT_EQ(TrimmedBoth(" \t abc \r\n"), "abc");
    EXPECT_EQ(TrimmedBoth("\xE9x\xE9"), "\xE9x\xE9");
    EXPECT_EQ(StandardFontName(0), "Arial");
    EXPECT_EQ(StandardFontName(3), "Terminal");
    EXPECT_EQ(StandardFontName(9), "Courier New");
    EXPECT_EQ(Unquote("\"/a b/c\""), "/a b/c");
    EXPECT_EQ(Unquote("\"/a b/c"), "/a b/");
    EXPECT_EQ(Unquote("/plain"), "/plain");
    EXPECT_EQ(ParentOfDir("/prog/bramoli"), "/prog");
    EXPECT_EQ(ParentOfDir("C:\\PROG\\BRAMOLI"), "C:\\PROG");
    // Without a separator, ParentOfDir returns its input unchanged; both slash kinds count as
    // separators.
    EXPECT_EQ(ParentOfDir("bramoli"), "bramoli");
    EXPECT_EQ(ShortStr(std::string(300, 'x')).size(), 255u);
}

TEST(ParseInteger, theIntRangeWithSignAndBlanks) {
    EXPECT_EQ(ParseInteger(" 42 "), 42);
    EXPECT_EQ(ParseInteger("+7"), 7);
    EXPECT_EQ(ParseInteger("-2147483648"), INT_MIN);
    EXPECT_EQ(ParseInteger("2147483647"), INT_MAX);
    // Each rejected text, including values just one beyond the int range, gives an empty optional
    // rather than a clamped value.
    for (const char* bad :
         {"", " ", "-", "2147483648", "-2147483649", "1.0", "1e3", "12a", "99999999999999999999"})
        EXPECT_FALSE(ParseInteger(bad).has_value()) << bad;
}
