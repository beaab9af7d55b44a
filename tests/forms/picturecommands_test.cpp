/*
 * Checks how picture lines are parsed: <PICTURE> and <APPLINKn> lines go through
 * ParsePictureCommand, <IMG> lines and their USEMAP area files go through ParseImageCommand, and
 * bitmap files are read through TFilePictureInfo. Each parse call fills a command struct and
 * returns an optional message. An empty result means the line was accepted, while a message
 * carries the text, its kind and whether reading stops. FixedPictures supplies the existence and
 * sizes of pictures that the parsers consult. The map and bitmap tests write their files with
 * WriteBytes while a TempDir object is alive.
 */
#include "formtestutil.h"
#include "picturecommands.h"

using namespace bramoli;
using namespace formtest;

namespace {

// Parses a line that must be accepted; a returned message fails the test and prints the offending
// line.
PictureCommand Picture(const std::string& line, bool appLink) {
    PictureCommand p;
    FixedPictures info;
    EXPECT_FALSE(ParsePictureCommand(line, appLink, info, p)) << line;
    return p;
}

} // namespace

TEST(PictureCommands, picture_fileAndOptions) {
    auto p = Picture("*|<PICTURE> plant.bmp", false);
    EXPECT_EQ(p.Source, "plant.bmp");
    EXPECT_FALSE(p.TextPicture);
    // With no options the picture is transparent and centred, and its size is the one
    // FixedPictures gives for plant.bmp.
    EXPECT_EQ(p.Size, (PictureSize{320, 200}));
    EXPECT_EQ(p.Alignment, TAlignment::Center);
    EXPECT_TRUE(p.Transparent);

    p = Picture("*|<PICTURE>plant.bmp /nt left", false);
    EXPECT_FALSE(p.Transparent);
    EXPECT_EQ(p.Alignment, TAlignment::Center); // the options are not exactly LEFT
    // Surrounding blanks do not stop a single alignment word from matching.
    EXPECT_EQ(Picture("*|<PICTURE> plant.bmp  right ", false).Alignment, TAlignment::Right);
    EXPECT_EQ(Picture("*|<PICTURE> plant.bmp left", false).Alignment, TAlignment::Left);
}

TEST(PictureCommands, picture_quotedText) {
    auto p = Picture("*|<PICTURE> \"Results of the run\" RIGHT", false);
    EXPECT_TRUE(p.TextPicture);
    EXPECT_EQ(p.Source, "Results of the run");
    // A quoted text becomes a text picture. Its width is the text length times 7 plus 14, so the
    // 18 characters give 140, and its height is 21.
    EXPECT_EQ(p.Size, (PictureSize{18 * 7 + 14, 21}));
    EXPECT_EQ(p.Alignment, TAlignment::Right);
    // Options after a quoted text are taken as written.
    EXPECT_EQ(Picture("*|<PICTURE> \"x\" right", false).Alignment, TAlignment::Center);
}

TEST(PictureCommands, appLink_argumentAndAlignment) {
    // Link number 7 is read back as 0. The argument is upper-cased, and with no alignment word the
    // picture stays centred.
    auto p = Picture("*|<APPLINK7> panel.bmp notepad.exe", true);
    EXPECT_EQ(p.LinkNumber, 0);
    EXPECT_EQ(p.Argument, "NOTEPAD.EXE");
    EXPECT_EQ(p.Alignment, TAlignment::Center);

    p = Picture("*|<APPLINK2> panel.bmp LEFT report.xls sheet1 /NT", true);
    EXPECT_EQ(p.LinkNumber, 2);
    EXPECT_EQ(p.Alignment, TAlignment::Left);
    EXPECT_EQ(p.Argument, "REPORT.XLS SHEET1 /NT"); // the rest without an alignment word joins the argument
    EXPECT_TRUE(p.Transparent);

    // When the last two words are options, they are kept apart from the argument. The /NT among
    // them clears transparency, and RIGHT is not taken as the alignment.
    p = Picture("*|<APPLINK4> panel.bmp data.txt /NT RIGHT", true);
    EXPECT_EQ(p.Argument, "DATA.TXT");
    EXPECT_EQ(p.Options, "/NT RIGHT");
    EXPECT_FALSE(p.Transparent);
    EXPECT_EQ(p.Alignment, TAlignment::Center);

    p = Picture("*|<APPLINK1> panel.bmp CENTER right", true);
    EXPECT_EQ(p.Argument, "RIGHT");
    EXPECT_EQ(p.Alignment, TAlignment::Right); // a single word stays as the options as well

    // For a text picture the argument keeps its letter case.
    p = Picture("*|<APPLINK3> \"Open the manual\" manual.pdf", true);
    EXPECT_TRUE(p.TextPicture);
    EXPECT_EQ(p.LinkNumber, 3);
    EXPECT_EQ(p.Argument, "manual.pdf");
}

