// Schedule files (.sl7): plain text, one item per line. With the header: minimum, maximum, number of
// intervals and the 72 values (Weekday hours 1 to 24, Saturday, Sunday). The older layout has no header:
// the maximum comes first and the 72 values follow.
#pragma once

#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "schedulevalues.h"

namespace corvaline {

inline constexpr std::string_view ScheduleHeader = "KALMOS16 1.00a";

/// What could be read from a schedule file, in the order of the file; reading stops at the first error
/// (missing file, an item that is not a number, early end), keeping what came before it.
struct ScheduleFileContent {
    bool HasHeader = false;
    std::optional<double> Minimum;   ///< 0 for the older layout
    std::optional<double> Maximum;   ///< the first item in the older layout
    std::optional<double> Intervals; ///< 1000 for the older layout
    std::vector<double> Values;      ///< at most 72, in file order
};

/// Reads a schedule from in. Items are separated by line breaks or commas; blanks around them are ignored
/// and so are empty items.
ScheduleFileContent ReadScheduleFile(std::istream& in);

/// Largest schedule file read; a schedule file takes a few KiB.
inline constexpr std::size_t MaxScheduleFileBytes = 1 << 20;

/// The bytes of the file at path (bytes of the name as the system takes them); nothing when it cannot
/// be opened, is no regular file (a pipe would block the reading) or is larger than maxBytes.
std::optional<std::string> ReadSmallFile(const std::string& path, std::size_t maxBytes);

/// Reads the schedule file at path (bytes of the name as the system takes them); nothing when it cannot
/// be opened, is no regular file (a pipe would block the reading) or is larger than
/// MaxScheduleFileBytes.
ScheduleFileContent ReadScheduleFile(const std::string& path);

/// The text of a schedule file with the header, each item followed by CR LF; numbers in the shortest text
/// that reads back to the same double.
std::string ScheduleFileText(double minimum, double maximum, double intervals, const ScheduleValues& values);

} // namespace corvaline
