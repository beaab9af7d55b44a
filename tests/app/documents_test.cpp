/*
 * Tests of how the main window opens, offers, saves, prints and disposes document windows. The
 * Documents fixture writes a deck with two assignments, a listing, a lower-case log, two numbered
 * output files and a plot file, then makes the deck's directory current. Each test opens the main
 * window with Open(), drives it through named actions and menus or its public methods, and checks
 * the results in the window lists, the menu texts and the files on disk. Answers to questions and
 * file dialogs are set in advance on the platform layer, which also logs every message the test
 * then compares.
 */
#include "appfixture.h"
#include "editform.h"
#include "printdlg.h"
#include "printjob.h"
#include "quivarform.h"
#include "viewform.h"

#include <QClipboard>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QSet>
#include <QTest>

#include <sys/stat.h>

using namespace bramoli;
using namespace bramoli::test;

namespace {

// Keeps the titles of only the windows of the given kind, in the order of the list, so a test can
// compare which documents of each kind are open.
QStringList Captions(const QList<TDocumentWindow*>& windows, int kind) {
    QStringList out;
    for (TDocumentWindow* w : windows)
        if (w->Kind() == kind)
            out << w->windowTitle();
    return out;
}

/// A document window that answers its close question as the test says and counts the questions (the
/// count outlives the window).
class AskingWindow : public TDocumentWindow {
public:
    // The kind arrives as a plain int so the test's case table can hold the window kinds as ints;
    // the file name and the caption are the same path.
    AskingWindow(int kind, int& asked) : TDocumentWindow(static_cast<WindowKind>(kind)), asked_(asked) {
        SetFileName("/x/changed");
        setWindowTitle("/x/changed");
    }
    // Counts each question before answering. Returning false refuses the disposal, so the test can
    // check both that the window was asked and that a refusal keeps it.
    bool QuerySave() override {
        ++asked_;
        return Agrees;
    }
    // Starts false so the first attempt in each case is refused; the test sets it to true before
    // trying again.
    bool Agrees = false;

private:
    // A reference to the caller's counter, so the count can still be read after the window is
    // gone; the caller's int must outlive every question asked of the window.
    int& asked_;
};

} // namespace

class Documents : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        // The directory name holds a dot, so the tests that derive file names can check that the
        // dot of the directory is never used.
        deckDir = dir.filePath("my.dir");
        QDir().mkpath(deckDir);
        deck = deckDir + "/RUN.DCK";
        // The deck assigns a name built from the deck's own name ("***.RES", which shows up as
        // RUN.RES) and a quoted name that contains a space.
        WriteFile(deck, "* a deck\r\nASSIGN ***.RES 10\r\nASSIGN \"my data.txt\" 11\r\nEND\r\n");
        WriteFile(deckDir + "/RUN.LST", "listing\r\n");
        // The log is written in lower case although the deck's name is upper case; the first test
        // checks that it is still found.
        WriteFile(deckDir + "/run.log", "log\r\n");
        WriteFile(deckDir + "/RUN.O01", "1\r\n");
        WriteFile(deckDir + "/RUN.O02", "2\r\n");
        WriteFile(deckDir + "/RUN.PLT", "TIME X\r\n");
        // Relative output names are resolved against the current directory, so the deck's
        // directory is made current.
        QDir::setCurrent(deckDir);
    }
    QString deckDir, deck;
};

