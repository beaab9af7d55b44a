// The rules behind the table dialogs: filling runs, inserting and deleting runs, the run count of a
// new table, the two parameter lists and rebuilding the variables.
#include "tableedit.h"

#include <gtest/gtest.h>

using namespace bramoli;

namespace {

/// One variable over n runs holding 1, 2, 3, ...
TTable Numbered(int n) {
    // Variable A holds r and B holds 100 + r in run r, so a change to one is told apart from the
    // other; Changed is cleared so each test sees whether the operation set it.
    TTable t = NewTable("/d.dck", {"A", "B"}, n);
    for (int r = 1; r <= n; ++r) {
        t.Variables[0].Values[r] = r;
        t.Variables[1].Values[r] = 100 + r;
    }
    t.Changed = false;
    return t;
}

// Skips index 0, which is not a run, giving runs 1 to RunCount in order.
std::vector<Real> Runs(const TTable& t, int variable = 0) {
    const auto& v = t.Variables[variable].Values;
    return {v.begin() + 1, v.end()};
}

// Each constant gets a range text and label made from its name, so tests can check that these
// travel with the name when it moves between lists.
TDeckConstantList Constants(const std::vector<std::string>& names) {
    TDeckConstantList list;
    for (const std::string& n : names) {
        TFormVariable c;
        c.Name = n;
        c.RangeText = "[" + n + " unit]";
        c.Label = n + " label";
        list.push_back(c);
    }
    return list;
}

std::vector<std::string> Names(const std::vector<TTableItem>& items) {
    std::vector<std::string> names;
    for (const auto& i : items)
        names.push_back(i.Name);
    return names;
}

} // namespace

TEST(FillTable, setValuesInEachMode) {
    const struct {
        TAlterMode mode;
        const char* second;
        std::vector<Real> runs;
    } cases[] = {
        {TAlterMode::LastValue, "50", {10, 20, 30, 40, 50, 6}},
        {TAlterMode::Multiplier, "2", {10, 20, 40, 80, 160, 6}},
        {TAlterMode::Increment, "2.5", {10, 12.5L, 15, 17.5L, 20, 6}},
    };
    for (const auto& c : cases) {
        TTable t = Numbered(6);
        // The request reads first run, last run, whether to set values, first value, second value,
        // mode and 0-based variable; over runs 1 to 5, LastValue steps by (50 - 10) / 4 = 10,
        // Multiplier doubles from 10 and Increment adds 2.5, while run 6 keeps 6.
        const TFillResult r = FillTable(t, {"1", "5", true, "10", c.second, c.mode, 0});
        ASSERT_TRUE(r.Ok());
        EXPECT_EQ(r.Cells, 5);
        EXPECT_EQ(Runs(t), c.runs) << static_cast<int>(c.mode);
        EXPECT_EQ(Runs(t, 1)[0], 101); // the other variable is untouched
        EXPECT_TRUE(t.Changed);
    }
}

TEST(FillTable, runLimits) {
    const struct {
        const char* first;
        const char* last;
        int firstUsed, lastUsed;
    } cases[] = {
        {"1", "9999", 1, 12},                     // Last Run past the table alters up to its last run
        {"0", "2", 1, 2},                         // First Run below 1 counts as 1
        {"-7", "1", 1, 1},      {"5", "3", 5, 5}, // Last Run below First Run is raised to it
        {" 12 ", "12", 12, 12},
    };
    for (const auto& c : cases) {
        TTable t = Numbered(12);
        // Each case fills with -1 at increment 0, so the runs holding -1 afterwards are exactly
        // the ones used, which are also stored as AlterFirstRun and AlterLastRun.
        ASSERT_TRUE(FillTable(t, {c.first, c.last, true, "-1", "0", TAlterMode::Increment, 0}).Ok());
        EXPECT_EQ(t.AlterFirstRun, c.firstUsed);
        EXPECT_EQ(t.AlterLastRun, c.lastUsed);
        for (int r = 1; r <= 12; ++r)
            EXPECT_EQ(t.Variables[0].Values[r], r >= c.firstUsed && r <= c.lastUsed ? -1 : r)
                << c.first << ".." << c.last << " run " << r;
    }
}

