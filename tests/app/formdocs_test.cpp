// Form documents in the main window: opening for editing (Open, a recent file, the command line),
// Save and Save as on both pages, Calculate with before and after commands through the test engine,
// the unit choice of the settings dialog, the stand-alone copy and the demo form document.
#include "appfixture.h"
#include "formcontrols.h"
#include "formencoding.h"
#include "pdftools.h"
#include "printdlg.h"
#include "printjob.h"
#include "quivarform.h"
#include "setupdlg.h"
#include "startup.h"
#include "testengine.h"
#include "thelpdlg.h"

#include <QAbstractButton>
#include <QFile>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTabBar>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

using namespace bramoli;
using namespace bramoli::test;

namespace {

/// A small form document: two value inputs, a file input, and before and after commands that run the
/// test engine beside the document under another name.
const QByteArray PlantForm = "*QUIVAR\r\n"
                             "* test plant\r\n"
                             "*|<BEFORE> ./testcmd before\r\n"
                             "*|<AFTER> ./testcmd after\r\n"
                             "CONSTANTS 2\r\n"
                             "AREA= 2.5000000000000E+00\r\n"
                             "*|Area|m^2|ft^2|0|10.764|0|100.0|1\r\n"
                             "TEMP= 2.0000000000000E+01\r\n"
                             "*|Temperature|C|F|17.7778|1.8|-10|90.0|2\r\n"
                             "ASSIGN in.dat 10\r\n"
                             "*|?Input file|\r\n"
                             "END\r\n";

// Returns null both when no form window is open and when the stored window is not a TQUIVARForm,
// because qobject_cast yields null on either; tests use this to check that a form did or did not
// open.
TQUIVARForm* FormWindow() {
    return qobject_cast<TQUIVARForm*>(AppState().QUIVARForm.data());
}

/// The value field of the deck line NAME= of the form.
TInput* Field(TQUIVARForm* form, const std::string& name) {
    // Each TInput keeps the index of its deck element, so the name comes from the form's parsed
    // document rather than from the widget; the first field whose element has the given name wins.
    for (TInput* in : form->findChildren<TInput*>())
        if (form->Document().Elements[static_cast<std::size_t>(in->Element)].Name == name)
            return in;
    // Null lets callers ASSERT_NE before using the field, as the unit and rounding tests do.
    return nullptr;
}

/// Types a new text into a value field as a user would.
void Type(TInput* field, const QString& text) {
    // A fatal assertion in a void helper returns only from Type; the failure is still recorded for
    // the calling test.
    ASSERT_NE(field, nullptr);
    // Selecting all first makes the keystrokes replace the shown value instead of being inserted
    // at the cursor.
    field->selectAll();
    QTest::keyClicks(field, text);
    // Checks that the field took every keystroke; the close-button test relies on this when it
    // types "4x".
    ASSERT_EQ(field->text(), text);
}

/// The lines of an encoded document decoded, each ended with CR LF.
QByteArray Decoded(const QByteArray& encoded) {
    // Rebuilds a plain document so it can be compared directly with PlantForm, whose lines all end
    // in CR LF.
    QByteArray out;
    // Splitting on LF and chopping a trailing CR accepts both LF and CR LF line ends in the
    // encoded file.
    for (QByteArray line : encoded.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        // Empty pieces are skipped, so the final line end does not add an extra CR LF; blank lines
        // inside the document would be dropped as well.
        if (!line.isEmpty())
            out += QByteArray::fromStdString(DecodeLine(line.toStdString(), DefaultFormEncoding())) + "\r\n";
    }
    // Example: "a\r\nb\r\n" splits into "a\r", "b\r" and "", giving two decoded lines, each
    // followed by CR LF.
    return out;
}

/// The lines the test engines in the directory wrote to its runs.txt.
QStringList Runs(const QString& dir) {
    // Only the "arg " and "end " lines are kept, so a run of before command, engine and after
    // command reads as six lines such as "arg before", "end before".
    return EngineRuns(dir).filter(QRegularExpression("^(arg|end) "));
}

} // namespace

/// A form document PLANT.QVD in a folder whose name holds a blank, with its input file, and the test
/// engine as ZEPHOR.exe and testcmd beside it.
class FormDocs : public AppFixture {
protected:
    // Every test starts with PLANT.QVD, its input file and both engines in place, and with the
    // working directory somewhere else.
    void SetUp() override {
        AppFixture::SetUp();
        // The blank in "my forms" makes every path handed to the engine and the commands contain a
        // space.
        docDir = dir.filePath("my forms");
        QDir().mkpath(docDir);
        doc = docDir + "/PLANT.QVD";
        WriteFile(doc, PlantForm);
        // in.dat is the file named on the ASSIGN line;
        // calculateStopsWhenTheMissingInputFileIsNotAccepted deletes it to get the missing-file
        // question.
        WriteFile(docDir + "/in.dat", "1\r\n");
        // The same test engine is installed twice: as ZEPHOR.exe it is the engine Calculate calls,
        // as testcmd it is what the BEFORE and AFTER lines of PlantForm run.
        InstallEngine(docDir, "ZEPHOR.exe");
        InstallEngine(docDir, "testcmd");
        otherDir = dir.filePath("elsewhere");
        QDir().mkpath(otherDir);
        // Starting outside docDir lets tests prove that opening or calculating switches the
        // working directory to the document's folder.
        QDir::setCurrent(otherDir);
        // Tests change the application settings (engine folder, unit system); the copy is put back
        // in TearDown so the next test starts from the same values.
        savedSettings = AppState().Settings;
    }
    // The settings and stand-alone flag are restored after the base teardown has closed the
    // windows, so nothing that still runs during that teardown sees them changed back early.
    void TearDown() override {
        AppFixture::TearDown();
        AppState().Settings = savedSettings;
        AppState().StandaloneMode = false;
    }
    /// The main window with the document open for editing through File > Open.
    TQUIVARForm* OpenForEditing(TDORVANELFORM& w) {
        // The main window has read the defaults file: the engine is the one beside the document.
        AppState().Settings.EngineDir = ToStd(docDir);
        // The next open-file request is answered with the document and filter index 2, the index
        // Save as is later expected to offer for QVD files.
        platform.AnswerFile("open", doc, 2);
        w.Open1Click();
        // May be null if opening failed; callers assert on it.
        return FormWindow();
    }