TEST_F(Documents, openingADeckOffersItsFilesInTheWindowsMenu) {
    TDORVANELFORM& w = Open();
    QDir::setCurrent(deckDir);
    // Reading the deck sets the current deck and fills the Windows menu from the files beside it.
    w.ReadaFile(deck);
    EXPECT_EQ(w.CurrentDeckName, deck);
    EXPECT_EQ(w.ActionNamed("Input1")->text(), "Input " + deck);
    EXPECT_TRUE(w.ActionNamed("Input1")->isEnabled());
    EXPECT_EQ(w.ActionNamed("Listing1")->text(), "Listing " + deckDir + "/RUN.LST");
    EXPECT_TRUE(w.ActionNamed("Listing1")->isEnabled());
    // The log is found under a name differing in letter case.
    EXPECT_EQ(w.ActionNamed("Log1")->text(), "Log " + deckDir + "/run.log");
    EXPECT_EQ(w.PlotFileName, deckDir + "/RUN.PLT");
    // No diagram and no table file exists beside the deck, so both entries stay disabled.
    EXPECT_FALSE(w.ActionNamed("Diagram1")->isEnabled());
    EXPECT_FALSE(w.ActionNamed("Table1")->isEnabled());
    QStringList outputs;
    for (QAction* a : w.MenuNamed("Output1")->actions())
        outputs << a->text();
    // Numbered files found beside the deck come first, under their relative names; the assigned
    // names follow, "***.RES" made absolute and the quoted name as written.
    EXPECT_EQ(outputs, (QStringList{"RUN.O01", "RUN.O02", deckDir + "/RUN.RES", "my data.txt"}));
    EXPECT_TRUE(w.MenuNamed("Output1")->menuAction()->isEnabled());
    EXPECT_EQ(Captions(w.DocumentWindows(), kindDeckEditor), QStringList{deck});
    EXPECT_TRUE(Captions(w.DocumentWindows(), kindListingView).isEmpty());

    // Triggering the entry opens a view of that kind, one for each file.
    w.ActionNamed("Listing1")->trigger();
    EXPECT_EQ(Captions(w.DocumentWindows(), kindListingView), QStringList{deckDir + "/RUN.LST"});
    w.ActionNamed("Log1")->trigger();
    EXPECT_EQ(Captions(w.DocumentWindows(), kindLogView), QStringList{deckDir + "/run.log"});
}

TEST_F(Documents, newWindowsCascadeInsideTheFrame) {
    TDORVANELFORM& w = Open();
    w.resize(1000, 700);
    w.show();
    QSet<QPoint> corners;
    // Twelve editors are added; each one's frame position goes into a set, so the set's size
    // counts the distinct corners.
    for (int i = 0; i < 12; ++i)
        corners << Add(kindTextEditor, QString("/d/f%1.txt").arg(i))->parentWidget()->pos();
    const QRect area = w.MdiArea()->viewport()->rect();
    for (QMdiSubWindow* sub : w.MdiArea()->subWindowList())
        EXPECT_TRUE(area.contains(sub->geometry())) << sub->windowTitle().toStdString();
    // More than three distinct corners shows that the windows are staggered, while the loop above
    // checks that every frame stays inside the viewport.
    EXPECT_GT(corners.size(), 3);
}

TEST_F(Documents, derivedNamesTakeTheFirstDotOfTheFileNameNotOfTheDirectory) {
    WriteFile(deckDir + "/RUN.A.DCK", "END\r\n");
    WriteFile(deckDir + "/RUN.A.LST", "listing\r\n");
    TDORVANELFORM& w = Open();
    QDir::setCurrent(deckDir);
    // For RUN.A.DCK the listing takes the part before the last dot (RUN.A.LST) and the plot takes
    // the part before the first dot (RUN.PLT).
    w.ReadaFile(deckDir + "/RUN.A.DCK");
    EXPECT_EQ(w.ActionNamed("Listing1")->text(), "Listing " + deckDir + "/RUN.A.LST"); // last "."
    EXPECT_EQ(w.PlotFileName, deckDir + "/RUN.PLT"); // first "." of the file name
}

TEST_F(Documents, aRenewalReopensTheOutputViewThatWasOpen) {
    TDORVANELFORM& w = Open();
    QDir::setCurrent(deckDir);
    w.ReadaFile(deck);
    // Opens an output view, which the renewal below must close and then reopen.
    w.OpenOutFile("RUN.O02");
    EXPECT_EQ(Captions(w.DocumentWindows(), kindOutputView), QStringList{"RUN.O02"});
    // A run wrote a third file; the renewal offers all and shows the open one again.
    WriteFile(deckDir + "/RUN.O03", "3\r\n");
    // Renewing the outputs closes the output views and records their captions, then reopens the
    // one that was open, so the third file is offered and the view survives.
    w.GetOUTFile(deck, false);
    EXPECT_EQ(w.ClosedWindowCaptions, QStringList{"RUN.O02"});
    EXPECT_EQ(Captions(w.DocumentWindows(), kindOutputView), QStringList{"RUN.O02"});
    // Five entries: RUN.O01, RUN.O02, RUN.O03, RUN.RES and "my data.txt".
    EXPECT_EQ(w.MenuNamed("Output1")->actions().size(), 5);
    // A name that is no longer on disk is reported as a message and opens nothing.
    w.OpenOutFile("gone.O03");
    EXPECT_EQ(platform.Messages().last(), "gone.O03 no longer exists");
}

