// The form window on the offscreen platform: opened for editing as the main window does, with the
// scripted platform answering its questions.
#include "../formtestutil.h"
#include "pdftools.h"

#include "appstate.h"
#include "compiling.h"
#include "finddialogs.h"
#include "fonts.h"
#include "printjob.h"
#include "quivarform.h"
#include "scriptedplatform.h"
#include "thelpdlg.h"
#include "tinyfs.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

// Readable failures for Qt strings.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

using namespace bramoli;
using namespace formtest;

namespace {

// Drives the form window offscreen through gtest and checks what the user would see and what
// reaches the disk. Each test writes a deck into a temporary folder and opens it through the
// fixture's Open, as the main window does. It then acts on the window with clicks, keys,
// accessibility actions or direct calls. Afterwards it checks the pages, the document on disk, the
// saved-state copy at TempDocumentName and the messages the scripted platform logged. Message
// boxes are answered ahead of time with platform.Answer. TearDown deletes any form still held, so
// a test whose window closes and goes away must first set form to null.
const std::vector<std::string> PlantLines = {
    "*QUIVAR",
    "*|*Plant settings",
    "CONSTANTS 2",
    "AREA= 2.5400000000000E+01",
    "*|Collector area|m2|ft2|0|10.764|0|100.0|3",
    "*|[TANK|Storage tank",
    "VOLUME= 3.0000000000000E-01",
    "*|Tank volume|m3|gal|0|264.17|0.01|10.00|5",
    "*|]",
    "*|*Operator|Jane|0",
    "END",
};

/// A form with a switched-off group: a form written back in place of its text switches the group on.
const std::vector<std::string> HeaterLines = {"*QUIVAR",
                                              "CONSTANTS 1",
                                              "TSET= 5",
                                              "*|Set point|C|C|0|1|0|100|0",
                                              "*|{OPT|Options",
                                              "*|Auxiliary heater|AUX",
                                              "*|}",
                                              "*|#*|[AUX|Heater group",
                                              "*|#CONSTANTS 1",
                                              "*|#PAUX= 1",
                                              "*|#*|Power|kW|kW|0|1|0|10|0",
                                              "*|#*|]",
                                              "END"};

// Builds a deck of count inputs, each a statement line "Vi= 1" followed by its descriptor line
// labelled "Value i", so the result has 1 + 2 * count lines; for example, ManyInputs(2) gives
// "*QUIVAR", "V0= 1", its descriptor, "V1= 1", its descriptor.
std::vector<std::string> ManyInputs(int count) {
    // The header line comes first, which lets callers that splice these inputs into another deck
    // skip it by comparing with "*QUIVAR".
    std::vector<std::string> lines = {"*QUIVAR"};
    for (int i = 0; i < count; ++i) {
        lines.push_back("V" + std::to_string(i) + "= 1");
        lines.push_back("*|Value " + std::to_string(i) + "|m|m|0|1|0|10|0");
    }
    return lines;
}

// The fixture owns a temporary folder, the scripted platform that answers and logs message boxes,
// the document path and the form window; TearDown runs before the members are destroyed, so a form
// is deleted while its folder still exists.
class QuivarFormTest : public ::testing::Test {
protected:
    // Font substitutes are installed before any form is built, so layout widths and heights in the
    // tests come from the same fonts on every machine.
    void SetUp() override { InstallFontSubstitutes(); }

    // Deletes a form left by the test after marking the document saved and the form unmodified, so
    // the window goes away with nothing left to save; tests whose window deleted itself set form
    // to null first.
    void TearDown() override {
        if (form) {
            AppState().DeckSaved = true;
            form->ClearModify();
            delete form;
        }
    }

    /// Writes the document and opens it for editing as the main window does: Source tab, reading,
    /// editor, "~temp.qvd", the Source page shown.
    bool Open(const std::vector<std::string>& lines, const std::string& name = "PLANT.QVD",
              const std::string& where = {}) {
        // With no folder given the file goes into the fixture's temporary folder; a folder such as
        // a small full-able file system can be passed instead to make writes fail.
        path = QString::fromStdString(where.empty() ? dir.File(name) : where + "/" + name);
        // Decks are written with CRLF line ends, which is also how the tests compare what the form
        // writes back.
        WriteBytes(path.toStdString(), CrLf(lines));
        form = new TQUIVARForm;
        form->resize(700, 500);
        // The steps below follow the main window's order: clear the tabs, switch on editing and
        // the Source tab, read the deck, load the editor, then name the file.
        form->ClearTabs();
        form->EditingMode = true;
        form->SourceShown = true;
        form->AddSourceTab();
        // The result is kept rather than asserted, since tests of bad decks need the window open
        // on its Source page anyway; the editor is loaded either way.
        const bool read = form->ReadDeck(path);
        form->LoadEditor(path);
        form->SetFileName(path);
        QString error;
        // The copy at TempDocumentName is the last saved state that a No on the close question
        // restores the document from.
        EXPECT_TRUE(CopyDocument(path, TempDocumentName, error)) << error.toStdString();
        form->SelectTab(0); // the page change on the Source tab, which is the one selected
        // Loading the editor counts as an edit, so the modified marks are cleared here; otherwise
        // every test would start with a changed document and a close question.
        form->Editor->document()->setModified(false);
        form->ClearModify();
        form->show();
        QApplication::setActiveWindow(form);
        // Key and focus tests need the window active; offscreen this wait returns once activation
        // is processed.
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        // A failed reading leaves the Source page showing with the error's line selected, which
        // the failing-reading tests check.
        if (!read)
            form->SelectSourceLine(form->ErrorLine());
        // Set last because the steps above may mark the deck unsaved; tests that edit afterwards
        // expect it to go false.
        AppState().DeckSaved = true;
        return read;
    }

    // The bytes now in the document file, CRLF line ends included, for comparing with what a save
    // or restore wrote.
    std::string OnDisk() const { return ReadBytes(path.toStdString()); }

    /// The controls of the first element whose label is the text.
    const TElementControls& ControlsOf(const std::string& label) const {
        // Elements in the document and in the controls share the same index, so the first element
        // whose label matches picks its controls by position.
        const auto& elements = form->Document().Elements;
        for (std::size_t e = 0; e < elements.size(); ++e)
            if (elements[e].Label == label)
                return form->Controls()->Elements()[e];
        // A missing label fails the test but still returns a default-constructed, shared
        // TElementControls, so callers get a reference rather than a crash in the lookup itself.
        ADD_FAILURE() << "no element " << label;
        static TElementControls none;
        return none;
    }

    // Keys go to the widget that has the focus, as a real key press would, falling back to the
    // form when nothing is focused.
    void SendKey(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : form;
        QTest::keyClick(target, key, mods);
    }

