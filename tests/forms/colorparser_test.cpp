/*
 * Table-driven check of ParseColor. Each case gives the input text, the expected status and the
 * colour expected back, which is checked unless the text is not a colour at all. Named colours
 * match whatever their case and surrounding blanks, and DEF gives white. The last check pins the
 * exact text of the syntax error message.
 */
#include "colorparser.h"

#include <gtest/gtest.h>

using namespace bramoli;

// Color is not compared when Status is NotAColor, so those rows simply give 0.
struct ColorCase {
    std::string Text;
    ColorStatus Status;
    TColor Color;
};

TEST(ColorParser, table) {
    // RGB(1,2,3) equals 0x030201, so red sits in the low byte. 300 wraps to 300 - 256 = 44 and -1
    // to 255. A syntax error still returns a colour, and the rows fix which components come back
    // as 255.
    const ColorCase cases[] = {
        {"BLACK", ColorStatus::Ok, RGBColor(0, 0, 0)},
        {" red ", ColorStatus::Ok, RGBColor(255, 0, 0)},
        {"Blue", ColorStatus::Ok, RGBColor(0, 0, 255)},
        {"GREEN", ColorStatus::Ok, RGBColor(0, 128, 0)},
        {"GRAY", ColorStatus::Ok, RGBColor(128, 128, 128)},
        {"PURPLE", ColorStatus::Ok, RGBColor(128, 0, 128)},
        {"AQUA", ColorStatus::Ok, RGBColor(0, 255, 255)},
        {"YELLOW", ColorStatus::Ok, RGBColor(255, 255, 0)},
        {"SILVER", ColorStatus::Ok, RGBColor(192, 192, 192)},
        {"NAVY", ColorStatus::Ok, RGBColor(0, 0, 128)},
        {"FUCHSIA", ColorStatus::Ok, RGBColor(255, 0, 255)},
        {"LIME", ColorStatus::Ok, RGBColor(0, 255, 0)},
        {"WHITE", ColorStatus::Ok, RGBColor(255, 255, 255)},
        {"DEF", ColorStatus::Ok, RGBColor(255, 255, 255)},
        {"RGB(1,2,3)", ColorStatus::Ok, 0x030201},
        {"rgb(300,0,0)", ColorStatus::Ok, RGBColor(44, 0, 0)},
        {"RGB( 10 , 20 , 30 )", ColorStatus::Ok, RGBColor(10, 20, 30)},
        {"RGB(-1,0,0)", ColorStatus::Ok, RGBColor(255, 0, 0)},
        {"RGB(1,2,3", ColorStatus::SyntaxError, RGBColor(1, 2, 255)},
        {"RGB(1,2)", ColorStatus::SyntaxError, RGBColor(1, 255, 255)},
        {"RGB(1,x,3)", ColorStatus::SyntaxError, RGBColor(1, 255, 3)},
        {"RGB(99999999999,0,0)", ColorStatus::SyntaxError, RGBColor(255, 0, 0)},
        {"PINK", ColorStatus::NotAColor, 0},
        {"RGB 1,2,3", ColorStatus::NotAColor, 0},
        {"", ColorStatus::NotAColor, 0},
    };
    for (const auto& c : cases) {
        const auto r = ParseColor(c.Text);
        EXPECT_EQ(r.Status, c.Status) << c.Text;
        // A NotAColor result carries no colour worth comparing, so only its status is checked.
        if (c.Status != ColorStatus::NotAColor) {
            EXPECT_EQ(r.Color, c.Color) << c.Text;
        }
    }
    EXPECT_EQ(ColorSyntaxErrorMessage(12, "RGB(1,2"), "Syntax error in line 12: RGB(1,2");
}