TEST(FillTable, lastValueOverOneRunSetsTheFirstValue) {
    TTable t = Numbered(3);
    // With one run there is no step towards the last value, so run 2 gets the first value 7 and 50
    // appears nowhere.
    ASSERT_TRUE(FillTable(t, {"2", "2", true, "7", "50", TAlterMode::LastValue, 0}).Ok());
    EXPECT_EQ(Runs(t), (std::vector<Real>{1, 7, 3}));
}

TEST(FillTable, clearValuesAndInfinities) {
    TTable t = Numbered(4);
    // With set values false the runs are cleared to TableEnterValue and neither value text is
    // read, here for variable 1, B.
    ASSERT_TRUE(FillTable(t, {"2", "3", false, "not read", "", TAlterMode::Increment, 1}).Ok());
    EXPECT_EQ(Runs(t, 1), (std::vector<Real>{101, TableEnterValue, TableEnterValue, 104}));
    // The text -inf stores -1e99, and increment 0 repeats it in runs 1 and 2.
    ASSERT_TRUE(FillTable(t, {"1", "2", true, "-inf", "0", TAlterMode::Increment, 0}).Ok());
    EXPECT_EQ(Runs(t), (std::vector<Real>{-1e99L, -1e99L, 3, 4}));
}

TEST(FillTable, entryErrorsStopAtTheFaultyEntry) {
    const struct {
        TFillRequest request;
        TFillError error;
        int firstAfter, lastAfter; // the alter runs already taken over
    } cases[] = {
        {{"x", "4", true, "1", "1", TAlterMode::Increment, 0}, TFillError::FirstRun, 1, 0},
        {{"9", "9", true, "1", "1", TAlterMode::Increment, 0}, TFillError::FirstRun, 1, 0},
        {{"2", "", true, "1", "1", TAlterMode::Increment, 0}, TFillError::LastRun, 2, 0},
        {{"2", "3", true, "1.2.3", "1", TAlterMode::Increment, 0}, TFillError::FirstValue, 2, 3},
        {{"2", "3", true, "1", "-", TAlterMode::Increment, 0}, TFillError::SecondValue, 2, 3},
        {{"2", "3", true, "1", "1", TAlterMode::Increment, -1}, TFillError::NoVariable, 2, 3},
        {{"2", "3", false, "", "", TAlterMode::Increment, 2}, TFillError::NoVariable, 2, 3},
    };
    // Entries are checked in order and each run limit is stored once read: a First Run past the 4
    // runs is refused, unlike a Last Run, which is cut to the table, and a bad value or a variable
    // outside 0 and 1 fails after both runs are stored; no value changes and Changed stays unset.
    for (const auto& c : cases) {
        TTable t = Numbered(4);
        // NewTable sets AlterLastRun to the run count, so 0 here shows whether a case took over
        // its Last Run before failing.
        t.AlterLastRun = 0;
        EXPECT_EQ(FillTable(t, c.request).Error, c.error);
        EXPECT_EQ(t.AlterFirstRun, c.firstAfter);
        EXPECT_EQ(t.AlterLastRun, c.lastAfter);
        EXPECT_EQ(Runs(t), (std::vector<Real>{1, 2, 3, 4}));
        EXPECT_FALSE(t.Changed);
    }
}