    /// The document opened for editing in a new main window, with one change on a page: a word of the
    /// Source page's text, or a value of the form page. expected: the document with the change.
    TQUIVARForm* OpenWithAChange(bool sourcePage, QByteArray& expected) {
        // Destroying the previous main window first lets loops call this helper repeatedly, each
        // time with a fresh window.
        window.reset();
        QDir::setCurrent(otherDir);
        // An earlier pass may have saved a change into PLANT.QVD, so the file is rewritten to
        // start every pass from PlantForm.
        WriteFile(doc, PlantForm);
        TQUIVARForm* form = OpenForEditing(Open());
        // expected is set before the null check so callers always receive a defined value.
        expected = PlantForm;
        if (!form)
            return nullptr;
        if (sourcePage) {
            // find returns a cursor selecting the first occurrence, and insertText replaces that
            // selection, so only the comment line changes.
            form->Editor->document()->find("test plant").insertText("my plant");
            expected.replace("test plant", "my plant");
        } else {
            // Tab 1 is the first form page; tab 0 is the Source page.
            if (!form->SelectTab(1))
                return nullptr;
            Type(Field(form, "AREA"), "7.5");
            // The saved value keeps the 14-digit exponent format, so 7.5 is written as "AREA=
            // 7.5000000000000E+00" and only this prefix of the line differs from PlantForm.
            expected.replace("AREA= 2.5", "AREA= 7.5");
        }
        return form;
    }

    // docDir holds the document and engines, doc is the full path of PLANT.QVD, otherDir is the
    // working directory each test starts in.
    QString docDir, doc, otherDir;
    TSettingsRecord savedSettings;
};

TEST_F(FormDocs, aFormDocumentOpensForEditingByOpenRecentFileAndCommandLine) {
    // Each entry pairs a trace label with the action that opens the document; the loop runs the
    // same checks after each.
    const std::vector<std::pair<const char*, std::function<void()>>> ways{
        {"Open",
         [&] {
             platform.AnswerFile("open", doc, 2);
             Open().Open1Click();
         }},
        {"recent file",
         [&] {
             TDORVANELFORM& w = Open();
             // FixFileNameList builds the recent-file menu entries from RecentFiles, so item 0 is
             // the document.
             w.RecentFiles = QStringList{doc};
             w.FixFileNameList();
             w.OpenFileItem(0);
         }},
        {"command line",
         [&] {
             // Arranged before StartUp so a modal dialog shown during start-up is closed and does
             // not block the test.
             CloseNextModal();
             window = StartUp(dir.filePath("bramoli"), {doc});
         }},
    };
    for (const auto& [way, open] : ways) {
        SCOPED_TRACE(way);
        // Each way starts from no window and reset application state, so nothing left by the
        // previous way can satisfy the checks.
        window.reset();
        AppState().Reset();
        AppState().ProgramDir = dir.path();
        QDir::setCurrent(otherDir);
        QFile::remove(docDir + "/~temp.qvd");
        open();
        ASSERT_TRUE(window);
        TQUIVARForm* form = FormWindow();
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(platform.Messages().isEmpty()) << platform.Messages().join("; ").toStdString();
        // The Source page comes first and is shown; the form reads without error.
        EXPECT_TRUE(form->EditingMode);
        ASSERT_GE(form->TabCount(), 1);
        EXPECT_EQ(form->TabText(0), "Source");
        EXPECT_EQ(form->Kind(), kindFormSource);
        EXPECT_EQ(AppState().CurrentForm, form);
        EXPECT_EQ(AppState().InputError, 0);
        EXPECT_EQ(form->Editor->toPlainText().split('\n').value(1), "* test plant");
        // The working directory is the document's, with the last saved state in it.
        EXPECT_EQ(QDir::currentPath(), docDir);
        // ~temp.qvd is the last saved state, written into the document's folder and not into the
        // starting folder.
        EXPECT_EQ(ReadFile(docDir + "/~temp.qvd"), PlantForm);
        EXPECT_FALSE(QFile::exists(otherDir + "/~temp.qvd"));
        EXPECT_EQ(window->CurrentDeckName, doc);
        EXPECT_EQ(window->ActionNamed("Input1")->text(), "Input " + doc);
        EXPECT_TRUE(window->ActionNamed("Calculate1")->isEnabled());
        EXPECT_TRUE(AppState().DeckSaved);
    }
}

TEST_F(FormDocs, saveOnTheFormPageWritesTheValuesAndRenewsTheSourceAndTheSavedState) {
    QByteArray expected;
    TQUIVARForm* form = OpenWithAChange(false, expected);
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->Kind(), kindForm);
    // The change was made on the form page, so Save must write the typed value into the document.
    window->ActionNamed("Save1")->trigger();
    EXPECT_EQ(ReadFile(doc), expected);
    EXPECT_EQ(ReadFile(docDir + "/~temp.qvd"), expected);
    // The Source page shows what was saved: a later switch from it writes no old value back.
    EXPECT_TRUE(form->Editor->toPlainText().contains("AREA= 7.5000000000000E+00"));
    EXPECT_FALSE(form->DCKChanged());
    EXPECT_TRUE(AppState().DeckSaved);
    EXPECT_TRUE(platform.Messages().isEmpty()) << platform.Messages().join("; ").toStdString();
}

