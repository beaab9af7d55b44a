/*
 * Tests the parsers that turn one form command line, usually together with the deck line it
 * describes, into a command record. Each parser fills an output argument and returns an optional
 * FormMessage. The message is empty on success; otherwise it holds the text to show and flags for
 * whether reading stops and a beep sounds. Fields are split at "|": some are trimmed, some are
 * kept as written, and several are cut to a fixed length.
 */
#include "elementcommands.h"

#include <gtest/gtest.h>

using namespace bramoli;

TEST(ElementCommands, textLine_headingFieldAndHelp) {
    // Without a "|" the line is only a heading label, with no field.
    auto t = ParseTextLine("*|*Solar plant");
    EXPECT_EQ(t.Label, "Solar plant");
    EXPECT_FALSE(t.HasField);

    // The field's initial text "Demo plant" gives MaxLength 20. The help text keeps its blanks,
    // and HelpNumber is read from it.
    t = ParseTextLine("*|*Project|Demo plant| 12 ");
    EXPECT_EQ(t.Label, "Project");
    EXPECT_TRUE(t.HasField);
    EXPECT_EQ(t.InitialText, "Demo plant");
    EXPECT_EQ(t.MaxLength, 20);
    EXPECT_TRUE(t.HasHelp);
    EXPECT_EQ(t.HelpText, " 12 ");
    EXPECT_EQ(t.HelpNumber, 12);

    t = ParseTextLine("*|*Operator|");
    EXPECT_TRUE(t.HasField);
    EXPECT_EQ(t.MaxLength, 0);                          // an empty initial text sets no limit
    EXPECT_EQ(ParseTextLine("*|*A|b|x").HelpNumber, 0); // the help number is not checked
}

TEST(ElementCommands, valueInput_example) {
    // The label keeps its 49 trailing blanks. The maximum written as "1000" with no decimal point
    // gives a format with 0 decimals. The empty help field gives HelpNumber 0 and no button.
    const std::string line = "*|Collector area" + std::string(49, ' ') + "|m^2|m^2|1|1|0|1000|";
    ValueInputCommand v;
    // An empty result means success, so ASSERT_FALSE is the success check.
    ASSERT_FALSE(ParseValueInput(line, "AREA=2.0", v));
    EXPECT_EQ(v.Label, "Collector area" + std::string(49, ' '));
    EXPECT_EQ(v.PrimaryUnit, "m^2");
    EXPECT_EQ(v.Offset, 1);
    EXPECT_EQ(v.Factor, 1);
    EXPECT_EQ(v.Minimum, 0);
    EXPECT_EQ(v.Maximum, 1000);
    EXPECT_EQ(v.Format, (RealFormat{true, 0}));
    EXPECT_EQ(v.HelpNumber, 0);
    EXPECT_FALSE(v.Button);
}

TEST(ElementCommands, valueInput_allFieldsAndButton) {
    ValueInputCommand v;
    // The fields are label, primary unit, secondary unit, offset, factor, minimum, maximum and
    // help, then an APPLINK spec. The spec's command keeps every "|" after it. The maximum
    // "100.00" gives 2 decimals.
    ASSERT_FALSE(ParseValueInput("*|Temp|C|F|17.7778|1.8|-40.|100.00|12|APPLINK2|notes.txt|x", "T = 20", v));
    EXPECT_EQ(v.SecondaryUnit, "F");
    EXPECT_EQ(v.Offset, 17.7778L);
    EXPECT_EQ(v.Factor, 1.8L);
    EXPECT_EQ(v.Minimum, -40);
    EXPECT_EQ(v.Format, (RealFormat{true, 2}));
    EXPECT_EQ(v.HelpNumber, 12);
    ASSERT_TRUE(v.Button);
    EXPECT_EQ(v.Button->Link, 2);
    EXPECT_EQ(v.Button->Command, "notes.txt|x");

    // The primary unit is cut to 25 characters. A last field that does not start with APPLINK
    // gives no button.
    ASSERT_FALSE(ParseValueInput("*|L|" + std::string(30, 'u') + "|v|0|1|0|1||ignored", "X=1", v));
    EXPECT_EQ(v.PrimaryUnit, std::string(25, 'u'));
    EXPECT_FALSE(v.Button); // no APPLINK: ignored
}

