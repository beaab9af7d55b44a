/*
 * Tests the program's start-up. They check how the run mode follows from the executable's own file
 * name, and how a missing, damaged or special defaults file ends the start with one message and a
 * null main window. They also cover how command-line files, or a standalone copy's own document,
 * get opened. Fixture tests read what happened from the fixture's platform, which records messages
 * and file-dialog requests, and use CloseNextModal to dismiss the about box StartUp shows in a
 * normal start. StartUp returns the main window, or nullptr when the program must end.
 */
#include "aboutbox.h"
#include "appfixture.h"
#include "startup.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>

#include <sys/stat.h>

using namespace bramoli;
using namespace bramoli::test;

// Only the file name counts, in any case: the names shown here, with or without .exe, mean normal
// mode and any other name means standalone mode.
TEST(RunMode, decidedByTheProgramsOwnName) {
    EXPECT_FALSE(IsStandaloneExecutable("/opt/x/BRAMOLI.EXE"));
    EXPECT_FALSE(IsStandaloneExecutable("/opt/x/bramoli2.exe"));
    EXPECT_FALSE(IsStandaloneExecutable("/opt/x/DORVANEL.EXE"));
    EXPECT_FALSE(IsStandaloneExecutable("/opt/x/bramoli"));
    EXPECT_TRUE(IsStandaloneExecutable("/opt/x/MyForm.exe"));
    // A folder called bramoli does not make the program normal: only the last path part is looked
    // at.
    EXPECT_TRUE(IsStandaloneExecutable("/opt/bramoli/MYFORM"));
    EXPECT_EQ(StandaloneBase("/opt/x/MyForm.exe"), "/opt/x/MyForm");
    // StandaloneBase drops a trailing .exe from the file name only, so the ".EXE" of the folder
    // stays, as does a name with no extension.
    EXPECT_EQ(StandaloneBase("/opt/x.EXE/MYFORM"), "/opt/x.EXE/MYFORM");
}

using StartUpTest = AppFixture;

TEST_F(StartUpTest, missingDefaultsFileEndsTheProgramWithTheMessage) {
    // The message names the folder of the executable path, the folder StartUp looks in for the
    // defaults file.
    QFile::remove(dir.filePath("BRAMOLI.DFT"));
    auto main = StartUp(dir.filePath("bramoli"), {});
    EXPECT_EQ(main, nullptr);
    EXPECT_EQ(platform.Messages(),
              QStringList{"Please copy the BRAMOLI.DFT file into the " + dir.path() + " directory."});
}

TEST_F(StartUpTest, damagedDefaultsFileEndsTheProgramAndIsLeftAlone) {
    {
        QFile f(dir.filePath("BRAMOLI.DFT"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(100, 'x'));
    }
    auto main = StartUp(dir.filePath("bramoli"), {});
    EXPECT_EQ(main, nullptr);
    ASSERT_EQ(platform.Messages().size(), 1);
    EXPECT_TRUE(platform.Messages().first().contains("BRAMOLI.DFT"));
    // The size is still 100, so the damaged defaults file was neither rewritten nor replaced on
    // the failed start.
    EXPECT_EQ(QFileInfo(dir.filePath("BRAMOLI.DFT")).size(), 100);
}

TEST_F(StartUpTest, specialFileAsDefaultsFileEndsTheProgramWithoutWaiting) {
    const QString dft = dir.filePath("BRAMOLI.DFT");
    QFile::remove(dft);
    // A FIFO at the defaults path blocks any reader until a writer opens it, so the test ends only
    // if StartUp refuses non-regular files before it reads.
    ASSERT_EQ(mkfifo(QFile::encodeName(dft).constData(), 0600), 0);
    auto main = StartUp(dir.filePath("bramoli"), {});
    EXPECT_EQ(main, nullptr);
    EXPECT_EQ(platform.Messages(),
              QStringList{"The defaults file " + dft + " cannot be read: " + dft + " is not a regular file"});
}

TEST_F(StartUpTest, normalStartShowsTheAboutBoxAndOpensTheCommandLineFile) {
    QFile deck(dir.filePath("notes.txt"));
    ASSERT_TRUE(deck.open(QIODevice::WriteOnly));
    deck.write("hello\r\n");
    deck.close();
    bool aboutShown = false;
    // The zero-delay timer fires inside the about box's modal loop, so the box is the active modal
    // widget; clicking OK lets StartUp go on, which would otherwise wait.
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<TAboutBox*>(QApplication::activeModalWidget())) {
            aboutShown = true;
            EXPECT_EQ(box->Version->text(), "Version 4.075    02/03/05");
            EXPECT_EQ(box->Label2->text(), "An Editor Program for KALMOS");
            box->OKButton->click();
        }
    });
    auto main = StartUp(dir.filePath("bramoli"), {deck.fileName()});
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(aboutShown);
    // A start as "bramoli" is normal mode, and ProgramDir becomes the folder of the given
    // executable path.
    EXPECT_FALSE(AppState().StandaloneMode);
    EXPECT_EQ(AppState().ProgramDir, dir.path());
    EXPECT_EQ(main->RecentFiles, QStringList{deck.fileName()});
}

