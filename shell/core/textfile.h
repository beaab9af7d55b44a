// Text files as byte strings: the encoding used for display (UTF-8 when the bytes are valid UTF-8, else
// Windows-1252). Plain C++; reading, splitting into lines, joining them with CR LF and atomic writing of
// whole files are in textio.h.
// Decoding and encoding are exact inverses, so a line nobody changed is written back byte for byte.
#pragma once

#include <string>
#include <string_view>

namespace bramoli {

enum class TextEncoding { Utf8, Windows1252 };

/// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

/// UTF-8 when the bytes are valid UTF-8 (plain ASCII and the empty text included), else Windows-1252.
TextEncoding DetectEncoding(std::string_view bytes);

/// The bytes as UTF-8. Windows-1252 bytes are mapped one to one; the five bytes 1252 leaves undefined
/// (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters U+0081 and so on, so they survive a round trip.
std::string DecodeText(std::string_view bytes, TextEncoding encoding);

/// The UTF-8 text in the encoding. Characters Windows-1252 cannot hold are written as "?" and counted in
/// *unmappable when given. Invalid UTF-8 input bytes are taken as Windows-1252 bytes.
std::string EncodeText(std::string_view utf8, TextEncoding encoding, int* unmappable = nullptr);

/// The number of characters (code points) of UTF-8 text.
std::size_t Utf8Length(std::string_view utf8);

/// The first n characters of UTF-8 text; a character is never cut.
std::string_view Utf8Prefix(std::string_view utf8, std::size_t n);

/// A line of a file as shown (decoded as DecodeText does with the line's own encoding), cut to its
/// first n characters: UTF-8 whose characters are whole whatever the line's bytes.
std::string ShownLine(std::string_view bytes, std::size_t n);

} // namespace bramoli