// The digits after the point in the written maximum set the decimals shown, and surrounding blanks
// are ignored. An exponent in either case gives {false, 4}.
TEST(ElementCommands, displayFormatOfMaximum) {
    EXPECT_EQ(DisplayFormatOfMaximum("100"), (RealFormat{true, 0}));
    EXPECT_EQ(DisplayFormatOfMaximum("100.0"), (RealFormat{true, 1}));
    EXPECT_EQ(DisplayFormatOfMaximum(" 1000.00 "), (RealFormat{true, 2}));
    EXPECT_EQ(DisplayFormatOfMaximum("1E6"), (RealFormat{false, 4}));
    EXPECT_EQ(DisplayFormatOfMaximum("2.5e3"), (RealFormat{false, 4}));
    // A maximum written '100' shows 25.4 as '25'; written '100.0' it shows '25.4'.
    EXPECT_EQ(FormatReal(DisplayFormatOfMaximum("100"), 25.4L), "25");
    EXPECT_EQ(FormatReal(DisplayFormatOfMaximum("100.0"), 25.4L), "25.4");
}

TEST(ElementCommands, describingErrors_carryDeckAndCommandLine) {
    // Each parser reports every failure with the same text: a header, the deck line and the
    // command line, joined by carriage returns. Failures here are a bad number, a non-numeric help
    // field, a missing maximum, and a deck line of the wrong shape for its command.
    const struct {
        std::string Line, Deck;
    } cases[] = {
        {"*|Area|m|m|x|1|0|10|", "AREA=1"},
        {"*|Area|m|m|0|1|0|ten|", "AREA=1"},
        {"*|Area|m|m|0|1|0|10|help", "AREA=1"},
        {"*|Area|m|m|0|1|0", "AREA=1"},
        {"*|Area|m|m|0|1|0|10|", "AREA 1"},   // the deck line is no statement
        {"*|Area|m|m|0|1|0|10|", "*|*A=B|c"}, // nor a form command line
        {"*|<Month|m.dat|1|2|0", "MONTH 1"},  // a dropdown needs "=" or ASSIGN
        {"*|<Month|m.dat|one|2|0", "MONTH=1"},
        {"*|<Month|m.dat|1|2|x", "MONTH=1"},
        {"*|?File|x", "ASSIGN a.dat 6"},
        {"*|?File|", "A=a.dat"}, // a file input needs an assignment line
    };
    for (const auto& c : cases) {
        std::optional<FormMessage> m;
        // The third character picks the parser the same way recognition does: "<" for a dropdown,
        // "?" for a file input.
        if (c.Line[2] == '<') {
            DropdownCommand d;
            m = ParseDropdown(c.Line, c.Deck, d);
        } else if (c.Line[2] == '?') {
            FileInputCommand f;
            m = ParseFileInput(c.Line, c.Deck, f);
        } else {
            ValueInputCommand v;
            m = ParseValueInput(c.Line, c.Deck, v);
        }
        ASSERT_TRUE(m) << c.Line;
        EXPECT_EQ(m->Text, "****Input Error****\r" + c.Deck + "\r" + c.Line);
        EXPECT_TRUE(m->StopsReading);
        EXPECT_TRUE(m->Beep);
    }
}

TEST(ElementCommands, dropdown_statementAndAssignment) {
    DropdownCommand d;
    // The label keeps its blanks. A "=" deck line leaves AssignMode false, while an ASSIGN line
    // sets it.
    ASSERT_FALSE(ParseDropdown("*|<Month of the simulation                   |\\VELDUN\\Month1.dat|1|2|0",
                               "MONTH=0", d));
    EXPECT_EQ(d.Label, "Month of the simulation                   ");
    EXPECT_EQ(d.LookupFile, "\\VELDUN\\Month1.dat");
    EXPECT_EQ(d.DisplayColumn, 1);
    EXPECT_EQ(d.ValueColumn, 2);
    EXPECT_FALSE(d.AssignMode);

    ASSERT_FALSE(
        ParseDropdown("*|<Weather| \"my stations.dat\" |0|2||APPLINK|notepad.exe", "assign w.dat 10", d));
    EXPECT_TRUE(d.AssignMode);
    EXPECT_EQ(d.LookupFile, "\"my stations.dat\"");
    EXPECT_EQ(d.DisplayColumn, 0);
    EXPECT_EQ(d.HelpNumber, 0);
    ASSERT_TRUE(d.Button);
    EXPECT_EQ(d.Button->Link, 0);
    EXPECT_EQ(d.Button->Command, "notepad.exe");
}

