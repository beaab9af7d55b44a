// Results of table runs: reductions, the run's file names, PRINT values, the side file and the
// results file.
#include "tableresults.h"

#include "resultplot.h"

#include "tabledeck.h"
#include "testfiles.h"
#include "tinyfs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace bramoli;
using testsupport::Put;
using testsupport::Slurp;
namespace fs = std::filesystem;

namespace {

/// A temporary directory of this test program.
struct TempDir : testsupport::TempDir {
    TempDir() : testsupport::TempDir("tableresults") {}
};

// Builds a column quantity whose caption is the name followed by the reduction's word; for X with
// Maximum that gives "X max", the header the results file shows for it further down. An empty x
// argument leaves XColumn empty.
TResultQuantity Column(const std::string& file, const std::string& name, TResultReduction r,
                       const std::string& x = {}) {
    TResultQuantity q;
    q.Caption = name + " " + ReductionWord(r);
    q.File = file;
    q.Name = name;
    q.Reduction = r;
    q.XColumn = x;
    return q;
}

// A PRINT value names no file: the deck's PRINT and ASSIGN lines decide where it is read.
TResultQuantity PrintValue(const std::string& name) {
    TResultQuantity q;
    q.Source = TResultQuantity::Print;
    q.Caption = name;
    q.Name = name;
    return q;
}

/// A table of the deck with one variable A holding 1, 2, ... for its runs.
TTable TableOf(const std::string& deck, int runs) {
    // Values is indexed by run number from 1, so index 0 keeps whatever NewTable put there.
    TTable t = NewTable(deck, {"A"}, runs);
    for (int r = 1; r <= runs; ++r)
        t.Variables[0].Values[static_cast<std::size_t>(r)] = r;
    return t;
}

} // namespace

TEST(TableResults, reductionsOfAColumn) {
    struct Case {
        TResultReduction Reduction;
        std::vector<double> X, Y;
        std::optional<double> Expected;
    };
    // Mean of 3, 9, 3 gives 5, the plain mean of the rows; a trapezoid mean over the evenly spaced
    // X would give 6, so rows are not weighted by their intervals.
    const std::vector<Case> cases = {
        {TResultReduction::Last, {0, 1, 2}, {3, 9, 4}, 4},
        {TResultReduction::Minimum, {0, 1, 2}, {3, -9, 4}, -9},
        {TResultReduction::Maximum, {0, 1, 2}, {3, 9, 4}, 9},
        {TResultReduction::Mean, {0, 1, 2}, {3, 9, 3}, 5},
        // Trapezoids over uneven steps: (1+3)/2*1 + (3+5)/2*3.
        {TResultReduction::Integral, {0, 1, 4}, {1, 3, 5}, 14},
        // One row: its value, and no interval to integrate.
        {TResultReduction::Mean, {7}, {2.5}, 2.5},
        {TResultReduction::Last, {7}, {2.5}, 2.5},
        {TResultReduction::Integral, {7}, {2.5}, 0},
        // A row written twice adds nothing; X going down gives no value.
        {TResultReduction::Integral, {0, 1, 1, 2}, {2, 2, 2, 2}, 4},
        {TResultReduction::Integral, {0, 2, 1}, {1, 1, 1}, std::nullopt},
    };
    // Each case checks the value and that a reason is given exactly when there is no value.
    for (const Case& c : cases) {
        const TResultCell cell = ReduceColumn(c.Y, c.X, c.Reduction);
        EXPECT_EQ(cell.Value, c.Expected) << ReductionWord(c.Reduction) << " of " << c.Y.size() << " rows";
        EXPECT_EQ(cell.Reason.empty(), c.Expected.has_value()) << cell.Reason;
    }
    // The reason points at row 3, where X falls from 2 back to 1.
    EXPECT_NE(ReduceColumn({1, 1, 1}, {0, 2, 1}, TResultReduction::Integral).Reason.find("row 3"),
              std::string::npos);
}