TEST(InsertDeleteRuns, insertAndDelete) {
    const struct {
        const char* what;
        TRunsRequest request;
        std::vector<Real> runs;
    } cases[] = {
        {"insert 2 after row 3",
         {"2", true, TRunsPosition::AfterRow, "3"},
         {1, 2, 3, TableEnterValue, TableEnterValue, 4, 5}},
        {"insert 1 at top", {"1", true, TRunsPosition::AtTop, "2"}, {TableEnterValue, 1, 2, 3, 4, 5}},
        {"insert 2 at bottom",
         {"2", true, TRunsPosition::AtBottom, "2"},
         {1, 2, 3, 4, 5, TableEnterValue, TableEnterValue}},
        {"insert 1 after row 0", {"1", true, TRunsPosition::AfterRow, "0"}, {TableEnterValue, 1, 2, 3, 4, 5}},
        {"delete 2 at top", {"2", false, TRunsPosition::AtTop, "2"}, {3, 4, 5}},
        {"delete 2 after row 1", {"2", false, TRunsPosition::AfterRow, "1"}, {1, 4, 5}},
        {"delete 3 after row 4: fewer follow", {"3", false, TRunsPosition::AfterRow, "4"}, {1, 2}},
        {"delete at bottom removes nothing after it", {"2", false, TRunsPosition::AtBottom, "2"}, {1, 2, 3}},
        {"insert 0", {"0", true, TRunsPosition::AtTop, "2"}, {1, 2, 3, 4, 5}},
        {"a negative count inserted deletes", {"-1", true, TRunsPosition::AtTop, "2"}, {2, 3, 4, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TTable t = Numbered(5);
        // Index 0 gets 42 to show that every insert and delete keeps it apart from the runs.
        t.Variables[0].Values[0] = 42;
        // The request reads count, whether to insert, position and the After row text, which only
        // AfterRow uses; inserted runs hold TableEnterValue. Deleting 3 after row 4 would pass the
        // end, so the last 3 runs go instead, and deleting at the bottom also removes the last
        // runs.
        const TRunsResult r = InsertDeleteRuns(t, c.request);
        ASSERT_TRUE(r.Ok()) << r.Message;
        EXPECT_FALSE(r.CloseTable);
        EXPECT_EQ(Runs(t), c.runs);
        // Every variable and RunDeckNames resize to runs + 1 entries and AlterLastRun follows the
        // new run count; Changed is set even when 0 runs are inserted.
        EXPECT_EQ(t.RunCount, static_cast<int>(c.runs.size()));
        EXPECT_EQ(t.Variables[1].Values.size(), c.runs.size() + 1);
        EXPECT_EQ(t.RunDeckNames.size(), c.runs.size() + 1);
        EXPECT_EQ(t.Variables[0].Values[0], 42);
        EXPECT_EQ(t.AlterLastRun, t.RunCount);
        EXPECT_TRUE(t.Changed);
        EXPECT_TRUE(TableShapeOk(t));
    }
}

TEST(InsertDeleteRuns, deletingEveryRunClosesTheTableUnchanged) {
    // Deleting as many runs as the table has, or more up to the largest int, leaves the table as
    // it was and asks for it to be closed; the After row text is not read.
    for (const char* rows : {"5", "6", "2147483647"}) {
        TTable t = Numbered(5);
        const TRunsResult r = InsertDeleteRuns(t, {rows, false, TRunsPosition::AfterRow, "not read"});
        EXPECT_TRUE(r.Ok());
        EXPECT_TRUE(r.CloseTable);
        EXPECT_EQ(t.RunCount, 5);
        EXPECT_FALSE(t.Changed);
    }
}

TEST(InsertDeleteRuns, refusedEntries) {
    const struct {
        TRunsRequest request;
        TRunsError error;
        const char* message;
    } cases[] = {
        {{"two", true, TRunsPosition::AtTop, "2"}, TRunsError::Rows, ""},
        {{"9995", true, TRunsPosition::AtTop, "2"},
         TRunsError::TooManyRuns,
         "A table holds at most 9999 runs; this one has 5, so no more than 9994 can be inserted."},
        {{"2147483647", true, TRunsPosition::AtTop, "2"}, TRunsError::TooManyRuns, "at most 9999 runs"},
        {{"1", true, TRunsPosition::AfterRow, "6"},
         TRunsError::AfterRow,
         "\"After row\" must be a row number from 0 to 5."},
        {{"1", false, TRunsPosition::AfterRow, "-1"}, TRunsError::AfterRow, "from 0 to 5"},
        {{"1", true, TRunsPosition::AfterRow, "x"}, TRunsError::AfterRow, ""},
    };
    for (const auto& c : cases) {
        TTable t = Numbered(5);
        // A count that is no number gives Rows without message; 5 runs plus 9995 passes 9999 and
        // is reported with the room left, 9994, and the largest int is refused the same way. After
        // row must lie from 0 to the run count, and text that is no number fails without message.
        const TRunsResult r = InsertDeleteRuns(t, c.request);
        EXPECT_EQ(r.Error, c.error);
        EXPECT_NE(r.Message.find(c.message), std::string::npos) << r.Message;
        // The message is empty exactly when the case expects none.
        EXPECT_EQ(std::string(c.message).empty(), r.Message.empty());
        EXPECT_EQ(Runs(t), (std::vector<Real>{1, 2, 3, 4, 5}));
        EXPECT_FALSE(t.Changed);
    }
    TTable t = Numbered(5);
    // Inserting the 9994 runs that fit fills the table to exactly TableMaxRuns.
    EXPECT_TRUE(InsertDeleteRuns(t, {"9994", true, TRunsPosition::AtBottom, ""}).Ok());
    EXPECT_EQ(t.RunCount, TableMaxRuns);
}

TEST(NewTableRuns, parseRunCount) {
    std::string message;
    // Blanks around the number are ignored; 0 and 10000 fall outside 1 to 9999, and 1.5 gets its
    // own message for not being a whole number.
    EXPECT_EQ(ParseRunCount(" 10 ", message), 10);
    EXPECT_EQ(ParseRunCount("9999", message), 9999);
    EXPECT_FALSE(ParseRunCount("0", message));
    EXPECT_EQ(message, "The number of runs must be between 1 and 9999.");
    EXPECT_FALSE(ParseRunCount("10000", message));
    EXPECT_EQ(message, "The number of runs must be between 1 and 9999.");
    EXPECT_FALSE(ParseRunCount("1.5", message));
    EXPECT_EQ(message, "'1.5' is not a valid whole number.");
}

TEST(TableLists, moveButtonsKeepTheirOrderRules) {
    // The source list is sorted by name and leaves out the empty name; the destination starts
    // empty.
    TTableLists lists = NewTableLists(Constants({"C", "", "A", "B", "D"}));
    EXPECT_EQ(Names(lists.Source), (std::vector<std::string>{"A", "B", "C", "D"})); // sorted, no empty name

    TTableLists one = lists;
    // Moving source rows 0 to 2 places A, B and C in the destination as C, B, A, and returns 0,
    // the row to select in what remains of the list moved from.
    EXPECT_EQ(MoveSelected(one, true, {0, 1, 2}), 0);
    EXPECT_EQ(Names(one.Destination), (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_EQ(Names(one.Source), (std::vector<std::string>{"D"}));

    TTableLists all = lists;
    // Moving all empties the source, so -1 says there is nothing left to select.
    EXPECT_EQ(MoveAll(all, true), -1);
    EXPECT_EQ(Names(all.Destination), (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_TRUE(all.Source.empty());

    // Back with "<": each entry returns to its sorted place; the entry after the moved one is selected.
    EXPECT_EQ(MoveSelected(all, false, {1}), 1);
    EXPECT_EQ(Names(all.Source), (std::vector<std::string>{"B"}));
    // The pair moves D and A back, leaving C at row 0 of the destination, which is returned;
    // moving C then empties the destination, gives -1, and C returns with its range text and
    // label.
    EXPECT_EQ(MoveSelected(all, false, {2, 0}), 0);
    EXPECT_EQ(Names(all.Destination), (std::vector<std::string>{"C"}));
    EXPECT_EQ(Names(all.Source), (std::vector<std::string>{"A", "B", "D"}));
    EXPECT_EQ(MoveSelected(all, false, {0}), -1);
    EXPECT_EQ(Names(all.Source), (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_EQ(all.Source[2].RangeText, "[C unit]");
    EXPECT_EQ(all.Source[2].Label, "C label");

    // Nothing selected, or only rows past the end: nothing moves.
    EXPECT_EQ(MoveSelected(all, true, {7}), 0);
    EXPECT_TRUE(all.Destination.empty());
}

TEST(TableLists, variablesModeShowsTheTableAndTheDecksOtherConstants) {
    TTable t = NewTable("/d.dck", {"FLOW", "GONE", "AREA"}, 2);
    // The destination lists the table's variables in table order with the matching constant's
    // label, empty for GONE, which the deck lacks; the source holds the deck's other constants,
    // sorted.
    const TTableLists lists = VariableLists(t, Constants({"TEMP", "AREA", "FLOW", "BETA"}));
    EXPECT_EQ(Names(lists.Destination), (std::vector<std::string>{"FLOW", "GONE", "AREA"}));
    EXPECT_EQ(lists.Destination[0].Label, "FLOW label");
    EXPECT_EQ(lists.Destination[1].Label, "");
    EXPECT_EQ(Names(lists.Source), (std::vector<std::string>{"BETA", "TEMP"}));
}

TEST(TableLists, setTableVariables_keepsValuesByNameAndRenumbers) {
    TTable t = NewTable("/d.dck", {"A", "B", "C"}, 2);
    t.Variables[0].Values[1] = 1;
    t.Variables[2].Values[1] = 3;
    t.Variables[2].FormatStyle = TableFormatFixed;
    t.Variables[2].Digits = 2;
    // Variables are rebuilt in the given order: C and A keep their values, style and digits, B is
    // dropped, NEW gets 0 at index 0 and TableEnterValue in each run with the automatic style of 4
    // digits, and Column is renumbered from 1.
    SetTableVariables(t, {"C", "NEW", "A"});
    ASSERT_EQ(t.Variables.size(), 3u);
    EXPECT_EQ(t.Variables[0].Name, "C");
    EXPECT_EQ(t.Variables[0].Column, 1);
    EXPECT_EQ(t.Variables[0].Values[1], 3);
    EXPECT_EQ(t.Variables[0].FormatStyle, TableFormatFixed);
    EXPECT_EQ(t.Variables[0].Digits, 2);
    EXPECT_EQ(t.Variables[1].Name, "NEW");
    EXPECT_EQ(t.Variables[1].Column, 2);
    EXPECT_EQ(t.Variables[1].Values, (std::vector<Real>{0, TableEnterValue, TableEnterValue}));
    EXPECT_EQ(t.Variables[1].FormatStyle, TableFormatAutomatic);
    EXPECT_EQ(t.Variables[1].Digits, 4);
    EXPECT_EQ(t.Variables[2].Name, "A");
    EXPECT_EQ(t.Variables[2].Column, 3);
    EXPECT_EQ(t.Variables[2].Values[1], 1);
    EXPECT_TRUE(t.Changed);
}

TEST(TableLists, newTable_namesAndFileName) {
    // A 35-character name is cut to 30, every new cell shows Enter value and the alter range ends
    // at the last run.
    const TTable t = NewTable("/d/plant.v1.dck", {std::string(35, 'N')}, 10);
    EXPECT_EQ(t.Variables[0].Name, std::string(30, 'N'));
    EXPECT_EQ(GetS(t, 1, 10), "Enter value");
    EXPECT_EQ(t.AlterLastRun, 10);
    // The table file keeps the deck's directory and letter case, takes the name up to its first
    // dot and adds .TBL; a name without a dot gets .TBL appended, even under a directory with a
    // dot.
    EXPECT_EQ(TableFileNameForDeck("/d/plant.v1.dck"), "/d/plant.TBL");
    EXPECT_EQ(TableFileNameForDeck("/d.x/PLANT"), "/d.x/PLANT.TBL");
    // A negative run count gives 0 runs and one past TableMaxRuns gives TableMaxRuns, and either
    // shape passes TableShapeOk.
    for (int runs : {-3, 0, 10000}) {
        const TTable limited = NewTable("/d.dck", {"A"}, runs);
        EXPECT_EQ(limited.RunCount, runs < 0 ? 0 : std::min(runs, TableMaxRuns));
        EXPECT_TRUE(TableShapeOk(limited));
    }
}
