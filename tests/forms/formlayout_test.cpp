#include "formtestutil.h"

#include "formlayout.h"
#include "groupstates.h"

using namespace bramoli;
using namespace formtest;

namespace {

/// Fixed measures: a character is (size - 4) pixels wide, one more when bold; every text is size + 2
/// high. Arial 11 (the canvas font, font slots 2 and 3 by default) is 7 wide and 13 high; the bold
/// slot 1 is 8 wide. The canvas metrics are then: digit width 7, line height 13 + 4 = 17, margin 14,
/// and 80 digit widths are 560.
class FakeMetrics : public TTextMetrics {
public:
    int TextWidth(const TFontSlot& f, std::string_view text) const override {
        return static_cast<int>(text.size()) * (f.Size - 4 + (f.Style.Bold ? 1 : 0));
    }
    int TextHeight(const TFontSlot& f, std::string_view) const override { return f.Size + 2; }
};

const std::string Months = "3\r\nJanuary,1\r\nFebruary,2\r\nMarch,3\r\n";

/// A form with every element kind. Font slot 3 is made 9 points (5 wide, 11 high) so that unit labels
/// show which font they are measured in.
const std::vector<std::string> FixtureLines = {
    "*|*Plant settings",                           // 0 heading, left
    "*|<SIZE3> 9",                                 //
    "AREA=2.0",                                    //
    "*|Area|m2|ft2|0|10.76|0|1000|0|APPLINK|calc", // 1 value input with a button
    "TILT=30",                                     //
    "*|Tilt|deg|deg|0|1|0|90|0",                   // 2 value input
    "MONTH=2",                                     //
    "*|<Month|months.dat|1|2|0",                   // 3 dropdown
    "DAYS=28",                                     //
    "*|<Days|months.dat|0|2|0",                    // 4 hidden dropdown
    "ASSIGN out.dat 10",                           //
    "*|?Output|0",                                 // 5 file input
    "*|<ALIGN1> RIGHT",                            //
    "*|*Right|abc",                                // 6 right-aligned with field
    "*|<ALIGN1> CENTER",                           //
    "*|*Centre|xy",                                // 7 centred with field
    "*|*Title",                                    // 8 centred heading
    "*|<ALIGN1> LEFT",                             //
    "*|[TANK|Tank",                                // 9 group
    "*|*Inside|ab",                                // 10 text line with field in the group
    "VOL=3",                                       //
    "*|Volume|l|gal|0|0.264|0|100|0",              // 11 value input in the group
    "*|]",                                         //
    "*|[EMPTY|Nothing",                            // 12 empty group
    "*|]",                                         //
    "*|{OPT|Options",                              // 13 check-box block
    "*|Tank|TANK",                                 //
    "*|}",                                         //
    "*|(MODE|Mode",                                // 14 radio block
    "*|Small|TANK",                                //
    "*|Large|TANK",                                //
    "*|)",                                         //
    "FLOW=0.5",                                    //
    "*|Flow|kg/s|lb/h|0|7936.6|0|10|0",            // 15 value input
    "*|<PICTURE>panel.bmp LEFT",                   // 16 picture
    "*|<ALIGN1> CENTER",                           //
    "*|[MORE|More",                                // 17 group
    "*|*Mid",                                      // 18 centred heading in the group
    "MON2=3",                                      //
    "*|<Month|months.dat|1|2|0",                   // 19 dropdown in the group
    "*|]",                                         //
    "*|<ALIGN1> LEFT",                             //
    "*|<TABWINDOW NAME=\"Second\">",               //
    "X=1",                                         //
    "*|X value|m|m|0|1|0|10|0",                    // 20 value input on page 1
    "*|</TABWINDOW>",                              //
};

struct Laid {
    /// Laid out with the fake, or with other measures.
    explicit Laid(const std::vector<std::string>& lines, TLayoutOptions options = {},
                  const TTextMetrics* measures = nullptr) {
        WriteBytes("months.dat", Months);
        read.emplace(lines);
        EXPECT_EQ(read->Result.InputError, 0) << read->Message();
        layout = LayoutForm(read->Doc, read->Result.InitialChanges, measures ? *measures : metrics, options);
    }
    const TElementBoxes& B(std::size_t i) const { return layout.Elements.at(i); }
    TempDir dir;
    FakeMetrics metrics;
    std::optional<ReadDoc> read;
    TFormLayout layout;
};

} // namespace

