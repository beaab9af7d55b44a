/*
 * Tests of the main window TDORVANELFORM built by AppFixture. They cover its menu layout in normal
 * and stand-alone mode, how UpdateMenu enables items from the kind and file name of the active
 * document window, and how edit commands reach windows. They also cover the recent-file list and
 * its BRAMOLI.FNL file, tiling, cascading, and exit with its save prompts, and check that the
 * manual and the keyboard reach every menu item. Document windows come from Add(kind, file) and
 * record the commands they receive, read back through CallsOf. The fake platform answers dialogs
 * and logs messages and file requests.
 */
#include "appfixture.h"
#include "editform.h"

#include <QFile>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <functional>

using namespace bramoli;
using namespace bramoli::test;

using MainWindow = AppFixture;

TEST_F(MainWindow, normalModeMenus) {
    TDORVANELFORM& w = Open();
    ASSERT_TRUE(w.Created());
    EXPECT_EQ(w.windowTitle(), "BRAMOLI");
    EXPECT_EQ(MenuTexts(w.menuBar()), (QStringList{"&File", "&Edit", "&KALMOS", "Q&UIVAR", "&Parametrics",
                                                   "&Plot", "&Windows", "&Help"}));
    EXPECT_EQ(MenuTexts(w.MenuNamed("File1")),
              (QStringList{"&New\tCtrl+N", "&Open\tCtrl+O", "&Save\tCtrl+S", "Save &as", "&Export Plot...",
                           "-", "&Print\tCtrl+P", "Print Setup", "-", "Se&tup", "-", "E&xit\tCtrl+Q"}));
    EXPECT_EQ(MenuTexts(w.MenuNamed("Edit1")),
              (QStringList{"Undo", "Cut", "&Copy", "&Paste", "-", "&Find\tCtrl+F", "&Replace",
                           "Search &Again\tF3"}));
    EXPECT_EQ(MenuTexts(w.MenuNamed("KALMOS1")),
              (QStringList{"&Calculate\tF8", "&Run Table", "-", "&Compile Module", "&Rebuild KALMOS", "-",
                           "Execute User Command"}));
    EXPECT_EQ(MenuTexts(w.MenuNamed("QUIVAR1")), (QStringList{"Create Distributable", "-"}));
    EXPECT_EQ(
        MenuTexts(w.MenuNamed("Parametrics1")),
        (QStringList{"&New Table", "&Alter Table", "&Insert/Delete Runs", "Insert/Delete Vars", "-",
                     "Run &Failed Rows", "Run on Cl&uster...", "Collect Cluster &Job", "-",
                     "Result &Quantities...", "&Collect Results", "Plot &Result...", "&Overlay Column..."}));
    EXPECT_EQ(
        MenuTexts(w.MenuNamed("Plot1")),
        (QStringList{"&New Plot", "&Overlay Plot", "&Modify Plot", "&Follow Data", "-", "&Zoom Mode",
                     "&Pan Mode", "Zoom &Back", "Zoom &Forward", "&Reset Zoom", "&Apply View to Limits"}));
    EXPECT_EQ(MenuTexts(w.MenuNamed("Windows1")),
              (QStringList{"Input", "Other files", "Listing", "Log", "Table", "Diagram", "-", "&Tile",
                           "&Cascade", "&Link X axes"}));
    EXPECT_EQ(MenuTexts(w.MenuNamed("Help1")),
              (QStringList{"BRAMOLI Help", "KALMOS Help", "-", "&About BRAMOLI", "KALMOS Website"}));
    // No document window is open yet, so every per-window item starts disabled; Output1 is a
    // submenu, so its menu action is the one checked.
    for (QAction* a :
         {w.ActionNamed("Input1"), w.MenuNamed("Output1")->menuAction(), w.ActionNamed("Listing1"),
          w.ActionNamed("Log1"), w.ActionNamed("Table1"), w.ActionNamed("Diagram1")})
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    // Opening the window moves the working directory to the program directory; the canonical path
    // is compared so links in ProgramDir do not matter.
    EXPECT_EQ(QDir::currentPath(), QDir(AppState().ProgramDir).canonicalPath());
}

