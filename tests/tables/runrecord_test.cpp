// The record of a table run and what collecting makes of it: results only from runs of the latest table
// run that ended, on the values their rows still hold, from files written since they started; the
// values the runs used; the record file; the temporaries of ended engines.
#include "runrecord.h"

#include "resultplot.h"
#include "tabledeck.h"
#include "tableresults.h"
#include "testfiles.h"
#include "tinyfs.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace bramoli;
using testsupport::Put;
using testsupport::Slurp;
namespace fs = std::filesystem;

namespace {

struct TempDir : testsupport::TempDir {
    TempDir() : testsupport::TempDir("runrecord") {}
};

/// The PRINT file of a run: TIME and A, the last row's A being value.
std::string OutFile(double value) {
    return "TIME A\r\n0 0\r\n1 " + std::to_string(value) + "\r\n";
}

TResultQuantity LastA() {
    TResultQuantity q;
    q.Caption = "A last";
    q.File = "***.OUT";
    q.Name = "A";
    return q;
}

/// A deck with a constant A, its PRINT file named after the deck, and a table of runs with A = values.
struct Study {
    TempDir dir;
    std::string deck = dir / "plant.dck";
    TTable table;
    explicit Study(const std::vector<long double>& values) {
        Put(deck, "CONSTANTS 1\r\nA=1\r\nASSIGN ***.OUT 6\r\nPRINT 6 A\r\nEND\r\n");
        table = NewTable(deck, {"A"}, static_cast<int>(values.size()));
        table.FileName = dir / "plant.TBL";
        for (std::size_t r = 0; r < values.size(); ++r)
            table.Variables[0].Values[r + 1] = values[r];
    }
    /// Writes run r's PRINT file now.
    void RunWrote(int run, double value) const {
        Put(dir / ("PLANT" + std::to_string(run) + ".OUT"), OutFile(value));
    }
    /// Start times: the moment before each run's files were written.
    static int64_t Before() {
        return fs::file_time_type::clock::now().time_since_epoch().count() - 1'000'000'000;
    }
};

} // namespace

// A table run stopped in run 2 of 4, after an earlier table run whose files are still there: only run
// 1 has a result; runs 3 and 4 (planned, never started) and run 2 (stopped) say why, and so does a
// row whose values changed since its run, a failed run and a file older than its run's start.
TEST(RunRecord, collectTakesOnlyFilesOfRunsOfTheLatestTableRunOnTheirValues) {
    Study s({30, 31, 32, 33, 34, 35});
    for (int run = 1; run <= 6; ++run)
        s.RunWrote(run, run); // the earlier table run's files
    TTableRunRecord record = PlanRunRecord(s.table, {});
    for (TRecordedRun& r : record.Runs)
        r.Start = Study::Before();
    record.Runs[0].At = TRecordedRun::Done;
    record.Runs[1].At = TRecordedRun::Stopped;
    record.Runs[4].At = TRecordedRun::Failed;
    record.Runs[4].ExitCode = 7;
    record.Runs[5].At = TRecordedRun::Done;
    // Run 6 ended, but its file is older than its start (the engine did not write it).
    record.Runs[5].Start = fs::file_time_type::clock::now().time_since_epoch().count() + 60'000'000'000;
    s.RunWrote(1, 30);
    s.table.Variables[0].Values[1] = 30;

    TCollectOptions options;
    options.Record = &record;
    struct Case {
        int run;
        std::optional<double> value;
        std::string reason;
    };
    const auto check = [&](const std::vector<Case>& cases) {
        const TCollectedResults results = CollectResults(s.table, {LastA()}, options);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.run);
            EXPECT_EQ(results.Cell(c.run, 0)->Value, c.value);
            EXPECT_EQ(results.Cell(c.run, 0)->Reason, c.reason);
        }
    };
    check({{1, 30, ""},
           {2, std::nullopt, "run 2 was stopped before it ended"},
           {3, std::nullopt, "run 3 did not run in the latest table run"},
           {4, std::nullopt, "run 4 did not run in the latest table run"},
           {5, std::nullopt, "run 5 failed with code 7"},
           {6, std::nullopt, "PLANT6.OUT is older than the run's deck"}});

    // The row's value changes after the run: its result goes; back to the value it ran with, it returns.
    s.table.Variables[0].Values[1] = 2;
    check({{1, std::nullopt, "the values of run 1 changed since it ran"}});
    s.table.Variables[0].Values[1] = 30;
    check({{1, 30, ""}});

    // The results file and the overlay follow the record too.
    const TResultsCsv csv =
        MakeResultsCsv(s.table, {LastA()}, CollectResults(s.table, {LastA()}, options), &record);
    ASSERT_EQ(csv.Rows.size(), 6u);
    EXPECT_EQ(csv.Rows[2][2], std::nullopt);
    const TOverlayPlot overlay = OverlayColumnPlot(s.table, "***.OUT", "A", {}, {}, &record);
    ASSERT_EQ(overlay.Plot.Record.Lines.size(), 1u);
    EXPECT_EQ(overlay.Plot.Record.Lines[0].YName, "run 1");
    EXPECT_EQ(overlay.Skipped.size(), 5u);
}