    // Declared before the platform and the path, so it is destroyed last and the files stay until
    // everything else is gone.
    TempDir dir;
    // Installed for the whole test; tests that need another platform swap it with SetPlatform and
    // set this one back afterwards.
    ScopedScriptedPlatform platform;
    QString path;
    // Raw pointer owned by the fixture; set to null whenever the window has already been deleted,
    // so TearDown does not delete it twice.
    TQUIVARForm* form = nullptr;
};

// Opening for editing gives a Source tab and a Main tab, and shows the Source page; switching to
// the form page and back raises MenuUpdateNeeded once for each switch, two in all.
TEST_F(QuivarFormTest, openingShowsTheSourcePageThenTheFormPageWithTabsAndKinds) {
    ASSERT_TRUE(Open(PlantLines));
    // Opening registers the window in the application state, which the main window uses to reach
    // it.
    EXPECT_EQ(AppState().QUIVARForm, form);
    ASSERT_EQ(form->TabCount(), 2);
    EXPECT_EQ(form->TabText(0), "Source");
    EXPECT_EQ(form->TabText(1), "Main");
    EXPECT_EQ(form->Kind(), kindFormSource);
    EXPECT_TRUE(form->Editor->isVisible());
    EXPECT_EQ(form->windowTitle(), path);
    // The window takes the form's width beside the page's scroll bar, and the screen's height less 70.
    ASSERT_GT(form->Layout().FormWidth, 100);
    ASSERT_GT(form->VerticalScrollBarWidth(), 0);
    // Width = form width + two digit widths + 40 + the scroll bar's width, so a form of 600 pixels
    // with digits of 7 and a bar of 15 makes a window of 669.
    EXPECT_EQ(form->width(), form->Layout().FormWidth + 2 * form->Layout().Metrics.DigitWidth + 40 +
                                 form->VerticalScrollBarWidth());
    EXPECT_EQ(form->height(), form->screen()->availableGeometry().height() - 70);

    // Set up before the switches so it counts exactly the two menu updates that the two switches
    // cause.
    QSignalSpy menus(form, &TQUIVARForm::MenuUpdateNeeded);
    ASSERT_TRUE(form->SelectTab(1));
    EXPECT_EQ(form->Kind(), kindForm);
    EXPECT_FALSE(form->Editor->isVisible());
    EXPECT_TRUE(form->ScrollBoxes[0]->isVisible());
    EXPECT_TRUE(ControlsOf("Collector area").Field->isVisible());
    // The deck holds 2.5400000000000E+01; the field shows the short form 25.4.
    EXPECT_EQ(ControlsOf("Collector area").Field->text(), "25.4");
    // The page is no wider than the window shows: the text lines' long label boxes offer no empty room.
    EXPECT_LE(form->ScrollBoxes[0]->widget()->width(), form->ScrollBoxes[0]->viewport()->width());
    EXPECT_FALSE(form->ScrollBoxes[0]->horizontalScrollBar()->isVisible());
    // On the form page Find is off and Undo has no target; on the Source page Find is on and Undo
    // belongs to the window itself.
    EXPECT_FALSE(form->Capabilities().Find);
    EXPECT_EQ(form->Capabilities().Undo, TUndoTarget::None);

    ASSERT_TRUE(form->SelectTab(0));
    EXPECT_EQ(form->Kind(), kindFormSource);
    EXPECT_TRUE(form->Capabilities().Find);
    EXPECT_EQ(form->Capabilities().Undo, TUndoTarget::Self);
    EXPECT_EQ(menus.count(), 2);
    EXPECT_TRUE(platform.Messages().isEmpty()) << platform.Messages().join("|").toStdString();
}

// A mouse click on a tab goes through the same switching as SelectTab, so the page kind follows
// the tab index.
TEST_F(QuivarFormTest, clickingATabSwitchesThePageThroughTheChecks) {
    ASSERT_TRUE(Open(PlantLines));
    QTabBar* tabs = form->TabControl;
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(form->Kind(), kindForm);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    EXPECT_EQ(form->Kind(), kindFormSource);
}

// The second page is opened by the TABWINDOW marker, named by its NAME attribute, and ends at the
// closing marker; the first page takes the name Main.
const std::vector<std::string> TabbedLines = {
    "*QUIVAR",
    "A= 1",
    "*|Alpha|m|m|0|1|0|10|0",
    "*|<TABWINDOW NAME=\"Results\">",
    "B= 2",
    "*|Beta|m|m|0|1|0|10|0",
    "*|</TABWINDOW>",
};

// With the Source page, form pages are tabs 1 and 2, yet ShownPage counts form pages only, so the
// Results tab is page 1; SwitchToTab matches names regardless of case and fails on unknown names.
TEST_F(QuivarFormTest, tabWindowsAreTabsWithAndWithoutTheSourcePage) {
    ASSERT_TRUE(Open(TabbedLines));
    ASSERT_EQ(form->TabCount(), 3);
    EXPECT_EQ(form->TabText(1), "Main");
    EXPECT_EQ(form->TabText(2), "Results");
    ASSERT_TRUE(form->SwitchToTab("RESULTS"));
    EXPECT_EQ(form->ShownPage(), 1);
    EXPECT_TRUE(ControlsOf("Beta").Field->isVisible());
    EXPECT_FALSE(ControlsOf("Alpha").Field->isVisible());
    EXPECT_FALSE(form->SwitchToTab("Nowhere"));

    // A right click on a label shows its deck line on the Source page.
    QTest::mouseClick(ControlsOf("Beta").Label, Qt::RightButton);
    EXPECT_TRUE(form->SourcePageShown());
    EXPECT_EQ(form->Editor->textCursor().selectedText(), "B= 2");
    // Deleted by hand here because the next part builds a new window in the same pointer.
    delete form;

    // Opened not for editing: the form's own tabs, switched without the Source page.
    form = new TQUIVARForm;
    // Read without Open: not in editing mode, the form shows itself and has only its own tabs, so
    // tab 0 is Main and tab 1 is Results.
    ASSERT_TRUE(form->ReadDeck(path));
    ASSERT_EQ(form->TabCount(), 2);
    EXPECT_EQ(form->TabText(0), "Main");
    EXPECT_FALSE(form->HasSourcePage());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(ControlsOf("Alpha").Field->isVisible());
    ASSERT_TRUE(form->SelectTab(1));
    EXPECT_EQ(form->ShownPage(), 1);
    EXPECT_EQ(form->Kind(), kindForm);
    EXPECT_TRUE(ControlsOf("Beta").Field->isVisible());
}

// The deck's second page holds a group switched by the check box EXTRA on the same page, with an
// area and a volume in other units.
TEST_F(QuivarFormTest, aTabWindowGetsItsControlsWhenFirstShownAsTheFormIsThen) {
    // A tab window's controls are made when it is first shown, from the form as it is by then (here
    // with its units converted and a group hidden meanwhile); its page scrolls by the layout before.
    ASSERT_TRUE(Open({"*QUIVAR", "A= 1", "*|Alpha|m|m|0|1|0|10|0", "*|<TABWINDOW NAME=\"Results\">",
                      "*|{OPT|Options", "*|Extra|EXTRA", "*|}", "AREA= 2.5400000000000E+01",
                      "*|Collector area|m2|ft2|0|10.764|0|100.0|3", "*|[EXTRA|Extra", "V= 3",
                      "*|Volume|m3|gal|0|264.17|0.01|10.00|5", "*|]", "*|</TABWINDOW>"}));
    const TElementControls& area = ControlsOf("Collector area");
    EXPECT_NE(ControlsOf("Alpha").Field, nullptr);
    // Only controls on the first page exist right after opening; the Results page's elements still
    // have no fields.
    EXPECT_EQ(area.Field, nullptr);
    QWidget* page = form->ScrollBoxes.at(1)->widget();
    // The page widget is sized to the scroll range that the layout gives for page 1, before its
    // controls exist.
    EXPECT_EQ(page->height(), ScrollRangeOf(form->Layout(), form->Document(), 1));
    EXPECT_GE(page->width(), form->Layout().FormWidth);

    ASSERT_TRUE(form->SwitchToTab("Main"));
    // Converted while the Results page has not been shown, so its controls, made later, must show
    // ft2 and the converted value.
    form->ConvertUnits(PrimaryUnits, SecondaryUnits);
    ASSERT_TRUE(form->SwitchToTab("Results"));
    // The switch may read the document again, which makes the tab windows' pages anew.
    page = form->ScrollBoxes.at(1)->widget();
    ASSERT_NE(ControlsOf("Collector area").Field, nullptr);
    EXPECT_TRUE(ControlsOf("Collector area").Field->isVisible());
    // 25.4 m2 times 10.764 gives 273.4056, shown as 273.4 in ft2.
    EXPECT_EQ(ControlsOf("Collector area").Field->text(), "273.4");
    EXPECT_EQ(ControlsOf("Collector area").UnitLabel->text(), "ft2");
    EXPECT_TRUE(ControlsOf("Volume").Field->isVisible());
    EXPECT_EQ(page->height(), ScrollRangeOf(form->Layout(), form->Document(), 1));

    // The page's controls work as those built with the form: a click hides the group and the page
    // scrolls less far.
    const int shown = page->height();
    // The last element with items is the options box; its first item is the check box that
    // switches the group.
    QAbstractButton* box = nullptr;
    for (const TElementControls& c : form->Controls()->Elements())
        if (!c.Items.empty())
            box = c.Items[0];
    ASSERT_TRUE(box);
    // Unchecking hides the group's fields and the page shrinks to the new scroll range.
    box->click();
    EXPECT_FALSE(ControlsOf("Volume").Field->isVisible());
    EXPECT_LT(page->height(), shown);
    EXPECT_EQ(page->height(), ScrollRangeOf(form->Layout(), form->Document(), 1));
}

// A picture whose file is missing makes reading fail: one message, the error flag at 100, and the
// window stays on the Source page with that line selected.
TEST_F(QuivarFormTest, failingReadingShowsTheSourcePageWithThePictureLineSelected) {
    EXPECT_FALSE(Open({"*QUIVAR", "*|*Title", "*|<PICTURE> none.bmp", "END"}));
    EXPECT_EQ(platform.Messages(), QStringList{"Figure file none.bmp was not found"});
    EXPECT_EQ(AppState().InputError, 100);
    EXPECT_EQ(form->Kind(), kindFormSource);
    EXPECT_TRUE(form->SourcePageShown());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->Editor->textCursor().selectedText(), "*|<PICTURE> none.bmp");

    // Only the Source tab exists because the form page was never built.
    EXPECT_EQ(form->TabCount(), 1); // no form page to go to

    // Mending the line and saving reads the document again: its form page is there.
    QTextCursor cursor(form->Editor->document()->findBlockByNumber(2));
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText("*|*Mended");
    // Saving from the Source page reads the deck again, which clears the error flag, builds the
    // Main tab and copies the document to the saved-state file.
    ASSERT_TRUE(form->Save());
    EXPECT_EQ(AppState().InputError, 0);
    ASSERT_EQ(form->TabCount(), 2);
    EXPECT_TRUE(form->SelectTab(1));
    EXPECT_EQ(form->Kind(), kindForm);
    EXPECT_EQ(ReadBytes(TempDocumentName.toStdString()), OnDisk());
    // Still the single message from opening; the successful save added none.
    EXPECT_EQ(platform.Messages().size(), 1);
}

/// Notes whether the hourglass was up when a message box came.
class CursorWatchingPlatform : public ScriptedPlatform {
public:
    // Records whether an override cursor, the hourglass, was set at the moment each message box is
    // asked, then answers as the scripted platform would.
    int MessageBox(const QString& text, MsgKind kind) override {
        HourglassAtMessage.push_back(QApplication::overrideCursor() != nullptr);
        return ScriptedPlatform::MessageBox(text, kind);
    }
    // One entry per message box, in the order they were asked.
    std::vector<bool> HourglassAtMessage;
};