// Both failures return a message instead of filling the command; a quote left open stops the
// reading.
TEST(PictureCommands, pictureErrors_stopTheReading) {
    FixedPictures info;
    PictureCommand p;
    auto m = ParsePictureCommand("*|<PICTURE> missing.bmp LEFT", false, info, p);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Text, "Figure file missing.bmp was not found");
    m = ParsePictureCommand("*|<APPLINK1> \"Open the manual", true, info, p);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Text, "Missing quote character in \"Open the manual");
    EXPECT_TRUE(m->StopsReading);
}

TEST(PictureCommands, image_attributes) {
    TempDir dir;
    FixedPictures info;
    ImageCommand c;
    // A "/nt" suffix inside SRC is cut from the file name and clears transparency. HREF is
    // upper-cased and becomes a single area over the whole 240 by 100 picture, carrying the HINT
    // text.
    ASSERT_FALSE(ParseImageCommand(
        "*|<IMG src=\"loop.bmp/nt\" href=\"#results\" hint=\"Go to Results\" align=\"right\">", 4, info, c));
    EXPECT_EQ(c.FileName, "loop.bmp");
    EXPECT_FALSE(c.Transparent);
    EXPECT_EQ(c.Alignment, TAlignment::Right);
    EXPECT_EQ(c.Href, "#RESULTS");
    ASSERT_EQ(c.Areas.size(), 1u);
    EXPECT_EQ(c.Areas[0], (ImageArea{0, 0, 240, 100, "#RESULTS", "Go to Results"}));

    // Without ALIGN the image is left-aligned, unlike <PICTURE>, whose default is centre.
    ASSERT_FALSE(ParseImageCommand("*|<IMG SRC=\"loop.bmp\" HREF=\"calc.exe\">", 4, info, c));
    EXPECT_EQ(c.Alignment, TAlignment::Left);
    ASSERT_EQ(c.Areas.size(), 1u);
    EXPECT_EQ(c.Areas[0].Hint, "CALC.EXE"); // the target is the default hint
    // An unknown ALIGN word falls back to centre, and with no HREF there is no area at all.
    ASSERT_FALSE(ParseImageCommand("*|<IMG SRC=\"loop.bmp\" ALIGN=\"middle\">", 4, info, c));
    EXPECT_EQ(c.Alignment, TAlignment::Center);
    EXPECT_TRUE(c.Areas.empty());
}

TEST(PictureCommands, image_errors) {
    TempDir dir;
    FixedPictures info;
    // Each case pairs a malformed <IMG> line with its exact message. Only the HINT case puts the
    // line number, 4, into its text; the others echo the whole line after two blanks.
    const struct {
        std::string Line;
        std::string Message;
    } cases[] = {
        {"*|<IMG HREF=\"x\">", "Syntax error:  missing SRC=\"  *|<IMG HREF=\"x\">"},
        {"*|<IMG SRC=\"loop.bmp>", "Missing \":  *|<IMG SRC=\"loop.bmp>"},
        {"*|<IMG SRC=\"loop.bmp\" HREF=\"x>", "Missing \":  *|<IMG SRC=\"loop.bmp\" HREF=\"x>"},
        {"*|<IMG SRC=\"loop.bmp\" HINT=\"x>", "Missing \" in line 4:  *|<IMG SRC=\"loop.bmp\" HINT=\"x>"},
        {"*|<IMG SRC=\"none.bmp\">", "Figure file none.bmp was not found"},
        {"*|<IMG SRC=\"loop.bmp\" USEMAP=\"none.map\">", "UseMap file none.map was not found"},
    };
    for (const auto& c : cases) {
        ImageCommand img;
        const auto m = ParseImageCommand(c.Line, 4, info, img);
        ASSERT_TRUE(m) << c.Line;
        EXPECT_EQ(m->Text, c.Message);
        EXPECT_TRUE(m->StopsReading);
    }
}