TEST_F(FormDocs, saveOnTheSourcePageWritesTheSourceAndTheSavedState) {
    QByteArray expected;
    TQUIVARForm* form = OpenWithAChange(true, expected);
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->Kind(), kindFormSource);
    // Editing the Source text alone already marks the deck as unsaved.
    EXPECT_FALSE(AppState().DeckSaved);
    window->ActionNamed("Save1")->trigger();
    EXPECT_EQ(ReadFile(doc), expected);
    EXPECT_EQ(ReadFile(docDir + "/~temp.qvd"), expected);
    EXPECT_TRUE(AppState().DeckSaved);
}

TEST_F(FormDocs, saveAsFromEitherPage) {
    struct Case {
        const char* Name;
        QString Target;
        int Filter;
        // Only the plain new name renames the window; an encoded copy or a failed save leaves the
        // current document as it was.
        bool BecomesCurrent; ///< the window and the current deck take the new name
        bool Encoded;
        bool Fails;
    };
    // Filter 2 writes a plain QVD, filter 9 an encoded QVX; the third target lies in a folder that
    // does not exist.
    const std::vector<Case> cases{
        {"new name", docDir + "/COPY.QVD", 2, true, false, false},
        {"encoded copy", docDir + "/PLANT.QVX", 9, false, true, false},
        {"folder missing", docDir + "/no such folder/COPY.QVD", 2, false, false, true},
    };
    for (const Case& c : cases) {
        // Each case runs from the form page and from the Source page, each time on a freshly
        // opened window.
        for (const bool sourcePage : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) +
                         (sourcePage ? " from the Source page" : " from the form page"));
            QByteArray expected;
            TQUIVARForm* form = OpenWithAChange(sourcePage, expected);
            ASSERT_NE(form, nullptr);
            TDORVANELFORM& w = *window;
            const int kind = form->Kind();
            // Removing the target first makes the existence check on failure meaningful.
            QFile::remove(c.Target);
            // Clearing the log and requests leaves only what this Save as produces to be counted.
            platform.Log.clear();
            platform.FileRequests.clear();
            platform.AnswerFile("save", c.Target, c.Filter);
            w.ActionNamed("Saveas1")->trigger();
            // The dialog is offered the current name, QVD filter and QVD extension whichever page
            // or target is chosen.
            ASSERT_EQ(platform.FileRequests.size(), 1);
            EXPECT_EQ(platform.FileRequests[0].FileName, doc);
            EXPECT_EQ(platform.FileRequests[0].FilterIndex, 2);
            EXPECT_EQ(platform.FileRequests[0].DefaultExt, "QVD");

            const QString current = c.BecomesCurrent ? c.Target : doc;
            EXPECT_EQ(w.CurrentDeckName, current);
            EXPECT_EQ(w.ActionNamed("Input1")->text(), "Input " + current);
            EXPECT_EQ(form->FileName(), current);
            EXPECT_EQ(form->windowTitle(), current);
            EXPECT_EQ(form->Kind(), kind);
            // An encoded copy of the Source page saves the source first.
            EXPECT_EQ(ReadFile(doc), c.Encoded && sourcePage ? expected : PlantForm);
            // On failure exactly one message naming the target is shown and no file appears; the
            // content checks below are skipped.
            if (c.Fails) {
                ASSERT_EQ(platform.Messages().size(), 1);
                EXPECT_TRUE(platform.Messages()[0].contains(c.Target))
                    << platform.Messages()[0].toStdString();
                EXPECT_FALSE(QFile::exists(c.Target));
                continue;
            }
            EXPECT_TRUE(platform.Messages().isEmpty()) << platform.Messages().join("; ").toStdString();
            const QByteArray written = ReadFile(c.Target);
            if (c.Encoded) {
                // The encoded bytes differ from the document but decode line by line back to it.
                EXPECT_NE(written, expected);
                EXPECT_EQ(Decoded(written), expected);
            } else {
                EXPECT_EQ(written, expected);
                // DeckSaved is checked only for the plain copy, which becomes the current
                // document.
                EXPECT_TRUE(AppState().DeckSaved);
            }
        }
    }
}

TEST_F(FormDocs, calculateRunsTheBeforeCommandTheEngineAndTheAfterCommandInOrder) {
    TDORVANELFORM& w = Open();
    TQUIVARForm* form = OpenForEditing(w);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->SelectTab(1));
    Type(Field(form, "AREA"), "7.5");
    // Yes answers the question whether to save before calling the engine, so the typed value is
    // saved first.
    platform.Answer("message", mrYes);
    w.ActionNamed("Calculate1")->trigger();
    EXPECT_EQ(platform.Messages(),
              QStringList{"Do you wish to save file " + doc + " before calling KALMOS?"});
    // The engine gets the full path of the document but its end line names only the file; the
    // before and after commands run around it.
    EXPECT_EQ(Runs(docDir), (QStringList{"arg before", "end before", "arg " + doc, "end PLANT.QVD",
                                         "arg after", "end after"}));
    // The engine ran on the saved values, which are the last saved state now.
    EXPECT_TRUE(ReadFile(docDir + "/PLANT.LST").contains("AREA= 7.5000000000000E+00"));
    // The saved-state copy equals the saved document after Calculate.
    EXPECT_EQ(ReadFile(docDir + "/~temp.qvd"), ReadFile(doc));
    // The listing and log menu items take the document's base name with the LST and log extensions
    // in its folder.
    EXPECT_EQ(w.ActionNamed("Listing1")->text(), "Listing " + docDir + "/PLANT.LST");
    EXPECT_TRUE(w.ActionNamed("Listing1")->isEnabled());
    EXPECT_EQ(w.ActionNamed("Log1")->text(), "Log " + docDir + "/PLANT.log");
    EXPECT_EQ(AppState().CurrentForm, form);
    EXPECT_EQ(QDir::currentPath(), docDir);
}

