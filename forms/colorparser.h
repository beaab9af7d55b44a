// The colour parser of form commands and of the settings dialog's colour boxes: 14 names and the
// "RGB(" red "," green "," blue ")" form. Plain C++.
#pragma once

#include <cstdint>
#include <string>

namespace bramoli {

/// A platform colour value: 0x00BBGGRR (red in the low byte).
using TColor = uint32_t;

constexpr TColor RGBColor(unsigned r, unsigned g, unsigned b) {
    return (r & 0xFFu) | ((g & 0xFFu) << 8) | ((b & 0xFFu) << 16);
}

enum class ColorStatus {
    Ok,          ///< a colour name or a well-formed "RGB(" form
    NotAColor,   ///< any other text; the caller reports it
    SyntaxError, ///< an "RGB(" form with a missing separator or a part that is no decimal integer
};

struct ColorParseResult {
    ColorStatus Status = ColorStatus::NotAColor;
    TColor Color = 0; ///< also set for a syntax error: missing parts count as 255
};

/// Parses a colour text (trimmed and upper-cased first). Each RGB part keeps its low 8 bits.
ColorParseResult ParseColor(const std::string& text);

/// "Syntax error in line " + n + ": " + text.
std::string ColorSyntaxErrorMessage(int lineNumber, const std::string& text);

} // namespace bramoli
