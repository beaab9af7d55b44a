#include "outputfollower.h"

#include "outputfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>

using namespace bramoli;
namespace fs = std::filesystem;

namespace {

/// The reading rules written out plainly, one byte at a time: every column takes the next value (a run
/// of at most 64 characters above the blank, found across line ends), the rest of the row's last line
/// is skipped, and every line of the data is a row (rows not parsed read 0). Empty error when all reads.
std::vector<std::vector<double>> ReferenceColumns(const std::string& data, std::size_t columns,
                                                  std::string& badToken) {
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    std::vector<std::vector<double>> values(columns);
    std::size_t p = 0;
    const std::size_t n = data.size();
    while (p < n) {
        for (std::size_t c = 0; c < columns; ++c) {
            while (p < n && blank(data[p]))
                ++p;
            double v = 0;
            if (p < n) {
                std::size_t e = p;
                while (e < n && !blank(data[e]) && e - p < MaxValueTokenLength)
                    ++e;
                const std::string token = data.substr(p, e - p);
                if (!ParseValueToken(token, v) || !std::isfinite(v)) {
                    badToken = token;
                    return {};
                }
                p = e;
            }
            values[c].push_back(v);
        }
        const std::size_t lf = data.find('\n', p);
        p = lf == std::string::npos ? n : lf + 1;
    }
    const std::size_t lines = static_cast<std::size_t>(std::count(data.begin(), data.end(), '\n')) +
                              (!data.empty() && data.back() != '\n');
    for (auto& column : values)
        column.resize(std::max<std::size_t>(1, lines));
    return values;
}

/// Data lines of random numbers, with short and long rows, blank lines, CR LF and LF, and a last line
/// that may lack its end.
std::string RandomData(std::mt19937& random, int lines) {
    const std::vector<std::string> tokens = {"0",
                                             "-0",
                                             "17",
                                             "-3.25",
                                             "1e5",
                                             "2.5E-3",
                                             ".5",
                                             "+2",
                                             "-1.7e308",
                                             "123456789012345678",
                                             "6.02214076E+23",
                                             "1" + std::string(70, '7')};
    const std::vector<std::string> blanks = {" ", "  ", "\t", " \r ", "\f"};
    std::string text;
    for (int l = 0; l < lines; ++l) {
        const int count = std::uniform_int_distribution<int>(0, 10)(random) < 8
                              ? 3
                              : std::uniform_int_distribution<int>(0, 5)(random);
        for (int k = 0; k < count; ++k) {
            text += blanks[random() % blanks.size()];
            text += tokens[random() % tokens.size()];
        }
        if (l + 1 < lines || random() % 2)
            text += random() % 2 ? "\r\n" : "\n";
    }
    return text;
}

void ExpectSameTable(const TColumnTable& t, const TColumnTable& expected, const std::string& what) {
    EXPECT_EQ(t.Names, expected.Names) << what;
    EXPECT_EQ(t.Units, expected.Units) << what;
    EXPECT_EQ(t.RowCount, expected.RowCount) << what;
    EXPECT_EQ(t.Values, expected.Values) << what;
    EXPECT_EQ(t.Minimum, expected.Minimum) << what;
    EXPECT_EQ(t.Maximum, expected.Maximum) << what;
}

/// Feeds text to a follower in random pieces, checking after each that the rows so far are the first
/// rows of the whole, then ends the input.
void FollowInPieces(TOutputFollower& follower, const std::string& text, const TColumnTable& whole,
                    std::mt19937& random) {
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t n = std::min<std::size_t>(text.size() - pos, 1 + random() % 300);
        if (!follower.Append(std::string_view(text).substr(pos, n)))
            break;
        pos += n;
        const TColumnTable& t = follower.Table();
        for (std::size_t c = 0; c < t.Values.size() && !whole.Values.empty(); ++c) {
            EXPECT_EQ(t.Values[c].size(), static_cast<std::size_t>(t.RowCount));
            EXPECT_TRUE(std::equal(t.Values[c].begin(), t.Values[c].end(), whole.Values[c].begin()))
                << "column " << c << " after " << pos << " bytes";
        }
    }
    follower.Finish();
}

class OutputFollowerFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("outputfollower-test-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        path = (dir / "RUN.O1").string();
    }
    void TearDown() override { fs::remove_all(dir); }
    void Write(const std::string& text, std::ios::openmode mode = std::ios::trunc) {
        std::ofstream(path, std::ios::binary | std::ios::out | mode) << text;
    }
    fs::path dir;
    std::string path;
};

} // namespace

