// The file layer: the line rule, the bounded reader and the atomic writer, including a full disk.
#include "testfiles.h"
#include "textio.h"
#include "tinyfs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace bramoli;
namespace fs = std::filesystem;

namespace {

using testsupport::Put;
using testsupport::Slurp;

// Lists the entries directly inside dir, sorted, so a test can compare the whole directory against
// an exact list; any temporary file a write leaves behind makes that comparison fail.
// directory_iterator throws if dir cannot be opened.
std::vector<std::string> Names(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The 07777 mask keeps the permission, setuid, setgid and sticky bits and drops the file-type
// bits, so a regular file with rw-r----- compares equal to 0640. The stat result is not checked:
// on failure st stays zeroed and the result is 0.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// Makes a fresh directory under the system temporary directory and removes it, with everything in
// it, on destruction. Removal errors go into an error_code, so the destructor does not throw.
class TempDir {
public:
    TempDir() {
        // mkdtemp replaces the trailing XXXXXX in place, which is why the writable buffer
        // tmpl.data() is passed rather than a copy.
        std::string tmpl = (fs::temp_directory_path() / "bramoli-textio-XXXXXX").string();
        Path = ::mkdtemp(tmpl.data());
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(Path, ec);
    }
    // Joins with a plain "/", so name may hold a subdirectory such as "sub/link.qvd".
    std::string File(const std::string& name) const { return Path + "/" + name; }
    std::string Path;
};

// One row: the bytes to split, the lines SplitLines must return, and what EndsWithLineEnd must
// say; Name becomes the instance's test name.
struct LinesCase {
    const char* Name;
    std::string Content;
    std::vector<std::string> Lines;
    bool FinalEnd;
};

class SplitLinesTest : public ::testing::TestWithParam<LinesCase> {};

// Besides splitting, each case checks that JoinLinesCrLf then SplitLines gives the lines back. For
// "x\r" the join gives "x\r\r\n", and only the CR directly before the LF is dropped, so "x\r"
// returns unchanged.
TEST_P(SplitLinesTest, splitsAtLfAndKeepsEveryOtherByteOfTheLine) {
    const LinesCase& c = GetParam();
    EXPECT_EQ(SplitLines(c.Content), c.Lines);
    EXPECT_EQ(EndsWithLineEnd(c.Content), c.FinalEnd);
    // Written with CR LF and read again: the same lines (what the form writer relies on).
    EXPECT_EQ(SplitLines(JoinLinesCrLf(c.Lines)), c.Lines);
}

// The rule the cases pin down: split at LF; one CR right before an LF belongs to the line end;
// every other CR stays in the line. So "a\r\r\nb" gives "a\r" and "b", and empty content has no
// lines yet counts as ending with a line end.
INSTANTIATE_TEST_SUITE_P(Cases, SplitLinesTest,
                         ::testing::Values(LinesCase{"empty", "", {}, true},
                                           LinesCase{"one_empty_line", "\n", {""}, true},
                                           LinesCase{"lf_and_crlf", "a\r\nb\nc\r\n", {"a", "b", "c"}, true},
                                           LinesCase{"last_line_without_end", "a\r\nb", {"a", "b"}, false},
                                           LinesCase{"empty_lines", "a\r\n\r\n\n", {"a", "", ""}, true},
                                           LinesCase{"lone_cr_inside_a_line", "a\rb\r\n", {"a\rb"}, true},
                                           LinesCase{"cr_before_crlf", "a\r\r\nb", {"a\r", "b"}, false},
                                           LinesCase{"cr_at_the_very_end", "x\r", {"x\r"}, false},
                                           LinesCase{"old_mac_text", "a\rb\rc\r", {"a\rb\rc\r"}, false}),
                         [](const auto& param) { return std::string(param.param.Name); });

// An empty list gives an empty string, and an empty line becomes a bare CR LF.
TEST(JoinLinesCrLf, endsEveryLineWithCrLf) {
    EXPECT_EQ(JoinLinesCrLf({}), "");
    EXPECT_EQ(JoinLinesCrLf({"a", "", "b"}), "a\r\n\r\nb\r\n");
}

// Opening a FIFO with no writer would block, so the two-second bound shows the refusal is decided
// without blocking. Each case also checks the errno-style code and that content, which starts as
// "left over", is emptied on failure.
TEST(ReadWholeFile, refusesWhatIsNotARegularFileWithoutBlocking) {
    TempDir dir;
    const std::string fifo = dir.File("pipe.dck");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string Name;
        int Errno;
        std::string Message;
    } cases[] = {
        {dir.Path, EACCES, dir.Path + " is a directory"},
        {fifo, EINVAL, fifo + " is not a regular file"},
        {"/dev/zero", EINVAL, "/dev/zero is not a regular file"},
        {dir.File("missing.dck"), ENOENT,
         "Cannot open " + dir.File("missing.dck") + ": No such file or directory"},
    };
    for (const auto& c : cases) {
        std::string content = "left over", error;
        int err = 0;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(ReadWholeFile(c.Name, content, error, &err)) << c.Name;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << c.Name;
        EXPECT_EQ(err, c.Errno) << c.Name;
        EXPECT_EQ(error, c.Message);
        EXPECT_TRUE(content.empty());
        std::string why;
        EXPECT_FALSE(CheckReadableFile(c.Name, why)) << c.Name;
        EXPECT_NE(why.find(c.Name), std::string::npos);
    }
    // ReadFileLines reports failure through number, which differs for a missing file (2) and a
    // directory (5).
    std::vector<std::string> lines;
    int number = 0;
    EXPECT_FALSE(ReadFileLines(dir.File("missing.dck"), lines, number));
    EXPECT_EQ(number, 2);
    EXPECT_FALSE(ReadFileLines(dir.Path, lines, number));
    EXPECT_EQ(number, 5);
}

// resize_file extends the one-byte file to one byte past MaxTextFileSize as a sparse file, so the
// limit is tested without writing 256 MB.
TEST(ReadWholeFile, refusesAFileBeyondTheLimitAndReadsOneAtIt) {
    TempDir dir;
    const std::string big = dir.File("big.lst");
    { std::ofstream(big, std::ios::binary).put('x'); }
    fs::resize_file(big, MaxTextFileSize + 1); // sparse: no disk space needed
    std::string content, error;
    int err = 0;
    EXPECT_FALSE(ReadWholeFile(big, content, error, &err));
    EXPECT_EQ(err, EFBIG);
    EXPECT_EQ(error, big + " is too large to read (more than 256 MB)");

    const std::string small = dir.File("small.txt");
    // The explicit length 5 is needed; built from the literal alone, the string would stop at the
    // NUL. Reading it back shows NUL and CR bytes pass through unchanged.
    Put(small, std::string("a\0b\r\n", 5));
    ASSERT_TRUE(ReadWholeFile(small, content, error, &err));
    EXPECT_EQ(content, std::string("a\0b\r\n", 5));
    // err still held EFBIG from the refused read, so this shows a successful read resets it to 0.
    EXPECT_EQ(err, 0);
}

// An existing file keeps its mode (0640 here) after being replaced.
TEST(WriteFileAtomically, replacesTheWholeFileKeepingItsModeAndFollowingALink) {
    TempDir dir;
    const std::string f = dir.File("deck.qvd");
    Put(f, "old");
    ::chmod(f.c_str(), 0640);
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(f, "new content", error)) << error;
    EXPECT_EQ(Slurp(f), "new content");
    EXPECT_EQ(ModeOf(f), 0640u);

