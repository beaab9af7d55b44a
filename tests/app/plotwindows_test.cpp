// Plot windows in the main window: opening plot files, Save, Save as, the New Plot enabling rule and
// the export command, and the Plot menu's commands.
#include "appfixture.h"
#include "modplot.h"
#include "plotfile.h"
#include "plotform.h"
#include "plotsetup.h"

#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <QFile>
#include <QMdiSubWindow>

using namespace bramoli;
using namespace bramoli::test;

namespace {

// Builds a plot of one line with three points, (0,2), (1,1) and (2,3), and limits X up to 2 and Y
// up to 3. The export test expects exactly these values under the column names TIME and LEVEL. The
// view test expects an unzoomed plot to show Y from 0 to 3.
TPlotDocument Document(const std::string& caption) {
    TPlotDocument doc;
    doc.Caption = caption;
    TPlotLine line;
    line.X = {0, 1, 2};
    line.Y = {2, 1, 3};
    line.ToRow = 3;
    line.XName = "TIME";
    line.YName = "LEVEL";
    doc.Record.XMax = 2;
    doc.Record.YMax = 3;
    doc.Record.Lines.push_back(line);
    return doc;
}

// Reads the file back and returns its caption. A failed read returns the reader's message in angle
// brackets, so a failed EXPECT_EQ on a caption shows why the file could not be read instead of an
// empty string.
std::string CaptionIn(const QString& path) {
    TPlotDocument doc;
    const PlotFileStatus status = ReadPlotFile(ToStd(path), doc);
    return status.Ok() ? doc.Caption : "<" + status.Message + ">";
}

} // namespace

// Every test starts with SAVED.DVP on disk, captioned "Plot 1: RUN.PLT", for the tests that open a
// plot from a file.
class PlotWindows : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        plotPath = dir.filePath("SAVED.DVP");
        ASSERT_TRUE(WritePlotFile(ToStd(plotPath), Document("Plot 1: RUN.PLT")).Ok());
    }
    /// An unsaved plot window added to the frame and made the current window.
    TPlotForm* AddPlot(const std::string& caption) {
        // The window gets a document but no file name, so it counts as new and unsaved: Save asks
        // for a name, and closing the frame asks whether to save. Activate makes it the current
        // window, which the Plot menu commands and Save as act on.
        auto* plot = new TPlotForm();
        plot->SetDocument(Document(caption));
        window->AddDocumentWindow(plot);
        Activate(plot);
        return plot;
    }
    QString plotPath;
};

// Opening a plot file goes through the same ReadaFile path as any other document, chosen by the
// file's kind. It also records the file among the recent files and enables the two plot-only
// commands.
TEST_F(PlotWindows, openingAPlotFileMakesAPlotWindow) {
    TDORVANELFORM& w = Open();
    w.ReadaFile(plotPath);
    EXPECT_TRUE(platform.Messages().isEmpty()) << platform.Messages().join("; ").toStdString();
    ASSERT_EQ(w.DocumentWindows().size(), 1);
    auto* plot = qobject_cast<TPlotForm*>(w.DocumentWindows().first());
    ASSERT_TRUE(plot);
    EXPECT_EQ(plot->Kind(), kindPlot);
    EXPECT_EQ(plot->windowTitle(), "Plot 1: RUN.PLT");
    EXPECT_EQ(plot->FileName(), plotPath);
    EXPECT_EQ(plot->size(), QSize(500, 340));
    EXPECT_EQ(AppState().CurrentForm, plot);
    EXPECT_EQ(w.RecentFiles, QStringList{plotPath});
    EXPECT_TRUE(w.ActionNamed("ModifyPlot1")->isEnabled());
    EXPECT_TRUE(w.ActionNamed("ExportPlot1")->isEnabled());

    // A damaged plot file: the message names it, and no window opens.
    const QString bad = dir.filePath("BAD.DVP");
    // Three hundred zero bytes are not a readable plot file. One message naming the path is
    // expected, and the count of windows stays at the one already open.
    WriteFile(bad, QByteArray(300, '\0'));
    w.ReadaFile(bad);
    ASSERT_EQ(platform.Messages().size(), 1);
    EXPECT_TRUE(platform.Messages()[0].contains(bad)) << platform.Messages()[0].toStdString();
    EXPECT_EQ(w.DocumentWindows().size(), 1);
}