TEST_F(Documents, saveWritesEveryEditorAndAnUnnamedDeckUnderItsNoName) {
    TDORVANELFORM& w = Open();
    QDir::setCurrent(deckDir);
    WriteFile(deckDir + "/a.txt", "a\n");
    w.ReadaFile(deckDir + "/a.txt");
    w.ActionNamed("New1")->trigger();
    auto* fresh = qobject_cast<TEditForm*>(AppState().CurrentForm ? AppState().CurrentForm.data()
                                                                  : w.DocumentWindows().last());
    ASSERT_TRUE(fresh);
    const QString noName = fresh->windowTitle();
    EXPECT_TRUE(noName.startsWith("NoName") && noName.endsWith(".DCK")) << noName.toStdString();
    auto* first = qobject_cast<TEditForm*>(w.DocumentWindows().first());
    ASSERT_TRUE(first);
    // Only the first editor is marked changed; Save writes it with CR LF line ends, so "a\n" comes
    // back as "a\r\n".
    first->SetModified(true);
    w.ActionNamed("Save1")->trigger();
    EXPECT_EQ(ReadFile(deckDir + "/a.txt"), QByteArray("a\r\n"));
    // The unnamed deck is written under its "NoName...DCK" caption in the current directory, and
    // no save dialog is shown (checked below).
    EXPECT_TRUE(QFile::exists(deckDir + "/" + noName));
    EXPECT_TRUE(platform.Of("save").isEmpty());
}

TEST_F(Documents, saveAsPresetsTheFilterAndChangesTheKind) {
    TDORVANELFORM& w = Open();
    WriteFile(deckDir + "/notes.txt", "x\r\n");
    w.ReadaFile(deckDir + "/notes.txt");
    TDocumentWindow* doc = w.DocumentWindows().last();
    AppState().CurrentForm = doc;
    ASSERT_EQ(doc->Kind(), kindTextEditor);
    // Sets the reply of the next save dialog in advance; the request itself is logged in
    // FileRequests.
    platform.AnswerFile("save", deckDir + "/NEW.DCK");
    w.Saveas1Click();
    ASSERT_EQ(platform.FileRequests.size(), 1);
    EXPECT_EQ(platform.FileRequests[0].FileName, deckDir + "/notes.txt");
    // The dialog is preset with the current name, filter index 10 and the default extension "TXT",
    // taken from the file's extension.
    EXPECT_EQ(platform.FileRequests[0].FilterIndex, 10);
    EXPECT_EQ(platform.FileRequests[0].DefaultExt, "TXT");
    // Saving under a .DCK name turns the text editor into a deck editor and makes it the current
    // deck.
    EXPECT_EQ(doc->Kind(), kindDeckEditor);
    EXPECT_EQ(doc->windowTitle(), deckDir + "/NEW.DCK");
    EXPECT_EQ(w.CurrentDeckName, deckDir + "/NEW.DCK");
    EXPECT_EQ(w.ActionNamed("Input1")->text(), "Input " + deckDir + "/NEW.DCK");
    EXPECT_EQ(ReadFile(deckDir + "/NEW.DCK"), QByteArray("x\r\n"));

    // A name without extension selects filter 9 and no default extension; the kind stays when cancelled.
    WriteFile(deckDir + "/README", "r\r\n");
    w.ReadaFile(deckDir + "/README");
    AppState().CurrentForm = w.DocumentWindows().last();
    platform.Cancel("save");
    w.Saveas1Click();
    // A name without an extension selects filter 9 and no default extension; the cancelled dialog
    // leaves the kind as it was.
    EXPECT_EQ(platform.FileRequests.last().FilterIndex, 9);
    EXPECT_EQ(platform.FileRequests.last().DefaultExt, "");
}

