#include "indexhelp.h"

#include "textfile.h"
#include "textio.h"

namespace bramoli {

namespace {

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

/// The number of characters (code points) of UTF-8 text.
std::size_t CharCount(std::string_view utf8) {
    std::size_t n = 0;
    for (const char c : utf8)
        n += IsContinuationByte(c) ? 0 : 1;
    return n;
}

/// The first n characters of UTF-8 text.
std::string_view FirstChars(std::string_view utf8, std::size_t n) {
    std::size_t at = 0;
    for (std::size_t count = 0; at < utf8.size(); ++at) {
        if (!IsContinuationByte(utf8[at]) && count++ == n)
            break;
    }
    return utf8.substr(0, at);
}

/// A text that holds at most IndexHelpMax characters and drops what would go beyond.
class BoundedText {
public:
    explicit BoundedText(std::string& text) : text_(text), count_(CharCount(text)) {}
    void Append(std::string_view utf8) {
        if (count_ >= IndexHelpMax)
            return;
        const std::string_view part = FirstChars(utf8, IndexHelpMax - count_);
        text_ += part;
        count_ += CharCount(part);
    }

private:
    std::string& text_;
    std::size_t count_;
};

} // namespace

bool HasHelpViewerSignature(std::string_view firstBytes) {
    return firstBytes.size() >= 2 && firstBytes[0] == '?' && firstBytes[1] == '_';
}

void AppendIndexHelpText(std::string_view content, std::string& text) {
    // Decoded first, so a character of either encoding is one code point from here on.
    const std::string utf8 = DecodeText(content, DetectEncoding(content));
    BoundedText out(text);
    ForEachLine(utf8, [&](std::string_view whole) {
        const std::string_view line = FirstChars(whole, IndexHelpLineMax);
        if (line.empty()) {
            out.Append("\r\n\r\n");
            return;
        }
        std::string shown(line);
        if (line.back() == '.')
            shown += "  ";
        else if (line.back() != ' ')
            shown += ' ';
        if (line.front() == ' ')
            out.Append("\r\n");
        out.Append(FirstChars(shown, IndexHelpLineMax));
    });
}

} // namespace bramoli
