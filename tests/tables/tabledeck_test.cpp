// Writing the run decks of a table: the names, the replaced statements and assignments, and the
// errors that stop the writing.
#include "tabledeck.h"
#include "tablefile.h"
#include "tinyfs.h"

#include "testfiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

using namespace bramoli;
namespace fs = std::filesystem;

namespace {

/// A temporary directory of this test program.
struct TempDir : testsupport::TempDir {
    TempDir() : testsupport::TempDir("tabledeck") {}
};

// Binary mode keeps CRLF and bare line feeds exactly as given, so each deck holds the line ends
// its test needs.
void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Reads the whole file in binary mode, so the CRLF line ends of the run decks are compared byte
// for byte.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The first line ends in a bare line feed and END has no line end at all; the run decks written
// from it end every line with CRLF and upper-case it, as the expected text below shows.
const char* const HouseDeck = "* House deck\n"
                              "CONSTANTS 4\r\n"
                              "A = 1 ! the comment goes\r\n"
                              "ab=2\r\n"
                              "AREA = 3\r\n"
                              " B = 4\r\n"
                              "assign house.plt 12\r\n"
                              "ASSIGN OTHER.OUT 6\r\n"
                              "ASSIGN HOUSE.OUT 7 HOUSE.X\r\n"
                              "END";

/// Variables A and AB over three runs of the deck house.dck in dir.
TTable HouseTable(const TempDir& dir) {
    // Run r holds r in A and r / 2 in AB, so run 3 writes A=3.0000E+00 and AB=1.5000E+00.
    Write(dir / "house.dck", HouseDeck);
    TTable t = NewTable(dir / "house.dck", {"A", "AB"}, 3);
    for (int r = 1; r <= 3; ++r) {
        t.Variables[0].Values[r] = r;
        t.Variables[1].Values[r] = 0.5L * r;
    }
    return t;
}

} // namespace

TEST(TableDeck, runDeckName_upperCasesOnlyTheFileNameUpToItsFirstDot) {
    const struct {
        const char* deck;
        int run;
        const char* name;
        const char* stem;
    } cases[] = {
        {"/w/house.dck", 3, "/w/HOUSE3.TMP", "HOUSE"},
        {"/w/a.b/house.dck", 3, "/w/a.b/HOUSE3.TMP", "HOUSE"},
        {"/Work/Run.v2.dck", 12, "/Work/RUN12.TMP", "RUN.V2"},
        {"plant", 1, "PLANT1.TMP", "PLANT"},
        {"C:\\Sim\\house.dck", 9999, "C:\\Sim\\HOUSE9999.TMP", "HOUSE"},
    };
    for (const auto& c : cases) {
        // RunDeckName keeps the directory as given, upper-cases the file name up to its first dot
        // and adds the run number and .TMP, so Run.v2 gives RUN12; DeckStem stops at the last dot
        // instead, giving RUN.V2, and a name without a dot is taken whole. A backslash separates
        // directories as a slash does.
        EXPECT_EQ(RunDeckName(c.deck, c.run), c.name);
        EXPECT_EQ(DeckStem(c.deck), c.stem);
    }
}