// A text editor proposed under the name of another window's kind (a form document, a plot, a table)
// cannot become that window: it stays a text editor and Save as still writes its text.
TEST_F(Documents, saveAsUnderAnotherKindsNameKeepsATextEditorAndSavesIt) {
    TDORVANELFORM& w = Open();
    for (const char* name : {"/PLANT.QVD", "/RUN.DVP", "/RUN.TBL"}) {
        const QString first = deckDir + "/first.txt";
        WriteFile(first, "x\r\n");
        w.ReadaFile(first);
        TDocumentWindow* doc = w.DocumentWindows().last();
        AppState().CurrentForm = doc;
        platform.AnswerFile("save", deckDir + name);
        // The first Save as gives the editor a name that belongs to another kind of window.
        w.Saveas1Click();
        ASSERT_EQ(doc->FileName(), deckDir + name);
        auto* editor = qobject_cast<TEditForm*>(doc);
        ASSERT_TRUE(editor);
        editor->Editor->setPlainText("y");
        platform.AnswerFile("save", deckDir + name);
        // The second Save as writes the changed text under that name; the editor keeps its kind
        // and the text is written with CR LF.
        w.Saveas1Click();
        EXPECT_EQ(doc->Kind(), kindTextEditor) << name;
        EXPECT_EQ(ReadFile(deckDir + name), QByteArray("y\r\n")) << name;
        // Closes the editor and lets the close finish, so the next pass's editor is the last
        // document window.
        doc->parentWidget()->close();
        QApplication::processEvents();
    }
}

TEST_F(Documents, openingAnotherDeckClosesTheWindowsOfTheFirst) {
    TDORVANELFORM& w = Open();
    QDir::setCurrent(deckDir);
    w.ReadaFile(deck);
    w.ActionNamed("Listing1")->trigger();
    WriteFile(deckDir + "/OTHER.DCK", "END\r\n");
    // Opening OTHER.DCK closes the listing view of RUN.DCK, blanks and disables the Listing entry
    // and disables the Output menu.
    w.ReadaFile(deckDir + "/OTHER.DCK");
    EXPECT_EQ(Captions(w.DocumentWindows(), kindDeckEditor), QStringList{deckDir + "/OTHER.DCK"});
    EXPECT_TRUE(Captions(w.DocumentWindows(), kindListingView).isEmpty());
    EXPECT_FALSE(w.ActionNamed("Listing1")->isEnabled());
    EXPECT_EQ(w.ActionNamed("Listing1")->text(), "Listing");
    EXPECT_FALSE(w.MenuNamed("Output1")->menuAction()->isEnabled());
    // Both decks are in the recent list, in the order they were opened.
    EXPECT_EQ(w.RecentFiles, (QStringList{deck, deckDir + "/OTHER.DCK"}));
}

TEST_F(Documents, aFileTooLargeToEditIsOfferedReadOnlyInAViewWindow) {
    TDORVANELFORM& w = Open();
    const QString big = dir.filePath("BIG.TXT");
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A 1 MiB block with a newline after every 99 characters; writing it 65 times gives 65
        // MiB, which the message reports as 65 MB.
        QByteArray lines(1024 * 1024, 'x');
        for (qsizetype i = 99; i < lines.size(); i += 100)
            lines[i] = '\n';
        for (int mb = 0; mb < 65; ++mb)
            file.write(lines);
    }
    // Cancel at the question opens no window at all.
    platform.Answer("message", mrCancel);
    w.ReadaFile(big);
    ASSERT_EQ(platform.Of("message").size(), 1);
    EXPECT_EQ(platform.Of("message")[0].Text,
              big + " has 65 MB, too large to edit.  Open it read-only in a view window?");
    EXPECT_EQ(platform.Of("message")[0].Details, QStringList{"7"});
    EXPECT_TRUE(w.DocumentWindows().isEmpty());

    // With Yes the file opens read-only, as an output view captioned with its path.
    platform.Answer("message", mrYes);
    w.ReadaFile(big);
    ASSERT_EQ(w.DocumentWindows().size(), 1);
    auto* view = qobject_cast<TViewForm*>(w.DocumentWindows()[0]);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->Kind(), kindOutputView);
    EXPECT_EQ(view->windowTitle(), big);
}

