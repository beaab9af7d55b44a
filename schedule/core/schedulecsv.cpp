/*
 * Writes and reads the schedule's 24 hours by three day types as a delimited table. Writing emits
 * the header and one line per hour with ShortestText values. Reading splits the text into lines
 * and fields, skips blank lines and one leading header, checks each hour line, and sets Values
 * only after every hour has been seen, so any error leaves nothing taken.
 */
#include "schedulecsv.h"

#include "numbertext.h"

#include <array>
#include <cmath>
#include <vector>

namespace corvaline {

namespace {

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            // A CR followed by LF is one break; blank lines are kept in the list so error line
            // numbers match the text.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            lines.push_back(std::move(line));
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty())
        lines.push_back(std::move(line));
    return lines;
}

std::vector<std::string> SplitFields(const std::string& line) {
    // Starts with one field, so even an empty line has fields[0]; quote characters only toggle
    // quoting and are dropped, so a quoted 1,5 gives the single field 1,5.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (const char c : line) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == ',' || c == ';' || c == '\t'))
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

} // namespace

std::string ScheduleCsvText(const ScheduleValues& values) {
    std::string text(CsvHeader);
    text += "\r\n";
    for (int hour = 1; hour <= Hours; ++hour) {
        text += std::to_string(hour);
        for (int day = 1; day <= DayTypes; ++day)
            text += ',' + ShortestText(values(day, hour));
        text += "\r\n";
    }
    return text;
}

ScheduleCsvContent ReadScheduleCsv(std::string_view text, double minimum, double maximum) {
    ScheduleCsvContent result;
    // Returns a copy of result with only Error set, so Values stays empty on every failure.
    const auto fail = [&result](std::size_t line, const std::string& what) {
        result.Error = "Line " + std::to_string(line) + ": " + what;
        return result;
    };
    ScheduleValues values;
    std::array<bool, Hours> seen{};
    const std::vector<std::string> lines = SplitLines(text);
    bool first = true;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        if (lines[n].find_first_not_of(" \t") == std::string::npos)
            continue;
        const std::vector<std::string> fields = SplitFields(lines[n]);
        const std::optional<double> hour = ParseNumber(fields[0]);
        // Only the first non-blank line may be a header; a non-number hour on any later line is an
        // error.
        if (first && !hour) {
            first = false;
            continue; // the header
        }
        first = false;
        // The range first: a number far outside it has no int to compare with.
        if (!hour || !(*hour >= 1 && *hour <= Hours) || *hour != std::floor(*hour))
            return fail(n + 1, "\"" + fields[0] + "\" is no hour from 1 to 24");
        const int h = static_cast<int>(*hour);
        if (seen[static_cast<std::size_t>(h - 1)])
            return fail(n + 1, "hour " + std::to_string(h) + " comes twice");
        // Fields beyond the three values are ignored.
        if (fields.size() < 1 + DayTypes)
            return fail(n + 1,
                        "hour " + std::to_string(h) + " needs a weekday, a Saturday and a Sunday value");
        for (int day = 1; day <= DayTypes; ++day) {
            const std::string& field = fields[static_cast<std::size_t>(day)];
            const std::optional<double> v = ParseNumber(field);
            if (!v)
                return fail(n + 1, "\"" + field + "\" is no number");
            if (*v < minimum || *v > maximum)
                return fail(n + 1, field + " is outside the range " + ShortestText(minimum) + " to " +
                                       ShortestText(maximum));
            values(day, h) = *v;
        }
        // The hour is marked only after its three values passed; a failure returns before values
        // is handed out.
        seen[static_cast<std::size_t>(h - 1)] = true;
    }
    // This runs after all lines, so a table whose every line is valid can still fail for an hour
    // left out.
    for (int h = 1; h <= Hours; ++h)
        if (!seen[static_cast<std::size_t>(h - 1)]) {
            result.Error = "Hour " + std::to_string(h) + " is missing";
            return result;
        }
    result.Values = values;
    return result;
}

} // namespace corvaline
