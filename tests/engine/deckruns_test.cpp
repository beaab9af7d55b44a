// Whole runs on decks in a directory: the files the engine leaves beside the deck (their names,
// contents and format), ASSIGN and PRINT, input files, table-run decks, the program's command line,
// the demo deck, and decks found by fuzzing.
#include "columnreader.h"
#include "compiler.h"
#include "datatable.h"
#include "deckreader.h"
#include "enginerun.h"
#include "enginetestdir.h"
#include "listingwriter.h"
#include "simulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace zephor::test {
namespace {

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(DeckRuns, writeListingLogPlotAndPrintFilesBesideTheDeck) {
    EngineTestDir dir;
    dir.Write("PLANT.DCK",
              Deck({"* a small deck", "CONSTANTS 2", "K = 0.5", "* between statements",
                    "Z0 = 1.0000000000000E+01", "EQUATIONS 2", "Z = Z0 + INTEGRAL(RATE)", "RATE = -K*Z",
                    "SIMULATION 0 1 0.5", "ASSIGN ***.OUT 6", "PRINT 6 RATE, K", "END"}));
    EXPECT_EQ(dir.Run("PLANT.DCK"), kExitOk);

    // Lines end with CR LF; every row starts with its first number, so the plot setup reads a names
    // line and no units line.
    EXPECT_EQ(dir.Read("PLANT.PLT"), "TIME                           Z            RATE\r\n"
                                     "0.0000000E+00      1.0000000E+01  -5.0000000E+00\r\n"
                                     "5.0000000E-01      7.5000000E+00  -3.7500000E+00\r\n"
                                     "1.0000000E+00      5.6250000E+00  -2.8125000E+00\r\n");
    EXPECT_EQ(dir.Read("PLANT.OUT"), "TIME                        RATE               K\r\n"
                                     "0.0000000E+00     -5.0000000E+00   5.0000000E-01\r\n"
                                     "5.0000000E-01     -3.7500000E+00   5.0000000E-01\r\n"
                                     "1.0000000E+00     -2.8125000E+00   5.0000000E-01\r\n");
    for (const char* file : {"PLANT.PLT", "PLANT.OUT"}) {
        const ColumnTable t = ReadColumnsLikePlotSetup(dir.Read(file));
        EXPECT_TRUE(t.error.empty()) << t.error;
        EXPECT_TRUE(t.hasNames);
        EXPECT_FALSE(t.hasUnits) << file;
        EXPECT_EQ(t.names.size(), 3u);
        ASSERT_EQ(t.rows.size(), 3u);
        EXPECT_EQ(t.rows[2][0], 1.0);
    }

    const std::string listing = dir.ReadText("PLANT.LST");
    EXPECT_TRUE(Contains(listing, "Deck: " + dir.Path("PLANT.DCK")));
    EXPECT_TRUE(Contains(listing, "    1  * a small deck\n    2  CONSTANTS 2\n")) << listing;
    EXPECT_TRUE(Contains(listing, "   12  END\n")) << listing;
    EXPECT_TRUE(Contains(listing, "Constants\n   Line  Name                Value\n"
                                  "      3  K                   0.5\n"
                                  "      5  Z0                  10\n"))
        << listing;
    EXPECT_TRUE(Contains(listing, "Equations (values of the last step, TIME = 1)")) << listing;
    EXPECT_TRUE(Contains(listing, "      7  Z                   5.625\n")) << listing;
    EXPECT_TRUE(Contains(listing, "TIME from 0 to 1, step 0.5: 3 of 3 steps computed")) << listing;
    EXPECT_TRUE(Contains(listing, "PRINT file  " + dir.Path("PLANT.OUT") + "  (unit 6, 3 columns, 3 rows)"))
        << listing;
    EXPECT_TRUE(
        Contains(listing, "Summary: 12 lines read, 2 constants, 2 equations, 3 steps, 0 errors, 0 warnings"))
        << listing;

    const std::string log = dir.ReadText("PLANT.log");
    EXPECT_TRUE(Contains(log, "Deck     " + dir.Path("PLANT.DCK"))) << log;
    EXPECT_TRUE(Contains(log, "Wrote    " + dir.Path("PLANT.PLT") + " (3 columns, 3 rows)")) << log;
    EXPECT_TRUE(Contains(log, "3 steps, 0 errors, 0 warnings, exit code 0")) << log;
    EXPECT_TRUE(Contains(log, "Elapsed  ")) << log;
    // No temporary file is left behind.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Root()))
        EXPECT_FALSE(Contains(entry.path().filename().string(), ".tmp-")) << entry.path();
}

TEST(DeckRuns, derivedNamesFollowTheFileNameNotTheDirectory) {
    EngineTestDir dir;
    dir.MakeDir("my runs.v2");
    const std::string deck = Deck({"EQUATIONS 1", "X = TIME", "SIMULATION 0 1 1", "END"});
    dir.Write("my runs.v2/plant.run.dck", deck);
    EXPECT_EQ(dir.Run("my runs.v2/plant.run.dck"), kExitOk);
    // Listing and log: extension after the last "."; plot file: name up to the first ".".
    EXPECT_TRUE(dir.Exists("my runs.v2/plant.run.LST"));
    EXPECT_TRUE(dir.Exists("my runs.v2/plant.run.log"));
    EXPECT_TRUE(dir.Exists("my runs.v2/plant.PLT"));

    // A deck without an extension gets the extensions appended and stays as it was.
    dir.Write("my runs.v2/PLANT", deck);
    EXPECT_EQ(dir.Run("my runs.v2/PLANT"), kExitOk);
    EXPECT_EQ(dir.Read("my runs.v2/PLANT"), deck);
    EXPECT_TRUE(dir.Exists("my runs.v2/PLANT.LST"));
    EXPECT_TRUE(dir.Exists("my runs.v2/PLANT.log"));
    EXPECT_TRUE(dir.Exists("my runs.v2/PLANT.PLT"));
}

TEST(DeckRuns, assignResolvesQuotesStarsDirectoriesAndLetterCase) {
    EngineTestDir dir;
    dir.MakeDir("deck");
    dir.MakeDir("deck/out dir");
    dir.MakeDir("shared");
    // On disk in lower case; the deck names it in upper case (as table-run decks do).
    dir.Write("deck/weather.dat", "HOUR TAMB\r\nh C\r\n0 10\r\n2 20\r\n4 16\r\n");
    dir.Write("shared/Curve.Txt", "0 0\n10 100\n");
    dir.Write("deck/RUN.DCK",
              Deck({"ASSIGN WEATHER.DAT 10", "assign \"out dir/my results.out\" 7", "ASSIGN ***.O12 8",
                    "ASSIGN ..\\shared\\curve.txt 11", "EQUATIONS 4", "TAMB = DATA(10, 2)",
                    "TWICE = DATA(10, 2, TIME*2)", "POWER = DATA(11, 2, TAMB)", "HOURCOL = DATA(10, 1)",
                    "SIMULATION 0 3 1", "PRINT 7 TAMB", "PRINT 7 TWICE", "PRINT 8 POWER", "END"}));
    EXPECT_EQ(dir.Run("deck/RUN.DCK"), kExitOk);

    // Two PRINT lines of one unit make one file; "***." is the deck path without its extension.
    const ColumnTable out = ReadColumnsLikePlotSetup(dir.Read("deck/out dir/my results.out"));
    ASSERT_TRUE(out.error.empty()) << out.error;
    EXPECT_EQ(out.names, (std::vector<std::string>{"TIME", "TAMB", "TWICE"}));
    ASSERT_EQ(out.rows.size(), 4u);
    const std::vector<std::vector<double>> expected = {{0, 10, 10}, {1, 15, 20}, {2, 20, 16}, {3, 18, 16}};
    EXPECT_EQ(out.rows, expected);
    const ColumnTable power = ReadColumnsLikePlotSetup(dir.Read("deck/RUN.O12"));
    ASSERT_EQ(power.rows.size(), 4u);
    EXPECT_EQ(power.rows[0][1], 100); // the curve at TAMB = 10
    const ColumnTable plot = ReadColumnsLikePlotSetup(dir.Read("deck/RUN.PLT"));
    ASSERT_EQ(plot.rows.size(), 4u);
    EXPECT_EQ(plot.names.back(), "HOURCOL");
    EXPECT_EQ(plot.rows[3].back(), 3); // column 1 is the argument itself

    // Arguments beyond the end of a file hold its last row and are reported once per DATA call.
    const std::string listing = dir.ReadText("deck/RUN.LST");
    EXPECT_TRUE(Contains(listing, "Warning in line 7: DATA of unit 10 was asked beyond the last row of " +
                                      dir.Path("deck/weather.dat") + "; its last row was used"))
        << listing;
    EXPECT_TRUE(Contains(listing, "Warning in line 8: DATA of unit 11 was asked beyond the last row of " +
                                      dir.Path("deck/../shared/Curve.Txt")))
        << listing;
    EXPECT_TRUE(Contains(listing, "Input file  " + dir.Path("deck/weather.dat") + "  (unit 10, 3 rows)"))
        << listing;
}

TEST(DeckRuns, dataCallOutsideItsRowsOnBothSidesGivesOneWarning) {
    EngineTestDir dir;
    dir.Write("w.dat", "0 1\n1 2\n");
    dir.Write("D.DCK", Deck({"ASSIGN w.dat 10", "EQUATIONS 2", "X = DATA(10, 2, TIME*4 - 2)",
                             "Y = DATA(10, 2)", "SIMULATION 0 1 0.5", "END"}));
    EXPECT_EQ(dir.Run("D.DCK"), kExitOk);
    const std::string listing = dir.ReadText("D.LST");
    EXPECT_TRUE(
        Contains(listing, "Warning in line 3: DATA of unit 10 was asked before the first and beyond the "
                          "last row of " +
                              dir.Path("w.dat") + "; its first and last rows were used"))
        << listing;
    std::size_t warnings = 0;
    for (std::size_t p = listing.find("Warning in line 3:"); p != std::string::npos;
         p = listing.find("Warning in line 3:", p + 1))
        ++warnings;
    EXPECT_EQ(warnings, 1u) << listing;
    EXPECT_FALSE(Contains(listing, "Warning in line 4:")) << listing; // TIME stays inside the rows
}

TEST(DeckRuns, tableRunDeckInUpperCaseRunsThroughTheProgram) {
    // A table run hands the engine an upper-cased copy of the deck named after the run, with "/N".
    EngineTestDir dir;
    std::ifstream in(std::string(ZEPHOR_EXAMPLES) + "/SOLAR.DCK", std::ios::binary);
    std::stringstream deck;
    deck << in.rdbuf();
    std::string upper = deck.str();
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    dir.Write("SOLAR3.TMP", upper);
    std::ifstream weather(std::string(ZEPHOR_EXAMPLES) + "/WEATHER.DAT", std::ios::binary);
    std::stringstream data;
    data << weather.rdbuf();
    dir.Write("Weather.dat", data.str()); // found although the deck says WEATHER.DAT

    std::string console;
    EXPECT_EQ(dir.RunProgram("'" + dir.Path("SOLAR3.TMP") + "'  /N", &console), kExitOk);
    EXPECT_EQ(console, "");
    for (const char* file : {"SOLAR3.LST", "SOLAR3.log", "SOLAR3.PLT", "SOLAR3.OUT"})
        EXPECT_TRUE(dir.Exists(file)) << file;
    EXPECT_TRUE(Contains(dir.ReadText("SOLAR3.log"), "Switch   /N (table run)"));
    EXPECT_EQ(ReadColumnsLikePlotSetup(dir.Read("SOLAR3.OUT")).rows.size(), 673u);
}

TEST(DeckRuns, programTakesOneDeckPathAndTheSwitch) {
    EngineTestDir dir;
    dir.MakeDir("a dir");
    dir.Write("a dir/my deck.dck", Deck({"EQUATIONS 1", "X = 1", "SIMULATION 0 1 1", "END"}));
    std::string console;
    EXPECT_EQ(dir.RunProgram("'" + dir.Path("a dir/my deck.dck") + "'", &console), kExitOk);
    EXPECT_EQ(console, "ZEPHOR: " + dir.Path("a dir/my deck.dck") + ": 2 steps, 0 errors, 0 warnings\n");
    EXPECT_TRUE(dir.Exists("a dir/my deck.LST"));
    // A relative path is taken from the working directory; quotes passed through are dropped.
    EXPECT_EQ(dir.RunProgram("'\"a dir/my deck.dck\"' /x"), kExitOk);
    EXPECT_TRUE(Contains(dir.ReadText("a dir/my deck.log"), "Warning: unknown switch /x ignored"));

    EXPECT_EQ(dir.RunProgram(""), kExitUsage);
    EXPECT_EQ(dir.RunProgram("/N"), kExitUsage);
    EXPECT_EQ(dir.RunProgram("a.dck b.dck"), kExitUsage);
    EXPECT_EQ(dir.RunProgram("'" + dir.Path("none.dck") + "' /N"), kExitDeckUnreadable);
}

TEST(DeckRuns, demoDeckRunsOutOfTheBox) {
    EngineTestDir dir;
    for (const char* name : {"SOLAR.DCK", "WEATHER.DAT"}) {
        std::ifstream in(std::string(ZEPHOR_EXAMPLES) + "/" + name, std::ios::binary);
        ASSERT_TRUE(in) << name;
        std::stringstream s;
        s << in.rdbuf();
        dir.Write(name, s.str());
    }
    EXPECT_EQ(dir.Run("SOLAR.DCK"), kExitOk);
    const std::string listing = dir.ReadText("SOLAR.LST");
    EXPECT_TRUE(Contains(listing, "0 errors, 0 warnings")) << listing;

    const ColumnTable plot = ReadColumnsLikePlotSetup(dir.Read("SOLAR.PLT"));
    ASSERT_TRUE(plot.error.empty()) << plot.error;
    EXPECT_FALSE(plot.hasUnits);
    EXPECT_EQ(plot.names.size(), 14u); // TIME and 13 equations
    EXPECT_EQ(plot.rows.size(), 673u); // one week in quarter hours
    const ColumnTable out = ReadColumnsLikePlotSetup(dir.Read("SOLAR.OUT"));
    ASSERT_TRUE(out.error.empty()) << out.error;
    ASSERT_EQ(out.names,
              (std::vector<std::string>{"TIME", "TAMB", "GSOL", "TTANK", "QCOL", "QAUX", "QLOAD", "FSOL"}));
    ASSERT_EQ(out.rows.size(), 673u);
    double maxTank = 0;
    double minTank = 1e9;
    for (const auto& row : out.rows) {
        maxTank = std::max(maxTank, row[3]);
        minTank = std::min(minTank, row[3]);
        EXPECT_GE(row[4], 0);    // collector gain
        EXPECT_LE(row[5], 3000); // heater power
        EXPECT_GE(row[7], 0);
        EXPECT_LE(row[7], 1);
    }
    // The sun lifts the tank well above the heater's set point; the heater keeps it near 50 C.
    EXPECT_GT(maxTank, 60);
    EXPECT_LT(maxTank, 100);
    EXPECT_GT(minTank, 40);
    EXPECT_GT(out.rows.back()[7], 0.2); // solar fraction of the week
}

TEST(DeckRuns, hundredThousandStepsOfTwentyEquations) {
    // The size the engine is built to run in well under a second (the figure is measured outside the
    // tests, which may run under sanitizers); here the rows must all be there.
    EngineTestDir dir;
    std::string deck = "CONSTANTS 1\r\nK = 0.5\r\nEQUATIONS 20\r\nE1 = SIN(TIME*0.01) + "
                       "0.001*INTEGRAL(COS(TIME*0.01) - 0.01*E20)\r\n";
    for (int i = 2; i <= 20; ++i)
        deck += "E" + std::to_string(i) + " = E" + std::to_string(i - 1) + "*0.5 + MAX(K, E" +
                std::to_string(i - 1) + "/3) - EXP(-TIME*1E-4)\r\n";
    deck += "SIMULATION 0 99999 1\r\nEND\r\n";
    dir.Write("BIG.DCK", deck);
    EXPECT_EQ(dir.Run("BIG.DCK"), kExitOk);
    const std::string plot = dir.Read("BIG.PLT");
    EXPECT_EQ(std::count(plot.begin(), plot.end(), '\n'), 100001);
    EXPECT_TRUE(Contains(plot, "\r\n9.9999000E+04 "));
}

TEST(FuzzCases, inputsFoundByFuzzingAreHandled) {
    // Inputs that crashed a fuzz target, and hand-made hostile decks; each must be read, compiled,
    // run and listed like any deck, and read as an input data file, without a crash or a hang.
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ZEPHOR_FUZZ_CASES)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        const DeckText text(s.str());
        Diagnostics diag;
        const DeckModel model = DeckReader(text, diag).Read();
        Program program = Compiler(model, diag).Compile();
        RunReport report;
        report.deck = &text;
        report.diagnostics = &diag;
        report.program = &program;
        if (!diag.HasErrors() && program.lookups.Items().empty()) {
            class NullSink : public StepSink {
                bool Row(const double*) override { return true; }
            } sink;
            const auto outcome = Simulator::Run(program, sink, 10000);
            report.simulated = true;
            report.stepsDone = outcome.stepsDone;
        }
        EXPECT_FALSE(ListingWriter::Build(report).empty()) << entry.path();
        // The same bytes as an input data file, the first byte choosing the columns (as the fuzzer does).
        if (!s.str().empty()) {
            DataTable table;
            std::string error;
            const int columns = 1 + static_cast<unsigned char>(s.str()[0]) % 8;
            if (table.Parse(s.str().substr(1), columns, &error)) {
                std::size_t cursor = 0;
                bool before = false;
                bool after = false;
                for (int c = 1; c <= columns; ++c)
                    EXPECT_TRUE(std::isfinite(table.Interpolate(c, 0.5, cursor, before, after)));
            } else {
                EXPECT_FALSE(error.empty());
            }
        }
        ++count;
    }
    EXPECT_GT(count, 0u);
}

} // namespace
} // namespace zephor::test
