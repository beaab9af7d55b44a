// The form state that setting commands change and element commands use: three font slots, three
// alignment slots, four tab stops, the background colour, and the before and after commands.
#pragma once

#include "colorparser.h"

#include <array>
#include <optional>
#include <string>

namespace bramoli {

struct TFontStyle {
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool operator==(const TFontStyle&) const = default;
};

/// A font slot; the name is kept as data ("Arial") and mapped to an installed font by the window.
struct TFontSlot {
    std::string Name = "Arial"; ///< at most 30 characters
    int Size = 11;              ///< points
    TColor Color = RGBColor(0, 0, 0);
    TFontStyle Style;
    bool operator==(const TFontSlot&) const = default;
};

enum class TAlignment { Left, Right, Center };

/// TAB2 at this value (and only this value) lines the fields up in the right-alignment pass.
inline constexpr int TabAutomatic = -999;

inline constexpr int FontNameMax = 30;

struct TFormState {
    /// Slot 1: text lines, group and block captions. Slot 2: labels and fields of inputs, block items.
    /// Slot 3: unit labels.
    std::array<TFontSlot, 3> Fonts{
        TFontSlot{"Arial", 11, RGBColor(255, 0, 0), {true, false, false}},
        TFontSlot{"Arial", 11, RGBColor(0, 0, 0), {}},
        TFontSlot{"Arial", 11, RGBColor(0, 0, 255), {}},
    };
    std::array<TAlignment, 3> Align{TAlignment::Left, TAlignment::Left, TAlignment::Left};
    /// TAB0 to TAB3 in pixels.
    std::array<int, 4> Tabs{0, TabAutomatic, TabAutomatic, TabAutomatic};
    /// The form window's colour; none keeps the window's own colour.
    std::optional<TColor> Background;
    std::string BeforeCommand;
    std::string AfterCommand;
};

} // namespace bramoli