TEST(FormLayout, measures) {
    FakeMetrics m;
    TFontSlot f;
    EXPECT_EQ(GetHeight(m, f), 13);
    EXPECT_EQ(GetWidth(m, f, "abc"), 35); // "abc  "
    f.Style.Bold = true;
    EXPECT_EQ(aveCharWidth(m, f), 8);
    f.Size = 20; // 16 a character, not 52 letters rounded
    EXPECT_EQ(aveCharWidth(m, f), 17);
}

TEST(FormLayout, fixture_everyKindPlacedByTheRules) {
    Laid l(FixtureLines);
    const TFormDocument& doc = l.read->Doc;
    ASSERT_EQ(doc.Elements.size(), 21u);
    ASSERT_TRUE(l.read->Result.InitialChanges.empty());
    EXPECT_EQ(l.layout.Metrics.DigitWidth, 7);
    EXPECT_EQ(l.layout.Metrics.LineHeight, 17);
    EXPECT_EQ(l.layout.Metrics.Margin, 14);

    // Post-processing: groups made FormWidth 560; the button column adds 35. No list or file field
    // reaches further. The right-alignment pass lines up on W = 595 with A = the widest unit label
    // of the page ("kg/s", 4 x 5 = 20): unit labels at 595 - 14 - 20 = 561, fields 561 - 7 - 70 = 484.
    EXPECT_EQ(l.layout.FormWidth, 595);
    EXPECT_EQ(l.layout.ClientWidth, 595 + 14 + 40);
    EXPECT_FALSE(l.layout.Maximized);

    using B = TBox;
    const std::optional<TBox> none;
    struct Row {
        std::size_t Element;
        TBox Label;
        bool LabelVisible;
        std::optional<TBox> Unit, Field, List, FileField, Picture, Frame, Button;
    };
    const Row rows[] = {
        // First element of the page: y 10. Text label 17 high (13 < 17), left M, 560 - 14 wide.
        {0, B{14, 10, 546, 17}, true, none, none, none, none, none, none, none},
        // y = 10 + 13 * 5 / 4 = 26. Label 4 x 7. Field 10 x ave 7 = 70 wide, 13 + 2 high; unit "m2" in
        // slot 3 (2 x 5). The button is moved into the column at FormWidth - 25 - 5 = 565, top 26 - 1,
        // where it would cover the unit labels of its own row (to 571) and of the next ("deg", 42 to 53,
        // to 576): the column moves right to 576.
        {1, B{14, 26, 28, 13}, true, B{561, 26, 10, 11}, B{484, 26, 70, 15}, none, none, none, none,
         B{576, 25, 25, 25}},
        {2, B{14, 42, 28, 13}, true, B{561, 42, 15, 11}, B{484, 42, 70, 15}, none, none, none, none, none},
        // y 58. List: widest item "February" (8 + 2) x 7 + 20 = 90, lined up at
        // 595 - 20 - 21 - 90 + 1 = 465. At 58 - 4 it would cover the bottom of Tilt's field (42 + 15):
        // the dropdown, and everything after it, moves down 3.
        {3, B{14, 61, 35, 13}, true, none, none, B{465, 57, 90, 13}, none, none, none, none},
        // Hidden dropdown: y 77, empty label 0 high, no list.
        {4, B{14, 77, 0, 0}, false, none, none, none, none, none, none, none},
        // After a hidden dropdown y stays 77. Field: GetWidth("out.dat") = 9 x 7 = 63 wide, lined up at
        // 595 - 21 - 63 - 20 + 1 + 14 = 506.
        {5, B{14, 77, 42, 13}, true, none, none, none, B{506, 77, 63, 15}, none, none, none},
        // y 77 + 16 = 93. Right-aligned with field: label GetWidth("Right") = 7 x 8 = 56, field
        // GetWidth("abc") = 40; label at 560 - 56 - 40 = 464, field M after it at 534.
        {6, B{464, 93, 56, 17}, true, none, B{534, 93, 40, 13}, none, none, none, none, none},
        // y 109. Centred with field: label 64, field 32, label at (560 - 96) / 2 = 232, field 232+64+14.
        {7, B{232, 109, 64, 17}, true, none, B{310, 109, 32, 13}, none, none, none, none, none},
        // y 125. Centred heading: left M, made FormWidth - 14 - 1 = 580 wide by the pass.
        {8, B{14, 125, 580, 17}, true, none, none, none, none, none, none, none},
        // Group: y = 125 + 17 + 8 = 150, frame top 150 + 8 = 158; height 24 + 21 + 18 + 5 = 68.
        // Placeholder at the bottom edge - line height, inside the frame.
        {9, B{-100, 51, 10, 17}, false, none, none, none, none, none, B{14, 158, 595, 68}, none},
        // In the group: label top 24, group + 17 * 5 / 4 = 21; the label is as wide as "Inside|ab"
        // (9 x 8); field at (6 + 1) x 8 + 14 = 70, GetWidth("ab") = 32.
        {10, B{14, 24, 72, 17}, true, none, B{70, 24, 32, 13}, none, none, none, none, none},
        // Label top 45, group + (13 + 2) * 5 / 4 = 18; lined up like those outside the group.
        {11, B{14, 45, 42, 13}, true, B{561, 45, 5, 11}, B{484, 45, 70, 15}, none, none, none, none, none},
        // Empty group: 0 high, hidden; its top from y = 45 + 17 + 8 + 158 + 8 = 236, + 8.
        {12, B{-100, -17, 10, 17}, false, none, none, none, none, none, B{14, 244, 595, 0}, none},
        // Check-box block: y = 236 as if the empty group were not there; top + max(0, 2 x (13 - 17)).
        // Height 5 + (19 + 3) x 1 + 24 = 51; placeholder at 287 - 17.
        {13, B{-100, 270, 10, 17}, false, none, none, none, none, none, B{14, 236, 595, 51}, none},
        // Radio block: y = 270 + 17 + 8 = 295; height 5 + 22 x 2 + 24 = 73.
        {14, B{-100, 351, 10, 17}, false, none, none, none, none, none, B{14, 295, 595, 73}, none},
        // After a block: y = 351 + 13 * 5 / 4 (placeholder in the canvas font) = 367 would put the label
        // on the frame's last pixel row (295 + 73): it moves down 1. "kg/s" 20 wide.
        {15, B{14, 368, 28, 13}, true, B{561, 368, 20, 11}, B{484, 368, 70, 15}, none, none, none, none,
         none},
        // Picture: y = 368 + 17 + 8 = 393; LEFT: 5 from the edge; placeholder at 393 + 48 - 17.
        {16, B{-100, 424, 10, 17}, false, none, none, none, none, B{5, 393, 64, 48}, none, none},
        // Group after the picture: y = 424 + 25 = 449, frame at 457; 24 + 21 + 17 + 5 = 67.
        {17, B{-100, 50, 10, 17}, false, none, none, none, none, none, B{14, 457, 595, 67}, none},
        // Centred heading in a group: left M, width by the pass.
        {18, B{14, 24, 580, 17}, true, none, none, none, none, none, none, none},
        // Dropdown in the group: label 13 high, group + 13 * 4 / 3 = 17; list at label top - 4.
        {19, B{14, 45, 35, 13}, true, none, none, B{465, 41, 90, 13}, none, none, none, none},
        // Page 1 starts at y 10; A there is "m" (5): unit 595 - 14 - 5 = 576, field 576 - 7 - 70.
        {20, B{14, 10, 49, 13}, true, B{576, 10, 5, 11}, B{499, 10, 70, 15}, none, none, none, none, none},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("element " + std::to_string(r.Element));
        const TElementBoxes& b = l.B(r.Element);
        EXPECT_EQ(b.Label, r.Label);
        EXPECT_EQ(b.LabelVisible, r.LabelVisible);
        EXPECT_EQ(b.UnitLabel, r.Unit);
        EXPECT_EQ(b.Field, r.Field);
        EXPECT_EQ(b.List, r.List);
        EXPECT_EQ(b.FileField, r.FileField);
        EXPECT_EQ(b.Picture, r.Picture);
        EXPECT_EQ(b.Frame, r.Frame);
        EXPECT_EQ(b.Button, r.Button);
    }
    // Block items: left 10, h = 13 + 6 = 19, top 11 / 2 + k x 19 - 19 / 4, (caption + 5) x 7 wide.
    EXPECT_EQ(l.B(13).Items, (std::vector<TBox>{{10, 20, 63, 19}}));
    EXPECT_EQ(l.B(14).Items, (std::vector<TBox>{{10, 20, 70, 19}, {10, 39, 70, 19}}));
    EXPECT_EQ(l.B(6).LabelAlignment, TAlignment::Left);
    EXPECT_EQ(l.B(8).LabelAlignment, TAlignment::Center);
    // Scroll ranges: the main page's lowest bottom is the frame of MORE (457 + 67) + 10; page 1 is
    // 25 below its only label's top.
    EXPECT_EQ(l.layout.ScrollRange, (std::vector<int>{534, 35}));
    // Rooms: from a frame's top to the top of what follows it (TANK: the block at 236, as the empty
    // group takes none), or its height + 12 for the last.
    EXPECT_EQ(l.B(9).Room, 236 - 158);
    EXPECT_EQ(l.B(13).Room, 295 - 236);
    EXPECT_EQ(l.B(14).Room, 368 - 295);
    EXPECT_EQ(l.B(17).Room, 67 + 12);
    EXPECT_EQ(ScrollRangeOf(l.layout, doc, 1), 10 + 23);
}

