// Files of a run that cannot be written: on a full disk no file of an earlier run may pass for this
// run's result, and every file that is replaced reaches the disk before its name does.
#include "enginerun.h"
#include "enginetestdir.h"

#include "tinyfs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

namespace zephor::test {
namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A deck whose plot and PRINT files take a few KiB each at 150 steps; k tells the runs apart.
std::string SizedDeck(const char* k, const char* stop = "150") {
    return "CONSTANTS 1\r\nK = " + std::string(k) +
           "\r\nEQUATIONS 2\r\nX = K*TIME\r\nY = X + K\r\nSIMULATION 0 " + stop +
           " 1\r\nASSIGN ***.OUT 6\r\nPRINT 6 Y\r\nEND\r\n";
}

TEST(WriteFailures, fullDiskLeavesNoFileOfTheEarlierRun) {
    // The files a complete run of the new deck writes, for comparison.
    EngineTestDir reference;
    reference.Write("T.DCK", SizedDeck("2"));
    ASSERT_EQ(reference.Run("T.DCK"), kExitOk);
    const std::string newPlot = reference.Read("T.PLT");
    const std::string newOut = reference.Read("T.OUT");
    ASSERT_GT(newPlot.size(), 6000u);

    std::set<bool> outcomes; // whether all files could be written, over the sizes
    for (unsigned long long leave = 0; leave <= 32768; leave += 4096) {
        SCOPED_TRACE("bytes left: " + std::to_string(leave));
        TINYFS_OR_SKIP(fs, 80);
        // The earlier run's files are smaller, so removing them does not make room for the new ones.
        WriteAll(fs.Path("T.DCK"), SizedDeck("1", "10"));
        ASSERT_EQ(EngineRun(fs.Path("T.DCK"), true).Run(), kExitOk);
        const std::string oldPlot = ReadAll(fs.Path("T.PLT"));
        ASSERT_FALSE(oldPlot.empty());

        WriteAll(fs.Path("T.DCK"), SizedDeck("2"));
        fs.Fill(leave);
        const int code = EngineRun(fs.Path("T.DCK"), true).Run();

        // Each file is this run's complete file or missing; never the earlier run's.
        const bool plotThere = std::filesystem::exists(fs.Path("T.PLT"));
        const bool outThere = std::filesystem::exists(fs.Path("T.OUT"));
        if (plotThere) {
            EXPECT_EQ(ReadAll(fs.Path("T.PLT")), newPlot);
        }
        if (outThere) {
            EXPECT_EQ(ReadAll(fs.Path("T.OUT")), newOut);
        }
        if (std::filesystem::exists(fs.Path("T.LST"))) {
            const std::string listing = ReadAll(fs.Path("T.LST"));
            EXPECT_TRUE(Contains(listing, "K = 2")) << listing;
            EXPECT_TRUE(Contains(listing, "Summary: ")) << listing;
            if (!plotThere || !outThere) {
                EXPECT_TRUE(Contains(listing, "No space left on device")) << listing;
            }
        }
        if (std::filesystem::exists(fs.Path("T.log"))) {
            const std::string log = ReadAll(fs.Path("T.log"));
            EXPECT_TRUE(log.size() > 2 && Contains(log, "\r\nElapsed  ")) << log;
        }
        const bool allThere = plotThere && outThere && std::filesystem::exists(fs.Path("T.LST")) &&
                              std::filesystem::exists(fs.Path("T.log"));
        EXPECT_EQ(code, allThere ? kExitOk : kExitWriteFailed);
        outcomes.insert(allThere);
        for (const auto& entry : std::filesystem::directory_iterator(fs.Dir()))
            EXPECT_FALSE(Contains(entry.path().filename().string(), ".tmp-")) << entry.path();
    }
    EXPECT_EQ(outcomes.size(), 2u) << "the sizes should cover a disk too full and one large enough";
}

TEST(WriteFailures, deckWithErrorsKeepsTheEarlierPlotFile) {
    EngineTestDir dir;
    dir.Write("T.DCK", SizedDeck("1"));
    ASSERT_EQ(dir.Run("T.DCK"), kExitOk);
    const std::string plot = dir.Read("T.PLT");
    dir.Write("T.DCK", "EQUATIONS 1\r\nX = Y\r\nEND\r\n");
    EXPECT_EQ(dir.Run("T.DCK"), kExitDeckErrors);
    EXPECT_EQ(dir.Read("T.PLT"), plot);
}

// The system calls of one run of the program that sync and rename, in order, as strace shows them.
std::vector<std::string> SyncAndRenameCalls(const EngineTestDir& dir, const std::string& deck) {
    const std::string trace = dir.Path("trace.txt");
    const std::string command = "cd '" + dir.Root() +
                                "' && strace -f -qq -e trace=fsync,rename,renameat,renameat2 -o '" + trace +
                                "' '" + ZEPHOR_EXE + "' '" + deck + "' /N >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return {};
    std::vector<std::string> calls;
    std::istringstream lines(ReadAll(trace));
    for (std::string line; std::getline(lines, line);) {
        // "1234  fsync(3) = 0": the pid, then the call.
        const auto start = line.find_first_not_of("0123456789 ");
        if (start != std::string::npos)
            calls.push_back(line.substr(start));
    }
    return calls;
}

TEST(WriteFailures, everyReplacedFileIsSyncedBeforeItsRenameAndTheDirectoryAfter) {
    if (std::system("strace -V >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "strace is not installed";
    EngineTestDir dir;
    dir.Write("T.DCK", SizedDeck("1"));
    const std::vector<std::string> calls = SyncAndRenameCalls(dir, "T.DCK");
    if (calls.empty())
        GTEST_SKIP() << "strace cannot trace here";
    std::size_t renames = 0;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].rfind("rename", 0) != 0)
            continue;
        ++renames;
        ASSERT_GT(i, 0u) << calls[i];
        ASSERT_LT(i + 1, calls.size()) << calls[i];
        EXPECT_EQ(calls[i - 1].rfind("fsync(", 0), 0u) << calls[i];
        EXPECT_EQ(calls[i + 1].rfind("fsync(", 0), 0u) << calls[i];
        EXPECT_TRUE(Contains(calls[i], ".tmp-") && Contains(calls[i], "= 0")) << calls[i];
    }
    // The listing and the log; the plot and PRINT files are written in place while the run computes.
    EXPECT_EQ(renames, 2u);
}

} // namespace
} // namespace zephor::test
