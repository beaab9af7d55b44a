/*
 * Turns a colour text into a colour value. The text is trimmed and upper-cased, then compared with
 * the name table. If no name matches, it is read as the "RGB(" form, one part per separator. A
 * malformed form still gives a colour, with each missing or unreadable part left at 255, and
 * reports SyntaxError.
 */
#include "colorparser.h"

#include "lib1.h"

#include <array>

namespace bramoli {

namespace {

struct NamedColor {
    const char* Name;
    TColor Color;
};

// DEF gives the same value as WHITE.
constexpr std::array<NamedColor, 14> ColorNames{{
    {"BLACK", RGBColor(0, 0, 0)},
    {"RED", RGBColor(255, 0, 0)},
    {"BLUE", RGBColor(0, 0, 255)},
    {"GREEN", RGBColor(0, 128, 0)},
    {"GRAY", RGBColor(128, 128, 128)},
    {"PURPLE", RGBColor(128, 0, 128)},
    {"AQUA", RGBColor(0, 255, 255)},
    {"YELLOW", RGBColor(255, 255, 0)},
    {"SILVER", RGBColor(192, 192, 192)},
    {"NAVY", RGBColor(0, 0, 128)},
    {"FUCHSIA", RGBColor(255, 0, 255)},
    {"LIME", RGBColor(0, 255, 0)},
    {"WHITE", RGBColor(255, 255, 255)},
    {"DEF", RGBColor(255, 255, 255)},
}};

// A decimal integer of the platform's integer range (blanks around it allowed); its low 8 bits.
bool ParsePart(const std::string& text, unsigned& low8) {
    const auto v = ParseInteger(text);
    if (!v)
        return false;
    // Only the low byte survives: 300 becomes 44, and -1 becomes 255.
    low8 = static_cast<unsigned>(*v) & 0xFFu;
    return true;
}

} // namespace

ColorParseResult ParseColor(const std::string& text) {
    const std::string u = UpperCase(TrimmedBoth(text));
    for (const auto& c : ColorNames)
        if (u == c.Name)
            return {ColorStatus::Ok, c.Color};
    if (u.rfind("RGB(", 0) != 0)
        return {ColorStatus::NotAColor, 0};

    ColorParseResult r{ColorStatus::Ok, 0};
    unsigned parts[3] = {255, 255, 255};
    const char separators[3] = {',', ',', ')'};
    std::size_t pos = 4;
    for (int k = 0; k < 3; ++k) {
        // After a missing separator, pos is moved past the end, so every later part counts as
        // missing too. "RGB(10,20" gives red 10, green 255 and blue 255.
        const auto end = pos <= u.size() ? u.find(separators[k], pos) : std::string::npos;
        if (end == std::string::npos) {
            parts[k] = 255;
            r.Status = ColorStatus::SyntaxError;
            pos = u.size() + 1;
            continue;
        }
        // A part that fails keeps its 255, because ParsePart writes only on success. Text after
        // ")" is not examined, so "RGB(1,2,3)X" is Ok.
        if (!ParsePart(u.substr(pos, end - pos), parts[k]))
            r.Status = ColorStatus::SyntaxError;
        pos = end + 1;
    }
    r.Color = RGBColor(parts[0], parts[1], parts[2]);
    return r;
}

std::string ColorSyntaxErrorMessage(int lineNumber, const std::string& text) {
    return "Syntax error in line " + std::to_string(lineNumber) + ": " + text;
}

} // namespace bramoli