TEST(FormLayout, hidingAndShowingAGroup_movesWhatFollowsAndPutsItBack) {
    Laid l(FixtureLines);
    TFormDocument& doc = l.read->Doc;
    const TFormLayout before = l.layout;

    const auto hidden = HideGroup(doc, "TANK", 0);
    ASSERT_TRUE(hidden);
    ApplyGroupChange(l.layout, doc, *hidden);
    // TANK takes the room from its top to the block's (236 - 158 = 78): everything from it on that is
    // outside a group moves up by that, and the block stands where TANK stood.
    EXPECT_EQ(l.B(1), before.Elements[1]);
    EXPECT_EQ(l.B(8), before.Elements[8]);
    EXPECT_EQ(l.B(9).Frame->Top, 158 - 78);
    EXPECT_EQ(l.B(10), before.Elements[10]); // placed in the frame
    EXPECT_EQ(l.B(13).Frame->Top, 158);
    EXPECT_EQ(l.B(13).Items, before.Elements[13].Items);
    EXPECT_EQ(l.B(15).Label.Top, 368 - 78);
    EXPECT_EQ(l.B(15).Field->Top, 368 - 78);
    EXPECT_EQ(l.B(15).UnitLabel->Top, 368 - 78);
    EXPECT_EQ(l.B(16).Picture->Top, 393 - 78);
    EXPECT_EQ(l.B(17).Frame->Top, 457 - 78);
    EXPECT_EQ(l.B(19), before.Elements[19]);
    EXPECT_EQ(l.B(20), before.Elements[20]); // another page
    EXPECT_EQ(l.layout.ScrollRange[0], 534 - 78);
    EXPECT_EQ(ScrollRangeOf(l.layout, doc, 0), 534 - 78);

    const auto shown = ShowGroup(doc, "TANK", 0);
    ASSERT_TRUE(shown);
    ApplyGroupChange(l.layout, doc, *shown);
    EXPECT_EQ(l.layout.Elements, before.Elements);
    EXPECT_EQ(l.layout.ScrollRange, before.ScrollRange);
}

