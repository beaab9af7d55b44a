// What typing, copying, pasting and clearing do to the table's cells, and the texts cells show.
#include "tablecells.h"

#include <gtest/gtest.h>

using namespace bramoli;

namespace {

/// Variables A, B, C over four runs, every cell holding 10 * column + row.
TTable Grid() {
    // NewTable gives each variable runs + 1 values so run r sits at index r; the loops fill runs 1
    // to 4, so column 2, row 3 holds 10 * 2 + 3 = 23, and the table comes back with Changed unset,
    // as the false cases of the typing test expect.
    TTable t = NewTable("/d/run.dck", {"A", "B", "C"}, 4);
    for (int c = 1; c <= 3; ++c)
        for (int r = 1; r <= 4; ++r)
            t.Variables[c - 1].Values[r] = 10 * c + r;
    return t;
}

// Columns are 1-based like the grid's, so column 1 reads Variables[0]; the row is the run number
// used directly as the Values index.
Real At(const TTable& t, int column, int row) {
    return t.Variables[column - 1].Values[row];
}

} // namespace

TEST(TableCells, getS_showsMarkersAndEachFormat) {
    // Column 1 keeps the automatic style NewTable gives; columns 2 and 3 get the fixed and
    // exponent styles with 3 digits, so one cell per column shows how each style renders a value,
    // while both markers render as their own texts in any style.
    TTable t = NewTable("/d.dck", {"AUTO", "FIX", "EXP"}, 6);
    t.Variables[1].FormatStyle = TableFormatFixed;
    t.Variables[1].Digits = 3;
    t.Variables[2].FormatStyle = TableFormatExponent;
    t.Variables[2].Digits = 3;
    const struct {
        int column;
        Real value;
        const char* text;
    } cases[] = {
        {1, TableEnterValue, "Enter value"},
        {1, TableBlankValue, " "},
        {1, 12.5L, "12.50"},
        {1, 0.05L, "5.000E-02"},
        {1, 123456L, "123456"},
        {1, -1e99L, "-inf"},
        {2, 12.5L, "12.500"},
        {2, TableEnterValue, "Enter value"},
        {3, 1234, "1.234E+03"},
        {3, -0.000123L, "-1.230E-04"},
    };
    // Every case rewrites row 1 of its column, so one table serves them all; on a failure the
    // column and the value, as a double, are printed.
    for (const auto& c : cases) {
        t.Variables[c.column - 1].Values[1] = c.value;
        EXPECT_EQ(GetS(t, c.column, 1), c.text) << c.column << " " << static_cast<double>(c.value);
    }
    // Row 0 is the header row, where GetS gives the variable's name instead of a value.
    EXPECT_EQ(GetS(t, 2, 0), "FIX");
}

TEST(TableCells, gridSetEditText_storesWholeNumbersBlanksOrNothing) {
    const struct {
        const char* text;
        Real stored;
        bool changed;
    } cases[] = {
        {"", TableBlankValue, true}, // an emptied cell is blank, not "Enter value"
        {"   ", TableBlankValue, true},
        {"-", 11, false}, // a number being typed leaves the value alone
        {"1e", 11, false},
        {"1e3", 1000, true},
        {" 2 ", 2, true},
        {"\t2.5\t", 2.5L, true},
        {"INF", 11, false}, // no infinity by typing
        {"-inf", 11, false},
        {"1,5", 11, false},
        {"1e9999", 11, false},
        {"11", 11, false}, // the same value is no change
        {"9.99e99", TableEnterValue, true},
    };
    for (const auto& c : cases) {
        // A fresh grid per case starts column 1, row 1 at 11 with Changed unset, so the returned
        // flag, the stored value and t.Changed are all checked against the same case.
        TTable t = Grid();
        EXPECT_EQ(GridSetEditText(t, 1, 1, c.text), c.changed) << '"' << c.text << '"';
        EXPECT_EQ(At(t, 1, 1), c.stored) << '"' << c.text << '"';
        EXPECT_EQ(t.Changed, c.changed) << '"' << c.text << '"';
    }
    // Column 4 lies past the three variables, row 5 past the four runs and row 0 is the header:
    // typing there stores nothing and returns false.
    TTable t = Grid();
    EXPECT_FALSE(GridSetEditText(t, 4, 1, "1"));
    EXPECT_FALSE(GridSetEditText(t, 1, 5, "1"));
    EXPECT_FALSE(GridSetEditText(t, 1, 0, "1"));
}

