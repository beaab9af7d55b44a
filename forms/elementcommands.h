// The element commands of the form command language that describe fields and frames: text lines,
// value inputs, dropdowns, file inputs, groups, check-box and radio blocks with their items, tab
// windows and the app buttons (APPLINK) they carry. Each parser takes the command line (without a "*|#"
// prefix, cut to 255 characters) and returns the message it raises, if any.
#pragma once

#include "colorparser.h"
#include "formmessage.h"
#include "lib1.h"

#include <optional>
#include <string>
#include <vector>

namespace bramoli {

inline constexpr std::size_t UnitTextMax = 25;
inline constexpr std::size_t GroupNameMax = 60;
inline constexpr std::size_t ItemNamesMax = 20;
inline constexpr std::size_t ListValueMax = 80;

/// A link button behind a field: "APPLINKn|argument", "APPLINK\icon|command" or "APPLINK|command".
struct ButtonSpec {
    int Link = 0;         ///< 1 to 4: link application n of the settings; 0: Command is a command line
    std::string IconFile; ///< "APPLINK\icon|...": the bitmap to show (the default link picture when missing)
    std::string Command;  ///< the argument (Link 1 to 4) or the command line; case kept
    std::string Hint;     ///< the text after the first "|"
    bool operator==(const ButtonSpec&) const = default;
};

/// The button described by a button text; none when the text does not contain "APPLINK" (any case).
std::optional<ButtonSpec> ParseButtonSpec(const std::string& text);

/// "*|*" label ["|" initial text ["|" help number]].
struct TextLineCommand {
    std::string Label;
    bool HasField = false;
    std::string InitialText;
    bool HasHelp = false;
    std::string HelpText; ///< the text after the second "|" as written
    int HelpNumber = 0;   ///< its leading decimal digits (the number is not checked)
    int MaxLength = 0;    ///< twice the initial text's length; 0 for no limit
};
TextLineCommand ParseTextLine(const std::string& line);

/// "*|" label "|" primary "|" secondary "|" offset "|" factor "|" minimum "|" maximum "|" help ["|" button].
struct ValueInputCommand {
    std::string Label;
    std::string PrimaryUnit;
    std::string SecondaryUnit;
    Real Offset = 0;
    Real Factor = 1;
    Real Minimum = 0;
    Real Maximum = 0;
    RealFormat Format;
    int HelpNumber = 0;
    std::optional<ButtonSpec> Button;
};

/// The display format a maximum's text gives: exponent notation with 4 decimals when it contains
/// "E" (either case), else fixed with as many decimals as it has characters after its ".".
RealFormat DisplayFormatOfMaximum(const std::string& maximumText);

/// Parses a value input command describing deckLine. The deck line must be a statement line (no form
/// command line); every numeric field must read as a number (a trailing "." accepted).
std::optional<FormMessage> ParseValueInput(const std::string& line, const std::string& deckLine,
                                           ValueInputCommand& out);

/// "*|<" label "|" lookup file "|" display column "|" value column "|" help ["|" button].
struct DropdownCommand {
    std::string Label;
    std::string LookupFile; ///< as written, trimmed (quotes kept)
    int DisplayColumn = 0;
    int ValueColumn = 0;
    int HelpNumber = 0;
    std::optional<ButtonSpec> Button;
    bool AssignMode = false; ///< the deck line is an assignment line
};
std::optional<FormMessage> ParseDropdown(const std::string& line, const std::string& deckLine,
                                         DropdownCommand& out);

/// "*|?" label "|" [help number].
struct FileInputCommand {
    std::string Label;
    int HelpNumber = 0;
};
std::optional<FormMessage> ParseFileInput(const std::string& line, const std::string& deckLine,
                                          FileInputCommand& out);

/// "*|[" name ["|" caption ["|" ["BACKGROUND="] colour]].
struct GroupCommand {
    std::string Name;
    std::string Caption;
    std::optional<TColor> Color;
};
std::optional<FormMessage> ParseGroup(const std::string& line, int lineNumber, GroupCommand& out);

/// "*|{" or "*|(" name ["|" caption].
struct BlockCommand {
    std::string Name;
    std::string Caption;
};
BlockCommand ParseBlockHeader(const std::string& line, bool radio);

/// One line read by a check-box or radio block.
struct BlockItemLine {
    enum class Kind { Skipped, End, Ignored, Item } What = Kind::Ignored;
    std::string Caption;
    std::vector<std::string> Names; ///< without the "_" of reversed names
    std::vector<bool> Plain;        ///< false for a "_" name
    bool Marked = false;            ///< radio items: "//checked"
};
/// Interprets a line inside a block (without its "*|#" prefix). Errors: a line that does not begin
/// with "*|", a nested group or block, more than 20 names.
std::optional<FormMessage> ParseBlockItem(const std::string& line, bool radio, int lineNumber,
                                          BlockItemLine& out);

/// The name of a tab window command: the text between the double quote after NAME= and the next one.
std::optional<FormMessage> ParseTabWindowName(const std::string& line, std::string& name);

/// A help number field: empty gives 0; otherwise it must read as a number.
bool ParseHelpNumber(const std::string& text, int& help);

/// The fields of a command text split at "|": at most maxFields, the last one keeping any further "|".
std::vector<std::string> SplitFields(const std::string& text, std::size_t maxFields);

} // namespace bramoli
