/*
 * Tests ReadFormDocument, which reads a deck file into a TFormDocument and returns a ReadResult
 * with messages, the error state, initial group changes and assigned files. FixtureRead reads the
 * PLANT.QVD fixture, and ReadDoc first writes the given lines as a CR LF file in the current
 * temporary directory. Both pass FixedPictures, so whether a picture exists and how large it is
 * comes from a fixed map rather than the disk. The checks cover element kinds, line numbers and
 * pages, fields, lists, pictures, group states, errors that end the reading with InputError 100
 * and exactly one message, and messages that let it go on.
 */
#include "formtestutil.h"

#include "decklines.h"
#include "formreader.h"

#include <chrono>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace bramoli;
using namespace formtest;

namespace {

// The TempDir member becomes the working directory before the body runs, so the fixtures are
// copied there. Every progress value and every message text reported during the read is kept for
// the tests to inspect.
struct FixtureRead {
    FixtureRead(int unitSystem = 1) {
        dir.CopyFixtures();
        ReadOptions o;
        o.Pictures = &pictures;
        o.UnitSystem = unitSystem;
        // The callback runs on each progress step; the first test expects 54 calls whose last
        // argument is 54.
        o.Progress = [this](int n) { progress.push_back(n); };
        o.Message = [this](const FormMessage& m) { shown.push_back(m.Text); };
        result = ReadFormDocument(dir.File("PLANT.QVD"), doc, o);
    }
    TempDir dir;
    FixedPictures pictures;
    TFormDocument doc;
    ReadResult result;
    std::vector<int> progress;
    std::vector<std::string> shown;
};

} // namespace

TEST(FormReader, fixture_pagesElementsAndKinds) {
    FixtureRead f;
    // When the read failed, the first message text is printed so the cause shows in the failure
    // output.
    ASSERT_EQ(f.result.InputError, 0) << (f.shown.empty() ? "" : f.shown[0]);
    EXPECT_TRUE(f.shown.empty());
    EXPECT_TRUE(f.doc.HasTabWindows);
    // Pages[0] holds the elements outside any tab window, and each tab window adds one page.
    ASSERT_EQ(f.doc.Pages.size(), 3u);
    EXPECT_EQ(f.doc.Pages[1].Name, "Collector");
    EXPECT_EQ(f.doc.Pages[2].Name, "Results");

    using K = ElementKind;
    // Each row gives the kind, the 1-based line of the element in the fixture and the page index,
    // in the order the elements are kept.
    const struct {
        K Kind;
        int Line;
        int Page;
    } expected[] = {
        {K::TextLine, 6, 0},        {K::TextLine, 7, 0},    {K::TextLine, 8, 0},   {K::ValueInput, 10, 0},
        {K::ValueInput, 12, 0},     {K::Dropdown, 14, 0},   {K::Dropdown, 16, 0},  {K::CheckBoxBlock, 18, 0},
        {K::Group, 23, 0},          {K::ValueInput, 25, 0}, {K::Group, 28, 0},     {K::ValueInput, 29, 0},
        {K::RadioBlock, 32, 0},     {K::Group, 36, 0},      {K::FileInput, 37, 0}, {K::Picture, 40, 0},
        {K::AppLinkPicture, 42, 1}, {K::Picture, 43, 1},    {K::Dropdown, 44, 1},  {K::Picture, 48, 2},
        {K::FileInput, 49, 2},
    };
    ASSERT_EQ(f.doc.Elements.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(f.doc.Elements[i].Kind, expected[i].Kind) << i;
        EXPECT_EQ(f.doc.Elements[i].LineNumber, expected[i].Line) << i;
        EXPECT_EQ(f.doc.Elements[i].Page, expected[i].Page) << i;
    }
    // Pages hold indices into doc.Elements: page 0 has indices 0 to 15, and pages 1 and 2 have the
    // indices whose Page column is 1 and 2.
    EXPECT_EQ(f.doc.Pages[0].Elements.size(), 16u);
    EXPECT_EQ(f.doc.Pages[1].Elements, (std::vector<int>{16, 17, 18}));
    EXPECT_EQ(f.doc.Pages[2].Elements, (std::vector<int>{19, 20}));
    EXPECT_EQ(f.progress.size(), 54u);
    EXPECT_EQ(f.progress.back(), 54);
}