TEST(TableResults, runFilesAreNamedAsTheRunsWriteThem) {
    const std::string deck = "/w/a.b/solar.dck";
    // The deck's stem is upper-cased and gets the run number, in the deck's directory; the dot in
    // "a.b" is part of the directory and not taken as an extension.
    EXPECT_EQ(RunOutputPath("***.OUT", deck, 3), "/w/a.b/SOLAR3.OUT");
    // A name after the deck's stem gets the run number, and the run deck upper-cases the line.
    EXPECT_EQ(RunOutputPath("solar.out", deck, 3), "/w/a.b/SOLAR3.OUT");
    // A name that is not the deck's stem is kept as written, so every run names the same file.
    EXPECT_EQ(RunOutputPath("OTHER.OUT", deck, 3), "/w/a.b/OTHER.OUT");
    // A subdirectory stays in the path, and run 12 turns SOLAR.OUT into SOLAR12.OUT.
    EXPECT_EQ(RunOutputPath("OUT/SOLAR.OUT", deck, 12), "/w/a.b/OUT/SOLAR12.OUT");
    // Quotes around the name are dropped and the extension O2 is kept.
    EXPECT_EQ(RunOutputPath("\"***.O2\"", deck, 2), "/w/a.b/SOLAR2.O2");
    // ResultPlotFile resolves like a *** name: run 7 gives SOLAR7.PLT.
    EXPECT_EQ(RunOutputPath(ResultPlotFile, deck, 7), "/w/a.b/SOLAR7.PLT");
    // Runs made elsewhere (a cluster directory) are looked for there.
    EXPECT_EQ(RunOutputPath("***.OUT", deck, 3, "/cluster/job"), "/cluster/job/SOLAR3.OUT");
    // The fourth argument takes the place of the deck's directory for both kinds of name.
    EXPECT_EQ(RunOutputPath("SOLAR.OUT", deck, 3, "/cluster/job"), "/cluster/job/SOLAR3.OUT");
}