TEST_F(MainWindow, standaloneModeTrimsAndInsertsItems) {
    AppState().StandaloneMode = true;
    // The defaults file is written into the fixture directory before Open reads it. UnitSystem 2
    // is why EngUnits starts checked and SIUnits does not.
    TSettingsRecord defaults = ShippedDefaults(ToStd(dir.path()));
    defaults.UnitSystem = 2;
    ASSERT_TRUE(WriteDftFile(ToStd(dir.filePath("BRAMOLI.DFT")), defaults).Ok());
    TDORVANELFORM& w = Open();
    ASSERT_TRUE(w.Created());
    // In stand-alone mode the title is the executable's path rather than BRAMOLI. The menus lose
    // Edit and QUIVAR, and the Windows menu gains a separator and "About QUIVAR" after Tile.
    EXPECT_EQ(w.windowTitle(), QApplication::applicationFilePath());
    EXPECT_EQ(MenuTexts(w.menuBar()),
              (QStringList{"&File", "&KALMOS", "&Parametrics", "&Plot", "&Windows", "&Help"}));
    EXPECT_EQ(MenuTexts(w.MenuNamed("File1")),
              (QStringList{"&Open\tCtrl+O", "&Save\tCtrl+S", "Save &as", "&Export Plot...", "-",
                           "&Print\tCtrl+P", "Print Setup", "-", "E&xit\tCtrl+Q"}));
    EXPECT_EQ(MenuTexts(w.MenuNamed("KALMOS1")), (QStringList{"&Calculate\tF8", "&Run Table", "Primary Units",
                                                              "Secondary Units", "-", "User Command", "-"}));
    EXPECT_FALSE(w.ActionNamed("SIUnits")->isChecked());
    EXPECT_TRUE(w.ActionNamed("EngUnits")->isChecked());
    EXPECT_EQ(MenuTexts(w.MenuNamed("Windows1")),
              (QStringList{"Input", "Other files", "Listing", "Log", "Table", "Diagram", "-", "&Tile", "-",
                           "About QUIVAR", "&Cascade", "&Link X axes"}));
    EXPECT_EQ(w.ActionNamed("BRAMOLIHelp")->text(), "QUIVAR Help");
    EXPECT_EQ(w.ActionNamed("AboutDORVANEL1")->text(), "About QUIVAR");

    // The unit items switch the unit system and convert the open form windows.
    struct FormWindow : Recording<TQUIVARForm> {
        // Records the old and the new unit system. Triggering SIUnits moves from 2 to 1, so the
        // record is "convert 2 1".
        void ConvertUnits(int o, int n) override { Calls << QStringLiteral("convert %1 %2").arg(o).arg(n); }
    };
    auto* form = new FormWindow;
    form->SetFileName("/x/PLANT.QVD");
    // Only windows registered with the main window are converted when the unit system changes.
    w.AddDocumentWindow(form);
    w.ActionNamed("SIUnits")->trigger();
    EXPECT_EQ(AppState().Settings.UnitSystem, 1);
    EXPECT_TRUE(w.ActionNamed("SIUnits")->isChecked());
    EXPECT_FALSE(w.ActionNamed("EngUnits")->isChecked());
    EXPECT_EQ(form->Calls, QStringList{"convert 2 1"});
}

// One row of the enabling table: the kind and file of the active window, then the expected states.
struct MenuCase {
    int kind;
    const char* file;
    const char* enabled;  // items that must be enabled
    const char* disabled; // items that must be disabled
};

