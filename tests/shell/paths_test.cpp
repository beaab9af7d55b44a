/*
 * Tests the string helpers that split and join paths, for both slash and backslash separators and
 * a drive colon. It also tests ResolveCase and DerivedFileExists against a real temporary folder
 * with mixed-case names.
 */
#include "paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace bramoli;
namespace fs = std::filesystem;

TEST(Paths, derivedNamesUseTheFileNamePartOnly) {
    // The dot in my.dir is ignored; only dots in the file-name part count.
    EXPECT_EQ(UpToLastDot("/my.dir/run.dck"), "/my.dir/run");
    EXPECT_EQ(UpToFirstDot("/my.dir/run.a.dck"), "/my.dir/run");
    EXPECT_EQ(UpToFirstDot("/my.dir/run"), "/my.dir/run");
    EXPECT_EQ(UpToLastDot("/my.dir/run"), "/my.dir/run");
    EXPECT_EQ(UpToFirstDot("C:\\MY.DIR\\RUN.DCK"), "C:\\MY.DIR\\RUN");
    EXPECT_EQ(ExtensionKey("/a.b/plant.qvd"), ".QVD");
    // The key is upper-cased and keeps at most three characters after the dot, so .o123 becomes
    // .O12.
    EXPECT_EQ(ExtensionKey("/a.b/run.o123"), ".O12");
    EXPECT_EQ(ExtensionKey("/a.b/noext"), "");
    EXPECT_EQ(FileNamePart("C:RUN.DCK"), "RUN.DCK");
    EXPECT_EQ(DirPart("/a/b.dck"), "/a");
    // A file in the root keeps / as its directory, while a bare name has none.
    EXPECT_EQ(DirPart("/b.dck"), "/");
    EXPECT_EQ(DirPart("b.dck"), "");
    EXPECT_TRUE(HasDirPart("x\\b.dck"));
    EXPECT_FALSE(HasDirPart("b.dck"));
    EXPECT_EQ(JoinPath("/a/", "b"), "/a/b");
    EXPECT_EQ(JoinPath("/a", "b"), "/a/b");
    EXPECT_EQ(JoinPath("", "b"), "b");
}

TEST(Paths, resolveCaseFindsANameDifferingInLetterCase) {
    const fs::path dir = fs::temp_directory_path() / "bramoli_paths_test";
    fs::remove_all(dir);
    fs::create_directories(dir / "Sub.Dir");
    std::ofstream(dir / "Sub.Dir" / "run.lst") << "x";
    const std::string wanted = (dir / "Sub.Dir" / "RUN.LST").string();
    // ResolveCase returns the spelling found on disk for a name that differs only in letter case.
    EXPECT_EQ(ResolveCase(wanted), (dir / "Sub.Dir" / "run.lst").string());
    EXPECT_TRUE(DerivedFileExists(wanted));
    // The directory part is never case-folded.
    EXPECT_FALSE(DerivedFileExists((dir / "SUB.DIR" / "run.lst").string()));
    EXPECT_FALSE(DerivedFileExists((dir / "Sub.Dir" / "run.log").string()));
    // A directory of a matching name is not a file.
    EXPECT_FALSE(DerivedFileExists((dir / "sub.dir").string()));
    fs::remove_all(dir);
}