// State holds the settings in force when reading ends, and each element keeps the settings in
// force when it was read. Elements[0] has the same first font and tab as the final state, but its
// second font is Arial.
TEST(FormReader, fixture_stateAndFontsInForce) {
    FixtureRead f;
    EXPECT_EQ(f.doc.State.Background, RGBColor(192, 192, 192));
    EXPECT_EQ(f.doc.State.Fonts[0].Name, "TIMES NEW ROMAN");
    EXPECT_EQ(f.doc.State.Fonts[0].Size, 14);
    EXPECT_EQ(f.doc.State.Fonts[0].Color, RGBColor(0, 0, 128));
    EXPECT_EQ(f.doc.State.Tabs[2], 113);
    EXPECT_EQ(f.doc.State.BeforeCommand, "prepare.exe tank");
    EXPECT_EQ(f.doc.Elements[0].Fonts[0].Name, "TIMES NEW ROMAN");
    EXPECT_EQ(f.doc.Elements[0].Tabs[2], 113);
    EXPECT_EQ(f.doc.Elements[0].Fonts[1].Name, "Arial");
}

TEST(FormReader, fixture_fieldsAndLists) {
    FixtureRead f;
    const auto& d = f.doc;
    EXPECT_EQ(d.Elements[0].Label, "     ***** UNIT 3 TYPE 1 COLLECTOR *****");
    EXPECT_FALSE(d.Elements[0].Field);
    // A text line has no Field, while Elements[1] carries text, a maximum length of 20 and help
    // number 12.
    ASSERT_TRUE(d.Elements[1].Field);
    EXPECT_EQ(d.Elements[1].Field->Text, "Demo plant");
    EXPECT_EQ(d.Elements[1].Field->MaxLength, 20);
    EXPECT_EQ(d.Elements[1].HelpNumber, 12);

    // Name is the text before "=" in the deck line, and CommandLine is the "*|" line that
    // describes it. The field shows 25.4 in the primary unit m^2. The APPLINK1 in the command line
    // gives a button with Link 1.
    const TFormElement& area = d.Elements[3];
    EXPECT_EQ(area.Name, "AREA");
    EXPECT_EQ(area.DeckLine, "AREA= 2.5400000000000E+01");
    EXPECT_EQ(area.CommandLine, "*|Collector area|m^2|ft^2|0|10.764|0|100.0|3|APPLINK1|notes.txt");
    EXPECT_EQ(area.Field->Text, "25.4");
    EXPECT_EQ(area.PrimaryUnit, "m^2");
    EXPECT_EQ(area.SecondaryUnit, "ft^2");
    EXPECT_EQ(area.HelpNumber, 3);
    ASSERT_TRUE(area.Button);
    EXPECT_EQ(area.Button->Link, 1);
    // The trailing spaces of the label are kept.
    EXPECT_EQ(d.Elements[4].Label, "Tilt angle     ");
    EXPECT_EQ(d.Elements[4].Field->Text, "45");

    // SelectedIndex is zero-based: index 6 of the twelve month names is July.
    const TListData& month = *d.Elements[5].List;
    EXPECT_TRUE(month.Visible);
    EXPECT_EQ(month.Items.size(), 12u);
    EXPECT_EQ(month.Items[6], "July");
    EXPECT_EQ(month.SelectedIndex, 6);
    // The days list is hidden and has no label, but its Value of 31 is still read.
    const TFormElement& days = d.Elements[6];
    EXPECT_FALSE(days.List->Visible);
    EXPECT_EQ(days.Label, "");
    EXPECT_EQ(days.List->Value, "31");

    // In assign mode the element is named ASSIGN and keeps logical unit 10. The writer test turns
    // choosing Oslo into "ASSIGN oslo.dat 10", so each item stands for a file.
    const TFormElement& weather = d.Elements[18];
    EXPECT_TRUE(weather.List->AssignMode);
    EXPECT_EQ(weather.Name, "ASSIGN");
    EXPECT_EQ(weather.List->LogicalUnit, 10);
    EXPECT_EQ(weather.List->Items, (std::vector<std::string>{"Berlin", "Madrid", "Oslo"}));
    EXPECT_EQ(weather.List->SelectedIndex, 1);

    const TFormElement& sched = d.Elements[14];
    EXPECT_EQ(sched.FileField->FileName, "\"weekday sched.dat\"");
    EXPECT_EQ(sched.FileField->LogicalUnit, 12);
    EXPECT_EQ(sched.Label, "Schedule file");
    EXPECT_EQ(sched.Group, 13);
    EXPECT_TRUE(sched.InGroup);
}