TEST_F(MainWindow, updateMenuFollowsTheKindOfTheActiveWindow) {
    // Kind alone does not decide the items. The kind 7000 rows differ only by file: MODEL.FOR
    // enables CompileModule1, RUN.D16 enables Calculate1 and NewTable1, notes.txt neither. Kinds
    // 2000 and 2100 share a file and still differ.
    const MenuCase cases[] = {
        {1000, "/d/RUN.DCK", "Find1 Replace1 SearchAgain1 Copy1 Cut1 Paste1 Undo1 NewTable1 Calculate1",
         "CompileModule1 RunTable1 AlterTable1 ModifyPlot1 OverlayPlot1"},
        {7000, "/d/MODEL.FOR", "CompileModule1 Find1 Undo1", "Calculate1 NewTable1 RunTable1"},
        {7000, "/d/RUN.D16", "Calculate1 NewTable1", "CompileModule1"},
        {7000, "/d/notes.txt", "Find1", "Calculate1 NewTable1 CompileModule1"},
        {2100, "/d/PLANT.QVD", "Find1 Replace1 SearchAgain1 Undo1 Calculate1 NewTable1",
         "CompileModule1 RunTable1"},
        {2000, "/d/PLANT.QVD", "Copy1 Cut1 Paste1 Calculate1", "Find1 Replace1 SearchAgain1 Undo1 RunTable1"},
        {3000, "/d/RUN.LST", "Find1 SearchAgain1 Copy1", "Replace1 Cut1 Paste1 Undo1 Calculate1 NewTable1"},
        {3500, "/d/RUN.log", "Find1 Copy1", "Replace1 Cut1"},
        {6000, "/d/RUN.O01", "Find1 Copy1", "Paste1 Calculate1"},
        {4000, "/d/RUN.DVP", "Copy1 ModifyPlot1 OverlayPlot1",
         "Cut1 Paste1 Find1 Replace1 SearchAgain1 Calculate1 NewTable1 RunTable1"},
        {5000, "/d/RUN.TBL",
         "RunTable1 AlterTable1 InsertDeleteRuns1 InsertDeleteVars1 SearchAgain1 Cut1 Paste1",
         "Calculate1 NewTable1 Find1 Replace1 ModifyPlot1"},
        {8000, "/d/RUN.BMP", "Save1 Saveas1 Print1 RebuildKALMOS1",
         "CompileModule1 OverlayPlot1 ModifyPlot1"},
        // A view is not saved under another name.
        {6000, "/d/RUN.O02", "Save1 Print1", "Saveas1"},
    };
    TDORVANELFORM& w = Open();
    for (const MenuCase& c : cases) {
        TDocumentWindow* doc = Add(c.kind, c.file);
        for (const QString& name : QString(c.enabled).split(' ', Qt::SkipEmptyParts)) {
            auto* a = w.findChild<QAction*>(name);
            // A misspelt object name fails here instead of passing as a missing action.
            ASSERT_TRUE(a) << name.toStdString();
            EXPECT_TRUE(a->isEnabled()) << c.kind << " " << c.file << " " << name.toStdString();
        }
        for (const QString& name : QString(c.disabled).split(' ', Qt::SkipEmptyParts)) {
            auto* a = w.findChild<QAction*>(name);
            ASSERT_TRUE(a) << name.toStdString();
            EXPECT_FALSE(a->isEnabled()) << c.kind << " " << c.file << " " << name.toStdString();
        }
        // Closing the frame around the document window and processing events lets it go before the
        // next case, so only one document window is open per row.
        doc->parentWidget()->close();
        QApplication::processEvents();
    }
}

// The plot and deck windows would enable Copy1 and Calculate1, but the last window added is the
// active one. With it active those items must be off, while the Edit menu itself and Saveas1 stay
// enabled.
TEST_F(MainWindow, diagramWindowTakesNoEditCommand) {
    TDORVANELFORM& w = Open();
    Add(4000, "/d/RUN.DVP"); // Copy on
    Add(1000, "/d/RUN.DCK"); // Calculate on
    Add(8000, "/d/RUN.BMP");
    for (QAction* a : {w.ActionNamed("Undo1"), w.ActionNamed("Cut1"), w.ActionNamed("Copy1"),
                       w.ActionNamed("Paste1"), w.ActionNamed("Find1"), w.ActionNamed("Replace1"),
                       w.ActionNamed("SearchAgain1"), w.ActionNamed("Calculate1"), w.ActionNamed("NewTable1"),
                       w.ActionNamed("RunTable1"), w.ActionNamed("AlterTable1")})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_TRUE(w.MenuNamed("Edit1")->menuAction()->isEnabled());
    EXPECT_TRUE(w.ActionNamed("Saveas1")->isEnabled());
}