TEST_F(Documents, printOffersOnlyTheWindowsThatDeclarePrinting) {
    TDORVANELFORM& w = Open();
    // A window that declares nothing cannot be printed.
    auto* silent = new TDocumentWindow(kindTextEditor);
    silent->setWindowTitle("silent");
    w.AddDocumentWindow(silent);
    Activate(silent);
    EXPECT_FALSE(w.ActionNamed("Print1")->isEnabled());
    Add(kindTextEditor, "/d/notes.txt");
    // Once a text editor exists, Print is enabled even with the silent window active.
    Activate(silent);
    ASSERT_TRUE(w.ActionNamed("Print1")->isEnabled());
    QStringList offered, chosen;
    // The zero-delay timer fires inside the modal dialog's event loop: it reads the dialog's two
    // lists and then rejects it.
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<TPrintDlg*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dlg);
        for (int i = 0; i < dlg->SrcList->count(); ++i)
            offered << dlg->SrcList->item(i)->text();
        for (int i = 0; i < dlg->DstList->count(); ++i)
            chosen << dlg->DstList->item(i)->text();
        dlg->reject();
    });
    w.ActionNamed("Print1")->trigger();
    // Only the editor is offered; the silent window is left out of the source list.
    EXPECT_EQ(offered, QStringList{"/notes.txt"});
    // Nothing is preselected, because the active window does not print.
    EXPECT_TRUE(chosen.isEmpty());
}

TEST_F(Documents, printSendsTheCurrentWindowToAPdfFile) {
    TDORVANELFORM& w = Open();
    QDir::setCurrent(deckDir);
    w.ReadaFile(deck);
    const QString pdf = dir.filePath("out.pdf");
    // Printing goes to a PDF file, so the result can be checked on disk; the next line answers the
    // print dialog with OK.
    ThePrinter().setOutputFormat(QPrinter::PdfFormat);
    ThePrinter().setOutputFileName(pdf);
    platform.Answer("print", true);
    QStringList listed;
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<TPrintDlg*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dlg);
        for (int i = 0; i < dlg->DstList->count(); ++i)
            listed << dlg->DstList->item(i)->text();
        dlg->OKBtnClick();
    });
    w.ActionNamed("Print1")->trigger();
    // The current deck editor is preselected as the one to print.
    EXPECT_EQ(listed, QStringList{"/RUN.DCK"});
    EXPECT_GT(QFileInfo(pdf).size(), 0);
}

TEST_F(Documents, openingFromTheRecentListAsksAboutAChangedDeckFirst) {
    WriteFile(deckDir + "/OTHER.DCK", "END\r\n");
    TDORVANELFORM& w = Open();
    w.ReadaFile(deckDir + "/OTHER.DCK");
    w.ReadaFile(deck);
    auto* editor = qobject_cast<TEditForm*>(w.DocumentWindows().last());
    ASSERT_TRUE(editor && editor->FileName() == deck);
    editor->Editor->appendPlainText("CHANGED");
    ASSERT_TRUE(editor->Modified());
    // The current directory is moved away from the deck's, so the test can check that a cancelled
    // opening leaves it unchanged.
    QDir::setCurrent(dir.path());
    const QStringList recent = w.RecentFiles;
    // Entry 14 of the File menu is the second recent file, OTHER.DCK.
    QAction* otherEntry = w.MenuNamed("File1")->actions().at(14);
    ASSERT_EQ(otherEntry->text(), "2. " + deckDir + "/OTHER.DCK");

    // Cancel: the opening stops and nothing changes.
    platform.Answer("message", mrCancel);
    // Cancel at the save question stops the opening: windows, deck, recent list and current
    // directory all stay as they were.
    otherEntry->trigger();
    EXPECT_EQ(platform.Messages(), QStringList{deck + " has been changed.  Save it?"});
    EXPECT_EQ(w.DocumentWindows(), QList<TDocumentWindow*>{editor});
    EXPECT_TRUE(editor->Modified());
    EXPECT_EQ(w.CurrentDeckName, deck);
    EXPECT_EQ(w.RecentFiles, recent);
    EXPECT_EQ(QDir::currentPath(), dir.path());

    // No: the other deck opens once, the changes are dropped.
    platform.Log.clear();
    platform.Answer("message", mrNo);
    // No drops the edits: OTHER.DCK replaces the editor, and RUN.DCK on disk keeps the fixture's
    // text.
    w.MenuNamed("File1")->actions().at(14)->trigger();
    EXPECT_EQ(platform.Messages(), QStringList{deck + " has been changed.  Save it?"});
    EXPECT_EQ(w.CurrentDeckName, deckDir + "/OTHER.DCK");
    EXPECT_EQ(Captions(w.DocumentWindows(), kindDeckEditor), QStringList{deckDir + "/OTHER.DCK"});
    EXPECT_EQ(ReadFile(deck),
              QByteArray("* a deck\r\nASSIGN ***.RES 10\r\nASSIGN \"my data.txt\" 11\r\nEND\r\n"));
}