TEST(TableDeck, writeTableDeck_replacesStatementsAndAssignmentsOfEachRun) {
    TempDir dir;
    TTable t = HouseTable(dir);
    const TRunDeckResult result = WriteTableDeck(t);
    ASSERT_TRUE(result.Ok()) << result.Message;
    const std::vector<std::string> names = {dir / "HOUSE1.TMP", dir / "HOUSE2.TMP", dir / "HOUSE3.TMP"};
    EXPECT_EQ(result.Written, names);
    // The name of run r is stored at index r - 1 of RunDeckNames, which holds runs + 1 entries, so
    // with 3 runs the entry at index 3 stays empty.
    EXPECT_EQ(t.RunDeckNames[2].Text, names[2]);
    EXPECT_EQ(t.RunDeckNames[3].Text, "");
    // Every line is upper-cased, a statement whose name matches a variable becomes NAME=value, and
    // in a line beginning with ASS the deck's stem with its dot takes the run number, so house.plt
    // becomes HOUSE3.PLT while OTHER.OUT is left as it is.
    EXPECT_EQ(Read(names[2]), "* HOUSE DECK\r\n"
                              "CONSTANTS 4\r\n"
                              "A=3.0000E+00\r\n"  // comment dropped
                              "AB=1.5000E+00\r\n" // only AB's own value
                              "AREA = 3\r\n"      // A occurs in it, but the name is AREA
                              " B = 4\r\n"
                              "ASSIGN HOUSE3.PLT 12\r\n"
                              "ASSIGN OTHER.OUT 6\r\n"
                              "ASSIGN HOUSE3.OUT 7 HOUSE.X\r\n" // the first occurrence only
                              "END\r\n");
    // Run 1 gets its own number in assignments and its own values, AB holding 0.5 there.
    EXPECT_NE(Read(names[0]).find("ASSIGN HOUSE1.PLT 12\r\n"), std::string::npos);
    EXPECT_NE(Read(names[0]).find("AB=5.0000E-01\r\n"), std::string::npos);
}

