/*
 * Checks how the visibility of groups and blocks follows check boxes, radio buttons and direct
 * show/hide calls, and how unit conversion rewrites field texts. Each test reads form lines
 * through ReadDoc, checks the states set at reading, then calls the group functions. Those
 * functions report each visibility change as a GroupChange of element index and new visibility,
 * and they mark the document changed. Hiding and showing a group also updates the document's
 * before and after commands. The last test pins the states chosen at reading when the rules for
 * one group disagree.
 */
#include "formtestutil.h"

#include "groupstates.h"

using namespace bramoli;
using namespace formtest;

TEST(GroupStates, checkBox_showsPlainAndHidesReversedNames) {
    TempDir dir;
    // A "_" before a name reverses it. The checked box shows TANK and hides AUX. Elements are
    // counted in file order with group contents included, so TANK is element 1, its line is 2 and
    // AUX is 3.
    ReadDoc r({"*|{OPT|Options", "*|Tank without heater|TANK|_AUX", "*|}", "*|[TANK", "*|*t", "*|]", "*|[AUX",
               "*|*a", "*|]"});
    ASSERT_EQ(r.Result.InputError, 0) << r.Message();
    // Read: TANK is active, so the box is checked and AUX hidden.
    EXPECT_TRUE(r.El(0).Frame->Buttons[0].Checked);
    EXPECT_TRUE(r.El(1).Frame->Visible);
    EXPECT_FALSE(r.El(3).Frame->Visible);
    EXPECT_FALSE(r.Doc.DCKChanged());

    // Unchecking returns the two changes in element order. Each group flips once: TANK is hidden
    // and AUX is shown.
    auto changes = CheckBoxClicked(r.Doc, 0, 0, false, 0);
    EXPECT_EQ(changes, (std::vector<GroupChange>{{1, false}, {3, true}}));
    EXPECT_FALSE(r.El(1).Frame->Visible);
    EXPECT_TRUE(r.El(3).Frame->Visible);
    EXPECT_TRUE(r.Doc.DCKChanged());

    // Checking again flips both back, which shows the rule is applied from the new state rather
    // than toggled blindly.
    changes = CheckBoxClicked(r.Doc, 0, 0, true, 0);
    EXPECT_EQ(changes, (std::vector<GroupChange>{{1, true}, {3, false}}));
}

TEST(GroupStates, radio_selectsOneAndLeavesOtherGroups) {
    TempDir dir;
    ReadDoc r({"*|(R", "*|One|A", "*|Two|B|_A//checked", "*|Three|C", "*|)", "*|[A", "*|*a", "*|]", "*|[B",
               "*|*b", "*|]", "*|[C", "*|*c", "*|]"});
    ASSERT_EQ(r.Result.InputError, 0) << r.Message();
    const auto& items = r.El(0).Frame->Buttons;
    EXPECT_TRUE(items[1].Checked);
    EXPECT_FALSE(r.El(1).Frame->Visible);

    // Selecting "One" shows A, which was hidden because the selected "Two" named "_A".
    auto changes = RadioButtonClicked(r.Doc, 0, 0, 0);
    EXPECT_EQ(changes, (std::vector<GroupChange>{{1, true}}));
    EXPECT_TRUE(items[0].Checked);
    EXPECT_FALSE(items[1].Checked);
    EXPECT_TRUE(r.El(3).Frame->Visible); // B, named only by another item: left as it is
    EXPECT_TRUE(r.Doc.Changed);
}