// For every kind of window, an enabled command reaches the window and a disabled one does not: the
// menus and the handlers read the same declaration.
TEST_F(MainWindow, everyEnabledCommandReachesTheWindowAndNoDisabledOneDoes) {
    const struct {
        int Kind;
        const char* File;
    } windows[] = {
        {1000, "/d/RUN.DCK"}, {7000, "/d/notes.txt"}, {2000, "/d/PLANT.QVD"}, {2100, "/d/PLANT.QVD"},
        {3000, "/d/RUN.LST"}, {3500, "/d/RUN.log"},   {6000, "/d/RUN.O01"},   {4000, "/d/RUN.DVP"},
        {5000, "/d/RUN.TBL"}, {8000, "/d/RUN.BMP"},
    };
    TDORVANELFORM& w = Open();
    const struct {
        QAction* Item;
        void (TDORVANELFORM::*Handler)();
        const char* Call; // what the window records when the handler acts on it; null: a save dialog asks
    } commands[] = {
        {w.ActionNamed("Undo1"), &TDORVANELFORM::Undo1Click, "undo"},
        {w.ActionNamed("Cut1"), &TDORVANELFORM::Cut1Click, "cut"},
        {w.ActionNamed("Copy1"), &TDORVANELFORM::Copy1Click, "copy"},
        {w.ActionNamed("Paste1"), &TDORVANELFORM::Paste1Click, "paste"},
        {w.ActionNamed("Find1"), &TDORVANELFORM::Find1Click, "find"},
        {w.ActionNamed("Replace1"), &TDORVANELFORM::Replace1Click, "replace"},
        {w.ActionNamed("SearchAgain1"), &TDORVANELFORM::SearchAgain1Click, "findagain"},
        {w.ActionNamed("Saveas1"), &TDORVANELFORM::Saveas1Click, nullptr},
    };
    for (const auto& c : windows) {
        TDocumentWindow* doc = Add(c.Kind, c.File);
        for (const auto& command : commands) {
            SCOPED_TRACE(std::to_string(c.Kind) + " " + command.Item->objectName().toStdString());
            // UpdateMenu is run before each command so the enabled state read next belongs to this
            // window.
            w.UpdateMenu();
            const bool enabled = command.Item->isEnabled();
            // These flags make SearchAgain repeat a find, so it records "findagain" rather than
            // "replaceagain".
            w.LastSearchWasFind = true;
            w.LastSearchWasReplace = false;
            CallsOf(doc).clear();
            // Saveas acts by asking for a file name, so a rise in save requests after the call
            // counts as acting.
            const auto asked = platform.Of("save").size();
            (w.*command.Handler)();
            const bool acted =
                command.Call ? CallsOf(doc).contains(command.Call) : platform.Of("save").size() > asked;
            EXPECT_EQ(acted, enabled) << CallsOf(doc).join(',').toStdString();
        }
        doc->parentWidget()->close();
        QApplication::processEvents();
    }
}

// With no window left, Calculate1 is expected to stay enabled while Edit, Parametrics and the
// per-document items go off.
TEST_F(MainWindow, noWindowDisablesEditAndParametricsButKeepsCalculate) {
    TDORVANELFORM& w = Open();
    TDocumentWindow* doc = Add(1000, "/d/RUN.DCK");
    EXPECT_TRUE(w.ActionNamed("Calculate1")->isEnabled());
    doc->parentWidget()->close();
    // The closed window is deleted later, and only then does CurrentForm clear; sending the
    // deferred deletes makes that happen now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(AppState().CurrentForm);
    EXPECT_FALSE(w.MenuNamed("Edit1")->menuAction()->isEnabled());
    EXPECT_FALSE(w.MenuNamed("Parametrics1")->menuAction()->isEnabled());
    for (QAction* a : {w.ActionNamed("RunTable1"), w.ActionNamed("Print1"), w.ActionNamed("OverlayPlot1"),
                       w.ActionNamed("ModifyPlot1"), w.ActionNamed("Save1"), w.ActionNamed("Saveas1")})
        EXPECT_FALSE(a->isEnabled());
    EXPECT_TRUE(w.ActionNamed("Calculate1")->isEnabled());
}

