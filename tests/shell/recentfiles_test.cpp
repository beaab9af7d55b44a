/*
 * Tests the recent-files list. AddRecentFile keeps at most eight paths, newest last.
 * SaveRecentFiles writes them as CRLF-ended lines, and LoadRecentFiles reads them back, tolerating
 * bare LF, blank lines, missing files and directories. A small filesystem is filled up to check
 * that a failed save leaves the old list and no other file behind.
 */
#include "recentfiles.h"
#include "textio.h"
#include "tinyfs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace bramoli;
namespace fs = std::filesystem;

// After nine adds the oldest, f1, is gone. A path that differs only in letter case is the same
// entry: it moves to the newest place in its new spelling and is not doubled. The short name "a.b"
// is not added.
TEST(RecentFiles, addMovesToNewestDropsOldestAndSkipsShortPaths) {
    std::vector<std::string> files;
    for (int i = 1; i <= 9; ++i)
        AddRecentFile(files, "/d/f" + std::to_string(i) + ".dck");
    ASSERT_EQ(files.size(), 8u);
    EXPECT_EQ(files.front(), "/d/f2.dck");
    EXPECT_EQ(files.back(), "/d/f9.dck");
    AddRecentFile(files, "/D/F4.DCK"); // same file by letter case: moves, takes the new spelling
    EXPECT_EQ(files.size(), 8u);
    EXPECT_EQ(files.back(), "/D/F4.DCK");
    EXPECT_EQ(std::count(files.begin(), files.end(), "/d/f4.dck"), 0);
    AddRecentFile(files, "a.b");
    EXPECT_EQ(files.back(), "/D/F4.DCK");
}

TEST(RecentFiles, fileRoundTripWithCrLfAndTolerantReading) {
    const fs::path dir = fs::temp_directory_path() / "bramoli_fnl_test";
    fs::create_directories(dir);
    const std::string fnl = (dir / "BRAMOLI.FNL").string();
    std::string error;
    ASSERT_TRUE(SaveRecentFiles(fnl, {"/a/one.dck", "/b/two.qvd"}, error)) << error;
    std::string content;
    ASSERT_TRUE(ReadWholeFile(fnl, content, error));
    EXPECT_EQ(content, "/a/one.dck\r\n/b/two.qvd\r\n");
    EXPECT_EQ(LoadRecentFiles(fnl), (std::vector<std::string>{"/a/one.dck", "/b/two.qvd"}));
    // LF endings and a blank line: the blank is skipped, and of the nine names the first, oldest
    // one is dropped to keep eight, x2 through x9.
    std::ofstream(fnl, std::ios::binary) << "x1\n\nx2\nx3\nx4\nx5\nx6\nx7\nx8\nx9";
    const auto loaded = LoadRecentFiles(fnl);
    ASSERT_EQ(loaded.size(), 8u);
    EXPECT_EQ(loaded.front(), "x2");
    EXPECT_EQ(loaded.back(), "x9");
    EXPECT_TRUE(LoadRecentFiles((dir / "missing").string()).empty());
    // A missing file or a directory in the list's place loads as an empty list. Saving onto the
    // directory fails and leaves it in place. A save into a directory that does not exist gives an
    // error that names the file.
    fs::create_directory(dir / "DIR.FNL"); // a directory in the list's place reads as no list
    EXPECT_TRUE(LoadRecentFiles((dir / "DIR.FNL").string()).empty());
    EXPECT_FALSE(SaveRecentFiles((dir / "DIR.FNL").string(), {"/a/one.dck"}, error));
    EXPECT_TRUE(fs::is_directory(dir / "DIR.FNL"));
    EXPECT_FALSE(SaveRecentFiles((dir / "no" / "such" / "dir.fnl").string(), {}, error));
    EXPECT_NE(error.find("dir.fnl"), std::string::npos);
    fs::remove_all(dir);
}

// A path may hold blanks, a lone CR or non-ASCII bytes. Loading and saving again must write the
// same bytes as the first save.
TEST(RecentFiles, writeReadWriteGivesTheSameBytes) {
    const fs::path dir = fs::temp_directory_path() / "bramoli_fnl_rw_test";
    fs::create_directories(dir);
    const std::string first = (dir / "FIRST.FNL").string(), second = (dir / "SECOND.FNL").string();
    // Blanks, a lone CR and non-ASCII bytes are part of a path.
    const std::vector<std::string> files{"/a b/one.dck", "/x/odd\rname.qvd", "/d/caf\xE9.dck"};
    std::string error;
    ASSERT_TRUE(SaveRecentFiles(first, files, error)) << error;
    const auto loaded = LoadRecentFiles(first);
    EXPECT_EQ(loaded, files);
    ASSERT_TRUE(SaveRecentFiles(second, loaded, error)) << error;
    std::string a, b;
    ASSERT_TRUE(ReadWholeFile(first, a, error));
    ASSERT_TRUE(ReadWholeFile(second, b, error));
    EXPECT_EQ(a, b);
    fs::remove_all(dir);
}

TEST(RecentFiles, fullDiskKeepsTheOldListAndSaysWhy) {
    TINYFS_OR_SKIP(tiny, 16);
    const std::string fnl = tiny.Path("BRAMOLI.FNL");
    std::string error;
    ASSERT_TRUE(SaveRecentFiles(fnl, {"/old/one.dck"}, error)) << error;
    const std::vector<std::string> longList(8, "/" + std::string(600, 'p') + ".dck"); // about 4.8 KB
    // The filesystem is filled once with no bytes left and once with 4096 bytes left, less than
    // the list of about 4.8 KB. Both saves fail with the no-space message, the old list still
    // loads, and the directory holds only the list's file.
    for (const unsigned long long leave : {0ull, 4096ull}) {
        tiny.Fill(leave);
        EXPECT_FALSE(SaveRecentFiles(fnl, longList, error)) << leave;
        tiny.Unfill();
        EXPECT_EQ(error, "Cannot write " + fnl + ": No space left on device");
        EXPECT_EQ(LoadRecentFiles(fnl), std::vector<std::string>{"/old/one.dck"});
        EXPECT_EQ(std::distance(fs::directory_iterator(tiny.Dir()), fs::directory_iterator()), 1);
    }
}
