// libFuzzer: arbitrary bytes as a text file opened in the editor. The text the editor shows is split
// into its lines as the text control splits it (a text ending in LF gives an empty last line), saved,
// opened and saved again: the two saves must be the same bytes and give the same lines and layout.
#include "textfile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

/// The lines of text joined by LF, an empty one after a final LF, as the control's blocks.
std::vector<std::string> Blocks(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t lf = text.find('\n', start);
        if (lf == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            return lines;
        }
        lines.emplace_back(text.substr(start, lf - start));
        start = lf + 1;
    }
}

bool SameLayout(const bramoli::TTextFileLayout& a, const bramoli::TTextFileLayout& b) {
    return a.Encoding == b.Encoding && a.ByteOrderMark == b.ByteOrderMark;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    bramoli::TTextFileLayout layout;
    const std::string text = bramoli::DecodeTextFile(bytes, layout);
    const std::vector<std::string> lines = Blocks(text);
    int unmappable = 0;
    const std::string first = bramoli::EncodeTextFile(lines, layout, &unmappable);
    // Every character shown came from the file's encoding, so every one is written back.
    if (unmappable != 0)
        __builtin_trap();

    bramoli::TTextFileLayout again;
    const std::string reread = bramoli::DecodeTextFile(first, again);
    const std::vector<std::string> linesAgain = Blocks(reread);
    if (!SameLayout(layout, again) || linesAgain != lines)
        __builtin_trap();
    const std::string second = bramoli::EncodeTextFile(linesAgain, again, &unmappable);
    if (second != first || unmappable != 0)
        __builtin_trap();
    return 0;
}
