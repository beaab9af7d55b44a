// Numbers in and out of the engine: decks are read exactly and locale-free, and column files carry
// eight exactly rounded digits however the fast formatting path is taken.
#include "textutil.h"

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>
#include <random>

namespace zephor {
namespace {

TEST(ParseReal, readsDeckNumbersExactlyAndRefusesTheRest) {
    EXPECT_EQ(ParseReal("1.2500000000000E+01"), 12.5);
    EXPECT_EQ(ParseReal("-3.0000000E-02"), -0.03);
    EXPECT_EQ(ParseReal("+.5"), 0.5);
    EXPECT_EQ(ParseReal("1."), 1.0);
    EXPECT_EQ(ParseReal("0.1"), 0.1);
    for (const char* bad :
         {"", "-", ".", "1e", "1,5", "inf", "nan", "-inf", "0x10", "1e400", "12a", " 1", "E5"})
        EXPECT_FALSE(ParseReal(bad)) << bad;
}

TEST(ParseReal, ignoresTheProcessLocale) {
    // A locale with a decimal comma must not change how decks are read (the engine never sets one,
    // but a library it links might).
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = old ? old : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no de_DE locale";
    EXPECT_EQ(ParseReal("2.5"), 2.5);
    char buffer[32];
    EXPECT_EQ(std::string(buffer, FormatColumnReal(2.5, buffer)), "2.5000000E+00");
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(FormatColumnReal, writesEightDigitsWithCapitalExponent) {
    const std::pair<double, const char*> cases[] = {
        {0.0, "0.0000000E+00"},         {-0.0, "-0.0000000E+00"},       {12.5, "1.2500000E+01"},
        {-0.03, "-3.0000000E-02"},      {1.0, "1.0000000E+00"},         {99999999.5, "1.0000000E+08"},
        {123456785.0, "1.2345678E+08"}, {123456795.0, "1.2345680E+08"}, {1e-300, "1.0000000E-300"},
        {-1.7e308, "-1.7000000E+308"},  {5e-324, "4.9406565E-324"},
    };
    char buffer[48];
    for (const auto& [value, text] : cases)
        EXPECT_EQ(std::string(buffer, FormatColumnReal(value, buffer)), text) << value;
}

TEST(FormatColumnReal, agreesWithToCharsOnMillionsOfValues) {
    // The fast path must round exactly as to_chars does, ties included.
    std::mt19937_64 random(20261213);
    char fast[48];
    char slow[48];
    std::size_t mismatches = 0;
    for (int i = 0; i < 600000; ++i) {
        double v = 0;
        switch (i % 4) {
        case 0: { // any bit pattern
            const std::uint64_t bits = random();
            std::memcpy(&v, &bits, sizeof v);
            if (!std::isfinite(v))
                continue;
            break;
        }
        case 1: // values of simulations: moderate magnitudes
            v = std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 120) - 100);
            break;
        case 2: // short decimals, among them exact ties at the ninth digit
            v = static_cast<double>(static_cast<std::int64_t>(random() % 4000000000)) /
                std::pow(10.0, static_cast<double>(random() % 14));
            break;
        default: // steps of a simulated time
            v = static_cast<double>(random() % 1000000) * 0.25;
            break;
        }
        if (random() & 1)
            v = -v;
        const std::size_t n = FormatColumnReal(v, fast);
        const auto r = std::to_chars(slow, slow + sizeof slow, v, std::chars_format::scientific, 7);
        for (char* p = slow; p != r.ptr; ++p)
            if (*p == 'e')
                *p = 'E';
        if (std::string(fast, n) != std::string(slow, r.ptr)) {
            if (++mismatches < 5)
                ADD_FAILURE() << v << ": " << std::string(fast, n) << " vs " << std::string(slow, r.ptr);
        }
    }
    EXPECT_EQ(mismatches, 0u);
}

TEST(TextHelpers, upperCaseAndWordsTouchOnlyAsciiLettersAndBlanks) {
    EXPECT_EQ(UpperAscii("assign weather.dat \xe9"), "ASSIGN WEATHER.DAT \xe9");
    const auto words = SplitWords(" \tPRINT  6\tA \r");
    ASSERT_EQ(words.size(), 3u);
    EXPECT_EQ(words[2], "A");
    EXPECT_TRUE(IsValidName("T_TANK2"));
    EXPECT_FALSE(IsValidName("2T"));
    EXPECT_FALSE(IsValidName("_T"));
    EXPECT_FALSE(IsValidName("T-1"));
}

} // namespace
} // namespace zephor