// An unclosed group makes reading fail with one message; the hourglass must be taken down before
// the box is shown and none left after reading.
TEST_F(QuivarFormTest, messagesWhileReadingComeWithTheNormalCursor) {
    CursorWatchingPlatform watching;
    SetPlatform(&watching);
    path = QString::fromStdString(dir.File("P.QVD"));
    WriteBytes(path.toStdString(), CrLf({"*QUIVAR", "*|[A", "*|*x"}));
    form = new TQUIVARForm;
    EXPECT_FALSE(form->ReadDeck(path));
    // The fixture's platform goes back before the local one is destroyed at the end of the test.
    SetPlatform(&platform);
    EXPECT_EQ(watching.HourglassAtMessage, std::vector<bool>{false});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr); // and none is left behind
}

// Without a Source page, a missing picture is fatal: EndProgram runs once, after the single
// message was shown, and the form stays hidden.
TEST_F(QuivarFormTest, pictureErrorWithoutSourcePageEndsTheProgramAfterItsMessage) {
    path = QString::fromStdString(dir.File("P.QVD"));
    WriteBytes(path.toStdString(), CrLf({"*QUIVAR", "*|<IMG SRC=\"none.bmp\">"}));
    form = new TQUIVARForm;
    int ended = 0;
    // EndProgram is replaced so the test only counts the call instead of ending the test run.
    form->EndProgram = [&] {
        EXPECT_EQ(platform.Messages().size(), 1);
        ++ended;
    };
    EXPECT_FALSE(form->ReadDeck(path));
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(form->isVisible());

    // Other reading errors leave the program running.
    WriteBytes(path.toStdString(), CrLf({"*QUIVAR", "*|[A", "*|*x"}));
    // An unclosed group also fails, yet EndProgram is not called again; only picture errors end
    // the program.
    EXPECT_FALSE(form->ReadDeck(path));
    EXPECT_EQ(ended, 1);
}

// The progress window is made here by hand because reading uses it through the application state.
TEST_F(QuivarFormTest, progressWindowWhileReadingAndAMissingDocument) {
    AppState().Compiling = new TCompiling;
    path = QString::fromStdString(dir.File("P.QVD"));
    WriteBytes(path.toStdString(), CrLf(ManyInputs(3)));
    form = new TQUIVARForm;
    ASSERT_TRUE(form->ReadDeck(path));
    // After a complete reading the progress window is hidden and its label reads "Loading... ".
    EXPECT_FALSE(AppState().Compiling->isVisible()); // hidden after a complete reading
    EXPECT_EQ(AppState().Compiling->label1->text(), "Loading... ");

    // A document that cannot be opened: its message, the error flag as it was, the progress window
    // still up, no form, nothing written.
    AppState().InputError = 0;
    const QString missing = QString::fromStdString(dir.File("GONE.QVD"));
    EXPECT_FALSE(form->ReadDeck(missing));
    // The message carries error number 2 and the full path.
    EXPECT_EQ(platform.Messages(), QStringList{"Error 2.  Cannot open file " + missing + "."});
    EXPECT_EQ(AppState().InputError, 0);
    EXPECT_TRUE(AppState().Compiling->isVisible());
    EXPECT_TRUE(form->Document().Elements.empty());
    EXPECT_FALSE(QFileInfo::exists(missing));
    // Deleted by hand, since the application state only points to it.
    delete AppState().Compiling.data();
}

// Removing a group's close line and switching to the form fails the reading, yet both files stay
// as they were and the edited text stays in the editor.
TEST_F(QuivarFormTest, unclosedGroupInTheSourceKeepsTheTextAndRestoresTheFile) {
    ASSERT_TRUE(Open(PlantLines));
    const std::string saved = OnDisk();
    // Block 8 is "*|]", counting "*QUIVAR" as block 0; selecting the block under the cursor takes
    // its line break too, so the line disappears.
    QTextCursor cursor(form->Editor->document()->findBlockByNumber(8)); // "*|]"
    cursor.select(QTextCursor::BlockUnderCursor);
    cursor.removeSelectedText();
    const QString edited = form->Editor->toPlainText();
    // Any edit in the source marks the deck unsaved.
    EXPECT_FALSE(AppState().DeckSaved);

    EXPECT_TRUE(form->SelectTab(1));
    EXPECT_EQ(platform.Messages(), QStringList{"This file is missing a group close command."});
    // The switch writes the text for reading, then restores the earlier bytes when reading fails;
    // both the document and the saved-state copy equal the opened file.
    EXPECT_EQ(OnDisk(), saved);
    EXPECT_EQ(OnDisk(), ReadBytes(TempDocumentName.toStdString()));
    EXPECT_TRUE(form->SourcePageShown());
    EXPECT_EQ(form->TabControl->currentIndex(), 0);
    // Both tabs remain, though the form page was not reached.
    EXPECT_EQ(form->TabCount(), 2);
    EXPECT_EQ(form->Editor->toPlainText(), edited);
    EXPECT_EQ(form->FileName(), path);
    EXPECT_EQ(form->windowTitle(), path);
}

// Needs a small file system (16 here) that can be filled; without one the test is skipped.
TEST_F(QuivarFormTest, sourceThatCannotBeWrittenKeepsTheSourcePage) {
    TINYFS_OR_SKIP(fs, 16);
    ASSERT_TRUE(Open(PlantLines, "PLANT.QVD", fs.Dir()));
    const std::string saved = OnDisk();
    form->Editor->moveCursor(QTextCursor::End);
    // 4000 characters make the text too large to fit once the file system is filled.
    form->Editor->insertPlainText(QString(4000, 'x') + "\n");
    fs.Fill();

    // The switch writes the source first; on a full disk it fails with a message naming the path
    // and the system's error text.
    EXPECT_FALSE(form->SelectTab(1));
    ASSERT_EQ(platform.Messages().size(), 1);
    EXPECT_TRUE(platform.Messages()[0].contains(path)) << platform.Messages()[0].toStdString();
    EXPECT_TRUE(platform.Messages()[0].contains("No space left on device"));
    EXPECT_EQ(OnDisk(), saved);
    EXPECT_TRUE(form->SourcePageShown());
    // The text, its modified mark and the old form all stay, so nothing typed is lost.
    EXPECT_TRUE(form->Editor->document()->isModified());
    EXPECT_TRUE(form->Editor->toPlainText().contains(QString(4000, 'x')));
    EXPECT_FALSE(form->Document().Elements.empty()); // the form was not given up either
    // Space is freed again so the temporary file system can be cleaned up.
    fs.Unfill();
}

