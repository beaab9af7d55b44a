/*
 * Tests of the output-file reader, which turns the text of an output file into a TColumnTable of
 * column names, units, per-column values and their minimum and maximum. Most tests parse text in
 * memory through ParseOutputFile: they cover which lines count as headers, how tokens are cut, how
 * many columns are kept, how short rows and blank lines become rows, the error messages, the size
 * limit and the progress callback. The OutputFileOnDisk tests go through ReadOutputFile on real
 * files in a temporary directory. They cover opening errors, read errors and reading in chunks on
 * several threads, which must give the table that parsing the whole text gives.
 */
#include "outputfile.h"

#include "lib1.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>

using namespace bramoli;
namespace fs = std::filesystem;

namespace {

// Parses under the fixed name "OUT.O1". A failed parse is recorded as a test failure with the
// reader's error text, but the table is still returned, so the caller's checks run and show what
// was read.
TColumnTable Parse(const std::string& text) {
    TColumnTable t;
    std::string error;
    EXPECT_TRUE(ParseOutputFile(text, "OUT.O1", t, error)) << error;
    return t;
}

// Values is stored by column, one vector per column indexed [column][row], so a row is gathered by
// taking index r from each column in turn.
std::vector<double> Row(const TColumnTable& t, int r) {
    std::vector<double> row;
    for (int c = 0; c < t.ColumnCount; ++c)
        row.push_back(t.Values[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)]);
    return row;
}

// One header case: the text, the header flags expected, the names and units, the row count and the
// first row. The number of names also gives the ColumnCount expected.
struct HeaderCase {
    const char* what;
    const char* text;
    bool hasNames;
    bool hasUnits;
    std::vector<std::string> names;
    std::vector<std::string> units;
    int rows;
    std::vector<double> firstRow;
};

} // namespace

// Taken together, the cases show the rules. A first line that reads as numbers is data, and the
// columns are then named "TIME", "Col 2" and so on. A second line that starts with a sign or a
// point is data, while a blank before numbers or an empty line makes it a units line. Missing
// units are empty strings, names are cut to 20 characters, and a file of headers only still has
// one row of zeros.
TEST(OutputFile, header_rules) {
    const HeaderCase cases[] = {
        {"three numbers: no header",
         "1 2 3\n4 5 6\n",
         false,
         false,
         {"TIME", "Col 2", "Col 3"},
         {"", "", ""},
         2,
         {1, 2, 3}},
        {"names and units",
         "TIME X,Y\ns m\tkg\n0 1 2\n",
         true,
         true,
         {"TIME", "X", "Y"},
         {"s", "m", "kg"},
         1,
         {0, 1, 2}},
        {"blank then a letter is a names line",
         "  t,,x\n0 1\n",
         true,
         false,
         {"t", "x"},
         {"", ""},
         1,
         {0, 1}},
        {"digit then a letter is a names line",
         "1a 2b\n5 6\n",
         true,
         false,
         {"1a", "2b"},
         {"", ""},
         1,
         {5, 6}},
        {"tab before a digit then a letter", "\t3d x\n7 8\n", true, false, {"3d", "x"}, {"", ""}, 1, {7, 8}},
        {"minus sign on line 2: no units", "A B\n-1 2\n3 4\n", true, false, {"A", "B"}, {"", ""}, 2, {-1, 2}},
        {"point and plus on line 2: no units",
         "A B\n.5 +2\n",
         true,
         false,
         {"A", "B"},
         {"", ""},
         1,
         {0.5, 2}},
        {"blank before numbers on line 2: units",
         "A B\n 1 2\n3 4\n",
         true,
         true,
         {"A", "B"},
         {"1", "2"},
         1,
         {3, 4}},
        {"empty line 2 is a units line", "A B\n\n3 4\n", true, true, {"A", "B"}, {"", ""}, 1, {3, 4}},
        {"fewer units than names",
         "A B C\nu\n1 2 3\n",
         true,
         true,
         {"A", "B", "C"},
         {"u", "", ""},
         1,
         {1, 2, 3}},
        {"names cut to 20 characters",
         "ABCDEFGHIJKLMNOPQRSTUVWXYZ y\n1 2\n",
         true,
         false,
         {"ABCDEFGHIJKLMNOPQRST", "y"},
         {"", ""},
         1,
         {1, 2}},
        {"names only: one row of zeros", "A B\n", true, false, {"A", "B"}, {"", ""}, 1, {0, 0}},
        {"names and units only: one row of zeros", "A B\nm s", true, true, {"A", "B"}, {"m", "s"}, 1, {0, 0}},
    };
    // SCOPED_TRACE adds each case's description to any failure inside the loop, so one failing
    // case can be told from the others.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TColumnTable t = Parse(c.text);
        EXPECT_EQ(t.HasNames, c.hasNames);
        EXPECT_EQ(t.HasUnits, c.hasUnits);
        EXPECT_EQ(t.Names, c.names);
        EXPECT_EQ(t.Units, c.units);
        EXPECT_EQ(t.ColumnCount, static_cast<int>(c.names.size()));
        // This is an ASSERT, not an EXPECT, so a table with no rows stops the case before Row
        // reads index 0 of its columns.
        ASSERT_EQ(t.RowCount, c.rows);
        EXPECT_EQ(Row(t, 0), c.firstRow);
    }
}