TEST(ElementCommands, fileInput_labelAndHelp) {
    FileInputCommand f;
    // The text between "?" and "|" is the label, and the number after the "|" is the help number.
    // Without a "|" the label is empty.
    ASSERT_FALSE(ParseFileInput("*|?Weather data file|14", "ASSIGN w.dat 10", f));
    EXPECT_EQ(f.Label, "Weather data file");
    EXPECT_EQ(f.HelpNumber, 14);
    ASSERT_FALSE(ParseFileInput("*|?Weather data file", "ASSIGN w.dat 10", f));
    EXPECT_EQ(f.Label, ""); // without "|" the label is empty
}

TEST(ElementCommands, buttonSpecifications) {
    // The keyword matches in any case after leading blanks. A number after it sets Link. A
    // backslash-led path after it fills the second member without that backslash. The text after
    // the "|" fills both last members. Any other keyword, or empty text, gives nothing.
    auto b = ParseButtonSpec("APPLINK3|report.pdf");
    ASSERT_TRUE(b);
    EXPECT_EQ(*b, (ButtonSpec{3, "", "report.pdf", "report.pdf"}));
    b = ParseButtonSpec(" applink\\icons\\calc.bmp|calc.exe /x");
    ASSERT_TRUE(b);
    EXPECT_EQ(*b, (ButtonSpec{0, "icons\\calc.bmp", "calc.exe /x", "calc.exe /x"}));
    b = ParseButtonSpec("APPLINK|Notepad.exe data.txt");
    ASSERT_TRUE(b);
    EXPECT_EQ(*b, (ButtonSpec{0, "", "Notepad.exe data.txt", "Notepad.exe data.txt"}));
    EXPECT_FALSE(ParseButtonSpec("LINK|x"));
    EXPECT_FALSE(ParseButtonSpec(""));
}

TEST(ElementCommands, group_nameCaptionColour) {
    GroupCommand g;
    // The name is trimmed, while the caption keeps its leading blank. A third field is a colour,
    // optionally after "background=" in any case and with blanks. Text that is no colour leaves
    // Color empty. An RGB syntax error returns a message carrying the line number passed in.
    ASSERT_FALSE(ParseGroup("*|[TANK | Storage", 3, g));
    EXPECT_EQ(g.Name, "TANK");
    EXPECT_EQ(g.Caption, " Storage");
    EXPECT_FALSE(g.Color);
    ASSERT_FALSE(ParseGroup("*|[TANK|Tank|", 3, g)); // a "|" at the end is ignored
    EXPECT_EQ(g.Caption, "Tank");
    EXPECT_FALSE(g.Color);
    ASSERT_FALSE(ParseGroup("*|[A|B|background=  rgb(1,2,3)", 3, g));
    EXPECT_EQ(g.Color, RGBColor(1, 2, 3));
    ASSERT_FALSE(ParseGroup("*|[A|B|Yellow|", 3, g));
    EXPECT_EQ(g.Color, RGBColor(255, 255, 0));
    ASSERT_FALSE(ParseGroup("*|[A|B|no colour", 3, g));
    EXPECT_FALSE(g.Color);
    const auto m = ParseGroup("*|[A|B|RGB(1,2", 3, g);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Text, "Syntax error in line 3: RGB(1,2");
}

TEST(ElementCommands, blockHeader) {
    // The flag tells a radio block "(" from a check-box block "{". The name is trimmed, and a
    // missing caption gives "".
    auto b = ParseBlockHeader("*|{OPT |Options", false);
    EXPECT_EQ(b.Name, "OPT");
    EXPECT_EQ(b.Caption, "Options");
    b = ParseBlockHeader("*|(LOAD", true);
    EXPECT_EQ(b.Name, "LOAD");
    EXPECT_EQ(b.Caption, "");
}

