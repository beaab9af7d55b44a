#include "textfile.h"

#include "textio.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace bramoli {

namespace {

// Windows-1252 bytes 0x80..0x9F; the undefined ones map to the C1 control of the same number.
constexpr std::array<char16_t, 32> Cp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char32_t Cp1252ToUnicode(unsigned char b) {
    if (b >= 0x80 && b <= 0x9F)
        return Cp1252High[b - 0x80];
    return b;
}

/// The Windows-1252 byte of a code point, or -1.
int UnicodeToCp1252(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<int>(c);
    for (std::size_t i = 0; i < Cp1252High.size(); ++i)
        if (Cp1252High[i] == c)
            return static_cast<int>(0x80 + i);
    return -1;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

/// Length of the well-formed UTF-8 sequence at i, 0 when there is none; the code point in c.
std::size_t Utf8Sequence(std::string_view s, std::size_t i, char32_t& c) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = at(i);
    if (b0 < 0x80) {
        c = b0;
        return 1;
    }
    std::size_t len = 0;
    char32_t min = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        c = b0 & 0x1F;
        min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        c = b0 & 0x0F;
        min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        c = b0 & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    if (i + len > s.size())
        return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const unsigned char b = at(i + k);
        if ((b & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (b & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return len;
}

} // namespace

bool IsValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        // Skip plain ASCII eight bytes at a time; listings are large and mostly ASCII.
        while (i + 8 <= bytes.size()) {
            std::uint64_t chunk = 0;
            std::memcpy(&chunk, bytes.data() + i, 8);
            if (chunk & 0x8080808080808080ULL)
                break;
            i += 8;
        }
        if (i >= bytes.size())
            break;
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        char32_t c = 0;
        const std::size_t len = Utf8Sequence(bytes, i, c);
        if (len == 0)
            return false;
        i += len;
    }
    return true;
}

TextEncoding DetectEncoding(std::string_view bytes) {
    return IsValidUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Windows1252;
}

std::string DecodeText(std::string_view bytes, TextEncoding encoding) {
    if (encoding == TextEncoding::Utf8)
        return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80)
            out += ch;
        else
            AppendUtf8(out, Cp1252ToUnicode(b));
    }
    return out;
}

std::string EncodeText(std::string_view utf8, TextEncoding encoding, int* unmappable) {
    if (unmappable)
        *unmappable = 0;
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        char32_t c = 0;
        std::size_t len = Utf8Sequence(utf8, i, c);
        if (len == 0) {
            // Not UTF-8: the byte stands for itself as a Windows-1252 character.
            c = Cp1252ToUnicode(static_cast<unsigned char>(utf8[i]));
            len = 1;
        }
        if (encoding == TextEncoding::Utf8) {
            AppendUtf8(out, c);
        } else {
            const int b = UnicodeToCp1252(c);
            if (b < 0) {
                out += '?';
                if (unmappable)
                    ++*unmappable;
            } else {
                out += static_cast<char>(b);
            }
        }
        i += len;
    }
    return out;
}

namespace {

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

std::size_t Utf8Length(std::string_view utf8) {
    std::size_t n = 0;
    for (const char c : utf8)
        n += IsContinuationByte(c) ? 0 : 1;
    return n;
}

std::string_view Utf8Prefix(std::string_view utf8, std::size_t n) {
    std::size_t at = 0;
    for (std::size_t count = 0; at < utf8.size(); ++at) {
        if (!IsContinuationByte(utf8[at]) && count++ == n)
            break;
    }
    return utf8.substr(0, at);
}

std::string ShownLine(std::string_view bytes, std::size_t n) {
    // Decoded before it is cut: a cut within a UTF-8 character would make the whole line read as
    // Windows-1252.
    const std::string utf8 = DecodeText(bytes, DetectEncoding(bytes));
    return std::string(Utf8Prefix(utf8, n));
}

namespace {
constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";
} // namespace

std::string DecodeTextFile(std::string_view bytes, TTextFileLayout& layout) {
    layout = TTextFileLayout{};
    layout.Encoding = DetectEncoding(bytes);
    // The mark of a UTF-8 file is kept aside and written again; in the text it would be an invisible
    // character at the start of the first line.
    if (layout.Encoding == TextEncoding::Utf8 &&
        bytes.substr(0, Utf8ByteOrderMark.size()) == Utf8ByteOrderMark) {
        layout.ByteOrderMark = true;
        bytes.remove_prefix(Utf8ByteOrderMark.size());
    }
    layout.FinalLineEnd = EndsWithLineEnd(bytes);
    std::string joined;
    joined.reserve(bytes.size());
    ForEachLine(bytes, [&](std::string_view line) {
        joined += line;
        joined += '\n';
    });
    if (!layout.FinalLineEnd && !joined.empty())
        joined.pop_back();
    if (layout.Encoding != TextEncoding::Utf8)
        joined = DecodeText(joined, layout.Encoding);
    return joined;
}

bool ReadTextFile(const std::string& fileName, std::string& text, TTextFileLayout& layout,
                  std::string& error) {
    std::string bytes;
    if (!ReadWholeFile(fileName, bytes, error))
        return false;
    text = DecodeTextFile(bytes, layout);
    return true;
}

std::string EncodeTextFile(std::vector<std::string> lines, const TTextFileLayout& layout, int* unmappable,
                           std::string_view emptyLine) {
    if (unmappable)
        *unmappable = 0;
    for (std::string& line : lines) {
        int lost = 0;
        line = EncodeText(line, layout.Encoding, &lost);
        if (unmappable)
            *unmappable += lost;
    }
    // An empty last line is the line end of the line before it. Without it, the last line still gets
    // its end unless the file came without one.
    bool finalEnd = layout.FinalLineEnd;
    if (!lines.empty() && lines.back().empty()) {
        lines.pop_back();
        finalEnd = true;
    }
    if (!emptyLine.empty())
        for (std::string& line : lines)
            if (line.empty())
                line = emptyLine;
    std::string bytes = layout.ByteOrderMark ? std::string(Utf8ByteOrderMark) : std::string();
    bytes += JoinLinesCrLf(lines);
    if (!finalEnd && !lines.empty())
        bytes.resize(bytes.size() - 2);
    return bytes;
}

} // namespace bramoli
