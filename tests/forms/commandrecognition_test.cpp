/*
 * Checks how RecognizeFormCommand sorts "*|" lines into commands, where one line can fit several
 * patterns and the order of the checks decides. It also checks the predicates that put commands
 * into the describing and setting families.
 */
#include "commandrecognition.h"

#include <gtest/gtest.h>

using namespace bramoli;

// One raw deck line and the command it must be recognized as.
struct RecognitionCase {
    std::string Line;
    FormCommand Command;
};

TEST(CommandRecognition, orderTable) {
    // A "*|[" anywhere in the line makes a group opener, even in a text line. "*|]" closes a group
    // only at the start or at position 4. FONT1 and APPLINK1 tags need their ">", or the line
    // becomes a dropdown, but TABWINDOW does not. Tag names match in any case. Whatever matches
    // nothing, even a bare "*|", is a value input.
    const RecognitionCase cases[] = {
        {"*|{OPT|Options", FormCommand::CheckBoxBlock},
        {"*|(LOAD|Load", FormCommand::RadioBlock},
        {"*|[TANK|Tank", FormCommand::GroupOpen},
        {"*|*Heading *|[ inside", FormCommand::GroupOpen}, // "contains" beats the text line
        {"*|]", FormCommand::GroupClose},
        {"*|x*|]", FormCommand::GroupClose},      // "*|]" at position 4
        {"*|xy*|] x|y", FormCommand::ValueInput}, // at position 5 it is not
        {"*|<FONT1>Arial", FormCommand::Font},
        {"*|<font2> arial 12", FormCommand::Font},
        {"*|<FONT1 Arial", FormCommand::Dropdown}, // no ">": a describing command
        {"*|<TABWINDOW NAME=\"A\">", FormCommand::TabWindowOpen},
        {"*|<TabWindow name=\"A\"", FormCommand::TabWindowOpen},
        {"*|</TABWINDOW>", FormCommand::TabWindowClose},
        {"*|<ALIGN1>CENTER", FormCommand::Align},
        {"*|<TAB1> 5", FormCommand::Tab},
        {"*|<SIZE1>12", FormCommand::Size},
        {"*|<STYLE1>BOLD", FormCommand::Style},
        {"*|<COLOR1>RED", FormCommand::Color},
        {"*|<APPLINK1>pic.bmp", FormCommand::AppLink},
        {"*|<IMG SRC=\"a.bmp\">", FormCommand::Image},
        {"*|<img src=\"a.bmp\">", FormCommand::Image},
        {"*|<PICTURE> a.bmp", FormCommand::Picture},
        {"*|*Heading", FormCommand::TextLine},
        {"*|*     ***** UNIT 3 TYPE 1 COLLECTOR *****", FormCommand::TextLine},
        {"*|<BACKGROUND> RED", FormCommand::Background},
        {"*|<before> run.exe", FormCommand::Before},
        {"*|<AFTER> run.exe", FormCommand::After},
        {"*|?Weather file|", FormCommand::FileInput},
        {"*|<Month|m.dat|1|2|0", FormCommand::Dropdown},
        {"*|Area|m^2|m^2|1|1|0|1000|", FormCommand::ValueInput},
        {"*|", FormCommand::ValueInput},
        {"*|<PICTURE>\"text\"", FormCommand::Picture},
        {"*|<APPLINK1 pic.bmp", FormCommand::Dropdown},
    };
    // Each failing row streams its own line so the report names it.
    for (const auto& c : cases)
        EXPECT_EQ(RecognizeFormCommand(c.Line), c.Command) << c.Line;
}

// The families do not cover every command: TextLine is not describing and Picture is not setting.
TEST(CommandRecognition, describingAndSettingFamilies) {
    EXPECT_TRUE(IsDescribingCommand(FormCommand::ValueInput));
    EXPECT_TRUE(IsDescribingCommand(FormCommand::Dropdown));
    EXPECT_TRUE(IsDescribingCommand(FormCommand::FileInput));
    EXPECT_FALSE(IsDescribingCommand(FormCommand::TextLine));
    EXPECT_TRUE(IsSettingCommand(FormCommand::Tab));
    EXPECT_TRUE(IsSettingCommand(FormCommand::After));
    EXPECT_FALSE(IsSettingCommand(FormCommand::Picture));
}