TEST(TableDeck, writeTableDeck_statementRules) {
    const struct {
        const char* what;
        std::string deckLine;
        std::vector<std::string> names;
        std::string written;
    } cases[] = {
        {"blanks around the name", "  FLOW   = 7 ", {"FLOW"}, "FLOW=1.0000E+00"},
        {"a table name with blanks is trimmed", "FLOW=7", {" FLOW "}, "FLOW=1.0000E+00"},
        {"lower-case names never match the upper-cased deck", "flow=7", {"flow"}, "FLOW=7"},
        {"a leading = is no statement", "=FLOW", {"FLOW"}, "=FLOW"},
        {"the replaced line is checked against later variables", "X=1", {"X", "X"}, "X=2.0000E+00"},
        {"names are cut to 20 characters",
         "ABCDEFGHIJKLMNOPQRST = 5",
         {"ABCDEFGHIJKLMNOPQRSTUVW"},
         "ABCDEFGHIJKLMNOPQRST=1.0000E+00"},
        {"an assignment can be a statement too", "ASSIGNED = 3", {"ASSIGNED"}, "ASSIGNED=1.0000E+00"},
        {"only the first 255 characters are recognised",
         "A" + std::string(254, ' ') + "= 5",
         {"A"},
         "A" + std::string(254, ' ') + "= 5"},
        {"a long line is copied whole", "X" + std::string(300, 'y'), {"A"}, "X" + std::string(300, 'Y')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // Each case has its own directory and a one-line deck d.dck, whose stem D names the run
        // deck D1.TMP.
        Write(dir / "d.dck", c.deckLine + "\r\n");
        TTable t = NewTable(dir / "d.dck", c.names, 1);
        // Variable k gets k + 1, so the written value tells which variable replaced the line; in
        // the X, X case the second variable wins with 2.
        for (std::size_t k = 0; k < c.names.size(); ++k)
            t.Variables[k].Values[1] = static_cast<Real>(k + 1);
        const TRunDeckResult result = WriteTableDeck(t);
        ASSERT_TRUE(result.Ok()) << result.Message;
        // Each line is copied upper-cased unless replaced; in the 255-character case the = stands
        // at character 256, past the part searched, so the line stays as it was.
        EXPECT_EQ(Read(dir / "D1.TMP"), c.written + "\r\n");
    }
}

TEST(TableDeck, writeTableDeck_assignmentRules) {
    const struct {
        std::string deckLine;
        std::string written;
    } cases[] = {
        {"ASSIGN SS.OUT 6", "ASSIGN SS2.OUT 6"},
        {"ASSIGN" + std::string(246, ' ') + "SS.OUT 6", "ASSIGN" + std::string(246, ' ') + "SS2.OUT 6"},
        {"ASSIGN" + std::string(247, ' ') + "SS.OUT 6", "ASSIGN" + std::string(247, ' ') + "SS.OUT 6"},
        {"ASSX SS.OUT", "ASSX SS2.OUT"},          // any line that begins with ASS
        {" ASSIGN SS.OUT 6", " ASSIGN SS.OUT 6"}, // not in the first column
        {"ASS.SS.OUT 6", "ASS.SS.OUT 6"},         // the first "SS." stands within the first 4 characters
        {"ASSIGN SSX.OUT 6", "ASSIGN SSX.OUT 6"},
        {"ASSIGN \"/Runs/ss.out\" 6", "ASSIGN \"/RUNS/SS2.OUT\" 6"},
        {"ASSIGN X=SS.OUT", "ASSIGN X=SS2.OUT"},
        // With the run number the text before "=" is a variable's name: the statement rule follows.
        {"ASSIGN SS.OUT = 1", "ASSIGN SS2.OUT=7.0000E+00"},
    };
    // All cases share one deck ss.dck of stem SS; ASSIGN plus 246 blanks puts SS. at characters
    // 253 to 255, inside the first 255, while one more blank pushes the dot to 256 and the line is
    // only copied.
    TempDir dir;
    std::string deck;
    for (const auto& c : cases)
        deck += c.deckLine + "\r\n";
    Write(dir / "ss.dck", deck);
    // The single variable is named ASSIGN SS2.OUT, so only in run 2 does the replaced assignment
    // on the last line become a statement that takes the value.
    TTable t = NewTable(dir / "ss.dck", {"ASSIGN SS2.OUT"}, 2);
    // Index 0 is left 0; runs 1 and 2 both hold 7, which the last line of run 2 shows.
    t.Variables[0].Values = {0, 7, 7};
    ASSERT_TRUE(WriteTableDeck(t).Ok());
    // In run 1 the text before = reads ASSIGN SS1.OUT, which no variable has, so that line keeps
    // its blanks and its 1.
    EXPECT_NE(Read(dir / "SS1.TMP").find("\r\nASSIGN SS1.OUT = 1\r\n"), std::string::npos);
    std::string expected;
    for (const auto& c : cases)
        expected += c.written + "\r\n";
    EXPECT_EQ(Read(dir / "SS2.TMP"), expected);
}

TEST(TableDeck, writeTableDeck_valuesInTheVariablesFormatCutTo20) {
    TempDir dir;
    Write(dir / "d.dck", "P=0\r\nQ=0\r\nR=0\r\n");
    TTable t = NewTable(dir / "d.dck", {"P", "Q", "R"}, 1);
    t.Variables[0].Values[1] = -0.000123L; // automatic: exponent notation with the 4 digits
    t.Variables[1].FormatStyle = TableFormatFixed;
    t.Variables[1].Digits = 2;
    // Two fixed digits round 12.345 to 12.35.
    t.Variables[1].Values[1] = 12.345L;
    t.Variables[2].FormatStyle = TableFormatFixed;
    // Thirty fixed digits make a text longer than 20 characters, which is cut to its first 20,
    // 1.250000000000000000.
    t.Variables[2].Digits = 30;
    t.Variables[2].Values[1] = 1.25L;
    ASSERT_TRUE(WriteTableDeck(t).Ok());
    EXPECT_EQ(Read(dir / "D1.TMP"), "P=-1.2300E-04\r\nQ=12.35\r\nR=1.250000000000000000\r\n");
}

TEST(TableDeck, writeTableDeck_aDotInADirectoryName) {
    TempDir dir;
    // The dot in v1.2 belongs to the directory, so the stem still comes from house.dck and the run
    // deck lands in v1.2 as HOUSE1.TMP.
    fs::create_directories(dir / "v1.2");
    Write(dir / "v1.2/house.dck", "A=1\r\n");
    TTable t = NewTable(dir / "v1.2/house.dck", {"A"}, 1);
    t.Variables[0].Values[1] = 2;
    const TRunDeckResult result = WriteTableDeck(t);
    ASSERT_TRUE(result.Ok()) << result.Message;
    EXPECT_EQ(result.Written, std::vector<std::string>{dir / "v1.2/HOUSE1.TMP"});
    EXPECT_EQ(Read(dir / "v1.2/HOUSE1.TMP"), "A=2.0000E+00\r\n");
}

TEST(TableDeck, writeTableDeck_undefinedValueInRun2_writesRun1AndStops) {
    // Enter value, blank, 1e20 and NaN all count as undefined; run 1 is written before run 2 is
    // checked and writing stops there, so only HOUSE1.TMP joins the deck in the directory.
    for (Real undefined : {TableEnterValue, TableBlankValue, 1e20L, std::numeric_limits<Real>::quiet_NaN()}) {
        TempDir dir;
        TTable t = HouseTable(dir);
        t.Variables[1].Values[2] = undefined;
        const TRunDeckResult result = WriteTableDeck(t);
        EXPECT_EQ(result.Message, "Parameter in the col #2, run #2 isn't defined");
        EXPECT_EQ(result.Written, std::vector<std::string>{dir / "HOUSE1.TMP"});
        EXPECT_EQ(dir.Files(), (std::vector<std::string>{"HOUSE1.TMP", "house.dck"}));
    }
    TempDir dir;
    TTable t = HouseTable(dir);
    t.Variables[1].Values[2] = 9.99e19L; // below the limit
    // 9.99e19 is written, so the limit lies between it and 1e20.
    EXPECT_TRUE(WriteTableDeck(t).Ok());
}

TEST(TableDeck, writeTableDeck_refusesBeforeWritingAnything) {
    TempDir dir;
    TTable missing = HouseTable(dir);
    // The table points at a deck that does not exist; the message names it and no run deck is
    // written.
    missing.DeckName.Text = dir / "gone.dck";
    TRunDeckResult result = WriteTableDeck(missing);
    EXPECT_NE(result.Message.find("gone.dck"), std::string::npos) << result.Message;
    EXPECT_TRUE(result.Written.empty());
}

TEST(TableDeck, writeTableDeck_longRunDeckName_runsAndKeeps96CharactersInTheTable) {
    TempDir dir;
    // The run deck name of the last run does not fit the table file's 96-character field.
    const std::string deep = dir / std::string(96 - dir.Path.string().size() - 11, 'd');
    fs::create_directories(deep);
    Write(deep + "/house.dck", HouseDeck);
    TTable longName = HouseTable(dir);
    longName.DeckName.Text = deep + "/house.dck";
    const std::string third = RunDeckName(longName.DeckName.Text, 3);
    ASSERT_EQ(third.size(), 97u);
    // The run deck is written under its full 97-character name, while the table keeps only its
    // first 96 characters.
    const TRunDeckResult result = WriteTableDeck(longName);
    ASSERT_TRUE(result.Ok()) << result.Message;
    ASSERT_EQ(result.Written.size(), 3u);
    EXPECT_EQ(result.Written[2], third);
    EXPECT_TRUE(fs::exists(third));
    EXPECT_EQ(longName.RunDeckNames[2].Text, third.substr(0, 96));
    // The table with the cut name is still a table file.
    longName.FileName = dir / "house.tbl";
    // Writing the table file succeeds with the cut name in its field.
    EXPECT_TRUE(WriteTableFile(longName.FileName, longName).Ok());
}

TEST(TableDeck, writeTableDeck_findsTheDeckInAnotherLetterCase) {
    TempDir dir;
    Write(dir / "HOUSE.DCK", "A=1\r\n");
    // The table names house.dck while only HOUSE.DCK exists, and WriteTableDeck still reads it.
    TTable t = NewTable(dir / "house.dck", {"A"}, 1);
    t.Variables[0].Values[1] = 5;
    ASSERT_TRUE(WriteTableDeck(t).Ok());
    EXPECT_EQ(Read(dir / "HOUSE1.TMP"), "A=5.0000E+00\r\n");
}

TEST(TableDeck, writeTableDeck_onAFullDisk_reportsTheRunAndLeavesNoPartialDeck) {
    TINYFS_OR_SKIP(tiny, 64);
    std::string deck;
    for (int i = 0; i < 200; ++i)
        deck +=
            "* a comment line long enough to fill the disk after a few runs " + std::to_string(i) + "\r\n";
    Write(tiny.Path("big.dck"), deck + "A=1\r\n");
    TTable t = NewTable(tiny.Path("big.dck"), {"A"}, 50);
    for (int r = 1; r <= 50; ++r)
        t.Variables[0].Values[r] = r;
    // Fill is called with three times the size of the comment lines; the test expects at least one
    // run deck written and a later one failing for lack of space.
    tiny.Fill(3 * deck.size());
    const TRunDeckResult result = WriteTableDeck(t);
    ASSERT_FALSE(result.Ok());
    ASSERT_FALSE(result.Written.empty());
    // Runs are written in order, so the failing run follows the last one written: with 4 written,
    // the message names BIG5.TMP.
    const int failed = static_cast<int>(result.Written.size()) + 1;
    EXPECT_EQ(result.Message,
              "Error writing table file " + tiny.Path("BIG" + std::to_string(failed) + ".TMP"));
    // Reason carries the system's own text for the failure, apart from Message.
    EXPECT_NE(result.Reason.find("No space left"), std::string::npos) << result.Reason;
    int files = 0;
    // No file with .tmp- in its name may remain and the failed run's deck must not exist, so the
    // directory holds only the deck, the filler and the written decks.
    for (const auto& e : fs::directory_iterator(tiny.Dir())) {
        ++files;
        EXPECT_EQ(e.path().string().find(".tmp-"), std::string::npos) << e.path();
    }
    EXPECT_EQ(files, 2 + static_cast<int>(result.Written.size())); // deck, filler and the runs written
    EXPECT_FALSE(fs::exists(tiny.Path("BIG" + std::to_string(failed) + ".TMP")));
}

// A PRINT file named after the deck differs from run to run; one named otherwise is shared by all runs.
TEST(FilesSharedByRuns, printFilesNotNamedAfterTheDeck) {
    TempDir dir;
    struct Case {
        std::string Assign;
        std::vector<std::string> Shared;
    };
    // PRINT writes to unit 6: neither ***.OUT nor HOUSE.OUT gives a shared file, OTHER.OUT on unit
    // 6 is shared by all runs, and OTHER.OUT on unit 5, not the printing unit, gives nothing.
    for (const Case& c : {Case{"ASSIGN ***.OUT 6", {}}, Case{"ASSIGN HOUSE.OUT 6", {}},
                          Case{"ASSIGN OTHER.OUT 6", {"OTHER.OUT"}}, Case{"ASSIGN OTHER.OUT 5", {}}}) {
        SCOPED_TRACE(c.Assign);
        // The same directory and deck file are rewritten for every case; WEATHER.DAT, assigned to
        // unit 10 in all runs, is never listed.
        Write(dir / "house.dck", "A=1\r\nASSIGN WEATHER.DAT 10\r\n" + c.Assign + "\r\nPRINT 6 A\r\nEND\r\n");
        TTable table = NewTable(dir / "house.dck", {"A"}, 3);
        for (int r = 1; r <= 3; ++r)
            table.Variables[0].Values[static_cast<std::size_t>(r)] = r;
        const TRunDeckResult written = WriteTableDeck(table);
        ASSERT_TRUE(written.Ok()) << written.Message;
        EXPECT_EQ(FilesSharedByRuns(written.Written), c.Shared);
        // A single run deck has no other run to share with, so the list is empty.
        EXPECT_TRUE(FilesSharedByRuns({written.Written.front()}).empty());
    }
    // Missing run decks give an empty list rather than an error.
    EXPECT_TRUE(FilesSharedByRuns({dir / "missing1.TMP", dir / "missing2.TMP"}).empty());
}
