// The run settings file beside the defaults file: reading its values and the lines it does not know,
// bad values, a missing or damaged file, and writing it back byte for byte.
#include "runsettings.h"
#include "tinyfs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

using namespace bramoli;

namespace {

// Binary mode keeps carriage returns, so the byte-for-byte checks see the file exactly as written.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Appends the name straight to gtest's temporary directory; no separator is added here.
std::string TempPath(const char* name) {
    return ::testing::TempDir() + name;
}

} // namespace

TEST(RunSettings, valuesAndUnknownLinesReadAndWriteBackAsTheyWere) {
    struct Case {
        const char* text;
        int parallel;
        std::vector<std::string> other;
        const char* written;
    };
    // Traces: spaces around key and value go and CRLF becomes LF; the key match is case-sensitive,
    // so parallelruns=3 stays an unknown line; the count is written first, then unknown lines in
    // their order; in the last case the carriage returns are stripped and the blank line is kept
    // as an empty unknown line.
    const Case cases[] = {
        {"", 0, {}, ""},
        {"ParallelRuns=4\n", 4, {}, "ParallelRuns=4\n"},
        {"# runs\r\n ParallelRuns = 12 \r\nFuture=x\r\n",
         12,
         {"# runs", "Future=x"},
         "ParallelRuns=12\n# runs\nFuture=x\n"},
        {"parallelruns=3\nParallelRuns=1", 1, {"parallelruns=3"}, "ParallelRuns=1\nparallelruns=3\n"},
        {"a\r\r\n\r\n", 0, {"a", ""}, "a\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TRunSettings s;
        std::string error;
        ASSERT_TRUE(ParseRunSettings(c.text, s, error)) << error;
        EXPECT_EQ(s.ParallelRuns, c.parallel);
        EXPECT_EQ(s.OtherLines, c.other);
        const std::string written = FormatRunSettings(s);
        EXPECT_EQ(written, c.written);
        // What is written reads back to the same settings and the same text.
        TRunSettings again;
        // Writing must be a fixed point: parsing the written text and formatting it again gives
        // the same bytes.
        ASSERT_TRUE(ParseRunSettings(written, again, error));
        EXPECT_EQ(FormatRunSettings(again), written);
    }
}

TEST(RunSettings, badValuesAreRefusedNamingTheLine) {
    for (const char* value : {"0", "65", "-2", "two", "", "3.5"}) {
        SCOPED_TRACE(value);
        TRunSettings s;
        std::string error;
        EXPECT_FALSE(ParseRunSettings(std::string("x=1\nParallelRuns=") + value + "\n", s, error));
        EXPECT_NE(error.find("Line 2: ParallelRuns must be a whole number from 1 to 64"), std::string::npos)
            << error;
    }
}

TEST(RunSettings, theDefaultIsTheNumberOfCores) {
    EXPECT_GE(DefaultParallelRuns(), 1);
    EXPECT_LE(DefaultParallelRuns(), MaxParallelRuns);
    // A count of 0 means none was chosen and falls back to the core count; a set count is used as
    // is.
    EXPECT_EQ(EffectiveParallelRuns(TRunSettings{}), DefaultParallelRuns());
    EXPECT_EQ(EffectiveParallelRuns(TRunSettings{3, {}}), 3);
}

TEST(RunSettings, filesMissingDamagedAndWritten) {
    const std::string path = TempPath("runsettings_test.RUN");
    std::remove(path.c_str());
    // Filled in beforehand so the test shows that a missing file resets both fields rather than
    // leaving them.
    TRunSettings s{5, {"keep"}};
    std::string error;
    ASSERT_TRUE(ReadRunSettings(path, s, error)) << "a missing file is the defaults";
    EXPECT_EQ(s.ParallelRuns, 0);
    EXPECT_TRUE(s.OtherLines.empty());

    ASSERT_TRUE(WriteRunSettings(path, TRunSettings{2, {"keep"}}, error)) << error;
    EXPECT_EQ(Slurp(path), "ParallelRuns=2\nkeep\n");
    ASSERT_TRUE(ReadRunSettings(path, s, error)) << error;
    EXPECT_EQ(s.ParallelRuns, 2);

    std::ofstream(path, std::ios::binary) << "ParallelRuns=many\n";
    EXPECT_FALSE(ReadRunSettings(path, s, error));
    EXPECT_NE(error.find(path + ": Line 1"), std::string::npos) << error;

    // A directory in the file's place is reported, not read.
    const std::string dirPath = TempPath("runsettings_dir.RUN");
    std::remove(dirPath.c_str());
    ASSERT_EQ(::mkdir(dirPath.c_str(), 0755), 0);
    EXPECT_FALSE(ReadRunSettings(dirPath, s, error));
    EXPECT_FALSE(error.empty());
    ::rmdir(dirPath.c_str());
    std::remove(path.c_str());
}

TEST(RunSettings, aFullDiskKeepsTheOldFile) {
    TINYFS_OR_SKIP(fs, 16);
    const std::string path = fs.Path("BRAMOLI.RUN");
    std::string error;
    ASSERT_TRUE(WriteRunSettings(path, TRunSettings{2, {}}, error)) << error;
    fs.Fill(0);
    // 200 lines of 100 characters, about 20 kB, cannot fit after the fill; the failed write must
    // leave the earlier file's bytes in place.
    TRunSettings big{3, std::vector<std::string>(200, std::string(100, 'x'))};
    EXPECT_FALSE(WriteRunSettings(path, big, error));
    EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
    EXPECT_EQ(Slurp(path), "ParallelRuns=2\n");
}
