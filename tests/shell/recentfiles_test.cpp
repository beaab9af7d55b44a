#include "recentfiles.h"
#include "textio.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace bramoli;
namespace fs = std::filesystem;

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
    std::ofstream(fnl, std::ios::binary) << "x1\n\nx2\nx3\nx4\nx5\nx6\nx7\nx8\nx9";
    const auto loaded = LoadRecentFiles(fnl);
    ASSERT_EQ(loaded.size(), 8u);
    EXPECT_EQ(loaded.front(), "x2");
    EXPECT_EQ(loaded.back(), "x9");
    EXPECT_TRUE(LoadRecentFiles((dir / "missing").string()).empty());
    EXPECT_FALSE(SaveRecentFiles((dir / "no" / "such" / "dir.fnl").string(), {}, error));
    EXPECT_NE(error.find("dir.fnl"), std::string::npos);
    fs::remove_all(dir);
}
