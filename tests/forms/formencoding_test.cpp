/*
 * Tests the line cipher for encoded form documents, which DecodeLine reverses. Each byte is
 * shifted by the code of the key character at its position minus an offset, and the key restarts
 * on every line. The checks cover a worked value, key repetition and the clamping of key codes
 * above 127. Encoding keeps the length and never yields CR or LF for tab or characters 32 to 255.
 * All 256 byte values still round-trip without line breaks. Encoded files are recognised by the
 * .qvx extension of the file name.
 */
#include "filekinds.h"
#include "formencoding.h"

#include <gtest/gtest.h>

using namespace bramoli;

namespace {

// An encoded line must stay one line in the file, so it may hold neither CR nor LF.
bool HasLineBreak(const std::string& s) {
    return s.find_first_of("\r\n") != std::string::npos;
}

} // namespace

TEST(FormEncoding, knownValues) {
    const TFormEncoding enc{"12", 60};
    // 'A' (65) + '1' (49) - 60 = 54 ('6'); 'B' (66) + '2' (50) - 60 = 56 ('8'); the key restarts.
    EXPECT_EQ(EncodeLine("AB", enc), "68");
    EXPECT_EQ(EncodeLine("ABA", enc), "686");
    EXPECT_EQ(DecodeLine("686", enc), "ABA");
    EXPECT_EQ(EncodeLine("", enc), "");
}

TEST(FormEncoding, keyRestartsAtEveryLineAndRepeats) {
    const TFormEncoding enc = DefaultFormEncoding();
    // Three key lengths plus one makes the key wrap at least three times, so every position is
    // compared with the one a key length earlier. The five-character prefix must encode the same,
    // so each output byte depends only on its own input byte and position.
    const std::string line(3 * enc.KeyText.size() + 1, 'x');
    const std::string e = EncodeLine(line, enc);
    ASSERT_EQ(e.size(), line.size());
    for (std::size_t j = enc.KeyText.size(); j < e.size(); ++j)
        EXPECT_EQ(e[j], e[j - enc.KeyText.size()]);
    EXPECT_EQ(EncodeLine(line.substr(0, 5), enc), e.substr(0, 5));
}

TEST(FormEncoding, keyCodesAbove127CountAs127) {
    // The key byte 0xC8 (200) must act like 0x7F (127).
    EXPECT_EQ(EncodeLine("A", TFormEncoding{"\xC8", 60}), EncodeLine("A", TFormEncoding{"\x7F", 60}));
}

TEST(FormEncoding, textNeverEncodesToLineBreaks_sameLength) {
    // Every tab and every character from 32 to 255 at every key position, for the default encoding
    // and the whole safe offset range.
    for (int offset = 60; offset <= 66; ++offset) {
        // Every offset from 60 to 66 is paired with every key position through the inner loops.
        const TFormEncoding enc{DefaultFormEncoding().KeyText, offset};
        for (std::size_t pos = 0; pos < enc.KeyText.size(); ++pos) {
            for (int c = 9; c <= 255; ++c) {
                if (c > 9 && c < 32)
                    continue;
                // The leading "a"s put the character under test at key position pos.
                const std::string line = std::string(pos, 'a') + static_cast<char>(c);
                const std::string e = EncodeLine(line, enc);
                ASSERT_EQ(e.size(), line.size()) << offset << " " << c;
                ASSERT_FALSE(HasLineBreak(e)) << offset << " " << c;
                ASSERT_EQ(DecodeLine(e, enc), line);
            }
        }
    }
}

TEST(FormEncoding, controlCharactersAreEscapedAndComeBack) {
    const TFormEncoding enc = DefaultFormEncoding();
    std::string all;
    for (int rep = 0; rep < 11; ++rep) // every byte at every key position
        for (int c = 0; c < 256; ++c)
            all += static_cast<char>(c);
    const std::string e = EncodeLine(all, enc);
    EXPECT_FALSE(HasLineBreak(e));
    EXPECT_EQ(DecodeLine(e, enc), all);
}

TEST(FormEncoding, wrongKeyNeverFails) {
    const std::string e = EncodeLine("*|Collector area|m^2", DefaultFormEncoding());
    // A wrong key produces no error, only different text of the same length.
    const std::string d = DecodeLine(e, MakeFormEncoding(12345, 60));
    EXPECT_EQ(d.size(), e.size());
    EXPECT_NE(d, "*|Collector area|m^2");
}

TEST(FormEncoding, encodedNames_byTheFileNamePartsExtension) {
    const struct {
        const char* Name;
        bool Encoded;
    } cases[] = {
        {"/a/plant.qvx", true},      {"\"/a/plant.QVX\"", true},  {"PLANT.Qvx", true},
        {"/a/plant.qvd", false},     {"/a.qvx/plant.qvd", false}, {"/runs.QVX/x/plant.qvd", false},
        {"/a/plant.qvx.bak", false}, {"C:\\a.qvx\\p.dck", false}, {"qvx", false},
    };
    // Only the extension of the last path component counts, in any case and inside quotes.
    // ".qvx.bak" and a .qvx directory do not count.
    for (const auto& c : cases)
        EXPECT_EQ(IsEncodedFormDocument(c.Name), c.Encoded) << c.Name;
}