// Traces the search flags: Find sets LastSearchWasFind, so SearchAgain records "findagain".
// Replace clears it and sets LastSearchWasReplace, so the second SearchAgain records
// "replaceagain".
TEST_F(MainWindow, editCommandsRouteByKind) {
    TDORVANELFORM& w = Open();
    TDocumentWindow* text = Add(1000, "/d/RUN.DCK");
    w.ActionNamed("Cut1")->trigger();
    w.ActionNamed("Copy1")->trigger();
    w.ActionNamed("Paste1")->trigger();
    w.ActionNamed("Find1")->trigger();
    EXPECT_TRUE(w.LastSearchWasFind);
    w.ActionNamed("SearchAgain1")->trigger();
    w.ActionNamed("Replace1")->trigger();
    EXPECT_TRUE(w.LastSearchWasReplace);
    EXPECT_FALSE(w.LastSearchWasFind);
    w.ActionNamed("SearchAgain1")->trigger();
    w.ActionNamed("Undo1")->trigger();
    EXPECT_EQ(CallsOf(text),
              (QStringList{"cut", "copy", "paste", "find", "findagain", "replace", "replaceagain", "undo"}));

    // Handlers are called directly so the routing is tested whatever the menu state. The listing
    // view ignores Cut and Paste. The Find1Click call below resets the flags, so SearchAgain gives
    // "findagain".
    TDocumentWindow* view = Add(3000, "/d/RUN.LST");
    w.Cut1Click();
    w.Paste1Click();
    w.Copy1Click();
    w.Replace1Click(); // views take no Replace, and the flags stay
    EXPECT_TRUE(w.LastSearchWasReplace);
    w.Find1Click();
    w.SearchAgain1Click();
    EXPECT_EQ(CallsOf(view), (QStringList{"copy", "find", "findagain"}));

    TDocumentWindow* plot = Add(4000, "/d/RUN.DVP");
    w.Copy1Click();
    w.Find1Click(); // a plot shows no find dialog, but the flags change
    EXPECT_TRUE(w.LastSearchWasFind);
    EXPECT_EQ(CallsOf(plot), QStringList{"copy"});

    // A table window takes cut, copy and paste like a text window.
    TDocumentWindow* table = Add(5000, "/d/RUN.TBL");
    w.ActionNamed("Cut1")->trigger();
    w.ActionNamed("Copy1")->trigger();
    w.ActionNamed("Paste1")->trigger();
    EXPECT_EQ(CallsOf(table), (QStringList{"cut", "copy", "paste"}));

    // Undo goes to the text editor window created last, whichever text editor is active.
    TDocumentWindow* newer = Add(7000, "/d/notes.txt");
    // Adding a kind 7000 window makes it AppState().EditForm, the target of Undo.
    ASSERT_EQ(AppState().EditForm, newer);
    Activate(text);
    CallsOf(text).clear();
    w.ActionNamed("Undo1")->trigger();
    EXPECT_EQ(CallsOf(newer), QStringList{"undo"});
    EXPECT_TRUE(CallsOf(text).isEmpty());
    // A kind 2100 window added later becomes the Undo target in the same way.
    TDocumentWindow* source = Add(2100, "/d/PLANT.QVD");
    w.ActionNamed("Undo1")->trigger();
    EXPECT_EQ(CallsOf(source), QStringList{"undo"});
}

TEST_F(MainWindow, recentFilesLoadedShownNewestFirstAndSaved) {
    {
        // BRAMOLI.FNL holds one path per CRLF line, oldest first; the menu shows them newest
        // first.
        QFile fnl(dir.filePath("BRAMOLI.FNL"));
        ASSERT_TRUE(fnl.open(QIODevice::WriteOnly));
        fnl.write("/d/old.dck\r\n/d/mid.dck\r\n/d/new.dck\r\n");
    }
    TDORVANELFORM& w = Open();
    const QStringList texts = MenuTexts(w.MenuNamed("File1"));
    // The 12 fixed File items are followed by a separator at index 12 and the files at 13 to 15.
    ASSERT_EQ(texts.size(), 16);
    EXPECT_EQ(texts.mid(12), (QStringList{"-", "1. /d/new.dck", "2. /d/mid.dck", "3. /d/old.dck"}));
    // An item's data is the file's index in RecentFiles (old=0, mid=1, new=2): the item "1.
    // /d/new.dck" at 13 holds 2, and "3. /d/old.dck" at 15 holds 0.
    EXPECT_EQ(w.MenuNamed("File1")->actions().at(13)->data().toInt(), 2);
    EXPECT_EQ(w.MenuNamed("File1")->actions().at(15)->data().toInt(), 0);

    // Rebuilding keeps one separator and the right count.
    w.RecentFiles.removeFirst();
    w.FixFileNameList();
    EXPECT_EQ(MenuTexts(w.MenuNamed("File1")).mid(12), (QStringList{"-", "1. /d/new.dck", "2. /d/mid.dck"}));

    // A listed file that is gone: the message, and it leaves the list.
    w.MenuNamed("File1")->actions().at(14)->trigger();
    EXPECT_EQ(platform.Messages(), QStringList{"/d/mid.dck no longer exists"});
    EXPECT_EQ(platform.Of("message").first().Details, QStringList{"2"});
    EXPECT_EQ(w.RecentFiles, QStringList{"/d/new.dck"});

    // Destroying the main window writes BRAMOLI.FNL, here just the one file left.
    window.reset();
    QFile fnl(dir.filePath("BRAMOLI.FNL"));
    ASSERT_TRUE(fnl.open(QIODevice::ReadOnly));
    EXPECT_EQ(fnl.readAll(), QByteArray("/d/new.dck\r\n"));
}