    // A new file gets the mode the umask gives, not the temporary file's 0600.
    const mode_t previous = ::umask(027);
    // With umask 027 a new file gets 0666 & ~027 = 0640.
    ASSERT_TRUE(WriteFileAtomically(dir.File("new.dck"), "x", error)) << error;
    ::umask(previous);
    EXPECT_EQ(ModeOf(dir.File("new.dck")), 0640u);

    // Writing through a symbolic link replaces the file it names; the link stays.
    fs::create_symlink("deck.qvd", dir.File("link.qvd"));
    // The write replaces the file the link names; the link itself must remain a symbolic link.
    ASSERT_TRUE(WriteFileAtomically(dir.File("link.qvd"), "via link", error)) << error;
    EXPECT_TRUE(fs::is_symlink(dir.File("link.qvd")));
    EXPECT_EQ(Slurp(f), "via link");
    // Exactly these three entries: no temporary file is left in the directory.
    EXPECT_EQ(Names(dir.Path), (std::vector<std::string>{"deck.qvd", "link.qvd", "new.dck"}));
}

// A save removes the temporary files that killed saves of the same file left, and nothing else: not a
// name that only looks alike, not a fresh one, not one that a save in progress holds locked.
TEST(WriteFileAtomically, removesLeftoversOfKilledSavesOfTheSameFileOnly) {
    TempDir dir;
    const std::string f = dir.File("deck.qvd");
    Put(f, "old");
    // Writes a file and, when old is true, sets both its access and modification times (elements 0
    // and 1 of the timespec pair) an hour back. Fresh files keep the current time, so age alone
    // separates Fresh1 from the rest.
    const auto leftover = [&](const std::string& name, bool old) {
        Put(dir.File(name), "part of a save");
        if (old) {
            const struct timespec hourAgo[2] = {{std::time(nullptr) - 3600, 0},
                                                {std::time(nullptr) - 3600, 0}};
            ::utimensat(AT_FDCWD, dir.File(name).c_str(), hourAgo, 0);
        }
    };
    // Removed: the target's name plus ".tmp-" plus six letters or digits, and an hour old.
    leftover("deck.qvd.tmp-a1B2c3", true); // a killed save's
    leftover("deck.qvd.tmp-ZZ9zz9", true);
    // Each kept name breaks one condition: five or seven characters, a non-alphanumeric one, an
    // extra suffix, another base name, no "tmp-", too fresh. "deck.qvd.tmp-Locked" matches in
    // every way, so only the lock keeps it.
    const std::vector<std::string> kept = {
        "deck.qvd.tmp-a1B2c",   "deck.qvd.tmp-a1B2c3d", "deck.qvd.tmp-a1B2c!", "deck.qvd.tmp-a1B2c3.bak",
        "other.qvd.tmp-a1B2c3", "deck.qvd.a1B2c3",      "deck.qvd.tmp-Fresh1", "deck.qvd.tmp-Locked"};
    for (const std::string& name : kept)
        leftover(name, name != "deck.qvd.tmp-Fresh1");
    // The lock a save in progress holds on its temporary file.
    const int held = ::open(dir.File("deck.qvd.tmp-Locked").c_str(), O_RDONLY | O_CLOEXEC);
    // flock locks belong to the open file description, so while held stays open, another exclusive
    // lock on this file fails.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    std::string error;
    ASSERT_TRUE(WriteFileAtomically(f, "new", error)) << error;
    ::close(held);
    std::vector<std::string> expected = kept;
    expected.push_back("deck.qvd");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(dir.Path), expected);
    EXPECT_EQ(Slurp(f), "new");

    // Through a link the leftovers beside the file it names go; scratch writes leave them.
    fs::create_directory(dir.File("sub"));
    // The link target is relative to the link's own directory, sub, so "../deck.qvd" names
    // dir/deck.qvd.
    fs::create_symlink("../deck.qvd", dir.File("sub/link.qvd"));
    // Recreated as an aged leftover, now unlocked because held was closed above.
    leftover("deck.qvd.tmp-Locked", true);
    // A scratch write must leave the leftover in place.
    ASSERT_TRUE(WriteScratchFileAtomically(f, "scratch", error)) << error;
    EXPECT_TRUE(fs::exists(dir.File("deck.qvd.tmp-Locked")));
    // Writing through the link removes the leftover beside the resolved target in dir, not
    // anything in sub.
    ASSERT_TRUE(WriteFileAtomically(dir.File("sub/link.qvd"), "via link", error)) << error;
    EXPECT_FALSE(fs::exists(dir.File("deck.qvd.tmp-Locked")));
    EXPECT_TRUE(fs::is_symlink(dir.File("sub/link.qvd")));
    EXPECT_EQ(Slurp(f), "via link");
}