TEST(FormReader, fixture_pictures) {
    FixtureRead f;
    // The size comes from the FixedPictures map entry for plant.bmp.
    const TPictureData& plant = *f.doc.Elements[15].Picture;
    EXPECT_EQ(plant.FileName, "plant.bmp");
    EXPECT_FALSE(plant.Transparent);
    EXPECT_EQ(plant.Size, (PictureSize{320, 200}));
    const TPictureData& panel = *f.doc.Elements[16].Picture;
    EXPECT_EQ(panel.LinkNumber, 2);
    EXPECT_EQ(panel.Alignment, TAlignment::Left);
    const TPictureData& loop = *f.doc.Elements[17].Picture;
    EXPECT_TRUE(loop.IsImage);
    EXPECT_EQ(loop.Alignment, TAlignment::Center);
    EXPECT_EQ(loop.Hint, "Loop");
    // The image map of loop.bmp gives two rectangles, each with a target and a hint.
    ASSERT_EQ(loop.Areas.size(), 2u);
    EXPECT_EQ(loop.Areas[0], (ImageArea{10, 20, 110, 80, "#RESULTS", "Show the results"}));
    EXPECT_EQ(loop.Areas[1], (ImageArea{120, 20, 200, 80, "MANUAL.PDF", "Manual"}));
    // A text picture keeps its text rather than a file name.
    const TPictureData& text = *f.doc.Elements[19].Picture;
    EXPECT_TRUE(text.TextPicture);
    EXPECT_EQ(text.Text, "Results of the last run");
    EXPECT_EQ(text.Alignment, TAlignment::Right);
}

TEST(FormReader, fixture_groupsBlocksAndInitialStates) {
    FixtureRead f;
    const auto& d = f.doc;
    // Both buttons are checked, for the reasons given in the comments below.
    const TFrameData& opt = *d.Elements[7].Frame;
    ASSERT_EQ(opt.Buttons.size(), 2u);
    EXPECT_TRUE(opt.Buttons[0].Checked); // TANK is active
    EXPECT_TRUE(opt.Buttons[1].Checked); // AUX is inactive and the name has "_"
    EXPECT_EQ(opt.Buttons[1].LineNumber, 21);
    EXPECT_TRUE(d.Elements[8].Frame->Visible);
    EXPECT_EQ(d.Elements[8].Frame->BeforeCommand, "prepare.exe tank");
    EXPECT_EQ(d.Elements[8].Frame->Color, RGBColor(200, 220, 255));
    // Group 10 is inactive and hidden, which is also the only entry in InitialChanges.
    EXPECT_FALSE(d.Elements[10].Frame->Active);
    EXPECT_FALSE(d.Elements[10].Frame->Visible);
    EXPECT_EQ(d.Elements[11].DeckLine, "POWER= 2.0000000000000E+03");
    // The deck value 2000 is shown in exponent form with four decimals.
    EXPECT_EQ(d.Elements[11].Field->Text, "2.0000E+03");
    const TFrameData& load = *d.Elements[12].Frame;
    EXPECT_FALSE(load.Buttons[0].Checked);
    EXPECT_TRUE(load.Buttons[1].Checked);
    EXPECT_TRUE(load.Buttons[1].Marked);
    EXPECT_TRUE(d.Elements[13].Frame->Visible);
    // InitialChanges lists the group visibility changes the reading made: only group 10 was turned
    // off.
    EXPECT_EQ(f.result.InitialChanges, (std::vector<GroupChange>{{10, false}}));
    // Reading alone leaves the document unchanged.
    EXPECT_FALSE(d.DCKChanged());
}