// Run decks carry a variable's digits: the results file and Result Plot give the value each run used,
// and the values cut by their run decks are named.
TEST(RunRecord, theValuesAreThoseTheRunDecksCarried) {
    Study s({4.00001L, 4.00004L, 123456.7L, 2});
    TTableRunRecord record = PlanRunRecord(s.table, {});
    for (TRecordedRun& r : record.Runs) {
        r.At = TRecordedRun::Done;
        r.Start = Study::Before();
        s.RunWrote(r.Run, r.Run);
    }
    EXPECT_EQ(record.Runs[0].AsRun, std::vector<std::string>{"4.0000E+00"});
    EXPECT_EQ(record.Runs[2].AsRun, std::vector<std::string>{"1.2346E+05"});
    TCollectOptions options;
    options.Record = &record;
    const TCollectedResults results = CollectResults(s.table, {LastA()}, options);
    const TResultsCsv csv = MakeResultsCsv(s.table, {LastA()}, results, &record);
    ASSERT_EQ(csv.Rows.size(), 4u);
    EXPECT_EQ(csv.Rows[0][1], 4.0);
    EXPECT_EQ(csv.Rows[1][1], 4.0);
    EXPECT_EQ(csv.Rows[2][1], 123460.0);
    EXPECT_EQ(csv.Rows[3][1], 2.0);
    const TPlotDocument plot = ResultPlot(ValuesAsRun(s.table, record), {LastA()}, results, 0, 0);
    ASSERT_EQ(plot.Record.Lines.size(), 1u);
    EXPECT_EQ(plot.Record.Lines[0].X, (std::vector<double>{4, 4, 123460, 2}));

    EXPECT_EQ(ValuesCutByRunDecks(s.table),
              (std::vector<std::string>{"run 1, A: 4.00001 runs as 4.0000E+00",
                                        "run 2, A: 4.00004 runs as 4.0000E+00",
                                        "run 3, A: 123456.7 runs as 1.2346E+05"}));
    EXPECT_EQ(ValuesCutByRunDecks(s.table, 1).size(), 1u);
}

// Run Failed Rows keeps the entries of the runs it does not run; a record of another deck or other
// variables is not kept.
TEST(RunRecord, planningSomeRunsKeepsTheOthersEntries) {
    Study s({1, 2, 3});
    TTableRunRecord first = PlanRunRecord(s.table, {});
    for (TRecordedRun& r : first.Runs)
        r.At = TRecordedRun::Done;
    first.Runs[1].At = TRecordedRun::Failed;
    const TTableRunRecord again = PlanRunRecord(s.table, {2}, &first);
    ASSERT_EQ(again.Runs.size(), 3u);
    EXPECT_EQ(again.Runs[0], first.Runs[0]);
    EXPECT_EQ(again.Runs[1].At, TRecordedRun::Planned);
    TTable renamed = s.table;
    renamed.Variables[0].Name = "B";
    const TTableRunRecord other = PlanRunRecord(renamed, {2}, &first);
    ASSERT_EQ(other.Runs.size(), 1u);
    EXPECT_EQ(other.Runs[0].Run, 2);
}

