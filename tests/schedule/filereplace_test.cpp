/*
 * Tests ReplaceFileContent on real files in a fresh directory for each test; it returns nullopt on
 * success or the reason as text. A replacement must keep the file's mode, leave no temporary file
 * with ".sl7." in its name, and write through symbolic links to the file they name. Read-only
 * files, directories, pipes and missing directories must be refused. Only old, unlocked leftovers
 * of the same file may be removed, each rename must have an fsync right before and after it
 * (checked under strace), and a full disk must keep the complete old content.
 */
#include "filereplace.h"

#include "tinyfs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace corvaline;
namespace fs = std::filesystem;

namespace {

// Reads the whole file as bytes, so "\r\n" line ends are compared unchanged. A missing file gives
// an empty string.
std::string Content(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Keeps the permission, setuid, setgid and sticky bits and drops the file type bits. The result of
// stat is not checked, so a failed stat gives 0.
mode_t Mode(const std::string& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// Leftover temporary files carry ".sl7." in their names, as in "heat.sl7.tmp-a1B2c3", while the
// schedule "a.sl7" itself does not match.
bool HasTemporaryFiles(const std::string& dir) {
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().find(".sl7.") != std::string::npos)
            return true;
    return false;
}

class FileReplaceTest : public ::testing::Test {
protected:
    // The process id in the name keeps test processes that run at the same time apart. remove_all
    // first clears what an earlier run with the same id left.
    void SetUp() override {
        dir_ = (fs::temp_directory_path() / ("corvaline-replace-" + std::to_string(getpid()))).string();
        fs::remove_all(dir_);
        fs::create_directory(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Path(const char* name) const { return dir_ + "/" + name; }
    std::string dir_;
};

} // namespace

// The first call creates the file and the second replaces it. The mode 0640, set between the two
// calls, must survive, so the replacement takes over the old file's mode.
TEST_F(FileReplaceTest, createsAndReplacesKeepingTheMode) {
    const std::string path = Path("a.sl7");
    EXPECT_EQ(ReplaceFileContent(path, "one\r\n"), std::nullopt);
    EXPECT_EQ(Content(path), "one\r\n");
    chmod(path.c_str(), 0640);
    EXPECT_EQ(ReplaceFileContent(path, "two\r\n"), std::nullopt);
    EXPECT_EQ(Content(path), "two\r\n");
    EXPECT_EQ(Mode(path), 0640u);
    EXPECT_FALSE(HasTemporaryFiles(dir_));
}

// Each case expects the exact reason string, and the last one is the system's own message for a
// missing directory. The checks afterwards show that the read-only file kept its content and mode
// and that the pipe is still a pipe.
TEST_F(FileReplaceTest, refusesWhatItMustNotReplace) {
    const std::string readOnly = Path("ro.sl7");
    std::ofstream(readOnly) << "old";
    chmod(readOnly.c_str(), 0444);
    fs::create_directory(Path("dir.sl7"));
    mkfifo(Path("pipe.sl7").c_str(), 0644);
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {readOnly, "the file is read-only"}, // also for root, whom the system would let write
        {Path("dir.sl7"), "it is a directory"},
        {Path("pipe.sl7"), "it is not a regular file"},
        {Path("missing/x.sl7"), "No such file or directory"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplaceFileContent(c.path, "new"), c.reason) << c.path;
    EXPECT_EQ(Content(readOnly), "old");
    EXPECT_EQ(Mode(readOnly), 0444u);
    EXPECT_TRUE(fs::is_fifo(Path("pipe.sl7")));
    EXPECT_FALSE(HasTemporaryFiles(dir_));
}

// Both the direct link and the link to the link must still be links after the save. The file in
// "shared" must get the content and keep 0640, and neither directory may hold a temporary file
// afterwards.
TEST_F(FileReplaceTest, writesThroughASymbolicLinkToTheFileItNames) {
    fs::create_directory(Path("shared"));
    fs::create_directory(Path("mine"));
    std::ofstream(Path("shared/heat.sl7")) << "old";
    chmod(Path("shared/heat.sl7").c_str(), 0640);
    fs::create_symlink("../shared/heat.sl7", Path("mine/heat.sl7"));
    fs::create_symlink("heat.sl7", Path("mine/again.sl7")); // a link to the link
    EXPECT_EQ(ReplaceFileContent(Path("mine/heat.sl7"), "new"), std::nullopt);
    EXPECT_TRUE(fs::is_symlink(Path("mine/heat.sl7")));
    EXPECT_EQ(Content(Path("shared/heat.sl7")), "new");
    EXPECT_EQ(Mode(Path("shared/heat.sl7")), 0640u);
    EXPECT_EQ(ReplaceFileContent(Path("mine/again.sl7"), "newer"), std::nullopt);
    EXPECT_TRUE(fs::is_symlink(Path("mine/again.sl7")));
    EXPECT_EQ(Content(Path("shared/heat.sl7")), "newer");
    EXPECT_FALSE(HasTemporaryFiles(Path("shared")));
    EXPECT_FALSE(HasTemporaryFiles(Path("mine")));
}

// A save removes the temporary files that killed saves of the same schedule left, and nothing else:
// not a look-alike name, not a fresh one, not one that a save in progress holds locked.
TEST_F(FileReplaceTest, removesLeftoversOfKilledSavesOfTheSameFileOnly) {
    // Writes a file and, when old is true, sets its access and change times one hour back, so that
    // it looks like the leftover of a killed save. "heat.sl7.tmp-Fresh1" is the only kept name
    // left at the current time.
    const auto put = [&](const std::string& name, bool old) {
        std::ofstream(Path(name.c_str())) << "part of a save";
        if (old) {
            const struct timespec hourAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
            utimensat(AT_FDCWD, Path(name.c_str()).c_str(), hourAgo, 0);
        }
    };
    put("heat.sl7", false);
    put("heat.sl7.tmp-a1B2c3", true);
    // These names must all survive: another suffix, a random part one character short, one
    // character long, one with a "-" in it, another schedule's leftover, a fresh file and a locked
    // file. Only "heat.sl7.tmp-a1B2c3" is to go.
    const std::vector<std::string> kept = {
        "heat.sl7.backup",     "heat.sl7.tmp-a1B2c",  "heat.sl7.tmp-a1B2c3d", "heat.sl7.tmp-a1B2-3",
        "cool.sl7.tmp-a1B2c3", "heat.sl7.tmp-Fresh1", "heat.sl7.tmp-Locked"};
    for (const std::string& name : kept)
        put(name, name != "heat.sl7.tmp-Fresh1");
    // The exclusive flock held by the test stands for a save in progress. It is held across the
    // call and dropped by close afterwards.
    const int held = open(Path("heat.sl7.tmp-Locked").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    EXPECT_EQ(ReplaceFileContent(Path("heat.sl7"), "new"), std::nullopt);
    close(held);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_))
        names.push_back(entry.path().filename().string());
    std::vector<std::string> expected = kept;
    expected.push_back("heat.sl7");
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    // Comparing the sorted lists of names checks both that the one leftover is gone and that
    // nothing else was removed or added.
    EXPECT_EQ(names, expected);
    EXPECT_EQ(Content(Path("heat.sl7")), "new");
}

// Runs this same executable again through /proc/<pid>/exe under strace, filtered to the
// create-and-replace test and traced only for fsync and the rename calls. The environment variable
// makes the child skip this test, so it does not start itself again.
TEST_F(FileReplaceTest, syncsTheFileBeforeTheRenameAndTheDirectoryAfter) {
    // The replacing test above runs again in a child under strace, which lists the calls in order.
    if (std::getenv("CORVALINE_TRACED"))
        GTEST_SKIP() << "already traced";
    // Skips rather than fails where strace is missing or is not allowed to trace.
    if (std::system("strace -V >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "strace is not installed";
    const std::string trace = Path("trace.txt");
    const std::string command =
        "CORVALINE_TRACED=1 strace -f -qq -e trace=fsync,rename,renameat,renameat2 -o '" + trace +
        "' /proc/" + std::to_string(getpid()) +
        "/exe --gtest_filter=FileReplaceTest.createsAndReplacesKeepingTheMode >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        GTEST_SKIP() << "strace cannot trace here";
    std::vector<std::string> calls;
    std::istringstream lines(Content(trace));
    for (std::string line; std::getline(lines, line);) {
        // With -f, strace starts each line with a process id. Skipping the leading digits and
        // blanks leaves the call name at the start of the line.
        const auto start = line.find_first_not_of("0123456789 "); // after the process id
        if (start != std::string::npos)
            calls.push_back(line.substr(start));
    }
    std::size_t renames = 0;
    // rfind with position 0 is a starts-with test. Each call of the rename family must have an
    // fsync directly before it and directly after it, with no other traced call between them.
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].rfind("rename", 0) != 0)
            continue;
        ++renames;
        ASSERT_TRUE(i > 0 && i + 1 < calls.size()) << calls[i];
        EXPECT_EQ(calls[i - 1].rfind("fsync(", 0), 0u) << calls[i];
        EXPECT_EQ(calls[i + 1].rfind("fsync(", 0), 0u) << calls[i];
    }
    // The traced test saves twice, once to create the file and once to replace it, so exactly two
    // renames are expected.
    EXPECT_EQ(renames, 2u);
}

// Each pass makes a new small file system and leaves 0, 4096, 8192, 12288 or 16384 bytes free. The
// 10000 bytes of new content need 12288 bytes, so passes with up to 8192 bytes left must fail with
// the system's message and keep all 3000 old bytes. Passes with 12288 or 16384 bytes left must
// succeed.
TEST(FileReplace, fullDiskKeepsTheCompleteOldFileAndSaysWhy) {
    const std::string oldContent(3000, 'o');
    const std::string newContent(10000, 'n');
    for (unsigned long long leave = 0; leave <= 16384; leave += 4096) {
        SCOPED_TRACE("bytes left: " + std::to_string(leave));
        TINYFS_OR_SKIP(tiny, 32);
        const std::string path = tiny.Path("a.sl7");
        std::ofstream(path, std::ios::binary) << oldContent;
        tiny.Fill(leave);
        const auto error = ReplaceFileContent(path, newContent);
        if (error) {
            EXPECT_EQ(*error, "No space left on device");
            EXPECT_EQ(Content(path), oldContent);
        } else {
            EXPECT_EQ(Content(path), newContent);
        }
        EXPECT_EQ(error.has_value(), leave < newContent.size()); // 3 pages of 4 KiB are needed
        EXPECT_FALSE(HasTemporaryFiles(tiny.Dir()));
    }
}