// Names are kept as written, quotes included; the last one is an absolute path in the temporary
// directory.
TEST(FormReader, fixture_assignedOutputFiles) {
    FixtureRead f;
    EXPECT_EQ(f.result.AssignedOutputFiles,
              (std::vector<std::string>{"\"weekday sched.dat\"", "weather.dat", f.dir.File("PLANT.OUT")}));
}

TEST(FormReader, fixture_secondaryUnits) {
    FixtureRead f(SecondaryUnits);
    // The shown value is (value + 0) × 10.764 from the command line: 25.4 × 10.764 = 273.4056,
    // which the one decimal of "100.0" turns into 273.4. Value stays in the primary unit.
    EXPECT_EQ(f.doc.Elements[3].Field->Text, "273.4"); // 25.4 m^2 in ft^2, one decimal
    EXPECT_EQ(f.doc.Elements[3].Field->Value, 25.4L);
}

TEST(FormReader, previousLine_skipsEmptyLinesAndDisabledPrefix) {
    TempDir dir;
    // The deck line of a describing command is the nearest earlier line that is not empty. For a
    // "*|#" line, that prefix is removed first.
    ReadDoc r({"AREA=1", "", "", "*|Area|m|m|0|1|0|10|", "*|#FLOW = 3", "*|#*|Flow|kg|kg|0|1|0|10|"});
    ASSERT_EQ(r.Result.InputError, 0) << r.Message();
    ASSERT_EQ(r.Doc.Elements.size(), 2u);
    EXPECT_EQ(r.El(0).LineNumber, 1);
    EXPECT_EQ(r.El(1).LineNumber, 5);
    EXPECT_EQ(r.El(1).DeckLine, "FLOW = 3");
    EXPECT_EQ(r.El(1).Name, "FLOW ");
}

TEST(FormReader, longDeckLine_isCutForTheElement) {
    TempDir dir;
    // The line is 6 + 294 + 1 = 301 characters. Only the first 255 are kept, so the trailing 9 is
    // lost and the value read is 1.
    const std::string deck = "AREA=1" + std::string(294, ' ') + "9";
    ReadDoc r({deck, "*|Area|m|m|0|1|0|10|"});
    ASSERT_EQ(r.Result.InputError, 0) << r.Message();
    EXPECT_EQ(r.El(0).DeckLine, deck.substr(0, 255));
    EXPECT_EQ(r.El(0).Field->Text, "1");
}

TEST(FormReader, valueNotANumber_showsTheDeckText) {
    TempDir dir;
    // A value that is not a number is no error: the field shows the deck text without the leading
    // space, and ValueKnown stays false.
    ReadDoc r({"AREA= big", "*|Area|m|m|0|1|0|10|"});
    ASSERT_EQ(r.Result.InputError, 0);
    EXPECT_EQ(r.El(0).Field->Text, "big");
    EXPECT_FALSE(r.El(0).Field->ValueKnown);
}

// SelectLine is the line the result should point at. It stays 0 unless a case sets it.
struct ReaderErrorCase {
    std::vector<std::string> Lines;
    std::string Message;
    int SelectLine = 0;
};