TEST(FormLayout, emptyGroup_takesNoRoom) {
    const std::vector<std::string> with = {
        "A=1", "*|A|m|m|0|1|0|10|0", "*|[NONE|None", "*|]",      "*|*Heading",
        "B=2", "*|B|m|m|0|1|0|10|0", "*|{O|Opts",    "*|Show|O", "*|}"};
    std::vector<std::string> without = with;
    without.erase(without.begin() + 2, without.begin() + 4);
    Laid a(with);
    Laid b(without);
    // Heading, value input and block sit exactly where they sit without the empty group.
    for (std::size_t i : {1u, 2u, 3u}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(a.B(i + 1), b.B(i));
    }
    EXPECT_EQ(a.B(1).Frame->Height, 0);
    EXPECT_EQ(a.layout.ScrollRange, b.layout.ScrollRange);
    // Showing or hiding it moves nothing.
    const TFormLayout before = a.layout;
    ApplyGroupChange(a.layout, a.read->Doc, GroupChange{1, false});
    ApplyGroupChange(a.layout, a.read->Doc, GroupChange{1, true});
    EXPECT_EQ(a.layout.Elements, before.Elements);
    EXPECT_EQ(a.layout.ScrollRange, before.ScrollRange);
}

TEST(FormLayout, rightAlignment_edgeByFormWidthOrEightyDigits) {
    const std::vector<std::string> two = {"A=1", "*|Alpha|m|m|0|1|0|10|0", "B=2", "*|B|cm|cm|0|1|0|10|0"};
    auto with = [&](std::vector<std::string> front, std::string tail = "") {
        front.insert(front.end(), two.begin(), two.end());
        front.back() += tail;
        return front;
    };
    const struct {
        const char* Name;
        std::vector<std::string> Lines;
        std::size_t Element;
        int FieldLeft, UnitLeft, FormWidth;
    } cases[] = {
        // Nothing sets FormWidth: W = 560, A = "cm" (2 x 7); unit 560 - 14 - 14, field unit - 7 - 70.
        {"no width", with({}), 0, 455, 532, -1},
        // Only the button column: FormWidth 560 + 35, the fields still line up on 560.
        {"button column", with({}, "|APPLINK|x"), 0, 455, 532, 595},
        // A centred picture 320 wide sets FormWidth to its right edge, (560 - 320) / 2 + 14 + 320:
        // W = 454.
        {"picture", with({"*|<PICTURE>plant.bmp"}), 1, 349, 426, 454},
        // TAB2 other than automatic: after the label, or at TAB2; not lined up. After the label is
        // (5 + 1) x 7 = 42, which would cover its last letter (14 + 5 x 7): field and unit label move 7.
        {"TAB2 DEF", with({"*|<TAB2> DEF"}), 0, 49, 126, -1},
        {"TAB2 200", with({"*|<TAB2> 200"}), 0, 200, 277, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Laid l(c.Lines);
        EXPECT_EQ(l.B(c.Element).Field->Left, c.FieldLeft);
        EXPECT_EQ(l.B(c.Element).UnitLabel->Left, c.UnitLeft);
        EXPECT_EQ(l.layout.FormWidth, c.FormWidth);
    }
}

TEST(FormLayout, narrowScreen_maximisesWithoutLiningUp) {
    TLayoutOptions o;
    o.ScreenWidth = 640;
    Laid l(FixtureLines, o);
    EXPECT_TRUE(l.layout.Maximized);
    EXPECT_EQ(l.layout.ClientWidth, 0);
    // Where the building rules put them: field at (4 + 1) x 7 = 35 (moved to 42, the label's right
    // edge, 14 + 4 x 7, which it would cover), unit label ave 5 behind it, the list at (5 + 2) x 7,
    // the file field after the label, the heading as wide as the window's client area.
    EXPECT_EQ(l.B(1).Field->Left, 42);
    EXPECT_EQ(l.B(1).UnitLabel->Left, 117);
    EXPECT_EQ(l.B(3).List->Left, 49);
    EXPECT_EQ(l.B(5).FileField->Left, 70);
    EXPECT_EQ(l.B(8).Label.Width, 800 - 14 - 1);
    EXPECT_EQ(l.B(1).Button->Left, 565); // the button column does not depend on the screen
}

TEST(FormLayout, initialStates_uncheckedBoxHidesGroupAndLiftsWhatFollows) {
    Laid l({"*|{OPT|Options", "*|Aux|AUX", "*|}", "*|#*|[AUX|Aux", "V=1", "*|V|m|m|0|1|0|10|0", "*|]", "W=2",
            "*|W|m|m|0|1|0|10|0"});
    TFormDocument& doc = l.read->Doc;
    ASSERT_EQ(l.read->Result.InitialChanges, (std::vector<GroupChange>{{1, false}}));
    // Block at 10, 51 high, placeholder at 44. Group: y = 44 + 25, frame at 77, 24 + 18 + 5 = 47 high.
    // W laid out shown: y = 24 + 16 + 77 + 17 = 134; hidden AUX lifts it by its room, from its top to
    // W's: 57. W then stands where AUX stood.
    EXPECT_EQ(l.B(0).Frame->Top, 10);
    EXPECT_EQ(l.B(1).Frame, (TBox{14, 77 - 57, 560, 47}));
    EXPECT_EQ(l.B(2).Label.Top, 24);
    EXPECT_EQ(l.B(3).Label.Top, 77);
    // The hidden frame does not count: W's label bottom 77 + 13, + 10.
    EXPECT_EQ(l.layout.ScrollRange[0], 100);

    const auto shown = CheckBoxClicked(doc, 0, 0, true, 0);
    ASSERT_EQ(shown.size(), 1u);
    ApplyGroupChange(l.layout, doc, shown[0]);
    EXPECT_EQ(l.B(1).Frame->Top, 77);
    EXPECT_EQ(l.B(3).Label.Top, 134);
    EXPECT_EQ(l.layout.ScrollRange[0], 100 + 57);
    EXPECT_EQ(ScrollRangeOf(l.layout, doc, 0), 134 + 13 + 10);
}

TEST(FormLayout, pictureInGroup_growsTheGroupAndSetsTheCursor) {
    Laid l({"*|[G|G", "*|<PICTURE>panel.bmp", "*|]", "X=1", "*|X|m|m|0|1|0|10|0"});
    // Frame at 10 + 8. The group grows by 48 + 17; the picture's top is 89 - 48 - 8; centred:
    // (560 - 64) / 2 + 14. Closed: 89 + 5.
    EXPECT_EQ(l.B(0).Frame, (TBox{14, 18, 560, 94}));
    EXPECT_EQ(l.B(1).Picture, (TBox{262, 33, 64, 48}));
    // After it: placeholder top (33 + 48 - 17) + 13 * 5 / 4 + group top 18 + line height 17.
    EXPECT_EQ(l.B(2).Label.Top, 64 + 16 + 18 + 17);
}

TEST(FormLayout, unitLabelFollowsTheUnitSystem) {
    Laid l(FixtureLines);
    TFormDocument& doc = l.read->Doc;
    doc.ConvertUnits(PrimaryUnits, SecondaryUnits);
    ResizeUnitLabel(l.layout, doc, 15, l.metrics);
    EXPECT_EQ(l.B(15).UnitLabel, (TBox{561, 368, 20, 11})); // "lb/h"
    ResizeUnitLabel(l.layout, doc, 1, l.metrics);
    EXPECT_EQ(l.B(1).UnitLabel, (TBox{561, 26, 15, 11})); // "ft2"
}

TEST(FormLayout, textLines_alignmentsTabStopsInAndOutOfGroups) {
    Laid l({"*|[G|G", "*|<ALIGN1> RIGHT", "*|*R", "*|*R2|ab", "*|<ALIGN1> LEFT", "*|<TAB0> 5", "*|*L|x|12",
            "*|]", "*|<TAB0> 0", "*|<ALIGN1> RIGHT", "*|*Right heading", "*|<ALIGN1> LEFT", "*|<TAB1> 300",
            "*|*Tabbed|v"});
    const struct {
        std::size_t Element;
        TBox Label;
        TAlignment Align;
        std::optional<TBox> Field;
    } rows[] = {
        // Frame at 10 + 8. In the group a label is as wide as its whole text ("R": 8) and keeps its
        // alignment; label top 24, the group grows by 17 * 5 / 4 = 21.
        {1, {14, 24, 8, 17}, TAlignment::Right, std::nullopt},
        // Right with field: label GetWidth("R2") = 32, field GetWidth("ab") = 32, label at
        // 560 - 32 - 32, field M after it.
        {2, {496, 45, 32, 17}, TAlignment::Left, TBox{542, 45, 32, 13}},
        // TAB0 5 moves a left label; the field takes "x|12" (help part included): (4 + 2) x 8, at
        // (1 + 1) x 8 + 14 + 5.
        {3, {19, 66, 48, 17}, TAlignment::Left, TBox{35, 66, 48, 13}},
        // After the group: y = 66 + 16 + 18 + 17 / 2 = 108 would put the text on the frame's bottom
        // edge (18 + 92): 2 further down. Right heading without field: left M, 560 - 14.
        {4, {14, 110, 546, 17}, TAlignment::Right, std::nullopt},
        // TAB1 300 places the field; the label stays as wide as 80 digit widths allow.
        {5, {14, 126, 546, 17}, TAlignment::Left, TBox{300, 126, 24, 13}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Element);
        EXPECT_EQ(l.B(r.Element).Label, r.Label);
        EXPECT_EQ(l.B(r.Element).LabelAlignment, r.Align);
        EXPECT_EQ(l.B(r.Element).Field, r.Field);
    }
    EXPECT_EQ(l.B(0).Frame, (TBox{14, 18, 560, 92}));
}

TEST(FormLayout, rightAlignment_fileFieldKeepsClearOfItsLabel) {
    Laid l(
        {"ASSIGN weather.dat 10", "*|?Weather data file of the site|0", "E=1", "*|E|kWh/a|kWh/a|0|1|0|10|0"});
    // The file input makes FormWidth its label's right edge (14 + 29 x 7) + M + GetWidth("weather.dat")
    // = 217 + 14 + 91 = 322. A = "kWh/a" (35). Lined up the field would start at
    // 322 - 21 - 91 - 35 + 1 + 14 = 190, left of the label's right edge + 5: it starts at 222 instead
    // and is 32 narrower.
    EXPECT_EQ(l.layout.FormWidth, 322);
    EXPECT_EQ(l.B(0).FileField, (TBox{222, 10, 59, 15}));
    EXPECT_EQ(l.B(1).UnitLabel->Left, 322 - 14 - 35);
    EXPECT_EQ(l.B(1).Field->Left, 273 - 7 - 70);
}

TEST(FormLayout, blockInGroup_standsBelowTheGroupsContentsAndMovesWithIt) {
    Laid l({"*|[G|G", "*|(R|Radio", "*|One|G", "*|)", "*|]", "X=1", "*|X|m|m|0|1|0|10|0"});
    // The block (5 + 22 + 24 = 51 high) starts at the group's height 24; the group grows by 51 + 8,
    // closes at 83 + 5. After the group: placeholder top (75 - 17) + 16 + group top 18 + 17.
    EXPECT_EQ(l.B(0).Frame, (TBox{14, 18, 560, 88}));
    EXPECT_EQ(l.B(1).Frame, (TBox{14, 24, 560, 51}));
    EXPECT_EQ(l.B(2).Label.Top, 58 + 16 + 18 + 17);
    const TElementBoxes block = l.B(1);
    ApplyGroupChange(l.layout, l.read->Doc, GroupChange{0, false});
    EXPECT_EQ(l.B(1), block);
    // X takes the group's place: the room is from the frame's top to X's, 109 - 18.
    EXPECT_EQ(l.B(2).Label.Top, 18);
}

TEST(FormLayout, rightAlignment_buttonOnATabPageMovesWithItsUnitLabel) {
    Laid l({"*|<TABWINDOW NAME=\"T\">", "A=1", "*|Alpha|m|m|0|1|0|10|0|APPLINK|x", "*|</TABWINDOW>"});
    // Built: field (5 + 1) x 7 = 42, 70 wide; unit label 112 + 7 = 119; button 112 + 7 + 7 + 10 = 136.
    // Lined up on W = 560 with A = 7: unit label 539 (420 further right), field 462; the button keeps
    // its place beside the unit label: 556, right of the unit label's right edge 546.
    EXPECT_EQ(l.B(0).UnitLabel->Left, 539);
    EXPECT_EQ(l.B(0).Field->Left, 462);
    EXPECT_EQ(l.B(0).Button->Left, 556);
}

namespace {

/// What each shown control of a parent (a page, a group, a block) covers, as the fake draws it: labels
/// as wide and high as their text, frames of groups with something in them, every other box whole.
std::map<int, std::vector<std::pair<int, TBox>>> CoveredByParent(const Laid& l) {
    std::map<int, std::vector<std::pair<int, TBox>>> out;
    const TFormDocument& doc = l.read->Doc;
    for (std::size_t i = 0; i < doc.Elements.size(); ++i) {
        const TFormElement& e = doc.Elements[i];
        const TElementBoxes& b = l.B(i);
        const bool inside = e.InGroup && e.Kind != ElementKind::Group;
        const int parent = inside ? e.Group : -1 - e.Page;
        auto& boxes = out[parent];
        const auto add = [&](const std::optional<TBox>& box) {
            if (box && box->Width > 0 && box->Height > 0)
                boxes.emplace_back(static_cast<int>(i), *box);
        };
        if (b.LabelVisible && !e.Label.empty()) {
            const TFontSlot& font = e.Kind == ElementKind::TextLine ? e.Fonts[0] : e.Fonts[1];
            TBox text = b.Label;
            text.Height = std::min(text.Height, l.metrics.TextHeight(font, e.Label));
            if (b.LabelAlignment == TAlignment::Left)
                text.Width = std::min(text.Width, l.metrics.TextWidth(font, e.Label));
            add(text);
        }
        for (const std::optional<TBox>& box :
             {b.UnitLabel, b.Field, b.List, b.FileField, b.Picture, b.Button})
            add(box);
        if (e.Frame && !e.Frame->Empty && e.Frame->Visible)
            add(b.Frame);
    }
    return out;
}

/// The pairs of controls that cover each other, as "element/element".
std::vector<std::string> Covering(const Laid& l) {
    std::vector<std::string> out;
    for (const auto& [parent, boxes] : CoveredByParent(l))
        for (std::size_t a = 0; a < boxes.size(); ++a)
            for (std::size_t b = a + 1; b < boxes.size(); ++b) {
                const TBox& x = boxes[a].second;
                const TBox& y = boxes[b].second;
                if (x.Left < y.Right() && y.Left < x.Right() && x.Top < y.Bottom() && y.Top < x.Bottom())
                    out.push_back(std::to_string(boxes[a].first) + "/" + std::to_string(boxes[b].first));
            }
    return out;
}

/// The fake with drop-down lists as high as a list control is: the text and 8 pixels of frame.
class ListMetrics : public FakeMetrics {
public:
    int ListHeight(const TFontSlot& f) const override { return f.Size + 2 + 8; }
};

} // namespace

TEST(FormLayout, separation_noControlCoversAnother) {
    // The fixture, and a form of rows with buttons, lists and file fields on top of each other's rules.
    const std::vector<std::string> rows = {"A=1",
                                           "*|Alpha|m^2|m^2|0|1|0|10|0|APPLINK|x",
                                           "B=1",
                                           "*|Beta|kg/s|kg/s|0|1|0|10|0|APPLINK|y",
                                           "MONTH=2",
                                           "*|<Month|months.dat|1|2|0|APPLINK|z",
                                           "C=1",
                                           "*|Gamma|m|m|0|1|0|10|0",
                                           "*|[G|G",
                                           "D=1",
                                           "*|Delta|m|m|0|1|0|10|0",
                                           "MON2=3",
                                           "*|<Month|months.dat|1|2|0",
                                           "*|]"};
    for (const auto* lines : {&FixtureLines, &rows}) {
        Laid l(*lines);
        EXPECT_EQ(Covering(l), std::vector<std::string>{});
    }
}

TEST(FormLayout, dropdown_listAsHighAsTheListNeedsBelowTheRowAboveAndAboveTheNext) {
    ListMetrics lists;
    // The picture at the end makes the form wide enough for the fields to line up right of their labels.
    Laid l({"A=1", "*|Alpha|m|m|0|1|0|10|0", "MONTH=2", "*|<Month|months.dat|1|2|0", "B=1",
            "*|Beta|m|m|0|1|0|10|0", "*|<PICTURE>plant.bmp"},
           {}, &lists);
    // Alpha at 10, its field 15 high. The month's label would be at 10 + 16 = 26 and its list, 13 + 8
    // high, at 22: on the field's last 3 pixel rows. The dropdown moves down 3 (label 29, list 25 to
    // 46); Beta would be at 29 + 16 = 45, under the list's last pixel row: 1 further down.
    EXPECT_EQ(l.B(0).Field, (TBox{356, 10, 70, 15}));
    EXPECT_EQ(l.B(1).Label.Top, 29);
    EXPECT_EQ(l.B(1).List, (TBox{337, 25, 90, 21}));
    EXPECT_EQ(l.B(2).Label.Top, 46);
    EXPECT_EQ(l.B(2).Field->Top, 46);
    EXPECT_EQ(Covering(l), std::vector<std::string>{});
}

TEST(FormLayout, picture_theFormReachesTheRightEdgeOfACentredPicture) {
    // plant.bmp is 320 wide: centred on 80 digit widths it stands at (560 - 320) / 2 + 14 = 134, and
    // the form (and the window made from it) reaches its right edge.
    Laid l({"*|<PICTURE>plant.bmp", "*|[G|G", "A=1", "*|A|m|m|0|1|0|10|0", "*|]"});
    EXPECT_EQ(l.B(0).Picture->Left, 134);
    EXPECT_EQ(l.layout.FormWidth, 454);
    EXPECT_EQ(l.B(1).Frame->Width, 454);
    EXPECT_GE(l.layout.ClientWidth, l.B(0).Picture->Right() + l.layout.Metrics.Margin);
}

TEST(FormLayout, groupsShownAndHidden_keepTheGapsBetweenWhatStaysEven) {
    // Three groups and a heading after them; B starts hidden, and the clicks hide A and show B.
    Laid l({"*|{O|Options", "*|A on|A", "*|B on|B", "*|}", "*|[A|A", "X=1", "*|X|m|m|0|1|0|10|0", "*|]",
            "*|#*|[B|B", "*|#Y=1", "*|#*|Y|m|m|0|1|0|10|0", "*|#V=1", "*|#*|V|m|m|0|1|0|10|0", "*|#*|]",
            "*|[C|C", "Z=1", "*|Z|m|m|0|1|0|10|0", "*|]", "*|*After"});
    TFormDocument& doc = l.read->Doc;
    const auto frame = [&](std::size_t i) { return *l.B(i).Frame; };
    // The gaps between the frames that are shown, and before the heading.
    const auto gaps = [&] {
        std::vector<int> out;
        int bottom = frame(0).Bottom();
        for (std::size_t i : {1u, 3u, 6u}) {
            if (doc.Elements[i].Frame->Visible) {
                out.push_back(frame(i).Top - bottom);
                bottom = frame(i).Bottom();
            }
        }
        out.push_back(l.B(8).Label.Top - bottom);
        return out;
    };
    ASSERT_FALSE(doc.Elements[3].Frame->Visible);
    const std::vector<int> asRead = gaps();
    ASSERT_EQ(asRead.size(), 3u);
    for (const auto& [group, shown] :
         std::vector<std::pair<std::string, bool>>{{"A", false}, {"B", true}, {"A", true}, {"B", false}}) {
        SCOPED_TRACE(group + (shown ? " shown" : " hidden"));
        const auto change = shown ? ShowGroup(doc, group, 0) : HideGroup(doc, group, 0);
        ASSERT_TRUE(change);
        ApplyGroupChange(l.layout, doc, *change);
        const std::vector<int> now = gaps();
        // Every gap is one of those the form was read with: the one after the block, between two
        // groups, or before the heading.
        EXPECT_EQ(now.front(), asRead.front());
        EXPECT_EQ(now.back(), asRead.back());
        for (std::size_t k = 1; k + 1 < now.size(); ++k)
            EXPECT_EQ(now[k], asRead[1]);
    }
}
