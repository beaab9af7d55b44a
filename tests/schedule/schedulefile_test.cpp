/*
 * Tests reading and writing the schedule file. ReadScheduleFile takes a stream or a path and fills
 * a ScheduleFileContent with a header flag, an optional minimum and maximum, an interval count and
 * up to 72 values; it stops at the first error but keeps what it read before it. With the KALMOS16
 * header line the file gives the minimum, maximum and intervals in turn. Without it the file
 * starts with the maximum, and the minimum 0 and intervals 1000 are used. ScheduleFileText writes
 * the header layout with CRLF after each item.
 */
#include "schedulefile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace corvaline;

namespace {

// Wraps the text in an istringstream, so these cases use the stream overload without touching the
// disk.
ScheduleFileContent Read(const std::string& text) {
    std::istringstream in(text);
    return ReadScheduleFile(in);
}

// count values v0, v0 + 1, ... each followed by sep
std::string Numbers(int count, double v0, const std::string& sep) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += std::to_string(static_cast<int>(v0) + i) + sep;
    return text;
}

} // namespace

TEST(ReadScheduleFile, headerRangeStepsAndSeventyTwoValues) {
    // After the header come the minimum -5, the maximum 80, 16 intervals and then the values 1 to
    // 72.
    const auto content = Read("KALMOS16 1.00a\r\n-5\r\n80\r\n16\r\n" + Numbers(72, 1, "\r\n"));
    EXPECT_TRUE(content.HasHeader);
    EXPECT_EQ(content.Minimum, -5);
    EXPECT_EQ(content.Maximum, 80);
    EXPECT_EQ(content.Intervals, 16);
    ASSERT_EQ(content.Values.size(), 72u);
    EXPECT_EQ(content.Values.front(), 1);
    EXPECT_EQ(content.Values.back(), 72);
}

TEST(ReadScheduleFile, olderLayoutStartsWithTheMaximum) {
    const auto content = Read("25\n" + Numbers(72, 0, "\n"));
    EXPECT_FALSE(content.HasHeader);
    EXPECT_EQ(content.Minimum, 0);
    EXPECT_EQ(content.Maximum, 25);
    EXPECT_EQ(content.Intervals, 1000);
    ASSERT_EQ(content.Values.size(), 72u);
    EXPECT_EQ(content.Values[71], 71);
}

TEST(ReadScheduleFile, itemsSplitAtCommasAndLineBreaksWithBlanksIgnored) {
    const auto content =
        Read("  KALMOS16 1.00a \n0, 10 ,\t4\r\n\r\n1,2\n\n3 \n" + Numbers(69, 4, ",") + "\n");
    EXPECT_EQ(content.Maximum, 10);
    EXPECT_EQ(content.Intervals, 4);
    ASSERT_EQ(content.Values.size(), 72u);
    EXPECT_EQ(content.Values[2], 3);
    EXPECT_EQ(content.Values[71], 72);
}

TEST(ReadScheduleFile, anErrorEndsTheReadingKeepingWhatCameBefore) {
    const struct {
        std::string text;
        bool hasMaximum;
        std::size_t values;
    } cases[] = {
        {"", false, 0},
        {"KALMOS16 1.00a\n0\n", false, 0},            // early end after the minimum
        {"KALMOS16 1.00a\n0\nten\n4\n1\n", false, 0}, // bad maximum
        {"KALMOS16 1.00a\n0\n10\n4\n1\n2\nx\n4\n", true, 2},
        {"25\n1\n2", true, 2},                // last line without its end
        {"kalmos16 1.00a\n0\n1\n", false, 0}, // not the header, and no number
        {"25\n" + std::string(300, '1') + "\n1\n", true, 0},
        {"25\n" + Numbers(80, 0, "\n"), true, 72}, // items after the 72 values are not read
    };
    // Without a maximum, no value is read; a bad value keeps the ones before it, two in the "x"
    // case. A 300-character line ends the reading before any value, an unterminated last line
    // still counts, and the header match is case-sensitive.
    for (const auto& c : cases) {
        const auto content = Read(c.text);
        EXPECT_EQ(content.Maximum.has_value(), c.hasMaximum) << c.text;
        EXPECT_EQ(content.Values.size(), c.values) << c.text;
    }
    // The reading stops right after the minimum, so Minimum is set while Maximum stays empty.
    const auto partial = Read("KALMOS16 1.00a\n2\n");
    EXPECT_EQ(partial.Minimum, 2);
    EXPECT_FALSE(partial.Maximum.has_value());
}

