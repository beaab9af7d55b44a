// Calculate with a test engine in a temporary engine directory, and the external tools, manuals and web
// site of the main window.
#include "appfixture.h"
#include "editform.h"
#include "testengine.h"
#include "tools.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>

using namespace bramoli;
using namespace bramoli::test;

/// A program folder BRAMOLI/EXE (the manuals' "Documentation" folder beside it), an engine folder and a
/// deck folder whose names hold blanks.
class Run : public AppFixture {
protected:
    // SetUp builds everything under the fixture's temporary directory. It makes a program folder,
    // an engine folder and a deck folder whose names hold blanks, and a separate otherDir. Tests
    // can then tell whether the engine ran in the working directory or in the deck's folder, and
    // whether blanks in paths reach the engine whole.
    void SetUp() override {
        AppFixture::SetUp();
        root = dir.filePath("BRAMOLI");
        MakeProgramDir(root + "/EXE");
        engineDir = dir.filePath("KALMOS engine");
        InstallEngine(engineDir);
        deckDir = dir.filePath("my runs");
        QDir().mkpath(deckDir);
        deck = deckDir + "/PLANT.DCK";
        // The smallest deck the tests use, with CRLF line ends as the engine and the editor expect
        // on disk.
        WriteFile(deck, "* plant\r\nEND\r\n");
        otherDir = dir.filePath("elsewhere");
        QDir().mkpath(otherDir);
        // Tests change EngineDir and the command settings, so a copy is kept here for TearDown to
        // put back.
        savedSettings = AppState().Settings;
    }
    // TearDown runs the base teardown first, then restores the settings and leaves the stand-alone
    // mode off, so no test's changes reach the next one.
    void TearDown() override {
        AppFixture::TearDown();
        AppState().Settings = savedSettings;
        AppState().StandaloneMode = false;
    }

    /// The main window with the engine directory set, the deck open in its editor, in otherDir.
    TDORVANELFORM& OpenWithDeck() {
        // The order matters. ReadaFile makes the deck's editor the current form, which the first
        // test asserts. Changing to otherDir last makes the working directory differ from the
        // deck's directory.
        TDORVANELFORM& w = Open();
        AppState().Settings.EngineDir = ToStd(engineDir);
        w.ReadaFile(deck);
        QDir::setCurrent(otherDir);
        return w;
    }
    // Finds the window whose FileName equals path exactly. qobject_cast yields nullptr when that
    // window is not an editor, and nullptr is also returned when no window matches.
    TEditForm* Editor(TDORVANELFORM& w, const QString& path) {
        for (TDocumentWindow* d : w.DocumentWindows())
            if (d->FileName() == path)
                return qobject_cast<TEditForm*>(d);
        return nullptr;
    }
    /// An editor window for the file, made current.
    TEditForm* OpenEditor(TDORVANELFORM& w, const QString& path) {
        // Unlike ReadaFile, this makes the window current by hand and calls UpdateMenu, so
        // Calculate1's enabled state follows the new current form.
        auto* e = new TEditForm;
        EXPECT_TRUE(e->Open(path));
        w.AddDocumentWindow(e);
        AppState().CurrentForm = e;
        w.UpdateMenu();
        return e;
    }
    // Gives the four lines the test engine records for one run. For example, for "…/my
    // runs/PLANT.DCK" in "…/elsewhere" they are "start", "arg …/my runs/PLANT.DCK", "cwd
    // …/elsewhere" and "end PLANT.DCK".
    QStringList OneRun(const QString& deckPath, const QString& cwd) const {
        return {"start", "arg " + deckPath, "cwd " + cwd, "end " + QFileInfo(deckPath).fileName()};
    }

    QString root, engineDir, deckDir, deck, otherDir;
    TSettingsRecord savedSettings;
};