TEST(GroupStates, groupRule_searchesShownPageThenMain) {
    TempDir dir;
    ReadDoc r({"*|[X|main", "*|*m", "*|]", "*|<TABWINDOW NAME=\"P1\">", "*|[X|page", "*|*p", "*|]",
               "*|</TABWINDOW>", "*|<TABWINDOW NAME=\"P2\">", "*|*q", "*|</TABWINDOW>"});
    ASSERT_EQ(r.Result.InputError, 0) << r.Message();
    // Names match regardless of case, so "x" finds X. With page 1 shown, the group on that page is
    // found first and the main-page group stays visible.
    EXPECT_EQ(HideGroup(r.Doc, "x", 1), (GroupChange{2, false}));
    EXPECT_TRUE(r.El(0).Frame->Visible);
    // Page 2 has no X of its own, so the search falls back to the main page's group at element 0.
    EXPECT_EQ(HideGroup(r.Doc, "X", 2), (GroupChange{0, false}));
    // When a call has no effect, because the state already matches or no group has the name, the
    // result tests false.
    EXPECT_FALSE(HideGroup(r.Doc, "X", 2)); // already hidden
    EXPECT_FALSE(ShowGroup(r.Doc, "NONE", 0));
    EXPECT_EQ(ShowGroup(r.Doc, "X", 0), (GroupChange{0, true}));
    EXPECT_FALSE(ShowGroup(r.Doc, "X", 0));
}

TEST(GroupStates, beforeAndAfterCommandsFollowTheGroups) {
    TempDir dir;
    ReadDoc r({"*|[G", "*|<BEFORE> prepare.exe", "*|<AFTER> RUNX", "*|*g", "*|]"});
    ASSERT_EQ(r.Result.InputError, 0);
    r.Doc.State.BeforeCommand = "OTHER.EXE";
    r.Doc.State.AfterCommand = "KEEP.EXE";
    // Hiding G clears BeforeCommand even though it held another group's command.
    HideGroup(r.Doc, "G", 0);
    EXPECT_EQ(r.Doc.State.BeforeCommand, "");        // emptied: the group has one longer than 4 characters
    EXPECT_EQ(r.Doc.State.AfterCommand, "KEEP.EXE"); // "RUNX" is too short to count
    r.Doc.State.BeforeCommand = "OTHER.EXE";
    HideGroup(r.Doc, "G", 0); // already hidden: the commands are emptied all the same
    EXPECT_EQ(r.Doc.State.BeforeCommand, "");
    // Showing G puts back its own before command. Its 4-character after command still does not
    // count, so AfterCommand is left alone.
    ShowGroup(r.Doc, "G", 0);
    EXPECT_EQ(r.Doc.State.BeforeCommand, "prepare.exe");
    EXPECT_EQ(r.Doc.State.AfterCommand, "KEEP.EXE");
}

TEST(GroupStates, blocksAreGroupsToo) {
    TempDir dir;
    ReadDoc r({"*|{C", "*|Show options|_OPT", "*|}", "*|{OPT|Options", "*|A|C", "*|}"});
    ASSERT_EQ(r.Result.InputError, 0) << r.Message();
    // An active block and a "_" name: the box is unchecked, which shows the block.
    EXPECT_FALSE(r.El(0).Frame->Buttons[0].Checked);
    EXPECT_TRUE(r.El(1).Frame->Visible);
    // Checking the box applies the reversed name "_OPT", so block OPT at element 1 is hidden.
    EXPECT_EQ(CheckBoxClicked(r.Doc, 0, 0, true, 0), (std::vector<GroupChange>{{1, false}}));
    EXPECT_FALSE(r.El(1).Frame->Visible);
}