TEST(ElementCommands, blockItems) {
    BlockItemLine it;
    // Lines starting "**" are skipped. "}" ends a check-box block and ")" ends a radio block,
    // chosen by the flag. The other closer, and lines without a second "|", are ignored.
    ASSERT_FALSE(ParseBlockItem("** note", false, 5, it));
    EXPECT_EQ(it.What, BlockItemLine::Kind::Skipped);
    ASSERT_FALSE(ParseBlockItem("*|}", false, 5, it));
    EXPECT_EQ(it.What, BlockItemLine::Kind::End);
    ASSERT_FALSE(ParseBlockItem("*|)", false, 5, it)); // not the end of a check-box block, and no "|"
    EXPECT_EQ(it.What, BlockItemLine::Kind::Ignored);
    ASSERT_FALSE(ParseBlockItem("*|)", true, 5, it));
    EXPECT_EQ(it.What, BlockItemLine::Kind::End);
    ASSERT_FALSE(ParseBlockItem("*|Caption only", true, 5, it));
    EXPECT_EQ(it.What, BlockItemLine::Kind::Ignored);

    // Names are trimmed. A leading "_" is removed and marks the name as not plain.
    ASSERT_FALSE(ParseBlockItem("*|Storage tank| TANK |_aux", false, 5, it));
    EXPECT_EQ(it.What, BlockItemLine::Kind::Item);
    EXPECT_EQ(it.Caption, "Storage tank");
    EXPECT_EQ(it.Names, (std::vector<std::string>{"TANK", "aux"}));
    EXPECT_EQ(it.Plain, (std::vector<bool>{true, false}));

    // "//checked" sets Marked only in exactly this lower case. Names are cut to 60 characters.
    ASSERT_FALSE(ParseBlockItem("*|Weekday|SCHED|_FLAT//checked", true, 5, it));
    EXPECT_TRUE(it.Marked);
    EXPECT_EQ(it.Names, (std::vector<std::string>{"SCHED", "FLAT"}));
    ASSERT_FALSE(ParseBlockItem("*|Weekday|SCHED//CHECKED", true, 5, it));
    EXPECT_FALSE(it.Marked); // lower case, exactly
    ASSERT_FALSE(ParseBlockItem("*|A|" + std::string(70, 'N'), false, 5, it));
    EXPECT_EQ(it.Names[0], std::string(60, 'N'));
}

TEST(ElementCommands, blockItemErrors) {
    // More than 20 names is an input error that echoes the line, while exactly 20 pass. Lines that
    // are no command, and group or block openers inside a block, stop reading with the given line
    // number.
    std::string twentyOne = "*|Many";
    for (int i = 0; i < 21; ++i)
        twentyOne += "|G" + std::to_string(i);
    const struct {
        std::string Line;
        std::string Message;
    } cases[] = {
        {"", "Error in line 9.  Checkbox command expected."},
        {"*", "Error in line 9.  Checkbox command expected."},
        {"AREA=1", "Error in line 9.  Checkbox command expected."},
        {"*|[TANK|x", "Error in line 9.  Groups cannot be nested."},
        {"*|{A|x", "Error in line 9.  Groups cannot be nested."},
        {"*|(A|x", "Error in line 9.  Groups cannot be nested."},
        {twentyOne, "***Input Error***   " + twentyOne},
    };
    for (const auto& c : cases) {
        BlockItemLine it;
        const auto m = ParseBlockItem(c.Line, false, 9, it);
        ASSERT_TRUE(m) << c.Line;
        EXPECT_EQ(m->Text, c.Message);
        EXPECT_TRUE(m->StopsReading);
    }
    std::string twenty = "*|Many";
    for (int i = 0; i < 20; ++i)
        twenty += "|G" + std::to_string(i);
    BlockItemLine it;
    EXPECT_FALSE(ParseBlockItem(twenty, false, 9, it));
    EXPECT_EQ(it.Names.size(), 20u);
}

TEST(ElementCommands, tabWindowName) {
    std::string name;
    // NAME= matches in any case and allows blanks after "=". The name must be quoted, and a
    // missing or unquoted name returns an error message.
    ASSERT_FALSE(ParseTabWindowName("*|<TABWINDOW NAME=\"Collector\">", name));
    EXPECT_EQ(name, "Collector");
    ASSERT_FALSE(ParseTabWindowName("*|<tabwindow name=  \"Hot water\">", name));
    EXPECT_EQ(name, "Hot water");
    auto m = ParseTabWindowName("*|<TABWINDOW>", name);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Text, "***Input Error***   *|<TABWINDOW>");
    EXPECT_TRUE(ParseTabWindowName("*|<TABWINDOW NAME=Collector>", name));
}