// Blanks, commas and tabs all separate tokens, and a run of them gives no empty token. In the last
// check, "abcd" fills characters 251 to 254 and the blank is the 255th, so "efgh" lies past the
// cut.
TEST(OutputFile, headerTokens_splitAtBlankCommaTab_andCutTheLineAt255) {
    EXPECT_EQ(SplitHeaderTokens(" a, b\t,c ,, d "), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_TRUE(SplitHeaderTokens("  \t ").empty());
    // A name past the 255th character of the line is not seen.
    EXPECT_EQ(SplitHeaderTokens(std::string(250, ' ') + "abcd efgh"), (std::vector<std::string>{"abcd"}));
}

TEST(OutputFile, thirtyNames_giveTwentyFiveColumns_andRowsSkipTheirExtraNumbers) {
    std::string text;
    for (int i = 1; i <= 30; ++i)
        text += "N" + std::to_string(i) + " ";
    text += "\n";
    for (int r = 0; r < 2; ++r) {
        for (int i = 1; i <= 30; ++i)
            text += std::to_string(100 * r + i) + " ";
        text += "\n";
    }
    const TColumnTable t = Parse(text);
    ASSERT_EQ(t.ColumnCount, 25);
    EXPECT_EQ(t.Names.back(), "N25");
    ASSERT_EQ(t.RowCount, 2);
    EXPECT_EQ(Row(t, 0).back(), 25);
    EXPECT_EQ(Row(t, 1).front(), 101);
    EXPECT_EQ(Row(t, 1).back(), 125);
}

TEST(OutputFile, shortRows_takeTheirValuesFromTheNextLine_andTheEndOfTheFileReadsZero) {
    // Four lines, so four rows; row 1 takes its third value from line 2, row 2 then starts on line 3.
    const TColumnTable t = Parse("T A B\n1 2\n3 9 9\n4 5 6 7\n8");
    ASSERT_EQ(t.RowCount, 4);
    EXPECT_EQ(Row(t, 0), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(Row(t, 1), (std::vector<double>{4, 5, 6}));
    EXPECT_EQ(Row(t, 2), (std::vector<double>{8, 0, 0}));
    EXPECT_EQ(Row(t, 3), (std::vector<double>{0, 0, 0}));
    // The zeros read at the end of the file count toward the minimum: column 0 holds 1, 4, 8 and
    // 0, so its minimum is 0 and its maximum 8.
    EXPECT_EQ(t.Minimum, (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(t.Maximum, (std::vector<double>{8, 5, 6}));
}

// CR LF and LF must give identical names, units and values. In the second file, "\n\n" leaves an
// empty third line, and that line is a row of zeros, while the single final "\n" of the first file
// adds no row.
TEST(OutputFile, crLfAndLf_readAlike_andTrailingBlankLinesAreRowsOfZeros) {
    const TColumnTable lf = Parse("X Y\nm s\n1 2\n3 4\n");
    const TColumnTable crlf = Parse("X Y\r\nm s\r\n1 2\r\n3 4\r\n");
    EXPECT_EQ(crlf.Names, lf.Names);
    EXPECT_EQ(crlf.Units, lf.Units);
    EXPECT_EQ(crlf.Values, lf.Values);
    EXPECT_EQ(lf.RowCount, 2);
    const TColumnTable blank = Parse("1 2\n3 4\n\n");
    ASSERT_EQ(blank.RowCount, 3);
    EXPECT_EQ(Row(blank, 2), (std::vector<double>{0, 0}));
}

TEST(OutputFile, valueTokens_endAtControlCharacters_andAreAtMost64Long) {
    // A form feed ends a value but does not split header tokens; a run of 70 characters is read as its
    // first 64 and then the other 6.
    const std::string digits70 = "1" + std::string(63, '0') + "123456";
    // With no header, the first line sets the column count from header tokens. The form feed does
    // not split those, so "1\f2" and the 70-digit run make 2 columns, and the values read are 1
    // and 2.
    const TColumnTable t = Parse("1\f2 " + digits70 + "\n");
    ASSERT_EQ(t.ColumnCount, 2);
    EXPECT_EQ(Row(t, 0), (std::vector<double>{1, 2}));
    // Three columns: the form feed splits 1 from 2, and the third value is the first 64 characters
    // of the run, a 1 followed by 63 zeros, that is 1e63.
    const TColumnTable wide = Parse("A B C\n1\f2 " + digits70 + "\n");
    EXPECT_EQ(Row(wide, 0), (std::vector<double>{1, 2, 1e63}));
    const TColumnTable split = Parse("A B\n" + digits70 + "\n");
    EXPECT_EQ(Row(split, 0), (std::vector<double>{1e63, 123456}));
}

// TryParseReal from lib1.h is the reference. ParseValueToken must accept exactly the texts it
// accepts and give the same value, whether it is given a number, a form the reference refuses, or
// an empty text.
TEST(OutputFile, valueTokens_agreeWithTheProgramsRealConversion) {
    const char* texts[] = {"0", "-0", "1", "-17", "3.", ".5", "-.5", "+2", "+.25", "1e5", "1E+05", "1.E5",
                           "2.5e-3", "1.7976931348623157e308", "4.9e-324", "1e-400", "1e400", "-1e400", "0.1",
                           "123456789012345678901234", "6.02214076E+23", "9.99e99", "1e99",
                           // not numbers
                           "", "-", "+", ".", "e5", "1e", "1e+", "1.5e-", "inf", "-inf", "nan", "INF", "0x10",
                           "1,5", "1d5", "--1", "1-", "1.2.3", "1e99999"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        Real expected = 0;
        const bool ok = TryParseReal(text, expected);
        // The value starts at -42, so a parse that succeeds without writing v would fail the
        // EXPECT_EQ below.
        double v = -42;
        ASSERT_EQ(ParseValueToken(text, v), ok);
        if (ok) {
            EXPECT_EQ(v, static_cast<double>(expected));
        }
        // The same text inside a file: a number within the range of a double is read, anything else
        // (a number too large for it included) is reported.
        TColumnTable t;
        std::string error;
        // Each text is also put in a file after a names line and a units line, so it is read as
        // the single value of row 1.
        const bool read = ParseOutputFile(std::string("A\nu\n") + text + "\n", "F.OUT", t, error);
        if (*text == '\0')
            continue; // an empty line is a row of zeros
        // A file read is expected to succeed only when the reference accepts the text and its
        // value is finite. Texts such as "1e400" are taken by ParseValueToken but must be refused
        // in a file.
        ASSERT_EQ(read, ok && std::isfinite(static_cast<double>(expected))) << error;
        if (read) {
            EXPECT_EQ(t.Values[0][0], static_cast<double>(expected));
        }
    }
}

// Each read replaces everything in the table. The third file's single value gives {1}, {0}, {0},
// with the missing values read as zeros, and a failed read leaves no columns at all.
TEST(OutputFile, aSecondFileReadIntoTheSameTable_keepsNothingOfTheFirst) {
    TColumnTable t;
    std::string error;
    ASSERT_TRUE(ParseOutputFile("A B C\n1 2 3\n4 5 6\n7 8 9\n", "ONE.OUT", t, error));
    ASSERT_TRUE(ParseOutputFile("X Y\n-1 -2\n", "TWO.OUT", t, error));
    EXPECT_EQ(t.ColumnCount, 2);
    EXPECT_EQ(t.RowCount, 1);
    EXPECT_EQ(t.Values, (std::vector<std::vector<double>>{{-1}, {-2}}));
    EXPECT_EQ(t.Maximum, (std::vector<double>{-1, -2}));
    ASSERT_TRUE(ParseOutputFile("P Q R\n1\n", "THREE.OUT", t, error));
    EXPECT_EQ(t.Values, (std::vector<std::vector<double>>{{1}, {0}, {0}}));
    EXPECT_FALSE(ParseOutputFile("P Q\n1 x\n", "BAD.OUT", t, error));
    EXPECT_TRUE(t.Values.empty());
}

TEST(OutputFile, damagedContent_isReportedWithTheFileAndThePlace) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"", "F.OUT is empty"},
        {"   \n1 2\n", "F.OUT: the first line holds neither column names nor numbers"},
        {"A B\n1 2\n3 x4\n", "F.OUT: line 3 holds \"x4\" where a number is expected"},
        {"1 2\n3 4,5\n", "F.OUT: line 2 holds \"4,5\" where a number is expected"},
        // Numbers beyond the range of a double are not read as infinite; the row of a value can start
        // on an earlier line.
        {"A B\n1 2\n3 1e400\n",
         "F.OUT: line 3 (row 2) holds \"1e400\", a number too large to plot (the largest is about 1.8e308)"},
        {"A B\nu v\n1 2\n3\n-1e99999 4\n",
         "F.OUT: line 5 (row 2) holds \"-1e99999\", a number too large to plot (the largest is about "
         "1.8e308)"},
        {"1 2\n3 100000000000000000000e300\n", "F.OUT: line 2 (row 2) holds \"100000000000000000000e300\", "
                                               "a number too large to plot (the largest is about 1.8e308)"},
        {"1 2\n3 inf\n", "F.OUT: line 2 holds \"inf\" where a number is expected"},
    };
    for (const auto& c : cases) {
        TColumnTable t;
        std::string error;
        EXPECT_FALSE(ParseOutputFile(c.text, "F.OUT", t, error));
        EXPECT_EQ(error, c.message);
        EXPECT_EQ(t.ColumnCount, 0);
        EXPECT_TRUE(t.Values.empty());
    }
}

// The header makes 25 columns, and the text after it is "1" and then 999 empty lines, which is
// 1000 rows. At 8 bytes a value that is 1000 × 25 × 8 = 200,000 bytes. The limit is inclusive:
// 199,999 is refused and 200,000 is accepted. The message rounds both sizes to whole megabytes.
TEST(OutputFile, aTableLargerThanAllowed_isRefusedBeforeAllocation) {
    // 1000 blank lines are 1000 rows of 25 columns: 200,000 bytes from a file of about 1 KB.
    std::string text;
    for (int i = 0; i < 25; ++i)
        text += "C" + std::to_string(i) + " ";
    text += "\n1\n" + std::string(999, '\n');
    TOutputReadOptions options;
    options.MaxTableBytes = 199'999;
    TColumnTable t;
    std::string error;
    EXPECT_FALSE(ParseOutputFile(text, "BIG.OUT", t, error, options));
    EXPECT_EQ(error, "BIG.OUT: 1000 rows of 25 columns need 1 MB, more than the 1 MB a plot may hold");
    options.MaxTableBytes = 200'000;
    EXPECT_TRUE(ParseOutputFile(text, "BIG.OUT", t, error, options)) << error;
    EXPECT_EQ(t.RowCount, 1000);
}

// The 1100 long lines come to about 1.1 MB, and the 60,000 short rows after them are many more
// rows per byte. The columns must still end with at most 20% spare capacity, checked as capacity ≤
// size × 6 / 5.
TEST(OutputFile, rowsBeyondTheFirstMegabytesPromise_growTheColumnsWithinTheirBound) {
    // Long lines first, then many short ones: the columns are reserved for far fewer rows than come.
    std::string text = "T X\n";
    const int longLines = 1100, shortLines = 60000;
    for (int i = 0; i < longLines; ++i)
        text += "1 2" + std::string(1000, ' ') + "\n";
    for (int i = 0; i < shortLines; ++i)
        text += std::to_string(i) + " 3\n";
    TColumnTable t;
    std::string error;
    ASSERT_TRUE(ParseOutputFile(text, "GROW.OUT", t, error)) << error;
    ASSERT_EQ(t.RowCount, longLines + shortLines);
    EXPECT_EQ(Row(t, longLines - 1), (std::vector<double>{1, 2}));
    EXPECT_EQ(Row(t, t.RowCount - 1), (std::vector<double>{shortLines - 1, 3}));
    for (const auto& column : t.Values)
        EXPECT_LE(column.capacity(), column.size() * 6 / 5);

    // The same file with room for fewer rows is refused, naming its real row count.
    TOutputReadOptions options;
    // The table needs 61,100 × 2 × 8 = 977,600 bytes, more than this limit of 800,000, so it is
    // refused, and the message gives the full row count.
    options.MaxTableBytes = 2 * sizeof(double) * 50000;
    EXPECT_FALSE(ParseOutputFile(text, "GROW.OUT", t, error, options));
    EXPECT_EQ(error, "GROW.OUT: 61100 rows of 2 columns need 1 MB, more than the 1 MB a plot may hold");
    EXPECT_TRUE(t.Values.empty());
}

TEST(OutputFile, progress_isToldAfterTheDelay_andCanStopTheRead) {
    std::string text = "T X\n";
    for (int i = 0; i < 2000; ++i)
        text += std::to_string(i) + " " + std::to_string(2 * i) + "\n";
    std::vector<std::uint64_t> seen;
    TOutputReadOptions options;
    // With no delay and a step of 4096 bytes, the 2000 lines give at least three calls. The calls
    // must never go backwards, must always give the text's size as the total, and must end with
    // all bytes done.
    options.ProgressDelaySeconds = 0;
    options.ProgressStepBytes = 4096;
    options.Progress = [&](std::uint64_t done, std::uint64_t total) {
        EXPECT_EQ(total, text.size());
        seen.push_back(done);
        return true;
    };
    TColumnTable t;
    std::string error;
    ASSERT_TRUE(ParseOutputFile(text, "P.OUT", t, error, options)) << error;
    ASSERT_GE(seen.size(), 3u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.back(), text.size());

    // A callback that returns false ends the read with this exact message and leaves the table
    // empty.
    options.Progress = [](std::uint64_t, std::uint64_t) { return false; };
    EXPECT_FALSE(ParseOutputFile(text, "P.OUT", t, error, options));
    EXPECT_EQ(error, "Reading P.OUT was stopped");
    EXPECT_TRUE(t.Values.empty());

    // A read shorter than the delay says nothing.
    seen.clear();
    options.ProgressDelaySeconds = 60;
    options.Progress = [&](std::uint64_t done, std::uint64_t) {
        seen.push_back(done);
        return true;
    };
    ASSERT_TRUE(ParseOutputFile(text, "P.OUT", t, error, options));
    EXPECT_TRUE(seen.empty());
}

// The directory name joins the process id with a random number, so runs at the same time,
// including the child started by the fault test, do not share a directory.
class OutputFileOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("outputfile-test-" + std::to_string(::getpid()) + "-" +
                                           std::to_string(std::random_device{}()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Write(const std::string& name, const std::string& content) {
        const fs::path p = dir / name;
        // The temporary stream is closed at the end of this statement, so the content is on disk
        // before the path is returned.
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }
    fs::path dir;
};

TEST_F(OutputFileOnDisk, read_mapsTheFileIntoColumns) {
    const std::string path = Write("RUN.O1", "TIME V\ns m/s\n0 1.5\n0.5 -2.5\n1 4\n");
    TColumnTable t;
    std::string error;
    ASSERT_TRUE(ReadOutputFile(path, t, error)) << error;
    EXPECT_EQ(t.Names, (std::vector<std::string>{"TIME", "V"}));
    EXPECT_EQ(t.Units, (std::vector<std::string>{"s", "m/s"}));
    EXPECT_EQ(t.Values[1], (std::vector<double>{1.5, -2.5, 4}));
    EXPECT_EQ(t.Minimum[1], -2.5);
    EXPECT_EQ(t.Maximum[1], 4);
}

// Three ways a file can be unreadable: it is empty, it does not exist, or it is a directory. The
// missing file's message ends with the system's error text.
TEST_F(OutputFileOnDisk, unreadableFiles_areReportedByName) {
    const std::string empty = Write("EMPTY.O1", "");
    const std::string missing = (dir / "NONE.O1").string();
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        {empty, empty + " is empty"},
        {missing, "Cannot open " + missing + ": No such file or directory"},
        {dir.string(), dir.string() + " is a directory"},
    };
    for (const auto& c : cases) {
        TColumnTable t;
        std::string error;
        EXPECT_FALSE(ReadOutputFile(c.path, t, error));
        EXPECT_EQ(error, c.message);
    }
}

// Under the address sanitizer the child runs with fiu's preloaded library before the sanitizer's
// runtime, and that library keeps one allocation for the process's life: both are fine here.
constexpr const char* ChildAsanOptions = "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0";

// A read error on a file that kept its size is an error, not an early end of the file. The failing
// read comes from libfiu: the test runs itself again under fiu-run with every pread failing with EIO.
TEST_F(OutputFileOnDisk, aReadErrorIsReported_notTakenForTheEndOfTheFile) {
    // The child run is told apart by this variable, which also carries the path of the file to
    // read. Its checks decide the exit status that the parent checks at the end.
    if (const char* child = std::getenv("BRAMOLI_PREAD_FAILS")) {
        TColumnTable t;
        std::string error;
        EXPECT_FALSE(ReadOutputFile(child, t, error));
        EXPECT_EQ(error, std::string("Cannot read ") + child);
        EXPECT_EQ(t.RowCount, 0);
        return;
    }
    // Skipped rather than failed where libfiu's fiu-run tool is not installed.
    if (std::system("command -v fiu-run > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "fiu-run (fiu-utils) is not installed";
    const std::string path = Write("RUN.O1", "TIME V\n0 1\n1 2\n");
    // /proc/self/exe gives this same test binary, so the child runs only this test.
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string command =
        "BRAMOLI_PREAD_FAILS='" + path + "' " + ChildAsanOptions + " fiu-run -x -c " +
        "'enable name=posix/io/rw/pread,failinfo=5' '" + self +
        "' --gtest_filter=OutputFileOnDisk.aReadErrorIsReported_notTakenForTheEndOfTheFile > /dev/null 2>&1";
    // The child exits with status 0 only when its own checks pass, so any other status means the
    // read error was not reported as expected.
    EXPECT_EQ(std::system(command.c_str()), 0) << "the read under fiu-run did not report the error";
}

// A file is read a chunk at a time; whatever the chunk size, and wherever a chunk ends (inside a token,
// a line end, a run of blanks, a header line), the table is the one read from the whole file at once.
TEST_F(OutputFileOnDisk, readInChunksOfAnySize_givesTheTableOfTheWholeFile) {
    // 71 characters, more than the 64 a value token may hold, so the token is split and the split
    // can fall on a chunk boundary.
    const std::string longToken = "1" + std::string(70, '0');
    const std::vector<std::string> texts = {
        "TIME V\r\ns m/s\r\n0 1.5\r\n0.5 -2.5\r\n1 4\r\n",
        "T A B\n1 2\n3 9 9\n4 5 6 7\n8",
        "1 2 3\n\n\n   \t 4 5\n" + longToken + " 6 7\n" + std::string(300, ' ') + "8 9 1e300\n",
        " " + std::string(400, 'N') + " B\n-1 2\n",
        "X Y\nm s\n1 2\n\n3 4 x\n5 q\n",
        "X Y\n",
    };
    for (const std::string& text : texts) {
        const std::string path = Write("CHUNK.O1", text);
        TColumnTable whole;
        std::string wholeError;
        // The whole-text parse, including its error message, is the reference for every chunk size
        // and thread count. The last texts end in a bad value and in a header only.
        const bool wholeOk = ParseOutputFile(text, path, whole, wholeError);
        // On several threads the chunks are split again at line starts, down to single lines here.
        for (const unsigned threads : {1u, 2u, 3u})
            for (const std::size_t chunk : {1, 2, 3, 7, 64, 65, 66, 100, 4096}) {
                TOutputReadOptions options;
                options.ReadChunkBytes = chunk;
                options.Threads = threads;
                // A minimum of one byte per thread lets even these tiny files be split among all
                // threads.
                options.MinBytesPerThread = 1;
                TColumnTable t;
                std::string error;
                const std::string what =
                    text + " chunk " + std::to_string(chunk) + " threads " + std::to_string(threads);
                EXPECT_EQ(ReadOutputFile(path, t, error, options), wholeOk) << what;
                EXPECT_EQ(error, wholeError) << what;
                EXPECT_EQ(t.Names, whole.Names) << what;
                EXPECT_EQ(t.Units, whole.Units) << what;
                EXPECT_EQ(t.RowCount, whole.RowCount) << what;
                EXPECT_EQ(t.Values, whole.Values) << what;
            }
    }
}