TEST(ReadScheduleFile, missingFileReadsNothing) {
    // A path that cannot be opened yields an empty content, not an exception.
    const auto content = ReadScheduleFile(std::string("/nonexistent/dir/x.sl7"));
    EXPECT_FALSE(content.Maximum.has_value());
    EXPECT_TRUE(content.Values.empty());
}

TEST(ReadScheduleFile, onlyRegularFilesAreRead) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "corvaline-fifo-test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directory(dir);
    const std::string fifo = (dir / "p.sl7").string();
    // mkfifo makes a named pipe, which is not a regular file; opening it for reading blocks until
    // a writer opens the other end.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A pipe with no writer would block the reading for ever; should it block, the test opens the
    // other end so that it ends, and fails.
    auto reading = std::async(std::launch::async, [&] { return ReadScheduleFile(fifo); });
    if (reading.wait_for(std::chrono::seconds(3)) != std::future_status::ready) {
        // Opening the write end without blocking releases a reader stuck in open; with no reader
        // there it fails, hence the check on the descriptor.
        const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            close(writer);
        ADD_FAILURE() << "reading a pipe blocked";
    }
    EXPECT_FALSE(reading.get().Maximum.has_value());
    // A directory path is refused as well.
    EXPECT_FALSE(ReadScheduleFile(dir.string()).Maximum.has_value());

    const std::string big = (dir / "big.sl7").string();
    // The padding of spaces makes the file larger than MaxScheduleFileBytes, so it is refused,
    // while the same start in the short file below reads 25.
    std::ofstream(big, std::ios::binary) << "25\r\n" << std::string(MaxScheduleFileBytes, ' ');
    EXPECT_FALSE(ReadScheduleFile(big).Maximum.has_value());
    std::ofstream(big, std::ios::binary) << "25\r\n1\r\n";
    EXPECT_EQ(ReadScheduleFile(big).Maximum, 25);
    std::filesystem::remove_all(dir);
}

TEST(ScheduleFileText, headerThenNumbersEachEndedByCrLf) {
    ScheduleValues values;
    values.Fill(0.5);
    values(1, 1) = 0.1 + 0.2;
    values(3, 24) = -1e-7;
    const std::string text = ScheduleFileText(0, 1, 1000, values);
    // 0.1 + 0.2 appears as 0.30000000000000004 and -1e-7 as -1e-07, so each double is written with
    // enough digits to read back exactly, after the header, minimum, maximum and intervals.
    std::string expected = "KALMOS16 1.00a\r\n0\r\n1\r\n1000\r\n0.30000000000000004\r\n";
    // File positions 2 to 71 hold the 0.5 fill; the last position is day 3 hour 24.
    for (int i = 1; i < 71; ++i)
        expected += "0.5\r\n";
    expected += "-1e-07\r\n";
    EXPECT_EQ(text, expected);
}

TEST(ScheduleFileText, readsBackToTheSameValues) {
    ScheduleValues values;
    for (int i = 0; i < DayTypes * Hours; ++i)
        values.InOrder()[static_cast<std::size_t>(i)] = 1.0 / (i + 3) - i * 1e5;
    const auto content = Read(ScheduleFileText(-7200000.5, 1.0 / 3, 80, values));
    EXPECT_EQ(content.Minimum, -7200000.5);
    EXPECT_EQ(content.Maximum, 1.0 / 3);
    EXPECT_EQ(content.Intervals, 80);
    ASSERT_EQ(content.Values.size(), 72u);
    for (std::size_t i = 0; i < 72; ++i)
        EXPECT_EQ(content.Values[i], values.InOrder()[i]);
}