TEST(FormReader, errorsStopTheReading) {
    std::vector<std::string> manyTabs;
    // Twenty tab windows are accepted, as the test below shows, so the opening line of the 21st
    // gives the error.
    for (int i = 1; i <= 21; ++i) {
        manyTabs.push_back("*|<TABWINDOW NAME=\"T" + std::to_string(i) + "\">");
        manyTabs.push_back("*|</TABWINDOW>");
    }
    // In the messages that contain "\r", the parts are the preceding deck line and the command.
    // With no preceding line the middle part is empty, and a "*|*" title line counts as the
    // preceding line. A missing picture selects the line of its command: 2 or 3.
    const ReaderErrorCase cases[] = {
        {{"*|[A", "*|[B", "*|]"}, "Line 2.  Groups cannot be nested."},
        {{"*", "*|]"}, "Line 2.  Group close command encountered with no open group."},
        {{"*|{A", "X=1", "*|}"}, "Error in line 2.  Checkbox command expected."},
        {{"*|{A", "*|x|NOPE", "*|}"}, "Group NOPE is not defined."},
        {{"*|[A", "*|<TABWINDOW NAME=\"T\">"}, "The *|<TabWindow> command can not be placed within a group"},
        {{"*|<TABWINDOW NAME=\"T\">", "*|<TABWINDOW NAME=\"U\">"},
         "Tab windows cannot be nested.  Tab window T has not been closed"},
        {{"*|<TABWINDOW NAME=\"T\">", "*|[A", "*|</TABWINDOW>"},
         "The *|</TabWindow> command can not be placed within a group"},
        {{"*|</TABWINDOW>"}, "The *|</TabWindow> command is misplaced as there is not an open tab window"},
        {manyTabs, "***Input Error***   *|<TABWINDOW NAME=\"T21\">"},
        {{"M=1", "*|<Month|nofile.dat|1|2|0"}, "nofile.dat was not found"},
        {{"A=1", "*|A|m|m|0|1|0|q|"}, "****Input Error****\rA=1\r*|A|m|m|0|1|0|q|"},
        {{"*|A|m|m|0|1|0|1|"}, "****Input Error****\r\r*|A|m|m|0|1|0|1|"},
        {{"*|*Title", "*|A|m|m|0|1|0|1|"}, "****Input Error****\r*|*Title\r*|A|m|m|0|1|0|1|"},
        {{"*", "*|<PICTURE> none.bmp"}, "Figure file none.bmp was not found", 2},
        {{"*", "*", "*|<IMG SRC=\"none.bmp\">"}, "Figure file none.bmp was not found", 3},
        {{"*|<COLOR1> PINK", "*|*x"}, "***Unrecognized color***   *|<COLOR1> PINK"},
        {{"*|#*|<FONT5> x"}, "***Input Error***   *|<FONT5> x"},
    };
    for (const auto& c : cases) {
        // Each case gets its own directory, so files from one case cannot affect the next.
        TempDir dir;
        ReadDoc r(c.Lines);
        EXPECT_EQ(r.Result.InputError, 100) << c.Message;
        ASSERT_EQ(r.Result.Messages.size(), 1u) << c.Message;
        EXPECT_EQ(r.Message(), c.Message);
        EXPECT_EQ(r.Result.SelectLine, c.SelectLine) << c.Message;
    }
}

TEST(FormReader, missingGroupClose_noBeep) {
    TempDir dir;
    // The missing group close is found only at the end of the file. It still sets InputError 100,
    // but without a beep.
    ReadDoc r({"*|[A", "*|*Title"});
    EXPECT_EQ(r.Result.InputError, 100);
    EXPECT_EQ(r.Message(), "This file is missing a group close command.");
    EXPECT_FALSE(r.Result.Messages[0].Beep);
}

TEST(FormReader, messagesThatDoNotStop) {
    TempDir dir;
    ReadDoc r({"* a", "* b", "* c", "* d", "* e", "*QUIVAR", "*|<BACKGROUND> PINK", "*|*Title"}, "P.QVD");
    EXPECT_EQ(r.Result.InputError, 0);
    ASSERT_EQ(r.Result.Messages.size(), 2u);
    EXPECT_EQ(r.Result.Messages[0].Text, MissingMarkerMessage("P.QVD"));
    EXPECT_EQ(r.Result.Messages[0].Kind, MessageKind::Information);
    EXPECT_EQ(r.Result.Messages[1].Text, "***Unrecognized color***   *|<BACKGROUND> PINK");
    EXPECT_EQ(r.Doc.Elements.size(), 1u);

    // With the marker on the first line, even in lower case, no message is given.
    ReadDoc marked({"*quivar", "*|*Title"}, "M.QVD");
    EXPECT_TRUE(marked.Result.Messages.empty());
}

