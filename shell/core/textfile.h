// Text files as byte strings: the encoding used for display (UTF-8 when the bytes are valid UTF-8, else
// Windows-1252). Plain C++; reading, splitting into lines, joining them with CR LF and atomic writing of
// whole files are in textio.h.
// Decoding and encoding are exact inverses, so a line nobody changed is written back byte for byte.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bramoli {

enum class TextEncoding { Utf8, Windows1252 };

/// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

/// UTF-8 when the bytes are valid UTF-8 (plain ASCII and the empty text included), else Windows-1252.
TextEncoding DetectEncoding(std::string_view bytes);

/// The bytes as UTF-8. Windows-1252 bytes are mapped one to one; the five bytes 1252 leaves undefined
/// (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters U+0081 and so on, so they survive a round
/// trip.
std::string DecodeText(std::string_view bytes, TextEncoding encoding);

/// The UTF-8 text in the encoding. Characters Windows-1252 cannot hold are written as "?" and counted in
/// *unmappable when given. Invalid UTF-8 input bytes are taken as Windows-1252 bytes.
std::string EncodeText(std::string_view utf8, TextEncoding encoding, int* unmappable = nullptr);

/// What a text file held besides its lines, so that the editor's save gives its bytes back.
struct TTextFileLayout {
    TextEncoding Encoding = TextEncoding::Utf8;
    bool ByteOrderMark = false; ///< a UTF-8 file that began with EF BB BF
    bool FinalLineEnd = true;   ///< the last line had a line end (true for a new or empty text)
};

/// A text file's bytes as the editor shows them: decoded to UTF-8 in the encoding DetectEncoding finds,
/// the lines (split by the line rule of textio.h) joined by LF, the last one followed by LF only when it
/// had a line end, and a UTF-8 byte order mark left out. layout receives what saving needs.
std::string DecodeTextFile(std::string_view bytes, TTextFileLayout& layout);

/// Reads a whole text file (ReadWholeFile) and decodes it as DecodeTextFile does. False with a message
/// naming the file and the reason when it cannot be read.
bool ReadTextFile(const std::string& fileName, std::string& text, TTextFileLayout& layout,
                  std::string& error);

/// The bytes the editor saves UTF-8 lines as: each line in the layout's encoding with CR LF (the last
/// one without, when the file had none there), the byte order mark in front. An empty last line is the
/// line end of the line before it, so that line gets its end whatever the file had. Characters the
/// encoding cannot hold are counted in *unmappable when given. A non-empty emptyLine is written in
/// place of every empty line.
std::string EncodeTextFile(std::vector<std::string> lines, const TTextFileLayout& layout,
                           int* unmappable = nullptr, std::string_view emptyLine = {});

/// The number of characters (code points) of UTF-8 text.
std::size_t Utf8Length(std::string_view utf8);

/// The first n characters of UTF-8 text; a character is never cut.
std::string_view Utf8Prefix(std::string_view utf8, std::size_t n);

/// A line of a file as shown (decoded as DecodeText does with the line's own encoding), cut to its
/// first n characters: UTF-8 whose characters are whole whatever the line's bytes.
std::string ShownLine(std::string_view bytes, std::size_t n);

} // namespace bramoli