TEST(TableResults, collectsColumnsAndPrintValuesAcrossTwoPrintFiles) {
    TempDir dir;
    const std::string deck = dir / "HOUSE.DCK";
    // Units 6 and 7 are assigned and unit 8 is not; the lower-case print line and the text after
    // "!" check that the deck is read without regard to case and without comments.
    Put(deck, "CONSTANTS 1\r\nA = 1\r\nASSIGN ***.OUT 6\r\nASSIGN HOUSE.O2 7\r\n"
              "PRINT 6 TAMB, QAUX ! the heating\r\nprint 7 fsol\r\nPRINT 8 LOST\r\nEND\r\n");
    for (int r = 1; r <= 2; ++r) {
        const std::string n = std::to_string(r);
        // In run n, QAUX at times 0, 1 and 2 is n, 5 and 0, and the last FSOL is 0.15 or 0.25.
        Put(dir / ("HOUSE" + n + ".OUT"), "TIME TAMB QAUX\r\n0 1 " + n + "\r\n1 2 5\r\n2 3 0\r\n");
        Put(dir / ("HOUSE" + n + ".O2"), "TIME FSOL\r\n0 0.1\r\n2 0." + n + "5\r\n");
    }
    // Run 3's files are missing; the plot file of run 1 has a header only.
    Put(dir / "HOUSE1.PLT", "TIME QAUX\r\n");
    // Three runs, of which the third has no files at all.
    const TTable table = TableOf(deck, 3);
    // Quantity 1 spells its column "qaux", and it still finds QAUX, so column names are matched
    // without regard to case.
    const std::vector<TResultQuantity> q = {
        Column("***.OUT", "QAUX", TResultReduction::Maximum),
        Column("***.OUT", "qaux", TResultReduction::Integral, "TIME"),
        PrintValue("FSOL"),
        PrintValue("TAMB"),
        PrintValue("LOST"),
        PrintValue("NOWHERE"),
        Column("***.OUT", "MISSING", TResultReduction::Last),
        Column(ResultPlotFile, "QAUX", TResultReduction::Last),
    };
    // Runs holds one entry per table run; Cell takes the run number from 1 and the quantity index
    // from 0.
    const TCollectedResults r = CollectResults(table, q);
    ASSERT_EQ(r.Runs.size(), 3u);
    // The maximum of 1, 5, 0 in run 1 and of 2, 5, 0 in run 2 is 5 in both.
    EXPECT_EQ(r.Cell(1, 0)->Value, 5);
    EXPECT_EQ(r.Cell(2, 0)->Value, 5);
    // Trapezoids over TIME 0, 1, 2 with QAUX 1, 5, 0: (1+5)/2 + (5+0)/2 = 5.5.
    EXPECT_EQ(r.Cell(1, 1)->Value, (1 + 5) / 2.0 + 5 / 2.0);
    // A PRINT value is the last row of its column: FSOL ends at 0.15 in run 1.
    EXPECT_EQ(r.Cell(1, 2)->Value, 0.15);
    EXPECT_EQ(r.Cell(2, 2)->Value, 0.25);
    // TAMB comes from unit 6, the same HOUSE2.OUT file, whose last row holds 3.
    EXPECT_EQ(r.Cell(2, 3)->Value, 3);
    // LOST is printed to unit 8, which no ASSIGN line opens.
    EXPECT_EQ(r.Cell(1, 4)->Reason, "unit 8 has no ASSIGN line");
    EXPECT_EQ(r.Cell(1, 5)->Reason, "no PRINT line of the deck names NOWHERE");
    EXPECT_EQ(r.Cell(1, 6)->Reason, "no column MISSING in HOUSE1.OUT");
    // A file with a header and no rows gives a different reason than a missing file, as run 2's
    // plot file shows.
    EXPECT_EQ(r.Cell(1, 7)->Reason, "HOUSE1.PLT has no rows");
    EXPECT_EQ(r.Cell(2, 7)->Reason, "HOUSE2.PLT not found");
    // Every quantity of run 3 is empty, because its files were never written.
    for (std::size_t k = 0; k < q.size(); ++k)
        EXPECT_FALSE(r.Cell(3, k)->Value) << k;
    EXPECT_EQ(r.Cell(3, 0)->Reason, "HOUSE3.OUT not found");

    // A failed run has no results, whatever its files say; an empty file says so.
    TCollectOptions options;
    // Marks run 2 as failed with exit code 4.
    options.Failed = {{2, 4}};
    Put(dir / "HOUSE1.OUT", "");
    const TCollectedResults f = CollectResults(table, q, options);
    // Run 1's emptied file is reported as empty, not as lacking the column.
    EXPECT_EQ(f.Cell(1, 0)->Reason, "HOUSE1.OUT is empty");
    EXPECT_FALSE(f.Cell(2, 2)->Value);
    // Run 2's files are still there, yet the failure decides its cells.
    EXPECT_EQ(f.Cell(2, 2)->Reason, "run 2 failed with code 4");
}

TEST(TableResults, aResultFileThatIsNoRegularFileIsNamedForWhatItIs) {
    TempDir dir;
    fs::create_directory(dir / "RUN1.OUT");
    // mkfifo returns 0 on success; the FIFO must be named as such in the reason.
    ASSERT_EQ(mkfifo((dir / "RUN2.OUT").c_str(), 0600), 0);
    const struct {
        std::string File, Reason;
    } cases[] = {
        {"RUN1.OUT", "RUN1.OUT is a directory"},
        {"RUN2.OUT", "RUN2.OUT is not a regular file (a FIFO)"},
        {"RUN3.OUT", "RUN3.OUT not found"},
    };
    for (const auto& c : cases) {
        TColumnTable table;
        std::string reason;
        // ReadResultFile returns false and leaves its reason in the string.
        EXPECT_FALSE(ReadResultFile(dir / c.File, table, reason)) << c.File;
        EXPECT_EQ(reason, c.Reason);
    }
}

