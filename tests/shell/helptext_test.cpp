// Topic lookup in help files and the help file name of a form document.
#include "helptext.h"
#include "textio.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace bramoli;
namespace fs = std::filesystem;

namespace {

struct TopicCase {
    const char* name;
    std::string text;
    int n;
    std::string expected;
};

void PrintTo(const TopicCase& c, std::ostream* os) {
    *os << c.name;
}

const std::string kNone = NoHelpTopicText;

const TopicCase kTopicCases[] = {
    {"secondTopicByItsNumber", ".TOPIC=1\r\nOne\r\n.TOPIC=2\r\nTwo\r\n", 2, "Two "},
    // The topic line is matched whole: topic 12 before topic 1 is not topic 1, nor the other way round.
    {"keyOneSkipsTopicTwelve", ".TOPIC=12\r\nTwelve\r\n.TOPIC=1\r\nOne\r\n", 1, "One "},
    {"keyTwelveSkipsTopicOne", ".TOPIC=1\r\nOne\r\n.TOPIC=12\r\nTwelve\r\n", 12, "Twelve "},
    {"blanksAfterTheNumber", ".TOPIC=1\r\nOne\r\n.TOPIC=2  \r\nTwo\r\n", 2, "Two "},
    {"moreAfterTheNumberIsAnotherTopic", ".TOPIC=2b\r\nOther\r\n", 2, kNone},
    {"linesFlowIntoAParagraph", ".TOPIC=1\r\nLine one\r\nline two\r\n.TOPIC=2\r\n", 1, "Line one line two "},
    {"lineBeginningWithABlankStartsANewLine", ".TOPIC=1\r\nLine one\r\n  indented\r\nmore\r\n", 1,
     "Line one\r\n  indented more "},
    // The break before an empty line is kept; the empty line's own break flows into a blank.
    {"emptyLineBreaksTheParagraph", ".TOPIC=1\r\nFirst\r\n\r\nSecond\r\n", 1, "First\r\n Second "},
    {"lfOnlyTextReadsLikeCrLf", ".TOPIC=1\nLine one\nline two\n\n indented\n.TOPIC=2\nx\n", 1,
     "Line one line two\r\n\r\n indented "},
    {"lowerCaseTopicMarks", ".topic=3\r\nthree\r\n.Topic=4\r\nfour\r\n", 3, "three "},
    {"lastTopicRunsToTheEnd", ".TOPIC=1\r\nOne\r\n.TOPIC=2\r\nTwo\r\nend", 2, "Two end"},
    {"keyAtTheEndOfTheText", ".TOPIC=1\r\nOne\r\n.TOPIC=2", 2, ""},
    {"keyCutOffAtTheEnd", ".TOPIC=1\r\nOne\r\n.TOPIC=2", 23, kNone},
    {"noTopicMark", "=1\r\nOne\r\n", 1, kNone},
    {"emptyText", "", 1, kNone},
    {"numberNotPresent", ".TOPIC=1\r\nOne\r\n", 5, kNone},
    // Only topic lines count: an "=" and a number within a text line is no topic, and a ".TOPIC" within
    // a text line does not end the topic.
    {"equalsBeforeTheFirstTopicIsIgnored", "x=7\r\nintro\r\n.TOPIC=1\r\nOne\r\n", 7, kNone},
    {"equalsInsideATopicTextIsNoTopic", ".TOPIC=1\r\nkeep the ratio A/B=2\r\nnext\r\n.TOPIC=2\r\nTwo\r\n", 2,
     "Two "},
    {"topicMarkWithinALine", ".TOPIC=1\r\nsee the .TOPIC=2 lines\r\n.TOPIC=2\r\nTwo\r\n", 1,
     "see the .TOPIC=2 lines "},
    {"indentedTopicMarkIsText", ".TOPIC=1\r\nOne\r\n .TOPIC=2\r\nx\r\n", 2, kNone},
    {"readFailureFindsNothing", "IO error", -1, kNone},
};

class GetHelpTextCases : public ::testing::TestWithParam<TopicCase> {};

TEST_P(GetHelpTextCases, givesTheTopicText) {
    const TopicCase& c = GetParam();
    EXPECT_EQ(GetHelpText(c.text, c.n), c.expected);
}

INSTANTIATE_TEST_SUITE_P(HelpText, GetHelpTextCases, ::testing::ValuesIn(kTopicCases),
                         [](const ::testing::TestParamInfo<TopicCase>& p) { return p.param.name; });

class HelpFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("bramoli_helptext_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir / "proj.v2");
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(HelpFileTest, nameIsCutAtTheFileNamesFirstDotAndFoundInAnyCase) {
    const std::string doc = (dir / "proj.v2" / "plant.a.qvd").string();
    // Missing: the derived name itself, the directory's dot left alone.
    EXPECT_EQ(HelpFileName(doc), (dir / "proj.v2" / "plant.HLP").string());
    std::ofstream(dir / "proj.v2" / "Plant.hlp") << ".TOPIC=1\r\nx\r\n";
    EXPECT_EQ(HelpFileName(doc), (dir / "proj.v2" / "Plant.hlp").string());
}

TEST_F(HelpFileTest, readFailuresLeaveAMessageAndNumberMinusOne) {
    const std::string file = (dir / "proj.v2" / "RUN.HLP").string();
    std::ofstream(file) << ".TOPIC=2\r\nTwo\r\n";
    std::string text;
    int number = 2;
    ReadHelpFile(file, text, number);
    EXPECT_EQ(text, ".TOPIC=2\r\nTwo\r\n");
    EXPECT_EQ(number, 2);

    // A directory cannot be read as a file.
    ReadHelpFile((dir / "proj.v2").string(), text, number);
    EXPECT_EQ(text, "IO error");
    EXPECT_EQ(number, -1);
    EXPECT_EQ(GetHelpText(text, number), NoHelpTopicText);

    // A file beyond the reader's bound (sparse, so nothing is written) counts as too large to hold.
    const fs::path huge = dir / "proj.v2" / "HUGE.HLP";
    std::ofstream(huge).put('.');
    fs::resize_file(huge, MaxTextFileSize + 1);
    number = 3;
    ReadHelpFile(huge.string(), text, number);
    EXPECT_EQ(text, "Insufficient memory to load help file.");
    EXPECT_EQ(number, -1);
}

} // namespace