TEST_F(FormDocs, calculateFromTheSourcePageSavesTheEditedSourceFirst) {
    TDORVANELFORM& w = Open();
    TQUIVARForm* form = OpenForEditing(w);
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->Kind(), kindFormSource);
    form->Editor->document()->find("test plant").insertText("edited plant");
    platform.Answer("message", mrYes);
    w.ActionNamed("Calculate1")->trigger();
    EXPECT_EQ(platform.Messages(),
              QStringList{"Do you wish to save file " + doc + " before calling KALMOS?"});
    // The expected file is PlantForm with only the comment line changed.
    const QByteArray edited = QByteArray(PlantForm).replace("test plant", "edited plant");
    EXPECT_EQ(ReadFile(doc), edited);
    EXPECT_EQ(ReadFile(docDir + "/~temp.qvd"), edited);
    // The listing equals the edited document, so the engine ran on what was just saved from the
    // Source page.
    EXPECT_EQ(ReadFile(docDir + "/PLANT.LST"), edited);
    // The saved document's commands run around the engine.
    EXPECT_EQ(Runs(docDir), (QStringList{"arg before", "end before", "arg " + doc, "end PLANT.QVD",
                                         "arg after", "end after"}));
    EXPECT_TRUE(AppState().DeckSaved);
}

TEST_F(FormDocs, answeringNoRunsTheEngineOnTheLastSavedState) {
    TDORVANELFORM& w = Open();
    TQUIVARForm* form = OpenForEditing(w);
    ASSERT_NE(form, nullptr);
    form->Editor->document()->find("test plant").insertText("edited plant");
    // Leaving the Source page writes the edited text into the document.
    ASSERT_TRUE(form->SelectTab(1));
    // The switch to the form page has already written the edited text into PLANT.QVD.
    ASSERT_TRUE(ReadFile(doc).contains("edited plant"));
    platform.Answer("message", mrNo);
    w.ActionNamed("Calculate1")->trigger();
    EXPECT_EQ(platform.Messages(),
              QStringList{"Do you wish to save file " + doc + " before calling KALMOS?"});
    // Answering No puts back the last saved state, PlantForm, before the engine runs, so the edit
    // written by the tab switch is gone from the file and from the listing.
    EXPECT_EQ(ReadFile(doc), PlantForm);
    EXPECT_EQ(ReadFile(docDir + "/PLANT.LST"), PlantForm);
}

TEST_F(FormDocs, calculateStopsWhenTheMissingInputFileIsNotAccepted) {
    // Without in.dat the ASSIGN line names a missing file, which Calculate reports before running
    // anything.
    QFile::remove(docDir + "/in.dat");
    TDORVANELFORM& w = Open();
    TQUIVARForm* form = OpenForEditing(w);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->SelectTab(1));
    platform.Answer("message", mrNo);
    w.ActionNamed("Calculate1")->trigger();
    // The missing-file question is the only message; No stops before the before command runs.
    ASSERT_EQ(platform.Messages().size(), 1);
    EXPECT_TRUE(platform.Messages()[0].contains("in.dat")) << platform.Messages()[0].toStdString();
    EXPECT_TRUE(Runs(docDir).isEmpty());

    // Yes goes on.
    platform.Answer("message", mrYes);
    w.ActionNamed("Calculate1")->trigger();
    // Index 2 is the engine's arg line, because the before command's arg and end lines come first.
    EXPECT_EQ(Runs(docDir).value(2), "arg " + doc);
}

TEST_F(FormDocs, theSettingsDialogsUnitChoiceConvertsAnOpenForm) {
    TDORVANELFORM& w = Open();
    TQUIVARForm* form = OpenForEditing(w);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->SelectTab(1));
    TInput* temp = Field(form, "TEMP");
    ASSERT_NE(temp, nullptr);
    // The document holds TEMP as 20; the SI page shows it with one decimal.
    ASSERT_EQ(temp->text(), "20.0");
    TSetupDlg setup(&w);
    // The dialog reaches open forms through this callback to convert them when the unit choice is
    // applied.
    setup.SetDocumentWindows([&] { return w.DocumentWindows(); });
    // FormActivate loads the current settings into the dialog before the choice is changed.
    setup.FormActivate();
    setup.English->setChecked(true);
    setup.OKBtnClick();
    // Choosing English units stores unit system 2 and converts the shown values at once.
    EXPECT_EQ(AppState().Settings.UnitSystem, 2);
    EXPECT_EQ(temp->text(), "68.0");
    EXPECT_EQ(Field(form, "AREA")->text(), "26.9");
    // Nothing was typed: the form has no changes to save.
    EXPECT_FALSE(form->DCKChanged());
    setup.FormActivate();
    setup.SIB->setChecked(true);
    // Switching back to SI gives "20.0" again, so a round trip through English units does not
    // drift.
    setup.OKBtnClick();
    EXPECT_EQ(temp->text(), "20.0");
}