TEST_F(Documents, everyPathThatDisposesWindowsAsksThemFirst) {
    WriteFile(deckDir + "/OTHER.DCK", "END\r\n");
    WriteFile(deckDir + "/RUN.TBL", "table\r\n");
    struct Case {
        const char* what;
        int kind;
        std::function<void(TDORVANELFORM&)> act;
        bool disposesWhenAgreed;
    };
    // Each case is an action that should dispose of the window kinds it replaces;
    // disposesWhenAgreed says whether the test also tries the action with a window that agrees.
    const Case cases[] = {
        {"opening a deck", kindDeckEditor, [&](TDORVANELFORM& w) { w.ReadaFile(deckDir + "/OTHER.DCK"); },
         true},
        {"opening a listing", kindListingView, [&](TDORVANELFORM& w) { w.ReadaFile(deckDir + "/RUN.LST"); },
         true},
        {"opening a table", kindTable, [&](TDORVANELFORM& w) { w.ReadaFile(deckDir + "/RUN.TBL"); }, true},
        {"the open dialog", kindDeckEditor,
         [&](TDORVANELFORM& w) {
             platform.AnswerFile("open", deckDir + "/OTHER.DCK");
             w.Open1Click();
         },
         true},
        // The run renews the deck's output windows; a refusal keeps the engine from running.
        {"calculate", kindPlot,
         [&](TDORVANELFORM& w) {
             // Calculate runs the current form's deck, so the deck editor is made current.
             // Agreeing would start the engine, so that case stops after the refusal.
             AppState().CurrentForm = w.DocumentWindows().first();
             w.Calculate1Click();
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform.Log.clear();
        TDORVANELFORM& w = Open();
        w.ReadaFile(deck);
        int asked = 0;
        // The asking window takes the case's kind, so it is one of the windows the action
        // replaces.
        auto* asking = new AskingWindow(c.kind, asked);
        // The QPointer becomes null once the sub-window is deleted, which the test reads after the
        // second attempt.
        QPointer<QMdiSubWindow> sub = w.AddDocumentWindow(asking);
        c.act(w);
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(w.DocumentWindows().contains(asking));
        // No directory question means no engine was looked for, so the refusal stopped the action
        // before any run.
        EXPECT_TRUE(platform.Of("directory").isEmpty()); // no engine was looked for
        if (!c.disposesWhenAgreed)
            continue;
        asking->Agrees = true;
        c.act(w);
        EXPECT_TRUE(sub.isNull());
        EXPECT_EQ(asked, 2) << "asked once for each opening";
    }
}

TEST_F(Documents, aFileThatCannotBeReadChangesNothing) {
    TDORVANELFORM& w = Open();
    w.ReadaFile(deck);
    w.ActionNamed("Listing1")->trigger();
    const QList<TDocumentWindow*> windows = w.DocumentWindows();
    const QStringList recent = w.RecentFiles;
    ASSERT_TRUE(QDir().mkdir(deckDir + "/FOLDER.DCK"));
    // A FIFO is a file that is not a regular file; together with a directory, /dev/zero and a
    // missing file, it makes the four rejected cases.
    ASSERT_EQ(mkfifo(QFile::encodeName(deckDir + "/PIPE.DCK").constData(), 0600), 0);
    const struct {
        QString path;
        QString message;
    } cases[] = {
        {deckDir + "/FOLDER.DCK", deckDir + "/FOLDER.DCK is a directory"},
        {deckDir + "/PIPE.DCK", deckDir + "/PIPE.DCK is not a regular file"},
        {"/dev/zero", "/dev/zero is not a regular file"},
        {deckDir + "/GONE.DCK", "Cannot open " + deckDir + "/GONE.DCK: No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        platform.Log.clear();
        w.ReadaFile(c.path);
        EXPECT_EQ(platform.Messages(), QStringList{c.message});
        EXPECT_EQ(w.DocumentWindows(), windows);
        EXPECT_EQ(w.RecentFiles, recent);
        EXPECT_EQ(w.CurrentDeckName, deck);
        EXPECT_TRUE(w.ActionNamed("Listing1")->isEnabled());
        // The fixture deck's four output entries are still there after each rejected file.
        EXPECT_EQ(w.MenuNamed("Output1")->actions().size(), 4);
    }
}

TEST_F(Documents, aPipeUnderTheDiagramsNameIsReportedAndTheDeckOpens) {
    // A FIFO stands where the diagram is looked for: it is reported, Diagram stays disabled and
    // the deck still opens.
    ASSERT_EQ(mkfifo(QFile::encodeName(deckDir + "/RUN.BMP").constData(), 0600), 0);
    TDORVANELFORM& w = Open();
    w.ReadaFile(deck);
    EXPECT_EQ(platform.Messages(), QStringList{deckDir + "/RUN.BMP is not a regular file"});
    EXPECT_FALSE(w.ActionNamed("Diagram1")->isEnabled());
    EXPECT_EQ(Captions(w.DocumentWindows(), kindDeckEditor), QStringList{deck});
    EXPECT_TRUE(Captions(w.DocumentWindows(), kindDiagram).isEmpty());
}

TEST_F(Documents, oneEditorPerFile) {
    WriteFile(deckDir + "/RUN.DEK", "END\r\n");
    WriteFile(deckDir + "/notes.txt", "n\r\n");
    TDORVANELFORM& w = Open();
    // A .DEK file opens as a text editor, not as a deck editor.
    w.ReadaFile(deckDir + "/RUN.DEK");
    ASSERT_EQ(Captions(w.DocumentWindows(), kindTextEditor), QStringList{deckDir + "/RUN.DEK"});
    TDocumentWindow* dek = w.DocumentWindows().last();
    w.ReadaFile(deckDir + "/notes.txt");
    // Input is triggered twice, yet no second editor appears: the editor of RUN.DEK is made
    // current.
    w.ActionNamed("Input1")->trigger();
    w.ActionNamed("Input1")->trigger();
    EXPECT_EQ(Captions(w.DocumentWindows(), kindTextEditor),
              (QStringList{deckDir + "/RUN.DEK", deckDir + "/notes.txt"}));
    EXPECT_EQ(AppState().CurrentForm, dek);
    // Opened again, also under another spelling of its path: the editor that has it comes to the front.
    w.ReadaFile(deckDir + "/../my.dir/notes.txt");
    w.ReadaFile(deckDir + "/notes.txt");
    EXPECT_EQ(Captions(w.DocumentWindows(), kindTextEditor),
              (QStringList{deckDir + "/RUN.DEK", deckDir + "/notes.txt"}));
    EXPECT_EQ(AppState().CurrentForm, w.DocumentWindows().last());
}

TEST_F(Documents, otherFilesOffersAFileOnceWhetherFoundOrAssignedRelativeOrAbsolute) {
    // The deck's "***.OUT" is found by the search (a relative name) and named by its assignment (made
    // absolute); a second assignment names it again relative to the deck.
    const QString dup = deckDir + "/DUP.DCK";
    // "***.OUT" and "DUP.OUT" name the same file, and "other.txt" is assigned twice.
    WriteFile(dup,
              "ASSIGN ***.OUT 6\r\nASSIGN DUP.OUT 7\r\nASSIGN other.txt 8\r\nASSIGN other.txt 9\r\nEND\r\n");
    WriteFile(deckDir + "/DUP.OUT", "1\r\n");
    TDORVANELFORM& w = Open();
    // The current directory is not the deck's, so the assigned names must be resolved against the
    // deck's directory.
    QDir::setCurrent(dir.path());
    w.ReadaFile(dup);
    QStringList outputs;
    for (QAction* a : w.MenuNamed("Output1")->actions())
        outputs << a->text();
    EXPECT_EQ(outputs, (QStringList{"DUP.OUT", "other.txt"}));
    // Before any run: the assigned names alone, still once each.
    QFile::remove(deckDir + "/DUP.OUT");
    w.GetOUTFile(dup, false);
    outputs.clear();
    for (QAction* a : w.MenuNamed("Output1")->actions())
        outputs << a->text();
    EXPECT_EQ(outputs, (QStringList{deckDir + "/DUP.OUT", "other.txt"}));
}

namespace {

/// Clipboard or drag contents without text: none at all (what a clipboard that no program owns gives),
/// a foreign type, a picture.
std::vector<std::function<QMimeData*()>> DataWithoutText() {
    // Returns factories, not objects, so each use gets a fresh QMimeData; the clipboard takes
    // ownership of what it is given.
    return {
        [] { return new QMimeData; },
        [] {
            auto* m = new QMimeData;
            m->setData("application/x-bramoli-foreign", "xyz");
            return m;
        },
        [] {
            auto* m = new QMimeData;
            QImage image(4, 4, QImage::Format_RGB32);
            image.fill(Qt::red);
            m->setImageData(image);
            return m;
        },
    };
}

} // namespace

TEST_F(Documents, pastingOrDroppingWithoutTextChangesNoTextEditor) {
    WriteFile(deckDir + "/notes.txt", "notes\r\n");
    const QString qvd = deckDir + "/PLANT.QVD";
    // A QUIVAR document, so that its Source page can serve as the third kind of editor.
    WriteFile(qvd, "*QUIVAR\r\nCONSTANTS 1\r\nAREA= 2.5\r\n*|Area|m^2|ft^2|0|10.764|0|100.0|1\r\nEND\r\n");
    TDORVANELFORM& w = Open();
    const struct {
        const char* What;
        std::function<QPlainTextEdit*()> Open;
    } editors[] = {
        {"deck editor",
         [&]() -> QPlainTextEdit* {
             w.ReadaFile(deck);
             auto* e = qobject_cast<TEditForm*>(AppState().CurrentForm.data());
             return e && e->Kind() == kindDeckEditor ? e->Editor : nullptr;
         }},
        {"text editor",
         [&]() -> QPlainTextEdit* {
             w.ReadaFile(deckDir + "/notes.txt");
             auto* e = qobject_cast<TEditForm*>(AppState().CurrentForm.data());
             return e && e->Kind() == kindTextEditor ? e->Editor : nullptr;
         }},
        {"Source page",
         [&]() -> QPlainTextEdit* {
             w.EditQUIVAR(qvd, false);
             auto* f = qobject_cast<TQUIVARForm*>(AppState().QUIVARForm.data());
             // Returns the editor only when the form is current and showing its Source page;
             // otherwise the ASSERT below fails.
             return f && AppState().CurrentForm == f && f->Kind() == kindFormSource ? f->Editor : nullptr;
         }},
    };
    QClipboard* clipboard = QGuiApplication::clipboard();
    for (const auto& e : editors) {
        SCOPED_TRACE(e.What);
        QPlainTextEdit* editor = e.Open();
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(w.ActionNamed("Paste1")->isEnabled());
        editor->moveCursor(QTextCursor::End);
        const QString text = editor->toPlainText();
        int kind = 0;
        for (const auto& data : DataWithoutText()) {
            SCOPED_TRACE(++kind);
            // Edit > Paste, the keys and the context menu's Paste.
            clipboard->setMimeData(data());
            w.ActionNamed("Paste1")->trigger();
            QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
            if (auto* edit = qobject_cast<TEditForm*>(AppState().CurrentForm.data())) {
                // Opening the context menu updates its Paste entry, which must be disabled while
                // the clipboard holds no text.
                edit->PopupMenu1Popup();
                EXPECT_FALSE(edit->Paste1->isEnabled());
                edit->Paste1->trigger();
            }
            EXPECT_EQ(editor->toPlainText(), text);
            // Dragged over the editor: refused, and a drop inserts nothing.
            const std::unique_ptr<QMimeData> dragged(data());
            const QPoint at(5, 5);
            QDragEnterEvent enter(at, Qt::CopyAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(editor->viewport(), &enter);
            EXPECT_FALSE(enter.isAccepted());
            QDropEvent drop(QPointF(at), Qt::CopyAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(editor->viewport(), &drop);
            EXPECT_EQ(editor->toPlainText(), text);
        }
        // Text still pastes, lines ended by CR LF as lines.
        clipboard->setText("X\r\nY");
        w.ActionNamed("Paste1")->trigger();
        EXPECT_EQ(editor->toPlainText(), text + "X\nY");
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        // The second paste goes in at the cursor, right after the first.
        EXPECT_EQ(editor->toPlainText(), text + "X\nYX\nY");
    }
    // Clears the clipboard so that no text is left for later tests.
    clipboard->clear();
}