TEST(TableCells, copyText_tabsBetweenCellsCrLfBetweenRowsNoneAtTheEnd) {
    TTable t = Grid();
    t.Variables[1].Values[2] = TableEnterValue;
    t.Variables[2].Values[3] = TableBlankValue;
    // A selection reads as {first column, first row, last column, last row}: here rows 2 and 3 of
    // columns 2 and 3, each value in the automatic style, so 32 shows as 32.00, the marker as its
    // text and the blank as one space.
    EXPECT_EQ(CopyText(t, {2, 2, 3, 3}), "Enter value\t32.00\r\n23.00\t ");
    // A one-cell selection gives just its text, with no tab or line end.
    EXPECT_EQ(CopyText(t, {1, 4, 1, 4}), "14.00");
    // A selection reaching past the data is cut to it.
    EXPECT_EQ(CopyText(t, {0, 0, 9, 1}), "11.00\t21.00\t31.00");
}

TEST(TableCells, copyText_copiesAWholeLargeSelection) {
    TTable t = NewTable("/d.dck", {"A", "B", "C", "D", "E"}, TableMaxRuns);
    t.Variables[4].Values[TableMaxRuns] = 7;
    // Five columns of TableMaxRuns rows in which every cell but the last shows Enter value, so the
    // text runs far past 32760 characters and must still arrive whole.
    const std::string text = CopyText(t, {1, 1, 5, TableMaxRuns});
    EXPECT_GT(text.size(), 32760u);
    // CRLF stands only between rows, so the count of line feeds is one less than the rows.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), TableMaxRuns - 1);
    EXPECT_TRUE(text.ends_with("\r\nEnter value\tEnter value\tEnter value\tEnter value\t7.000"));
}

TEST(TableCells, paste_twoLinesOfThreeAtRow2Column2_skipsTheThirdNumber) {
    TTable t = Grid();
    // Starting at column 2, only columns 2 and 3 exist, so each line's third number has no cell
    // and is passed over; the final CRLF opens no further row, so 2 lines of 2 cells give 4.
    const TPasteResult p = PasteText(t, 2, 2, "1\t2\t3\r\n4\t5\t6\r\n");
    EXPECT_TRUE(p.Message.empty()) << p.Message;
    EXPECT_EQ(p.Cells, 4);
    EXPECT_EQ(At(t, 2, 2), 1);
    EXPECT_EQ(At(t, 3, 2), 2);
    EXPECT_EQ(At(t, 2, 3), 4);
    EXPECT_EQ(At(t, 3, 3), 5);
    EXPECT_EQ(At(t, 1, 2), 12); // left of the start and below the text: untouched
    EXPECT_EQ(At(t, 2, 4), 24);
}

