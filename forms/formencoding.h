// Encoded form documents (.QVX): every line scrambled on its own with the installation's key and
// offset; line breaks stay plain. Plain C++.
//
// Character j of a line (key position restarting at every line) becomes (c + k - Offset) mod 256,
// where k is the code of key character j (cycling through the key text; codes above 127 count as
// 127). Decoding undoes it.
//
// Line structure: an encoded line must never contain CR or LF. With a key of decimal digits (codes
// 48 to 57) and an offset from 60 to 66, no tab and no character from 32 to 255 can encode to CR,
// LF or the escape character 7, so text lines encode to lines of the same length. Any other control
// character that would encode to one of those three codes is written as the escape character
// followed by 'n' (LF), 'r' (CR) or 'e' (the escape itself); only such lines grow.
#pragma once

#include <cstdint>
#include <string>

namespace bramoli {

struct TFormEncoding {
    /// The key as its decimal text, one character per digit.
    std::string KeyText;
    /// The fixed offset of the scrambling.
    int Offset = 0;
};

/// The encoding every installation uses unless its settings give another key: key 7305918264,
/// offset 60. Documents written with one key and offset can only be read with the same pair.
inline constexpr uint64_t DefaultEncodingKey = 7305918264ull;
inline constexpr int DefaultEncodingOffset = 60;

/// The encoding of a key and an offset.
TFormEncoding MakeFormEncoding(uint64_t key, int offset);
/// The default key and offset.
TFormEncoding DefaultFormEncoding();

/// The escape character that marks an encoded CR, LF or escape.
inline constexpr unsigned char EncodingEscape = 7;

std::string EncodeLine(const std::string& line, const TFormEncoding& enc);
/// Never fails: text encoded with another key gives unreadable text.
std::string DecodeLine(const std::string& line, const TFormEncoding& enc);

} // namespace bramoli