// Each read file goes to the end of RecentFiles, which holds 8. The ninth read drops f1, leaving
// f2 first.
TEST_F(MainWindow, readaFileListsTheFileAndTheNinthDropsTheOldest) {
    TDORVANELFORM& w = Open();
    const QString f = dir.path() + "/f%1.txt";
    for (int i = 1; i <= 9; ++i) {
        WriteFile(f.arg(i), "x\r\n");
        w.ReadaFile(f.arg(i));
    }
    EXPECT_EQ(w.RecentFiles.size(), 8);
    EXPECT_EQ(w.RecentFiles.first(), f.arg(2));
    // Reading f5 again moves it to the end without a duplicate. The File menu stays at 12 fixed
    // items, 1 separator and 8 files, with f5 as item "1.".
    w.ReadaFile(f.arg(5));
    EXPECT_EQ(w.RecentFiles.last(), f.arg(5));
    EXPECT_EQ(MenuTexts(w.MenuNamed("File1")).at(13), "1. " + f.arg(5));
    EXPECT_EQ(MenuTexts(w.MenuNamed("File1")).size(), 12 + 1 + 8);
}

TEST_F(MainWindow, tileCascadeAndExit) {
    TDORVANELFORM& w = Open();
    // The window is shown so the frames get real geometry for Tile and Cascade.
    w.show();
    TDocumentWindow* a = Add(7000, "/d/a.txt");
    TDocumentWindow* b = Add(7000, "/d/b.txt");
    w.ActionNamed("Tile1")->trigger();
    EXPECT_FALSE(a->parentWidget()->geometry().intersects(b->parentWidget()->geometry()));
    w.ActionNamed("Cascade1")->trigger();
    EXPECT_NE(a->parentWidget()->pos(), b->parentWidget()->pos());
    // Exit closes every document window and sets AppClosing; the recent-file list is written on
    // the way out.
    w.ActionNamed("Exit1")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(AppState().AppClosing);
    EXPECT_TRUE(w.MdiArea()->subWindowList().isEmpty());
    EXPECT_TRUE(QFile::exists(dir.filePath("BRAMOLI.FNL")));
}

TEST_F(MainWindow, exitAnsweredCancelKeepsEveryWindowAsItWas) {
    // By the Exit command and by the window's own close button.
    for (const bool byCommand : {true, false}) {
        SCOPED_TRACE(byCommand ? "Exit" : "close button");
        TDORVANELFORM& w = Open();
        w.show();
        // QPointer turns null if an editor is deleted, so the later checks can see whether any was
        // closed.
        QList<QPointer<TEditForm>> editors;
        for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
            WriteFile(dir.filePath(name), "old\r\n");
            w.ReadaFile(dir.filePath(name));
            editors << qobject_cast<TEditForm*>(w.DocumentWindows().last());
            ASSERT_TRUE(editors.last());
            editors.last()->Editor->appendPlainText("new");
        }
        platform.Log.clear();
        // The answers are used in order: No for a.txt, then Cancel for b.txt, which stops the exit
        // before c.txt is asked.
        platform.Answer("message", mrNo);
        platform.Answer("message", mrCancel); // c.txt, if it were asked, would take the default Yes
        if (byCommand)
            w.ActionNamed("Exit1")->trigger();
        else
            w.close();
        QApplication::processEvents();
        EXPECT_EQ(platform.Messages(), (QStringList{dir.filePath("a.txt") + " has been changed.  Save it?",
                                                    dir.filePath("b.txt") + " has been changed.  Save it?"}));
        for (const QPointer<TEditForm>& e : editors) {
            ASSERT_FALSE(e.isNull());
            EXPECT_TRUE(e->Modified());
        }
        EXPECT_EQ(w.MdiArea()->subWindowList().size(), 3);
        // No answer saved anything: a.txt was answered No and c.txt was never asked.
        EXPECT_EQ(ReadFile(dir.filePath("c.txt")), QByteArray("old\r\n"));
        EXPECT_FALSE(AppState().AppClosing);
        EXPECT_TRUE(w.isVisible());

        // All agree: each is asked once, and all close.
        platform.Log.clear();
        // Answering No for all three closes every window without saving, which is why a.txt still
        // holds "old".
        for (int i = 0; i < 3; ++i)
            platform.Answer("message", mrNo);
        w.ActionNamed("Exit1")->trigger();
        QApplication::processEvents();
        EXPECT_EQ(platform.Messages().size(), 3);
        EXPECT_TRUE(w.MdiArea()->subWindowList().isEmpty());
        EXPECT_EQ(ReadFile(dir.filePath("a.txt")), QByteArray("old\r\n"));
    }
}