// A save of the Source page that fails on a full disk changes nothing in the window: the text, its
// modified mark and the form stay, and the next save after space was freed writes the typed text, not
// the form (which would switch the heater group's lines on).
TEST_F(QuivarFormTest, aFailedSaveOfTheSourceKeepsTheWindowForTheNextSave) {
    // HeaterLines holds a switched-off group, so writing the form instead of the text would differ
    // from the typed lines.
    const std::vector<std::string>& lines = HeaterLines;
    std::vector<std::string> typed = lines;
    // The expected file: the heater deck with the typed comment after the header line.
    typed.insert(typed.begin() + 1, "* typed line");
    // Three ways of saving again after the failed save: Save, Yes to the close question, and a
    // switch to the form page.
    const struct {
        const char* Name;
        std::function<bool(TQUIVARForm*, ScriptedPlatform&)> SaveAgain;
    } ways[] = {
        {"Save", [](TQUIVARForm* f, ScriptedPlatform&) { return f->Save(); }},
        {"Yes on close",
         [](TQUIVARForm* f, ScriptedPlatform& p) {
             // The close question is answered Yes before QuerySave asks it.
             p.Answer("message", mrYes);
             return f->QuerySave();
         }},
        {"page switch", [](TQUIVARForm* f, ScriptedPlatform&) { return f->SelectTab(1); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.Name);
        // A fresh small file system for each way, so each starts with free space.
        TINYFS_OR_SKIP(fs, 16);
        // The window from the previous way is put away as TearDown would.
        if (form) {
            AppState().DeckSaved = true;
            form->ClearModify();
            delete form;
            form = nullptr;
        }
        platform.Log.clear();
        ASSERT_TRUE(Open(lines, "PLANT.QVD", fs.Dir()));
        const std::string saved = OnDisk();
        const std::size_t elements = form->Document().Elements.size();
        ASSERT_GT(elements, 0u);
        QTextCursor cursor(form->Editor->document()->findBlockByNumber(1));
        // Block 1 is the line after the header; the typed comment goes in front of it.
        cursor.insertText("* typed line\n");
        const QString text = form->Editor->toPlainText();
        fs.Fill();

        // The first save on the full disk fails with one message and changes neither the file nor
        // anything in the window.
        EXPECT_FALSE(form->Save());
        ASSERT_EQ(platform.Messages().size(), 1);
        EXPECT_TRUE(platform.Messages()[0].contains("No space left on device"))
            << platform.Messages()[0].toStdString();
        EXPECT_EQ(OnDisk(), saved);
        EXPECT_TRUE(form->SourcePageShown());
        EXPECT_EQ(form->Editor->toPlainText(), text);
        EXPECT_TRUE(form->Editor->document()->isModified());
        EXPECT_EQ(form->Document().Elements.size(), elements);
        EXPECT_EQ(form->FileName(), path);

        // With space free again, the next save must write the typed text.
        fs.Unfill();
        EXPECT_TRUE(way.SaveAgain(form, platform));
        EXPECT_EQ(OnDisk(), CrLf(typed));
        // Yes on close adds the close question to the failure message from before, so 2 messages;
        // the other ways add none, so 1.
        EXPECT_EQ(platform.Messages().size(), way.Name == std::string("Yes on close") ? 2 : 1)
            << platform.Messages().join("|").toStdString();
    }
}

// A save of the source whose document was written but whose saved-state copy was not leaves the form
// given up: Yes on close writes the text of the Source page, not the empty form.
TEST_F(QuivarFormTest, yesOnCloseAfterASaveWithoutItsSavedStateCopyWritesTheSource) {
    // The save below writes the document but cannot write its saved-state copy, so it fails and
    // the deck stays unsaved.
    ASSERT_TRUE(Open(HeaterLines));
    QTextCursor cursor(form->Editor->document()->findBlockByNumber(1));
    cursor.insertText("* typed line\n");
    std::vector<std::string> typed = HeaterLines;
    typed.insert(typed.begin() + 1, "* typed line");
    // The copy cannot be written: a folder has its name.
    QFile::remove(TempDocumentName);
    ASSERT_TRUE(QDir().mkdir(TempDocumentName));

    EXPECT_FALSE(form->Save());
    // The document already holds the typed text although the save returned false.
    EXPECT_EQ(OnDisk(), CrLf(typed));
    EXPECT_EQ(platform.Messages().size(), 1) << platform.Messages().join("|").toStdString();
    EXPECT_FALSE(AppState().DeckSaved);

    // Yes on the later close question must write the typed text again rather than an empty form.
    platform.Answer("message", mrYes);
    EXPECT_TRUE(form->QuerySave());
    EXPECT_EQ(OnDisk(), CrLf(typed));
    QDir().rmdir(TempDocumentName);
}

// One row per ASSIGN line checked before a run.
struct AssignCase {
    const char* Name;
    const char* Line;
    // An invalid QVariant means no answer is scripted, since no question is expected.
    QVariant Answer;
    bool RunGoesOn;
    const char* Message; ///< empty: no question
};

// The file there.dat exists in the folder; gone.dat does not; a name ending in .lst is skipped by
// the check.
TEST_F(QuivarFormTest, fileInputsAreCheckedBeforeARun) {
    WriteBytes(dir.File("there.dat"), "1\r\n");
    const AssignCase cases[] = {
        {"existing file", "ASSIGN there.dat 10", QVariant(), true, ""},
        {"missing file, Yes", "ASSIGN gone.dat 10", mrYes, true,
         "File gone.dat for Weather was not found. Continue anyway?"},
        {"missing file, No", "ASSIGN gone.dat 10", mrNo, false,
         "File gone.dat for Weather was not found. Continue anyway?"},
        {"listing skipped", "ASSIGN gone.lst 10", QVariant(), true, ""},
    };
    for (const AssignCase& c : cases) {
        SCOPED_TRACE(c.Name);
        platform.Log.clear();
        // The ASSIGN line is followed by a file field named Weather, which is the name the
        // question uses.
        ASSERT_TRUE(Open({"*QUIVAR", c.Line, "*|?Weather|0"}));
        if (c.Answer.isValid())
            platform.Answer("message", c.Answer);
        // True means the run may go on: the file exists, the user answered Yes, or the file was
        // skipped.
        EXPECT_EQ(form->CheckAssigns(), c.RunGoesOn);
        // An empty message means no question was asked at all.
        EXPECT_EQ(platform.Messages(), *c.Message ? QStringList{c.Message} : QStringList{});
        delete form;
        form = nullptr;
    }
}

// Edits on the Source page reach the form when switching, and the empty line typed in is written
// as a single star.
TEST_F(QuivarFormTest, sourceEditsReachTheFormAndEmptyLinesAreWrittenAsStars) {
    ASSERT_TRUE(Open(PlantLines));
    // Block 3 is the AREA line; selecting to its end and inserting replaces it with an empty line
    // followed by AREA= 50.
    QTextCursor cursor(form->Editor->document()->findBlockByNumber(3));
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText("\nAREA= 50");
    ASSERT_TRUE(form->SelectTab(1));
    EXPECT_TRUE(platform.Messages().isEmpty());
    EXPECT_EQ(ControlsOf("Collector area").Field->text(), "50.0");
    // The written file shows the empty line as "*" between CONSTANTS 2 and the new AREA line.
    EXPECT_NE(OnDisk().find("CONSTANTS 2\r\n*\r\nAREA= 50\r\n*|Collector"), std::string::npos) << OnDisk();
}

// A value typed on the form page is written back to its statement line in the 14-digit exponent
// form when switching to the Source page.
TEST_F(QuivarFormTest, aChangedValueShowsInItsStatementLineOnTheSourcePage) {
    ASSERT_TRUE(Open(PlantLines));
    ASSERT_TRUE(form->SelectTab(1));
    TInput* field = ControlsOf("Collector area").Field;
    field->setFocus();
    field->selectAll();
    // 42 replaces the selected 25.4, which marks the form changed.
    QTest::keyClicks(field, "42");
    ASSERT_TRUE(form->DCKChanged());

    ASSERT_TRUE(form->SelectTab(0));
    EXPECT_EQ(form->Editor->document()->findBlockByNumber(3).text(), "AREA= 4.2000000000000E+01");
    EXPECT_NE(OnDisk().find("AREA= 4.2000000000000E+01\r\n"), std::string::npos);
    // The reloaded editor counts as unmodified, since its text now matches the file.
    EXPECT_FALSE(form->Editor->document()->isModified());
}

// 500 is above the field's upper limit of 100.0, so the number check fails and the switch is
// refused.
TEST_F(QuivarFormTest, aFailedNumberCheckRefusesTheSwitchToTheSourcePage) {
    ASSERT_TRUE(Open(PlantLines));
    ASSERT_TRUE(form->SelectTab(1));
    TInput* field = ControlsOf("Collector area").Field;
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, "500");

    EXPECT_FALSE(form->SelectTab(0));
    EXPECT_EQ(platform.Messages(), QStringList{"This parameter must be >= 0.0 and <= 100.0"});
    EXPECT_EQ(form->TabControl->currentIndex(), 1);
    EXPECT_EQ(form->Kind(), kindForm);
    // The focus goes back to the wrong field so the user can mend it.
    EXPECT_TRUE(field->hasFocus());
    // Nothing of the wrong value was written.
    EXPECT_EQ(OnDisk().find("AREA= 5.0"), std::string::npos);
}

// One row per answer to the close question.
struct CloseCase {
    const char* Name;
    QVariant Answer;
    bool Closes;
    // Whether the file's AREA value differs from the opened 2.54 after the close.
    bool NewValueOnDisk;
};

// The first switch to Source writes 42 into the file; then 43 is typed. No restores the
// saved-state copy (2.54), Cancel leaves 42 on disk, Yes writes 43.
TEST_F(QuivarFormTest, closeQuestionAfterPageSwitches) {
    const CloseCase cases[] = {
        {"No restores the last saved state", mrNo, true, false},
        {"Cancel keeps the window", mrCancel, false, true},
        {"Yes writes the form", mrYes, true, true},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.Name);
        platform.Log.clear();
        ASSERT_TRUE(Open(PlantLines));
        ASSERT_TRUE(form->SelectTab(1));
        TInput* field = ControlsOf("Collector area").Field;
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, "42");
        // This switch writes 42 to the file and reads the form again, so the field must be looked
        // up anew after the next switch.
        ASSERT_TRUE(form->SelectTab(0)); // writes the value into the file
        ASSERT_TRUE(form->SelectTab(1));
        field = ControlsOf("Collector area").Field;
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, "43");

        platform.Answer("message", c.Answer);
        // A guarded pointer, so the test can see whether the closed window deleted itself.
        const QPointer<TQUIVARForm> window = form;
        const bool closed = form->close();
        EXPECT_EQ(closed, c.Closes);
        EXPECT_EQ(platform.Messages(), QStringList{path + " has been changed.  Save it?"});
        // The value on disk differs from 2.54 for Cancel (42) and Yes (43), and equals it for No.
        EXPECT_EQ(OnDisk().find("AREA= 2.54") == std::string::npos, c.NewValueOnDisk) << OnDisk();
        if (c.Answer == mrNo) {
            EXPECT_EQ(OnDisk(), ReadBytes(TempDocumentName.toStdString()));
        }
        if (c.Answer == mrYes) {
            EXPECT_NE(OnDisk().find("AREA= 4.3000000000000E+01"), std::string::npos);
        }
        // Processes deferred deletes, so a window that closed has been deleted and the guarded
        // pointer is null.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(window.isNull(), c.Closes);
        // A window that stayed open is put away here; a closed one is already gone, and form is
        // set to null either way.
        if (window) {
            AppState().DeckSaved = true;
            form->ClearModify();
            delete form;
        }
        form = nullptr;
    }
}