// Save covers both plots. The opened one is written under its own path with its changed caption,
// and only the new one makes the save dialog appear. Once it is saved, the new window's title, and
// the caption stored in the file, become the chosen path.
TEST_F(PlotWindows, saveWritesNamedPlotsAndAsksForANameForNewOnes) {
    TDORVANELFORM& w = Open();
    w.ReadaFile(plotPath);
    auto* opened = qobject_cast<TPlotForm*>(w.DocumentWindows().first());
    ASSERT_TRUE(opened);
    opened->SetCaption("changed");
    TPlotForm* fresh = AddPlot("Plot 2: RUN.PLT");

    const QString chosen = dir.filePath("CHOSEN.DVP");
    platform.AnswerFile("save", chosen);
    w.Save1Click();
    EXPECT_EQ(CaptionIn(plotPath), "changed");
    ASSERT_EQ(platform.FileRequests.size(), 1);
    EXPECT_EQ(platform.FileRequests[0].FileName, "*.DVP");
    EXPECT_EQ(platform.FileRequests[0].Title, "Saving window Plot 2: RUN.PLT");
    EXPECT_EQ(fresh->windowTitle(), chosen);
    EXPECT_EQ(fresh->FileName(), chosen);
    EXPECT_EQ(CaptionIn(chosen), ToStd(chosen));
}

// The proposed name is the deck's plot file with its extension changed to DVP. The dot in the
// folder name my.dir is left alone, and the dialog opens on filter 5 with DVP as the default
// extension.
TEST_F(PlotWindows, saveAsProposesTheDecksPlotFileAsAPlotFile) {
    TDORVANELFORM& w = Open();
    w.PlotFileName = dir.filePath("my.dir/RUN.PLT");
    TPlotForm* plot = AddPlot("Plot 1: RUN.PLT");
    const QString chosen = dir.filePath("AS.DVP");
    platform.AnswerFile("save", chosen);
    w.Saveas1Click();
    ASSERT_EQ(platform.FileRequests.size(), 1);
    EXPECT_EQ(platform.FileRequests[0].FileName, dir.filePath("my.dir/RUN.DVP"));
    EXPECT_EQ(platform.FileRequests[0].FilterIndex, 5);
    EXPECT_EQ(platform.FileRequests[0].DefaultExt, "DVP");
    EXPECT_EQ(plot->windowTitle(), chosen);
    EXPECT_EQ(plot->FileName(), chosen);
    EXPECT_EQ(CaptionIn(chosen), ToStd(chosen));
}

// Yes to the save question, followed by a cancelled save dialog, refuses the close and keeps the
// window. The second close, answered No, lets the frame close.
TEST_F(PlotWindows, closingTheFrameAsksThePlotAndYesWithoutANameAsksTheSaveDialog) {
    TDORVANELFORM& w = Open();
    AddPlot("Plot 3: RUN.PLT");
    platform.Answer("message", mrYes);
    platform.Cancel("save");
    EXPECT_FALSE(w.close());
    EXPECT_EQ(platform.Messages(), QStringList{"This plot has been changed.  Save it?"});
    EXPECT_EQ(w.DocumentWindows().size(), 1);
    platform.Answer("message", mrNo);
    EXPECT_TRUE(w.close());
}