TEST_F(Run, calculateRunsTheEngineOnTheDeckAndRenewsTheWindowsMenu) {
    TDORVANELFORM& w = OpenWithDeck();
    ASSERT_EQ(AppState().CurrentForm, Editor(w, deck));
    // No run has happened yet, so there is no listing to open.
    EXPECT_FALSE(w.ActionNamed("Listing1")->isEnabled());
    ASSERT_TRUE(w.ActionNamed("Calculate1")->isEnabled());
    w.ActionNamed("Calculate1")->trigger();
    // One argument: the whole deck path, blanks and all; the engine ran in the working directory.
    EXPECT_EQ(EngineRuns(engineDir), OneRun(deck, otherDir));
    EXPECT_TRUE(platform.Messages().isEmpty()); // nothing changed, so no save question
    EXPECT_TRUE(w.ActionNamed("Listing1")->isEnabled());
    // The listing and log are looked for beside the deck, not in the working directory otherDir.
    EXPECT_EQ(w.ActionNamed("Listing1")->text(), "Listing " + deckDir + "/PLANT.LST");
    EXPECT_TRUE(w.ActionNamed("Log1")->isEnabled());
    EXPECT_EQ(w.ActionNamed("Log1")->text(), "Log " + deckDir + "/PLANT.log");
    EXPECT_EQ(QDir::currentPath(), otherDir);
}