TEST_F(StartUpTest, missingCommandLineFileIsIgnoredInTheNormalMode) {
    CloseNextModal();
    auto main = StartUp(dir.filePath("bramoli"), {dir.filePath("nothere.dck")});
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->RecentFiles.isEmpty());
    // A missing file named on the command line is skipped quietly: no message, no recent entry, no
    // open dialog.
    EXPECT_TRUE(platform.Of("open").isEmpty());
}

TEST_F(StartUpTest, standaloneCopyOpensTheDocumentOfItsOwnName) {
    QFile qvd(dir.filePath("MYFORM.QVD"));
    ASSERT_TRUE(qvd.open(QIODevice::WriteOnly));
    qvd.write("*QUIVAR\r\n");
    qvd.close();
    CloseNextModal();
    // A standalone copy named MYFORM finds MYFORM.QVD beside it and opens it directly, with no
    // open dialog.
    auto main = StartUp(dir.filePath("MYFORM"), {});
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(AppState().StandaloneMode);
    EXPECT_EQ(main->RecentFiles, QStringList{qvd.fileName()});
    EXPECT_TRUE(platform.Of("open").isEmpty());
}

TEST_F(StartUpTest, standaloneCopyWithoutItsDocumentShowsTheOpenDialog) {
    CloseNextModal();
    // The scripted open dialog is cancelled; StartUp still returns the main window, and the
    // request records the QVD filter (index 2) and default extension.
    platform.Cancel("open");
    auto main = StartUp(dir.filePath("MyForm.exe"), {});
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(platform.FileRequests.size(), 1);
    EXPECT_EQ(platform.FileRequests[0].FilterIndex, 2);
    EXPECT_EQ(platform.FileRequests[0].DefaultExt, "QVD");
}

TEST_F(StartUpTest, standaloneModeEndsOnAFileThatIsNoFormDocument) {
    QFile deck(dir.filePath("run.dck"));
    ASSERT_TRUE(deck.open(QIODevice::WriteOnly));
    deck.close();
    CloseNextModal();
    // In standalone mode a command-line file that is no QUIVAR document ends the program with a
    // message.
    auto main = StartUp(dir.filePath("MYFORM"), {deck.fileName()});
    EXPECT_EQ(main, nullptr);
    EXPECT_EQ(platform.Messages(), QStringList{deck.fileName() + " is not a QUIVAR file."});
}

