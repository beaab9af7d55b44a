// The constants a deck defines in its CONSTANTS blocks, with the label and unit of the form command
// that describes each (DeckConstants), for the parametric tables; and the "%d" filling of message
// templates (SubstituteIntegers). Plain C++.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace bramoli {

struct TItemDescription {
    std::string Name;      ///< upper-cased, leading blanks removed (trailing blanks kept)
    std::string RangeText; ///< the note or unit text, leading blanks removed
    std::string Label;     ///< leading blanks removed, at most 60 characters
    bool Include = true;
    /// The range the description line gives (its sixth and seventh "|" fields, min and max), when both
    /// are numbers with min <= max; the designed studies draw within it.
    std::optional<double> RangeMin;
    std::optional<double> RangeMax;
};

struct TFormVariable : TItemDescription {
    std::string Value; ///< as written; "?" when empty
    int UseCount = 0;  ///< 0, or the number appended to a repeated name
};

using TDeckConstantList = std::vector<TFormVariable>;

/// A scan keeps at most this many entries: a block count beyond the end of the file repeats the
/// last line for every missing definition, and a count like 2000000000 must not exhaust the memory.
inline constexpr std::size_t DeckConstantsMax = 10000;

/// Scans the deck at path (used as given) and returns its constants: none when the deck cannot be
/// opened or has no CONSTANTS line. unitSystem is the settings' unit system (1 primary, 2 secondary);
/// the unit text of a described constant is "[" + primary unit + "]" under 2 and "[" + secondary
/// unit + "]" under 1.
std::optional<TDeckConstantList> ScanDeckConstantsOf(const std::string& path, int unitSystem);

/// The template with its "%d" placeholders replaced by the values in order (a leading "-" for a
/// negative value), cut to 255 characters. Placeholders beyond the values stay as they are.
std::string SubstituteIntegers(const std::string& templ, const std::vector<int>& values);

} // namespace bramoli