TEST(TableResults, aFileOlderThanItsRunDeckIsNotThatRunsResult) {
    TempDir dir;
    const std::string deck = dir / "HOUSE.DCK";
    Put(deck, "ASSIGN ***.OUT 6\r\nPRINT 6 X\r\n");
    Put(dir / "HOUSE1.OUT", "TIME X\r\n0 1\r\n");
    // The result file is set ten seconds back, then HOUSE1.TMP is written as run 1's deck, so the
    // file is older than the deck of its run.
    const auto old = fs::last_write_time(dir / "HOUSE1.OUT") - std::chrono::seconds(10);
    fs::last_write_time(dir / "HOUSE1.OUT", old);
    Put(dir / "HOUSE1.TMP", "deck");
    const TTable table = TableOf(deck, 1);
    const TCollectedResults r = CollectResults(table, {PrintValue("X")});
    EXPECT_FALSE(r.Cell(1, 0)->Value);
    EXPECT_EQ(r.Cell(1, 0)->Reason, "HOUSE1.OUT is older than the run's deck");
    // When only other runs ran, run 1's deck was written anew but its file is still its result.
    TCollectOptions others;
    // Only run 2 ran, so run 1's deck being newer says nothing about run 1's file.
    others.RanOnly = {2};
    EXPECT_EQ(CollectResults(table, {PrintValue("X")}, others).Cell(1, 0)->Value, 1);
    // Without the run deck there is nothing to compare against, and the file counts again.
    fs::remove(dir / "HOUSE1.TMP");
    EXPECT_EQ(CollectResults(table, {PrintValue("X")}).Cell(1, 0)->Value, 1);
}

TEST(TableResults, aFileEveryRunWritesIsNoRunsResult) {
    // Each run overwrites OTHER.OUT: what it holds is the last run's, never run 1's or run 2's.
    TempDir dir;
    const std::string deck = dir / "HOUSE.DCK";
    // OTHER.OUT has a fixed name, so all runs share it; ***.O2 gives each run its own file.
    Put(deck, "ASSIGN OTHER.OUT 6\r\nASSIGN ***.O2 7\r\nPRINT 6 X\r\nPRINT 7 Y\r\n");
    Put(dir / "OTHER.OUT", "TIME X\r\n0 9\r\n");
    for (const char* n : {"1", "2"})
        Put(dir / ("HOUSE" + std::string(n) + ".O2"), "TIME Y\r\n0 " + std::string(n) + "\r\n");
    const std::vector<TResultQuantity> q = {PrintValue("X"), Column("OTHER.OUT", "X", TResultReduction::Last),
                                            PrintValue("Y")};
    // Both the PRINT value X and the OTHER.OUT column are refused for both runs, while Y is read
    // from each run's own file.
    const TCollectedResults r = CollectResults(TableOf(deck, 2), q);
    for (int run : {1, 2}) {
        for (std::size_t k : {0u, 1u}) {
            EXPECT_FALSE(r.Cell(run, k)->Value) << run << " " << k;
            EXPECT_EQ(r.Cell(run, k)->Reason, "every run writes OTHER.OUT") << run << " " << k;
        }
        EXPECT_EQ(r.Cell(run, 2)->Value, run);
    }
    // A table of one run is that run's file.
    EXPECT_EQ(CollectResults(TableOf(deck, 1), q).Cell(1, 0)->Value, 9);
    // Nor does an overlay draw the one file as a line of every run.
    const TOverlayPlot overlay = OverlayColumnPlot(TableOf(deck, 2), "OTHER.OUT", "X", {});
    EXPECT_TRUE(overlay.Plot.Record.Lines.empty());
    ASSERT_EQ(overlay.Skipped.size(), 2u);
    EXPECT_EQ(overlay.Skipped[1], "run 2: every run writes OTHER.OUT");
    // Per-run files give one line per run.
    EXPECT_EQ(OverlayColumnPlot(TableOf(deck, 2), "***.O2", "Y", {}).Plot.Record.Lines.size(), 2u);
}