namespace {

/// The sections of the user manual by their headings: the text from a heading to the next one.
std::map<QString, QString> ManualSections() {
    // BRAMOLI_MANUAL is a path macro supplied to the build; a missing file gives an empty map and
    // fails at the section lookups.
    QFile f(QStringLiteral(BRAMOLI_MANUAL));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << BRAMOLI_MANUAL;
    std::map<QString, QString> sections;
    QString heading;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        // A line starting with '#' opens a section keyed by the text after its first space: "##
        // The File menu" gives "The File menu". Lines before the first heading go under the empty
        // key.
        if (line.startsWith(QLatin1Char('#')))
            heading = line.section(QLatin1Char(' '), 1).trimmed();
        else
            sections[heading] += line + QLatin1Char('\n');
    }
    return sections;
}

/// What a menu item's caption says without its access key mark and the file a Windows item names.
QString ItemText(const QAction* a) {
    // Access-key marks are dropped and the text is cut at the first " /": "Name /d/x" becomes
    // "Name". A shortcut after a tab stays in the text.
    QString t = a->text().remove(QLatin1Char('&'));
    const qsizetype path = t.indexOf(QStringLiteral(" /"));
    return path < 0 ? t : t.left(path);
}

/// Every item of the menu and its submenus (separators, the window list and the files offered left
/// out), as "menu title: item".
void CollectItems(const QMenu* menu, const QString& title, QStringList& out) {
    for (QAction* a : menu->actions()) {
        // Window-list entries are marked by a property, and the recent files carry data (their
        // list index), so both are left out with the separators.
        if (a->isSeparator() || a->property("windowListEntry").toBool() || a->data().isValid())
            continue;
        out << title + QStringLiteral(": ") + ItemText(a);
        // Submenu items are listed under the top menu's title, so they must appear in that menu's
        // section.
        if (a->menu())
            CollectItems(a->menu(), title, out);
    }
}

} // namespace

TEST_F(MainWindow, theManualDescribesEveryMenuItemInItsMenusSection) {
    // Each menu has a section whose heading names it ("The File menu"); every item of the menu, in both
    // run modes and whichever kind of window is active, is named there.
    const std::map<QString, QString> sections = ManualSections();
    // 0: no window.
    const int kinds[] = {
        0,           kindDeckEditor, kindTextEditor, kindForm,       kindFormSource, kindListingView,
        kindLogView, kindPlot,       kindTable,      kindOutputView, kindDiagram};
    for (const bool standalone : {false, true}) {
        AppState().StandaloneMode = standalone;
        TDORVANELFORM& w = Open();
        ASSERT_TRUE(w.Created());
        // Windows are not closed between kinds; each Add makes the new window the active one, so
        // every kind is checked in turn.
        for (const int kind : kinds) {
            SCOPED_TRACE((standalone ? "stand-alone, kind " : "kind ") + std::to_string(kind));
            if (kind != 0)
                Add(kind, dir.filePath(QStringLiteral("doc%1").arg(kind)));
            // The Windows menu lists the open windows when it opens.
            emit w.MenuNamed("Windows1")->aboutToShow();
            QStringList items;
            for (QAction* m : w.menuBar()->actions())
                CollectItems(m->menu(), ItemText(m), items);
            // The lower bound keeps an empty collection from passing every check.
            ASSERT_GT(items.size(), 30);
            for (const QString& item : items) {
                const QString menu = item.section(QStringLiteral(": "), 0, 0);
                const QString text = item.section(QStringLiteral(": "), 1);
                // The menu title decides the section: "&File" gives "File", which must end a
                // heading as "The File menu".
                const auto section = std::find_if(sections.begin(), sections.end(), [&](const auto& s) {
                    return s.first.endsWith(QStringLiteral("The ") + menu + QStringLiteral(" menu"));
                });
                ASSERT_NE(section, sections.end()) << "no section for the " << menu.toStdString() << " menu";
                EXPECT_TRUE(section->second.contains(text)) << item.toStdString();
            }
        }
        // The window is destroyed so the next Open builds its menus for the other mode.
        window.reset();
    }
}