// Covers a read-only file, a directory and a missing parent directory. Afterwards the read-only
// file keeps its content and mode, and no temporary file is left.
TEST(WriteFileAtomically, refusesTargetsItMayNotReplaceAndLeavesThemAsTheyWere) {
    TempDir dir;
    const std::string readOnly = dir.File("ro.dck");
    Put(readOnly, "keep");
    ::chmod(readOnly.c_str(), 0444);
    fs::create_directory(dir.File("sub.dck"));
    const struct {
        std::string Name;
        int Errno;
        std::string Message;
    } cases[] = {
        // Refused for root too: a read-only file stays read-only.
        {readOnly, EACCES, "Cannot write " + readOnly + ": Permission denied"},
        {dir.File("sub.dck"), EISDIR, "Cannot write " + dir.File("sub.dck") + ": Is a directory"},
        {dir.File("no/such/deck.qvd"), ENOENT,
         "Cannot write " + dir.File("no/such/deck.qvd") + ": No such file or directory"},
    };
    for (const auto& c : cases) {
        std::string error;
        int err = 0;
        EXPECT_FALSE(WriteFileAtomically(c.Name, "new", error, &err)) << c.Name;
        EXPECT_EQ(err, c.Errno) << c.Name;
        EXPECT_EQ(error, c.Message);
    }
    EXPECT_EQ(Slurp(readOnly), "keep");
    EXPECT_EQ(ModeOf(readOnly), 0444u);
    EXPECT_EQ(Names(dir.Path), (std::vector<std::string>{"ro.dck", "sub.dck"}));
}