TEST(PictureCommands, imageMap_areas) {
    TempDir dir;
    // Attribute names are matched in any letter case, and COORDS may be split by commas or blanks.
    // A HINT on its own line attaches to the area before it. Targets are upper-cased, while hints
    // keep their case.
    WriteBytes("loop.map",
               CrLf({"<map>", "<area href=\"#Results\" COORDS=\"10,20,110,80\" Hint=\"Results\">",
                     "<area HREF=\"manual.pdf\" coords=\"120 20, 200 80\">", "HINT=\"Manual\"", "</map>"}));
    FixedPictures info;
    ImageCommand c;
    ASSERT_FALSE(
        ParseImageCommand("*|<IMG SRC=\"loop.bmp\" USEMAP=\"loop.map\" HREF=\"whole.exe\">", 2, info, c));
    ASSERT_EQ(c.Areas.size(), 2u); // the map's areas replace the whole-picture link
    EXPECT_EQ(c.Areas[0], (ImageArea{10, 20, 110, 80, "#RESULTS", "Results"}));
    EXPECT_EQ(c.Areas[1], (ImageArea{120, 20, 200, 80, "MANUAL.PDF", "Manual"}));

    WriteBytes("empty.map", "<map></map>\r\n");
    ASSERT_FALSE(
        ParseImageCommand("*|<IMG SRC=\"loop.bmp\" USEMAP=\"EMPTY.MAP\" HREF=\"whole.exe\">", 2, info, c));
    ASSERT_EQ(c.Areas.size(), 1u); // letter case of the map name looked up; no area: HREF covers the picture
    EXPECT_EQ(c.Areas[0].Target, "WHOLE.EXE");
}

TEST(PictureCommands, imageMap_errors) {
    TempDir dir;
    std::string many;
    // Builds 21 HREF entries in one line, so many.map holds 21 areas.
    for (int i = 0; i < 21; ++i)
        many += "HREF=\"t" + std::to_string(i) + "\" ";
    WriteBytes("many.map", many + "\r\n");
    // Cutting at the last HREF leaves exactly 20 areas, which is the most that is accepted.
    WriteBytes("twenty.map", many.substr(0, many.rfind("HREF")) + "\r\n");
    // A non-numeric coordinate gives a beep-only message that still stops the reading.
    WriteBytes("coords.map", "HREF=\"a\" COORDS=\"1,2,x,4\"\r\n");
    WriteBytes("quote.map", "HREF=\"a\" HINT=\"open\r\n");
    FixedPictures info;
    ImageCommand c;
    const std::string img = "*|<IMG SRC=\"loop.bmp\" USEMAP=\"";
    auto m = ParseImageCommand(img + "many.map\">", 2, info, c);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Text, "***Input Error***   " + img + "many.map\">"); // a 21st area is refused
    EXPECT_FALSE(ParseImageCommand(img + "twenty.map\">", 2, info, c));
    EXPECT_EQ(c.Areas.size(), 20u);
    m = ParseImageCommand(img + "coords.map\">", 2, info, c);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Kind, MessageKind::BeepOnly);
    EXPECT_TRUE(m->StopsReading);
    m = ParseImageCommand(img + "quote.map\">", 2, info, c);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Text, "Missing \":  " + img + "quote.map\">");
}

TEST(PictureInfo, filePictures_sizeFromTheBitmapHeader) {
    TempDir dir;
    // BITMAPFILEHEADER (14 bytes) + the start of BITMAPINFOHEADER: width at 18, height at 22
    // (a negative height is a top-down bitmap).
    std::string bmp(54, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    const auto put32 = [&](std::size_t at, int32_t v) {
        for (int i = 0; i < 4; ++i)
            bmp[at + static_cast<std::size_t>(i)] =
                static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
    };
    // Writes the info-header size 40, a width of 300 and a height of -120, each as 4 little-endian
    // bytes.
    put32(14, 40);
    put32(18, 300);
    put32(22, -120);
    WriteBytes("Plant.bmp", bmp);
    WriteBytes("text.bmp", "not a bitmap at all, just text");
    TFilePictureInfo info;
    EXPECT_TRUE(info.PictureExists("plant.bmp")); // letter case looked up
    EXPECT_FALSE(info.PictureExists("none.bmp"));
    // The negative height is reported as 120. A file that is not a bitmap, or is missing, gives an
    // empty size.
    EXPECT_EQ(info.BitmapSize("plant.bmp"), (PictureSize{300, 120}));
    EXPECT_EQ(info.BitmapSize("text.bmp"), PictureSize{});
    EXPECT_EQ(info.BitmapSize("none.bmp"), PictureSize{});
}
