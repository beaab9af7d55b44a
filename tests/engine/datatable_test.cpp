// Input files read by DATA: header lines, comments and separators, linear interpolation with the end
// rows held, and every malformed file refused with its line.
#include "datatable.h"

#include <gtest/gtest.h>

namespace zephor {
namespace {

TEST(DataTable, readsHeaderCommentsAndSeparatorsAndInterpolates) {
    DataTable t;
    std::string error;
    ASSERT_TRUE(t.Parse("* weather\r\nHOUR TAMB GSOL\r\nh C W/m2\r\n\r\n0, 10, 0\r\n# night\r\n1;12;100\r\n"
                        "3\t20\t300   9\r\n",
                        3, &error))
        << error;
    EXPECT_EQ(t.Rows(), 3u);
    EXPECT_EQ(t.ColumnName(2), "TAMB");
    std::size_t cursor = 0;
    bool before = false;
    bool after = false;
    EXPECT_DOUBLE_EQ(t.Interpolate(2, 0.5, cursor, before, after), 11.0);
    EXPECT_DOUBLE_EQ(t.Interpolate(3, 2.0, cursor, before, after), 200.0);
    EXPECT_DOUBLE_EQ(t.Interpolate(2, 3.0, cursor, before, after), 20.0);
    EXPECT_FALSE(before || after);
    // Lookups jumping back and forth find their row as well as those moving on.
    EXPECT_DOUBLE_EQ(t.Interpolate(2, 0.25, cursor, before, after), 10.5);
    EXPECT_DOUBLE_EQ(t.Interpolate(2, 2.5, cursor, before, after), 18.0);
    // Outside the table the first and last rows are held, and noticed.
    EXPECT_DOUBLE_EQ(t.Interpolate(2, -1.0, cursor, before, after), 10.0);
    EXPECT_TRUE(before);
    EXPECT_DOUBLE_EQ(t.Interpolate(3, 99.0, cursor, before, after), 300.0);
    EXPECT_TRUE(after);
}

TEST(DataTable, skipsLinesOfSeparatorsOnly) {
    // Found by fuzzing: a line holding nothing but separators has no first token.
    DataTable t;
    std::string error;
    ASSERT_TRUE(t.Parse(";\n , ;\n0 1\n;;\n1 2\n", 2, &error)) << error;
    EXPECT_EQ(t.Rows(), 2u);
    // A byte order mark before the first line is no part of it.
    ASSERT_TRUE(t.Parse("\xEF\xBB\xBF"
                        "0 1\n",
                        2, &error))
        << error;
    EXPECT_EQ(t.Rows(), 1u);
    EXPECT_FALSE(t.Parse(";\n!\n", 1, &error));
}

TEST(DataTable, singleRowGivesItsValueEverywhere) {
    DataTable t;
    std::string error;
    ASSERT_TRUE(t.Parse("5 7", 2, &error)) << error;
    std::size_t cursor = 0;
    bool before = false;
    bool after = false;
    EXPECT_EQ(t.Interpolate(2, 5.0, cursor, before, after), 7.0);
    EXPECT_EQ(t.Interpolate(2, 6.0, cursor, before, after), 7.0);
}

TEST(DataTable, refusesMalformedFilesWithTheirLine) {
    const struct {
        const char* text;
        int columns;
        const char* error;
    } cases[] = {
        {"", 2, "no row of numbers"},
        {"HOUR TAMB\n* nothing else\n", 2, "no row of numbers"},
        {"0 1\n1 x\n", 2, "line 2: bad number 'x' in column 2"},
        {"0 1\n1 2\nnext 3\n", 2, "line 3: bad number 'next' in column 1"},
        {"0 1 2\n1 2\n", 3, "line 2: column 3 missing"},
        {"0 1\n2 2\n2 3\n", 2, "line 3: the values of column 1 must increase"},
        {"0 1\n1 inf\n", 2, "line 2: bad number 'inf'"},
    };
    for (const auto& c : cases) {
        DataTable t;
        std::string error;
        EXPECT_FALSE(t.Parse(c.text, c.columns, &error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
    }
}

TEST(DataTable, keepsNoMoreNumbersThanAllowed) {
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += std::to_string(i) + " 1 2\n";
    DataTable t;
    std::string error;
    EXPECT_FALSE(t.Parse(text, 3, &error, 150));
    EXPECT_NE(error.find("too many numbers"), std::string::npos) << error;
    EXPECT_TRUE(t.Parse(text, 3, &error, 300)) << error;
}

} // namespace
} // namespace zephor