// A random file read whole, in chunks on several threads and followed piece by piece gives the same
// table, and the values the reading rules give.
TEST(OutputFollower, randomFiles_readAlikeWholeInChunksOnThreadsAndFollowed) {
    std::mt19937 random(20261214);
    for (int round = 0; round < 12; ++round) {
        const std::string header = round % 3 == 0   ? "TIME A B\r\ns m kg\r\n"
                                   : round % 3 == 1 ? "T X Y\n"
                                                    : "";
        // The first data line starts with a number, so that it is not taken for a units line.
        std::string data = "1 2 3\n" + RandomData(random, 200 + round * 300);
        if (round % 4 == 3) // a value that is not a number somewhere
            data.insert(data.size() / 2 + random() % (data.size() / 3), " x1 ");
        const std::string text = header + data;
        const std::string what = "round " + std::to_string(round);

        TColumnTable whole;
        std::string wholeError;
        const bool ok = ParseOutputFile(text, "F.OUT", whole, wholeError);
        std::string badToken;
        const auto reference = ReferenceColumns(data, 3, badToken);
        EXPECT_EQ(ok, badToken.empty()) << what << " " << wholeError;
        if (ok)
            EXPECT_EQ(whole.Values, reference) << what;
        else
            EXPECT_NE(wholeError.find("holds \"" + badToken + "\""), std::string::npos) << wholeError;

        TOutputReadOptions options;
        options.Threads = 2 + round % 3;
        options.MinBytesPerThread = 1 + random() % 500;
        options.ReadChunkBytes = 64 + random() % 5000;
        TColumnTable chunked;
        std::string chunkedError;
        EXPECT_EQ(ParseOutputFile(text, "F.OUT", chunked, chunkedError, options), ok) << what;
        EXPECT_EQ(chunkedError, wholeError) << what;
        ExpectSameTable(chunked, whole, what + " chunked");

        TOutputFollower followed("F.OUT");
        FollowInPieces(followed, text, whole, random);
        EXPECT_EQ(followed.Error(), wholeError) << what;
        if (ok)
            ExpectSameTable(followed.Table(), whole, what + " followed");
    }
}

TEST_F(OutputFollowerFiles, pollsReadAppendedRows_keepACutRow_andStartAgainWhenTheFileIsReplaced) {
    TOutputFollower follower(path);
    // Not there yet: nothing, and no error.
    EXPECT_EQ(follower.Poll(), TOutputFollower::TChange::None);

    Write("TIME X\r\ns m\r\n0 1\r\n1 2\r\n2 2.");
    ASSERT_EQ(follower.Poll(), TOutputFollower::TChange::Grew);
    EXPECT_EQ(follower.Table().Units, (std::vector<std::string>{"s", "m"}));
    ASSERT_EQ(follower.Table().RowCount, 2);
    EXPECT_EQ(follower.Poll(), TOutputFollower::TChange::None);

    // The rest of the cut row arrives: it reads 2.5, not 2.
    Write("5\r\n3 -4\r\n", std::ios::app);
    ASSERT_EQ(follower.Poll(), TOutputFollower::TChange::Grew);
    ASSERT_EQ(follower.Table().RowCount, 4);
    EXPECT_EQ(follower.Table().Values[1], (std::vector<double>{1, 2, 2.5, -4}));
    EXPECT_EQ(follower.Table().Minimum, (std::vector<double>{0, -4}));
    EXPECT_EQ(follower.Table().Maximum, (std::vector<double>{3, 2.5}));

    // Truncated by the next run and written again, shorter.
    fs::resize_file(path, 0);
    Write("TIME X\r\n0 9\r\n", std::ios::app);
    ASSERT_EQ(follower.Poll(), TOutputFollower::TChange::Restarted);
    EXPECT_FALSE(follower.Table().HasUnits);
    EXPECT_EQ(follower.Table().Values[1], (std::vector<double>{9}));

    // Rewritten in place to a greater length: the bytes already read differ, so it is read again.
    Write("TIME X\r\n0 8\r\n1 8\r\n");
    ASSERT_EQ(follower.Poll(), TOutputFollower::TChange::Restarted);
    EXPECT_EQ(follower.Table().Values[1], (std::vector<double>{8, 8}));

    // Replaced by another file under the same name (removed and written anew).
    const std::string other = (dir / "NEW.O1").string();
    std::ofstream(other, std::ios::binary) << "TIME X\r\n0 8\r\n1 8\r\n2 7\r\n";
    fs::rename(other, path);
    ASSERT_EQ(follower.Poll(), TOutputFollower::TChange::Restarted);
    EXPECT_EQ(follower.Table().Values[1], (std::vector<double>{8, 8, 7}));

    // A value that is not a number stops the following with the place named.
    Write("3 y\r\n", std::ios::app);
    EXPECT_EQ(follower.Poll(), TOutputFollower::TChange::Failed);
    EXPECT_EQ(follower.Error(), path + ": line 5 holds \"y\" where a number is expected");
}
