/*
 * Checks ApplySettingCommand, which takes a line classified by RecognizeFormCommand and updates a
 * TFormState. The state holds three font slots, a per-slot alignment, four tab stops, the
 * background colour and the commands to run before and after. An empty result means the line was
 * applied. A message gives the text shown, its kind, whether it beeps and whether reading stops.
 * FontTokens and TabStopPixels are also tested directly.
 */
#include "settingcommands.h"

#include <gtest/gtest.h>

using namespace bramoli;

namespace {

std::optional<FormMessage> Apply(const std::string& line, TFormState& state, int lineNumber = 7) {
    return ApplySettingCommand(RecognizeFormCommand(line), line, lineNumber, state);
}

} // namespace

TEST(SettingCommands, defaults) {
    const TFormState s;
    // Slot 1 starts red and bold, slot 2 black and slot 3 blue, all Arial 11. Tab 0 starts at 0,
    // and tabs 1 to 3 start at -999.
    EXPECT_EQ(s.Fonts[0], (TFontSlot{"Arial", 11, RGBColor(255, 0, 0), {true, false, false}}));
    EXPECT_EQ(s.Fonts[1], (TFontSlot{"Arial", 11, RGBColor(0, 0, 0), {}}));
    EXPECT_EQ(s.Fonts[2], (TFontSlot{"Arial", 11, RGBColor(0, 0, 255), {}}));
    EXPECT_EQ(s.Tabs, (std::array<int, 4>{0, -999, -999, -999}));
    EXPECT_FALSE(s.Background);
}