TEST(TableCells, paste_cases) {
    const struct {
        const char* what;
        int column, row;
        const char* text;
        int cells;
        const char* message;
        std::vector<std::tuple<int, int, Real>> expect;
    } cases[] = {
        {"INF is a blank",
         1,
         1,
         "INF\t-inf\tinf",
         3,
         "",
         {{1, 1, TableBlankValue}, {2, 1, -1e99L}, {3, 1, TableBlankValue}}},
        {"stops after the last run, unread text below it",
         1,
         3,
         "1\n2\nnot a number\n",
         2,
         "",
         {{1, 3, 1}, {1, 4, 2}}},
        {"a bad number keeps the cells before it",
         2,
         1,
         "5\t6\r\n7\tx\t8",
         3,
         "Bad number in row 2 column 3",
         {{2, 1, 5}, {3, 1, 6}, {2, 2, 7}, {3, 2, 32}}},
        {"an empty cell is no number", 1, 1, "1\t\t3", 1, "Bad number in row 1 column 2", {{1, 1, 1}}},
        {"a carriage return ends the cell's text", 1, 1, "1\rjunk\t2", 2, "", {{1, 1, 1}, {2, 1, 2}}},
        {"bare line feeds", 3, 1, "1\n2", 2, "", {{3, 1, 1}, {3, 2, 2}}},
        {"text past the last column is not read", 3, 1, "1\tx\ty\n2", 2, "", {{3, 1, 1}, {3, 2, 2}}},
        {"a start column without a variable pastes nothing", 4, 1, "1", 0, "", {{3, 1, 31}}},
    };
    // Each case pastes into a fresh grid, so a cell listed in expect with its grid value, such as
    // 32 or 31, shows the paste left it alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TTable t = Grid();
        const TPasteResult p = PasteText(t, c.column, c.row, c.text);
        EXPECT_EQ(p.Cells, c.cells);
        EXPECT_EQ(p.Message, c.message);
        // Changed is set exactly when at least one cell was pasted, including the case that stops
        // on a bad number after 3 cells.
        EXPECT_EQ(t.Changed, c.cells > 0);
        for (const auto& [col, row, value] : c.expect)
            EXPECT_EQ(At(t, col, row), value) << "column " << col << " row " << row;
    }
}

TEST(TableCells, paste_reportsTheGridRowAndColumnOfABadCell) {
    TTable t = Grid();
    // The bad text 1-2 is on the second line of text, which lands on grid row 3 + 1 = 4, so the
    // message gives the grid's row and column, not positions in the text.
    const TPasteResult p = PasteText(t, 1, 3, "1\r\n1-2");
    EXPECT_EQ(p.ErrorRow, 4);
    EXPECT_EQ(p.ErrorColumn, 1);
    EXPECT_EQ(p.Message, "Bad number in row 4 column 1");
}

TEST(TableCells, copyThenPaste_givesTheShownValuesBack) {
    TTable t = NewTable("/d.dck", {"A", "B"}, 3);
    // Index 0 is set to 0 to match what NewTable leaves there in u, so whole vectors can be
    // compared; the runs hold a fraction, a negative and a small exponent value in the automatic
    // style.
    t.Variables[0].Values = {0, 1.5L, -0.25L, 1e-7L};
    TTable u = NewTable("/d.dck", {"A", "B"}, 3);
    // Column 1 of t is copied as shown text and pasted into column 2 of u, so equality shows the
    // displayed text gives each value back exactly.
    const TPasteResult p = PasteText(u, 2, 1, CopyText(t, {1, 1, 1, 3}));
    EXPECT_TRUE(p.Message.empty()) << p.Message;
    EXPECT_EQ(p.Cells, 3);
    EXPECT_EQ(u.Variables[1].Values, t.Variables[0].Values);

    // A blank is copied as " ", and " " is no number to paste.
    t.Variables[0].Values[2] = TableBlankValue;
    // The blank in row 2 is copied as a space, and pasting it fails at grid row 2 of the
    // destination column 2.
    EXPECT_EQ(PasteText(u, 2, 1, CopyText(t, {1, 1, 1, 3})).Message, "Bad number in row 2 column 2");
}

TEST(TableCells, clearCells_setsTheSelectionToEnterValue) {
    TTable t = Grid();
    // Columns past the last variable are dropped from the selection, leaving columns 2 and 3 of
    // rows 2 and 3: 4 cells, the count returned.
    EXPECT_EQ(ClearCells(t, {2, 2, 9, 3}), 4);
    EXPECT_TRUE(t.Changed);
    EXPECT_EQ(At(t, 2, 2), TableEnterValue);
    EXPECT_EQ(At(t, 3, 3), TableEnterValue);
    EXPECT_EQ(At(t, 1, 2), 12);
    EXPECT_EQ(At(t, 2, 4), 24);
}
