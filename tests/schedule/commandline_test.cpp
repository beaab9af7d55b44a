/*
 * Tests the parsing of the schedule editor's command line into either ScheduleArguments or an
 * ArgumentError that names the bad key and its text. Keys may come in any case and anywhere in the
 * text, separated by commas or blanks, and text that is no key is passed over. Without keys the
 * range is 0 to 1 with 1000 intervals, and the Has flags tell which keys were given. A minimum
 * above the maximum falls back to 0 to 1. JoinArguments builds the one text the parser takes from
 * argv.
 */
#include "commandline.h"

#include <gtest/gtest.h>

using namespace corvaline;

namespace {
// Records a failure when the result holds an error, but still returns default ScheduleArguments,
// so the caller's checks run on and report against the defaults instead of crashing on std::get.
ScheduleArguments Parsed(std::string_view text) {
    auto result = ParseCommandLine(text);
    EXPECT_TRUE(std::holds_alternative<ScheduleArguments>(result)) << text;
    return std::holds_alternative<ScheduleArguments>(result) ? std::get<ScheduleArguments>(result)
                                                             : ScheduleArguments{};
}
} // namespace

TEST(ParseCommandLine, noArgumentsGiveTheDefaults) {
    const ScheduleArguments args = Parsed("");
    EXPECT_EQ(args.FileName, "");
    EXPECT_EQ(args.Minimum, 0);
    EXPECT_EQ(args.Maximum, 1);
    EXPECT_EQ(args.Intervals, 1000);
    EXPECT_FALSE(args.HasMinimum || args.HasMaximum || args.HasIntervals);
}

TEST(ParseCommandLine, allKeys) {
    const ScheduleArguments args = Parsed("file=/tmp/x.sl7,min=0,max=80,inter=80");
    EXPECT_EQ(args.FileName, "/tmp/x.sl7");
    EXPECT_EQ(args.Minimum, 0);
    EXPECT_EQ(args.Maximum, 80);
    EXPECT_EQ(args.Intervals, 80);
    EXPECT_TRUE(args.HasMinimum && args.HasMaximum && args.HasIntervals);
}

TEST(ParseCommandLine, keysAnywhereInAnyCaseAndTheFileNameKeepsItsCase) {
    // The blank before the comma and the word "junk" between keys are both passed over, "1E2" is
    // read as 100, and only the value of the file key keeps its case.
    const ScheduleArguments args = Parsed("INTER=4 ,Max=1E2,junk FILE=/Data/Heat.SL7");
    EXPECT_EQ(args.FileName, "/Data/Heat.SL7");
    EXPECT_EQ(args.Maximum, 100);
    EXPECT_EQ(args.Intervals, 4);
    EXPECT_FALSE(args.HasMinimum);
}

TEST(ParseCommandLine, minimumAboveMaximumGivesZeroToOne) {
    const ScheduleArguments args = Parsed("min=5,max=1");
    EXPECT_EQ(args.Minimum, 0);
    EXPECT_EQ(args.Maximum, 1);
    EXPECT_TRUE(args.HasMinimum && args.HasMaximum);
    EXPECT_EQ(Parsed("min=5").Minimum, 0); // above the default maximum 1
}

TEST(ParseCommandLine, maximumAloneKeepsTheOtherDefaults) {
    const ScheduleArguments args = Parsed("max=80");
    EXPECT_EQ(args.Minimum, 0);
    EXPECT_EQ(args.Maximum, 80);
    EXPECT_EQ(args.Intervals, 1000);
    EXPECT_TRUE(args.HasMaximum);
    EXPECT_FALSE(args.HasMinimum || args.HasIntervals);
}

// Each case must give an ArgumentError whose Key keeps the "=" sign and whose Text is the value
// exactly as written. An empty value, one that overflows a double (1e999), NaN and "8O" with a
// letter O are all refused like plain letters.
TEST(ParseCommandLine, aValueThatIsNoNumberNamesTheKeyAndTheText) {
    const struct {
        const char* text;
        const char* key;
        const char* value;
    } cases[] = {{"min=abc", "min=", "abc"},
                 {"file=a.sl7,max=8O", "max=", "8O"},
                 {"inter=", "inter=", ""},
                 {"max=10,inter=1e999", "inter=", "1e999"},
                 {"min=NaN", "min=", "NaN"}};
    for (const auto& c : cases) {
        const auto result = ParseCommandLine(c.text);
        ASSERT_TRUE(std::holds_alternative<ArgumentError>(result)) << c.text;
        EXPECT_EQ(std::get<ArgumentError>(result).Key, c.key);
        EXPECT_EQ(std::get<ArgumentError>(result).Text, c.value);
    }
}

TEST(JoinArguments, argumentsAfterTheProgramJoinedWithBlanks) {
    // argv[0], the program name, is skipped, and the blank inside the first argument is kept as it
    // is. With only the program name the result is empty.
    const char* argv[] = {"corvaline", "file=/tmp/a b.sl7,min=1", "max=2"};
    EXPECT_EQ(JoinArguments(3, argv), "file=/tmp/a b.sl7,min=1 max=2");
    EXPECT_EQ(JoinArguments(1, argv), "");
}
