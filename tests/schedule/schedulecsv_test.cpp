/*
 * Tests the CSV form of a schedule. ScheduleCsvText writes a header and then one row per hour 1 to
 * 24, holding the weekday, Saturday and Sunday values and ending in CRLF. ReadScheduleCsv takes
 * the text with a lower and an upper bound and returns either Values or an Error that names the
 * first bad line. Table joins lines with a chosen ending, and FullTable builds a valid table of
 * which each refusal case replaces or drops one line.
 */
#include "schedulecsv.h"

#include <gtest/gtest.h>

using namespace corvaline;

namespace {

// Every line, the last included, gets the ending appended, so the text ends with a line break
// unless lines is empty.
std::string Table(const std::vector<std::string>& lines, const char* end = "\r\n") {
    std::string text;
    for (const std::string& line : lines)
        text += line + end;
    return text;
}

// The header plus hours 1 to 24, each with the values 1, 2 and 3, all inside the range 0 to 10
// used by the refusal cases.
std::vector<std::string> FullTable() {
    std::vector<std::string> lines = {"hour,weekday,saturday,sunday"};
    for (int h = 1; h <= 24; ++h)
        lines.push_back(std::to_string(h) + ",1,2,3");
    return lines;
}

} // namespace

TEST(ScheduleCsv, writtenTableReadsBackExactly) {
    ScheduleValues values;
    for (int day = 1; day <= DayTypes; ++day)
        for (int hour = 1; hour <= Hours; ++hour)
            values(day, hour) = day * 0.1 + hour / 3.0;
    const std::string text = ScheduleCsvText(values);
    EXPECT_EQ(text.substr(0, 30), "hour,weekday,saturday,sunday\r\n");
    // Hour 1 of day 1 is 0.1 + 1/3, written with enough digits to read back as the same double,
    // which the exact InOrder comparison below needs.
    EXPECT_EQ(text.substr(30, text.find("\r\n", 30) - 30),
              "1,0.43333333333333335,0.5333333333333333,0.6333333333333333");
    const ScheduleCsvContent read = ReadScheduleCsv(text, 0, 10);
    ASSERT_TRUE(read.Values) << read.Error;
    EXPECT_EQ(read.Values->InOrder(), values.InOrder());
}

TEST(ScheduleCsv, spreadsheetVariantsAreRead) {
    // Semicolons, quotes, LF only, no header, hours in any order, empty lines.
    std::vector<std::string> lines;
    for (int h = 24; h >= 1; --h)
        lines.push_back("\"" + std::to_string(h) + "\";\"" + std::to_string(h) + "\";0.5;1");
    // The rows run from hour 24 down, so the hour column places each value, not the row order; the
    // empty line inserted at index 3 is skipped rather than reported.
    lines.insert(lines.begin() + 3, "");
    const ScheduleCsvContent read = ReadScheduleCsv(Table(lines, "\n"), 0, 100);
    ASSERT_TRUE(read.Values) << read.Error;
    // The row for hour 7 is "7";"7";0.5;1, so after the quotes are removed the weekday is 7,
    // Saturday 0.5 and Sunday 1.
    EXPECT_EQ((*read.Values)(1, 7), 7);
    EXPECT_EQ((*read.Values)(2, 7), 0.5);
    EXPECT_EQ((*read.Values)(3, 24), 1);
}

TEST(ScheduleCsv, wrongTablesAreRefusedWithTheirLine) {
    struct Case {
        const char* Name;
        int Line;         ///< the line (from 0 after the header) to replace, -1 to drop hour 24
        std::string Text; ///< its new text
        std::string Error;
    };
    // Each message names the offending token or hour; a missing hour carries no line number, since
    // it is found only after all rows are read.
    const Case cases[] = {
        {"not a number", 2, "3,1,x,3", "Line 4: \"x\" is no number"},
        {"above the range", 0, "1,11,2,3", "Line 2: 11 is outside the range 0 to 10"},
        {"below the range", 0, "1,1,2,-1", "Line 2: -1 is outside the range 0 to 10"},
        {"hour twice", 1, "1,1,2,3", "Line 3: hour 1 comes twice"},
        {"no hour", 1, "2.5,1,2,3", "Line 3: \"2.5\" is no hour from 1 to 24"},
        {"hour 25", 1, "25,1,2,3", "Line 3: \"25\" is no hour from 1 to 24"},
        {"too few values", 1, "2,1,2", "Line 3: hour 2 needs a weekday, a Saturday and a Sunday value"},
        {"an hour missing", -1, "", "Hour 24 is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<std::string> lines = FullTable();
        if (c.Line < 0)
            lines.pop_back();
        else
            lines[static_cast<std::size_t>(c.Line) + 1] = c.Text;
        const ScheduleCsvContent read = ReadScheduleCsv(Table(lines), 0, 10);
        EXPECT_FALSE(read.Values);
        EXPECT_EQ(read.Error, c.Error);
    }
    // An empty text has no rows, so the first absent hour, 1, is the one reported.
    EXPECT_EQ(ReadScheduleCsv("", 0, 1).Error, "Hour 1 is missing");
}