// The value taken into the file by a page switch still counts as unsaved: No on close brings back
// the file as it was opened.
TEST_F(QuivarFormTest, aValueTakenToTheSourcePageAndBackIsAskedAboutOnClose) {
    ASSERT_TRUE(Open(PlantLines));
    const std::string saved = OnDisk();
    ASSERT_TRUE(form->SelectTab(1));
    TInput* field = ControlsOf("Collector area").Field;
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, "42");
    ASSERT_TRUE(form->SelectTab(0)); // the value goes into the file for the source to show it
    ASSERT_TRUE(form->SelectTab(1)); // and the form is read from the file again
    ASSERT_NE(OnDisk().find("AREA= 4.2000000000000E+01"), std::string::npos);

    platform.Answer("message", mrNo);
    EXPECT_TRUE(form->close());
    EXPECT_EQ(platform.Messages(), QStringList{path + " has been changed.  Save it?"});
    EXPECT_EQ(OnDisk(), saved);
    // The closed window goes away by itself, as the close cases show, so TearDown must not delete
    // it.
    form = nullptr;
}

// Opened without a Source page: the saved-state copy is made by hand, and No on close goes back to
// the last save, not to the opened file.
TEST_F(QuivarFormTest, withoutSourcePageNoGoesBackToWhatWasLastSaved) {
    path = QString::fromStdString(dir.File("PLANT.QVD"));
    WriteBytes(path.toStdString(), CrLf(PlantLines));
    QString error;
    ASSERT_TRUE(CopyDocument(path, TempDocumentName, error)) << error.toStdString();
    form = new TQUIVARForm;
    ASSERT_TRUE(form->ReadDeck(path));
    ASSERT_FALSE(form->HasSourcePage());
    AppState().DeckSaved = true;
    // Replaces the whole area field's text by the given keys.
    const auto type = [&](const QString& text) {
        TInput* field = ControlsOf("Collector area").Field;
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
    };
    type("42");
    // This save writes 42 to the document and to the saved-state copy.
    ASSERT_TRUE(form->Save());
    const std::string saved = OnDisk();
    ASSERT_NE(saved.find("AREA= 4.2000000000000E+01"), std::string::npos);
    EXPECT_EQ(ReadBytes(TempDocumentName.toStdString()), saved);

    type("43");
    platform.Answer("message", mrNo);
    // 43 is then discarded by No: the file still holds 42 from the save.
    EXPECT_TRUE(form->close());
    EXPECT_EQ(platform.Messages(), QStringList{path + " has been changed.  Save it?"});
    EXPECT_EQ(OnDisk(), saved);
    form = nullptr;
}

// A wrong character in the focused field makes the close ask one question: Yes discards and
// closes, No keeps the window with the field still focused.
TEST_F(QuivarFormTest, closingWithAWrongTextInTheFocusedFieldAsksWhetherToDiscardIt) {
    struct Case {
        const char* Name;
        int Answer;
        bool Closes;
    };
    const Case cases[] = {
        {"Yes discards it", mrYes, true},
        {"No keeps it", mrNo, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        platform.Log.clear();
        ASSERT_TRUE(Open(PlantLines));
        const std::string saved = OnDisk();
        ASSERT_TRUE(form->SelectTab(1));
        TInput* field = ControlsOf("Collector area").Field;
        field->setFocus();
        field->selectAll();
        // "4x" holds a character the number field does not accept.
        QTest::keyClicks(field, "4x");
        ASSERT_TRUE(field->hasFocus());

        platform.Answer("message", c.Answer);
        const QPointer<TQUIVARForm> window = form;
        EXPECT_EQ(form->close(), c.Closes);
        // One question that can be answered, not the complaint again and again.
        EXPECT_EQ(platform.Messages(), QStringList{"Illegal character in input.  Discard the changes to " +
                                                   path + " and close it?"});
        // Nothing was written: the wrong text is in no file.
        EXPECT_EQ(OnDisk(), saved);
        // As in the close cases, deferred deletes are run so the guarded pointer shows whether the
        // window went away.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(window.isNull(), c.Closes);
        if (window) {
            EXPECT_TRUE(field->hasFocus());
            AppState().DeckSaved = true;
            form->ClearModify();
            delete form;
        }
        form = nullptr;
    }
}

// Without a Source page, a failed number check on close neither writes the form nor an empty
// source text for either answer.
TEST_F(QuivarFormTest, yesAfterAFailedCheckWithoutSourcePageKeepsTheDocument) {
    path = QString::fromStdString(dir.File("PLANT.QVD"));
    WriteBytes(path.toStdString(), CrLf(PlantLines));
    const std::string saved = OnDisk();
    form = new TQUIVARForm;
    ASSERT_TRUE(form->ReadDeck(path));
    ASSERT_FALSE(form->HasSourcePage());
    form->show();
    QApplication::setActiveWindow(form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    AppState().DeckSaved = true;
    TInput* area = ControlsOf("Collector area").Field;
    area->setFocus();
    area->selectAll();
    QTest::keyClicks(area, "4x");
    // The error flag is 100 after the wrong text, so the focus is refused and stays on the area
    // field.
    ControlsOf("Tank volume").Field->setFocus(); // refused: the error flag is up, the field focused
    ASSERT_EQ(AppState().InputError, 100);
    ASSERT_TRUE(area->hasFocus());

    // The main window's Exit asks the window; neither answer writes the (empty) source text instead.
    const QString question = "Illegal character in input.  Discard the changes to " + path + " and close it?";
    platform.Log.clear();
    platform.Answer("message", mrNo);
    EXPECT_FALSE(form->QuerySave());
    EXPECT_EQ(platform.Messages(), QStringList{question});
    EXPECT_EQ(OnDisk(), saved);
    EXPECT_TRUE(area->hasFocus());
    platform.Answer("message", mrYes);
    EXPECT_TRUE(form->QuerySave());
    EXPECT_EQ(OnDisk(), saved);
}

// A picture line typed on the Source page fails the switch's reading; the message is shown and the
// page stays with that line selected.
TEST_F(QuivarFormTest, aPictureErrorWhenLeavingTheSourcePageSelectsItsLine) {
    ASSERT_TRUE(Open(PlantLines));
    QTextCursor cursor(form->Editor->document()->findBlockByNumber(1));
    cursor.insertText("*|<PICTURE> none.bmp\n");
    // The switch still reports success although the window stays on the Source page.
    EXPECT_TRUE(form->SelectTab(1));
    EXPECT_EQ(platform.Messages(), QStringList{"Figure file none.bmp was not found"});
    EXPECT_TRUE(form->SourcePageShown());
    EXPECT_EQ(form->Editor->textCursor().selectedText(), "*|<PICTURE> none.bmp");
}

// A picture given as quoted text is drawn in italics: its box is as wide as the text plus two
// spaces and as high as the line plus 5 pixels.
TEST_F(QuivarFormTest, aTextPictureIsShownAsLargeAsItsText) {
    ASSERT_TRUE(Open({"*QUIVAR", "*|<PICTURE> \"F8 runs the engine\"", "*|*Below"}));
    ASSERT_TRUE(form->SelectTab(1));
    const TElementControls& c = form->Controls()->Elements().at(0);
    ASSERT_TRUE(c.Image);
    QFont italic = QApplication::font();
    italic.setItalic(true);
    const QFontMetrics metrics(italic);
    EXPECT_TRUE(c.Image->isVisible());
    EXPECT_EQ(c.Image->size(),
              QSize(metrics.horizontalAdvance("F8 runs the engine  "), metrics.height() + 5));
    // Its text is drawn: blue pixels on it.
    const QImage drawn = c.Image->grab().toImage();
    // Searches the grabbed image for a pixel that is clearly blue: blue above 150 and red below
    // 100.
    bool blue = false;
    for (int y = 0; y < drawn.height() && !blue; ++y)
        for (int x = 0; x < drawn.width() && !blue; ++x)
            blue = qBlue(drawn.pixel(x, y)) > 150 && qRed(drawn.pixel(x, y)) < 100;
    EXPECT_TRUE(blue);
    // What follows stands below it.
    EXPECT_GE(ControlsOf("Below").Label->y(), c.Image->geometry().bottom());
}

// Yes to the close question on a full disk: the write fails with a second message, the window
// stays open, and the value is still to be saved.
TEST_F(QuivarFormTest, aSaveThatFailsOnClosingKeepsTheWindowOpen) {
    TINYFS_OR_SKIP(fs, 16);
    ASSERT_TRUE(Open(PlantLines, "PLANT.QVD", fs.Dir()));
    const std::string saved = OnDisk();
    ASSERT_TRUE(form->SelectTab(1));
    TInput* field = ControlsOf("Collector area").Field;
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, "43");
    fs.Fill();

    platform.Answer("message", mrYes);
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    // The failed write leaves DeckWritten false.
    EXPECT_FALSE(form->DeckWritten);
    ASSERT_EQ(platform.Messages().size(), 2);
    EXPECT_EQ(platform.Messages()[0], path + " has been changed.  Save it?");
    EXPECT_EQ(OnDisk(), saved);
    EXPECT_TRUE(form->DCKChanged()); // the value is still to be saved
    fs.Unfill();
}

// After QuerySave has asked and been answered, a later close of the same window does not ask
// again.
TEST_F(QuivarFormTest, askedOnceWhenTheMainWindowFreesTheWindowAfterItsQuestion) {
    ASSERT_TRUE(Open(PlantLines));
    ASSERT_TRUE(form->SelectTab(1));
    // Typed with no selection, the key is added to the field's text, which changes the form.
    QTest::keyClicks(ControlsOf("Collector area").Field, "9");
    platform.Answer("message", mrNo);
    EXPECT_TRUE(form->QuerySave());
    EXPECT_TRUE(form->close()); // a later close does not ask again
    EXPECT_EQ(platform.Messages().size(), 1);
    // No brought back the saved-state copy.
    EXPECT_EQ(OnDisk(), ReadBytes(TempDocumentName.toStdString()));
    form = nullptr;
}

// Yes on the close question while on the Source page writes the typed text, which ends up after
// END.
TEST_F(QuivarFormTest, yesOnTheSourcePageSavesTheTypedText) {
    ASSERT_TRUE(Open(PlantLines));
    form->Editor->moveCursor(QTextCursor::End);
    form->Editor->insertPlainText("* note\n");
    platform.Answer("message", mrYes);
    EXPECT_TRUE(form->close());
    EXPECT_NE(OnDisk().find("END\r\n* note\r\n"), std::string::npos) << OnDisk();
    form = nullptr;
}

// The selection runs from the start of block 2 into block 4, so three lines are commented; the
// menu item then turns into Undo Comment and restores them.
TEST_F(QuivarFormTest, commentOnThreeLinesAndBack) {
    ASSERT_TRUE(Open(PlantLines));
    // Block 2 is CONSTANTS 2; the anchor stays there while the cursor moves three characters into
    // block 4.
    QTextCursor cursor(form->Editor->document()->findBlockByNumber(2));
    cursor.setPosition(form->Editor->document()->findBlockByNumber(4).position() + 3,
                       QTextCursor::KeepAnchor);
    form->Editor->setTextCursor(cursor);
    // Updates the menu item's text and state for the current selection, as opening the context
    // menu does.
    form->PopupMenu1Popup();
    EXPECT_EQ(form->Comment1->text(), "Comment");
    EXPECT_TRUE(form->Comment1->isEnabled());
    form->Comment1->trigger();
    for (int n : {2, 3, 4})
        EXPECT_TRUE(form->Editor->document()->findBlockByNumber(n).text().startsWith("*\\")) << n;
    EXPECT_EQ(form->Editor->document()->findBlockByNumber(5).text(), "*|[TANK|Storage tank");
    form->PopupMenu1Popup();
    EXPECT_EQ(form->Comment1->text(), "Undo Comment");
    // Calling the handler directly must undo just as the triggered action did.
    form->Comment1Click();
    for (int n : {2, 3, 4})
        EXPECT_EQ(form->Editor->document()->findBlockByNumber(n).text().toStdString(),
                  PlantLines[static_cast<std::size_t>(n)]);
    // Commenting and undoing both count as edits, so the deck is marked unsaved.
    EXPECT_FALSE(AppState().DeckSaved);
}

// Search ignores case: "tank" first finds TANK in the group line; a single replace changes that
// match to VESSEL and then selects the next match.
TEST_F(QuivarFormTest, findAndReplaceOnTheSourcePage) {
    ASSERT_TRUE(Open(PlantLines));
    form->FindDialog->SetFindText("tank");
    form->RepeatFind();
    EXPECT_EQ(form->Editor->textCursor().selectedText(), "TANK");
    form->ReplaceDialog->SetFindText("tank");
    form->ReplaceDialog->SetReplaceText("VESSEL");
    form->ReplaceDialog->SetReplaceAll(false);
    form->RepeatReplace();
    EXPECT_EQ(form->Editor->document()->findBlockByNumber(5).text(), "*|[VESSEL|Storage tank");
    EXPECT_EQ(form->Editor->textCursor().selectedText(), "tank");
    // No beep, since both searches found a match.
    EXPECT_EQ(platform.Of("beep").size(), 0);
}

// Colours are given as 0x00BBGGRR and styles as numbers; the rows show style 1 as bold, 2 as
// italic, 3 as underline and 0 as plain.
TEST_F(QuivarFormTest, sourceLinesAreColouredByTheirFirstCharacters) {
    auto& s = AppState().Settings;
    s.Colors = {0x0000FF, 0x808080, 0x008000, 0x800000}; // 0x00BBGGRR
    s.Styles = {1, 2, 0, 3};
    // One line of each kind: comment, command, disabled command, statement keyword line and a
    // plain assignment.
    ASSERT_TRUE(Open({"*QUIVAR", "*|*Title", "*|#*|*Off", "CONSTANTS 1", "A=1", "*|A|m|m|0|1|0|10|0"}));
    const auto format = [&](int line) {
        const QTextBlock block = form->Editor->document()->findBlockByNumber(line);
        const QList<QTextLayout::FormatRange> ranges = block.layout()->formats();
        // The format of the first range laid on the block, or an empty format when none was laid.
        return ranges.isEmpty() ? QTextCharFormat() : ranges.first().format;
    };
    struct Row {
        int Line;
        QColor Colour;
        bool Bold, Italic, Underline;
    } rows[] = {
        {0, QColor(0, 128, 0), false, false, false},    // comment
        {1, QColor(255, 0, 0), true, false, false},     // command
        {2, QColor(128, 128, 128), false, true, false}, // disabled command
        {3, QColor(0, 0, 128), false, false, true},     // statement keyword: its style
        {4, QColor(0, 0, 128), false, false, false},    // other deck line: the colour only
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.Line);
        const QTextCharFormat f = format(r.Line);
        EXPECT_EQ(f.foreground().color(), r.Colour);
        EXPECT_EQ(f.fontWeight() == QFont::Bold, r.Bold);
        EXPECT_EQ(f.fontItalic(), r.Italic);
        EXPECT_EQ(f.fontUnderline(), r.Underline);
    }
    // Colouring changes neither the modified mark nor the undo stack.
    EXPECT_FALSE(form->Editor->document()->isModified());
    EXPECT_FALSE(form->Editor->document()->isUndoAvailable());
}