TEST(TableResults, sideFileWriteReadWriteGivesTheSameBytes) {
    TempDir dir;
    const std::vector<TResultQuantity> q = {
        Column("***.OUT", "QAUX", TResultReduction::Maximum),
        Column(ResultPlotFile, "ECOL", TResultReduction::Integral, "TIME"),
        Column("SOLAR.OUT", "TTANK", TResultReduction::Mean),
        PrintValue("FSOL"),
    };
    const std::string path = dir / "STUDY.RES";
    std::string error;
    // Writing, reading and writing again must give the same bytes, so the reader keeps everything
    // the writer puts down.
    ASSERT_TRUE(WriteResultsSideFile(path, q, error)) << error;
    const std::string first = Slurp(path);
    // The header "RESULTS 1" with its CRLF takes the first 11 bytes.
    EXPECT_EQ(first.substr(0, 11), "RESULTS 1\r\n");
    std::vector<TResultQuantity> read;
    ASSERT_TRUE(ReadResultsSideFile(path, read, error)) << error;
    EXPECT_EQ(read, q);
    ASSERT_TRUE(WriteResultsSideFile(path, read, error)) << error;
    EXPECT_EQ(Slurp(path), first);

    // No quantities: no side file, and reading none gives none.
    ASSERT_TRUE(WriteResultsSideFile(path, {}, error)) << error;
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(ReadResultsSideFile(path, read, error));
    EXPECT_TRUE(read.empty());

    // Fields of the side file are separated by tabs, so a caption holding a tab cannot be written;
    // the failed write leaves no file behind.
    TResultQuantity tabbed = PrintValue("X");
    tabbed.Caption = "a\tb";
    EXPECT_FALSE(WriteResultsSideFile(path, {tabbed}, error));
    EXPECT_FALSE(fs::exists(path));
}

// The demo's side file is one the program writes: reading and writing it gives the same bytes.
TEST(TableResults, theDemoSideFileIsWrittenBackAsItIs) {
    const std::string shipped = Slurp(BRAMOLI_EXAMPLES "/SOLAR.RES");
    std::vector<TResultQuantity> quantities;
    std::string error, written;
    // The name given is the one reported in errors; decoding does not read the file itself.
    ASSERT_TRUE(DecodeResultsSideFile(shipped, "SOLAR.RES", quantities, error)) << error;
    EXPECT_EQ(quantities.size(), 3u);
    ASSERT_TRUE(EncodeResultsSideFile(quantities, written, error)) << error;
    // The shipped file must be byte for byte what the encoder writes.
    EXPECT_EQ(written, shipped);
}

TEST(TableResults, aDamagedSideFileIsReportedWithItsNameAndLine) {
    struct Case {
        std::string Text;
        std::string Expected;
    };
    // A PRINT line holds caption and name after its tag, and a COLUMN line holds caption, file,
    // name, reduction and x column, as the well-formed lines here show.
    const std::vector<Case> cases = {
        {"", "line 1: it is empty"},
        {"RESULTS 2\r\n", "line 1: it does not start with \"RESULTS 1\""},
        {"RESULTS 1\r\nPRINT\tF\tF\r\nCOLUMN\tc\t***.OUT\tQ\tmedian\t\r\n",
         "line 3: unknown reduction \"median\""},
        {"RESULTS 1\nCOLUMN\tc\t***.OUT\tQ\tlast\r\n", "line 2: expected PRINT"},
        {"RESULTS 1\r\nPRINT\t\tF\r\nPRINT\tF\tF\r\n", "line 2: an empty caption"},
        // A carriage return that ends no line would be a text the writer cannot write back.
        {"RESULTS 1\r\nPRINT\tF\tF\rG\r\n", "line 2: a carriage return inside the line"},
    };
    for (const Case& c : cases) {
        // The list starts with KEPT and must still hold it after a failed decode, so a failure
        // leaves the caller's list untouched.
        std::vector<TResultQuantity> q{PrintValue("KEPT")};
        std::string error;
        EXPECT_FALSE(DecodeResultsSideFile(c.Text, "/t/STUDY.RES", q, error)) << c.Text;
        // Each error names the file as well as the line.
        EXPECT_NE(error.find("/t/STUDY.RES"), std::string::npos) << error;
        EXPECT_NE(error.find(c.Expected), std::string::npos) << error;
        EXPECT_EQ(q.size(), 1u);
    }
}

