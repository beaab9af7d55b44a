/*
 * Tests the conversions between doubles and text. ShortestText must read back through ParseNumber
 * to the same bits, checked on random doubles. GeneralText, SignificantText and PatternText are
 * checked on fixed cases. LenientNumber reads whatever number leads the text and never fails,
 * while ParseNumber accepts only text that is wholly one finite number.
 */
#include "numbertext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

using namespace corvaline;

TEST(ShortestText, readsBackToTheSameDouble) {
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        const std::uint64_t bits = random();
        double v;
        // Copying random 64-bit patterns into a double reaches every exponent, subnormals and
        // negative zero; NaN and infinities are skipped because they have no finite text.
        std::memcpy(&v, &bits, sizeof v);
        if (!std::isfinite(v))
            continue;
        const std::string text = ShortestText(v);
        const auto back = ParseNumber(text);
        ASSERT_TRUE(back.has_value()) << text;
        // Bits are compared instead of using ==, so -0.0 must come back as -0.0 and not merely
        // equal 0.
        ASSERT_EQ(std::memcmp(&*back, &v, sizeof v), 0) << text;
    }
}

TEST(ShortestText, examples) {
    // 0.1 + 0.2 is not exactly 0.3 in binary, so all 17 digits are needed to read it back.
    EXPECT_EQ(ShortestText(0.1 + 0.2), "0.30000000000000004");
    EXPECT_EQ(ShortestText(40), "40");
    EXPECT_EQ(ShortestText(0.25), "0.25");
    EXPECT_EQ(ShortestText(-2.5), "-2.5");
    EXPECT_EQ(ShortestText(1e21), "1e+21");
}

TEST(GeneralText, plainDigitsExceptForExtremes) {
    const struct {
        double value;
        const char* text;
    } cases[] = {{0.5, "0.5"},       {100000, "100000"}, {999999, "999999"}, {-0.0, "0"},
                 {0.0001, "0.0001"}, {1e-7, "1e-07"},    {1e15, "1e+15"},    {1.0 / 3, "0.3333333333333333"}};
    for (const auto& c : cases)
        EXPECT_EQ(GeneralText(c.value), c.text) << c.value;
}

TEST(SignificantText, fifteenDigitsHideBinaryNoise) {
    // Rounding to 15 significant digits drops the error in the 17th digit.
    EXPECT_EQ(SignificantText(0.1 + 0.2, 15), "0.3");
    EXPECT_EQ(SignificantText(39.440000000000005, 15), "39.44");
    EXPECT_EQ(SignificantText(100000, 15), "100000");
}

TEST(PatternText, decimalsByNumberOfDigits) {
    const struct {
        double value;
        int digits;
        const char* text;
    } cases[] = {
        {2.5, 0, "3"},
        {-2.5, 0, "-3"},
        {0.4, 0, "0"},
        {0.05, 1, "0.1"},
        {1.005, 2, "1.01"},
        {2.675, 2, "2.68"},
        {40, 3, "40.000"},
        {0.5, 3, "0.500"},
        {9.9996, 3, "10.000"},
        {-0.0004, 3, "0.000"},
        {-0.0006, 3, "-0.001"},
        {99.99999, 4, "100.0000"},
        {1e20, 5, "100000000000000000000.00000"},
        {0.1 + 0.2, 6, "0.30000000000000004"},
        {0.25, -1, "0.25"},
        {1e-9, 5, "0.00000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PatternText(c.value, c.digits), c.text) << c.value << " digits " << c.digits;
}

TEST(LenientNumber, readsTheNumberAtTheStart) {
    const struct {
        const char* text;
        double value;
    } cases[] = {{"12abc", 12}, {"-3.5.2", -3.5}, {"", 0},       {"abc", 0},  {"-", 0},       {".", 0},
                 {"  7", 7},    {".5", 0.5},      {"1e3", 1000}, {"1e", 1},   {"2E-1x", 0.2}, {"--5", 0},
                 {"+4", 4},     {"-.25", -0.25},  {"1e-999", 0}, {"0.000", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(LenientNumber(c.text), c.value) << c.text;
    // Overflow clamps to the largest finite double with the text's sign instead of infinity.
    EXPECT_EQ(LenientNumber("1e999"), std::numeric_limits<double>::max());
    EXPECT_EQ(LenientNumber("-123456789e400"), -std::numeric_limits<double>::max());
}

TEST(ParseNumber, wholeTextMustBeAFiniteNumber) {
    EXPECT_EQ(ParseNumber(" 80 "), 80);
    EXPECT_EQ(ParseNumber("+1.5e2"), 150);
    EXPECT_EQ(ParseNumber("-.5"), -0.5);
    EXPECT_EQ(ParseNumber("1e-400"), 0);
    for (const char* bad :
         {"", " ", "abc", "1x", "1,5", "1.2.3", "nan", "inf", "-", ".", "1e999", "0x10", "1 2"})
        EXPECT_FALSE(ParseNumber(bad).has_value()) << bad;
}
