/*
 * Checks the text encoding helpers: DetectEncoding reports UTF-8 only for well-formed input and
 * Windows-1252 otherwise, DecodeText turns either encoding into UTF-8, and EncodeText turns UTF-8
 * back, replacing characters the target cannot hold with '?' and reporting how many through its
 * last argument.
 */
#include "textfile.h"

#include <gtest/gtest.h>

#include <cctype>

#include <string>

using namespace bramoli;

namespace {

struct EncodingCase {
    const char* Name;
    std::string Bytes;
    TextEncoding Expected;
};

class DetectEncodingTest : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(DetectEncodingTest, detectsUtf8OnlyWhenWellFormed) {
    EXPECT_EQ(DetectEncoding(GetParam().Bytes), GetParam().Expected) << GetParam().Name;
}

// Empty input counts as UTF-8. The ASCII runs of 37 and 40 bytes before a non-ASCII byte check
// that detection still judges bytes after a long plain stretch. The last six cases are rejected
// although each starts like UTF-8: overlong forms, a surrogate, a value above U+10FFFF, a sequence
// cut off at the end and a lone continuation byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, DetectEncodingTest,
    ::testing::Values(
        EncodingCase{"empty", "", TextEncoding::Utf8},
        EncodingCase{"ascii", "CONST A = 1\r\n", TextEncoding::Utf8},
        EncodingCase{"utf8 two and three bytes", "caf\xC3\xA9 \xE2\x82\xAC", TextEncoding::Utf8},
        EncodingCase{"utf8 four bytes", "\xF0\x9F\x98\x80", TextEncoding::Utf8},
        EncodingCase{"long ascii run then utf8", std::string(37, 'a') + "\xC3\xA9", TextEncoding::Utf8},
        EncodingCase{"1252 e acute", "caf\xE9", TextEncoding::Windows1252},
        EncodingCase{"1252 after long ascii run", std::string(40, 'x') + "\x80", TextEncoding::Windows1252},
        EncodingCase{"overlong slash", "\xC0\xAF", TextEncoding::Windows1252},
        EncodingCase{"overlong three bytes", "\xE0\x80\xAF", TextEncoding::Windows1252},
        EncodingCase{"surrogate", "\xED\xA0\x80", TextEncoding::Windows1252},
        EncodingCase{"above U+10FFFF", "\xF4\x90\x80\x80", TextEncoding::Windows1252},
        EncodingCase{"truncated at end", "ab\xC3", TextEncoding::Windows1252},
        EncodingCase{"lone continuation", "a\x80z", TextEncoding::Windows1252}),
    [](const auto& param) {
        // gtest test names allow only letters, digits and underscores, so every other character
        // becomes '_': "above U+10FFFF" gives above_U_10FFFF.
        std::string name = param.param.Name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(Windows1252, everyByteRoundTripsThroughUtf8) {
    std::string all;
    // Bytes 1 to 255 all decode to valid UTF-8 and encode back unchanged, including undefined ones
    // that decode to C1 controls.
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    const std::string utf8 = DecodeText(all, TextEncoding::Windows1252);
    EXPECT_TRUE(IsValidUtf8(utf8));
    // Starts at -1 so the check proves EncodeText wrote the count.
    int lost = -1;
    EXPECT_EQ(EncodeText(utf8, TextEncoding::Windows1252, &lost), all);
    EXPECT_EQ(lost, 0);
}

TEST(Windows1252, decodesTheTableEntries) {
    EXPECT_EQ(DecodeText("\x80", TextEncoding::Windows1252), "\xE2\x82\xAC"); // euro sign
    EXPECT_EQ(DecodeText("\x9F", TextEncoding::Windows1252), "\xC5\xB8");     // Y diaeresis
    EXPECT_EQ(DecodeText("\x81", TextEncoding::Windows1252), "\xC2\x81");     // undefined: C1 control
    EXPECT_EQ(DecodeText("\xE9", TextEncoding::Windows1252), "\xC3\xA9");
}

TEST(Windows1252, unmappableCharactersBecomeQuestionMarksAndAreCounted) {
    int lost = 0;
    // "a", an arrow (not in 1252), "b", a Greek alpha (not in 1252), a euro sign (in 1252)
    EXPECT_EQ(EncodeText("a\xE2\x86\x92"
                         "b\xCE\xB1\xE2\x82\xAC",
                         TextEncoding::Windows1252, &lost),
              "a?b?\x80");
    EXPECT_EQ(lost, 2);
}

TEST(Utf8, encodingKeepsTheBytes) {
    const std::string text = "x\xC3\xA9\xF0\x9F\x98\x80\xE2\x82\xAC";
    EXPECT_EQ(DecodeText(text, TextEncoding::Utf8), text);
    int lost = -1;
    EXPECT_EQ(EncodeText(text, TextEncoding::Utf8, &lost), text);
    EXPECT_EQ(lost, 0);
}

} // namespace
