// The line index of large text files: lines split as SplitLines splits them wherever the line ends
// fall against the index's reading pieces, reading from any line, long lines cut, and a file that
// shrinks while it is open.
#include "lineindex.h"
#include "textio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace bramoli;

namespace {

class LineIndexTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/lineindex-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = dir + "/" + name;
        std::FILE* f = std::fopen(path.c_str(), "wb");
        EXPECT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return path;
    }

    static std::vector<std::string> Lines(const TLineIndex& index, std::uint64_t first,
                                          std::size_t maxLineBytes = std::string::npos) {
        std::vector<std::string> lines;
        index.ForEachLine(
            first,
            [&](std::uint64_t n, std::string_view bytes) {
                EXPECT_EQ(n, first + lines.size());
                lines.emplace_back(bytes);
                return true;
            },
            maxLineBytes);
        return lines;
    }

    std::string dir;
};

/// Text with a mix of LF, CR LF and lone CR (which is a byte of its line), some lines empty, with a CR or CR
/// LF placed exactly on the edges of the pieces the index reads (the first part, its chunks and its read
/// buffer).
std::string MixedContent(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string s;
    const char* ends[] = {"\n", "\r\n", "\r"};
    while (s.size() < size) {
        s += std::string(random() % 90, static_cast<char>('a' + random() % 26));
        bool padded = false;
        for (std::size_t edge :
             {std::size_t{64 * 1024}, TLineIndex::FirstPartBytes, std::size_t{1024 * 1024}})
            if (!padded && s.size() % edge > edge - 100) {
                // CR as the last byte of a piece, maybe with its LF the first of the next.
                s += std::string(edge - s.size() % edge - 1, 'x');
                padded = true;
            }
        s += padded ? (random() % 2 ? "\r\n" : "\r") : ends[random() % 3];
    }
    return s;
}

TEST_F(LineIndexTest, splitsAsSplitLinesAndReadsFromAnyLine) {
    struct Case {
        const char* Name;
        std::string Bytes;
    };
    const std::vector<Case> cases = {
        {"empty", ""},
        {"one line without end", "abc"},
        {"ends with lf", "a\nb\n"},
        {"lone cr and crlf", "a\rb\r\nc\n\rd"},
        {"empty lines", "\n\n\r\n\r\r"},
        {"cr at the end", "a\r"},
        {"mixed over many pieces", MixedContent(3 * 1024 * 1024 + 17, 7)},
    };
    for (const Case& c : cases) {
        const std::string path = Write("t.txt", c.Bytes);
        TLineIndex index;
        std::string error;
        ASSERT_TRUE(index.Open(path, error)) << error;
        index.WaitUntilFinished();
        const std::vector<std::string> expected = SplitLines(c.Bytes);
        ASSERT_EQ(index.LineCount(), expected.size()) << c.Name;
        EXPECT_EQ(Lines(index, 0), expected) << c.Name;
        std::uint64_t longest = 0;
        for (const std::string& line : expected)
            longest = std::max<std::uint64_t>(longest, line.size());
        EXPECT_EQ(index.LongestLine(), longest) << c.Name;
        for (std::uint64_t first :
             {std::uint64_t{1}, TLineIndex::Stride - 1, TLineIndex::Stride, TLineIndex::Stride * 3 + 5,
              std::uint64_t{expected.size() / 2}, std::uint64_t{expected.size() - 1}})
            if (first < expected.size()) {
                EXPECT_EQ(Lines(index, first),
                          std::vector<std::string>(expected.begin() + static_cast<std::ptrdiff_t>(first),
                                                   expected.end()))
                    << c.Name << " from line " << first;
            }
    }
}

TEST_F(LineIndexTest, firstPartIsKnownAtOnceAndStopsWhereTheVisitorSays) {
    std::string bytes;
    for (int i = 0; i < 200000; ++i)
        bytes += "line " + std::to_string(i) + "\r\n";
    TLineIndex index;
    std::string error;
    ASSERT_TRUE(index.Open(Write("big.lst", bytes), error)) << error;
    EXPECT_GT(index.LineCount(), 1000u); // without waiting for the background
    std::vector<std::string> seen;
    index.ForEachLine(
        10,
        [&](std::uint64_t, std::string_view b) {
            seen.emplace_back(b);
            return seen.size() < 3;
        },
        100);
    EXPECT_EQ(seen, (std::vector<std::string>{"line 10", "line 11", "line 12"}));
    index.WaitUntilFinished();
    EXPECT_EQ(index.LineCount(), 200000u);
    EXPECT_EQ(index.BytesIndexed(), bytes.size());
    EXPECT_EQ(Lines(index, 199999), std::vector<std::string>{"line 199999"});
}

