// The command line of the schedule editor: keys "file=", "min=", "max=" and "inter=" anywhere in the text.
#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace corvaline {

struct ScheduleArguments {
    std::string FileName; ///< as given (letter case kept: file names are case-sensitive here)
    double Minimum = 0;
    double Maximum = 1;
    double Intervals = 1000;
    bool HasMinimum = false; ///< "min=" was given: its box is hidden
    bool HasMaximum = false;
    bool HasIntervals = false;
};

/// A key whose value is not a number.
struct ArgumentError {
    std::string Key;  ///< "min=", "max=" or "inter="
    std::string Text; ///< the value as given
};

/// The arguments of the command line text. Keys are found in any letter case anywhere in the text; a value
/// runs from behind its key to the next "," or the end. A minimum above the maximum gives the range 0 to 1.
std::variant<ScheduleArguments, ArgumentError> ParseCommandLine(std::string_view text);

/// The program's arguments (argv[1] onwards) joined with blanks, the way one command line text arrives.
std::string JoinArguments(int argc, const char* const* argv);

} // namespace corvaline
