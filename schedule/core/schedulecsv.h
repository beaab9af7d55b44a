// The 72 values as a table for spreadsheets: a header line "hour,weekday,saturday,sunday" and one line
// per hour 1 to 24 with the hour and the three day types' values. The schedule file stays as it is;
// this is an extra way in and out.
#pragma once

#include "schedulevalues.h"

#include <optional>
#include <string>
#include <string_view>

namespace corvaline {

inline constexpr std::string_view CsvHeader = "hour,weekday,saturday,sunday";

/// The table, lines ending with CR LF, numbers in the shortest text that reads back exactly.
std::string ScheduleCsvText(const ScheduleValues& values);

/// What reading a table gave: the values, or what is wrong (with the line, from 1).
struct ScheduleCsvContent {
    std::optional<ScheduleValues> Values;
    std::string Error;
};

/// Reads a table: lines end with LF, CR LF or CR; fields are separated by "," or ";" or a tab (a
/// spreadsheet may use any) and may be quoted; a first line that does not start with a number is a
/// header; empty lines are skipped. Every hour 1 to 24 must come exactly once (in any order) with three
/// numbers ("." as the decimal separator) within minimum..maximum. Nothing is taken unless all is right.
ScheduleCsvContent ReadScheduleCsv(std::string_view text, double minimum, double maximum);

} // namespace corvaline