TEST_F(StartUpTest, recentListThatCannotBeReadIsReportedAndStartUpGoesOn) {
    const QString fnl = dir.filePath("BRAMOLI.FNL");
    // Each case leaves BRAMOLI.FNL unreadable in another way. 65 * 1024 = 66560 bytes is past the
    // 65536-byte limit the message states.
    const struct {
        const char* what;
        std::function<void()> make;
        QString message;
    } cases[] = {
        {"a directory", [&] { QDir().mkdir(fnl); },
         "The recent-file list cannot be read: " + fnl + " is a directory"},
        {"too large", [&] { WriteFile(fnl, QByteArray(65 * 1024, 'x')); },
         "The recent-file list cannot be read: " + fnl + " is too large (66560 bytes; at most 65536)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing the log makes each case expect only its own message, and the about box must be
        // dismissed anew on every start.
        platform.Log.clear();
        c.make();
        CloseNextModal();
        std::unique_ptr<TDORVANELFORM> main;
        // The unreadable list must arrive as a message, not an exception, and the start goes on
        // with an empty recent list.
        EXPECT_NO_THROW(main = StartUp(dir.filePath("bramoli"), {}));
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(platform.Messages(), QStringList{c.message});
        EXPECT_TRUE(main->RecentFiles.isEmpty());
        main.reset();
        // Both removals run because the case may have left a directory or a file at the path.
        QDir(fnl).removeRecursively();
        QFile::remove(fnl);
    }
}

TEST_F(StartUpTest, specialFileOnTheCommandLineIsRefusedWithItsName) {
    CloseNextModal();
    // Reading /dev/zero would never end. The name is refused with a message, and the main window
    // still starts with no document.
    auto main = StartUp(dir.filePath("bramoli"), {"/dev/zero"});
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(platform.Messages(), QStringList{"/dev/zero is not a regular file"});
    EXPECT_TRUE(main->DocumentWindows().isEmpty());
    EXPECT_TRUE(main->RecentFiles.isEmpty());
}

TEST_F(StartUpTest, everyFileOnTheCommandLineOpensAndRelativeNamesBelongToTheStartDirectory) {
    // Started from another folder than the program's: the main window changes to ProgramDir, but the
    // names still mean the files in the folder the program was started in.
    const QString start = dir.filePath("start");
    ASSERT_TRUE(QDir().mkpath(start));
    WriteFile(start + "/run.dck", "TITLE run\r\n");
    WriteFile(start + "/notes.txt", "hello\r\n");
    WriteFile(dir.filePath("run.dck"), "TITLE the wrong one\r\n");
    const QString saved = QDir::currentPath();
    // Relative names must resolve against the folder the program was started in, not ProgramDir,
    // so a decoy run.dck is put in the program folder.
    QDir::setCurrent(start);
    CloseNextModal();
    // The quotes round the third name are stripped, and the missing deck is skipped with no
    // message.
    auto main = StartUp(dir.filePath("bramoli"), {"run.dck", "missing.dck", "\"" + start + "/notes.txt\""});
    // The folder is restored before any ASSERT can return early and leave it changed for later
    // tests.
    QDir::setCurrent(saved);
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(platform.Messages().isEmpty()) << platform.Messages().join("; ").toStdString();
    EXPECT_EQ(main->RecentFiles, (QStringList{start + "/run.dck", start + "/notes.txt"}));
    QStringList opened;
    for (TDocumentWindow* w : main->DocumentWindows())
        opened << QString::number(w->Kind()) + " " + w->FileName();
    // Kind 1000 is what a .dck window reports here and 7000 what a .txt window reports.
    EXPECT_EQ(opened, (QStringList{"1000 " + start + "/run.dck", "7000 " + start + "/notes.txt"}));
}

TEST_F(StartUpTest, severalDecksOnTheCommandLineStayOpenAndTheLastIsTheCurrentDeck) {
    // Opened one after the other, each deck closes the deck windows of the one before; named together on
    // the command line, every file keeps its window.
    for (const char* name : {"a.dck", "b.dck", "c.dck"})
        WriteFile(dir.filePath(name), QByteArray("TITLE ") + name + "\r\n");
    WriteFile(dir.filePath("c.LST"), "listing\r\n");
    WriteFile(dir.filePath("notes.txt"), "n\r\n");
    CloseNextModal();
    // Decks and a text file are mixed, so the test shows that decks named together do not close
    // one another.
    auto main = StartUp(dir.filePath("bramoli"), {dir.filePath("a.dck"), dir.filePath("notes.txt"),
                                                  dir.filePath("b.dck"), dir.filePath("c.dck")});
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(platform.Messages().isEmpty()) << platform.Messages().join("; ").toStdString();
    QStringList opened;
    for (TDocumentWindow* w : main->DocumentWindows())
        opened << QString::number(w->Kind()) + " " + QFileInfo(w->FileName()).fileName();
    EXPECT_EQ(opened, (QStringList{"1000 a.dck", "7000 notes.txt", "1000 b.dck", "1000 c.dck"}));
    EXPECT_EQ(main->CurrentDeckName, dir.filePath("c.dck"));
    EXPECT_EQ(main->ActionNamed("Input1")->text(), "Input " + dir.filePath("c.dck"));
    // The Listing item takes the current deck's base name with the LST extension.
    EXPECT_EQ(main->ActionNamed("Listing1")->text(), "Listing " + dir.filePath("c.LST"));
    EXPECT_EQ(main->RecentFiles.size(), 4);

    // Once started, opening a deck closes the deck windows as before.
    WriteFile(dir.filePath("d.dck"), "TITLE d\r\n");
    // Opening a deck after start-up closes the earlier deck windows but leaves the text window.
    main->ReadaFile(dir.filePath("d.dck"));
    opened.clear();
    for (TDocumentWindow* w : main->DocumentWindows())
        opened << QString::number(w->Kind()) + " " + QFileInfo(w->FileName()).fileName();
    EXPECT_EQ(opened, (QStringList{"7000 notes.txt", "1000 d.dck"}));
}

TEST(DeliverReporting, anExceptionBecomesAMessage) {
    // This plain TEST has no fixture, so it sets up its own platform to record the messages.
    ScopedScriptedPlatform platform;
    // With no exception, DeliverReporting returns what the function returns. A std::exception
    // becomes a message holding what(), and any other thrown value becomes the unknown-error
    // message.
    EXPECT_TRUE(DeliverReporting([] { return true; }));
    EXPECT_FALSE(DeliverReporting([]() -> bool { throw std::runtime_error("cannot read /x/y"); }));
    EXPECT_FALSE(DeliverReporting([]() -> bool { throw 42; }));
    EXPECT_EQ(platform.Messages(), (QStringList{"The command stopped with an error: cannot read /x/y",
                                                "The command stopped with an unknown error."}));
}