TEST(TableResults, resultsFileNumbersReadBackExactly) {
    TempDir dir;
    TTable table = NewTable(dir / "HOUSE.DCK", {"AREA", "ODD, NAME"}, 5);
    // The values cover a decimal fraction, a tiny normal, many digits, negative zero and the
    // smallest subnormal, so the text must round-trip exactly.
    const double values[] = {0.1, 1e-300, 123456789.123456789, -0.0, 5e-324};
    for (int r = 1; r <= 5; ++r) {
        table.Variables[0].Values[static_cast<std::size_t>(r)] = values[r - 1];
        table.Variables[1].Values[static_cast<std::size_t>(r)] = r;
    }
    // Runs 4 and 5 of the second variable hold the enter and blank markers, which are written as
    // empty fields.
    table.Variables[1].Values[4] = TableEnterValue;
    table.Variables[1].Values[5] = TableBlankValue;
    TCollectedResults results;
    results.Runs.resize(5);
    for (int r = 0; r < 5; ++r)
        results.Runs[static_cast<std::size_t>(r)] = {{values[4 - r], {}}, {std::nullopt, "gone"}};
    TResultQuantity quoted = PrintValue("Q");
    quoted.Caption = "say \"hi\"";
    const std::vector<TResultQuantity> q = {PrintValue("FSOL"), quoted};

    // The results file replaces the table's .TBL extension with ".results.csv".
    const std::string path = ResultsCsvFileName(dir / "STUDY.TBL");
    EXPECT_EQ(path, dir / "STUDY.results.csv");
    std::string error;
    ASSERT_TRUE(WriteResultsCsv(path, MakeResultsCsv(table, q, results), error)) << error;
    const std::string first = Slurp(path);
    // Fields that hold a comma or a quote are quoted, and quotes inside them are doubled.
    EXPECT_EQ(first.substr(0, first.find("\r\n")), "run,AREA,\"ODD, NAME\",FSOL,\"say \"\"hi\"\"\"");
    // Run 4 reads -0 for AREA, an empty field for the enter marker, values[1] = 1e-300 for FSOL
    // and an empty field for the quantity without a value.
    EXPECT_NE(first.find("\r\n4,-0,,1e-300,\r\n"), std::string::npos) << first;

    TResultsCsv read;
    ASSERT_TRUE(ReadResultsCsv(path, read, error)) << error;
    ASSERT_EQ(read.Header.size(), 5u);
    EXPECT_EQ(read.Header[4], "say \"hi\"");
    ASSERT_EQ(read.Rows.size(), 5u);
    for (int r = 0; r < 5; ++r) {
        const auto& row = read.Rows[static_cast<std::size_t>(r)];
        EXPECT_EQ(row[0], r + 1);
        ASSERT_TRUE(row[1]);
        // Bytes are compared with memcmp, so -0.0 must stay negative and 5e-324 must stay exact,
        // which == alone would not show.
        EXPECT_EQ(std::memcmp(&*row[1], &values[r], sizeof(double)), 0) << *row[1];
        ASSERT_TRUE(row[3]);
        EXPECT_EQ(std::memcmp(&*row[3], &values[4 - r], sizeof(double)), 0) << *row[3];
        EXPECT_FALSE(row[4]);
    }
    // Empty fields read back as no value.
    EXPECT_FALSE(read.Rows[3][2]);
    EXPECT_FALSE(read.Rows[4][2]);
    // Writing back what was read gives the first file's bytes.
    ASSERT_TRUE(WriteResultsCsv(path, read, error)) << error;
    EXPECT_EQ(Slurp(path), first);
}