TEST_F(QuivarFormTest, lineHintCountsSixteenPixelLinesFromTheFirstVisibleLine) {
    std::vector<std::string> lines = PlantLines;
    for (int i = 0; i < 100; ++i)
        lines.push_back("* filler " + std::to_string(i));
    ASSERT_TRUE(Open(lines));
    QTest::mouseMove(form->Editor->viewport(), QPoint(10, 40));
    EXPECT_EQ(form->LineHint(), "Line 3");
    form->Editor->verticalScrollBar()->setValue(10);
    QTest::mouseMove(form->Editor->viewport(), QPoint(10, 5));
    EXPECT_EQ(form->LineHint(), "Line 11");
    EXPECT_EQ(form->Editor->viewport()->toolTip(), "Line 11");
}

// Going to the form page and back keeps the editor's scroll position and caret, even when the
// editor is loaded again with a changed value.
TEST_F(QuivarFormTest, theSourcePageComesBackAtItsLineAndCaret) {
    std::vector<std::string> lines = PlantLines;
    for (int i = 0; i < 200; ++i)
        lines.push_back("* filler " + std::to_string(i));
    ASSERT_TRUE(Open(lines));
    // Set before and after placing the cursor, since moving the cursor may scroll the editor to
    // show it.
    form->Editor->verticalScrollBar()->setValue(50);
    QTextCursor cursor(form->Editor->document()->findBlockByNumber(60));
    cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 3);
    form->Editor->setTextCursor(cursor);
    form->Editor->verticalScrollBar()->setValue(50);
    const int caret = form->Editor->textCursor().position();

    // Typing in the area field means the way back writes the file and loads the editor again.
    ASSERT_TRUE(form->SelectTab(1));
    TInput* area = ControlsOf("Collector area").Field;
    area->setFocus();
    area->selectAll();
    QTest::keyClicks(area, "30"); // the editor is loaded again on the way back
    ASSERT_TRUE(form->SelectTab(0));
    EXPECT_EQ(form->Editor->document()->findBlockByNumber(3).text(), "AREA= 3.0000000000000E+01");
    EXPECT_EQ(form->Editor->verticalScrollBar()->value(), 50);
    EXPECT_EQ(form->Editor->textCursor().position(), caret);
}

// Copy, cut and paste on a form page act on the focused field, not on the source text.
TEST_F(QuivarFormTest, editCommandsOnAFormPageGoToTheFocusedValueField) {
    ASSERT_TRUE(Open(PlantLines));
    ASSERT_TRUE(form->SelectTab(1));
    TInput* area = ControlsOf("Collector area").Field;
    area->setFocus();
    area->selectAll();
    // The whole field is selected first, so copy takes 25.4 and cut empties the field.
    form->EditCopy();
    EXPECT_EQ(QApplication::clipboard()->text(), "25.4");
    form->EditCut();
    EXPECT_EQ(area->text(), "");
    form->EditPaste();
    EXPECT_EQ(area->text(), "25.4");
    EXPECT_EQ(form->Editor->toPlainText().count("25.4"), 0); // the source was left alone
}

/// Shows F1's help window and returns its caption and text.
std::pair<QString, QString> HelpShownFor(QWidget* target) {
    std::pair<QString, QString> shown;
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<THelpDlg*>(QApplication::activeModalWidget())) {
            shown = {dialog->windowTitle(), dialog->Info1->toPlainText()};
            dialog->accept();
        }
    });
    QTest::keyClick(target, Qt::Key_F1);
    return shown;
}

