/*
 * Checks the line-file helpers: splitting and joining CRLF text, replacing a file in one step that
 * keeps its permission bits and leaves no temporary file behind, and reading that refuses anything
 * but a regular file, with each failure reporting a numeric error code.
 */
#include "formtestutil.h"
#include "linefile.h"

#include <sys/stat.h>

using namespace bramoli;
using namespace formtest;

TEST(LineFile, splitLines_acceptsLfCrLfAndUnendedLastLine) {
    EXPECT_EQ(SplitFileLines("a\r\nb\nc"), (std::vector<std::string>{"a", "b", "c"}));
    // A final line end adds no empty line, but the empty line before it is kept.
    EXPECT_EQ(SplitFileLines("a\r\n\r\n"), (std::vector<std::string>{"a", ""}));
    // Only a CR right before LF ends a line, so lone CRs stay inside it and this is the one line
    // "a\rb\r".
    EXPECT_EQ(SplitFileLines("a\rb\r\r\n"), (std::vector<std::string>{"a\rb\r"}));
    // A CR at the very end, with no LF after it, is still dropped.
    EXPECT_EQ(SplitFileLines("x\r"), (std::vector<std::string>{"x"}));
    EXPECT_TRUE(SplitFileLines("").empty());
    // Joining ends every line with CRLF, the last one too.
    EXPECT_EQ(JoinFileLines({"a", "", "b"}), "a\r\n\r\nb\r\n");
}

TEST(LineFile, writeAtomic_replacesWholeFileAndKeepsMode) {
    TempDir dir;
    const std::string f = dir.File("deck.qvd");
    WriteBytes(f, "old");
    chmod(f.c_str(), 0640);
    int error = -1;
    ASSERT_TRUE(ReplaceFileAtomic(f, "new content", error));
    EXPECT_EQ(error, 0);
    EXPECT_EQ(ReadBytes(f), "new content");
    struct stat st {};
    stat(f.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"deck.qvd"}); // no temporary file left
}

TEST(LineFile, writeAtomic_missingDirectoryReportsAndCreatesNothing) {
    TempDir dir;
    int error = 0;
    EXPECT_FALSE(ReplaceFileAtomic(dir.File("no/such/deck.qvd"), "x", error));
    EXPECT_EQ(error, 2);
    EXPECT_TRUE(dir.Names().empty());
}

TEST(LineFile, read_refusesDirectoriesAndDevices) {
    TempDir dir;
    std::string content;
    int error = 0;
    EXPECT_FALSE(ReadFileBytes(dir.Path, content, error));
    EXPECT_NE(error, 0);
    EXPECT_FALSE(ReadFileBytes("/dev/zero", content, error));
    EXPECT_FALSE(ReadFileBytes(dir.File("missing"), content, error));
    EXPECT_EQ(error, 2);
}