TEST(TableResults, aDamagedResultsFileIsRefusedWithItsLine) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"run,A\r\n1,2\r\n2\r\n", "line 3: 1 fields where the header has 2"},
        {"run,A\r\n1,x\r\n", "line 2: \"x\" is no number"},
        {"run,A\r\n1, 2\r\n", "line 2: \" 2\" is no number"},
        {"run,\"A\r\n1,2\r\n", "no closing quote"},
        {"", "it has no header"},
    };
    for (const auto& [text, expected] : cases) {
        TResultsCsv csv;
        std::string error;
        EXPECT_FALSE(DecodeResultsCsv(text, "R.csv", csv, error)) << text;
        EXPECT_NE(error.find(expected), std::string::npos) << error;
    }
}

// TINYFS_OR_SKIP sets up a small file system or skips the test where none can be made.
TEST(TableResults, aFullDiskKeepsTheOldResultsFile) {
    TINYFS_OR_SKIP(fs, 16);
    const std::string path = fs.Path("STUDY.results.csv");
    Put(path, "run\r\n");
    TResultsCsv csv;
    csv.Header = {"run", "A"};
    // 2000 rows are more than the filled file system can take.
    csv.Rows.assign(2000, {1.0, 0.123456789});
    fs.Fill(0);
    std::string error;
    EXPECT_FALSE(WriteResultsCsv(path, csv, error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    // The failed write leaves the old file as it was.
    EXPECT_EQ(Slurp(path), "run\r\n");
}

// The end of a table run without windows: the side file of the table names the quantities, the
// results file is written beside the table; without a side file nothing is written.
TEST(TableResults, collectAndWriteTakesTheQuantitiesFromTheSideFile) {
    TempDir dir;
    const std::string deck = dir / "HOUSE.DCK";
    Put(deck, "ASSIGN ***.OUT 6\r\nPRINT 6 X\r\n");
    Put(dir / "HOUSE1.OUT", "TIME X\r\n0 1\r\n1 0.5\r\n");
    TTable table = TableOf(deck, 2);
    table.FileName = dir / "STUDY.TBL";
    TCollectedResults results;
    std::string error;
    // With no side file there are no quantities; the call still succeeds but writes no results
    // file.
    ASSERT_TRUE(CollectAndWriteTableResults(table, {}, results, error)) << error;
    EXPECT_FALSE(fs::exists(dir / "STUDY.results.csv"));

    ASSERT_TRUE(WriteResultsSideFile(
        dir / "STUDY.RES", {PrintValue("X"), Column("***.OUT", "X", TResultReduction::Maximum)}, error))
        << error;
    ASSERT_TRUE(CollectAndWriteTableResults(table, {}, results, error)) << error;
    // Run 1's PRINT value is the last X, 0.5, and its maximum is 1; run 2 has no file, so both of
    // its fields are empty.
    EXPECT_EQ(Slurp(dir / "STUDY.results.csv"), "run,A,X,X max\r\n1,1,0.5,1\r\n2,2,,\r\n");
    EXPECT_EQ(results.Cell(2, 0)->Reason, "HOUSE2.OUT not found");

    // A PRINT line with only a caption fails, and the error names the side file and its line.
    Put(dir / "STUDY.RES", "RESULTS 1\r\nPRINT\tX\r\n");
    EXPECT_FALSE(CollectAndWriteTableResults(table, {}, results, error));
    EXPECT_NE(error.find("STUDY.RES is damaged in line 2"), std::string::npos) << error;
}