// The help file holds topics 3 and 5, the numbers that end the area and volume descriptors; the
// Operator line ends in 0 and has no topic.
TEST_F(QuivarFormTest, f1ShowsTheFieldsHelpTopic) {
    ASSERT_TRUE(Open(PlantLines));
    // Written next to the deck under its name with the HLP extension, after opening.
    WriteBytes(dir.File("PLANT.HLP"),
               ".TOPIC=3\r\nThe area of the collector.\r\n.TOPIC=5\r\nTank volume.\r\n");
    ASSERT_TRUE(form->SelectTab(1));
    TInput* area = ControlsOf("Collector area").Field;
    area->setFocus();
    const auto [caption, text] = HelpShownFor(area);
    EXPECT_EQ(caption, "Collector area");
    EXPECT_EQ(text.trimmed(), "The area of the collector.");

    TInput* operatorField = ControlsOf("Operator").Field;
    operatorField->setFocus();
    EXPECT_EQ(HelpShownFor(operatorField).second, "Help is not available for this entry.");
}

// Page Down moves to the last field whose top is within one viewport height below the current one;
// Page Up to the furthest whose top is still within one height above; arrow keys move one field,
// but never wrap to a field on the other side.
TEST_F(QuivarFormTest, pageAndArrowKeysMoveTheFocusByTheRules) {
    ASSERT_TRUE(Open(ManyInputs(40)));
    ASSERT_TRUE(form->SelectTab(1));
    std::vector<TInput*> fields;
    for (int i = 0; i < 40; ++i)
        fields.push_back(ControlsOf("Value " + std::to_string(i)).Field);
    QWidget* content = form->ScrollBoxes[0]->widget();
    const auto top = [&](int i) { return fields[static_cast<std::size_t>(i)]->mapTo(content, QPoint()).y(); };
    // The distance between consecutive fields, which is the same for every pair of these uniform
    // inputs.
    const int step = top(1) - top(0);
    ASSERT_GT(step, 0);
    const int h = form->ScrollBoxes[0]->viewport()->height();
    const auto focused = [&] {
        for (int i = 0; i < 40; ++i)
            if (fields[static_cast<std::size_t>(i)]->hasFocus())
                return i;
        return -1;
    };

    fields[0]->setFocus();
    SendKey(Qt::Key_PageDown);
    // From field 0, for example, a viewport of 400 pixels and a step of 25 give field 16.
    const int down = h / step; // the last field whose top is at most T + H
    EXPECT_EQ(focused(), down);
    // Back up: the furthest field whose top is still below T - H (not below 0).
    const int limit = std::max(top(down) - h, 0);
    SendKey(Qt::Key_PageUp);
    EXPECT_EQ(focused(), top(0) > limit ? 0 : 1);
    SendKey(Qt::Key_PageUp);
    EXPECT_EQ(focused(), 0);
    // Already on the first field: the previous one in tab order would be the last, which lies
    // below, so the focus stays.
    SendKey(Qt::Key_PageUp); // nothing above; the previous one in tab order (the last) lies below
    EXPECT_EQ(focused(), 0);
    SendKey(Qt::Key_Down);
    EXPECT_EQ(focused(), 1);
    SendKey(Qt::Key_Up);
    SendKey(Qt::Key_Up); // the previous one in tab order (the last) lies below: the focus stays
    EXPECT_EQ(focused(), 0);
    // The window has page tabs, so Ctrl+Page Down switches pages; Shift+End goes to the last field.
    SendKey(Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(focused(), 39);
    // The next field in tab order would wrap to the first, above, so the focus stays on the last.
    SendKey(Qt::Key_Down); // the next one (the first) lies above
    EXPECT_EQ(focused(), 39);
    SendKey(Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(focused(), 0);
    SendKey(Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(focused(), 39);
    SendKey(Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(focused(), 0);
    // Page Down with Alt does nothing.
    SendKey(Qt::Key_PageDown, Qt::AltModifier); // other modifiers: nothing
    EXPECT_EQ(focused(), 0);
    EXPECT_TRUE(platform.Messages().isEmpty());
}

// A group of 30 inputs switched by a check box: hiding it shrinks the page by more than 300 pixels
// to the layout's scroll range, and showing it brings back the first height.
TEST_F(QuivarFormTest, showingAndHidingAGroupChangesHowFarThePageScrolls) {
    std::vector<std::string> lines = {"*QUIVAR", "*|{OPT|Options", "*|Big group|BIG", "*|}", "*|[BIG|Big"};
    for (const std::string& line : ManyInputs(30))
        if (line != "*QUIVAR")
            lines.push_back(line);
    lines.push_back("*|]");
    ASSERT_TRUE(Open(lines));
    ASSERT_TRUE(form->SelectTab(1));
    QWidget* content = form->ScrollBoxes[0]->widget();
    const int shown = content->height();
    QAbstractButton* box = nullptr;
    for (const TElementControls& c : form->Controls()->Elements())
        if (!c.Items.empty())
            box = c.Items[0];
    ASSERT_TRUE(box);
    box->click(); // hides the group
    EXPECT_LT(content->height(), shown - 300);
    EXPECT_EQ(content->height(), ScrollRangeOf(form->Layout(), form->Document(), 0));
    box->click();
    EXPECT_EQ(content->height(), shown);
}

// One wheel notch is a delta of 120 and scrolls 60 pixels; -240 over a field scrolls down by two
// notches to 120, and +120 on the viewport brings it back to 60.
TEST_F(QuivarFormTest, wheelScrollsSixtyPixelsPerNotchOnFormPagesOnly) {
    ASSERT_TRUE(Open(ManyInputs(60)));
    ASSERT_TRUE(form->SelectTab(1));
    QScrollBar* bar = form->ScrollBoxes[0]->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 200);
    QWidget* field = ControlsOf("Value 3").Field;
    const auto turn = [&](QWidget* target, int delta) {
        // The wheel event goes straight to the target; the field must not change its value on a
        // wheel turn.
        QWheelEvent wheel(QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
    };
    turn(field, -240);
    EXPECT_EQ(bar->value(), 120);
    turn(form->ScrollBoxes[0]->viewport(), 120);
    EXPECT_EQ(bar->value(), 60);
    EXPECT_EQ(ControlsOf("Value 3").Field->text(), "1"); // the wheel did not reach the field
}

// Printing on the Source page prints the deck lines; on a form page it prints labels, values and
// units, and no statement lines.
TEST_F(QuivarFormTest, printsTheFormOnItsPagesAndTheSourceOnTheSourcePage) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    ASSERT_TRUE(Open(PlantLines));
    // Prints the window to a PDF file and reads its text back through pdftotext.
    const auto print = [&](const QString& pdf) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        TPrintJob job;
        QString error;
        EXPECT_TRUE(job.Begin(printer, error)) << error.toStdString();
        form->PrintOn(job);
        job.End();
        return pdftest::PdfText(pdf);
    };
    const QString source = print(QString::fromStdString(dir.File("source.pdf")));
    EXPECT_TRUE(source.contains("*|Collector area|m2|ft2|0|10.764|0|100.0|3")) << source.toStdString();
    EXPECT_TRUE(source.contains("AREA= 2.5400000000000E+01"));

    ASSERT_TRUE(form->SelectTab(1));
    const QString shown = print(QString::fromStdString(dir.File("form.pdf")));
    for (const char* text : {"Plant settings", "Collector area", "25.4", "m2", "Storage tank", "Jane"})
        EXPECT_TRUE(shown.contains(text)) << text << "\n" << shown.toStdString();
    EXPECT_FALSE(shown.contains("AREA="));
}

// Save from either page writes the document and the same bytes to the saved-state copy, and after
// a save on a form page the form counts as unchanged.
TEST_F(QuivarFormTest, saveOnEitherPageWritesTheDocumentAndTheTemporaryCopy) {
    ASSERT_TRUE(Open(PlantLines));
    form->Editor->moveCursor(QTextCursor::End);
    form->Editor->insertPlainText("* added\n");
    ASSERT_TRUE(form->Save());
    EXPECT_NE(OnDisk().find("* added\r\n"), std::string::npos);
    EXPECT_EQ(OnDisk(), ReadBytes(TempDocumentName.toStdString()));
    EXPECT_TRUE(AppState().DeckSaved);

    ASSERT_TRUE(form->SelectTab(1));
    TInput* field = ControlsOf("Collector area").Field;
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, "7");
    ASSERT_TRUE(form->Save());
    // The typed 7 is written as 7.0000000000000E+00.
    EXPECT_NE(OnDisk().find("AREA= 7.0000000000000E+00\r\n"), std::string::npos);
    EXPECT_EQ(OnDisk(), ReadBytes(TempDocumentName.toStdString()));
    EXPECT_FALSE(form->DCKChanged());
}

// Conversion to the second units shows 273.4 ft2 for 25.4 m2, leaves the form unchanged, and
// converting back shows 25.4 m2 again.
TEST_F(QuivarFormTest, unitConversionShowsTheOtherUnitsAndMarksTheFieldsUnchanged) {
    ASSERT_TRUE(Open(PlantLines));
    ASSERT_TRUE(form->SelectTab(1));
    form->ConvertUnits(PrimaryUnits, SecondaryUnits);
    EXPECT_EQ(ControlsOf("Collector area").Field->text(), "273.4");
    EXPECT_EQ(ControlsOf("Collector area").UnitLabel->text(), "ft2");
    EXPECT_FALSE(form->DCKChanged());
    form->ConvertUnits(SecondaryUnits, PrimaryUnits);
    EXPECT_EQ(ControlsOf("Collector area").Field->text(), "25.4");
    EXPECT_EQ(ControlsOf("Collector area").UnitLabel->text(), "m2");
}

} // namespace