// The record file reads back as written, typed values exactly; a damaged one is named with its line.
TEST(RunRecord, theRecordFileReadsBackAndDamageIsNamed) {
    Study s({0.1L, -1e-30L, 1e19L});
    s.table.Variables.push_back(NewTableVariable("B", 3, 2));
    s.table.Variables[1].Values = {0, 1.0L / 3, 2, 3};
    TTableRunRecord record = PlanRunRecord(s.table, {}, nullptr, "/jobs/one");
    record.Runs[1].At = TRecordedRun::Failed;
    record.Runs[1].ExitCode = -1;
    record.Runs[2].Start = 1234567890123456789LL;
    const std::string path = RunRecordFileName(s.table.FileName);
    EXPECT_EQ(path, s.dir / "plant.RUNS");
    std::string error;
    ASSERT_TRUE(WriteRunRecord(path, record, error)) << error;
    TTableRunRecord read;
    bool found = false;
    ASSERT_TRUE(ReadRunRecord(path, read, found, error)) << error;
    EXPECT_TRUE(found);
    EXPECT_EQ(read, record);
    EXPECT_EQ(read.Runs[0].Typed[1], 1.0L / 3);
    ASSERT_TRUE(ReadRunRecord(s.dir / "none.RUNS", read, found, error));
    EXPECT_FALSE(found);

    struct Case {
        std::string text;
        std::string message;
    };
    const std::string head = "TABLERUN 1\r\nDECK\td\r\nDIRECTORY\t\r\nNAMES\tA\r\n";
    for (const Case& c : {Case{"", "line 1: it is empty"}, Case{"TABLERUN 2\r\n", "line 1"},
                          Case{head + "RUN\t1\tdone\t0\t5\t1\r\n", "line 5: a RUN line"},
                          Case{head + "RUN\t1\tended\t0\t5\t1\t1\r\n", "line 5"},
                          Case{head + "RUN\t1\tdone\t0\t5\tx\t1\r\n", "\"x\" is no number"},
                          Case{head + "RUN\t2\tdone\t0\t5\t1\t1\r\nRUN\t1\tdone\t0\t5\t1\t1\r\n", "line 6"},
                          Case{"TABLERUN 1\r\nNAMES\tA\r\n", "lacks its DECK"}}) {
        SCOPED_TRACE(c.text);
        TTableRunRecord r;
        EXPECT_FALSE(DecodeRunRecord(c.text, "x.RUNS", r, error));
        EXPECT_NE(error.find("x.RUNS is damaged"), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// Only the temporaries of a run's own files go: not a file of another name, not one whose suffix is
// not a writer's.
TEST(RunRecord, removeRunTemporariesRemovesOnlyTheRunsOwn) {
    TempDir dir;
    const std::string runDeck = dir / "PLANT3.TMP";
    Put(runDeck, "ASSIGN ***.OUT 6\r\nASSIGN sub/EXTRA3.CSV 7\r\n");
    fs::create_directories(dir / "sub");
    for (const char* name : {"PLANT3.OUT.tmp-Ab12Cd", "PLANT3.LST.tmp-000000", "PLANT3.PLT.tmp-zzzzzz",
                             "sub/EXTRA3.CSV.tmp-a1b2c3", "PLANT3.OUT.tmp-Ab12C", "PLANT4.OUT.tmp-Ab12Cd",
                             "PLANT3.OUT", "PLANT3.OUT.tmp-Ab12C!"})
        Put(dir / name, "x");
    EXPECT_EQ(RemoveRunTemporaries(RunFilesOf(runDeck)), 4);
    for (const char* kept :
         {"PLANT3.OUT.tmp-Ab12C", "PLANT4.OUT.tmp-Ab12Cd", "PLANT3.OUT", "PLANT3.OUT.tmp-Ab12C!"})
        EXPECT_TRUE(fs::exists(dir / kept)) << kept;
    EXPECT_FALSE(fs::exists(dir / "sub/EXTRA3.CSV.tmp-a1b2c3"));
}