// A run that ended without its files says why, from the error lines of its log, or that it left no
// log; errors in the deck (exit code 1) are left to the listing and the log.
TEST_F(Run, aRunThatEndedWithoutItsFilesIsReportedFromItsLog) {
    // Each case sets FAIL to the exit code. The first case's log holds six Error lines and a
    // Warning, but the expected message keeps only the last five Error lines. So only the last
    // five are reported, and the Warning is left out.
    const QString log = deckDir + "/PLANT.log";
    const struct {
        const char* Name;
        QByteArray Deck;
        QString Message; // empty: none
    } cases[] = {
        {"full disk, log with errors",
         "* plant\r\nFAIL=4\r\nLOG Error: first\r\nLOG Warning: w\r\nLOG Error: 2\r\nLOG Error: 3\r\n"
         "LOG Error: 4\r\nLOG Error: 5\r\nLOG Error: cannot write PLANT.LST: No space left on "
         "device\r\nEND\r\n",
         "KALMOS ended with exit code 4: a file of the run could not be written.\nFrom its log " + log +
             ":\nError: 2\nError: 3\nError: 4\nError: 5\nError: cannot write PLANT.LST: No space left on "
             "device"},
        {"full disk, no log", "* plant\r\nFAIL=4\r\nNOLOG\r\nEND\r\n",
         "KALMOS ended with exit code 4: a file of the run could not be written.\nIt wrote no log " + log +
             "."},
        {"unknown code, log without errors", "* plant\r\nFAIL=9\r\nEND\r\n",
         "KALMOS ended with exit code 9.\nIts log " + log + " names no error."},
        {"errors in the deck", "* plant\r\nFAIL=1\r\nLOG Error in line 1: x\r\nEND\r\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Closes the previous case's main window so that OpenWithDeck starts from a fresh one.
        window.reset();
        QFile::remove(deckDir + "/PLANT.LST");
        QFile::remove(log);
        WriteFile(deck, c.Deck);
        TDORVANELFORM& w = OpenWithDeck();
        platform.Log.clear();
        w.ActionNamed("Calculate1")->trigger();
        // runs.txt is not cleared between cases, so the engine's record keeps growing. &c - cases
        // is the case's index, so the third case (index 2) expects three "end " lines.
        ASSERT_EQ(EngineRuns(engineDir).filter("end ").size(), &c - cases + 1);
        EXPECT_EQ(platform.Messages(), c.Message.isEmpty() ? QStringList() : QStringList{c.Message});
        EXPECT_EQ(w.ActionNamed("Log1")->isEnabled(), QFile::exists(log));
        EXPECT_EQ(QDir::currentPath(), otherDir);
    }
}

TEST_F(Run, otherFilesOfADeckOpenedFromAnotherDirectoryOpenAfterTheRun) {
    // One assigned name is quoted and holds a blank, and the other is relative to a subdirectory.
    // Both must resolve against the deck's directory, although the working directory is otherDir.
    WriteFile(deck, "ASSIGN \"my data.txt\" 11\r\nASSIGN sub/more.txt 12\r\nEND\r\n");
    WriteFile(deckDir + "/PLANT.O01", "1\r\n");
    WriteFile(deckDir + "/my data.txt", "2\r\n");
    QDir().mkpath(deckDir + "/sub");
    WriteFile(deckDir + "/sub/more.txt", "3\r\n");
    TDORVANELFORM& w = OpenWithDeck();
    w.ActionNamed("Calculate1")->trigger();
    ASSERT_EQ(QDir::currentPath(), otherDir);
    QStringList captions;
    for (QAction* a : w.MenuNamed("Output1")->actions())
        captions << a->text();
    // PLANT.O01 comes first, then the assigned files in deck order, each captioned by its path
    // relative to the deck.
    ASSERT_EQ(captions, (QStringList{"PLANT.O01", "my data.txt", "sub/more.txt"}));
    for (QAction* a : w.MenuNamed("Output1")->actions())
        a->trigger();
    EXPECT_TRUE(platform.Messages().isEmpty()) << platform.Messages().join("; ").toStdString();
    QStringList shown;
    // canonicalFilePath resolves each view's file, so a view opened from a path wrongly resolved
    // against otherDir would not match.
    for (TDocumentWindow* d : w.DocumentWindows())
        if (d->Kind() == kindOutputView)
            shown << d->windowTitle() + " = " + QFileInfo(d->FileName()).canonicalFilePath();
    EXPECT_EQ(shown, (QStringList{"PLANT.O01 = " + deckDir + "/PLANT.O01",
                                  "my data.txt = " + deckDir + "/my data.txt",
                                  "sub/more.txt = " + deckDir + "/sub/more.txt"}));

    // The next run shows the same views again.
    QDir::setCurrent(otherDir);
    // After the output views opened, the deck's editor is made current again so that Calculate
    // runs on the deck.
    AppState().CurrentForm = Editor(w, deck);
    w.ActionNamed("Calculate1")->trigger();
    int views = 0;
    for (TDocumentWindow* d : w.DocumentWindows())
        views += d->Kind() == kindOutputView;
    // Three views, not six: the second run shows the same views again rather than adding copies.
    EXPECT_EQ(views, 3);
}

TEST_F(Run, workingDirectoryRestoredAfterTheRun) {
    // SLEEP keeps the engine busy for 300 ms. The timer at 50 ms can only fire if Calculate1Click
    // processes events while it waits, and it moves the working directory during the run.
    WriteFile(deck, "SLEEP 300\r\nEND\r\n");
    TDORVANELFORM& w = OpenWithDeck();
    QTimer::singleShot(50, [&] { QDir::setCurrent(deckDir); });
    w.Calculate1Click();
    EXPECT_EQ(EngineRuns(engineDir), OneRun(deck, otherDir));
    // Although the directory changed during the wait, the run ends with otherDir current again.
    EXPECT_EQ(QDir::currentPath(), otherDir);
}

TEST_F(Run, deckPathLongerThan255CharactersIsPassedWhole) {
    QString longDir = deckDir;
    // Each pass adds "/", 100 letters and " x", which is 103 characters. That makes 309 more than
    // deckDir, so the deck path surely exceeds 300.
    for (const char c : {'a', 'b', 'c'})
        longDir += "/" + QString(100, QLatin1Char(c)) + " x";
    ASSERT_TRUE(QDir().mkpath(longDir));
    const QString longDeck = longDir + "/PLANT.DCK";
    ASSERT_GT(longDeck.size(), 300);
    WriteFile(longDeck, "END\r\n");
    TDORVANELFORM& w = Open();
    AppState().Settings.EngineDir = ToStd(engineDir);
    OpenEditor(w, longDeck);
    w.Calculate1Click();
    EXPECT_EQ(EngineRuns(engineDir), OneRun(longDeck, QDir::currentPath()));
    // A listing that holds the deck's text shows the engine found and read the deck through the
    // long path.
    EXPECT_EQ(ReadFile(longDir + "/PLANT.LST"), "END\r\n");
}

TEST_F(Run, saveQuestionBeforeTheRun) {
    struct Case {
        int answer;
        bool saved, ran;
    };
    // Yes saves and runs, No runs on the unsaved file on disk, and Cancel does neither.
    for (const Case c : {Case{mrYes, true, true}, Case{mrNo, false, true}, Case{mrCancel, false, false}}) {
        SCOPED_TRACE(c.answer);
        QFile::remove(engineDir + "/runs.txt");
        QFile::remove(deckDir + "/PLANT.LST");
        WriteFile(deck, "* plant\r\nEND\r\n");
        TDORVANELFORM& w = OpenWithDeck();
        TEditForm* e = Editor(w, deck);
        ASSERT_TRUE(e);
        e->Editor->moveCursor(QTextCursor::End);
        e->Editor->insertPlainText("* changed\n");
        ASSERT_TRUE(e->Modified());
        platform.Log.clear();
        platform.Answer("message", c.answer);
        w.Calculate1Click();
        ASSERT_EQ(platform.Of("message").size(), 1);
        EXPECT_EQ(platform.Messages().first(),
                  "Do you wish to save file " + deck + " before calling KALMOS?");
        EXPECT_EQ(platform.Of("message").first().Details, QStringList{"7"});
        // The editor got "\n", but the saved file holds "\r\n", so saving writes CRLF line ends.
        const QByteArray changed = "* plant\r\nEND\r\n* changed\r\n";
        const QByteArray original = "* plant\r\nEND\r\n";
        EXPECT_EQ(ReadFile(deck), c.saved ? changed : original);
        EXPECT_EQ(e->Modified(), !c.saved);
        // The engine ran on what is on disk.
        EXPECT_EQ(EngineRuns(engineDir).size(), c.ran ? 4 : 0);
        EXPECT_EQ(ReadFile(deckDir + "/PLANT.LST"), c.ran ? (c.saved ? changed : original) : "<missing>");
        // Clearing the modified flag before window.reset() means the window closes on an
        // unmodified editor.
        e->SetModified(false);
        window.reset();
    }
}

TEST_F(Run, missingEngineLetsTheUserChooseItsDirectory) {
    const QString chosen = dir.filePath("other engine");
    InstallEngine(chosen);
    QFile::remove(engineDir + "/ZEPHOR.exe");
    TDORVANELFORM& w = OpenWithDeck();

    // Cancelling the directory dialog must end quietly: there is no message, no run, and EngineDir
    // keeps its old value.
    platform.Cancel("directory");
    w.Calculate1Click();
    ASSERT_EQ(platform.Of("directory").size(), 1);
    // The dialog opens at the program directory.
    EXPECT_EQ(platform.Of("directory").first().Details, QStringList{AppState().ProgramDir});
    EXPECT_TRUE(platform.Messages().isEmpty()); // cancelling ends quietly
    EXPECT_TRUE(EngineRuns(chosen).isEmpty());
    EXPECT_FALSE(w.ActionNamed("Listing1")->isEnabled());
    EXPECT_EQ(AppState().Settings.EngineDir, ToStd(engineDir));

    platform.Answer("directory", chosen);
    w.Calculate1Click();
    EXPECT_EQ(EngineRuns(chosen), OneRun(deck, otherDir));
    EXPECT_EQ(AppState().Settings.EngineDir, ToStd(chosen)); // in memory from now on
    EXPECT_TRUE(w.ActionNamed("Listing1")->isEnabled());
}

// EngineDir names a folder that does not exist. The engine in the program directory is used
// instead, and EngineDir is rewritten to that directory.
TEST_F(Run, engineDirectoryFallsBackToTheProgramDirectory) {
    InstallEngine(AppState().ProgramDir);
    TDORVANELFORM& w = OpenWithDeck();
    AppState().Settings.EngineDir = ToStd(dir.filePath("no such dir"));
    w.Calculate1Click();
    EXPECT_EQ(EngineRuns(AppState().ProgramDir), OneRun(deck, otherDir));
    EXPECT_EQ(AppState().Settings.EngineDir, ToStd(AppState().ProgramDir));

    // The stand-alone mode always runs the engine of its own folder.
    QFile::remove(AppState().ProgramDir + "/runs.txt");
    AppState().Settings.EngineDir = ToStd(engineDir);
    // In stand-alone mode EngineDir is ignored, even though engineDir holds a working engine, and
    // no directory dialog appears.
    AppState().StandaloneMode = true;
    w.Calculate1Click();
    EXPECT_EQ(EngineRuns(AppState().ProgramDir), OneRun(deck, otherDir));
    EXPECT_TRUE(EngineRuns(engineDir).isEmpty());
    EXPECT_TRUE(platform.Of("directory").isEmpty());
}

TEST_F(Run, engineThatCannotStartIsReported) {
    // Without execute permission the engine cannot start. The message quotes both the engine path
    // and the deck path because both hold blanks.
    QFile::setPermissions(engineDir + "/ZEPHOR.exe", QFile::ReadOwner | QFile::WriteOwner);
    TDORVANELFORM& w = OpenWithDeck();
    w.Calculate1Click();
    // The engine's path holds a blank, so it is quoted too.
    EXPECT_EQ(platform.Messages(), QStringList{"Error 13 encountered while trying to call \"" + engineDir +
                                               "/ZEPHOR.exe\" \"" + deck + "\""});
    EXPECT_FALSE(w.ActionNamed("Listing1")->isEnabled());
}

// The timer fires while the first Calculate waits for the slow engine. It checks that Calculate is
// still enabled, then starts a second run on the fast deck from inside that wait.
TEST_F(Run, secondCalculateRunsInsideTheFirstOnesWait) {
    const QString slow = deckDir + "/SLOW.DCK";
    const QString fast = deckDir + "/FAST.D16";
    WriteFile(slow, "SLEEP 500\r\nEND\r\n");
    WriteFile(fast, "END\r\n");
    TDORVANELFORM& w = Open();
    AppState().Settings.EngineDir = ToStd(engineDir);
    const QString cwd = QDir::currentPath();
    TEditForm* slowEditor = OpenEditor(w, slow);
    TEditForm* fastEditor = OpenEditor(w, fast);
    // The .D16 file still opens as a text editor, so Calculate treats it as a deck.
    ASSERT_EQ(fastEditor->Kind(), kindTextEditor);
    AppState().CurrentForm = slowEditor;
    bool menusUsable = false;
    QTimer::singleShot(50, [&] {
        menusUsable = w.ActionNamed("Calculate1")->isEnabled();
        AppState().CurrentForm = fastEditor;
        w.Calculate1Click();
    });
    w.Calculate1Click();
    EXPECT_TRUE(menusUsable);
    // The fast run starts and ends inside the slow one's wait, so FAST.D16 ends before SLOW.DCK.
    EXPECT_EQ(EngineRuns(engineDir),
              (QStringList{"start", "arg " + slow, "cwd " + cwd, "start", "arg " + fast, "cwd " + cwd,
                           "end FAST.D16", "end SLOW.DCK"}));
    // The first run resumed last: the menu shows its files.
    EXPECT_EQ(w.ActionNamed("Listing1")->text(), "Listing " + deckDir + "/SLOW.LST");
}

TEST_F(Run, compileRebuildAndUserCommandsStartWithoutWaiting) {
    TDORVANELFORM& w = Open();
    AppState().Settings.CompileCommand = "MAKE";
    AppState().Settings.RebuildCommand = "rebuild.sh -all \"my lib\"";
    AppState().Settings.UserCommand = "tool x";
    Add(kindTextEditor, "/src/TYPE99.FOR");
    ASSERT_TRUE(w.ActionNamed("CompileModule1")->isEnabled());
    w.ActionNamed("CompileModule1")->trigger();
    w.ActionNamed("RebuildKALMOS1")->trigger();
    w.ActionNamed("ExecuteCommand1")->trigger();
    // Each recorded start gives the program as Text. Its Details hold an empty first entry, then
    // the arguments.
    const auto starts = platform.Of("start");
    ASSERT_EQ(starts.size(), 3);
    EXPECT_EQ(starts[0].Text, "MAKE");
    // The compile command gets the current editor's file as its argument.
    EXPECT_EQ(starts[0].Details, (QStringList{"", "/src/TYPE99.FOR"}));
    EXPECT_EQ(starts[1].Text, "rebuild.sh");
    // The quoted "my lib" becomes one argument, with its quotes taken off.
    EXPECT_EQ(starts[1].Details, (QStringList{"", "-all", "my lib"}));
    EXPECT_EQ(starts[2].Text, "tool");
    EXPECT_EQ(starts[2].Details, (QStringList{"", "x"}));
    EXPECT_TRUE(platform.Of("input").isEmpty()); // the normal mode asks nothing
    EXPECT_TRUE(platform.Messages().isEmpty());

    // Start failures, with the platform's code.
    platform.Log.clear();
    // Each handler is paired with the start error code the platform should report. The member
    // pointer is called through ->* on the window.
    const std::pair<int, void (TDORVANELFORM::*)()> failing[] = {{2, &TDORVANELFORM::CompileModule1Click},
                                                                 {3, &TDORVANELFORM::RebuildKALMOS1Click},
                                                                 {13, &TDORVANELFORM::ExecuteCommand1Click}};
    for (const auto& [code, handler] : failing) {
        platform.StartErrorCode = code;
        platform.Answer("start", false);
        (w.*handler)();
    }
    // Compile messages name the file, while the others repeat the command as configured, quotes
    // and all.
    EXPECT_EQ(platform.Messages(),
              (QStringList{"Error 2 encountered while trying to compile /src/TYPE99.FOR",
                           "Error 3 encountered while trying to execute rebuild.sh -all \"my lib\"",
                           "Error 13 encountered while trying to execute tool x"}));
    for (const Interaction& m : platform.Of("message"))
        EXPECT_EQ(m.Details, QStringList{"0"});
}

TEST_F(Run, standaloneUserCommandAsksForTheCommandFirst) {
    AppState().StandaloneMode = true;
    TDORVANELFORM& w = Open();
    ASSERT_TRUE(w.ActionNamed("UserCommand"));
    AppState().Settings.UserCommand = "tool x";
    // In stand-alone mode the user command is asked for first, with the stored command as the
    // default; cancelling starts nothing.
    platform.Cancel("input");
    w.ActionNamed("UserCommand")->trigger();
    ASSERT_EQ(platform.Of("input").size(), 1);
    EXPECT_EQ(platform.Of("input").first().Text, "User Command");
    EXPECT_EQ(platform.Of("input").first().Details, (QStringList{"Execute User Command", "tool x"}));
    EXPECT_TRUE(platform.Of("start").isEmpty());

    // The answer replaces the stored command and is split into the program and its arguments, the
    // quoted part staying whole.
    platform.Answer("input", "other \"a b\"");
    w.ActionNamed("UserCommand")->trigger();
    EXPECT_EQ(AppState().Settings.UserCommand, "other \"a b\"");
    ASSERT_EQ(platform.Of("start").size(), 1);
    EXPECT_EQ(platform.Of("start").first().Text, "other");
    EXPECT_EQ(platform.Of("start").first().Details, (QStringList{"", "a b"}));
}

TEST_F(Run, helpOpensTheManuals) {
    TDORVANELFORM& w = Open();
    // The documentation folder sits beside EXE, under root.
    const QString docs = root + "/Documentation";
    QDir().mkpath(docs);

    // No PDF reader on the desktop.
    platform.Answer("handler", false);
    w.ActionNamed("BRAMOLIHelp")->trigger();
    EXPECT_EQ(platform.Messages(), QStringList{"The Adobe ACROBAT program is not installed"});
    EXPECT_EQ(platform.Of("message").first().Details, QStringList{"2"});
    EXPECT_EQ(platform.Of("handler").first().Text, "application/pdf");
    EXPECT_TRUE(platform.Of("url").isEmpty());

    // Not found in either folder.
    platform.Log.clear();
    // This manual is in neither the program folder nor the documentation folder, so its name is
    // reported.
    w.ActionNamed("KALMOSHelp")->trigger();
    EXPECT_EQ(platform.Messages(), QStringList{"Help File 00-Kalmos16-MainMenu.pdf was not found"});
    EXPECT_TRUE(platform.Of("url").isEmpty());

    // The program's folder, then the documentation folder first.
    WriteFile(AppState().ProgramDir + "/00-Kalmos16-MainMenu.pdf", "%PDF-1.4\n");
    WriteFile(AppState().ProgramDir + "/07-BRAMOLI.pdf", "%PDF-1.4\n");
    WriteFile(docs + "/07-BRAMOLI.pdf", "%PDF-1.4\n");
    platform.Log.clear();
    w.ActionNamed("KALMOSHelp")->trigger();
    w.ActionNamed("BRAMOLIHelp")->trigger();
    EXPECT_TRUE(platform.Messages().isEmpty());
    const auto urls = platform.Of("url");
    ASSERT_EQ(urls.size(), 2);
    EXPECT_EQ(urls[0].Text,
              QUrl::fromLocalFile(AppState().ProgramDir + "/00-Kalmos16-MainMenu.pdf").toString());
    EXPECT_EQ(urls[1].Text, QUrl::fromLocalFile(docs + "/07-BRAMOLI.pdf").toString());
}

TEST_F(Run, websiteOpensTheProductAddress) {
    TDORVANELFORM& w = Open();
    // The address is opened once per trigger.
    w.ActionNamed("Website")->trigger();
    ASSERT_EQ(platform.Of("url").size(), 1);
    EXPECT_EQ(platform.Of("url").first().Text, "https://example.org/kalmos/");
    // Without a browser nothing is reported.
    platform.Answer("url", false);
    w.ActionNamed("Website")->trigger();
    EXPECT_TRUE(platform.Messages().isEmpty());
}

#ifdef BRAMOLI_DEMO_ENGINE_DIR
// The whole road with the installation's demo engine and the demo deck.
TEST_F(Run, demoDeckRunsWithTheDemoEngine) {
    // This test is built only when the demo engine directory is defined. The demo deck and its
    // data file are copied into the deck folder so that the run writes its files there.
    const QString solar = deckDir + "/SOLAR.DCK";
    for (const char* name : {"SOLAR.DCK", "WEATHER.DAT"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(BRAMOLI_EXAMPLES "/") + name, deckDir + "/" + name));
    TDORVANELFORM& w = Open();
    AppState().Settings.EngineDir = BRAMOLI_DEMO_ENGINE_DIR;
    w.ReadaFile(solar);
    ASSERT_TRUE(w.ActionNamed("Calculate1")->isEnabled());
    EXPECT_FALSE(w.ActionNamed("Listing1")->isEnabled());
    w.ActionNamed("Calculate1")->trigger();
    EXPECT_TRUE(platform.Messages().isEmpty());
    EXPECT_EQ(w.ActionNamed("Listing1")->text(), "Listing " + deckDir + "/SOLAR.LST");
    EXPECT_EQ(w.ActionNamed("Log1")->text(), "Log " + deckDir + "/SOLAR.log");
    // The plot file is looked for beside the deck and named after it.
    EXPECT_EQ(w.PlotFileName, deckDir + "/SOLAR.PLT");
    QStringList outputs;
    for (QAction* a : w.MenuNamed("Output1")->actions())
        outputs << a->text();
    EXPECT_TRUE(outputs.contains("SOLAR.OUT")) << outputs.join(", ").toStdString();
    // The Output menu itself is enabled once the run has listed output files.
    EXPECT_TRUE(w.MenuNamed("Output1")->menuAction()->isEnabled());
}
#endif