TEST_F(FormDocs, aStandaloneCopyOpensItsFormWithoutSourcePageAndCalculates) {
    // The copy SOLARFORM beside SOLARFORM.QVD; the engine and the commands are in its folder.
    const QString qvd = docDir + "/SOLARFORM.QVD";
    WriteFile(qvd, PlantForm);
    // The defaults file written beside the copy takes the shipped defaults for docDir, where the
    // engine and commands are.
    const auto status = WriteDftFile(ToStd(docDir + "/BRAMOLI.DFT"), ShippedDefaults(ToStd(docDir)));
    ASSERT_TRUE(status.Ok()) << status.Message;
    CloseNextModal();
    // Starting as SOLARFORM with no arguments opens SOLARFORM.QVD from the same folder as a
    // stand-alone copy.
    window = StartUp(docDir + "/SOLARFORM", {});
    ASSERT_TRUE(window);
    EXPECT_TRUE(AppState().StandaloneMode);
    TQUIVARForm* form = FormWindow();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(platform.Messages().isEmpty()) << platform.Messages().join("; ").toStdString();
    EXPECT_FALSE(form->EditingMode);
    // No tab of a stand-alone form may be the Source page.
    for (int i = 0; i < form->TabCount(); ++i)
        EXPECT_NE(form->TabText(i), "Source");
    EXPECT_EQ(form->Kind(), kindForm);
    EXPECT_EQ(window->CurrentDeckName, qvd);

    // The unit items convert the form and carry the check mark.
    TInput* temp = Field(form, "TEMP");
    ASSERT_NE(temp, nullptr);
    window->ActionNamed("EngUnits")->trigger();
    EXPECT_EQ(temp->text(), "68.0");
    EXPECT_TRUE(window->ActionNamed("EngUnits")->isChecked());
    EXPECT_FALSE(window->ActionNamed("SIUnits")->isChecked());
    window->ActionNamed("SIUnits")->trigger();
    EXPECT_EQ(temp->text(), "20.0");
    EXPECT_TRUE(window->ActionNamed("SIUnits")->isChecked());

    ASSERT_TRUE(window->ActionNamed("Calculate1")->isEnabled());
    // Nothing was typed, so Calculate asks nothing before running.
    window->ActionNamed("Calculate1")->trigger();
    EXPECT_TRUE(platform.Messages().isEmpty()) << platform.Messages().join("; ").toStdString();
    EXPECT_EQ(Runs(docDir), (QStringList{"arg before", "end before", "arg " + qvd, "end SOLARFORM.QVD",
                                         "arg after", "end after"}));
    // The listing name follows the form document SOLARFORM.QVD.
    EXPECT_EQ(window->ActionNamed("Listing1")->text(), "Listing " + docDir + "/SOLARFORM.LST");
}

/// The stand-alone copy SOLARFORM beside its form SOLARFORM.QVD (the plant form), started.
class StandaloneForm : public FormDocs {
protected:
    void SetUp() override {
        FormDocs::SetUp();
        qvd = docDir + "/SOLARFORM.QVD";
        // Content is virtual, and SetUp runs on the fully constructed fixture, so a derived
        // fixture's document is the one written here.
        WriteFile(qvd, Content());
        const auto status = WriteDftFile(ToStd(docDir + "/BRAMOLI.DFT"), ShippedDefaults(ToStd(docDir)));
        ASSERT_TRUE(status.Ok()) << status.Message;
        // Armed before StartUp so a modal box during start-up does not block the fixture.
        CloseNextModal();
        window = StartUp(docDir + "/SOLARFORM", {});
        ASSERT_TRUE(window);
        form = FormWindow();
        ASSERT_NE(form, nullptr);
        // Every test of this fixture works on a form without a Source page.
        ASSERT_FALSE(form->HasSourcePage());
    }
    virtual QByteArray Content() const { return PlantForm; }
    QString qvd;
    TQUIVARForm* form = nullptr;
};

/// A value the form shows rounded: 0.4 under a maximum without decimals reads "0", and so does its
/// lower limit 0.4.
class StandaloneRounded : public StandaloneForm {
protected:
    QByteArray Content() const override {
        // A single value with no BEFORE or AFTER lines, so the engine's arg line is the first run
        // line.
        return "*QUIVAR\r\nCONSTANTS 1\r\nX= 4.0000000000000E-01\r\n*|Rounded|m|m|0|1|0.4|5|0\r\nEND\r\n";
    }
};

TEST_F(StandaloneRounded, calculateWithTheFieldFocusedRunsOnTheExactValue) {
    TInput* x = Field(form, "X");
    ASSERT_NE(x, nullptr);
    // The field shows the rounded "0" although the document holds 0.4.
    ASSERT_EQ(x->text(), "0");
    // The window is shown and activated so the field can really take focus, which is the case
    // under test.
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    x->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == x; }));
    // With focus in the field, Calculate must not take the rounded text "0" as a change.
    window->ActionNamed("Calculate1")->trigger();
    EXPECT_TRUE(platform.Messages().isEmpty()) << platform.Messages().join("; ").toStdString();
    // No save question and no before command: the first run line is the engine on the document.
    EXPECT_EQ(Runs(docDir).value(0), "arg " + qvd);
    // Nothing was changed: the document is as it was, its value exact.
    EXPECT_EQ(ReadFile(qvd), Content());
}

TEST_F(StandaloneForm, noOnClosingGoesBackToTheLastSaveOrTheSaveBeforeCalculate) {
    struct Case {
        const char* How;
        QString Value;
        const char* Written;
        std::function<void()> Save;
    };
    // Two ways to save: the Save menu item, and Yes to the question Calculate asks before running.
    const std::vector<Case> saves{
        {"Save", "7.5", "AREA= 7.5000000000000E+00", [&] { window->ActionNamed("Save1")->trigger(); }},
        {"Yes before Calculate", "6.5", "AREA= 6.5000000000000E+00",
         [&] {
             platform.Answer("message", mrYes);
             window->ActionNamed("Calculate1")->trigger();
         }},
    };
    for (const Case& c : saves) {
        SCOPED_TRACE(c.How);
        // Each case types a different value so the saved file shows which save it came from.
        Type(Field(form, "AREA"), c.Value);
        c.Save();
        const QByteArray saved = ReadFile(qvd);
        ASSERT_TRUE(saved.contains(c.Written)) << saved.toStdString();

        // The later change to 8.5 is not saved; closing must discard it.
        Type(Field(form, "AREA"), "8.5");
        // Clearing the log leaves only the closing question in Messages.
        platform.Log.clear();
        platform.Answer("message", mrNo);
        // QuerySave returns true after No, letting the window close, and the file keeps the state
        // of the last save.
        ASSERT_TRUE(form->QuerySave());
        EXPECT_EQ(platform.Messages(), QStringList{qvd + " has been changed.  Save it?"});
        EXPECT_EQ(ReadFile(qvd), saved);
    }
}