// Before each case the action is set to the opposite of the expected state. The check therefore
// passes only if the Plot menu's aboutToShow handler set it. Looking for the files must also leave
// the current directory where it was.
TEST_F(PlotWindows, newPlotIsEnabledForADeckWithPlotOrOutputFiles) {
    struct Case {
        const char* name;
        QStringList files;
        bool deck;
        bool enabled;
    };
    const Case cases[] = {
        {"plot file only", {"RUN.PLT"}, true, true},
        {"plot file in lower case", {"run.plt"}, true, true},
        {"output file only", {"RUN.O01"}, true, true},
        {"KALMOS.OUT only", {"KALMOS.OUT"}, true, true},
        {"neither", {"RUN.LST", "RUN.TBL"}, true, false},
        {"no deck", {"RUN.PLT"}, false, false},
    };
    TDORVANELFORM& w = Open();
    const QString cwd = QDir::currentPath();
    int n = 0;
    for (const Case& c : cases) {
        const QString d = dir.filePath(QStringLiteral("case%1.d").arg(++n));
        QDir().mkpath(d);
        WriteFile(d + "/RUN.DCK", "END\r\n");
        for (const QString& f : c.files)
            WriteFile(d + "/" + f, "1\r\n");
        w.CurrentDeckName = c.deck ? d + "/RUN.DCK" : QString();
        w.ActionNamed("NewPlot1")->setEnabled(!c.enabled);
        emit w.MenuNamed("Plot1")->aboutToShow();
        EXPECT_EQ(w.ActionNamed("NewPlot1")->isEnabled(), c.enabled) << c.name;
        EXPECT_EQ(QDir::currentPath(), cwd) << c.name;
    }
    // A directory named like a plot file is not one.
    const QString d = dir.filePath("dirs");
    // Folders named like a plot file and an output file must not count as such files. Plot1Click
    // runs the same enabling check directly.
    QDir().mkpath(d + "/X.PLT");
    QDir().mkpath(d + "/X.O01");
    w.CurrentDeckName = d + "/RUN.DCK";
    w.Plot1Click();
    EXPECT_FALSE(w.ActionNamed("NewPlot1")->isEnabled());
}

// Export stays disabled with no window and with a text editor as the current window. It is enabled
// only once a plot window is added.
TEST_F(PlotWindows, exportPlotIsOfferedForPlotWindowsOnly) {
    TDORVANELFORM& w = Open();
    EXPECT_FALSE(w.ActionNamed("ExportPlot1")->isEnabled());
    Add(kindTextEditor, dir.filePath("notes.txt"));
    EXPECT_FALSE(w.ActionNamed("ExportPlot1")->isEnabled());
    TPlotForm* plot = AddPlot("Plot 4: RUN.PLT");
    ASSERT_TRUE(w.ActionNamed("ExportPlot1")->isEnabled());
    const QString csv = dir.filePath("values.CSV");
    platform.AnswerFile("save", csv, 4);
    w.ActionNamed("ExportPlot1")->trigger();
    // The CSV header joins the line's XName and YName, and each point follows on its own
    // CRLF-ended row.
    EXPECT_EQ(ReadFile(csv), QByteArray("TIME,LEVEL\r\n0,2\r\n1,1\r\n2,3\r\n"));
    EXPECT_TRUE(plot->FileName().isEmpty()); // exporting does not save the plot
}

