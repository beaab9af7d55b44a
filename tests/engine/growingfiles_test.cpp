// The plot and PRINT files of a run grow in place while it computes, so that windows can follow them;
// ZEPHOR_PACE slows a run down for a demonstration.
#include "enginetestdir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace zephor::test {
namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// Starts ZEPHOR.exe on the deck with ZEPHOR_PACE set; the child's pid.
pid_t StartPaced(const EngineTestDir& dir, const std::string& deck, const char* pace) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("ZEPHOR_PACE", pace, 1);
        if (::chdir(dir.Root().c_str()) != 0)
            ::_exit(127);
        ::execl(ZEPHOR_EXE, ZEPHOR_EXE, deck.c_str(), "/N", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

TEST(GrowingFiles, aPacedRunWritesItsRowsInPlaceAsItComputes_atLeastEveryQuarterSecond) {
    EngineTestDir dir;
    // 401 steps; the earlier run's files must not mix in.
    dir.Write("T.DCK",
              "EQUATIONS 1\r\nX = 2*TIME\r\nSIMULATION 0 400 1\r\nASSIGN ***.OUT 6\r\nPRINT 6 X\r\nEND\r\n");
    dir.Write("T.PLT", "OLD\r\n1 2\r\n");
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    const pid_t pid = StartPaced(dir, "T.DCK", "2");
    ASSERT_GT(pid, 0);

    // Watch the files while the run goes on: the numbers of whole lines seen, and when.
    std::vector<std::pair<double, std::size_t>> seen; // seconds since the start, lines of T.PLT
    std::size_t outLines = 0;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const std::string plot = ReadAll(dir.Path("T.PLT"));
        // The earlier file until the run removes it, then only this run's rows.
        if (plot.rfind("OLD", 0) == 0)
            continue;
        EXPECT_EQ(plot.find("OLD"), std::string::npos);
        const auto lines = static_cast<std::size_t>(std::count(plot.begin(), plot.end(), '\n'));
        if (seen.empty() || seen.back().second != lines)
            seen.emplace_back(std::chrono::duration<double>(Clock::now() - started).count(), lines);
        const std::string out = ReadAll(dir.Path("T.OUT"));
        outLines = std::max<std::size_t>(outLines, std::count(out.begin(), out.end(), '\n'));
    }
    const double took = std::chrono::duration<double>(Clock::now() - started).count();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // The pace: about two seconds, not the few milliseconds the run needs.
    EXPECT_GE(took, 1.9);
    // The rows grew in many steps while the run computed, never far apart, and all arrived.
    ASSERT_GE(seen.size(), 5u);
    for (std::size_t i = 2; i < seen.size(); ++i)
        EXPECT_LT(seen[i].first - seen[i - 1].first, 0.6)
            << "a pause in the growth after line " << seen[i - 1].second;
    EXPECT_GT(outLines, 1u);
    const std::string plot = ReadAll(dir.Path("T.PLT"));
    EXPECT_EQ(std::count(plot.begin(), plot.end(), '\n'), 402);
    EXPECT_EQ(plot.substr(plot.size() - 2), "\r\n");
}

} // namespace
} // namespace zephor::test