TEST(WriteFileAtomically, fullDiskKeepsTheOldFileAndSaysWhy) {
    TINYFS_OR_SKIP(tiny, 64);
    const std::string f = tiny.Path("RUN.DCK");
    const std::string old(10000, 'o');
    const std::string fresh(20000, 'n');
    // leave is the amount passed to Fill, from 0 to 16384 in steps of 4096; each is below the
    // 20000 bytes of the new content. Each amount runs once over an existing file and once with no
    // file.
    for (const unsigned long long leave : {0ull, 4096ull, 8192ull, 12288ull, 16384ull}) {
        for (const bool existing : {true, false}) {
            if (existing)
                Put(f, old);
            tiny.Fill(leave);
            std::string error;
            int err = 0;
            EXPECT_FALSE(WriteFileAtomically(f, fresh, error, &err)) << leave;
            EXPECT_EQ(err, ENOSPC) << leave;
            EXPECT_EQ(error, "Cannot write " + f + ": No space left on device");
            // Unfill runs before the checks, so the directory listing shows only the files the
            // write left.
            tiny.Unfill();
            if (existing) {
                EXPECT_EQ(Slurp(f), old) << leave;
                EXPECT_EQ(Names(tiny.Dir()), std::vector<std::string>{"RUN.DCK"}) << leave;
                // The file is removed so the following existing=false pass starts without a
                // target.
                fs::remove(f);
            } else {
                EXPECT_TRUE(Names(tiny.Dir()).empty()) << leave;
            }
        }
    }
    // With room it works on the same file system.
    std::string error;
    // After the loop Unfill has freed the space, so the same 20000-byte write succeeds, showing
    // that the failures came from lack of room.
    ASSERT_TRUE(WriteFileAtomically(f, fresh, error)) << error;
    EXPECT_EQ(Slurp(f), fresh);
}

TEST(CopyFileAtomically, copiesTheBytesAndTheRunBitAndReportsTheFileThatFailed) {
    TempDir dir;
    const std::string program = dir.File("prog");
    // The bytes are i*7 truncated to char, cycling through every byte value including NUL, so the
    // copy must be byte-exact.
    std::string bytes(200000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    Put(program, bytes);
    ::chmod(program.c_str(), 0751);
    // Over an existing file of another mode the copy takes the source's mode.
    Put(dir.File("copy"), "old");
    ::chmod(dir.File("copy").c_str(), 0644);
    std::string error;
    // The target held 0644, yet the copy must end up with the source's 0751, execute bits
    // included.
    ASSERT_TRUE(CopyFileAtomically(program, dir.File("copy"), error)) << error;
    EXPECT_EQ(Slurp(dir.File("copy")), bytes);
    EXPECT_EQ(ModeOf(dir.File("copy")), 0751u);

    int err = 0;
    // A missing source gives ENOENT with the "Cannot open" message; a directory gives "is a
    // directory"; in neither case is copy2 created.
    EXPECT_FALSE(CopyFileAtomically(dir.File("none"), dir.File("copy2"), error, &err));
    EXPECT_EQ(err, ENOENT);
    EXPECT_EQ(error, "Cannot open " + dir.File("none") + ": No such file or directory");
    EXPECT_FALSE(CopyFileAtomically(dir.Path, dir.File("copy2"), error));
    EXPECT_EQ(error, dir.Path + " is a directory");
    EXPECT_FALSE(fs::exists(dir.File("copy2")));
}

// The 40000-byte source lies in an ordinary temporary directory and the target on the small file
// system. After the failure the target still holds "old" and "big" is the only entry, so no
// temporary file remains.
TEST(CopyFileAtomically, aFullDiskKeepsTheOldTargetAndLeavesNoTemporaryFile) {
    TINYFS_OR_SKIP(tiny, 16);
    TempDir dir;
    Put(dir.File("big"), std::string(40000, 'b'));
    const std::string target = tiny.Path("big");
    Put(target, "old");
    std::string error;
    int err = 0;
    EXPECT_FALSE(CopyFileAtomically(dir.File("big"), target, error, &err));
    EXPECT_EQ(err, ENOSPC);
    EXPECT_EQ(error, "Cannot write " + target + ": No space left on device");
    EXPECT_EQ(Slurp(target), "old");
    EXPECT_EQ(Names(tiny.Dir()), std::vector<std::string>{"big"});
}

} // namespace
