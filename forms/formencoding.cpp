/*
 * Turns a numeric key and an offset into per-line scrambling parameters and applies them.
 * EncodeLine shifts each byte by the key code at its position minus the offset, then escapes
 * results that would be CR, LF or the escape byte. DecodeLine undoes the escape pairs first and
 * then the shift. Key positions count decoded characters, so an escape pair uses only one key
 * position.
 */
#include "formencoding.h"

#include "lib1.h"
#include "paths.h"

namespace bramoli {

TFormEncoding MakeFormEncoding(uint64_t key, int offset) {
    return TFormEncoding{std::to_string(key), offset};
}

TFormEncoding DefaultFormEncoding() {
    return MakeFormEncoding(DefaultEncodingKey, DefaultEncodingOffset);
}

namespace {

// The key cycles by position. With KeyText "12", position 3 uses '2' because 3 % 2 is 1. An empty
// key adds nothing, so only the offset shifts the bytes.
int KeyCode(const TFormEncoding& enc, std::size_t j) {
    if (enc.KeyText.empty())
        return 0;
    const auto c = static_cast<unsigned char>(enc.KeyText[j % enc.KeyText.size()]);
    return c > 127 ? 127 : c;
}

unsigned char Mod256(int v) {
    // Adding 256 after the first % makes negative sums wrap upward: -3 % 256 is -3, and (-3 + 256)
    // % 256 is 253.
    return static_cast<unsigned char>(((v % 256) + 256) % 256);
}

} // namespace

std::string EncodeLine(const std::string& line, const TFormEncoding& enc) {
    std::string out;
    out.reserve(line.size());
    for (std::size_t j = 0; j < line.size(); ++j) {
        const unsigned char b = Mod256(static_cast<unsigned char>(line[j]) + KeyCode(enc, j) - enc.Offset);
        switch (b) {
        case '\n':
            out += static_cast<char>(EncodingEscape);
            out += 'n';
            break;
        case '\r':
            out += static_cast<char>(EncodingEscape);
            out += 'r';
            break;
        case EncodingEscape:
            out += static_cast<char>(EncodingEscape);
            out += 'e';
            break;
        default:
            out += static_cast<char>(b);
        }
    }
    return out;
}

std::string DecodeLine(const std::string& line, const TFormEncoding& enc) {
    std::string out;
    out.reserve(line.size());
    std::size_t j = 0;
    // i walks the encoded bytes and j the decoded characters, so an escape pair advances i twice
    // but j only once, matching the positions EncodeLine used.
    for (std::size_t i = 0; i < line.size(); ++i, ++j) {
        auto b = static_cast<unsigned char>(line[i]);
        // An escape byte at the end of the line, or one followed by another character, is decoded
        // as an ordinary byte.
        if (b == EncodingEscape && i + 1 < line.size()) {
            const char next = line[i + 1];
            if (next == 'n' || next == 'r' || next == 'e') {
                b = next == 'n' ? '\n' : next == 'r' ? '\r' : EncodingEscape;
                ++i;
            }
        }
        out += static_cast<char>(Mod256(b - KeyCode(enc, j) + enc.Offset));
    }
    return out;
}

} // namespace bramoli