TEST(FormReader, cannotOpen_reportsAndKeepsErrorFlag) {
    TempDir dir;
    TFormDocument doc;
    FixedPictures pictures;
    ReadOptions o;
    o.Pictures = &pictures;
    // The name is passed in quotes, and the message quotes it the same way. OpenFailed is set
    // while InputError stays 0, and no element is read.
    const auto r = ReadFormDocument("\"" + dir.File("none.qvd") + "\"", doc, o);
    EXPECT_TRUE(r.OpenFailed);
    EXPECT_EQ(r.InputError, 0);
    ASSERT_EQ(r.Messages.size(), 1u);
    EXPECT_EQ(r.Messages[0].Text, "Error 2.  Cannot open file \"" + dir.File("none.qvd") + "\".");
    EXPECT_TRUE(doc.Elements.empty());
}

TEST(FormReader, tabWindows_mainAndReusedNames) {
    TempDir dir;
    // A tab window named "main" adds to page 0. "EXTRA" reopens the page first named "Extra",
    // because names compare without case, so there are only two pages and the first spelling is
    // kept.
    ReadDoc r({"*|*A", "*|<TABWINDOW NAME=\"Extra\">", "*|*B", "*|</TABWINDOW>",
               "*|<TABWINDOW NAME=\"main\">", "*|*C", "*|</TABWINDOW>", "*|<TABWINDOW NAME=\"EXTRA\">",
               "*|*D", "*|</TABWINDOW>", "*|*E"});
    ASSERT_EQ(r.Result.InputError, 0) << r.Message();
    ASSERT_EQ(r.Doc.Pages.size(), 2u);
    EXPECT_EQ(r.Doc.Pages[0].Elements, (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(r.Doc.Pages[1].Elements, (std::vector<int>{1, 3}));
    EXPECT_EQ(r.Doc.Pages[1].Name, "Extra");
}

TEST(FormReader, twentyTabWindowsAreAccepted) {
    TempDir dir;
    std::vector<std::string> lines;
    for (int i = 1; i <= 20; ++i) {
        lines.push_back("*|<TABWINDOW NAME=\"T" + std::to_string(i) + "\">");
        lines.push_back("*|</TABWINDOW>");
    }
    ReadDoc r(lines);
    EXPECT_EQ(r.Result.InputError, 0);
    // Twenty tab windows plus the main page give 21 pages.
    EXPECT_EQ(r.Doc.Pages.size(), 21u);
}

TEST(FormReader, emptyGroupTakesNoRoom_radioWithoutMarkKeepsLastItem) {
    TempDir dir;
    // Item b names "_G1", but with no "//checked" mark the last item, c, becomes the checked one.
    // So no rule hides anything, and G1 and G2 both stay visible.
    ReadDoc r({"*|[E|Empty", "*|]", "*|(R", "*|a|G1", "*|b|_G1", "*|c|G2", "*|)", "*|[G1", "*|*x", "*|]",
               "*|[G2", "*|*y", "*|]"});
    ASSERT_EQ(r.Result.InputError, 0) << r.Message();
    EXPECT_TRUE(r.El(0).Frame->Empty);
    EXPECT_TRUE(r.El(0).Frame->Visible); // nothing hid it: its lines stay on
    const auto& items = r.El(1).Frame->Buttons;
    EXPECT_EQ(items.size(), 3u);
    EXPECT_FALSE(items[0].Checked);
    EXPECT_FALSE(items[1].Checked);
    EXPECT_TRUE(items[2].Checked);
    EXPECT_TRUE(r.Result.InitialChanges.empty()); // no rule applied: both groups stay shown
    EXPECT_TRUE(r.El(2).Frame->Visible);
}

TEST(FormReader, lastMarkedRadioItemWins_inGroupToo) {
    TempDir dir;
    // Both items carry a mark, and the later one, b, wins even inside the OUTER group.
    ReadDoc r({"*|[OUTER", "*|(R|Choice", "*|a|A//checked", "*|b|_A//checked", "*|)", "*|]", "*|[A", "*|*x",
               "*|]"});
    ASSERT_EQ(r.Result.InputError, 0) << r.Message();
    const auto& items = r.El(1).Frame->Buttons;
    EXPECT_FALSE(items[0].Checked);
    EXPECT_TRUE(items[1].Checked);
    EXPECT_FALSE(r.El(3).Frame->Visible); // shown by the first mark, hidden by the last
}

TEST(FormReader, checkBox_groupDefinedOnlyOnOtherPage) {
    TempDir dir;
    // FAR exists only as disabled lines inside the tab window. Its button is therefore unchecked,
    // and the group stays hidden.
    ReadDoc r({"*|{C", "*|Other page|FAR", "*|}", "*|<TABWINDOW NAME=\"T\">", "*|#*|[FAR|Far", "*|#*|*x",
               "*|#*|]", "*|</TABWINDOW>"});
    ASSERT_EQ(r.Result.InputError, 0) << r.Message();
    // The state comes from the group wherever it is, but the click acts only on the own page and Main.
    EXPECT_FALSE(r.El(0).Frame->Buttons[0].Checked);
    EXPECT_FALSE(r.El(1).Frame->Visible); // disabled, and no rule reaches it: it stays off
}

TEST(FormReader, groupNamesCompareWithoutCase) {
    TempDir dir;
    // The button's "tank" matches the group "TANK " despite the different case and the space
    // before the bar.
    ReadDoc r({"*|{C", "*|Tank|tank", "*|}", "*|#*|[TANK | Storage", "*|#*|*x", "*|#*|]"});
    ASSERT_EQ(r.Result.InputError, 0) << r.Message();
    EXPECT_FALSE(r.El(0).Frame->Buttons[0].Checked);
    EXPECT_FALSE(r.El(1).Frame->Visible);
}

TEST(FormReader, beforeAfterInsideGroupBelongToTheGroup) {
    TempDir dir;
    // The AFTER command inside the group goes to the group's frame and also replaces the
    // document-wide AfterCommand read before it.
    ReadDoc r({"*|<AFTER> report.exe all", "*|[G", "*|<AFTER> report.exe g", "*|*x", "*|]"});
    ASSERT_EQ(r.Result.InputError, 0);
    EXPECT_EQ(r.El(0).Frame->AfterCommand, "report.exe g");
    EXPECT_EQ(r.Doc.State.AfterCommand, "report.exe g");
}

TEST(FormReader, aPictureThatIsAFifoIsAMissingPicture) {
    // Reading the picture must not wait for a writer: the form opens at once and names the picture
    // as it names one that is not there.
    const struct {
        std::vector<std::string> Lines;
        std::string Message;
    } cases[] = {
        {{"*", "*|<PICTURE> pipe.bmp"}, "Figure file pipe.bmp was not found"},
        {{"*", "*|<IMG SRC=\"pipe.bmp\">"}, "Figure file pipe.bmp was not found"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        // The FIFO is made in the working directory, which is the TempDir, so the picture lookup
        // finds it there.
        ASSERT_EQ(mkfifo("pipe.bmp", 0600), 0);
        WriteBytes("F.DCK", CrLf(c.Lines));
        // The read runs on its own thread so the test can time it out instead of blocking forever.
        auto read = std::async(std::launch::async, [&] {
            TFormDocument doc;
            // Without Pictures the reader checks the disk itself, which is what reaches the FIFO.
            ReadOptions o; // the pictures are looked up on disk
            return ReadFormDocument(dir.File("F.DCK"), doc, o);
        });
        if (read.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ADD_FAILURE() << "reading the form waits on the FIFO";
            // A writer that comes and goes lets the stuck read end.
            const int fd = open(dir.File("pipe.bmp").c_str(), O_WRONLY);
            if (fd >= 0)
                close(fd);
        }
        const ReadResult result = read.get();
        ASSERT_EQ(result.Messages.size(), 1u) << c.Message;
        EXPECT_EQ(result.Messages[0].Text, c.Message);
        EXPECT_EQ(result.InputError, 100);
    }
}