// The Plot menu end to end: New Plot from the deck's plot file, Overlay onto the plot window made last,
// Modify through the plot's double click, and deleting the last line releasing the window unasked.
TEST_F(PlotWindows, newOverlayAndModifyPlotFromThePlotMenu) {
    // The plot file's first row holds the column names TIME, A and B, and its second row the
    // units. Three rows of values follow.
    TDORVANELFORM& w = Open();
    WriteFile(dir.filePath("RUN.DCK"), "END\r\n");
    WriteFile(dir.filePath("RUN.PLT"), "TIME A B\r\ns m m\r\n0 1 5\r\n1 2 6\r\n2 4 9\r\n");
    w.CurrentDeckName = dir.filePath("RUN.DCK");
    w.PlotFileName = dir.filePath("RUN.PLT");

    // New Plot: X is TIME, Y the second column, as the dialog proposes.
    QTimer::singleShot(0, [] {
        auto* setup = qobject_cast<TPlotSetup*>(QApplication::activeModalWidget());
        ASSERT_TRUE(setup);
        QTest::mouseClick(setup->OKBtn, Qt::LeftButton);
    });
    w.ActionNamed("NewPlot1")->trigger();
    ASSERT_EQ(w.DocumentWindows().size(), 1);
    auto* plot = qobject_cast<TPlotForm*>(w.DocumentWindows().first());
    ASSERT_TRUE(plot);
    EXPECT_EQ(plot->windowTitle(), "Plot 1: from RUN.PLT");
    ASSERT_EQ(plot->Document().Record.Lines.size(), 1u);
    EXPECT_EQ(plot->Document().Record.Lines[0].Y, (std::vector<double>{1, 2, 4}));
    EXPECT_EQ(AppState().CurrentForm, plot);
    EXPECT_TRUE(w.ActionNamed("OverlayPlot1")->isEnabled());

    // Overlay: column B onto the same plot.
    QTimer::singleShot(0, [] {
        auto* setup = qobject_cast<TPlotSetup*>(QApplication::activeModalWidget());
        ASSERT_TRUE(setup);
        setup->ListBoxY->clearSelection();
        // Row 2 of the Y list is column B, as the overlaid values 5, 6 and 9 show.
        setup->ListBoxY->item(2)->setSelected(true);
        QTest::mouseClick(setup->OKBtn, Qt::LeftButton);
    });
    w.ActionNamed("OverlayPlot1")->trigger();
    ASSERT_EQ(plot->Document().Record.Lines.size(), 2u);
    EXPECT_EQ(plot->Document().Record.Lines[1].YName, "B");
    EXPECT_EQ(plot->Document().Record.Lines[1].Y, (std::vector<double>{5, 6, 9}));

    // Modify through the double click: Delete takes the chosen (last) line.
    QTimer::singleShot(0, [] {
        auto* modify = qobject_cast<TModPlot*>(QApplication::activeModalWidget());
        ASSERT_TRUE(modify);
        EXPECT_EQ(modify->windowTitle(), "Modify Plot 1: from RUN.PLT");
        QTest::mouseClick(modify->Delete, Qt::LeftButton);
    });
    // Emitting the double click's signal opens the Modify dialog for this plot. The dialog's title
    // is built from the plot's caption.
    emit plot->ModifyRequested();
    ASSERT_EQ(plot->Document().Record.Lines.size(), 1u);
    EXPECT_EQ(plot->Document().Record.Lines[0].YName, "A");

    // Modify Plot on the last line: the window goes without its close question.
    const QPointer<TPlotForm> watched(plot);
    QTimer::singleShot(0, [] {
        auto* modify = qobject_cast<TModPlot*>(QApplication::activeModalWidget());
        ASSERT_TRUE(modify);
        QTest::mouseClick(modify->Delete, Qt::LeftButton);
    });
    w.ActionNamed("ModifyPlot1")->trigger();
    // Deferred deletions are processed here so that the QPointer check sees a window released
    // through deleteLater.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
    EXPECT_TRUE(w.DocumentWindows().isEmpty());
    // No message means the window was released without its close question, even though it was
    // never saved.
    EXPECT_TRUE(platform.Of("message").isEmpty()) << platform.Messages().join("; ").toStdString();
    EXPECT_FALSE(w.ActionNamed("ModifyPlot1")->isEnabled());
}

// The first plot is made current, yet the overlay goes to the plot added last. The two beeps are
// how several candidate plots are signalled.
TEST_F(PlotWindows, overlayGoesToThePlotMadeLast_withTwoBeepsWhenThereAreSeveral) {
    TDORVANELFORM& w = Open();
    WriteFile(dir.filePath("RUN.PLT"), "TIME A\r\n0 1\r\n1 2\r\n");
    w.PlotFileName = dir.filePath("RUN.PLT");
    TPlotForm* first = AddPlot("Plot 1: RUN.PLT");
    TPlotForm* last = AddPlot("Plot 2: RUN.PLT");
    Activate(first);
    QTimer::singleShot(0, [] {
        auto* setup = qobject_cast<TPlotSetup*>(QApplication::activeModalWidget());
        ASSERT_TRUE(setup);
        QTest::mouseClick(setup->OKBtn, Qt::LeftButton);
    });
    w.ActionNamed("OverlayPlot1")->trigger();
    EXPECT_EQ(platform.Of("beep").size(), 2);
    EXPECT_EQ(first->Document().Record.Lines.size(), 1u);
    EXPECT_EQ(last->Document().Record.Lines.size(), 2u);
}

