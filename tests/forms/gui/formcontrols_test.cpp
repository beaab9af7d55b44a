// The controls of a form page on real widgets offscreen: built from a read document and its layout, the
// number check when a field is left, the file dialog of file fields, the groups that check boxes and
// radio buttons show and hide, image areas, link buttons and pictures, and the label's way to its line.
#include "appstate.h"
#include "formcontrols.h"
#include "formtestutil.h"
#include "scriptedplatform.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

using namespace bramoli;

namespace {

/// Fixed-width text: 7 pixels a character, the point size + 5 high.
class FakeMetrics : public TTextMetrics {
public:
    // Counts bytes of the text: "F" is 7 pixels and "abc" is 21.
    int TextWidth(const TFontSlot&, std::string_view text) const override {
        return 7 * static_cast<int>(text.size());
    }
    int TextHeight(const TFontSlot& font, std::string_view) const override { return font.Size + 5; }
};

/// The window side of the controls: a document read from lines, its layout, one plain widget per page.
class FormControlsTest : public ::testing::Test, public TFormHost {
protected:
    // The focus tests need focus to really move between fields, and Qt moves it only within the
    // active window. So the window is shown and activated before any test runs.
    void SetUp() override {
        window.resize(900, 700);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Reads the lines as document "T.DCK" in the given unit system, then builds the controls. Any
    // earlier document and controls are replaced.
    void Open(const std::vector<std::string>& lines, int unitSystem = PrimaryUnits) {
        read = std::make_unique<formtest::ReadDoc>(lines, "T.DCK", unitSystem);
        ASSERT_EQ(read->Result.InputError, 0) << read->Message();
        Lay();
    }

    // Lays out with the visibility changes made during reading. Then it replaces the page widgets
    // with one per document page, only the first visible, and rebuilds the controls on them.
    void Lay() {
        layout = LayoutForm(read->Doc, read->Result.InitialChanges, metrics, TLayoutOptions{});
        for (QWidget* page : pages)
            delete page;
        pages.clear();
        for (std::size_t p = 0; p < read->Doc.Pages.size(); ++p) {
            auto* page = new QWidget(&window);
            page->setGeometry(0, 0, 900, 700);
            page->setVisible(p == 0);
            pages.push_back(page);
        }
        controls.Build(pages);
    }

    // at() throws on a bad index, so a wrong element number fails the test instead of reading past
    // the end.
    const TElementControls& C(int element) const {
        return controls.Elements().at(static_cast<std::size_t>(element));
    }
    TFormElement& E(int element) { return read->Doc.Elements.at(static_cast<std::size_t>(element)); }

    // TFormHost
    TFormDocument& Document() override { return read->Doc; }
    TFormLayout& Layout() override { return layout; }
    const TTextMetrics& Metrics() const override { return metrics; }
    bool HasSourcePage() const override { return sourcePage; }
    bool SourcePageShown() const override { return sourceShown; }
    // The main page is always reported as shown, so group searches start there.
    int ShownPage() const override { return 0; }
    void ShowSourceLine(int lineNumber) override { sourceLines.push_back(lineNumber); }
    // Records every tab request. Success means a page other than the first was found by that name.
    bool SwitchToTab(const std::string& name) override {
        tabs.push_back(name);
        return read->Doc.FindPage(name) > 0;
    }
    // InputError lives in the shared AppState, which the tests set and read directly.
    void SetInputError(int value) override { AppState().InputError = value; }

    // Declared first so it is destroyed last, after the document and controls that use files in
    // it.
    formtest::TempDir dir;
    ScopedScriptedPlatform platform;
    std::unique_ptr<formtest::ReadDoc> read;
    FakeMetrics metrics;
    TFormLayout layout;
    QWidget window;
    std::vector<QWidget*> pages;
    // Declared after the window, so the controls are destroyed before the window deletes its child
    // widgets.
    TFormControls controls{*this};
    bool sourcePage = true;
    bool sourceShown = false;
    std::vector<int> sourceLines;
    std::vector<std::string> tabs;
};

/// An executable that writes its arguments to out.txt beside it.
std::string WriteRecorder(const formtest::TempDir& dir) {
    // echo joins the arguments with spaces, so out.txt holds the whole argument list on one line.
    const std::string script = dir.File("tool.sh");
    formtest::WriteBytes(script, "#!/bin/sh\necho \"$@\" > '" + dir.File("out.txt") + "'\n");
    // owner_all includes the execute bit, so the script can be started as an application.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    return script;
}

// Drops the newline echo adds, so results compare with the bare argument text.
std::string Recorded(const formtest::TempDir& dir) {
    std::string s = formtest::ReadBytes(dir.File("out.txt"));
    while (!s.empty() && s.back() == '\n')
        s.pop_back();
    return s;
}

// Clears and then types key by key, as a user would. This is why the document's Text and Modified
// follow the edit.
void Retype(QLineEdit* field, const QString& text) {
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

// T runs from 0 to 1000.00 with offset 17.7778 and factor 1.8. In secondary units the limits are
// (0 + 17.7778) * 1.8 = 32.00004 and (1000 + 17.7778) * 1.8 = 1832.00004, shown as 32.00 and
// 1832.00.
const std::vector<std::string> TwoValues = {"T=20", "*|Temperature|C|F|17.7778|1.8|0|1000.00|", "U=1",
                                            "*|Other|m|m|0|1|0|10|"};

} // namespace

TEST_F(FormControlsTest, leavingNumberField_checksTextAndRangeInShownUnits) {
    const QString range = QStringLiteral("This parameter must be >= 32.00 and <= 1832.00");
    struct Case {
        int units;
        QString text;
        QString message; // empty: accepted
    };
    // "32" is refused although 32.00 is shown as the limit, because the exact lower limit is
    // 32.00004. A trailing point as in "50." is accepted.
    const Case cases[] = {
        {SecondaryUnits, "33", ""},
        {SecondaryUnits, "1832", ""},
        {SecondaryUnits, "50.", ""},
        {SecondaryUnits, "32", range},
        {SecondaryUnits, "1832.01", range},
        {SecondaryUnits, "", "The input field is empty"},
        {SecondaryUnits, "12a", "Illegal character in input"},
        {PrimaryUnits, "1000", ""},
        {PrimaryUnits, "-0.5", "This parameter must be >= 0.00 and <= 1000.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + (c.units == SecondaryUnits ? " secondary" : " primary"));
        // Each case reads the document afresh, so no state from an earlier case remains.
        Open(TwoValues, c.units);
        TInput* field = C(0).Field;
        TInput* other = C(1).Field;
        field->setFocus(Qt::OtherFocusReason);
        Retype(field, c.text);
        EXPECT_EQ(E(0).Field->Text, c.text.toStdString());
        EXPECT_TRUE(E(0).Field->Modified);
        const Real value = E(0).Field->Value;
        platform.Log.clear();
        // -1 cannot be left by the check, so each branch proves the check wrote its own value.
        AppState().InputError = -1;

        // Leaving the field is what triggers the number check.
        other->setFocus(Qt::TabFocusReason);

        if (c.message.isEmpty()) {
            EXPECT_TRUE(platform.Messages().isEmpty());
            EXPECT_EQ(AppState().InputError, 0);
            EXPECT_EQ(QApplication::focusWidget(), other);
        } else {
            EXPECT_EQ(platform.Messages(), QStringList{c.message});
            EXPECT_EQ(platform.Of("beep").size(), 1);
            EXPECT_EQ(AppState().InputError, 100);
            EXPECT_EQ(QApplication::focusWidget(), field);
            EXPECT_EQ(field->selectedText(), c.text);
            EXPECT_EQ(E(0).Field->Value, value);
        }
    }
}

TEST_F(FormControlsTest, refocusedField_doesNotCheckTheFieldItLeavesAgain) {
    Open(TwoValues, SecondaryUnits);
    TInput* field = C(0).Field;
    TInput* other = C(1).Field;
    field->setFocus(Qt::OtherFocusReason);
    other->setText(QString()); // would be refused too when its own check ran
    Retype(field, "12a");
    // The check sends focus back to the first field, which takes it away from the second field.
    // That move must not run the second field's check, so only one message appears.
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(platform.Messages(), QStringList{"Illegal character in input"});
    EXPECT_EQ(QApplication::focusWidget(), field);
}

TEST_F(FormControlsTest, untouchedFieldShownRounded_keepsItsValueWithoutACheck) {
    // 0.4 shown with the maximum's format (no decimals) reads "0", and the limits 0.4 and 5 read "0"
    // and "5": the text is below the exact lower limit, the value it stands for is not.
    Open({"X= 0.4", "*|Rounded|m|m|0|1|0.4|5|", "Y=1", "*|Other|m|m|0|1|0|10|"});
    TInput* field = C(0).Field;
    TInput* other = C(1).Field;
    ASSERT_EQ(field->text(), "0");
    field->setFocus(Qt::OtherFocusReason);
    other->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(platform.Messages().isEmpty()) << platform.Messages().join("; ").toStdString();
    EXPECT_EQ(QApplication::focusWidget(), other);
    EXPECT_EQ(AppState().InputError, 0);
    // The stored value stays the exact 0.4, not the rounded 0 on screen.
    EXPECT_EQ(E(0).Field->Value, 0.4L);
    // Leaving an unedited field marks nothing changed.
    EXPECT_FALSE(read->Doc.DCKChanged());

    // What the user types is checked, also when it is the text shown.
    field->setFocus(Qt::OtherFocusReason);
    Retype(field, "0");
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(platform.Messages(), QStringList{"This parameter must be >= 0 and <= 5"});
    EXPECT_EQ(QApplication::focusWidget(), field);
    // "0.4" is accepted. The count stays 1 because the log still holds the earlier refusal.
    Retype(field, "0.4");
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(platform.Messages().size(), 1);
    EXPECT_EQ(QApplication::focusWidget(), other);
}

TEST_F(FormControlsTest, numberCheck_skippedOnSourcePageAndForTextFields) {
    Open({"*|*Name|abc", "T=20", "*|Temperature|C|F|0|1|0|100|"});
    TInput* text = C(0).Field;
    TInput* number = C(1).Field;
    // A text field has no number check, so leaving it sets InputError back to 0 from this 100 and
    // keeps "12a".
    AppState().InputError = 100;
    text->setFocus(Qt::OtherFocusReason);
    Retype(text, "12a");
    number->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(AppState().InputError, 0);
    EXPECT_EQ(E(0).Field->Text, "12a");

    // While the source page is shown, even an empty number field is left without a message.
    sourceShown = true;
    Retype(number, "");
    text->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(platform.Messages().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), text);
}

TEST_F(FormControlsTest, fileField_dialogQuotesChoiceAndMarksBrowsedEvenWhenCancelled) {
    Open({"ASSIGN in.dat 5", "*|?Input file|4"});
    TOpenFile* field = C(0).FileField;
    ASSERT_TRUE(field);
    // The file field cannot be typed into; its name is changed only through the dialog.
    EXPECT_TRUE(field->isReadOnly());
    EXPECT_EQ(field->HelpTag, HelpTagList);
    EXPECT_EQ(field->HelpNumber(), 4);

    // A cancelled dialog keeps the name but still marks the field Browsed and the document
    // changed.
    platform.Cancel("open");
    QTest::mouseClick(field, Qt::LeftButton);
    ASSERT_EQ(platform.FileRequests.size(), 1);
    EXPECT_EQ(platform.FileRequests[0].Title, "Select a file or type in a new file name");
    // A file that does not exist yet (an output of the run) can be named.
    EXPECT_TRUE(platform.FileRequests[0].NewFileAllowed);
    EXPECT_EQ(platform.FileRequests[0].Filter, "Data Files|*.dat|All Files|*.*");
    EXPECT_EQ(field->text(), "in.dat");
    EXPECT_TRUE(E(0).FileField->Browsed);
    EXPECT_TRUE(read->Doc.DCKChanged());

    // A chosen path with a space is stored and shown in quotes.
    platform.AnswerFile("open", "/data/my run.dat");
    QTest::mouseClick(field, Qt::LeftButton);
    EXPECT_EQ(field->text(), "\"/data/my run.dat\"");
    EXPECT_EQ(E(0).FileField->FileName, "\"/data/my run.dat\"");

    // A name that already has quotes is not quoted again.
    platform.AnswerFile("open", "\"q.dat\"");
    QTest::mouseClick(field, Qt::LeftButton);
    EXPECT_EQ(E(0).FileField->FileName, "\"q.dat\"");
    // The filter stays the same when the current name is in quotes.
    EXPECT_EQ(platform.FileRequests[2].Filter, "Data Files|*.dat|All Files|*.*");
}

TEST_F(FormControlsTest, fileField_dialogThatChangesDirectory_leavesWorkingDirectoryAsItWas) {
    class WanderingPlatform : public ScopedScriptedPlatform {
    public:
        std::optional<FileDialogResult> OpenFileDialog(const FileDialogRequest& request) override {
            // Changes the working directory inside the dialog, as some file dialogs do, before
            // giving the scripted answer.
            QDir::setCurrent(QDir::rootPath());
            return ScriptedPlatform::OpenFileDialog(request);
        }
    } wandering;
    Open({"ASSIGN in.dat 5", "*|?Input file|"});
    const QString before = QDir::currentPath();
    wandering.AnswerFile("open", "/x/y.dat");
    // Called directly rather than by a click, so only the dialog path runs.
    C(0).FileField->ShowOpenFileDlg();
    EXPECT_EQ(QDir::currentPath(), before);
    EXPECT_EQ(E(0).FileField->FileName, "\"/x/y.dat\"");
}

TEST_F(FormControlsTest, checkBox_showsAndHidesItsGroupsAndMovesControlsBelowAndBack) {
    Open({"*|{OPT|Options", "*|Tank, no heater|TANK|_AUX", "*|}", // 0
          "*|[TANK|Tank",                                         // 1
          "A=1", "*|A|m|m|0|1|0|10|",                             // 2
          "B=1", "*|B|m|m|0|1|0|10|",                             // 3
          "*|]",                                                  //
          "*|[AUX|Heater",                                        // 4
          "C=1", "*|C|m|m|0|1|0|10|",                             // 5
          "*|]",                                                  //
          "Z=1", "*|Z|m|m|0|1|0|10|"});                           // 6
    // qobject_cast gives null if the item is not a check box, which the next assertion catches.
    auto* box = qobject_cast<TGCheckBox*>(C(0).Items.at(0));
    ASSERT_TRUE(box);
    Tmygroupbox* tank = C(1).Frame;
    Tmygroupbox* aux = C(4).Frame;
    EXPECT_TRUE(box->isChecked());
    EXPECT_FALSE(tank->isHidden());
    EXPECT_TRUE(aux->isHidden());
    EXPECT_FALSE(read->Doc.Changed);
    EXPECT_EQ(C(2).Field->parentWidget(), tank);

    // Every widget's geometry is saved so that checking and unchecking the box can be shown to
    // restore all of them exactly.
    const QList<QWidget*> widgets = pages[0]->findChildren<QWidget*>();
    QList<QRect> before;
    for (QWidget* w : widgets)
        before << w->geometry();
    const QRect tankFrame = tank->geometry();
    const QRect auxFrame = aux->geometry();
    // Different heights let the next check show that AUX keeps its own size when it takes TANK's
    // place.
    ASSERT_NE(tankFrame.height(), auxFrame.height());

    // The click lands inside the box at its left edge.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(E(0).Frame->Buttons[0].Checked);
    EXPECT_TRUE(read->Doc.Changed);
    EXPECT_TRUE(tank->isHidden());
    EXPECT_FALSE(aux->isHidden());
    // The group shown takes the place of the one hidden; the controls follow the layout.
    EXPECT_EQ(aux->geometry(), QRect(tankFrame.topLeft(), auxFrame.size()));
    // Z, after both groups, moves to the positions in the host's layout, which the click has laid
    // out again.
    EXPECT_EQ(C(6).Label->y(), layout.Elements[6].Label.Top);
    EXPECT_EQ(C(6).Field->y(), layout.Elements[6].Field->Top);

    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    EXPECT_TRUE(box->isChecked());
    EXPECT_FALSE(tank->isHidden());
    EXPECT_TRUE(aux->isHidden());
    QList<QRect> after;
    for (QWidget* w : widgets)
        after << w->geometry();
    // After the round trip every control is back where it started.
    EXPECT_EQ(after, before);
}

TEST_F(FormControlsTest, radioBlocks_showMarkedOrLastItemAndClickSwitchesGroups) {
    Open({"*|(P|Pump", "*|On|G//checked", "*|Off|_G", "*|)",     // 0
          "*|(Q|Mode", "*|One|G", "*|Two|G", "*|Three|G", "*|)", // 1
          "*|[G|Pump data", "X=1", "*|X|m|m|0|1|0|10|", "*|]"}); // 2, 3
    const auto checked = [&](int element) {
        std::vector<bool> states;
        for (QAbstractButton* b : C(element).Items)
            states.push_back(b->isChecked());
        return states;
    };
    EXPECT_EQ(checked(0), (std::vector<bool>{true, false}));
    // Q has no marked item, so its last button is selected.
    EXPECT_EQ(checked(1), (std::vector<bool>{false, false, true}));
    EXPECT_FALSE(C(2).Frame->isHidden());
    EXPECT_FALSE(read->Doc.DCKChanged());

    // Selecting "Off" applies "_G", which hides G.
    QAbstractButton* off = C(0).Items[1];
    QTest::mouseClick(off, Qt::LeftButton, {}, QPoint(8, off->height() / 2));
    EXPECT_EQ(checked(0), (std::vector<bool>{false, true}));
    EXPECT_TRUE(E(0).Frame->Buttons[1].Checked);
    EXPECT_FALSE(E(0).Frame->Buttons[0].Checked);
    EXPECT_TRUE(C(2).Frame->isHidden());
    EXPECT_TRUE(read->Doc.Changed);
    // Q's items also name G, yet Q's selection is left untouched.
    EXPECT_EQ(checked(1), (std::vector<bool>{false, false, true}));
}

TEST_F(FormControlsTest, imageAreas_switchTabsAskForMissingFilesAndOpenDocuments) {
    // Each map line gives a target, the area's corners as left,top,right,bottom, and an optional
    // hint.
    formtest::WriteBytes("links.map", "HREF=\"#Results\" COORDS=\"0,0,100,100\" HINT=\"Show results\"\n"
                                      "HREF=\"missing.exe\" COORDS=\"100,0,200,100\" HINT=\"Tool\"\n"
                                      "HREF=\"notes.txt\" COORDS=\"200,0,300,100\"\n");
    formtest::WriteBytes("notes.txt", "read me\n");
    Open({"*|<IMG SRC=\"plant.bmp\" USEMAP=\"links.map\">", "*|<TABWINDOW NAME=\"Results\">", "*|*Results",
          "*|</TABWINDOW>"});
    TmyImage* image = C(0).Image;
    ASSERT_TRUE(image);

    // A "#" target switches to the tab of that name, upper-cased.
    QTest::mouseClick(image, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(tabs, std::vector<std::string>{"RESULTS"});

    // Answering No to the question about the missing program stops it from browsing, starting
    // anything or opening it as a document.
    platform.Answer("message", mrNo);
    QTest::mouseClick(image, Qt::LeftButton, {}, QPoint(150, 50));
    EXPECT_EQ(platform.Messages(),
              QStringList{"File MISSING.EXE was not found.  Do you want to browse to locate this file?"});
    EXPECT_TRUE(platform.Of("open").isEmpty());
    EXPECT_TRUE(platform.Of("start").isEmpty());
    EXPECT_TRUE(platform.Of("url").isEmpty());

    // The target is upper-cased; the file is found under its own letter case.
    platform.Answer("url", true);
    // The third area has no hint and names a document, which is opened through the desktop instead
    // of switching tabs.
    QTest::mouseClick(image, Qt::LeftButton, {}, QPoint(250, 50));
    ASSERT_EQ(platform.Of("url").size(), 1);
    EXPECT_TRUE(platform.Of("url")[0].Text.endsWith("/notes.txt"))
        << platform.Of("url")[0].Text.toStdString();
    EXPECT_EQ(tabs.size(), 1u);
}

TEST_F(FormControlsTest, imageAreas_hintUnderMouseAndCtrlOutlineDrawnInverted) {
    formtest::WriteBytes("links.map", "HREF=\"#A\" COORDS=\"0,0,100,100\" HINT=\"First\"\n"
                                      "HREF=\"#B\" COORDS=\"100,0,200,100\" HINT=\"Second\"\n");
    Open({"*|<IMG SRC=\"plant.bmp\" USEMAP=\"links.map\">"});
    TmyImage* image = C(0).Image;
    // The second argument says whether Ctrl is held. Without it, the hint is shown but no outline
    // is drawn.
    image->MouseMove(QPoint(50, 50), false);
    EXPECT_EQ(image->LastHint, "First");
    EXPECT_EQ(image->toolTip(), "First");
    EXPECT_TRUE(image->LastOutline.isEmpty());
    const QImage plain = image->grab().toImage();

    image->MouseMove(QPoint(150, 50), true);
    EXPECT_EQ(image->LastHint, "Second");
    EXPECT_EQ(image->LastOutline, QRect(100, 0, 100, 100));
    const QImage outlined = image->grab().toImage();
    // The outline changes only the border of the area under the mouse. The pixel at x 100 on its
    // left edge differs, while the inside and the other area keep their pixels.
    EXPECT_NE(outlined.pixel(100, 50), plain.pixel(100, 50));
    EXPECT_EQ(outlined.pixel(150, 50), plain.pixel(150, 50));
    EXPECT_EQ(outlined.pixel(50, 50), plain.pixel(50, 50));
}

TEST_F(FormControlsTest, linkButton_missingApplicationIsBrowsedForAndKeptInSettings) {
    const std::string tool = WriteRecorder(dir);
    // The field after the range names APPLINK1, whose program comes from the first settings link.
    // The text after it is the argument list.
    Open({"V=1", "*|Value|m|m|0|1|0|10||APPLINK1|--flag x"});
    TAppButton* button = C(0).Button;
    ASSERT_TRUE(button);
    const std::string gone = dir.File("gone/app");
    AppState().Settings.Links[0] = gone;
    const QString question = QString::fromStdString(
        "Application link " + gone + " was not found.  Do you want to browse to locate this file?");

    // Answering No stops it from opening a file dialog or starting anything.
    platform.Answer("message", mrNo);
    button->click();
    EXPECT_EQ(platform.Messages(), QStringList{question});
    EXPECT_TRUE(platform.FileRequests.isEmpty());

    // Answering Yes opens a dialog starting at the missing path. Cancelling it keeps the old link
    // and runs nothing.
    platform.Answer("message", mrYes);
    platform.Cancel("open");
    button->click();
    ASSERT_EQ(platform.FileRequests.size(), 1);
    EXPECT_EQ(platform.FileRequests[0].Filter, "Applications (.EXE)|*.EXE|All files (*.*)|*.*");
    EXPECT_EQ(platform.FileRequests[0].FileName.toStdString(), gone);
    EXPECT_EQ(AppState().Settings.Links[0], gone);
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.txt")));

    // The chosen program is stored in the settings and run with the link's arguments.
    platform.Answer("message", mrYes);
    platform.AnswerFile("open", QString::fromStdString(tool));
    button->click();
    EXPECT_EQ(AppState().Settings.Links[0], tool);
    EXPECT_EQ(Recorded(dir), "--flag x");

    // Found now: no question the next time.
    std::filesystem::remove(dir.File("out.txt"));
    platform.Log.clear();
    button->click();
    EXPECT_TRUE(platform.Messages().isEmpty());
    EXPECT_EQ(Recorded(dir), "--flag x");
}

TEST_F(FormControlsTest, appLinkPicture_startsItsArgumentWhenNoLinkApplicationIsNamed) {
    const std::string tool = WriteRecorder(dir);
    // A quoted hint comes first, then the program and its argument.
    Open({"*|<APPLINK7>\"Run the tool\" " + tool + " now"});
    TmyImage* image = C(0).Image;
    ASSERT_TRUE(image);
    // The tooltip keeps the program path as written and upper-cases the argument, which reaches
    // the tool as "NOW".
    EXPECT_EQ(image->toolTip().toStdString(), tool + " NOW");
    QTest::mouseClick(image, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(Recorded(dir), "NOW");
    EXPECT_TRUE(platform.Messages().isEmpty());
}

TEST_F(FormControlsTest, appLinkPicture_documentWithoutAProgramToOpenIt_isNotReportedMissing) {
    formtest::WriteBytes("NOTES.TXT", "read me\n");
    Open({"*|<APPLINK7>\"Notes\" NOTES.TXT"});
    // A document that the desktop cannot open gets its own message, not the question for a missing
    // file.
    platform.Answer("url", false); // the desktop has no program for it
    QTest::mouseClick(C(0).Image, Qt::LeftButton, {}, QPoint(3, 3));
    ASSERT_EQ(platform.Of("url").size(), 1);
    EXPECT_EQ(platform.Messages(), QStringList{"No program is set up to open the file NOTES.TXT."});
}

TEST_F(FormControlsTest, labelRightClick_showsElementLineOnlyWithSourcePage) {
    Open({"*|*Heading", "", "V=1", "*|Value|m|m|0|1|0|10|"});
    QTest::mouseClick(C(1).Label, Qt::LeftButton);
    QTest::mouseClick(C(1).Label, Qt::RightButton);
    QTest::mouseClick(C(0).Label, Qt::RightButton);
    EXPECT_EQ(sourceLines, (std::vector<int>{3, 1}));

    // Without a source page, right clicks report nothing.
    sourcePage = false;
    QTest::mouseClick(C(1).Label, Qt::RightButton);
    EXPECT_EQ(sourceLines.size(), 2u);
}

TEST_F(FormControlsTest, build_fixtureDocument_parentsValuesStatesAndTabOrder) {
    dir.CopyFixtures();
    // Starts from an empty document, then reads the fixture file straight into it with pictures
    // collected.
    read = std::make_unique<formtest::ReadDoc>(std::vector<std::string>{}, "EMPTY.DCK");
    ReadOptions options;
    options.Pictures = &read->Pictures;
    read->Result = ReadFormDocument("PLANT.QVD", read->Doc, options);
    ASSERT_EQ(read->Result.InputError, 0) << read->Message();
    Lay();

    EXPECT_FALSE(read->Doc.DCKChanged());
    EXPECT_EQ(C(0).Label->isHidden(), false);
    // Value input: field, unit label, help, link button.
    EXPECT_EQ(C(3).Field->text(), "25.4");
    EXPECT_EQ(C(3).UnitLabel->text(), "m^2");
    EXPECT_EQ(C(3).Field->HelpTag, HelpTagInput);
    EXPECT_EQ(C(3).Field->HelpNumber(), 3);
    EXPECT_EQ(C(3).Field->maxLength(), 25);
    ASSERT_TRUE(C(3).Button);
    EXPECT_EQ(C(3).Button->toolTip(), "notes.txt");
    // Dropdowns: the visible one lists its rows; the hidden one shows nothing.
    TFileInput* month = C(5).List;
    ASSERT_TRUE(month);
    EXPECT_EQ(month->count(), 12);
    EXPECT_EQ(month->currentIndex(), 6);
    EXPECT_EQ(month->HelpTag, HelpTagList);
    EXPECT_EQ(month->HelpNumber(), 5);
    EXPECT_EQ(C(6).List, nullptr);
    EXPECT_FALSE(C(6).Label->Real);
    EXPECT_TRUE(C(6).Label->isHidden());
    // Groups and blocks: parents and visibility as read.
    EXPECT_FALSE(C(8).Frame->isHidden()); // TANK
    EXPECT_TRUE(C(10).Frame->isHidden()); // AUX, disabled
    EXPECT_EQ(C(9).Field->parentWidget(), C(8).Frame);
    EXPECT_EQ(C(14).FileField->parentWidget(), C(13).Frame);
    EXPECT_EQ(C(14).FileField->text(), "\"weekday sched.dat\"");
    EXPECT_EQ(C(7).Items[0]->parentWidget(), C(7).Frame);
    EXPECT_TRUE(C(7).Items[0]->isChecked());
    EXPECT_FALSE(C(12).Items[0]->isChecked()); // LOAD: the marked item
    EXPECT_TRUE(C(12).Items[1]->isChecked());
    EXPECT_TRUE(C(15).Label->isHidden());
    ASSERT_TRUE(C(15).Image);
    // Tab window pages hold their own controls.
    EXPECT_EQ(C(17).Image->parentWidget(), pages.at(1));

    // Tab order is file order.
    std::vector<QWidget*> expected;
    // The expected order is each element's field, list, file field and link button, then its
    // items.
    for (std::size_t i = 0; i < controls.Elements().size(); ++i) {
        const TElementControls& c = controls.Elements()[i];
        for (QWidget* w : std::initializer_list<QWidget*>{c.Field, c.List, c.FileField, c.Button})
            if (w)
                expected.push_back(w);
        for (QAbstractButton* b : c.Items)
            expected.push_back(b);
    }
    std::vector<QWidget*> chain;
    // Walks the focus chain from the first control and keeps each expected widget the first time
    // it is met. The step limit ends the walk if some control is never reached.
    QWidget* w = expected.front();
    for (int steps = 0; steps < 10000 && chain.size() < expected.size(); ++steps, w = w->nextInFocusChain())
        if (std::find(expected.begin(), expected.end(), w) != expected.end() &&
            std::find(chain.begin(), chain.end(), w) == chain.end())
            chain.push_back(w);
    EXPECT_EQ(chain, expected);

    // The list keeps the document's chosen row.
    month->setCurrentIndex(2);
    EXPECT_EQ(E(5).List->SelectedIndex, 2);
    EXPECT_TRUE(read->Doc.DCKChanged());

    // Clearing deletes every control widget from the pages and empties the element list.
    controls.Clear();
    EXPECT_TRUE(pages[0]->findChildren<QWidget*>().isEmpty());
    EXPECT_TRUE(controls.Elements().empty());
}

// How long building takes is measured by quivarform_bench.
TEST_F(FormControlsTest, build_twoThousandValueInputs_makesEveryControl) {
    std::vector<std::string> lines;
    for (int i = 0; i < 2000; ++i) {
        // Every value shows with one decimal, taken from the maximum "10000.0".
        lines.push_back("V" + std::to_string(i) + "=" + std::to_string(i));
        lines.push_back("*|Value " + std::to_string(i) + "|m|ft|0|3.28|0|10000.0|");
    }
    Open(lines);
    // As in the program, the controls of the earlier reading have been shown before the next one.
    QApplication::processEvents();
    // Rebuilding on the same pages replaces the earlier controls, so the count stays 2000.
    controls.Build(pages);
    ASSERT_EQ(controls.Elements().size(), 2000u);
    for (const int i : {0, 1999}) {
        EXPECT_EQ(C(i).Field->text(), QString::number(i) + ".0") << i;
        EXPECT_EQ(C(i).UnitLabel->text(), "m") << i;
    }
}

TEST_F(FormControlsTest, showValues_afterUnitConversion_showsTextsAndUnitsLeavingFieldsUnedited) {
    Open({"T=20", "*|Temperature|C|F|17.7778|1.8|0|1000.00|"});
    EXPECT_EQ(C(0).Field->text(), "20.00");
    EXPECT_EQ(C(0).UnitLabel->text(), "C");
    // The document is converted first, and ShowValues then copies its texts and units into the
    // controls.
    read->Doc.ConvertUnits(PrimaryUnits, SecondaryUnits);
    controls.ShowValues();
    EXPECT_EQ(C(0).Field->text(), "68.00");
    EXPECT_EQ(C(0).UnitLabel->text(), "F");
    // The unit label is resized to its new text: "F" is 7 pixels in the fake metrics.
    EXPECT_EQ(C(0).UnitLabel->width(), metrics.TextWidth(E(0).Fonts[2], "F"));
    // Texts set by ShowValues do not count as user edits.
    EXPECT_FALSE(E(0).Field->Modified);
    EXPECT_EQ(E(0).Field->Text, "68.00");
}