TEST_F(FormDocs, aDeckWithTheMarkerLineIsReportedAndOpensForEditing) {
    const QString marked = docDir + "/MARKED.DCK";
    WriteFile(marked, PlantForm);
    TDORVANELFORM& w = Open();
    // A .DCK file containing the *QUIVAR line is reported with a request to rename it, yet still
    // opens as a form for editing.
    w.ReadaFile(marked);
    EXPECT_EQ(platform.Messages(), QStringList{"File " + marked +
                                               " contains a *QUIVAR comment line indicating that it is a "
                                               "QUIVAR file. Please change the filename extension to .QVD."});
    TQUIVARForm* form = FormWindow();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->EditingMode);
    EXPECT_EQ(form->TabText(0), "Source");
    EXPECT_EQ(w.CurrentDeckName, marked);
    // The marked deck's saved-state copy is written like that of a QVD.
    EXPECT_EQ(ReadFile(docDir + "/~temp.qvd"), PlantForm);
}

TEST_F(FormDocs, inputReopensTheFormOfTheCurrentDocumentAfterItWasClosed) {
    TDORVANELFORM& w = Open();
    TQUIVARForm* form = OpenForEditing(w);
    ASSERT_NE(form, nullptr);
    // Deleting the MDI frame deletes the form inside it, so no form window remains.
    delete form->parentWidget();
    ASSERT_EQ(FormWindow(), nullptr);
    // The current document stays known, so Input is still enabled after its form is gone.
    ASSERT_TRUE(w.ActionNamed("Input1")->isEnabled());
    w.ActionNamed("Input1")->trigger();
    form = FormWindow();
    ASSERT_NE(form, nullptr);
    // Input opens the form not for editing: no Source page, and the first page is a form page.
    EXPECT_FALSE(form->EditingMode);
    EXPECT_EQ(form->Kind(), kindForm);
    EXPECT_EQ(AppState().CurrentForm, form);
    ASSERT_NE(Field(form, "TEMP"), nullptr);
    EXPECT_EQ(Field(form, "TEMP")->text(), "20.0");
    // A second Input brings the same window to the front.
    w.ActionNamed("Input1")->trigger();
    EXPECT_EQ(FormWindow(), form);
    EXPECT_EQ(w.DocumentWindows().size(), 1);
}

TEST_F(FormDocs, printPrintsTheFormOnAFormPageAndTheSourceOnTheSourcePage) {
    TDORVANELFORM& w = Open();
    TQUIVARForm* form = OpenForEditing(w);
    ASSERT_NE(form, nullptr);
    for (const bool sourcePage : {true, false}) {
        SCOPED_TRACE(sourcePage ? "Source page" : "form page");
        if (!sourcePage) {
            ASSERT_TRUE(form->SelectTab(1));
        }
        const QString pdf = dir.filePath(sourcePage ? "source.pdf" : "form.pdf");
        // The shared printer is sent to a PDF file so the printed text can be read back.
        QPrinter& printer = ThePrinter();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        platform.Answer("print", true);
        // The zero-delay timer fires inside the print dialog's modal loop and presses its OK
        // button; if no such dialog is active it does nothing.
        QTimer::singleShot(0, [] {
            if (auto* dialog = qobject_cast<TPrintDlg*>(QApplication::activeModalWidget()))
                dialog->OKBtn->click();
        });
        w.ActionNamed("Print1")->trigger();
        const QString printed = pdftest::PdfText(pdf);
        ASSERT_FALSE(printed.isEmpty());
        // The source shows the describing command; the form its label, value and file name instead.
        EXPECT_EQ(printed.contains("*|Area|m^2|ft^2"), sourcePage) << printed.toStdString();
        // The form page prints the file input's file name but not the ASSIGN line that holds it.
        EXPECT_EQ(printed.contains("in.dat") && !printed.contains("ASSIGN"), !sourcePage)
            << printed.toStdString();
    }
}

#if defined(BRAMOLI_EXAMPLES) && defined(BRAMOLI_DEMO_ENGINE_DIR)
/// The demo form document with its files in a folder of the test.
class DemoForm : public FormDocs {
protected:
    void SetUp() override {
        FormDocs::SetUp();
        demoDir = dir.filePath("demo");
        QDir().mkpath(demoDir);
        // Every example file is copied, so the demo form's pictures, help and encoded copy sit
        // beside SOLAR.QVD.
        const QDir examples(QStringLiteral(BRAMOLI_EXAMPLES));
        for (const QString& name : examples.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(examples.filePath(name), demoDir + "/" + name)) << name.toStdString();
        solar = demoDir + "/SOLAR.QVD";
    }
    QString demoDir, solar;
};

TEST_F(DemoForm, readsWithoutAnyMessageAndWritesBackByteForByte) {
    TDORVANELFORM& w = Open();
    w.ReadaFile(solar);
    TQUIVARForm* form = FormWindow();
    ASSERT_NE(form, nullptr);
    // Not even a non-message log entry is allowed while reading the demo form.
    EXPECT_TRUE(platform.Log.isEmpty()) << platform.Messages().join("; ").toStdString();
    EXPECT_EQ(AppState().InputError, 0);
    QStringList tabs;
    for (int i = 0; i < form->TabCount(); ++i)
        tabs << form->TabText(i);
    EXPECT_EQ(tabs, (QStringList{"Source", "Main", "Collector", "Tank"}));
    ASSERT_TRUE(form->SelectTab(1));

    // Written from a form page, the demo document comes back byte for byte as it was read.
    ASSERT_TRUE(form->WriteDeck(demoDir + "/WRITTEN.QVD"));
    EXPECT_EQ(ReadFile(demoDir + "/WRITTEN.QVD"), ReadFile(solar));
    // The encoded copy in the examples is what Save as writes under ".QVX".
    ASSERT_TRUE(form->WriteDeck(demoDir + "/WRITTEN.QVX"));
    EXPECT_EQ(ReadFile(demoDir + "/WRITTEN.QVX"), ReadFile(demoDir + "/SOLAR.QVX"));
    EXPECT_TRUE(platform.Log.isEmpty()) << platform.Messages().join("; ").toStdString();
}