namespace {

// Sends one wheel event synchronously at pos inside the widget. In Qt's convention, a delta of 120
// is one notch of the wheel.
void Wheel(QWidget* w, QPoint pos, int delta) {
    QWheelEvent event(pos, w->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &event);
}

} // namespace

// b is added before a, so a is the active plot. The zoom history commands start disabled and Reset
// Zoom starts enabled.
TEST_F(PlotWindows, viewCommandsActOnTheActivePlotAndLinkedPlotsFollowItsXRange) {
    TDORVANELFORM& w = Open();
    TPlotForm* b = AddPlot("Plot 2: RUN2.PLT");
    TPlotForm* a = AddPlot("Plot 1: RUN1.PLT");
    for (const char* name : {"ZoomBack1", "ZoomForward1", "ApplyView1"})
        EXPECT_FALSE(w.ActionNamed(name)->isEnabled()) << name;
    EXPECT_TRUE(w.ActionNamed("ResetZoom1")->isEnabled());

    // Linked: the wheel over one plot gives the other its X range; Y stays its own.
    w.ActionNamed("LinkXAxes1")->trigger();
    ASSERT_TRUE(w.ActionNamed("LinkXAxes1")->isChecked());
    // One notch over a's plot area zooms a. With the axes linked, b takes a's X range but keeps
    // its own Y range of 0 to 3.
    Wheel(a->PlotArea(), QPoint(250, 120), 120);
    ASSERT_TRUE(a->Zoomed());
    EXPECT_EQ(b->View().XMin, a->View().XMin);
    EXPECT_EQ(b->View().XMax, a->View().XMax);
    EXPECT_EQ(b->View().YMin, 0);
    EXPECT_EQ(b->View().YMax, 3);
    EXPECT_TRUE(w.ActionNamed("ZoomBack1")->isEnabled());
    EXPECT_TRUE(w.ActionNamed("ApplyView1")->isEnabled());

    // Zoom Back restores the unzoomed view on both linked plots, and Zoom Forward, now enabled,
    // repeats the zoom.
    w.ActionNamed("ZoomBack1")->trigger();
    EXPECT_FALSE(a->Zoomed());
    EXPECT_FALSE(b->Zoomed());
    EXPECT_TRUE(w.ActionNamed("ZoomForward1")->isEnabled());
    w.ActionNamed("ZoomForward1")->trigger();
    EXPECT_TRUE(a->Zoomed());
    EXPECT_EQ(b->View().XMin, a->View().XMin);

    // The modes are the active plot's.
    w.ActionNamed("ZoomMode1")->trigger();
    EXPECT_EQ(a->MouseMode(), TPlotMouseMode::Zoom);
    EXPECT_EQ(b->MouseMode(), TPlotMouseMode::Normal);
    w.ActionNamed("PanMode1")->trigger();
    EXPECT_EQ(a->MouseMode(), TPlotMouseMode::Pan);
    EXPECT_FALSE(w.ActionNamed("ZoomMode1")->isChecked());
    EXPECT_TRUE(w.ActionNamed("PanMode1")->isChecked());

    // Apply writes the active plot's view into its limits only.
    const TPlotLimits view = a->View();
    // Apply View copies a's current view into a's stored limits only. b keeps the limits of its
    // document, X from 0 to 2 and Y from 0 to 3, and the command is disabled again.
    w.ActionNamed("ApplyView1")->trigger();
    EXPECT_EQ(LimitsOf(a->Document().Record), view);
    EXPECT_EQ(LimitsOf(b->Document().Record), (TPlotLimits{0, 2, 0, 3}));
    EXPECT_FALSE(w.ActionNamed("ApplyView1")->isEnabled());

    // Unlinked, the plots zoom on their own.
    w.ActionNamed("LinkXAxes1")->trigger();
    const TPlotLimits other = b->View();
    Wheel(a->PlotArea(), QPoint(250, 120), 120);
    EXPECT_EQ(b->View(), other);
    w.ActionNamed("ResetZoom1")->trigger();
    EXPECT_FALSE(a->Zoomed());
}