// With the keyboard alone, every enabled command of every menu is reached, whatever kind of window is
// active: Alt and the menu's letter open it, the arrows walk its items (and those of its submenus).
TEST_F(MainWindow, theKeyboardReachesEveryEnabledCommandOfEveryWindowKind) {
    const struct {
        int Kind;
        const char* File;
    } windows[] = {
        {1000, "/d/RUN.DCK"},   {7000, "/d/notes.txt"}, {2000, "/d/PLANT.QVD"},
        {2100, "/d/PLANT.QVD"}, {3000, "/d/RUN.LST"},   {6000, "/d/RUN.O01"},
        {4000, "/d/RUN.DVP"},   {5000, "/d/RUN.TBL"},   {8000, "/d/RUN.BMP"},
    };
    TDORVANELFORM& w = Open();
    w.show();
    // The main window must be active for Alt and the menu letters to reach its menu bar.
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    for (const auto& c : windows) {
        SCOPED_TRACE(std::to_string(c.Kind) + " " + c.File);
        TDocumentWindow* doc = Add(c.Kind, c.File);
        w.UpdateMenu();
        // The window closed before may have taken the activation with it.
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        for (QAction* title : w.menuBar()->actions()) {
            QMenu* menu = title->menu();
            // Hidden and disabled menus cannot be opened by keyboard and are skipped.
            if (!menu || !title->isVisible() || !title->isEnabled())
                continue;
            SCOPED_TRACE(title->text().toStdString());
            // The letter after '&' in the title is the mnemonic: "&File" gives Alt+F.
            const QKeySequence mnemonic = QKeySequence::mnemonic(title->text());
            ASSERT_FALSE(mnemonic.isEmpty()) << "a menu without a letter";
            QWidget* focused = QApplication::focusWidget();
            QTest::keyClick(focused ? focused : &w, static_cast<Qt::Key>(mnemonic[0].key()), Qt::AltModifier);
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == menu; }));
            // Walk the menu (and each submenu once) with the arrows.
            QSet<QAction*> reached;
            std::function<void(QMenu*)> walk = [&](QMenu* m) {
                // 3 × the item count + 2 Down presses give each item several chances to become
                // active, even with separators and disabled items between them. The reached set
                // keeps each submenu to one walk.
                for (int step = 0; step < 3 * m->actions().size() + 2; ++step) {
                    QTest::keyClick(m, Qt::Key_Down);
                    QAction* active = m->activeAction();
                    if (!active || reached.contains(active))
                        continue;
                    reached.insert(active);
                    // Right opens an enabled submenu. If it does not pop up within qWaitFor's
                    // timeout, it is skipped and check reports its items.
                    if (QMenu* sub = active->menu(); sub && active->isEnabled()) {
                        QTest::keyClick(m, Qt::Key_Right);
                        if (QTest::qWaitFor([&] { return QApplication::activePopupWidget() == sub; })) {
                            walk(sub);
                            // Left returns to the parent menu so the walk there can go on.
                            QTest::keyClick(sub, Qt::Key_Left);
                        }
                    }
                }
            };
            walk(menu);
            // Every visible and enabled item, including those in submenus, must have been made
            // active at least once.
            std::function<void(QMenu*)> check = [&](QMenu* m) {
                for (QAction* a : m->actions()) {
                    if (a->isSeparator() || !a->isVisible() || !a->isEnabled())
                        continue;
                    EXPECT_TRUE(reached.contains(a)) << "not reached: " << a->text().toStdString();
                    if (a->menu())
                        check(a->menu());
                }
            };
            check(menu);
            // All popups are closed before the next menu's mnemonic is sent.
            while (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
        }
        doc->parentWidget()->close();
        QApplication::processEvents();
    }
}