TEST(SettingCommands, font_sizeColourAndNameKeepStyle) {
    TFormState s;
    s.Fonts[0].Style = {false, true, false};
    // The style set beforehand survives, even though BOLD appears in the line. The name is
    // upper-cased.
    EXPECT_FALSE(Apply("*|<FONT1>Arial 12 BOLD RED", s));
    EXPECT_EQ(s.Fonts[0].Name, "ARIAL");
    EXPECT_EQ(s.Fonts[0].Size, 12);
    EXPECT_EQ(s.Fonts[0].Color, RGBColor(255, 0, 0));
    EXPECT_EQ(s.Fonts[0].Style, (TFontStyle{false, true, false}));

    EXPECT_FALSE(Apply("*|<FONT3>\"Times New Roman\" rgb(1,2,3) underline", s));
    EXPECT_EQ(s.Fonts[2].Name, "TIMES NEW ROMAN");
    EXPECT_EQ(s.Fonts[2].Color, RGBColor(1, 2, 3));
    EXPECT_FALSE(Apply("*|<FONT2>ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", s));
    // Font names are cut to their first 30 characters.
    EXPECT_EQ(s.Fonts[1].Name, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");
}

TEST(SettingCommands, sizeStyleColorAlign) {
    TFormState s;
    EXPECT_FALSE(Apply("*|<SIZE2> 14 ", s));
    EXPECT_EQ(s.Fonts[1].Size, 14);
    EXPECT_FALSE(Apply("*|<STYLE2> bold italic", s));
    EXPECT_EQ(s.Fonts[1].Style, (TFontStyle{true, true, false}));
    // NONE clears every style flag, including the BOLD set by the same line.
    EXPECT_FALSE(Apply("*|<STYLE2> BOLD NONE", s));
    EXPECT_EQ(s.Fonts[1].Style, TFontStyle{});
    EXPECT_FALSE(Apply("*|<STYLE3>Underline", s));
    EXPECT_EQ(s.Fonts[2].Style, (TFontStyle{false, false, true}));
    // A component of 300 is kept to its low byte: 300 - 256 = 44.
    EXPECT_FALSE(Apply("*|<COLOR1> RGB(300,0,0)", s));
    EXPECT_EQ(s.Fonts[0].Color, RGBColor(44, 0, 0));
    EXPECT_FALSE(Apply("*|<ALIGN1> center", s));
    EXPECT_EQ(s.Align[0], TAlignment::Center);
    EXPECT_FALSE(Apply("*|<ALIGN3> RIGHT", s));
    EXPECT_EQ(s.Align[2], TAlignment::Right);
    EXPECT_FALSE(Apply("*|<ALIGN3> LEFT CENTER", s)); // the last match wins
    EXPECT_EQ(s.Align[2], TAlignment::Center);
}

struct TabCase {
    std::string Line;
    int Slot;
    int Pixels;
};

TEST(SettingCommands, tabStops) {
    // Inches convert at 96 pixels each, so 1IN is 96 and 0.5 in is 48. Centimetres use 96/2.54, so
    // 2.5cm gives 94.49, rounded to 94. In "2,5CM" only the 2 counts: 75.6 rounds to 76. Plain
    // numbers round, so 12.6 becomes 13. DEF gives -1. A negative value is raised to 0 on tab 0
    // but kept on tab 1.
    const TabCase cases[] = {
        {"*|<TAB1> DEF", 1, -1},    {"*|<TAB0> -3", 0, 0},    {"*|<TAB2> 1IN", 2, 96},
        {"*|<TAB2> 2,5CM", 2, 76},  {"*|<TAB2> DEF", 2, -1},  {"*|<TAB3>40", 3, 40},
        {"*|<TAB1> 2.5cm", 1, 94},  {"*|<TAB1> 12.6", 1, 13}, {"*|<TAB1> -5", 1, -5},
        {"*|<TAB0> 0.5 in", 0, 48},
    };
    for (const auto& c : cases) {
        TFormState s;
        EXPECT_FALSE(Apply(c.Line, s)) << c.Line;
        EXPECT_EQ(s.Tabs[static_cast<std::size_t>(c.Slot)], c.Pixels) << c.Line;
    }
}

struct ErrorCase {
    std::string Line;
    std::string Message;
    bool Stops;
    MessageKind Kind;
};

TEST(SettingCommands, errorMessages) {
    // Every refusal beeps and stops the reading except an unknown BACKGROUND colour. A broken
    // RGB() gives an Information message that echoes only the argument, upper-cased, rather than
    // the whole line.
    const ErrorCase cases[] = {
        {"*|<FONT4> Arial", "***Input Error***   *|<FONT4> Arial", true, MessageKind::Error},
        {"*|<FONT1>Arial 12X", "***Input Error***   *|<FONT1>Arial 12X", true, MessageKind::Error},
        {"*|<FONT1>RGB(1,2", "Syntax error in line 7: RGB(1,2", true, MessageKind::Information},
        {"*|<SIZE0>12", "***Input Error***   *|<SIZE0>12", true, MessageKind::Error},
        {"*|<SIZE1>big", "***Input Error***   *|<SIZE1>big", true, MessageKind::Error},
        {"*|<STYLE4> BOLD", "***Input Error***   *|<STYLE4> BOLD", true, MessageKind::Error},
        {"*|<COLOR9> RED", "***Input Error***   *|<COLOR9> RED", true, MessageKind::Error},
        {"*|<COLOR1> PINK", "***Unrecognized color***   *|<COLOR1> PINK", true, MessageKind::Error},
        {"*|<COLOR1> RGB(1,x,3)", "Syntax error in line 7: RGB(1,X,3)", true, MessageKind::Information},
        {"*|<ALIGN0> LEFT", "***Input Error***   *|<ALIGN0> LEFT", true, MessageKind::Error},
        {"*|<TAB4> 10", "***Input Error***   *|<TAB4> 10", true, MessageKind::Error},
        {"*|<TAB1> CM", "***Input Error***   *|<TAB1> CM", true, MessageKind::Error},
        {"*|<TAB1> 1.2.3", "***Input Error***   *|<TAB1> 1.2.3", true, MessageKind::Error},
        {"*|<TAB1> 99999999", "***Input Error***   *|<TAB1> 99999999", true, MessageKind::Error},
        {"*|<BACKGROUND> PINK", "***Unrecognized color***   *|<BACKGROUND> PINK", false, MessageKind::Error},
    };
    for (const auto& c : cases) {
        TFormState s;
        const auto m = Apply(c.Line, s);
        ASSERT_TRUE(m) << c.Line;
        EXPECT_EQ(m->Text, c.Message);
        EXPECT_EQ(m->StopsReading, c.Stops) << c.Line;
        EXPECT_EQ(m->Kind, c.Kind) << c.Line;
        EXPECT_TRUE(m->Beep) << c.Line;
    }
}

TEST(SettingCommands, backgroundBeforeAfter) {
    TFormState s;
    EXPECT_FALSE(Apply("*|<BACKGROUND> rgb(10,20,30)", s));
    EXPECT_EQ(s.Background, RGBColor(10, 20, 30));
    // An unknown colour returns a message but leaves the earlier background in place.
    EXPECT_TRUE(Apply("*|<BACKGROUND> nothing", s));
    EXPECT_EQ(s.Background, RGBColor(10, 20, 30)); // an unknown colour changes nothing
    EXPECT_FALSE(Apply("*|<BEFORE>  prepare.exe /q ", s));
    EXPECT_EQ(s.BeforeCommand, "prepare.exe /q"); // trimmed, letter case kept
    EXPECT_FALSE(Apply("*|<AFTER> report.exe out>1", s));
    EXPECT_EQ(s.AfterCommand, "report.exe out>1");
}

TEST(SettingCommands, fontTokens_quotedTokensKeepBlanks) {
    // Blanks inside quotes stay in the token, and a quote left open still yields the text after
    // it.
    EXPECT_EQ(FontTokens("\"TIMES NEW ROMAN\"  12 \"A"),
              (std::vector<std::string>{"TIMES NEW ROMAN", "12", "A"}));
    EXPECT_EQ(TabStopPixels("DEFAULT"), -1);
    // An empty value gives no result, while DEFAULT maps to -1 like DEF.
    EXPECT_FALSE(TabStopPixels(""));
}