TEST_F(LineIndexTest, cutsLongLinesButKeepsCounting) {
    const std::string path = Write("long.txt", std::string(200000, 'x') + "\nshort\n");
    TLineIndex index;
    std::string error;
    ASSERT_TRUE(index.Open(path, error));
    index.WaitUntilFinished();
    EXPECT_EQ(Lines(index, 0, 5), (std::vector<std::string>{"xxxxx", "short"}));
    EXPECT_EQ(index.LongestLine(), 200000u);
}

TEST_F(LineIndexTest, refusesWhatIsNotARegularFile) {
    TLineIndex index;
    std::string error;
    EXPECT_FALSE(index.Open(dir, error));
    EXPECT_EQ(error, dir + " is a directory");
    EXPECT_FALSE(index.Open(dir + "/gone", error));
    EXPECT_NE(error.find("No such file"), std::string::npos);
    const std::string fifo = dir + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(index.Open(fifo, error)); // and does not hang
    EXPECT_EQ(error, fifo + " is not a regular file");
}

TEST_F(LineIndexTest, aFileThatShrinksYieldsFewerLines) {
    std::string bytes;
    for (int i = 0; i < 100000; ++i)
        bytes += "row " + std::to_string(i) + "\n";
    const std::string path = Write("out.o01", bytes);
    TLineIndex index;
    std::string error;
    ASSERT_TRUE(index.Open(path, error));
    // Shrunk while the background indexing may still run, and after it.
    ASSERT_EQ(truncate(path.c_str(), 1000), 0);
    index.WaitUntilFinished();
    EXPECT_LE(index.BytesIndexed(), bytes.size());
    const std::vector<std::string> lines = Lines(index, 0);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "row 0");
    EXPECT_LT(lines.size(), 1000u);
    EXPECT_TRUE(Lines(index, index.LineCount() - 1).size() <= 1);
    ASSERT_EQ(truncate(path.c_str(), 0), 0);
    EXPECT_TRUE(Lines(index, 0).empty());
}

} // namespace

namespace {

void Append(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "ab");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// A file written as an engine writes it: the index grows with what is appended, a line cut at the end
// (a CR LF cut between its CR and LF too) is completed, and a file replaced or rewritten is told.
TEST_F(LineIndexTest, growingFile_indexesWhatIsAppended_andTellsAFileReplacedOrRewritten) {
    const std::string path = Write("run.lst", "a\r\nb");
    TLineIndex index;
    std::string error;
    ASSERT_TRUE(index.Open(path, error));
    index.WaitUntilFinished();
    EXPECT_EQ(Lines(index, 0), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(index.Grow(), TLineIndex::TGrowth::Same);

    Append(path, "c\r");
    ASSERT_EQ(index.Grow(), TLineIndex::TGrowth::Grew);
    index.WaitUntilFinished();
    EXPECT_EQ(Lines(index, 0), (std::vector<std::string>{"a", "bc\r"}));
    Append(path, "\n" + std::string(300000, 'x') + "\nd\n");
    ASSERT_EQ(index.Grow(), TLineIndex::TGrowth::Grew);
    index.WaitUntilFinished();
    EXPECT_EQ(index.LineCount(), 4u);
    EXPECT_EQ(Lines(index, 0)[1], "bc");
    EXPECT_EQ(Lines(index, 3), (std::vector<std::string>{"d"}));
    EXPECT_EQ(index.LongestLine(), 300000u);

    // Rewritten in place, longer than before: the bytes read differ.
    const std::string longer = "new\n" + std::string(400000, 'y') + "\n";
    Write("run.lst", longer);
    EXPECT_EQ(index.Grow(), TLineIndex::TGrowth::Changed);
    // Replaced by another file under its name.
    ASSERT_TRUE(index.Open(path, error));
    index.WaitUntilFinished();
    const std::string other = Write("other.lst", longer + "more\n");
    std::filesystem::rename(other, path);
    EXPECT_EQ(index.Grow(), TLineIndex::TGrowth::Changed);
    // Shortened.
    ASSERT_TRUE(index.Open(path, error));
    index.WaitUntilFinished();
    ASSERT_EQ(truncate(path.c_str(), 3), 0);
    EXPECT_EQ(index.Grow(), TLineIndex::TGrowth::Changed);
}

} // namespace