TEST(GroupStates, convertUnits_roundTripAndUnreadable) {
    TempDir dir;
    ReadDoc r({"T=20", "*|Temp|C|F|17.7778|1.8|0|1000.00|", "X=1", "*|X|m|m|0|1|0|10|"});
    ASSERT_EQ(r.Result.InputError, 0) << r.Message();
    TFieldData& t = *r.Doc.Elements[0].Field;
    // The read value 20 is shown with two decimals, the format of the maximum "1000.00".
    EXPECT_EQ(t.Text, "20.00");
    // Modified is set so the next check can show that conversion clears it.
    t.Modified = true;
    // The second field's text cannot be read as a number, yet the conversion still returns 1.
    r.Doc.Elements[1].Field->Text = "abc";
    EXPECT_EQ(r.Doc.ConvertUnits(1, 2), 1);
    EXPECT_EQ(t.Text, "68.00"); // (20 + 17.7778) * 1.8 = 68.00004
    EXPECT_FALSE(t.Modified);
    EXPECT_EQ(r.Doc.UnitSystem, 2);
    t.Text = "50";
    EXPECT_EQ(r.Doc.ConvertUnits(2, 1), 1);
    EXPECT_EQ(t.Text, "10.00"); // 50 / 1.8 - 17.7778 = 9.999977...
    // Converting to the system already in use returns 0.
    EXPECT_EQ(r.Doc.ConvertUnits(1, 1), 0);
}

TEST(GroupStates, emptyGroup_followsItsRulesAndMovesNothing) {
    TempDir dir;
    // The group holds only a value line, so it is marked Empty.
    ReadDoc r({"*|{C", "*|Use E|E", "*|}", "*|[E", "X=1", "*|]"});
    ASSERT_EQ(r.Result.InputError, 0) << r.Message();
    const TFrameData& e = *r.El(1).Frame;
    EXPECT_TRUE(e.Empty);
    EXPECT_TRUE(e.Visible);
    // An empty group still flips Visible, but CheckBoxClicked reports no change for it.
    EXPECT_TRUE(CheckBoxClicked(r.Doc, 0, 0, false, 0).empty());
    EXPECT_FALSE(e.Visible);
    EXPECT_TRUE(CheckBoxClicked(r.Doc, 0, 0, true, 0).empty());
    EXPECT_TRUE(e.Visible);
}

// A written form reads back as it was written: a group that the rules disagree about keeps the state
// its lines were saved in, and a radio block applies the rule of its selected button only.
TEST(GroupStates, initialStates_disagreeingRulesKeepTheSavedState) {
    // Lines prefixed "*|#*|" are a group saved in its hidden form. In each case a group that the
    // rules disagree about reads back in that saved state.
    const struct {
        const char* Case;
        std::vector<std::string> Lines;
        std::vector<bool> Visible; // per group, in file order
    } cases[] = {
        {"two check boxes, saved shown",
         {"*|{C", "*|Pump and valve|PUMP|VALVE", "*|No pump|Z|_PUMP", "*|}", "*|[PUMP", "*|*p", "*|]",
          "*|#*|[VALVE", "*|#*|*v", "*|#*|]", "*|[Z", "*|*z", "*|]"},
         {true, true, true}},
        {"two check boxes, saved hidden",
         {"*|{C", "*|Valve|VALVE|PUMP", "*|No pump|Z|_PUMP", "*|}", "*|#*|[PUMP", "*|#*|*p", "*|#*|]",
          "*|[VALVE", "*|*v", "*|]", "*|[Z", "*|*z", "*|]"},
         {false, true, true}},
        {"radio block without a mark: its last button's rule",
         {"*|(R", "*|a|A", "*|b|_A", "*|)", "*|[A", "*|*a", "*|]"},
         {false}},
        {"several marks: only the selected button's rule",
         {"*|(R", "*|a|A//checked", "*|b|B//checked", "*|)", "*|#*|[A", "*|#*|*a", "*|#*|]", "*|#*|[B",
          "*|#*|*b", "*|#*|]"},
         {false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        TempDir dir;
        ReadDoc r(c.Lines);
        ASSERT_EQ(r.Result.InputError, 0) << r.Message();
        std::vector<bool> visible;
        // Only Group elements are collected, so blocks and radio blocks add nothing to the list.
        for (const TFormElement& e : r.Doc.Elements)
            if (e.Kind == ElementKind::Group)
                visible.push_back(e.Frame->Visible);
        EXPECT_EQ(visible, c.Visible);
    }
}