namespace {

/// The first accessible object below root (depth first, shown ones only) with the name and role.
QAccessibleInterface* FindAccessible(QAccessibleInterface* root, const QString& name,
                                     QAccessible::Role role) {
    // An invisible object is skipped with all its children, so only shown widgets are found.
    if (!root || root->state().invisible)
        return nullptr;
    if (root->role() == role && root->text(QAccessible::Name) == name)
        return root;
    for (int i = 0; i < root->childCount(); ++i)
        if (QAccessibleInterface* found = FindAccessible(root->child(i), name, role))
            return found;
    return nullptr;
}

// Presses the named action after asserting that the object exists and offers it; a failed
// assertion returns without acting.
void Press(QAccessibleInterface* target, const QString& action) {
    ASSERT_TRUE(target);
    ASSERT_TRUE(target->actionInterface());
    ASSERT_TRUE(target->actionInterface()->actionNames().contains(action));
    target->actionInterface()->doAction(action);
}

} // namespace

// Pressing a page tab through accessibility switches the page as a click does; values set through
// the interface count as changes, and toggling a check box runs its click.
TEST_F(QuivarFormTest, anAccessibilityClientSwitchesPagesAndChangesValuesAsAUserDoes) {
    ASSERT_TRUE(Open(HeaterLines));
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form);
    QAccessibleInterface* tabs = QAccessible::queryAccessibleInterface(form->TabControl);

    // The tab's press shows its page, not only the tab.
    Press(FindAccessible(tabs, "Main", QAccessible::PageTab), QAccessibleActionInterface::pressAction());
    EXPECT_EQ(form->Kind(), kindForm);
    EXPECT_FALSE(form->Editor->isVisible());
    EXPECT_TRUE(ControlsOf("Set point").Field->isVisible());

    // Inputs are named by their label and units; a value set through the interface is a change.
    QAccessibleInterface* setPoint = FindAccessible(window, "Set point C", QAccessible::EditableText);
    ASSERT_TRUE(setPoint);
    setPoint->setText(QAccessible::Value, "7");
    EXPECT_TRUE(form->DCKChanged());

    // A toggled check box runs what its click runs: the group it switches on appears.
    ASSERT_FALSE(ControlsOf("Power").Field->isVisible());
    Press(FindAccessible(window, "Auxiliary heater", QAccessible::CheckBox),
          QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(ControlsOf("Power").Field->isVisible());
    EXPECT_TRUE(FindAccessible(window, "Power kW", QAccessible::EditableText));

    // Back on the Source page, which shows the values.
    Press(FindAccessible(tabs, "Source", QAccessible::PageTab), QAccessibleActionInterface::pressAction());
    EXPECT_EQ(form->Kind(), kindFormSource);
    EXPECT_TRUE(form->Editor->isVisible());
    EXPECT_TRUE(form->Editor->toPlainText().contains("TSET= 7"));
    // The group's lines lost their disabled prefix in the written source, and the set point shows
    // its new value 7.
    EXPECT_FALSE(form->Editor->toPlainText().contains("*|#*|Power"));
}

// The wrong text 4x makes the accessible press on the Source tab fail the check: one message, and
// the tab bar stays on the form page with the field focused.
TEST_F(QuivarFormTest, aRefusedSwitchByAnAccessibilityClientLeavesTheTabOnThePageShown) {
    ASSERT_TRUE(Open(PlantLines));
    ASSERT_TRUE(form->SelectTab(1));
    TInput* area = ControlsOf("Collector area").Field;
    area->setFocus();
    area->selectAll();
    QTest::keyClicks(area, "4x");
    QAccessibleInterface* tabs = QAccessible::queryAccessibleInterface(form->TabControl);
    Press(tabs->child(0), QAccessibleActionInterface::pressAction());
    EXPECT_EQ(platform.Messages(), QStringList{"Illegal character in input"});
    EXPECT_EQ(form->TabControl->currentIndex(), 1);
    EXPECT_EQ(form->Kind(), kindForm);
    EXPECT_TRUE(area->hasFocus());
}

// A text picture's accessible name is its text without the quotes.
TEST_F(QuivarFormTest, picturesAndImagesDescribeThemselves) {
    ASSERT_TRUE(Open({"*QUIVAR", "*|<PICTURE> \"F8 runs the engine\"", "*|*Below"}));
    ASSERT_TRUE(form->SelectTab(1));
    QAccessibleInterface* picture =
        QAccessible::queryAccessibleInterface(form->Controls()->Elements().at(0).Image);
    EXPECT_EQ(picture->text(QAccessible::Name), "F8 runs the engine");
}

/// A form whose first field has a speed button that opens the document.
std::vector<std::string> LinkedLines(const std::string& document) {
    // The first descriptor ends with APPLINK and the document's path, which gives Alpha a speed
    // button; Gamma sits on a second page, Results.
    return {
        "*QUIVAR",
        "CONSTANTS 2",
        "A= 1",
        "*|Alpha|m|m|0|1|0|10|0|APPLINK|" + document,
        "B= 2",
        "*|Beta|m|m|0|1|0|10|0",
        "*|<TABWINDOW NAME=\"Results\">",
        "C= 3",
        "*|Gamma|m|m|0|1|0|10|0",
        "*|</TABWINDOW>",
    };
}

// Ctrl+Page Down and Up cycle through all pages, the Source page included; arrow keys on the
// focused tab bar switch pages; field keys skip speed buttons; Ctrl+Return runs the button's
// command.
TEST_F(QuivarFormTest, theKeyboardAloneReachesEveryPageAndCommand) {
    const std::string notes = dir.File("notes.txt");
    WriteBytes(notes, "notes\r\n");
    ASSERT_TRUE(Open(LinkedLines(notes)));
    ASSERT_EQ(form->TabCount(), 3);
    form->Editor->setFocus();

    // Ctrl+Page Down / Up go through the pages from any page, the Source page too.
    SendKey(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(form->Kind(), kindForm);
    EXPECT_EQ(form->ShownPage(), 0);
    EXPECT_EQ(form->TabControl->currentIndex(), 1);
    SendKey(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(form->ShownPage(), 1);
    EXPECT_TRUE(ControlsOf("Gamma").Field->isVisible());
    // After the last form page, Ctrl+Page Down wraps to the Source page.
    SendKey(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(form->Kind(), kindFormSource);
    SendKey(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(form->ShownPage(), 1);
    EXPECT_EQ(form->TabControl->currentIndex(), 2);

    // The tab bar takes the focus and its arrow keys switch pages.
    EXPECT_NE(form->TabControl->focusPolicy() & Qt::TabFocus, 0);
    form->TabControl->setFocus();
    QTest::keyClick(form->TabControl, Qt::Key_Left);
    EXPECT_EQ(form->ShownPage(), 0);
    EXPECT_EQ(form->TabControl->currentIndex(), 1);
    EXPECT_TRUE(ControlsOf("Alpha").Field->isVisible());

    // Down from a field with a speed button goes to the next field, never to the button.
    TInput* alpha = ControlsOf("Alpha").Field;
    ASSERT_TRUE(ControlsOf("Alpha").Button);
    alpha->setFocus();
    SendKey(Qt::Key_Down);
    EXPECT_TRUE(ControlsOf("Beta").Field->hasFocus());
    SendKey(Qt::Key_Up);
    EXPECT_TRUE(alpha->hasFocus());
    // Page Down from Alpha also lands on Beta, not on the speed button.
    SendKey(Qt::Key_PageDown);
    EXPECT_TRUE(ControlsOf("Beta").Field->hasFocus());

    // The speed button's command from its field.
    alpha->setFocus();
    // The speed button opens its document as a URL through the platform, which logs it under
    // "url".
    SendKey(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(platform.Of("url").size(), 1);
    EXPECT_TRUE(platform.Of("url").front().Text.endsWith("notes.txt"));
    // Deleted by hand because Open below puts a new window in the same pointer.
    delete form;

    // A form without page tabs keeps Ctrl+Page Up / Page Down for its first and last field.
    ASSERT_TRUE(Open(PlantLines));
    // Shows the form page directly, which leaves no page tabs; then Ctrl+Page Down and Up go to
    // the last and first field.
    form->ShowFormPage();
    ASSERT_EQ(form->TabCount(), 0);
    ControlsOf("Collector area").Field->setFocus();
    SendKey(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_TRUE(ControlsOf("Operator").Field->hasFocus());
    SendKey(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_TRUE(ControlsOf("Collector area").Field->hasFocus());
}

// Return on a file field opens its file dialog, scripted here to cancel, and the field's
// accessible name is its label.
TEST_F(QuivarFormTest, aFileFieldOpensItsDialogFromTheKeyboard) {
    ASSERT_TRUE(Open({"*QUIVAR", "ASSIGN \"weather.dat\" 10", "*|?Weather|0"}));
    ASSERT_TRUE(form->SelectTab(1));
    TOpenFile* file = ControlsOf("Weather").FileField;
    ASSERT_TRUE(file);
    file->setFocus();
    platform.Cancel("open");
    QTest::keyClick(file, Qt::Key_Return);
    EXPECT_EQ(platform.Of("open").size(), 1);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(file)->text(QAccessible::Name), "Weather");
}
