#include "indexhelp.h"

#include "textfile.h"
#include "textio.h"

namespace bramoli {

namespace {

/// A text that holds at most IndexHelpMax characters and drops what would go beyond.
class BoundedText {
public:
    explicit BoundedText(std::string& text) : text_(text), count_(Utf8Length(text)) {}
    void Append(std::string_view utf8) {
        if (count_ >= IndexHelpMax)
            return;
        const std::string_view part = Utf8Prefix(utf8, IndexHelpMax - count_);
        text_ += part;
        count_ += Utf8Length(part);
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
        const std::string_view line = Utf8Prefix(whole, IndexHelpLineMax);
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
        out.Append(Utf8Prefix(shown, IndexHelpLineMax));
    });
}

} // namespace bramoli