TEST_F(DemoForm, theDemoEngineRunsTheFormAsReadAndWithItsGroupsSwitched) {
    TDORVANELFORM& w = Open();
    // The demo engine folder replaces the test engine for this test only; TearDown restores the
    // settings.
    AppState().Settings.EngineDir = BRAMOLI_DEMO_ENGINE_DIR;
    w.ReadaFile(solar);
    TQUIVARForm* form = FormWindow();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->SelectTab(1));
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "as read" : "heater off, fixed draw");
        // The second run switches two groups: the heater button goes from checked to unchecked and
        // the fixed-draw choice is selected.
        if (run == 1) {
            QAbstractButton* heater = nullptr;
            QAbstractButton* fixedDraw = nullptr;
            for (QAbstractButton* b : form->findChildren<QAbstractButton*>()) {
                if (b->text() == "Electric back-up heater")
                    heater = b;
                if (b->text() == "The same amount every hour")
                    fixedDraw = b;
            }
            ASSERT_TRUE(heater && fixedDraw);
            ASSERT_TRUE(heater->isChecked());
            heater->click();
            fixedDraw->click();
            // The switched groups are a change, so Calculate asks to save first, and Yes writes
            // them before the run.
            platform.Answer("message", mrYes); // save before the run
        }
        // The log is removed so each run's log proves that run finished without errors.
        QFile::remove(demoDir + "/SOLAR.log");
        w.ActionNamed("Calculate1")->trigger();
        const QByteArray log = ReadFile(demoDir + "/SOLAR.log");
        EXPECT_TRUE(log.contains(" 0 errors, 0 warnings")) << log.toStdString();
        EXPECT_EQ(w.ActionNamed("Listing1")->text(), "Listing " + demoDir + "/SOLAR.LST");
        QStringList outputs;
        for (QAction* a : w.MenuNamed("Output1")->actions())
            outputs << a->text();
        // Output files the engine writes appear by name in the Output menu.
        EXPECT_TRUE(outputs.contains("SOLAR.OUT")) << outputs.join(", ").toStdString();
    }
    // The switched groups were written as switched off and on.
    const QByteArray saved = ReadFile(solar);
    // A group switched off is kept as lines starting with "*|#"; the group switched on is written
    // as plain lines.
    EXPECT_TRUE(saved.contains("\r\n*|#PAUX= 3.0000000000000E+03\r\n"));
    EXPECT_TRUE(saved.contains("\r\nPAUX = 0\r\n"));
    EXPECT_TRUE(saved.contains("\r\n*|#DRAW = DATA(10, 4)\r\n"));
    EXPECT_TRUE(saved.contains("\r\nDRAW = DRAWDAY/24\r\n"));
}
TEST_F(DemoForm, theWindowKeepsItsWidthAndShowsThePlantPictureWhole) {
    TDORVANELFORM& w = Open();
    // A fixed window size makes the width checks below repeatable.
    w.resize(1280, 900);
    w.show();
    platform.AnswerFile("open", solar, 2);
    w.Open1Click();
    TQUIVARForm* form = FormWindow();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->SourcePageShown());
    auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    ASSERT_NE(sub, nullptr);
    const int opened = sub->width();
    // The form's width beside the page's scroll bar, in its frame.
    EXPECT_EQ(form->width(), form->Layout().ClientWidth + form->VerticalScrollBarWidth());
    // Switching to a form page, back to Source and to a form page again must not resize the
    // subwindow.
    for (int tab : {1, 0, 1}) {
        SCOPED_TRACE(tab);
        ASSERT_TRUE(form->SelectTab(tab));
        EXPECT_EQ(sub->width(), opened);
    }
    // The plant picture and every area of its map are in view without scrolling sideways.
    TmyImage* plant = nullptr;
    // The plant picture is the image whose element has a picture with map areas; if several have
    // areas, the last one found is used.
    for (TmyImage* image : form->findChildren<TmyImage*>())
        if (!form->Document().Elements[static_cast<std::size_t>(image->Element)].Picture->Areas.empty())
            plant = image;
    ASSERT_NE(plant, nullptr);
    QScrollArea* page = form->ScrollBoxes[0];
    // The picture's right edge, mapped into the page viewport, must lie within the viewport's
    // width.
    EXPECT_LE(plant->mapTo(page->viewport(), QPoint(plant->width(), 0)).x(), page->viewport()->width());
    EXPECT_FALSE(page->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(platform.Messages().isEmpty()) << platform.Messages().join("; ").toStdString();
}

TEST_F(DemoForm, theEncodedCopyOpensWithoutSourcePageAndOffersNoListingOrLog) {
    // Listing and log files exist beside the encoded copy, yet their menu items must stay
    // disabled.
    WriteFile(demoDir + "/SOLAR.LST", "listing\r\n");
    WriteFile(demoDir + "/SOLAR.log", "log\r\n");
    TDORVANELFORM& w = Open();
    platform.AnswerFile("open", demoDir + "/SOLAR.QVX", 9);
    w.Open1Click();
    TQUIVARForm* form = FormWindow();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(platform.Messages().isEmpty()) << platform.Messages().join("; ").toStdString();
    EXPECT_EQ(AppState().InputError, 0);
    EXPECT_FALSE(form->EditingMode);
    QStringList tabs;
    for (int i = 0; i < form->TabCount(); ++i)
        tabs << form->TabText(i);
    EXPECT_EQ(tabs, (QStringList{"Main", "Collector", "Tank"}));
    EXPECT_EQ(form->Kind(), kindForm);
    // Without a Source page, page 0 is the first form page and the tab index equals the shown
    // page.
    EXPECT_EQ(form->ShownPage(), 0);
    ASSERT_TRUE(form->SelectTab(2));
    EXPECT_EQ(form->ShownPage(), 2);
    EXPECT_EQ(w.CurrentDeckName, demoDir + "/SOLAR.QVX");
    EXPECT_FALSE(w.ActionNamed("Listing1")->isEnabled());
    EXPECT_FALSE(w.ActionNamed("Log1")->isEnabled());
}
TEST_F(DemoForm, thePlantPictureLinksToTheCollectorAndTankPages) {
    TDORVANELFORM& w = Open();
    w.ReadaFile(solar);
    TQUIVARForm* form = FormWindow();
    ASSERT_NE(form, nullptr);
    // Each pair is a click point inside the plant picture and the page that click must show.
    const std::vector<std::pair<QPoint, int>> clicks{{{60, 60}, 1}, {{280, 60}, 2}};
    for (const auto& [at, page] : clicks) {
        // Each click starts on the page with the picture, and the picture is looked up again
        // there.
        ASSERT_TRUE(form->SelectTab(1));
        TmyImage* plant = nullptr;
        for (TmyImage* image : form->findChildren<TmyImage*>())
            if (!form->Document().Elements[static_cast<std::size_t>(image->Element)].Picture->Areas.empty())
                plant = image;
        ASSERT_NE(plant, nullptr);
        QTest::mouseClick(plant, Qt::LeftButton, {}, at);
        EXPECT_EQ(form->ShownPage(), page);
    }
    EXPECT_TRUE(platform.Log.isEmpty()) << platform.Messages().join("; ").toStdString();
}
TEST_F(DemoForm, f1OnAFieldShowsItsTopicFromTheHelpFile) {
    TDORVANELFORM& w = Open();
    w.show();
    w.ReadaFile(solar);
    TQUIVARForm* form = FormWindow();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->SelectTab(2));
    TInput* area = Field(form, "ACOLL");
    ASSERT_NE(area, nullptr);
    w.activateWindow();
    area->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), area);
    QString shown;
    // The zero-delay timer runs inside the help dialog's modal loop, reads its text and closes it.
    QTimer::singleShot(0, [&] {
        if (auto* help = qobject_cast<THelpDlg*>(QApplication::activeModalWidget())) {
            shown = help->Info1->toPlainText();
            help->accept();
        }
    });
    // F1 with the collector area field focused must show that field's topic from the help file.
    QTest::keyClick(area, Qt::Key_F1);
    EXPECT_TRUE(shown.startsWith("Collector area: the aperture area of all collector panels together."))
        << shown.toStdString();
}
#endif

TEST_F(FormDocs, theWindowsCloseButtonWithAWrongTextInTheFieldOffersToDiscardIt) {
    TDORVANELFORM& w = Open();
    w.show();
    TQUIVARForm* form = OpenForEditing(w);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->SelectTab(1));
    auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    ASSERT_NE(sub, nullptr);
    // A normal, not maximized, subwindow draws its own title bar, where the close button is looked
    // for.
    sub->showNormal();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    TInput* area = Field(form, "AREA");
    area->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return area->hasFocus(); }));
    // "4x" is text the field accepts as typed but cannot be saved as a value.
    Type(area, "4x");
    // The file before the close, to prove that the bad text is never written.
    const QByteArray saved = ReadFile(doc);

    // The close button in the window's title bar.
    QStyleOptionTitleBar bar;
    bar.initFrom(sub);
    bar.subControls = QStyle::SC_All;
    bar.titleBarFlags = sub->windowFlags();
    bar.titleBarState = sub->windowState();
    bar.rect = QRect(0, 0, sub->width(), sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, sub));
    const QPoint close =
        sub->style()->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarCloseButton, sub).center();
    // The guarded pointer becomes null when the frame is deleted, which is how the close is
    // detected.
    const QPointer<QMdiSubWindow> frame = sub;
    platform.Log.clear();
    platform.Answer("message", mrYes);
    // Moving first gives the button its hover state, so the click lands on it as a user's would.
    QTest::mouseMove(sub, close);
    QTest::mouseClick(sub, Qt::LeftButton, {}, close);
    // The press asks nothing about the field (a box then would take the click); the close asks whether
    // to discard the text that cannot be saved, and Yes discards it.
    EXPECT_EQ(platform.Messages(),
              QStringList{"Illegal character in input.  Discard the changes to " + doc + " and close it?"});
    // The frame is deleted later by a posted event; delivering deferred deletes now makes the
    // check below valid.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frame.isNull());
    EXPECT_EQ(ReadFile(doc), saved);
}

TEST_F(FormDocs, theMenusFollowThePageTheFormWindowShows) {
    TDORVANELFORM& w = Open();
    TQUIVARForm* form = OpenForEditing(w);
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(AppState().CurrentForm, form);
    // Source page: the text commands; form page: only the field commands.
    EXPECT_TRUE(w.ActionNamed("Find1")->isEnabled());
    EXPECT_TRUE(w.ActionNamed("Replace1")->isEnabled());
    ASSERT_TRUE(form->SelectTab(1));
    // On a form page the text search commands are disabled while Paste stays enabled for fields.
    EXPECT_FALSE(w.ActionNamed("Find1")->isEnabled());
    EXPECT_FALSE(w.ActionNamed("Replace1")->isEnabled());
    EXPECT_TRUE(w.ActionNamed("Paste1")->isEnabled());
    ASSERT_TRUE(form->SelectTab(0));
    EXPECT_TRUE(w.ActionNamed("Find1")->isEnabled());
}
